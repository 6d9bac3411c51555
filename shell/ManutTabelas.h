#pragma once

// Table maintenance "Manutenção de Tabelas": empties one group of business tables for the
// current company. Each group is emptied as one whole action: a statement the database
// refuses undoes the ones of the group that already ran.
#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>

class TManutTabelasForm : public QDialog {
    Q_OBJECT
public:
    explicit TManutTabelasForm(QWidget *parent = nullptr);
    ~TManutTabelasForm() override;

    QButtonGroup *rg_tabelas;   // "Tabelas": the thirteen groups, the first chosen
    QPushButton *bt_excluir;    // "EXCLUIR"

    // The groups' captions, in the order of the radio group.
    static QStringList grupos();
    void bt_excluirClick();
};

extern TManutTabelasForm *ManutTabelasForm;
