#pragma once

// The product and service lines of a sales document (quotation, pre-sale, sales order): the
// entry rows with their code, description and barcode look-ups, a line added to the line of
// the same code, the stock check, removal, and the document's product and service totals.
// Typed quantities keep three decimals, prices the company's decimals (services two), line
// and document totals the cent.
#include <QString>
#include <functional>

#include "EntradaItem.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
class Query;
} // namespace db
namespace ui { class DBGrid; }

namespace linhasvenda {

// A setting of the company (CONFIG); empty when the row or the column is missing.
QString config(const char *campo);
// The decimals of product prices.
int casas();

class Linhas {
public:
    struct Produto {
        QLineEdit *codigo;
        QComboBox *descricao;
        QLineEdit *obs, *barras;
        QLineEdit *qtde, *unitario, *descp, *descv, *total;
        ui::DBGrid *grade;
        QPushButton *incluir, *retirar, *localizar;
    };
    struct Servico {
        QLineEdit *codigo;
        QComboBox *descricao;
        QLineEdit *obs; // nullptr where the form has none
        QLineEdit *qtde, *unitario, *total;
        ui::DBGrid *grade;
        QPushButton *incluir, *retirar;
    };
    struct Documento {
        db::Dataset *doc = nullptr, *produtos = nullptr, *servicos = nullptr;
        QString totalprodutos, totalservicos; // the document's fields of the sums of its lines
        QString nome;                         // "orçamento", "pedido": the removal's question
        // How the form runs an action that may fail (its own messages).
        std::function<void(const std::function<void()> &)> executar;
        std::function<void()> somatotal;
        // The stock of a typed line is checked when this answers true (never when unset), a
        // barcode's when estoqueBarras; a typed line refused is cleared when limparRecusado.
        std::function<bool()> estoqueDigitado;
        bool estoqueBarras = false;
        bool limparRecusado = false;
        // The document's own fields of a new line, from its product or service row (which may
        // be empty when the typed code has none).
        std::function<void(db::Dataset *linha, const db::Query &registro, bool produto)> novalinha;
    };

    // Typing in the entry rows, choosing a description and the rows' buttons act through
    // the form's executar; Enter in the codes is the form's to dispatch.
    Linhas(Documento documento, Produto produto, Servico servico, QWidget *form);

    // The product entry row.
    entradaitem::Campos campos() const;
    void calcularItem();
    void descontoPercentual();
    void descontoValor();
    void limparItem();
    void codigoProduto();
    void descricaoProduto();
    void incluirProduto();
    // "3*789..." adds three of the product of that barcode (a pattern: its wildcards act).
    void codigoBarras();
    // The product picker, whose add panel adds the lines itself and runs the open document's
    // total.
    void localizarProduto();

    // The service entry row.
    void calcularServico();
    void limparServico();
    void codigoServico();
    void descricaoServico();
    void incluirServico();

    // Asks how much of the current line to take away; all of it removes the line.
    void retirarProduto() { retirar(true); }
    void retirarServico() { retirar(false); }

    // The unit price of a product or service by the document's price tables; -1 for none.
    double preco(const db::Query &produto) const;
    double precoServico(const db::Query &servico) const;

private:
    void retirar(bool produtos);
    bool estoque(const QString &descricao, double qtde, double disponivel, bool simples);
    void somar(bool produtos, double diferenca);
    // Adds to a line already there: its total from the quantity and its unit price.
    void acrescentar(db::Dataset *linha, double qtde, bool produtos);
    void gravarpendente(db::Dataset *linhas, ui::DBGrid *grade);

    Documento m_doc;
    Produto m_prod;
    Servico m_serv;
    QWidget *m_form;
};

} // namespace linhasvenda
