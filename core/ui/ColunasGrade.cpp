#include "ColunasGrade.h"

#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include "DBControls.h"
#include "IniFile.h"

namespace ui {

namespace {
const QString INDICADOR = QStringLiteral("#");
}

QString tabelasIniPath()
{
    return QDir(appDir()).filePath(QStringLiteral("tabelas.ini"));
}

QString estadocolunas(const DBGrid *grid)
{
    const QHeaderView *h = grid->horizontalHeader();
    const DatasetModel *m = grid->datasetModel();
    QStringList partes;
    partes << QStringLiteral("%1,%2,%3").arg(INDICADOR).arg(grid->verticalHeader()->width())
                  .arg(grid->verticalHeader()->isHidden() ? 0 : 1);
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logico = h->logicalIndex(visual);
        const QString campo = m->fieldAt(logico);
        if (campo.isEmpty())
            continue;
        partes << QStringLiteral("%1,%2,%3").arg(campo).arg(h->isSectionHidden(logico) ? h->defaultSectionSize()
                                                                                       : h->sectionSize(logico))
                      .arg(h->isSectionHidden(logico) ? 0 : 1);
    }
    return partes.join(QLatin1Char(';'));
}

void aplicarestadocolunas(DBGrid *grid, const QString &estado)
{
    QHeaderView *h = grid->horizontalHeader();
    const DatasetModel *m = grid->datasetModel();
    int posicao = 0;
    for (const QString &parte : estado.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = parte.split(QLatin1Char(','));
        if (c.size() != 3)
            continue;
        bool ok = false;
        const int largura = c[1].toInt(&ok);
        const bool visivel = c[2].trimmed() != QLatin1String("0");
        if (c[0] == INDICADOR) {
            grid->verticalHeader()->setVisible(visivel);
            continue;
        }
        int logico = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->fieldAt(i).compare(c[0].trimmed(), Qt::CaseInsensitive) == 0)
                logico = i;
        if (logico < 0)
            continue;
        h->moveSection(h->visualIndex(logico), posicao++);
        if (ok && largura > 0)
            h->resizeSection(logico, largura);
        h->setSectionHidden(logico, !visivel);
    }
}

void carregarcolunas(DBGrid *grid, const QString &chave)
{
    const QString estado = IniFile(tabelasIniPath()).readString(chave, QStringLiteral("SETTINGS"));
    if (!estado.trimmed().isEmpty())
        aplicarestadocolunas(grid, estado);
}

bool gravarcolunas(const DBGrid *grid, const QString &chave)
{
    return IniFile(tabelasIniPath()).writeString(chave, QStringLiteral("SETTINGS"), estadocolunas(grid));
}

int larguradotitulo(const QHeaderView *cabecalho, int coluna)
{
    const QAbstractItemModel *m = cabecalho->model();
    if (!m)
        return 0;
    const QString texto = m->headerData(coluna, cabecalho->orientation(), Qt::DisplayRole).toString();
    if (texto.trimmed().isEmpty())
        return 0;
    QFont fonte = cabecalho->font();
    const QVariant propria = m->headerData(coluna, cabecalho->orientation(), Qt::FontRole);
    if (propria.canConvert<QFont>())
        fonte = qvariant_cast<QFont>(propria);
    fonte.setBold(true);
    QStyleOptionHeader opcao;
    opcao.initFrom(cabecalho);
    opcao.orientation = cabecalho->orientation();
    opcao.section = coluna;
    opcao.text = texto;
    opcao.fontMetrics = QFontMetrics(fonte);
    opcao.sortIndicator = cabecalho->isSortIndicatorShown() ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const QSize s = cabecalho->style()->sizeFromContents(QStyle::CT_HeaderSection, &opcao, QSize(), cabecalho);
    // the frame of the section and a pixel of rounding on each side
    return s.width() + 4;
}

namespace {

// Raises the columns of one header to their headings.
class TitulosInteiros : public QObject {
public:
    explicit TitulosInteiros(QHeaderView *cabecalho)
        : QObject(cabecalho), m_cabecalho(cabecalho)
    {
        setObjectName(QStringLiteral("titulosinteiros"));
        connect(cabecalho, &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
            if (largura > 0)
                ajustar(coluna);
        });
        connect(cabecalho, &QHeaderView::sectionCountChanged, this, &TitulosInteiros::ajustartodas);
        connect(cabecalho, &QHeaderView::geometriesChanged, this, &TitulosInteiros::ajustartodas);
        seguirmodelo();
    }

    void seguirmodelo()
    {
        if (m_modelo == m_cabecalho->model())
            return;
        if (m_modelo)
            disconnect(m_modelo, nullptr, this, nullptr);
        m_modelo = m_cabecalho->model();
        if (m_modelo) {
            connect(m_modelo, &QAbstractItemModel::headerDataChanged, this, &TitulosInteiros::ajustartodas);
            connect(m_modelo, &QAbstractItemModel::modelReset, this, &TitulosInteiros::ajustartodas);
            connect(m_modelo, &QAbstractItemModel::columnsInserted, this, &TitulosInteiros::ajustartodas);
        }
        ajustartodas();
    }

    void ajustartodas()
    {
        seguirmodelo();
        for (int c = 0; c < m_cabecalho->count(); ++c)
            ajustar(c);
    }

private:
    void ajustar(int coluna)
    {
        if (m_ajustando || m_cabecalho->isSectionHidden(coluna))
            return;
        const int minimo = larguradotitulo(m_cabecalho, coluna);
        if (m_cabecalho->sectionSize(coluna) >= minimo)
            return;
        m_ajustando = true;
        m_cabecalho->resizeSection(coluna, minimo);
        m_ajustando = false;
    }

    QHeaderView *m_cabecalho;
    QPointer<QAbstractItemModel> m_modelo;
    bool m_ajustando = false;
};

} // namespace

void titulosinteiros(QHeaderView *cabecalho)
{
    if (!cabecalho->findChild<QObject *>(QStringLiteral("titulosinteiros"), Qt::FindDirectChildrenOnly))
        new TitulosInteiros(cabecalho);
}

void titulosinteiros(QTableView *grade)
{
    titulosinteiros(grade->horizontalHeader());
}

} // namespace ui
