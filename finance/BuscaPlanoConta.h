#pragma once

// "Localizar Plano de Conta": picks an account of the chart of one group ("Receitas" or
// "Despesas", set in `tipo` before the show). The choice goes back to the form that opened
// it, in `idplanoconta` and `descricao` (none when the picker closed without a row);
// escolherplanoconta (core/EscolhaPlanoConta.h) opens it and answers them.
#include "ui/FormBusca.h"

class TBuscaPlanoContaForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QVariant idplanoconta MEMBER idplanoconta)
    Q_PROPERTY(QString descricao MEMBER descricao)
public:
    explicit TBuscaPlanoContaForm(QWidget *parent = nullptr);

    QString tipo;
    QVariant idplanoconta;
    QString descricao;

protected:
    void condicoes(ui::Condicoes &c) const override;
    bool gravar(const db::Query &linha) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_pesquisou = false;
};

extern TBuscaPlanoContaForm *BuscaPlanoContaForm;
