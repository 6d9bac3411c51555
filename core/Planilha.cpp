/*
 * Reads one sheet of an .xls or .xlsx file into a Planilha, with every cell already turned into
 * display text. lerplanilha picks the reader by the file's first bytes; lerxlsx walks the XML
 * parts of the zip package and lerxls asks FreeXL for the cells. Both feed a Celulas object, which
 * limits the number of cells, keeps them sorted by column and finally hands over the used area
 * with positions counted from its own corner. Planilha::celula and Planilha::linha depend on that
 * order and those positions. Refusals are thrown as PlanilhaErro with a message for the user.
 */
#include "Planilha.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include <freexl.h>
#include <zip.h>

namespace {

// The largest sheet the spreadsheet program makes: 1,048,576 rows, columns A to XFD.
constexpr qint64 PLANILHA_MAX_LINHAS = 1'048'576;
// Column letters are digits in base 26 from A = 1: XFD is 24 * 676 + 6 * 26 + 4 = 16,384.
constexpr qint64 PLANILHA_MAX_COLUNAS = 16'384;

// A count as the workstation writes it ("1.048.576").
QString contagem(qint64 n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

QString naoplanilha(const QString &arquivo)
{
    return QStringLiteral("O arquivo \"%1\" não é uma planilha do Excel (.xls ou .xlsx) que possa ser lida.")
        .arg(QFileInfo(arquivo).fileName());
}

// A number as the spreadsheet shows it on a Brazilian workstation: decimal comma, no
// thousands separator, at most 15 significant digits.
QString numero(double v)
{
    QLocale l(QLocale::Portuguese, QLocale::Brazil);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounding to 15 significant digits first removes binary noise: 0.30000000000000004 becomes
    // 0.3 and is shown as "0,3". The 'f' format below then keeps large numbers out of exponent
    // notation.
    const double arredondado = QString::number(v, 'g', 15).toDouble();
    return l.toString(arredondado, 'f', QLocale::FloatingPointShortest);
}

// Turns a day count with a fraction of a day into text; data and hora choose the halves shown. In
// the 1900 system, 45292.5 with both gives "01/01/2024 12:00:00", and 0.75 with hora alone gives
// "18:00:00".
QString datahora(double serial, bool base1904, bool data, bool hora)
{
    // Rounding down, not toward zero, keeps the fraction used for the time from being negative,
    // even for a negative serial.
    const qint64 dias = qint64(std::floor(serial));
    QDate d;
    if (base1904)
        d = QDate(1904, 1, 1).addDays(dias);
    else
        // day 60 is the 29/02/1900 the spreadsheet program counts and the calendar lacks
        d = dias < 61 ? QDate(1899, 12, 31).addDays(dias) : QDate(1899, 12, 30).addDays(dias);
    const int segundos = int(std::llround((serial - double(dias)) * 86400.0)) % 86400;
    const QString h = QTime(0, 0).addSecs(segundos).toString(QStringLiteral("hh:mm:ss"));
    if (!data)
        return h;
    const QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
    // At midnight a date and time value shows the date alone.
    return hora && segundos != 0 ? t + QLatin1Char(' ') + h : t;
}

// The cells of a sheet as they are read: where the used area starts (any cell, a formatted
// empty one too) and, per sheet row, the cells that hold a value. The area ends at the last
// row and column with a value.
class Celulas {
public:
    explicit Celulas(const QString &arquivo) : m_arquivo(arquivo) {}

    // Moves only the start of the area. With an empty formatted cell at B2 and the last value at
    // D5, the area starts at B2 and has 4 rows and 3 columns; an empty formatted cell after D5
    // would not enlarge it.
    void marcar(int r, int c)
    {
        m_linha0 = qMin(m_linha0, r);
        m_coluna0 = qMin(m_coluna0, c);
    }
    void valor(int r, int c, const QString &texto)
    {
        if (texto.isEmpty())
            return marcar(r, c);
        // Checked before the text is stored, so an oversized sheet stops the reading instead of
        // filling memory. A repeated cell counts again.
        if (++m_total > PLANILHA_MAX_CELULAS)
            throw PlanilhaErro(QStringLiteral("A planilha do arquivo \"%1\" tem mais de %2 células preenchidas. Divida-a "
                                              "em arquivos menores.")
                                   .arg(QFileInfo(m_arquivo).fileName(),
                                        contagem(PLANILHA_MAX_CELULAS)));
        marcar(r, c);
        m_linha1 = qMax(m_linha1, r);
        m_coluna1 = qMax(m_coluna1, c);
        QList<Planilha::Celula> &linha = m_linhas[r];
        // cells come in order; a later one for the same place replaces it
        if (linha.isEmpty() || linha.last().coluna < c) {
            linha.append({c, texto});
            return;
        }
        // Reached when a cell arrives out of order or twice. Inserting at the lower bound keeps
        // the row sorted with one entry per column, which the binary search in Planilha::celula
        // needs.
        auto it = std::lower_bound(linha.begin(), linha.end(), c,
                                   [](const Planilha::Celula &x, int col) { return x.coluna < col; });
        if (it != linha.end() && it->coluna == c)
            it->texto = texto;
        else
            linha.insert(it, {c, texto});
    }
    // Moves the rows out instead of copying them and leaves this object without cells, so it is to
    // be called once, after the last cell. A sheet without a value gives a Planilha that has just
    // its name.
    Planilha area(const QString &aba)
    {
        Planilha p;
        p.aba = aba;
        if (m_linha1 < 0)
            return p;
        p.linha0 = m_linha0;
        p.coluna0 = m_coluna0;
        p.ncolunas = m_coluna1 - m_coluna0 + 1;
        // Rows without values get an empty list, so a row's index in valores is its sheet row
        // minus m_linha0.
        p.valores.resize(m_linha1 - m_linha0 + 1);
        for (auto it = m_linhas.begin(); it != m_linhas.end(); ++it) {
            QList<Planilha::Celula> &linha = p.valores[it.key() - m_linha0];
            linha = std::move(it.value());
            for (Planilha::Celula &c : linha)
                c.coluna -= m_coluna0;
        }
        m_linhas.clear();
        return p;
    }

private:
    QString m_arquivo;
    QMap<int, QList<Planilha::Celula>> m_linhas; // sheet row -> its cells with a value
    qint64 m_total = 0;
    // The starts begin at INT_MAX so that the first cell replaces them; -1 in the ends means no
    // value has been seen.
    int m_linha0 = INT_MAX, m_coluna0 = INT_MAX, m_linha1 = -1, m_coluna1 = -1;
};

// ---------------------------------------------------------------- .xlsx

class Zip {
public:
    // A failed open does not throw: the handle stays null, and aberto() has to be asked before the
    // other methods are used.
    explicit Zip(const QString &arquivo)
    {
        int erro = 0;
        m_zip = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    }
    ~Zip()
    {
        // Closes the package without writing anything back to the file.
        if (m_zip)
            zip_discard(m_zip);
    }
    // A copy would release the same handle a second time.
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;
    bool aberto() const { return m_zip != nullptr; }
    bool contem(const QString &nome) const
    {
        return zip_name_locate(m_zip, nome.toUtf8().constData(), 0) >= 0;
    }
    zip_t *zip() const { return m_zip; }

private:
    zip_t *m_zip = nullptr;
};

// One part of the package as a stream that the XML reader expands as it reads, whatever size
// the package declares for it; it stops past PLANILHA_MAX_BYTES.
class EntradaZip : public QIODevice {
public:
    // A part that cannot be opened leaves the device closed, and falhou() then reports it. The Zip
    // must outlive this object, since the part is read through its handle.
    EntradaZip(const Zip &zip, const QString &nome)
    {
        m_f = zip_fopen(zip.zip(), nome.toUtf8().constData(), 0);
        if (m_f)
            open(QIODevice::ReadOnly);
    }
    ~EntradaZip() override
    {
        if (m_f)
            zip_fclose(m_f);
    }
    bool isSequential() const override { return true; }
    bool excedeu() const { return m_excedeu; }
    bool falhou() const { return m_falhou || !m_f; }

protected:
    // Both flags are final: after a failure or an excess, further calls give -1 without touching
    // the package.
    qint64 readData(char *dados, qint64 maximo) override
    {
        if (!m_f || m_falhou || m_excedeu)
            return -1;
        const zip_int64_t n = zip_fread(m_f, dados, zip_uint64_t(qMax<qint64>(0, maximo)));
        if (n < 0) {
            m_falhou = true;
            return -1;
        }
        m_lidos += n;
        // The limit applies to bytes really expanded. The block that crosses it is not delivered,
        // so the XML reader sees input that breaks off.
        if (m_lidos > PLANILHA_MAX_BYTES) {
            m_excedeu = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_f = nullptr;
    qint64 m_lidos = 0;
    bool m_falhou = false, m_excedeu = false;
};

// Reads one part of the package with the XML reader the function is given; a part that is
// missing is not read. Throws when the part is too large or damaged.
void lerentrada(const Zip &zip, const QString &nome, const QString &arquivo,
                const std::function<void(QXmlStreamReader &)> &ler)
{
    // Absence is no error here, which lets a package omit its shared strings or styles. Callers
    // that need a part check for it themselves.
    if (!zip.contem(nome))
        return;
    EntradaZip entrada(zip, nome);
    QXmlStreamReader x(&entrada);
    ler(x);
    // Tested before the XML error because cutting the stream short also makes the reader fail; in
    // the other order, a part that is too large would be reported as no spreadsheet at all.
    if (entrada.excedeu())
        throw PlanilhaErro(QStringLiteral("O arquivo \"%1\" é grande demais para ser lido: uma das suas partes passa de "
                                          "%2 MB.")
                               .arg(QFileInfo(arquivo).fileName())
                               .arg(contagem(PLANILHA_MAX_BYTES >> 20)));
    if (entrada.falhou() || x.hasError())
        throw PlanilhaErro(naoplanilha(arquivo));
}

// "BC12" -> (11, 54); false when the text is not a cell reference. A reference past the last
// row or column a sheet can have is refused with its own message.
bool referencia(QStringView ref, int &linha, int &coluna)
{
    int i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        // B is 2 and C is 3, so "BC" gives 2 * 26 + 3 = 55, index 54. The cap at one past the last
        // column keeps a long run of letters from overflowing while still marking it as out of
        // range.
        c = qMin<qint64>(c * 26 + (ch - u'A' + 1), PLANILHA_MAX_COLUNAS + 1);
        ++i;
    }
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // Refuses "12", which has no letters, "A", which has no row, and "A0", since rows count from
    // 1. The output arguments keep their values in these cases.
    if (i == 0 || !ok || r < 1)
        return false;
    if (c > PLANILHA_MAX_COLUNAS || r > PLANILHA_MAX_LINHAS)
        throw PlanilhaErro(QStringLiteral("A célula \"%1\" está fora dos limites de uma planilha (%2 linhas e %3 "
                                          "colunas, até XFD%4).")
                               .arg(ref.toString(), contagem(PLANILHA_MAX_LINHAS), contagem(PLANILHA_MAX_COLUNAS))
                               .arg(PLANILHA_MAX_LINHAS));
    linha = int(r - 1);
    coluna = int(c - 1);
    return true;
}

// All the text of the current element (runs included, phonetic runs left out).
QString textoElemento(QXmlStreamReader &x)
{
    QString t;
    // Copied because the name the reader returns is a view that does not survive the next
    // readNext.
    const QString fim = x.name().toString();
    // Counts open rPh elements, whose text is a reading aid and not cell content. Two runs "Ca"
    // and "sa" around such an element still give "Casa".
    int fonetica = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("rPh"))
            ++fonetica;
        else if (x.isEndElement() && x.name() == QLatin1String("rPh"))
            --fonetica;
        else if (x.isStartElement() && x.name() == QLatin1String("t") && fonetica == 0)
            t += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isEndElement() && x.name() == fim)
            break;
    }
    return t;
}

// Kind of a number format: 0 number, 1 date, 2 time, 3 date and time.
int tipoFormato(int id, const QString &codigo)
{
    // Built-in formats are recognised by id alone, since the styles part need not spell out their
    // codes. These ids are tested first, so a code given for one of them is not looked at.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return 1;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return 2;
    if (id == 22)
        return 3;
    if (codigo.isEmpty())
        return 0;
    // the letters of a custom code outside quotes, brackets and escapes
    QString letras;
    bool aspas = false;
    int colchete = 0;
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar ch = codigo[i];
        if (ch == QLatin1Char('"'))
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*'))
            ++i;
        else if (ch == QLatin1Char('['))
            ++colchete;
        else if (ch == QLatin1Char(']'))
            --colchete;
        else if (colchete == 0)
            letras += ch.toLower();
    }
    // The letter m is a month unless h or s is present, when it means minutes: "mmm" is a date,
    // "hh:mm" a time, and "dd/mm/yyyy hh:mm" both, giving 3.
    const bool data = letras.contains(QLatin1Char('d')) || letras.contains(QLatin1Char('y'))
                      || (letras.contains(QLatin1Char('m')) && !letras.contains(QLatin1Char('h'))
                          && !letras.contains(QLatin1Char('s')));
    const bool hora = letras.contains(QLatin1Char('h')) || letras.contains(QLatin1Char('s'));
    return data && hora ? 3 : data ? 1 : hora ? 2 : 0;
}

// Reads the parts in order of dependence: the workbook names the active sheet, the relationships
// give its path, and shared strings and styles must be loaded before the cells that point into
// them by index.
Planilha lerxlsx(const QString &arquivo)
{
    Zip zip(arquivo);
    if (!zip.aberto() || !zip.contem(QStringLiteral("xl/workbook.xml")))
        throw PlanilhaErro(naoplanilha(arquivo));

    // the sheets in their order, the active one and the date system
    struct Aba {
        QString nome, rid;
    };
    QList<Aba> abas;
    int ativa = 0;
    bool base1904 = false;
    lerentrada(zip, QStringLiteral("xl/workbook.xml"), arquivo, [&](QXmlStreamReader &x) {
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("workbookPr")) {
                const QString v = a.value(QLatin1String("date1904")).toString();
                base1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("workbookView") && a.hasAttribute(QLatin1String("activeTab"))) {
                ativa = a.value(QLatin1String("activeTab")).toInt();
            } else if (x.name() == QLatin1String("sheet")) {
                QString rid;
                // The relationship id carries a namespace prefix that may differ between files, so
                // it is found by its local name.
                for (const QXmlStreamAttribute &at : a)
                    if (at.name() == QLatin1String("id"))
                        rid = at.value().toString();
                abas << Aba{a.value(QLatin1String("name")).toString(), rid};
            }
        }
    });
    if (abas.isEmpty())
        throw PlanilhaErro(naoplanilha(arquivo));
    // An active tab outside the list falls back to the first sheet.
    if (ativa < 0 || ativa >= abas.size())
        ativa = 0;

    QString caminho;
    lerentrada(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), arquivo, [&](QXmlStreamReader &x) {
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")
                && x.attributes().value(QLatin1String("Id")) == abas[ativa].rid) {
                const QString alvo = x.attributes().value(QLatin1String("Target")).toString();
                // A target with a leading slash starts at the package root, others at the xl
                // folder: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                caminho = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    });
    // lerentrada would pass over a missing sheet in silence and the result would look like an
    // empty one, so its presence is required here.
    if (caminho.isEmpty() || !zip.contem(caminho))
        throw PlanilhaErro(naoplanilha(arquivo));

    QStringList compartilhados;
    lerentrada(zip, QStringLiteral("xl/sharedStrings.xml"), arquivo, [&](QXmlStreamReader &x) {
        // Each si element adds one entry, even with empty text; skipping one would shift the
        // indexes that cells use.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                compartilhados << textoElemento(x);
    });

    // kind of number format of each cell style
    QList<int> estilos;
    lerentrada(zip, QStringLiteral("xl/styles.xml"), arquivo, [&](QXmlStreamReader &x) {
        // Custom codes are looked up while the xf entries are read, which relies on numFmt
        // elements coming before cellXfs in the part.
        QHash<int, QString> codigos;
        bool emCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto a = x.attributes();
                if (x.name() == QLatin1String("numFmt"))
                    codigos.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                else if (x.name() == QLatin1String("cellXfs"))
                    emCellXfs = true;
                else if (x.name() == QLatin1String("xf") && emCellXfs) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    estilos << tipoFormato(id, codigos.value(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                emCellXfs = false;
            }
        }
    });

    Celulas cel(arquivo);
    lerentrada(zip, caminho, arquivo, [&](QXmlStreamReader &x) {
        // Rows and cells may omit their reference. A row then follows the previous one, and a cell
        // takes the column after the previous cell, starting at the first.
        int linhaAtual = -1, colunaSeguinte = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("row")) {
                bool ok = false;
                const qint64 r = x.attributes().value(QLatin1String("r")).toLongLong(&ok);
                if (ok && (r < 1 || r > PLANILHA_MAX_LINHAS))
                    throw PlanilhaErro(QStringLiteral("A linha %1 está fora dos limites de uma planilha (%2 linhas).")
                                           .arg(contagem(r), contagem(PLANILHA_MAX_LINHAS)));
                linhaAtual = ok ? int(r - 1) : linhaAtual + 1;
                colunaSeguinte = 0;
                continue;
            }
            if (x.name() != QLatin1String("c"))
                continue;
            const auto a = x.attributes();
            int r = linhaAtual, c = colunaSeguinte;
            // A cell's own reference wins over the running position, for the row as well as the
            // column.
            if (a.hasAttribute(QLatin1String("r")) && !referencia(a.value(QLatin1String("r")), r, c))
                throw PlanilhaErro(naoplanilha(arquivo));
            // referencia checks explicit references; this catches running positions that went past
            // the limits.
            if (r >= PLANILHA_MAX_LINHAS || c >= PLANILHA_MAX_COLUNAS)
                throw PlanilhaErro(naoplanilha(arquivo));
            colunaSeguinte = c + 1;
            const QString tipo = a.value(QLatin1String("t")).toString();
            const int estilo = a.value(QLatin1String("s")).toInt();
            QString valor, inline_;
            bool temValor = false;
            // Consumes the element up to its end. Other children, such as the formula, are passed
            // over, so a calculated cell contributes the result stored in the file.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    valor = x.readElementText();
                    temValor = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    inline_ = textoElemento(x);
                    temValor = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (r < 0 || c < 0)
                continue;
            // A cell without a value, usually present just for its formatting, can still move the
            // start of the area.
            if (!temValor) {
                cel.marcar(r, c);
                continue;
            }
            QString texto;
            if (tipo == QLatin1String("s")) {
                bool ok = false;
                const int i = valor.toInt(&ok);
                // A shared string index that is not a number or lies outside the list refuses the
                // file, so no cell is silently left blank.
                if (!ok || i < 0 || i >= compartilhados.size())
                    throw PlanilhaErro(naoplanilha(arquivo));
                texto = compartilhados[i];
            } else if (tipo == QLatin1String("inlineStr")) {
                texto = inline_;
            } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
                texto = valor;
            } else if (tipo == QLatin1String("b")) {
                texto = valor == QLatin1String("1") ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
            } else if (tipo == QLatin1String("d")) {
                const QDateTime dt = QDateTime::fromString(valor, Qt::ISODate);
                texto = dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yyyy")) : valor;
            } else {
                bool ok = false;
                const double v = valor.toDouble(&ok);
                if (!ok)
                    texto = valor;
                else if (const int k = estilos.value(estilo); k != 0)
                    texto = datahora(v, base1904, k != 2, k != 1);
                else
                    texto = numero(v);
            }
            cel.valor(r, c, texto);
        }
    });
    return cel.area(abas[ativa].nome);
}

// ---------------------------------------------------------------- .xls

Planilha lerxls(const QString &arquivo)
{
    const void *h = nullptr;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &h) != FREEXL_OK) {
        // The library may set the handle even when opening fails, so it is released on this path
        // too.
        if (h)
            freexl_close(h);
        throw PlanilhaErro(naoplanilha(arquivo));
    }
    // Closes the handle on every later exit, the throws included. It is created only after a
    // successful open.
    struct Fechar {
        const void *h;
        ~Fechar() { freexl_close(h); }
    } fechar{h};
    unsigned int abas = 0;
    // Sheet 0 is the one read here, whereas lerxlsx follows the workbook's active tab.
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &abas) != FREEXL_OK || abas == 0
        || freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        throw PlanilhaErro(naoplanilha(arquivo));
    // The text belongs to the open handle. It is converted in the return expression, before fechar
    // closes the handle.
    const char *nome = nullptr;
    freexl_get_worksheet_name(h, 0, &nome);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        throw PlanilhaErro(naoplanilha(arquivo));
    Celulas cel(arquivo);
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                throw PlanilhaErro(naoplanilha(arquivo));
            QString texto;
            switch (v.type) {
            case FREEXL_CELL_INT:
                texto = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                texto = numero(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                texto = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(v.value.text_value);
                // FreeXL gives dates as text with the year first. Only the first ten characters
                // are rearranged: "2024-01-31 08:30:00" becomes "31/01/2024 08:30:00". Text that
                // does not parse as a date is kept unchanged.
                const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
                texto = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + t.mid(10) : t;
                break;
            }
            default:
                // Goes on to the next column without calling marcar, so empty cells do not move
                // the start of the area here, unlike in lerxlsx.
                continue;
            }
            cel.valor(int(r), int(c), texto);
        }
    return cel.area(nome ? QString::fromUtf8(nome) : QString());
}

} // namespace

QString Planilha::celula(int linha, int coluna) const
{
    // Positions are relative to the used area, not to the sheet. A position outside it, or a cell
    // without a value, gives an empty string.
    if (linha < 0 || linha >= valores.size())
        return QString();
    const QList<Celula> &l = valores[linha];
    const auto it = std::lower_bound(l.begin(), l.end(), coluna, [](const Celula &c, int col) { return c.coluna < col; });
    return it != l.end() && it->coluna == coluna ? it->texto : QString();
}

QStringList Planilha::linha(int linha) const
{
    QStringList l;
    l.reserve(ncolunas);
    // The result has ncolunas entries even for a row outside the area, so callers can index it by
    // column. The stored columns fit because Celulas::area made them relative to the same width.
    for (int c = 0; c < ncolunas; ++c)
        l << QString();
    if (linha >= 0 && linha < valores.size())
        for (const Celula &c : valores[linha])
            l[c.coluna] = c.texto;
    return l;
}

Planilha lerplanilha(const QString &arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        throw PlanilhaErro(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(arquivo));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PlanilhaErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(arquivo));
    // Eight bytes cover the longer of the two signatures; a shorter file simply matches less. The
    // file is closed before the libraries open it again by name.
    const QByteArray inicio = f.read(8);
    f.close();
    // by content, whatever the extension says: a zip package or an OLE compound file
    if (inicio.startsWith("PK\x03\x04"))
        return lerxlsx(arquivo);
    if (inicio.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return lerxls(arquivo);
    throw PlanilhaErro(naoplanilha(arquivo));
}
