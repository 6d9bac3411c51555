#pragma once

// Change-log viewer "Auditoria": lists, field by field, the changes the database keeps in
// its log tables (ibe$log_tables, ibe$log_fields, ibe$log_keys), which the program only reads.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "db/Query.h"
#include "ui/DBControls.h"

class TAuditoriaForm : public QDialog {
    Q_OBJECT
public:
    explicit TAuditoriaForm(QWidget *parent = nullptr);
    ~TAuditoriaForm() override;

    QComboBox *cb_tabela;        // "Tabela:": "Todos", "Clientes"
    QLineEdit *ed_inicio;        // "Período:" from (dd/mm/yyyy, may stay empty)
    QLineEdit *ed_fim;           // to
    QPushButton *bt_pesquisar;   // "Pesquisar"
    QPushButton *bt_excluir;     // "Excluir": disabled, no action
    ui::DBGrid *DBGrid1;
    QPushButton *bt_fechar;      // "Fechar Janela"
    db::Query *AuditoriaQuery;

    void bt_pesquisarClick();
};

extern TAuditoriaForm *AuditoriaForm;
