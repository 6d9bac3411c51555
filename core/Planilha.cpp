#include "Planilha.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

namespace {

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
    const double arredondado = QString::number(v, 'g', 15).toDouble();
    return l.toString(arredondado, 'f', QLocale::FloatingPointShortest);
}

QString datahora(double serial, bool base1904, bool data, bool hora)
{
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
    return hora && segundos != 0 ? t + QLatin1Char(' ') + h : t;
}

struct Celulas {
    QMap<QPair<int, int>, QString> valores; // (row, column), 0-based
    int linha0 = INT_MAX, coluna0 = INT_MAX, linha1 = -1, coluna1 = -1;

    void marcar(int r, int c)
    {
        linha0 = qMin(linha0, r);
        coluna0 = qMin(coluna0, c);
        linha1 = qMax(linha1, r);
        coluna1 = qMax(coluna1, c);
    }
    Planilha area(const QString &aba) const
    {
        Planilha p;
        p.aba = aba;
        if (linha1 < 0)
            return p;
        p.linha0 = linha0;
        p.coluna0 = coluna0;
        for (int r = linha0; r <= linha1; ++r) {
            QStringList linha;
            for (int c = coluna0; c <= coluna1; ++c)
                linha << valores.value(qMakePair(r, c));
            p.linhas << linha;
        }
        return p;
    }
};

// ---------------------------------------------------------------- .xlsx

class Zip {
public:
    explicit Zip(const QString &arquivo)
    {
        int erro = 0;
        m_zip = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    }
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool aberto() const { return m_zip != nullptr; }
    bool contem(const QString &nome) const
    {
        return zip_name_locate(m_zip, nome.toUtf8().constData(), 0) >= 0;
    }
    // The entry's bytes; empty when missing.
    QByteArray ler(const QString &nome) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = nome.toUtf8();
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        zip_file_t *f = zip_fopen(m_zip, n.constData(), 0);
        if (!f)
            return {};
        QByteArray dados(qsizetype(st.size), '\0');
        const zip_int64_t lidos = zip_fread(f, dados.data(), st.size);
        zip_fclose(f);
        if (lidos < 0 || zip_uint64_t(lidos) != st.size)
            return {};
        return dados;
    }

private:
    zip_t *m_zip = nullptr;
};

// "BC12" -> (11, 54); false when the text is not a cell reference.
bool referencia(QStringView ref, int &linha, int &coluna)
{
    int i = 0, c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    linha = r - 1;
    coluna = c - 1;
    return true;
}

// All the text of the current element (runs included, phonetic runs left out).
QString textoElemento(QXmlStreamReader &x)
{
    QString t;
    const QString fim = x.name().toString();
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
    const bool data = letras.contains(QLatin1Char('d')) || letras.contains(QLatin1Char('y'))
                      || (letras.contains(QLatin1Char('m')) && !letras.contains(QLatin1Char('h'))
                          && !letras.contains(QLatin1Char('s')));
    const bool hora = letras.contains(QLatin1Char('h')) || letras.contains(QLatin1Char('s'));
    return data && hora ? 3 : data ? 1 : hora ? 2 : 0;
}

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
    {
        QXmlStreamReader x(zip.ler(QStringLiteral("xl/workbook.xml")));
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
                for (const QXmlStreamAttribute &at : a)
                    if (at.name() == QLatin1String("id"))
                        rid = at.value().toString();
                abas << Aba{a.value(QLatin1String("name")).toString(), rid};
            }
        }
        if (x.hasError() || abas.isEmpty())
            throw PlanilhaErro(naoplanilha(arquivo));
    }
    if (ativa < 0 || ativa >= abas.size())
        ativa = 0;

    QString caminho;
    {
        QXmlStreamReader x(zip.ler(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")
                && x.attributes().value(QLatin1String("Id")) == abas[ativa].rid) {
                const QString alvo = x.attributes().value(QLatin1String("Target")).toString();
                caminho = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    if (caminho.isEmpty() || !zip.contem(caminho))
        throw PlanilhaErro(naoplanilha(arquivo));

    QStringList compartilhados;
    {
        QXmlStreamReader x(zip.ler(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                compartilhados << textoElemento(x);
    }

    // kind of number format of each cell style
    QList<int> estilos;
    {
        QHash<int, QString> codigos;
        QXmlStreamReader x(zip.ler(QStringLiteral("xl/styles.xml")));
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
    }

    Celulas cel;
    QXmlStreamReader x(zip.ler(caminho));
    int linhaAtual = -1, colunaSeguinte = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            linhaAtual = ok ? r - 1 : linhaAtual + 1;
            colunaSeguinte = 0;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const auto a = x.attributes();
        int r = linhaAtual, c = colunaSeguinte;
        if (a.hasAttribute(QLatin1String("r")) && !referencia(a.value(QLatin1String("r")), r, c))
            throw PlanilhaErro(naoplanilha(arquivo));
        colunaSeguinte = c + 1;
        const QString tipo = a.value(QLatin1String("t")).toString();
        const int estilo = a.value(QLatin1String("s")).toInt();
        QString valor, inline_;
        bool temValor = false;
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
        cel.marcar(r, c);
        if (!temValor)
            continue;
        QString texto;
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            const int i = valor.toInt(&ok);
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
        cel.valores.insert(qMakePair(r, c), texto);
    }
    if (x.hasError())
        throw PlanilhaErro(naoplanilha(arquivo));
    return cel.area(abas[ativa].nome);
}

// ---------------------------------------------------------------- .xls

Planilha lerxls(const QString &arquivo)
{
    const void *h = nullptr;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        throw PlanilhaErro(naoplanilha(arquivo));
    }
    struct Fechar {
        const void *h;
        ~Fechar() { freexl_close(h); }
    } fechar{h};
    unsigned int abas = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &abas) != FREEXL_OK || abas == 0
        || freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        throw PlanilhaErro(naoplanilha(arquivo));
    const char *nome = nullptr;
    freexl_get_worksheet_name(h, 0, &nome);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        throw PlanilhaErro(naoplanilha(arquivo));
    Celulas cel;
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
                const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
                texto = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + t.mid(10) : t;
                break;
            }
            default:
                continue;
            }
            cel.marcar(int(r), int(c));
            cel.valores.insert(qMakePair(int(r), int(c)), texto);
        }
    return cel.area(nome ? QString::fromUtf8(nome) : QString());
}

} // namespace

Planilha lerplanilha(const QString &arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        throw PlanilhaErro(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(arquivo));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PlanilhaErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(arquivo));
    const QByteArray inicio = f.read(8);
    f.close();
    // by content, whatever the extension says: a zip package or an OLE compound file
    if (inicio.startsWith("PK\x03\x04"))
        return lerxlsx(arquivo);
    if (inicio.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return lerxls(arquivo);
    throw PlanilhaErro(naoplanilha(arquivo));
}
