#pragma once

// "7.2. Gráfico": the invoiced sales of one company as a pie, bar or line chart, per day over
// a period or per month of a year, drawn in the dialog and saved as a picture.
#include "GeraRel.h"

#include <QList>
#include <QPair>
#include <vector>

class QButtonGroup;
class QGraphicsSimpleTextItem;
class QChartView;
class QComboBox;
class QLabel;
class QRadioButton;

namespace db { class Query; }

class TGeraRelVendasGrForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelVendasGrForm(QWidget *parent = nullptr);

    QRadioButton *sRadioButton1; // "Por Período"
    QRadioButton *sRadioButton2; // "Por Ano"
    Periodo datas;               // sDateEdit1 .. sDateEdit2
    QComboBox *cb_mesinicial;
    QComboBox *cb_mesfinal;
    QLineEdit *edt1;             // the year
    QButtonGroup *sRadioGroup1;  // "Pizza", "Barras", "Linhas"
    QPushButton *sBitBtn3;       // "Salvar Imagem"
    QChartView *dbcht1;
    db::Query *VendasQuery;

    // What the chart shows: one label and value per point.
    QList<QPair<QString, double>> pontos() const { return m_pontos; }
    // The value printed at each point, "R$ #,#00.00" (the slices' labels, or the texts over the
    // bars and the line's points).
    QStringList valores() const;
    QString tituloGrafico() const;
    // Draws the points as the chosen kind of chart.
    void desenhar();
    // "Salvar Imagem": asks for a file name and saves the chart as a bitmap.
    void sBitBtn3Click();
    // The year edit left.
    void edt1Exit();

protected:
    void FormShow() override;
    void gerar() override;

private:
    void modo();
    QList<QLabel *> m_rotulosAno;
    // The value over each bar or point, placed where the chart puts the point.
    void posicionarvalores();
    QList<QPair<QString, double>> m_pontos;
    std::vector<QGraphicsSimpleTextItem *> m_valores;
};
