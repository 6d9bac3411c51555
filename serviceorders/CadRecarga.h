#pragma once

// "Recarga de Cartucho": one refill (DM_OS->RecargaQuery, put in insert or edit state by the
// refill list) in a unit of work of its own: "Gravar" numbers a new refill and commits,
// "Cancelar" or closing undoes.
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include "DialogoDocumento.h"
#include "ui/DBControls.h"

namespace campospessoa { class CodigoCliente; }

class TCadRecargaForm : public DialogoDocumento {
    Q_OBJECT
public:
    explicit TCadRecargaForm(QWidget *parent = nullptr);
    ~TCadRecargaForm() override;

    ui::DBEdit *ed_nrecarga, *ed_ncartucho, *ed_idcliente, *ed_nomecliente, *ed_solicitante, *ed_fonesolicitante;
    ui::DBDateEdit *ed_datacad, *ed_dataentrega;
    ui::DBEdit *ed_idvendedor, *ed_vendedor, *ed_idtecnico, *ed_tecnico;
    ui::DBComboBox *cb_modeloimpressora, *cb_pretocolorido, *cb_tipoderecarga, *cb_situacao;
    ui::DBEdit *ed_modelocartucho, *ed_valor;
    ui::DBMemo *mm_obs;
    QToolButton *bt_buscacli, *bt_buscavend, *bt_buscatec;
    QPushButton *bt_cadcli, *bt_gravar, *bt_cancelar;

    void ed_idclienteEnter();
    void ed_idvendedorEnter();
    void ed_idtecnicoEnter();
    void bt_buscacliClick();
    void bt_cadcliClick();
    void buscafunc(int tipo);
    void bt_gravarClick();

private:
    campospessoa::CodigoCliente *m_cliente = nullptr;
    void executar(const std::function<void()> &acao);
    Documento doc;
};

extern TCadRecargaForm *CadRecargaForm;
