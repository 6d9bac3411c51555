#pragma once

// Units of measure ("UNID" entries of GRUPOFIN) of the current company: the abbreviation
// in DESCRICAO (at most 3 capitals), its description in TIPO2. Rows are posted through
// the navigator and become permanent with the next commit of the shared transaction.
#include <QDialog>
#include <QStatusBar>
#include <QTabWidget>

#include "db/Dataset.h"
#include "ui/DBControls.h"

class TUnidadesForm : public QDialog {
    Q_OBJECT
public:
    explicit TUnidadesForm(QWidget *parent = nullptr);
    ~TUnidadesForm() override;

    ui::DBNavigator *DBNavigator1;
    QTabWidget *PageControl1;   // "Cadastro", "Listagem"
    ui::DBEdit *ed_sigla;       // "Sigla:" (DESCRICAO)
    ui::DBEdit *ed_descricao;   // "Descrição:" (TIPO2)
    ui::DBGrid *DBGrid1;        // "Sigla", "Descrição"
    QStatusBar *StatusBar1;

    void FormShow();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(db::Dataset &)> m_beforePost;
    bool m_mostrado = false;
};

extern TUnidadesForm *UnidadesForm;
