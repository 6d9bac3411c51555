#pragma once

// "Produtos / Estoque": the products, searched without a cap; the company field may be
// emptied to list every company. The starting point of the product edit form, the stock
// adjustment, the transfer between companies and the bill of materials.
#include <QComboBox>

#include "ui/FrameLista.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;

class TFrameProdutos : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameProdutos(QWidget *parent = nullptr);

    QLineEdit *ed_empresa;        // "Empresa:" code (empty: every company)
    QLineEdit *ed_nomeempresa;    // its name
    QComboBox *cb_grupo, *cb_marca, *cb_localiza;
    QCheckBox *ck_inativos, *ck_comestoque;
    QGroupBox *rg_classe;
    QButtonGroup *bg_classe;      // "Todas", then the four classes
    QLineEdit *ed_codbarras;      // "por Cod. Barras"
    QAction *ac_acerto, *ac_transferencia, *ac_materiaprima;

    // Leaving the company field (or Enter in it): the company's name.
    void empresaExit();
    // Enter in "por Cod. Barras".
    void buscarcodbarras();
    void acertoestoque();
    void transferencia();
    void materiaprima();

protected:
    QVariant empresaLista() const override;
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The search again, then the product of `codigo`; false (with the message) when it is gone.
    bool localizarproduto();
};
