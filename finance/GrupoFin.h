#pragma once

// The typed lookup lists of GRUPOFIN: one small editor, TGrupoFinForm, for the entries of
// one type code of the current company. The code goes into the hidden label sLabel1 and
// the list's title into the window title before the editor is shown; on show it loads
// DM.GrupoFinQuery with the company's entries of that code.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "db/Dataset.h"
#include "ui/DBControls.h"

class TGrupoFinForm : public QDialog {
    Q_OBJECT
public:
    explicit TGrupoFinForm(QWidget *parent = nullptr);
    ~TGrupoFinForm() override;

    QLabel *sLabel1;          // the type code (hidden)
    ui::DBGrid *DBGrid1;      // DESCRICAO, editable
    QPushButton *bt_novo;     // "Novo"
    QPushButton *bt_excluir;  // "Excluir"

    void FormShow();
    void bt_novoClick();
    void bt_excluirClick();
    void done(int r) override;

    // The editor's title for a type code ("MARC": "Marcas"); empty for an unknown code.
    static QString titulo(const QString &codigo);
    // The thirteen codes the main window opens this editor for.
    static QStringList codigos();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(db::Dataset &)> m_beforePost;
    bool m_mostrado = false;
};

extern TGrupoFinForm *GrupoFinForm;

// Creates the editor for the code with its title, shows it modally and frees it.
void abrirgrupofin(const QString &codigo, QWidget *parent = nullptr);
