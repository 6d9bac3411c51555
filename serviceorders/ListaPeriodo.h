#pragma once

// The lists of production orders and refills: besides the search text, a situation
// ("Todos" first: any) and "por Data" over one of two dates of the row ("Nenhum": none),
// with "Período Inicial:" and "Período Final:" (today at first, both days included)
// enabled only while a date is chosen. After its edit form closes, the list is searched
// again and shows the row the form saved, or the row it was on.
#include "ui/FrameLista.h"

class QComboBox;
class QDateEdit;

class ListaPeriodo : public ui::FrameLista {
    Q_OBJECT
public:
    QComboBox *cb_data = nullptr;
    QDateEdit *ed_data1 = nullptr, *ed_data2 = nullptr;

protected:
    using FrameLista::FrameLista;

    // After configurar(): the situation drop-down under its caption, then "por Data" with
    // its two choices (caption and field of the row each) and the period.
    void montarfiltros(const QString &rotulo, QComboBox *situacao, const QList<QPair<QString, QString>> &datas);
    void condicoes(ui::Condicoes &c) const override;
    // Searches again and makes the saved row current (by its key), else the row of `antes`.
    void mostrarsalvo(const QVariant &salvo, const QVariant &antes);

private:
    QComboBox *m_situacao = nullptr;
    QStringList m_campos;
};
