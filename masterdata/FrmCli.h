#pragma once

// The customer list of the current company, docked by the main window as "Clientes".
#include <QCheckBox>
#include <QComboBox>

#include "ui/FrameLista.h"

class TFrameCli : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameCli(QWidget *parent = nullptr);

    QCheckBox *ck_inativos;     // "Visualizar Inativos"
    QComboBox *cb_categoria;    // "Categoria:": "Todos" and the "catc" lookup list
    QAction *ac_emails;         // "Somente E-mails em Excel"
    QAction *ac_configuracoes, *ac_email, *ac_histprodutos;
    QMenu *menu_comercial;      // the grid's context menu
    QAction *ac_pedido, *ac_orcamento, *ac_os;

    void exportaremails();
    void configuracoes();
    void enviaremail();
    void historicoprodutos();
    void pedidovenda();
    void orcamento();
    void ordemservico();

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void gerarpdf(const QString &titulo, const QString &arquivo) override;
    QColor corLinha(int row) const override;

private:
    // True when the list has a current customer (IDCLIENTE not 0).
    bool temcliente() const;
};
