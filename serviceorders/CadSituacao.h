#pragma once

// "Situações OS": the service-order situations of the current company (OSTIPO) with the
// colour the service-order list shows them in. A situation that orders of the company use
// keeps its name (only its colour changes) and cannot be deleted.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadSituacaoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadSituacaoForm(QWidget *parent = nullptr);

    ui::DBGrid *DBGrid1;
    ui::DBEdit *ed_situacao;
    QComboBox *cb_cor;   // "Cor": colour texts as stored ("clRed", "$00BBGGRR")
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;

    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();

    // The colour text the chooser shows.
    QString cor() const;
    void definircor(const QString &texto);

protected:
    void done(int r) override;

private:
    void modo(bool editando);
    qint64 emuso(const QString &situacao) const;
    void executar(const std::function<void()> &acao);
};

extern TCadSituacaoForm *CadSituacaoForm;
