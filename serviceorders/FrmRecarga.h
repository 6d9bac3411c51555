#pragma once

// "Recarga": the cartridge refills of the current company (DM_OS->RecargaQuery): new and
// changed refills (TCadRecargaForm), deletion with what their billings wrote, billing
// (TLancarRecForm), the printed sheet, the receipt and the spreadsheet of the list.
#include "ListaPeriodo.h"

class QAction;
class QPushButton;

class TFrameRecarga : public ListaPeriodo {
    Q_OBJECT
public:
    explicit TFrameRecarga(QWidget *parent = nullptr);

    QPushButton *bt_faturar;
    QAction *ac_imprimir, *ac_recibo, *ac_exportar;
    QComboBox *cb_situacao;

    void bt_faturarClick();
    void ac_imprimirClick();
    void ac_reciboClick();

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void abrirEdicao() override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void remover() override;

private:
    bool m_situacaoinicial = false;
};
