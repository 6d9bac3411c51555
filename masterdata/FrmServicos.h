#pragma once

// The service list of the current company, docked by the main window as "Serviços".
#include <QComboBox>

#include "ui/FrameLista.h"

class TFrameServicos : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameServicos(QWidget *parent = nullptr);

    QComboBox *cb_grupo; // "por Grupo:": an empty entry and the company's service groups

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
};
