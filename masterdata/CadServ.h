#pragma once

// "Cadastro de Serviço": edits one service in place in DM.ServQuery, which its opener has put
// into insert or edit state. "Gravar" numbers a new service within the company.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadServForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadServForm(QWidget *parent = nullptr);
    ~TCadServForm() override;

    ui::DBEdit *ed_nservico, *ed_descricao, *ed_unidade;
    ui::DBEdit *ed_valor[3];
    QLabel *lb_valor[3];
    ui::DBEdit *ed_grupocod, *ed_grupo;
    QPushButton *bt_localizargrupo, *bt_grupos;
    ui::DBMemo *mm_obs;
    QGroupBox *gb_notafiscal;
    ui::DBEdit *ed_coditem, *ed_bciss, *ed_aliqiss;
    ui::DBComboBox *cb_tributacao;
    QPushButton *bt_pdf;
    QPushButton *bt_gravar, *bt_cancelar;

    void FormShow();
    void bt_gravarClick();
    // The group of the typed code (leaving the box, or Enter in it).
    void grupocodExit();
    void localizargrupo();
    void gruposClick();
    void pdfClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancelarpendentes();
    bool m_mostrado = false;
    bool m_buscandogrupo = false;
};

extern TCadServForm *CadServForm;
