#pragma once

// The user's own shortcut page "Meu Menu": which buttons of the other pages it repeats is
// kept per user in MEUMENU and chosen in TConfMeuMenuForm ("Configurar Menu").
#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

struct LinhaMeuMenu {
    int linha;           // row of the configuration grid
    const char *caption; // shown in the grid
    const char *flag;    // MEUMENU column: 1 shows the button, 0 hides it
    const char *botao;   // the "Meu Menu" button
};

// The 23 rows with a check box, in grid order (rows 6, 15 and 24 are blank separators).
const QList<LinhaMeuMenu> &linhasmeumenu();

class TConfMeuMenuForm : public QDialog {
    Q_OBJECT
public:
    explicit TConfMeuMenuForm(QWidget *parent = nullptr);

    QTableWidget *grid_menu;  // columns: -, "Posição" (check box), "Botão"
    QPushButton *bt_gravar;   // "Gravar"
    QPushButton *bt_cancelar; // "Cancelar"

    void FormShow();
    void bt_gravarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pintarlinha(int row);
    bool m_mostrado = false;
};

extern TConfMeuMenuForm *ConfMeuMenuForm;
