#pragma once

// Test helper: a workbook as another program reads it. Python's zip and XML parsers open the
// file and give every cell of the first sheet with its value, its kind ("s" text, "n" number)
// and the number format its style names ("General" when none).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct CelulaXlsx {
    QString valor;
    QString tipo;    // "s" or "n"
    QString formato; // the number format code
};

// Row by row, every row as wide as its last cell (missing cells empty).
inline QList<QList<CelulaXlsx>> lerxlsx(const QString &arquivo)
{
    static const char *script = R"(
import json, sys, zipfile
import xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
textos = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si'):
        textos.append(''.join(t.text or '' for t in si.iter(M + 't')))
estilos = ET.fromstring(z.read('xl/styles.xml'))
codigos = {0: 'General', 14: 'mm-dd-yy'}
for f in estilos.iter(M + 'numFmt'):
    codigos[int(f.get('numFmtId'))] = f.get('formatCode')
xfs = [int(x.get('numFmtId', '0')) for x in estilos.find(M + 'cellXfs').iter(M + 'xf')]
linhas = []
for r in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'row'):
    linha = []
    for c in r.iter(M + 'c'):
        letras = ''.join(ch for ch in c.get('r') if ch.isalpha())
        coluna = 0
        for ch in letras:
            coluna = coluna * 26 + ord(ch) - 64
        while len(linha) < coluna - 1:
            linha.append({'v': '', 't': 's', 'f': 'General'})
        tipo = c.get('t', 'n')
        v = c.find(M + 'v')
        if tipo == 's':
            valor = textos[int(v.text)]
        elif tipo == 'inlineStr':
            valor = ''.join(t.text or '' for t in c.iter(M + 't'))
        else:
            valor = v.text if v is not None else ''
        linha.append({'v': valor, 't': 's' if tipo in ('s', 'inlineStr', 'str') else tipo,
                      'f': codigos.get(xfs[int(c.get('s', '0'))], 'General')})
    linhas.append(linha)
print(json.dumps(linhas))
)";
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), arquivo});
    if (!py.waitForFinished(60000) || py.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << py.readAllStandardError().toStdString();
        return {};
    }
    QList<QList<CelulaXlsx>> linhas;
    for (const QJsonValue &l : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
        QList<CelulaXlsx> linha;
        for (const QJsonValue &c : l.toArray())
            linha.append({c[QStringLiteral("v")].toString(), c[QStringLiteral("t")].toString(), c[QStringLiteral("f")].toString()});
        linhas << linha;
    }
    return linhas;
}
