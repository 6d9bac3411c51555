#pragma once

// "Controle de Flex": the list of the salesmen's price deviations on mobile orders
// (IVENDASFLEX, through DM->IVendasFlexQuery) of the current company, with the period's total
// and the chosen salesman's balance. Docked by the main window in a tab of its own.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace ui {
class DBGrid;
class DBNavigator;
}

class TFrameVendasFlex : public QWidget {
    Q_OBJECT
public:
    explicit TFrameVendasFlex(QWidget *parent = nullptr);
    ~TFrameVendasFlex() override;

    ui::DBNavigator *DBNavigator1;
    QPushButton *bt_incluir;   // "Incluir Flex" (shown disabled)
    QPushButton *bt_excluir;   // "Excluir"
    QComboBox *cb_vendedor;    // "por Vendedor:" (item data: IDFUNCIONARIO)
    QLineEdit *ed_data1;       // "Período Inicial:"
    QLineEdit *ed_data2;       // "Período Final:"
    QLineEdit *ed_nvenda;      // "por Nº do Pedido:"
    QPushButton *bt_pesquisar;
    ui::DBGrid *grid;
    QLineEdit *ed_totalperiodo; // "Total do Período:"
    QLineEdit *ed_flexatual;    // "Flex Atual do Vendedor:"

    void pesquisar();
    // "Excluir": asks, then deletes the selected row and searches again.
    void excluir();
    // The salesmen of the company (an empty entry first), keeping the one chosen.
    void carrega_vendedores();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_restaurando = false;
};
