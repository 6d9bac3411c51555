#include "ColunasGrade.h"

#include <QDir>
#include <QHeaderView>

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

} // namespace ui
