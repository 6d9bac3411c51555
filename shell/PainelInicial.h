#pragma once

// The home tab "Principal" of the main window: the company line, and below it the logo or,
// on demand, the open receivables or payables of the current company that are overdue or
// due today.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace ui { class DBGrid; }

class TPainelInicial : public QWidget {
    Q_OBJECT
public:
    explicit TPainelInicial(QWidget *parent = nullptr);

    enum Visao { Inicio, ContasRec, ContasPag };

    QLineEdit *sEdit1;          // "Empresa:"
    QToolButton *bt_empresa;    // "F1", hint "Alterar Empresa"
    QLabel *sLabel1;            // company code, hidden
    QLabel *lb_nome_empresa;    // company name, hidden
    QLabel *lb_visualizar;      // "Visualizar:"
    QComboBox *cb_visualizar;   // "Inicio", "Contas a receber de hoje", "Contas a pagar de hoje"

    QTabWidget *pc_inicio;      // tab headers hidden
    QWidget *pn_inicio;         // "Inicio": the logo on the background colour
    QLabel *img_logo;
    QLabel *lb_titulo_rec;
    ui::DBGrid *grid_rec;       // DM->ContasRecDiaQuery
    QLabel *lb_titulo_pag;
    ui::DBGrid *grid_pag;       // DM->ContasPagDiaQuery

    // Shows the chosen view, reading its rows for the current company.
    void cb_visualizarChange(int index);
    // The picture file of the "Inicio" page; a path that names no file leaves it empty.
    void carregarlogo(const QString &arquivo);
    // The background of the "Inicio" page from its text ("" or "0": the standard face colour).
    void definircor(const QString &corfundo);

    // ":: Contas a receber vencidas e vencendo hoje " and the day as 05/3/2026.
    static QString titulo(const QString &inicio, const QDate &dia);
};
