#pragma once

// "Romaneio": the packing list of chosen sales orders: every product they hold with its total
// quantity and gross weight, and the weight of the whole load, printed through the
// packing-list layout of the report form "TRelProdVendForm". The sales list fills sListBox1
// with the ticked orders' numbers; the user may add and remove numbers before printing.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

class TRomaneioForm : public QDialog {
    Q_OBJECT
public:
    explicit TRomaneioForm(QWidget *parent = nullptr);

    QLineEdit *sEdit1;       // "Adicionar Pedido:"
    QListWidget *sListBox1;  // the order numbers, as typed
    QPushButton *sBitBtn1;   // "Adicionar"
    QPushButton *sBitBtn2;   // "Remover"
    QPushButton *sBitBtn3;   // "Imprimir"

    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();

    // The statement of the report's "ProdRomaneioQuery" for n order numbers (parameters
    // :pempresa and :n0 .. :n<n-1>).
    static QString sqlromaneio(int n);
};

extern TRomaneioForm *RomaneioForm;
