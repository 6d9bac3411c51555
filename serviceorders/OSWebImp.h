#pragma once

// "OS Web - Importação": sends the company's customers to the web database
// (morvane_clientes) and brings in the service orders opened on the web (morvane_os with
// baixada "N") as new local orders, each committed before its web order is marked taken.
// A web order's customer and technician are taken only when they belong to the current
// company; otherwise the new order has none. Connection as in TOSWebForm (osweb::parametros).
#include <QDialog>
#include <QPushButton>
#include <memory>

#include "MySqlRemoto.h"

class TOSWebImpForm : public QDialog {
    Q_OBJECT
public:
    explicit TOSWebImpForm(QWidget *parent = nullptr);
    ~TOSWebImpForm() override;

    QPushButton *bt_exportarclientes; // "Exportar Clientes"
    QPushButton *bt_importar;         // "Importar OSs"

    void bt_exportarclientesClick();
    void bt_importarClick();

private:
    std::unique_ptr<remoto::Conexao> m_conexao;
};

extern TOSWebImpForm *OSWebImpForm;
