#pragma once

// "Orçamentos": the current company's quotations (DM->OrcamentosQuery) under filters; new
// and edited ones go through the quotation form, a copy takes the next number with all the
// lines, and a deleted one takes its lines with it.
#include <QRadioButton>

#include "ListaDocumentos.h"

class TFrameOrcamentos : public ListaDocumentos {
    Q_OBJECT
public:
    explicit TFrameOrcamentos(QWidget *parent = nullptr);

    QPushButton *sBitBtn6; // "Espelhar Orçamento"
    QPushButton *sBitBtn4; // "Imprimir"
    QPushButton *sBitBtn5; // "Enviar por E-mail"
    QRadioButton *rb_todos, *rb_aguardando, *rb_aprovado, *rb_naoaprovado; // "por Status"

    void novo();            // "Novo Orçamento"
    void espelhamento();    // copy under a new number
    void imprimir();
    void enviaremail();

protected:
    void condicoes(ui::Condicoes &c) const override;
    void aplicarDireitos() override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    QColor corLinha(int row) const override;

private:
    void editar();
};
