/*
 * Treats an INI file as a plain list of lines, with no parsed model and nothing kept between
 * calls, so each call works from what is on disk. Reading and writing both load the list through
 * the same helper and walk it with a flag telling whether the current line lies in the wanted
 * section. A write changes or inserts one line, then saves the whole list again.
 */
#include "ArquivoIni.h"

#include "Protocolo.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

namespace chat {
namespace {

// Lines of the file: UTF-8 as this program writes it, or the ANSI code page of a file
// brought from a Windows machine.
QStringList linhas(const QString& arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QByteArray bytes = f.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // Stateless makes a sequence cut short at the end count as an error too, so one invalid byte
  // anywhere sends the whole file to deansi.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString texto = utf8.decode(bytes);
  if (utf8.hasError())
    texto = deansi(bytes);
  texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lista = texto.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and ""; dropping the last keeps gravarini, which adds a final
  // newline, from growing the file by a blank line per save.
  if (!lista.isEmpty() && lista.constLast().isEmpty())
    lista.removeLast();
  return lista;
}

// The section a "[name]" line opens, or a null string for any other line.
QString secaode(const QString& linha)
{
  const QString t = linha.trimmed();
  if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
    return t.mid(1, t.size() - 2).trimmed();
  return {};
}

bool mesmonome(const QString& a, const QString& b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the line sets the key; the raw value goes to *valor.
bool defineachave(const QString& linha, const QString& chave, QString* valor = nullptr)
{
  // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
  const qsizetype igual = linha.indexOf(QLatin1Char('='));
  if (igual < 0 || linha.trimmed().startsWith(QLatin1Char(';')))
    return false;
  if (!mesmonome(linha.left(igual).trimmed(), chave))
    return false;
  if (valor)
    *valor = linha.mid(igual + 1);
  return true;
}

} // namespace

QString lerini(const QString& arquivo, const QString& secao, const QString& chave)
{
  bool nasecao = false;
  for (const QString& linha : linhas(arquivo)) {
    const QString s = secaode(linha);
    if (!s.isNull()) {
      nasecao = mesmonome(s, secao);
      continue;
    }
    QString valor;
    if (nasecao && defineachave(linha, chave, &valor)) {
      valor = valor.trimmed();
      // Trimming came first, so blanks inside the quotes survive; the size test keeps a lone quote
      // as it is.
      if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\''))
          && valor.back() == valor.front())
        valor = valor.mid(1, valor.size() - 2);
      return valor;
    }
  }
  return {};
}

bool gravarini(const QString& arquivo, const QString& secao, const QString& chave,
               const QString& valor)
{
  QString umalinha = valor;
  // A line break inside the value would otherwise start a new line that later reads could take for
  // a key or section.
  umalinha.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString nova = chave + QLatin1Char('=') + umalinha;

  QStringList lista = linhas(arquivo);
  qsizetype fimdasecao = -1; // index after the section's last non-blank line
  bool nasecao = false;
  bool gravada = false;
  for (qsizetype i = 0; i < lista.size() && !gravada; ++i) {
    const QString s = secaode(lista[i]);
    if (!s.isNull()) {
      if (nasecao)
        break;
      nasecao = mesmonome(s, secao);
      if (nasecao)
        fimdasecao = i + 1;
    } else if (nasecao) {
      if (defineachave(lista[i], chave)) {
        lista[i] = nova;
        gravada = true;
      } else if (!lista[i].trimmed().isEmpty()) {
        fimdasecao = i + 1;
      }
    }
  }
  if (!gravada) {
    if (fimdasecao >= 0) {
      // For "[config]", "ip=1", "", "[x]" the index is 2: the new key joins its section, ahead of
      // the blank separator.
      lista.insert(fimdasecao, nova);
    } else {
      if (!lista.isEmpty() && !lista.constLast().trimmed().isEmpty())
        lista.append(QString());
      lista.append(QLatin1Char('[') + secao + QLatin1Char(']'));
      lista.append(nova);
    }
  }

  // The old file is replaced only when commit succeeds, and commit also reports a failed write.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write((lista.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return f.commit();
}

} // namespace chat
