#pragma once

// "Localizar Serviço": picks a service of the current company for the current line of the
// service order's services (`variavel` "os": DM_OS.OSServQuery, with the price of the order's
// service table) or outsourced services ("osterc": DM_OS.OSServTercQuery, code and description
// only). Nothing is posted: the service-order form saves its lines.
//
// Opened by class name: ui::runModal("TBuscaServForm", [](QDialog &d) {
//     d.setProperty("variavel", "os");
//     d.setWindowTitle("Localizar Serviço - Tabela Selecionada: " + tabela);
//     d.findChild<QLineEdit *>("ed_pesquisa")->setText(codigo);   // and, to search at once,
//     d.findChild<QComboBox *>("cb_pesquisa")->setCurrentText("Código");
//     d.findChild<QPushButton *>("bt_pesquisar")->click();
// });
#include "ui/FormBusca.h"

class TBuscaServForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString variavel MEMBER variavel)
public:
    explicit TBuscaServForm(QWidget *parent = nullptr);

    // "os" or "osterc"; any other value writes nothing.
    QString variavel;

protected:
    void condicoes(ui::Condicoes &c) const override;
    bool gravar(const db::Query &linha) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_mostrado = false;
};

extern TBuscaServForm *BuscaServForm;
