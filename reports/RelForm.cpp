#include "RelForm.h"

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "db/Query.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "VexaUtils.h"

#include <stdexcept>

QString geradopor()
{
    return QStringLiteral("GERADO POR: ") + loginatual();
}

TRelForm::TRelForm(QWidget *parent, const QString &caption)
    : QDialog(parent), m_caption(caption)
{
    setWindowTitle(caption);
}

TRelForm::~TRelForm() = default;

void TRelForm::setCaption(const QString &rotulo, const QString &texto)
{
    m_rotulos.insert(rotulo, texto);
}

QString TRelForm::caption(const QString &rotulo) const
{
    return m_rotulos.value(rotulo);
}

void TRelForm::rotulo(const QString &nome, const QString &design)
{
    m_rotulos.insert(nome, design);
}

report::Text &TRelForm::rotulo(report::Band &banda, const QString &nome, double x, double y, double w, double h)
{
    return banda.field(x, y, w, h, [this, nome] { return m_rotulos.value(nome); });
}

db::Query *TRelForm::consulta(const QString &nome)
{
    auto *q = new db::Query(DM->Database, DM->Transaction, this);
    q->setObjectName(nome);
    return q;
}

std::unique_ptr<report::Report> TRelForm::montar(int layout)
{
    auto r = std::make_unique<report::Report>(m_caption);
    construir(*r, layout);
    return r;
}

void TRelForm::preview(int layout)
{
    std::unique_ptr<report::Report> r = montar(layout);
    if (db::Query *q = planilha(layout)) {
        const QString nome = m_caption;
        r->previewActions << ui::PreviewAction{QStringLiteral("Salvar Planilha"), QStringLiteral("SalvarPlanilha"),
                                               [q, nome](QWidget *janela) { ui::exportXlsx(ui::tableFromQuery(*q), nome, janela); }};
    }
    r->preview(parentWidget());
}

bool TRelForm::exportarplanilha(const QString &arquivo, int layout)
{
    db::Query *q = planilha(layout);
    QString erro;
    if (!q || !ui::writeXlsx(arquivo, ui::tableFromQuery(*q), &erro)) {
        ui::error(ui::ERRO, erro.isEmpty() ? QStringLiteral("Este relatório não é exportado para planilha.") : erro,
                  parentWidget());
        return false;
    }
    return true;
}

bool TRelForm::exportarpdf(const QString &arquivo, int layout)
{
    try {
        return montar(layout)->exportPdf(arquivo);
    } catch (const std::runtime_error &e) {
        ui::error(ui::ERRO, QString::fromStdString(e.what()), parentWidget());
        return false;
    }
}

double TRelForm::cabecalho(report::Band &banda, const QString &geradoporNome, bool geradoEm, double cab1)
{
    const report::LetterheadItems cab =
        report::addLetterhead(banda, report::Letterhead::current(), 0, 0, banda.width() - 220, false);
    if (!cab.lines.isEmpty())
        cab.lines.first()->size(cab1);
    if (geradoEm) {
        const QString quando = agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        banda.text(banda.width() - 220, 0, 220, 14, quando).right();
        if (!m_rotulos.contains(geradoporNome))
            m_rotulos.insert(geradoporNome, QStringLiteral("GERADO POR: "));
        banda.field(banda.width() - 220, 15, 220, 14, [this, geradoporNome] {
                 return m_rotulos.value(geradoporNome) + loginatual();
             })
            .right();
    }
    return 19 + 15 * 3;
}

void TRelForm::titulos(report::Band &banda, double y, const QList<Coluna> &colunas, double h)
{
    for (const Coluna &c : colunas) {
        report::Text &t = banda.text(c.x, y, c.w, h, c.titulo).bold();
        if (c.direita)
            t.right();
    }
}

void TRelForm::numerarpaginas(report::Report &r, report::Band &titulo, double y, double alturaCabecalho,
                              const QList<Coluna> &colunas)
{
    r.pageNumber(titulo, titulo.width() - 150, y, 150, 14).right();
    report::Band &cab = r.pageHeader(alturaCabecalho + 18);
    r.pageHeaderOnFirstPage = false;
    r.pageNumber(cab, cab.width() - 150, 0, 150, 14).right();
    titulos(cab, 16, colunas, alturaCabecalho);
    cab.hline(0, alturaCabecalho + 17, cab.width());
}

QList<TRelForm::Coluna> TRelForm::colunas(const QList<Campo> &campos)
{
    QList<Coluna> c;
    for (const Campo &f : campos)
        c.append({f.x, f.w, f.titulo, f.tipo == Campo::Moeda || f.tipo == Campo::Numero || f.tipo == Campo::Mascara});
    return c;
}

void TRelForm::campos(report::Band &linha, db::Query *q, const QList<Campo> &campos, double h)
{
    for (const Campo &f : campos) {
        const QString n = f.campo;
        std::function<QString()> valor;
        switch (f.tipo) {
        case Campo::Data:
            valor = [q, n] { return q->asDate(n).toString(QStringLiteral("dd/MM/yyyy")); };
            break;
        case Campo::Moeda:
        case Campo::Numero:
        case Campo::Mascara: {
            const QString formato = f.tipo == Campo::Moeda    ? QStringLiteral("R$ #,##0.00")
                                    : f.tipo == Campo::Numero ? QStringLiteral("0.###")
                                                              : f.mascara;
            valor = [q, n, formato] { return q->isNull(n) ? QString() : formatfloat(formato, q->asFloat(n)); };
            break;
        }
        default:
            valor = [q, n] { return q->asString(n); };
        }
        report::Text &t = linha.field(f.x, 1, f.w, h, valor);
        if (f.tipo != Campo::Texto && f.tipo != Campo::Data)
            t.right();
    }
}
