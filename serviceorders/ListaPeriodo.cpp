/*
 * Adds a situation and a date-period filter to a searchable list and turns them into query
 * conditions. montarfiltros must run once before any search, because condicoes reads the widgets
 * and field names it stores. mostrarsalvo repeats the search with those filters after an edit.
 */
#include "ListaPeriodo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "NovosRegistros.h"
#include "db/Dataset.h"

void ListaPeriodo::montarfiltros(const QString &rotulo, QComboBox *situacao, const QList<QPair<QString, QString>> &datas)
{
    m_situacao = situacao;
    cb_data = new QComboBox(this);
    cb_data->setObjectName(QStringLiteral("cb_data"));
    cb_data->addItem(QStringLiteral("Nenhum"));
    for (const auto &[titulo, campo] : datas) {
        cb_data->addItem(titulo);
        // Fields are stored without an entry for "Nenhum", so combo index i matches m_campos[i -
        // 1]: index 2 is the second field.
        m_campos << campo;
    }
    auto data = [this](const char *nome) {
        auto *d = new QDateEdit(agora().date(), this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
        return d;
    };
    ed_data1 = data("ed_data1");
    ed_data2 = data("ed_data2");
    connect(cb_data, &QComboBox::currentIndexChanged, this, [this](int i) {
        ed_data1->setEnabled(i > 0);
        ed_data2->setEnabled(i > 0);
    });
    filtros->addWidget(new QLabel(rotulo, this));
    filtros->addWidget(situacao);
    filtros->addSpacing(8);
    filtros->addWidget(new QLabel(QStringLiteral("por Data"), this));
    filtros->addWidget(cb_data);
    filtros->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    filtros->addWidget(ed_data1);
    filtros->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    filtros->addWidget(ed_data2);
}

void ListaPeriodo::condicoes(ui::Condicoes &c) const
{
    // Index 0 is the entry that accepts any situation, so it adds no condition.
    if (m_situacao->currentIndex() > 0)
        c.adicionar(QStringLiteral("SITUACAO = %1"), m_situacao->currentText());
    const int i = cb_data->currentIndex();
    if (i > 0 && i <= m_campos.size()) {
        // the field is the list's own, never typed text
        const QString de = c.parametro(ed_data1->date());
        const QString ate = c.parametro(ed_data2->date());
        c.adicionar(QStringLiteral("%1 between %2 and %3").arg(m_campos.at(i - 1), de, ate));
    }
}

void ListaPeriodo::mostrarsalvo(const QVariant &salvo, const QVariant &antes)
{
    db::Dataset *q = lista();
    pesquisar();
    // An invalid `salvo` means nothing was saved, so the earlier row is sought. The search comes
    // first because locate works on the refreshed rows; a row the filters now exclude cannot be
    // found.
    const QVariant alvo = salvo.isValid() ? salvo : antes;
    if (alvo.isValid() && q->active())
        q->locate(config().campoChave, alvo);
}
