#pragma once

// Service-order commission ("Comissão de OSs"): the commission of one employee, the
// salesman or the technician of the orders, at his own percentages: on the parts and
// services of the orders concluded in a period ("OS (Data de Conclusão)"), or on their
// receivables received in a period ("Contas a Receber (Data de Pagto)").
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;

class TGeraRelComissaoOSForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelComissaoOSForm(QWidget *parent = nullptr);

    CampoFuncionario vendedor_; // tx_id_func / tx_nome_func
    CampoFuncionario tecnico;   // tx_id_func2 / tx_nome_func2
    Periodo datas;              // sDateEdit1 .. sDateEdit2
    QListWidget *sCheckListBox1;
    QCheckBox *sCheckBox1;      // "Marcar / Desmarcar Tudo"
    QButtonGroup *sRadioGroup1; // "Origem"

protected:
    void FormShow() override;
    void gerar() override;

private:
    void relos();
    void relreceber();
    // The employee's condition and the order's company and situations.
    void condicoes(ui::Condicoes &c) const;
    // The chosen employee's column of the order: IDVENDEDOR or IDTECNICO.
    QString colunafuncionario() const;
    QString linhafiltro(const QString &prefixo) const;
};
