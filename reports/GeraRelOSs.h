#pragma once

// Service-order listing ("10.1. Listagem"): filters by customer, salesman, technician, one
// date kind and the checked situations, in the layouts "Resumido", "Detalhado Lista" and
// "Técnico x OSs"; the selected orders also go to a workbook, one row of 21 columns each.
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;

namespace gerarelos {
// Every situation of OSTIPO (of all companies), unchecked, when the table has any.
void preenchersituacoes(QListWidget *lista);
// "coluna in ('', checked items...)": the empty situation always belongs to the set.
void condicaosituacoes(ui::Condicoes &c, const QString &coluna, const QListWidget *lista);
// Checks or unchecks every item.
void marcar(QListWidget *lista, bool marcado);
} // namespace gerarelos

class TGeraRelOSsForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelOSsForm(QWidget *parent = nullptr);

    QLineEdit *tx_nome_cli;
    QLineEdit *tx_cod_cli;
    CampoFuncionario vendedor_;  // tx_id_func / tx_nome_func
    CampoFuncionario tecnico;    // tx_id_func2 / tx_nome_func2
    QButtonGroup *sRadioGroupDATA;
    Periodo datas;               // sDateEdit1 .. sDateEdit2
    QListWidget *sCheckListBox1;
    QCheckBox *sCheckBox1;       // "Marcar / Desmarcar Tudo"
    QComboBox *sComboBox1;       // layout
    QCheckBox *sCheckBox2;       // "Defeito e Reparo"
    QPushButton *sBitBtn3;       // spreadsheet export

    // Writes the orders of the current filters and ordering, whatever the layout, to a
    // workbook chosen in the save dialog, and opens it.
    void sBitBtn3Click();

    // Conditions 1 to 7 of the listing (company, date kind, salesman, technician, customer
    // name, customer code, situations).
    void condicoes(ui::Condicoes &c) const;
    // The ORDER BY of the chosen ordering.
    static QStringList ordens();

protected:
    void FormShow() override;
    void gerar() override;
};
