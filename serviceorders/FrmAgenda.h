#pragma once

// The company's appointments, docked by the main window as "Agenda": a month view and a day
// planner over DM.AgendaQuery, filtered by situation, category and employee.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include "AgendaVisao.h"

class TFrameAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAgenda(QWidget *parent = nullptr);

    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir;
    QLabel *lb_titulo;
    QWidget *pn_esquerdo;
    QToolButton *bt_dia, *bt_mes;
    QCalendarWidget *calendario;
    QCheckBox *ck_pendente, *ck_concluido, *ck_cancelado;
    QComboBox *cb_categoria;
    QLineEdit *ed_funcionario;
    QLabel *lb_funcionario;
    QPushButton *bt_listar;
    QStackedWidget *visoes;
    TAgendaMes *mes;
    TAgendaDia *dia;

    void listar();
    void cadastrar();
    void alterar();
    void excluir();
    void funcionarioEnter();
    void mostrardia(bool sim);
    // An item dragged to another day in the month view: stored and committed at once.
    void moveritem(int linha, QDate novodia);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregarcategorias();
    void aplicardireitos();
};
