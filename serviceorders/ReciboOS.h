#pragma once

// "Recibo OS" ("Recibo de Ordem de Serviço"): the A4 payment receipt of one service order:
// the payer, the total in figures and in words, the condition, the OS data, its product and
// service lines, discount and total, and the date in words. Never shown: created while
// DM_OS->OSQuery stands on the order (the amount and condition come from there), opened,
// previewed and freed.
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }
class QWidget;

class TReciboOSForm {
public:
    // Reads the total and the condition from DM_OS->OSQuery; throws std::range_error with the
    // message of valorporextenso when the total is outside 0.01 to 4294967295.99 (0 excepted).
    TReciboOSForm();
    ~TReciboOSForm();
    TReciboOSForm(const TReciboOSForm &) = delete;
    TReciboOSForm &operator=(const TReciboOSForm &) = delete;

    std::unique_ptr<db::Query> OSQuery, CliQuery;

    struct Linha {
        QString descricao;
        double qtde = 0, valor = 0, total = 0;
    };
    // The product lines, then the service lines, of the order.
    QList<Linha> linhas;

    // The OS by its key, its customer, its lines and the logo.
    void abrir(qint64 idordem);
    report::Report &relatorio() { return m_rel; }

    // "[ R$ 1.234,50 ] Um Mil ..." (empty when the total is 0), "Condições de Pagto: ...".
    QString linhavalor() const { return m_valor; }
    QString linhacondicao() const { return m_condicao; }
    // "Recebemos de" text: the customer's name and " / CPF/CNPJ: " with the masked document.
    QString pagador() const;
    // The extra-fields line from CAMPO1..CAMPO3 and their captions.
    QString camposextras() const;
    // "<CAB1>, dd de <Mês> de yyyy".
    QString linhadata() const;

    // The words of n ("" for 0), capitalised, "Um Mil" for one thousand.
    static QString numeroporextenso(quint32 n);
    // The amount in words with " Real"/" Reais" and " Centavo"/" Centavos"; throws
    // std::range_error("%g Valor fora da faixa %g..%g") outside 0.01 to 4294967295.99.
    static QString valorporextenso(double x);
    static QString mascaracpf(const QString &texto);
    static QString mascaracnpj(const QString &texto);
    static QString nomemes(int mes);

    report::Image *QRImage1 = nullptr;

private:
    void montar();
    report::Report m_rel;
    QString m_valor, m_condicao;
    QDate m_data;
    int m_indice = 0;
};
