#pragma once

// A small register of the current company edited beside its list, in place in one
// data-module dataset, in two modes:
// - browsing: the list, "Cadastrar", "Alterar" and "Excluir" (a double click alters; the
//   last two off while the list shows no row);
// - editing: the fields, "Gravar" and "Cancelar", the focus on the first field.
// "Cadastrar" starts a row (inserted on an empty list, else appended), "Alterar" and
// "Excluir" act only on a row that has its key, "Excluir" asks naming the row, "Gravar"
// stamps the company, posts and commits-retaining; a field the register requires left empty
// (or blank) makes "Gravar" do nothing and say nothing. Closing cancels the pending edits.
// The finance registers (accounts, payment kinds) use it as the masterdata grids do.
//
// A form declares its dataset and fields, builds its controls and layout, then calls controles():
//
//     TCadCFOPForm::TCadCFOPForm(QWidget *parent)
//         : CadastroGrade({&TDM::CFOPQuery, "IDCFOP", "NATUREZAOP", "CFOPDENTRO"}, parent)
//     {
//         grid->setColumns({{"NATUREZAOP", "Natureza da Operação", 240}});
//         ... fields on pn_campos ...
//         controles({bt_gravar, bt_cancelar, pn_campos}, ed_cfopdentro);
//     }
//     void TCadCFOPForm::FormShow() { reabrir("select * from CFOP where EMPRESA = :pempresa order by NATUREZAOP"); }
#include <QPushButton>
#include <QVariantMap>

#include "DM.h"
#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

namespace registros {

class CadastroGrade : public ui::DialogoCadastro {
    Q_OBJECT
public:
    struct Config {
        db::Dataset *TDM::*dataset;
        QString chave;       // the key field: a row without it is no row
        QString descricao;   // the field the delete question names (empty: the question alone)
        QString obrigatorio; // the field a save needs (empty: none)
        bool enteravanca = false; // Enter moves to the next field, as Tab does
    };

    ~CadastroGrade() override;

    ui::DBGrid *grid;
    QPushButton *bt_gravar, *bt_cancelar, *bt_cadastrar, *bt_alterar, *bt_excluir;

    // Reopens the list: on the first show, and for "Cadastrar" while the list is closed.
    virtual void FormShow() = 0;
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    bool editando() const { return m_editando; }

    void done(int r) override;

protected:
    CadastroGrade(const Config &config, QWidget *parent);

    db::Dataset *dataset() const;
    // The widgets enabled only while editing, the first field, and the widgets never
    // enabled (read-only fields among the editing ones); the form starts browsing.
    void controles(const QList<QWidget *> &edicao, QWidget *primeiro, const QList<QWidget *> &fixos = {});
    // Cancels the pending edits and reopens the list on the statement, the current company
    // as :pempresa; browsing afterwards. Errors are shown as the driver's message.
    void reabrir(const QString &sql, const QVariantMap &params = {});
    // The defaults of a row "Cadastrar" starts.
    virtual void novalinha(db::Dataset &ds) { Q_UNUSED(ds) }
    // The register's own columns, set on the row just before it is posted.
    virtual void antesdegravar(db::Dataset &ds) { Q_UNUSED(ds) }
    // Called after every change of mode, for the fields that follow other fields.
    virtual void mudoumodo(bool editando) { Q_UNUSED(editando) }
    void keyPressEvent(QKeyEvent *event) override;

    void showEvent(QShowEvent *event) override;

private:
    void modo(bool editando);
    bool temlinha() const;
    // "Alterar" and "Excluir": off while editing or while the list shows no row
    void atualizarbotoes();
    void cancelarpendentes();

    Config m_cfg;
    QList<QWidget *> m_edicao, m_fixos;
    QWidget *m_primeiro = nullptr;
    bool m_editando = false;
    bool m_mostrado = false;
};

} // namespace registros
