#pragma once

// "Demonstrativo Financeiro": what is due to come in and go out in the current company per
// account of the chart of accounts (those with FLUXO "sim"), over the next six months or the
// next seven days, and the final balance of each period.
#include <QComboBox>
#include <QDate>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

class TFramePrevCaixa : public QWidget {
    Q_OBJECT
public:
    explicit TFramePrevCaixa(QWidget *parent = nullptr);

    QComboBox *cb_periodo;       // "Período": "Semestral", "Semanal"
    QPushButton *bt_atualizar;   // "Atualizar"
    QPushButton *bt_exportar;    // "Exportar"
    QTableWidget *grid;

    // The periods of the choice from `hoje`: six months from the first to the last day of each,
    // or seven single days.
    static QList<QPair<QDate, QDate>> periodos(bool semanal, const QDate &hoje);
    // "JAN/2025"; "Segunda-Feira\n10/02/2025".
    static QString titulomes(const QDate &d);
    static QString titulodia(const QDate &d);

    void atualizar();
    void exportar();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool semanal() const { return cb_periodo->currentIndex() == 1; }
};
