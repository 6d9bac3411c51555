#pragma once

// Spreadsheet import settings: the single IMPORTACAO row (key 1), one spreadsheet column
// number per importable field, shared by all companies; and the binding table that maps
// each setting to the column of the destination table that receives it.
#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTabWidget>

// The four destinations, in the order of the import's "Tabela" list.
enum class Destino { Clientes = 0, Fornecedores = 1, Produtos = 2, ContasReceber = 3 };

struct CampoImportacao {
    Destino destino;
    QString ajuste;   // the IMPORTACAO column ("CLI_RAZAO")
    QString coluna;   // the destination column ("RAZAO")
    QString caption;  // "Nome / Razão:"
};

// Every setting, destination by destination in the order of the dialog.
const QList<CampoImportacao> &camposimportacao();
// The settings of one destination.
QList<CampoImportacao> camposimportacao(Destino destino);
// The destination's name as the import lists it ("Clientes" ... "Contas a Receber / Recebidas").
QString nomedestino(Destino destino);

class TTabelasImpConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabelasImpConfigForm(QWidget *parent = nullptr);
    ~TTabelasImpConfigForm() override;

    QTabWidget *PageControl1;   // "Contas a Receber / Clientes", "Fornecedores / Produtos"
    QPushButton *bt_gravar;     // "Gravar"
    QPushButton *bt_cancelar;   // "Cancelar"

    // Reopens DM.ImportaQuery and edits its row, or starts the row when there is none.
    static void prepararlinha();

    void bt_gravarClick();
    void done(int r) override;
};

extern TTabelasImpConfigForm *TabelasImpConfigForm;
