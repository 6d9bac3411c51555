/*
 * Fills a combo box with a tree of accounts from a query and keeps its selection in step with one
 * dataset field. reloadList builds the items, reload turns the field's value into the selection,
 * and a pick travels the other way, through the activated signal into the link's write. Both
 * directions share m_loading, which stops a write or a rebuild from setting off a nested reload.
 */
#include "LookupPlanoConta.h"

#include <QKeyEvent>

TLookupPlanoConta::TLookupPlanoConta(db::Dataset *dataset, const QString &field, db::Query *lista, QWidget *parent)
    : QComboBox(parent), m_link(new ui::FieldLink(this, dataset, field)), m_lista(lista),
      m_modelo(new QStandardItemModel(this)), m_arvore(new QTreeView)
{
    setObjectName(field);
    m_arvore->setHeaderHidden(true);
    m_arvore->setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(m_modelo);
    setView(m_arvore);
    connect(m_link, &ui::FieldLink::changed, this, &TLookupPlanoConta::reload);
    connect(this, &QComboBox::activated, this, [this] {
        if (m_loading)
            return;
        // The tree's current index is read instead of the row the signal carries, because a row
        // counts only within its parent and several branches can have a row 0.
        const QVariant id = m_arvore->currentIndex().data(Qt::UserRole);
        if (!id.isValid())
            return;
        // A changed signal raised during the write finds the flag set and is ignored; the one
        // reload afterwards shows what the field then holds.
        m_loading = true;
        m_link->write(id);
        m_loading = false;
        reload();
    });
    reloadList();
}

void TLookupPlanoConta::reloadList()
{
    m_loading = true;
    m_modelo->clear();
    QHash<qint64, QStandardItem *> itens;
    // Parents are linked in a second pass, so a child may come before its parent in the query.
    QList<QPair<QStandardItem *, QVariant>> maes;
    if (m_lista && m_lista->active()) {
        for (int r = 0; r < m_lista->recordCount(); ++r) {
            const QVariant id = m_lista->valueAt(r, QStringLiteral("IDPLANOCONTA"));
            auto *item = new QStandardItem(m_lista->valueAt(r, QStringLiteral("DESCRICAO")).toString());
            item->setData(id, Qt::UserRole);
            item->setEditable(false);
            itens.insert(id.toLongLong(), item);
            maes << qMakePair(item, m_lista->valueAt(r, QStringLiteral("IDCONTAMAE")));
        }
    }
    for (const auto &[item, mae] : std::as_const(maes)) {
        QStandardItem *pai = mae.isValid() ? itens.value(mae.toLongLong()) : nullptr;
        // an entry that names itself or an unknown entry as its parent stays at the top
        if (pai && pai != item)
            pai->appendRow(item);
        else
            m_modelo->appendRow(item);
    }
    m_loading = false;
    reload();
}

void TLookupPlanoConta::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    const QVariant v = m_link->value();
    QModelIndex achado;
    if (v.isValid()) {
        const QModelIndexList l = m_modelo->match(m_modelo->index(0, 0), Qt::UserRole, v, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        if (!l.isEmpty())
            achado = l.first();
    }
    if (achado.isValid()) {
        // The combo box takes a row relative to its root index, so the root moves to the entry's
        // parent while the row is set, then returns to the top.
        setRootModelIndex(achado.parent());
        setCurrentIndex(achado.row());
        m_arvore->setCurrentIndex(achado);
        setRootModelIndex(QModelIndex());
    } else {
        setCurrentIndex(-1);
    }
    m_loading = false;
    setEnabled(m_link->canModify());
}

void TLookupPlanoConta::escolher(const QVariant &id)
{
    const QModelIndexList l = m_modelo->match(m_modelo->index(0, 0), Qt::UserRole, id, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    if (l.isEmpty())
        return;
    m_arvore->setCurrentIndex(l.first());
    // Emitting the signal runs the constructor's handler, which writes the field.
    emit activated(l.first().row());
}

void TLookupPlanoConta::showPopup()
{
    setRootModelIndex(QModelIndex());
    m_arvore->expandAll();
    QComboBox::showPopup();
}

void TLookupPlanoConta::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}
