#pragma once

// Product groups and subgroups of the current company (GRUPOS, one table for both levels:
// SUBGRUPO "nao" for a group, "sim" for a subgroup under PRINCIPALCOD). Rows are posted
// through the navigator and become permanent with the next commit of the shared transaction.
#include <QDialog>
#include <functional>

#include "ui/DBControls.h"

class QLabel;
class QStatusBar;
class QTabWidget;

namespace db { class Transaction; }

namespace grupos {

// The code a row typed without one gets: the number of rows already at that level (groups
// of the company, or subgroups of the group), at least two digits, after the group's code and
// "." for a subgroup; a code already in use is skipped for the next number.
QString proximocodigo(db::Transaction *tra, int empresa, const QString &grupo = QString());

} // namespace grupos

// What the groups and subgroups forms share: navigator, "Cadastro" and "Listagem", status bar.
class TCadastroGrupo : public QDialog {
    Q_OBJECT
public:
    explicit TCadastroGrupo(QWidget *parent = nullptr);
    ~TCadastroGrupo() override;

    ui::DBNavigator *DBNavigator1;
    QTabWidget *PageControl1;
    QWidget *ts_cadastro;
    ui::DBGrid *DBGrid1;
    QStatusBar *StatusBar1;
    ui::DBEdit *ed_cod;          // "Código:"
    ui::DBEdit *ed_grupo;        // "Descrição:"

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
    // Fills the row being posted.
    virtual void antesGravar(db::Dataset &ds) = 0;

private:
    std::function<void(db::Dataset &)> m_beforePost;
    bool m_mostrado = false;
};

class TGruposForm : public TCadastroGrupo {
    Q_OBJECT
public:
    explicit TGruposForm(QWidget *parent = nullptr);

    QLabel *lb_tabela[3];
    ui::DBEdit *ed_lucro[3];

protected:
    void FormShow() override;
    void antesGravar(db::Dataset &ds) override;
};

class TSubgrupoForm : public TCadastroGrupo {
    Q_OBJECT
public:
    explicit TSubgrupoForm(QWidget *parent = nullptr);

    db::Query *GrupoQuery;                  // the company's groups
    ui::DBLookupComboBox *cb_grupo;         // "Grupo:" (PRINCIPALCOD)

protected:
    void FormShow() override;
    void antesGravar(db::Dataset &ds) override;
};

extern TGruposForm *GruposForm;
extern TSubgrupoForm *SubgrupoForm;
