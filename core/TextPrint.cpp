#include "TextPrint.h"

#include "Ansi.h"
#include "IniFile.h"
#include "VexaUtils.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

QString CompletarDireita(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return QString();
    if (texto.size() >= largura)
        return texto.left(largura);
    return texto + QString(largura - texto.size(), preenchimento);
}

QString CompletarEsquerda(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return QString();
    if (texto.size() >= largura)
        return texto.left(largura);
    return QString(largura - texto.size(), preenchimento) + texto;
}

QString CentralizarTexto(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return QString();
    if (texto.size() >= largura)
        return texto.left(largura);
    const qsizetype antes = (largura - texto.size()) / 2;
    return CompletarDireita(QString(antes, preenchimento) + texto, largura, preenchimento);
}

QString linhaunica(const QString &texto)
{
    QString t;
    t.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF is one break
        t += (c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029) ? QLatin1Char(' ') : texto.at(i);
    }
    return t;
}

namespace textprint {

QString linhacolunas(const QList<Coluna> &colunas)
{
    const qsizetype n = colunas.size();
    qsizetype corte = n; // the cuttable field; none: every field is laid out from the right
    for (qsizetype i = 0; i < n && corte == n; ++i)
        if (colunas[i].cortavel)
            corte = i;
    QStringList textos;
    for (const Coluna &c : colunas)
        textos << linhaunica(c.texto);
    // from the right end: each field as its room allows, pushed left by the one after it
    QList<qsizetype> inicio(n, 0);
    qsizetype limite = -1; // where the text to the right starts; -1: nothing there
    const qsizetype primeiro = corte < n ? corte + 1 : 0;
    for (qsizetype i = n - 1; i >= primeiro; --i) {
        const Coluna &c = colunas[i];
        const qsizetype tam = textos[i].size();
        qsizetype fim = c.largura > 0 ? c.coluna + c.largura : (limite >= 0 ? limite - 1 : c.coluna + tam);
        if (limite >= 0)
            fim = std::min(fim, limite - 1);
        inicio[i] = c.direita ? fim - tam : std::min<qsizetype>(c.coluna, fim - tam);
        if (tam > 0)
            limite = inicio[i];
    }
    QString linha;
    auto colocar = [&linha](qsizetype coluna, const QString &texto) {
        if (texto.isEmpty())
            return;
        if (coluna > linha.size())
            linha += QString(coluna - linha.size(), QLatin1Char(' '));
        else if (!linha.isEmpty() && !linha.endsWith(QLatin1Char(' ')))
            linha += QLatin1Char(' '); // no room left: after what is there, never touching it
        linha += texto;
    };
    if (corte < n) {
        for (qsizetype i = 0; i < corte; ++i)
            colocar(colunas[i].coluna, textos[i]);
        const Coluna &c = colunas[corte];
        const qsizetype de = linha.size() < c.coluna || linha.isEmpty() || linha.endsWith(QLatin1Char(' '))
                                 ? std::max<qsizetype>(c.coluna, linha.size())
                                 : linha.size() + 1;
        qsizetype ate = c.largura > 0 ? c.coluna + c.largura : de + textos[corte].size();
        if (limite >= 0)
            ate = std::min(ate, limite - 1);
        colocar(de, textos[corte].left(std::max<qsizetype>(0, ate - de)));
    }
    for (qsizetype i = primeiro; i < n; ++i)
        colocar(inicio[i], textos[i]);
    return linha;
}

QStringList quebrarpalavras(const QString &texto, int largura)
{
    QStringList linhas;
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragrafo : t.split(QLatin1Char('\n'))) {
        QString atual;
        for (QString palavra : linhaunica(paragrafo).split(QLatin1Char(' '))) {
            if (largura <= 0) {
                atual += (atual.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
                continue;
            }
            if (!atual.isEmpty() && atual.size() + 1 + palavra.size() <= largura) {
                atual += QLatin1Char(' ') + palavra;
                continue;
            }
            if (!atual.isEmpty() || palavra.isEmpty()) {
                if (!atual.isEmpty())
                    linhas << atual;
                atual.clear();
            }
            while (palavra.size() > largura) {
                linhas << palavra.left(largura);
                palavra.remove(0, largura);
            }
            atual = palavra;
        }
        linhas << atual;
    }
    return linhas;
}

void Document::colunas(const QList<Coluna> &campos)
{
    if (!m_current.isEmpty())
        newLine();
    m_current = linhacolunas(campos);
    newLine();
}

void Document::print(int column, const QString &text, bool endLine)
{
    if (column > m_current.size())
        m_current += QString(column - m_current.size(), QLatin1Char(' '));
    m_current += linhaunica(text);
    if (endLine)
        newLine();
}

void Document::repeat(int column, QChar c, int n, bool endLine)
{
    print(column, QString(qMax(0, n), c), endLine);
}

void Document::newLine(int n)
{
    m_lines << m_current;
    m_current.clear();
    for (int i = 1; i < n; ++i)
        m_lines << QString();
}

QStringList Document::lines() const
{
    return m_current.isEmpty() ? m_lines : m_lines + QStringList{m_current};
}

void Document::clear()
{
    m_lines.clear();
    m_current.clear();
}

QByteArray toBytes(const QStringList &lines, bool ascii)
{
    QByteArray out;
    for (const QString &l : lines) {
        const QString linha = linhaunica(l);
        out += paraansi(ascii ? RemoverAcentos(linha) : linha);
        out += "\r\n";
    }
    return out;
}

QStringList pages(const QStringList &lines, int linesPerPage)
{
    QStringList out;
    const int n = qMax(1, linesPerPage);
    for (qsizetype i = 0; i < lines.size(); i += n)
        out << lines.mid(i, n).join(QLatin1Char('\n'));
    if (out.isEmpty())
        out << QString();
    return out;
}

QString portName()
{
    return IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("portaimp")).trimmed();
}

namespace {

bool falha(const QString &texto)
{
    ui::error(QStringLiteral("ERRO"), texto);
    return false;
}

bool cupsRaw(const QString &queue, const QByteArray &bytes, const QString &title)
{
    const QByteArray nome = queue.toUtf8();
    const QByteArray titulo = title.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome.constData(), nullptr);
    if (!dest)
        return falha(QStringLiteral("A impressora \"%1\" não foi encontrada: %2.")
                         .arg(queue, QString::fromUtf8(cupsLastErrorString())));
    cupsFreeDests(1, dest);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), titulo.constData(), 0, nullptr);
    bool ok = job > 0
              && cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, titulo.constData(), CUPS_FORMAT_RAW, 1)
                     == HTTP_STATUS_CONTINUE;
    if (ok)
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    if (job > 0)
        ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData()) == IPP_STATUS_OK && ok;
    if (!ok)
        return falha(QStringLiteral("Não foi possível imprimir na impressora \"%1\": %2.")
                         .arg(queue, QString::fromUtf8(cupsLastErrorString())));
    return true;
}

} // namespace

bool sendRaw(const QString &port, const QByteArray &bytes, const QString &title)
{
    if (port.trimmed().isEmpty())
        return falha(QStringLiteral("Nenhuma impressora foi definida para esta impressão."));
    if (!QDir::isAbsolutePath(port))
        return cupsRaw(port, bytes, title);
    QFile f(port);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return falha(QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2.").arg(port, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.flush())
        return falha(QStringLiteral("Não foi possível escrever na porta da impressora \"%1\": %2.")
                         .arg(port, f.errorString()));
    return true;
}

bool writeToPort(const QString &port, const QStringList &lines, const QString &title)
{
    if (port.trimmed().isEmpty())
        return falha(QStringLiteral("A porta da impressora não foi definida (config.ini, seção \"geral\", "
                                    "chave \"portaimp\")."));
    return sendRaw(port, toBytes(lines, false), title);
}

// ---------------------------------------------------------------- Printer

namespace {
const QString TIPO_MATRICIAL = QStringLiteral("Impressora matricial (texto)");
const QString TIPO_COMUM = QStringLiteral("Impressora comum");

bool nao(const QString &valor)
{
    const QString v = valor.trimmed();
    return v.compare(QStringLiteral("Não"), Qt::CaseInsensitive) == 0
           || v.compare(QStringLiteral("Nao"), Qt::CaseInsensitive) == 0;
}
} // namespace

Printer::Printer(const QString &t)
    : title(t)
{
}

void Printer::readSettings(const IniFile &ini)
{
    printerName = ini.readString(QStringLiteral("matricial"), QStringLiteral("nomeimp")).trimmed();
    preview = !nao(ini.readString(QStringLiteral("matricial"), QStringLiteral("visualizaimp")));
    chooseType = !nao(ini.readString(QStringLiteral("matricial"), QStringLiteral("escolhetimpoimp")));
}

bool Printer::endDoc(QWidget *parent)
{
    if (chooseType) {
        QString tipo = mode == DotMatrix ? TIPO_MATRICIAL : TIPO_COMUM;
        if (!ui::itemBox(QStringLiteral("Tipo de Impressão"), QStringLiteral("Imprimir em:"),
                         {TIPO_MATRICIAL, TIPO_COMUM}, tipo, parent))
            return false;
        mode = tipo == TIPO_MATRICIAL ? DotMatrix : Graphic;
    }
    QString impressora = printerName;
    if (impressora.isEmpty()) {
        const QStringList nomes = QPrinterInfo::availablePrinterNames();
        if (nomes.isEmpty())
            return falha(QStringLiteral("Nenhuma impressora está instalada neste computador."));
        impressora = QPrinterInfo::defaultPrinterName();
        if (!ui::itemBox(QStringLiteral("Impressora"), QStringLiteral("Selecione a impressora:"), nomes, impressora,
                         parent))
            return false;
    }
    const QStringList linhas = lines();
    if (preview) {
        QStringList mostradas = linhas;
        if (mode == DotMatrix)
            for (QString &l : mostradas)
                l = RemoverAcentos(l);
        if (!ui::textPreview(title, pages(mostradas, mode == DotMatrix ? linesPerPage : graphicLinesPerPage), parent))
            return false;
    }
    if (mode == DotMatrix)
        return sendRaw(impressora, toBytes(linhas, true), title);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(impressora);
    if (!printer.isValid())
        return falha(QStringLiteral("A impressora \"%1\" não foi encontrada.").arg(impressora));
    return paint(printer);
}

bool Printer::paint(QPrinter &printer) const
{
    printer.setDocName(title);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return falha(QStringLiteral("Não foi possível iniciar a impressão."));
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(10);
    const QFont doDispositivo(fonte, &printer);
    painter.setFont(doDispositivo);
    const QFontMetricsF fm(doDispositivo, &printer);
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int porPagina = qMax(1, graphicLinesPerPage);
    const double passo = area.height() / porPagina;
    const QStringList linhas = lines();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0 && i % porPagina == 0)
            printer.newPage();
        painter.drawText(QPointF(0, (i % porPagina) * passo + fm.ascent()), linhas[i]);
    }
    return painter.end();
}

} // namespace textprint
