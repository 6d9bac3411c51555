#pragma once

// "Grupos de Serviço": the service groups of the current company, kept in DM.GruposServQuery
// through a record navigator. Its writes go into the shared transaction; the next commit of
// any screen (or the program's disconnection) makes them permanent.
#include <QDialog>
#include <QTabWidget>
#include <functional>

#include "ui/DBControls.h"

class TGruposServForm : public QDialog {
    Q_OBJECT
public:
    explicit TGruposServForm(QWidget *parent = nullptr);
    ~TGruposServForm() override;

    ui::DBNavigator *navegador;
    QTabWidget *pc_grupos;
    QWidget *ts_cadastro, *ts_listagem;
    ui::DBEdit *ed_codigo, *ed_descricao;
    ui::DBGrid *grid;

    void FormShow();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool antesdaacao(ui::DBNavigator::Button b);
    std::function<void(db::Dataset &)> m_antesGravar;
    bool m_mostrado = false;
};

extern TGruposServForm *GruposServForm;
