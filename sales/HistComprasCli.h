#pragma once

// "Histórico de Compras do Cliente": the newest product lines one customer bought in the
// current company (the view HISTCOMPRACLI), the last N of them, narrowed by a text.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace db { class Query; }
namespace ui { class DBGrid; }

class THistComprasCliForm : public QDialog {
    Q_OBJECT
public:
    explicit THistComprasCliForm(QWidget *parent = nullptr);

    QLabel *sLabel1;         // the customer's code, written by the opener
    QLabel *sLabel2;         // the customer's name, written by the opener
    QSpinBox *sSpinEdit1;    // "Mostrar ultimos" N "registros."
    QComboBox *sComboBox1;   // search kind
    QLineEdit *sEdit1;       // "Localizar:"
    QPushButton *sBitBtn1;   // "Pesquisar"
    ui::DBGrid *grid;
    db::Query *HistQuery;

    void pesquisar();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_mostrado = false;
};

extern THistComprasCliForm *HistComprasCliForm;
