/*
 * Turns queries and named captions into a band report that is previewed, saved as PDF or exported
 * as a spreadsheet. All three routes go through montar(), which forgets the previous sheet and
 * runs the derived construir(); that places the bands with the helpers here and may register a
 * sheet through planilha(). Fields and cells are lambdas that read the caption map or the query's
 * current row only when evaluated, so the form and its queries must outlive the report.
 */
#include "RelForm.h"

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "db/Query.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "VexaUtils.h"

#include <algorithm>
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
    // Replaces the text or adds the name; a name that no layout prints is stored without any
    // error.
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
    // a caption: never cut
    return banda.field(x, y, w, h, [this, nome] { return m_rotulos.value(nome); }).fit();
}

db::Query *TRelForm::consulta(const QString &nome)
{
    // The form is passed as parent, which ties the query's life to the form's; callers do not
    // delete it.
    auto *q = new db::Query(DM->Database, DM->Transaction, this);
    q->setObjectName(nome);
    return q;
}

std::unique_ptr<report::Report> TRelForm::montar(int layout)
{
    auto r = std::make_unique<report::Report>(m_caption);
    // Cleared before construir() so that a layout which registers no sheet cannot export the
    // columns of the one built before it.
    m_planilha = nullptr;
    m_colunasplanilha.clear();
    construir(*r, layout);
    return r;
}

void TRelForm::planilha(db::Query *q, const QList<ColunaPlanilha> &colunas)
{
    m_planilha = q;
    m_colunasplanilha = colunas;
}

QList<TRelForm::ColunaPlanilha> TRelForm::colunasplanilha(db::Query *q, const QList<Campo> &campos)
{
    QList<ColunaPlanilha> l;
    for (const Campo &f : campos) {
        // Copied because the lambdas outlive this loop and the list that f refers to.
        const QString n = f.campo;
        switch (f.tipo) {
        case Campo::Data:
            l.append({f.titulo, [q, n] { return q->isNull(n) ? QVariant() : QVariant(q->asDate(n)); }, QString()});
            break;
        case Campo::Moeda:
        case Campo::Numero:
        case Campo::Mascara:
            // A null becomes an empty cell, so it can be told from a real zero.
            l.append({f.titulo, [q, n] { return q->isNull(n) ? QVariant() : QVariant(q->asFloat(n)); },
                      f.tipo == Campo::Moeda    ? ui::XLSX_MOEDA
                      : f.tipo == Campo::Numero ? QString()
                                                : formatoplanilha(f.mascara)});
            break;
        default:
            l.append({f.titulo, [q, n] { return q->value(n); }, QString()});
        }
    }
    return l;
}

QString TRelForm::formatoplanilha(const QString &mascara)
{
    // Example: "R$ #,###0.000" has its last point at index 9 of 13 characters, so 3 decimals, and
    // gives "R$ " in quotes followed by #,##0.000. Two decimals use the shared money format, and a
    // mask without a point gets no decimals.
    if (!mascara.trimmed().startsWith(QLatin1String("R$")))
        return QString();
    const qsizetype ponto = mascara.lastIndexOf(QLatin1Char('.'));
    const int casas = ponto < 0 ? 0 : int(mascara.size() - ponto - 1);
    return casas == 2 ? ui::XLSX_MOEDA
                      : QStringLiteral("\"R$ \"#,##0") + (casas > 0 ? QStringLiteral(".") + QString(casas, QLatin1Char('0')) : QString());
}

ui::XlsxTable TRelForm::tabelaplanilha() const
{
    ui::XlsxTable t;
    for (const ColunaPlanilha &c : m_colunasplanilha) {
        t.headers << c.titulo;
        t.formats << c.formato;
    }
    // m_planilha is dereferenced without a test, so callers check it first. The begin and end
    // hooks are optional, while go(i) must come before the cells are read because they take the
    // current row.
    report::Rows linhas = report::rowsOf(*m_planilha);
    if (linhas.begin)
        linhas.begin();
    for (int i = 0; i < linhas.count(); ++i) {
        linhas.go(i);
        QVariantList l;
        for (const ColunaPlanilha &c : m_colunasplanilha)
            l << c.valor();
        t.rows << l;
    }
    if (linhas.end)
        linhas.end();
    return t;
}

void TRelForm::preview(int layout)
{
    std::unique_ptr<report::Report> r = montar(layout);
    if (m_planilha) {
        const QString nome = m_caption;
        // The action runs when the user picks it, so the sheet is read from the query at that
        // moment. It captures the form, which must still exist while the preview is open.
        r->previewActions << ui::PreviewAction{QStringLiteral("Salvar Planilha"), QStringLiteral("SalvarPlanilha"),
                                               [this, nome](QWidget *janela) { ui::exportXlsx(tabelaplanilha(), nome, janela); }};
    }
    r->preview(parentWidget());
}

bool TRelForm::exportarplanilha(const QString &arquivo, int layout)
{
    // The report itself is discarded; it is built only so that construir() registers the sheet.
    // Without one, the test below stops before writeXlsx(), erro stays empty and the fixed message
    // is shown.
    montar(layout);
    QString erro;
    if (!m_planilha || !ui::writeXlsx(arquivo, tabelaplanilha(), &erro)) {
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
        // Only std::runtime_error is turned into a message; other exceptions reach the caller.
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
        // The time is fixed when the report is built, while the login beside it is read when the
        // field is evaluated.
        const QString quando = agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        banda.text(banda.width() - 220, 0, 220, 14, quando).right();
        // Inserted only when absent, so a text given earlier through setCaption() is kept.
        if (!m_rotulos.contains(geradoporNome))
            m_rotulos.insert(geradoporNome, QStringLiteral("GERADO POR: "));
        banda.field(banda.width() - 220, 15, 220, 14, [this, geradoporNome] {
                 return m_rotulos.value(geradoporNome) + loginatual();
             })
            .right();
    }
    // A fixed 64, whatever the number of letterhead lines; callers place what follows from it or
    // size their band for it.
    return 19 + 15 * 3;
}

void TRelForm::titulos(report::Band &banda, double y, const QList<Coluna> &colunas, double h)
{
    // a heading ends a little before the next one starts, so that none runs into the next;
    // one wider than its room prints in a smaller font, never cut
    QList<double> inicios;
    // The starts are gathered first because largtitulo() compares a heading with the whole row, so
    // the columns need not be in order.
    for (const Coluna &c : colunas)
        inicios << c.x;
    for (const Coluna &c : colunas) {
        report::Text &t = banda.text(c.x, y, largtitulo(c.x, c.w, inicios), h, c.titulo).bold().fit();
        if (c.direita)
            t.right();
    }
}

double TRelForm::largtitulo(double x, double w, const QList<double> &inicios)
{
    constexpr double folga = 4;
    // Example: x 28 and w 62 end at 90; with the next column at 92 the end moves to 88 and the
    // width is 60. The floor of 1 covers columns that start so close together that nothing would
    // be left.
    double fim = x + w;
    for (const double o : inicios)
        if (o > x)
            fim = std::min(fim, o - folga);
    return std::max(1.0, fim - x);
}

void TRelForm::numerarpaginas(report::Report &r, report::Band &titulo, double y, double alturaCabecalho,
                              const QList<Coluna> &colunas)
{
    r.pageNumber(titulo, titulo.width() - 150, y, 150, 14).right();
    // With a heading height of 14 the band is 32 high: number at 0, headings from 16 to 30, rule
    // at 31. It is kept off page 1, where the title band already has the number.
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
            // A null prints blank instead of a formatted zero. The format is captured by value
            // because it is local to this case.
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
