#pragma once

// Sales commission ("Comissão de Vendas"): one salesman's commission at his products
// percentage (FUNCIONARIOS.COMVENDA), on the billed orders of a period ("Vendas (Data do
// Pedido)") or on their receivables paid in a period ("Contas a Receber (Data de Pagto)").
#include "GeraRel.h"

class QButtonGroup;

namespace gerarelcomissao {
// SQL of a commission: valor × percentual / 100, rounded to the cent (halves away from zero);
// null when the percentage is.
QString comissao(const QString &valor, const QString &percentual);
// Sum of a money column counting each document once, however many rows it has (an order
// with several receivables); null counts as 0.
double somapordocumento(const db::Query &q, const QString &chave, const QString &valor);
// Sum of a column over every row; null counts as 0.
double soma(const db::Query &q, const QString &valor);
// Typing in an employee code clears the name found for the previous one, so that the name
// the report prints always belongs to the code it filters by.
void ligarnome(CampoFuncionario &campo);
} // namespace gerarelcomissao

class TGeraRelComissaoForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelComissaoForm(QWidget *parent = nullptr);

    CampoFuncionario vendedor_; // tx_id_func / tx_nome_func
    Periodo datas;              // sDateEdit1 .. sDateEdit2
    QButtonGroup *sRadioGroup1; // "Origem"

protected:
    void gerar() override;

private:
    void relvendas();
    void relvendasrec();
    bool validarfiltros();
};
