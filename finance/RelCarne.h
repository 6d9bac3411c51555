#pragma once

// "Impressão de Carnê": the booklet of a store-credit plan, one detachable coupon per
// instalment (four a sheet), ":: QUITADO ::" across a received one. Never shown: the opener
// positions DM.CrediarioQuery on the plan, fills ParcelasQuery and ClientesQuery, switches the
// customer header QRBand1 on or off and previews QuickRep1. The sales order and the
// store-credit list both open it.
//
//     TRelCarneForm f;
//     f.abrirparcelas(idcrediario);          // instalments of the current company by due date
//     f.abrircliente(plano->asString("IDCLIENTE"));
//     f.QRBand1 = comCliente;
//     f.QRImage1 = logo;                     // CONFIG.LOGOREL; a missing file prints no logo
//     f.QuickRep1Preview(this);
#include <QString>
#include <memory>

class QWidget;

namespace db { class Query; }
namespace report { class Report; }

class TRelCarneForm {
public:
    TRelCarneForm();
    ~TRelCarneForm();

    // The plan's instalments: PARCELA, DATAVENCTO, VALOR, SITUACAO.
    db::Query *ParcelasQuery;
    // The plan's customer: RAZAO, CNPJCPF, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE1..3.
    db::Query *ClientesQuery;
    QString QRImage1;     // the logo file of the customer header
    bool QRBand1 = false; // the customer header on the first page

    // ParcelasQuery on the CONTASREC rows of the plan and the current company, by due date.
    void abrirparcelas(qint64 idcrediario);
    // ClientesQuery on the customer of the current company with that code.
    void abrircliente(const QString &cod);

    // The header's texts from ClientesQuery: address, "city / UF" and phones.
    QString QRLabel25Print() const;
    QString QRLabel27Print() const;
    QString QRLabel28Print() const;

    // The report over the datasets as they stand.
    std::unique_ptr<report::Report> QuickRep1() const;
    void QuickRep1Preview(QWidget *parent = nullptr) const;

    // The standard opening: the plan current in DM.CrediarioQuery, its instalments and
    // customer, the logo of CONFIG.LOGOREL, the customer header on or off; previews.
    static void imprimir(bool comCliente, QWidget *parent = nullptr);

private:
    std::unique_ptr<db::Query> m_parcelas, m_clientes;
};
