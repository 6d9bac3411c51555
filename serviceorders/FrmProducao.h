#pragma once

// "Produção": the production orders of the current company (DM->ProducaoQuery), with the
// order form for a new or an existing order, deletion with everything the order wrote, and
// the conclusion, which moves the stock: the products made enter, the materials leave.
#include "ListaPeriodo.h"

class QPushButton;

class TFrameProducao : public ListaPeriodo {
    Q_OBJECT
public:
    explicit TFrameProducao(QWidget *parent = nullptr);

    QPushButton *bt_concluir;
    QComboBox *cb_status;

    void novaproducao();
    void alterarproducao();
    void bt_concluirClick();

protected:
    void aplicarDireitos() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;

private:
    void abrirform(bool nova);
};
