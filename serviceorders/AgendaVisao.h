#pragma once

// The agenda's two views over one dataset of appointments (AGENDA rows: key CHAVE, start
// TIMESTART, end TIMEEND, text RESUMO, subject CATEGORIA), coloured by STATUS:
// - TAgendaMes: the month, each day with its appointments; an item dragged to another day
//   is handed to the owner (itemMovido) to store;
// - TAgendaDia: one day from 07:00 to 24:00 in 10-minute slots; a span chosen with the
//   mouse (or the keyboard) is where Insert asks for a new appointment.
// Clicking an item makes its row the dataset's current row; a double click asks to change it.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

namespace db { class Dataset; }

struct ItemAgenda {
    int linha = -1;
    QDateTime inicio, fim;
    QString resumo, categoria, status;
};

// The appointments of the dataset that touch the days [de, ate], by start.
QList<ItemAgenda> itensagenda(db::Dataset *ds, QDate de, QDate ate);
// "Cancelado" yellow, "Concluído" gray, any other green.
QColor coragenda(const QString &status);
// "dd/mm/yyyy - Segunda-feira"
QString cabecalhodia(QDate dia);

class TAgendaMesGrade;
class TAgendaDiaGrade;

class TAgendaMes : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaMes(db::Dataset *ds, QWidget *parent = nullptr);

    void setMes(int ano, int mes);
    int ano() const { return m_ano; }
    int mes() const { return m_mes; }
    QDate diaSelecionado() const { return m_selecionado; }
    void setDiaSelecionado(QDate dia);
    // Whether items may be dragged to another day.
    void setArrastar(bool sim) { m_arrastar = sim; }
    bool arrastar() const { return m_arrastar; }

    QToolButton *bt_anterior, *bt_proximo;
    QLabel *lb_mes;
    TAgendaMesGrade *grade;

signals:
    void itemMovido(int linha, QDate dia);
    void itemDuploClique();

private:
    friend class TAgendaMesGrade;
    db::Dataset *m_ds;
    int m_ano, m_mes;
    QDate m_selecionado;
    bool m_arrastar = true;
};

class TAgendaMesGrade : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaMesGrade(TAgendaMes *mes);
    // The first day shown (a Sunday) and the cell of a day.
    QDate primeiroDia() const;
    QRect celula(QDate dia) const;
    QDate diaEm(const QPoint &p) const;
    // Where the item of that row is drawn (empty when it is not).
    QRect retanguloItem(int linha) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int itemEm(const QPoint &p) const;
    TAgendaMes *m_mes;
    mutable QList<QPair<int, QRect>> m_itens;
    int m_arrastando = -1;
    QPoint m_inicioArrasto;
    bool m_movendo = false;
};

class TAgendaDia : public QWidget {
    Q_OBJECT
public:
    static constexpr int HORA_INICIO = 7;
    static constexpr int SLOTS = (24 - HORA_INICIO) * 6; // 10 minutes each

    explicit TAgendaDia(db::Dataset *ds, QWidget *parent = nullptr);

    QDate dia() const { return m_dia; }
    void setDia(QDate dia);
    // The chosen span of slots, as start and end times of the day.
    QDateTime inicioSelecao() const;
    QDateTime fimSelecao() const;
    void setSelecao(int primeiro, int ultimo);

    QToolButton *bt_anterior, *bt_proximo;
    QLabel *lb_cabecalho, *lb_legenda;
    QScrollArea *rolagem;
    TAgendaDiaGrade *grade;

signals:
    void diaMudou(QDate dia);
    void inserir();
    void itemDuploClique();

private:
    friend class TAgendaDiaGrade;
    db::Dataset *m_ds;
    QDate m_dia;
    int m_selIni = 6, m_selFim = 11; // 08:00 to 09:00
};

class TAgendaDiaGrade : public QWidget {
    Q_OBJECT
public:
    static constexpr int ALTURA = 20;
    static constexpr int MARGEM = 56;
    explicit TAgendaDiaGrade(TAgendaDia *dia);
    QSize sizeHint() const override;
    int slotEm(int y) const;
    QRect retanguloItem(int linha) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Items of the day placed side by side where they overlap.
    QList<QPair<int, QRect>> dispor() const;
    TAgendaDia *m_dia;
    int m_ancora = -1;
};
