#include "MarcasLista.h"

#include <QPainter>
#include <QToolButton>

#include "DBControls.h"
#include "FrameLista.h"
#include "Messages.h"
#include "db/Dataset.h"
#include "db/DbError.h"

namespace ui {

QIcon MarcasLista::caixa(bool marcada)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, 11, 11);
    if (marcada) {
        g.setPen(QPen(Qt::black, 2));
        g.drawLine(3, 7, 6, 10);
        g.drawLine(6, 10, 11, 3);
    }
    return QIcon(p);
}

void MarcasLista::configurar(const QString &campoChave, int coluna)
{
    m_campo = campoChave;
    m_coluna = coluna;
    DatasetModel *modelo = m_frame->grid->datasetModel();
    const QString campoMarca = modelo->fieldAt(coluna);
    auto icones = modelo->icone;
    modelo->icone = [this, campoMarca, icones](const db::Query &q, int row, const QString &campo) -> QVariant {
        if (campo == campoMarca) {
            static const QIcon sim = caixa(true), nao = caixa(false);
            return m_chaves.contains(q.valueAt(row, m_campo).toLongLong()) ? sim : nao;
        }
        return icones ? icones(q, row, campo) : QVariant();
    };
    modelo->negrito = [this](const db::Query &q, int row) { return m_chaves.contains(q.valueAt(row, m_campo).toLongLong()); };
    QObject::connect(m_frame->grid, &QAbstractItemView::clicked, m_frame, [this](const QModelIndex &i) {
        if (i.column() == m_coluna)
            alternar(i.row());
    });
    if (db::Dataset *q = m_frame->lista()) {
        QObject::connect(q, &db::Query::opened, m_frame, [this] { relida(); });
        QObject::connect(q, &db::Query::closed, m_frame, [this] { atualizar(); });
    }
}

QToolButton *MarcasLista::criarbotaotodos()
{
    auto *b = new QToolButton(m_frame);
    b->setObjectName(QStringLiteral("bt_marcartodos"));
    b->setToolTip(QStringLiteral("Marcar Todos"));
    b->setCheckable(true);
    // clicked, not toggled: the button follows the ticks without ticking anything itself
    QObject::connect(b, &QToolButton::clicked, m_frame, [this](bool marcar) { todas(marcar); });
    m_todos = b;
    return b;
}

qint64 MarcasLista::chave(int row) const
{
    return m_frame->lista()->valueAt(row, m_campo).toLongLong();
}

void MarcasLista::alternar(int row)
{
    const db::Dataset *q = m_frame->lista();
    if (!q || !q->active() || row < 0 || row >= q->recordCount())
        return;
    const qint64 id = chave(row);
    if (!m_chaves.remove(id))
        m_chaves.insert(id);
    atualizar();
}

void MarcasLista::todas(bool marcar)
{
    db::Dataset *q = m_frame->lista();
    m_chaves.clear();
    if (marcar && q && q->active()) {
        try {
            q->fetchAll(); // every row of the search, also those not read yet
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message());
        }
        for (int r = 0; r < q->recordCount(); ++r)
            m_chaves.insert(chave(r));
    }
    if (m_todos)
        m_todos->setChecked(marcar);
    m_frame->grid->viewport()->update();
}

void MarcasLista::clear()
{
    m_chaves.clear();
    atualizar();
}

QList<int> MarcasLista::linhas() const
{
    QList<int> l;
    const db::Dataset *q = m_frame->lista();
    if (!q || !q->active() || m_chaves.isEmpty())
        return l;
    for (int r = 0; r < q->recordCount(); ++r)
        if (m_chaves.contains(chave(r)))
            l << r;
    return l;
}

QList<qint64> MarcasLista::chaves() const
{
    QList<qint64> l;
    for (int r : linhas())
        l << chave(r);
    return l;
}

void MarcasLista::relida()
{
    if (!m_chaves.isEmpty()) {
        QSet<qint64> lidas;
        for (int r : linhas())
            lidas.insert(chave(r));
        m_chaves = lidas;
    }
    atualizar();
}

// "Marcar Todos" shows pressed while every row of the search is ticked.
void MarcasLista::atualizar()
{
    if (m_todos) {
        const db::Dataset *q = m_frame->lista();
        m_todos->setChecked(q && q->active() && !q->canFetchMore() && !m_chaves.isEmpty()
                            && m_chaves.size() == q->recordCount());
    }
    m_frame->grid->viewport()->update();
}

} // namespace ui
