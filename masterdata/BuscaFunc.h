#pragma once

// "Localizar Funcionário": the employee picker of the documents, registers and report dialogs.
#include "ui/FormBusca.h"

class TBuscaFuncForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString variavel MEMBER variavel)
    Q_PROPERTY(int tipo MEMBER tipo)
public:
    explicit TBuscaFuncForm(QWidget *parent = nullptr);

    // Key of a caller reached through its form's controls; only when no dataset applies.
    QString variavel;
    // The role a service order or refill wants: 1 salesman, 2 technician, 3 and 4 the first and
    // second technician of the service order's current hours row.
    int tipo = 0;

protected:
    QString etiqueta() const override { return variavel; }
    void condicoes(ui::Condicoes &c) const override;
    void condicoesLista(ui::Condicoes &c) const override;
};

extern TBuscaFuncForm *BuscaFuncForm;
