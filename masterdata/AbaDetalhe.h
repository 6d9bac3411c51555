#pragma once

// A small master-detail editor on a tab: a grid of the rows that belong to the record being
// edited, a field group and the buttons "Cadastrar", "Alterar", "Excluir" and save / cancel.
// Each row is saved on its own with its own commit. Browse mode: the buttons and the grid
// enabled, the fields disabled; edit mode the reverse.
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "ui/DBControls.h"

class TAbaDetalhe : public QWidget {
    Q_OBJECT
public:
    TAbaDetalhe(db::Dataset *dataset, const QString &titulo, QWidget *parent = nullptr);

    db::Dataset *dataset() const { return m_ds; }
    ui::DBGrid *grid;
    QGroupBox *gb_dados;
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir;
    QToolButton *bt_salvar, *bt_cancelar;
    // Widgets that follow the mode as the fields do (the contract's browse buttons).
    QList<QWidget *> extras;
    QWidget *primeiro = nullptr;    // the field that takes the focus in edit mode

    // Whether "Cadastrar" may add a row; false after its own message.
    std::function<bool()> podeincluir;
    // Presets of a new row.
    std::function<void(db::Dataset &)> novo;
    // Before the row is posted (keys of the owner, numbering).
    std::function<void(db::Dataset &)> antesgravar;
    // The delete question for the current row.
    std::function<QString(const db::Dataset &)> pergunta;

    void cadastrar();
    void alterar();
    void excluir();
    void salvar();
    void cancelar();
    void modo(bool edicao);
    bool emedicao() const { return m_edicao; }

private:
    db::Dataset *m_ds;
    bool m_edicao = false;
};
