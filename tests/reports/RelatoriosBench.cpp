// Benchmark of the sales listing: the whole "Gerar" (query, totals, layout and PDF of every
// page) against the same query alone, on one database of n orders. Prints the times and
// their ratio; the best of three runs of each.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLocale>
#include <cstdio>

#include "AmbienteLogin.h"
#include "GeraRelVendas.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Pdf.h"
#include "Principal.h"
#include "RelVendas.h"
#include "db/Query.h"

// Times the sales report against its bare query on n generated rows and prints the best of three
// runs of each with their ratio. The report has to run first: its preview handler captures the SQL
// and parameters that the second loop replays, and copies the PDF whose pages are counted at the
// end. The exit code is 0 only if the query gave n rows and the PDF has pages.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // An argument that is not a number becomes 0, which loads no rows.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const QDate hoje(2026, 3, 5);
    definirrelogio([hoje] { return QDateTime(hoje, QTime(9, 0)); });

    AmbienteLogin amb;
    TPrincipalForm principal;
    principal.carregaracesso(ambiente::ADMIN);
    principal.definirempresa(1, QStringLiteral("MINHA EMPRESA"));

    db::Query carga(DM->Database, DM->Transaction);
    // The block uses :i for its own variable, so the colon must reach the server as written and
    // not be taken for a parameter.
    carga.setParamCheck(false);
    // One statement creates all the rows on the server. The customer repeats every 500 rows, the
    // total runs from 10 to 106 and every third row is 'a Faturar'.
    carga.setSQL(QStringLiteral(
                     "execute block as declare i integer = 0; begin "
                     "while (i < %1) do begin "
                     "insert into VENDAS (IDVENDA, EMPRESA, NVENDA, DATAVENDA, HORAVENDA, IDCLIENTE, NOMECLI, "
                     "VENDEDOR, TOTALVENDA, STATUS, TABELAPRECO, FORMAPAGTO, CONDPAGTO) values (:i + 1, 1, "
                     "lpad(:i + 1, 6, '0'), '2026-03-05', '10:00', mod(:i, 500), 'CLIENTE NUMERO ' || mod(:i, 500), "
                     "'VENDEDOR', 10 + mod(:i, 97), iif(mod(:i, 3) = 0, 'a Faturar', 'Faturado'), 'VAREJO', "
                     "'Dinheiro', 'A VISTA'); i = i + 1; end end")
                     .arg(n));
    carga.execSQL();
    DM->Transaction->commitRetaining();

    TGeraRelVendasForm dialogo(&principal);
    dialogo.sEdit1->setText(QStringLiteral("1"));
    dialogo.sEdit2->setText(QStringLiteral("MINHA EMPRESA"));
    // The rows have two statuses, so the closing comparison with n holds only if this choice
    // filters out neither.
    dialogo.rg_status->button(0)->setChecked(true);
    QString sql;
    QVariantMap params;
    int paginas = 0;
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("vendas.pdf"));
    MessageRecorder mensagens;
    mensagens.onShow = [&](const ui::Message &m) {
        if (m.kind != ui::Message::PrintPreview)
            return;
        // QFile::copy does not overwrite, so the copy of the previous run has to go first.
        QFile::remove(copia);
        QFile::copy(m.value, copia);
        if (auto *q = dialogo.findChild<db::Query *>(QStringLiteral("IBQuery1"))) {
            sql = q->sql();
            for (const QString &p : q->paramNames())
                params.insert(p, q->param(p));
        }
    };

    qint64 relatorio = -1, consulta = -1;
    int linhas = 0;
    for (int vez = 0; vez < 3; ++vez) {
        QElapsedTimer t;
        t.start();
        dialogo.sBitBtn1Click();
        const qint64 ms = t.elapsed();
        // A negative value means nothing measured yet; runs of 900, 850 and 870 ms leave 850.
        relatorio = relatorio < 0 ? ms : std::min(relatorio, ms);
    }
    for (int vez = 0; vez < 3; ++vez) {
        QElapsedTimer t;
        t.start();
        // A new query each round, so creating it, binding and opening are all inside the measured
        // time.
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        linhas = q.recordCount();
        const qint64 ms = t.elapsed();
        consulta = consulta < 0 ? ms : std::min(consulta, ms);
    }
    paginas = pdf::paginas(copia);
    std::printf("linhas: %d, páginas: %d\n", linhas, paginas);
    std::printf("consulta sozinha: %lld ms\n", static_cast<long long>(consulta));
    std::printf("relatório (consulta, totais e PDF): %lld ms\n", static_cast<long long>(relatorio));
    // A query faster than 1 ms measures 0, and the ratio is then printed as 0.0 to avoid the
    // division.
    std::printf("razão: %.1f\n", consulta > 0 ? double(relatorio) / double(consulta) : 0.0);
    return linhas == n && paginas > 0 ? 0 : 1;
}
