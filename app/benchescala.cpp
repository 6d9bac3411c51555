// brevant-bench-escala: the cases of a shop with ten years of data, for scripts/bench.
//   brevant-bench-escala criar BANCO        fills a new database (brevant-newdb) to the shop's size
//                                           and measures its indexes
//   brevant-bench-escala CASO BANCO         runs one case through the program's own screens
// A case prints lines "nome segundos" (and "sql TEXTO" with the statement it ran); the
// parent measures the process's peak memory.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "DM.h"
#include "FrmCli.h"
#include "FrmOS.h"
#include "FrmRec.h"
#include "GeraRelCli.h"
#include "GeraRelContas.h"
#include "IniFile.h"
#include "Principal.h"
#include "Upgrade.h"
#include "ui/ReportPreview.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Translations.h"

namespace {

// These sizes fix the data that criar writes and also the upper bounds for the random references
// to customers and products. A database already filled keeps its old size, because criar leaves it
// alone.
constexpr int CLIENTES = 100000;
constexpr int CONTRATOS = 20000;
constexpr int PRODUTOS = 50000;
constexpr int RECEBER = 200000;
constexpr int ORDENS = 50000;
// Three items for each of the 50,000 orders; criar derives the order number from this ratio.
constexpr int ITENSOS = 150000;
// Counts the item rows. The movements themselves are a tenth of this, with ten items each.
constexpr int MOVIMENTOS = 100000;
constexpr int ITENS_POSTADOS = 500;

// Flushes line by line because stdout goes to a file under the parent and would otherwise be held
// in a block buffer. What was measured is then already written if the process ends early.
void linha(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

void tempo(const char *nome, qint64 nanos)
{
    // Nanoseconds become seconds with four decimals: 1,500,000,000 under "total" prints "total
    // 1.5000". The parent looks these names up, so they are part of the protocol between the two
    // programs.
    linha(QStringLiteral("%1 %2").arg(QString::fromLatin1(nome)).arg(double(nanos) / 1e9, 0, 'f', 4));
}

// campo has to include the colon. From "VmRSS:   123456 kB" the prefix is cut, the rest trimmed
// and the first word taken, giving 123456. The answer is -1 when the file cannot be opened or the
// field is absent.
qint64 memoriaKiB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The statement of a query with its parameters written in (for the raw run).
QString sqlLiteral(const db::Query &q)
{
    QString sql = q.sql();
    QStringList nomes = q.paramNames();
    // Longer names are replaced first, and the \b in the pattern stops :cad from matching the
    // start of :cad2.
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : std::as_const(nomes)) {
        const QVariant v = q.param(n);
        QString lit;
        if (!v.isValid() || v.isNull())
            lit = QStringLiteral("null");
        else if (v.metaType().id() == QMetaType::QDate)
            lit = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
        else if (v.metaType().id() == QMetaType::QString)
            lit = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        else
            lit = v.toString();
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(n), QRegularExpression::CaseInsensitiveOption), lit);
    }
    // Brings the statement onto one line. The parent reads the output line by line, so a line
    // break would cut the SQL short.
    return sql.simplified();
}

// ------------------------------------------------------------------ varied texts

const char *const SILABAS[] = {"ba", "be", "bi", "bo", "ca", "ce", "co", "cu", "da", "de", "di", "do", "fa", "fe",
                               "fi", "ga", "go", "gu", "la", "le", "li", "lo", "lu", "ma", "me", "mi", "mo", "na",
                               "ne", "ni", "no", "pa", "pe", "pi", "po", "ra", "re", "ri", "ro", "sa", "se", "si",
                               "so", "ta", "te", "ti", "to", "va", "ve", "vi", "xa", "za", "lha", "nho", "que", "tra"};

struct Textos {
    // The fixed seed repeats the same sequence of draws in each run. Every method takes from this
    // one generator, so adding, removing or moving a call changes all the data drawn after it.
    QRandomGenerator r{20260115};
    QString palavra()
    {
        QString w;
        // Two to four syllables.
        const int n = 2 + int(r.bounded(3));
        for (int i = 0; i < n; ++i)
            w += QString::fromLatin1(SILABAS[r.bounded(int(std::size(SILABAS)))]);
        return w;
    }
    QString frase(int palavras)
    {
        QStringList l;
        for (int i = 0; i < palavras; ++i)
            l << palavra();
        return l.join(QLatin1Char(' '));
    }
    QString nome() { return frase(2 + int(r.bounded(3))).toUpper(); }
    // Built as text so that leading zeros survive in phone numbers, documents and barcodes.
    QString digitos(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(r.bounded(10)));
        return s;
    }
    // Answers 0 to n - 1. Used as a condition it sets proportions: t.ate(4) is zero one time in
    // four, so the first choice gets about three quarters of the rows.
    int ate(int n) { return int(r.bounded(n)); }
};

// Inserts rows through one prepared statement; commits every 10,000.
struct Carga {
    db::Transaction *tr;
    db::Query q;
    int n = 0;
    // The SQL is set once and the query kept for the life of the object, so each row costs only
    // the binding and the execution.
    Carga(db::Transaction *t, const QString &sql) : tr(t), q(t->database(), t) { q.setSQL(sql); }
    void linha(const QVariantList &valores)
    {
        // Values are matched to parameters by position in paramNames(), so each list passed in
        // must follow that order. Constants written into the SQL, such as EMPRESA = 1, take no
        // place in the list.
        const QStringList nomes = q.paramNames();
        for (int i = 0; i < nomes.size(); ++i)
            q.setParam(nomes[i], valores.value(i));
        q.execSQL();
        if (++n % 10000 == 0)
            tr->commit();
    }
    // Commits the rows left since the last multiple of 10,000. This is why each load in criar sits
    // in a block of its own: leaving the block makes its rows permanent before the next load
    // begins.
    ~Carga() { tr->commit(); }
};

int criar(const QString &banco)
{
    db::Database d;
    d.setDatabaseName(banco);
    d.connect();
    db::Transaction *tr = d.defaultTransaction();
    // A database that already has customers is taken as built, so the command can be repeated
    // without loading the rows twice.
    if (db::Query::scalar(tr, QStringLiteral("select count(*) from CLIENTES")).toLongLong() > 0)
        return 0;
    Textos t;
    const QDate base(2016, 1, 4);
    const QStringList ufs{QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("PR"),
                          QStringLiteral("RS"), QStringLiteral("BA"), QStringLiteral("GO")};
    linha(QStringLiteral("clientes..."));
    {
        Carga c(tr, QStringLiteral(
                        "insert into CLIENTES (IDCLIENTE, EMPRESA, TIPO, COD, RAZAO, FANTASIA, CNPJCPF, FONE1, FONE2, "
                        "CONTATO, EMAIL1, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, BLOQUEADO, CATEGORIA, DATACAD, "
                        "LIMITECRED, NOMEVENDEDOR, ANOTACOES) values (:id, 1, :tipo, :cod, :razao, :fantasia, :doc, "
                        ":f1, :f2, :contato, :email, :endereco, :numero, :bairro, :cidade, :uf, :cep, :bloq, :cat, "
                        ":datacad, :limite, :vendedor, :anota)"));
        for (int i = 1; i <= CLIENTES; ++i) {
            // one customer in a thousand carries the name the search case looks for
            const QString razao = (i % 1000 == 0 ? QStringLiteral("ALFAMA ") : QString()) + t.nome();
            // Braces evaluate their elements from left to right, which fixes the order of the
            // random draws between the columns. COD is the ID padded to six digits, 42 giving
            // "000042"; later loads refer to customers and products by such codes.
            c.linha({i, i % 3 ? QStringLiteral("PF") : QStringLiteral("PJ"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                     razao, t.nome(), t.digitos(11), t.digitos(10), t.ate(3) ? QVariant() : QVariant(t.digitos(11)),
                     t.frase(2), t.palavra() + QStringLiteral("@") + t.palavra() + QStringLiteral(".com.br"),
                     QStringLiteral("RUA ") + t.nome(), QString::number(1 + t.ate(3000)), t.nome(), t.nome(),
                     ufs[t.ate(int(ufs.size()))], t.digitos(8), i % 97 ? QStringLiteral("Ativo") : QStringLiteral("Bloqueado"),
                     t.ate(4) ? QStringLiteral("VAREJO") : QStringLiteral("ATACADO"), base.addDays(t.ate(3600)),
                     double(t.ate(5000)), t.nome(), t.ate(5) ? QVariant() : QVariant(t.frase(20 + t.ate(60)))});
        }
    }
    {
        Carga c(tr, QStringLiteral("insert into CONTRATOSCLI (IDCONTRATOSCLI, NUMERO, DESCRITIVO, VALOR, STATUS, IDCLIENTE) "
                                   "values (:id, :num, :desc, :valor, :status, :cli)"));
        // IDCLIENTE is given here as the plain number, unlike the receivables and the service
        // orders, which store the padded code.
        for (int i = 1; i <= CONTRATOS; ++i)
            c.linha({i, QString::number(i), t.frase(4), 50.0 + t.ate(500),
                     t.ate(4) ? QStringLiteral("Em Andamento") : QStringLiteral("Encerrado"), 1 + t.ate(CLIENTES)});
    }
    linha(QStringLiteral("produtos..."));
    {
        Carga c(tr, QStringLiteral("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, CODBARRAS, DESCRICAO, MARCA, GRUPO, "
                                   "PRECOCOMPRA, PRECOVENDA, QTDEDISP, CONTROLAESTOQUE, SITUACAO, UNVENDA, DATACAD) "
                                   "values (:id, 1, :nprod, :barras, :desc, :marca, :grupo, :compra, :venda, 0, 'Sim', "
                                   "'Ativo', 'UN', :datacad)"));
        for (int i = 1; i <= PRODUTOS; ++i)
            c.linha({i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), t.digitos(13), t.frase(3).toUpper(),
                     t.palavra().toUpper(), t.palavra().toUpper(), 1.0 + t.ate(300), 2.0 + t.ate(600), base.addDays(t.ate(3600))});
    }
    linha(QStringLiteral("contas a receber..."));
    {
        Carga c(tr, QStringLiteral("insert into CONTASREC (IDCONTAREC, EMPRESA, NOMECONTA, DESCRICAO, NDOC, PARCELA, SITUACAO, "
                                   "DATACAD, DATAVENCTO, DATAPAG, VALOR, VALORPAG, IDCLIENTE, CLIENTE, GRUPO, TIPODOC, "
                                   "ESPECIE, ANEXOS, CENTROCUSTO, IDCREDIARIO, IDPLANOCONTA) values (:id, 1, :nome, :desc, "
                                   ":ndoc, :parcela, :sit, :cad, :venc, :pag, :valor, :valorpag, :idcli, :cli, :grupo, "
                                   ":tipodoc, :especie, 'Não', :cc, 0, 1)"));
        for (int i = 1; i <= RECEBER; ++i) {
            // 120,000 open, 70,000 received, 10,000 cancelled
            const int k = i % 20;
            const QString sit = k < 12 ? QStringLiteral("a Receber") : (k < 19 ? QStringLiteral("Recebida") : QStringLiteral("Cancelada"));
            const QDate cad = base.addDays(t.ate(3650));
            // Due 30 to 180 days after the entry, in steps of 30.
            const QDate venc = cad.addDays(30 * (1 + t.ate(6)));
            const double v = 10 + t.ate(200000) / 100.0;
            const bool recebida = sit == QLatin1String("Recebida");
            const int cli = 1 + t.ate(CLIENTES);
            c.linha({i, QStringLiteral("VENDA ") + t.palavra().toUpper(), t.ate(3) ? QVariant() : QVariant(t.frase(10 + t.ate(30))),
                     t.digitos(6), QStringLiteral("%1/%2").arg(1 + t.ate(6)).arg(6), sit, cad, venc,
                     recebida ? QVariant(venc.addDays(t.ate(20) - 5)) : QVariant(), v, recebida ? v : 0.0,
                     QStringLiteral("%1").arg(cli, 6, 10, QLatin1Char('0')), t.nome(), t.palavra().toUpper(),
                     QStringLiteral("DUPLICATA"), t.ate(2) ? QStringLiteral("BOLETO") : QStringLiteral("DINHEIRO"),
                     t.ate(3) ? QVariant() : QVariant(t.palavra().toUpper())});
        }
    }
    linha(QStringLiteral("ordens de serviço..."));
    {
        Carga c(tr, QStringLiteral("insert into ORDEMSERVICO (IDORDEM, EMPRESA, NORDEM, DATACADASTRO, DATACAD, IDCLIENTE, "
                                   "NOMECLIENTE, SOLICITANTE, DESCRICAO, NSERIE, MARCA, SITUACAO, TECNICO, VENDEDOR, "
                                   "DATAPENTREGA, PRIORIDADE, DEFEITO, REPARO, VLPECAS, VLSERVICOS, VLTOTAL, VLSALDO) values "
                                   "(:id, 1, :nordem, :cad, :cad2, :idcli, :cli, :solic, :desc, :serie, :marca, :sit, "
                                   ":tec, :vend, :prazo, 'Normal', :defeito, :reparo, :pecas, :serv, :total, 0)"));
        const QStringList situacoes{QStringLiteral("Em Andamento"), QStringLiteral("Concluído"), QStringLiteral("Aguardando Peça"),
                                    QStringLiteral("Entregue")};
        for (int i = 1; i <= ORDENS; ++i) {
            const QDate cad = base.addDays(t.ate(3650));
            // The order's totals are drawn here, independently of the item rows loaded next, so
            // they do not add up from those items.
            const double pecas = t.ate(100000) / 100.0, serv = t.ate(50000) / 100.0;
            const int cli = 1 + t.ate(CLIENTES);
            c.linha({i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), cad, cad,
                     QStringLiteral("%1").arg(cli, 6, 10, QLatin1Char('0')), t.nome(), t.frase(2), t.frase(3).toUpper(),
                     t.digitos(10), t.palavra().toUpper(), situacoes[t.ate(int(situacoes.size()))], t.nome(), t.nome(),
                     cad.addDays(7), t.frase(30 + t.ate(60)), t.ate(2) ? QVariant() : QVariant(t.frase(40 + t.ate(80))),
                     pecas, serv, pecas + serv});
        }
    }
    {
        // Two loaders share one transaction, so a commit by either also commits the rows of the
        // other. Each counts its own rows towards its 10,000.
        Carga p(tr, QStringLiteral("insert into OSPROD (IDOSPROD, EMPRESA, IDORDEM, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL, "
                                   "BAIXA) values (:id, 1, :os, :nprod, :desc, :qtde, :valor, :total, 'Não')"));
        Carga s(tr, QStringLiteral("insert into OSSERV (IDOSSERV, EMPRESA, IDORDEM, NSERVICO, DESCRICAO, QTDE, VALOR, VALORTOTAL) "
                                   "values (:id, 1, :os, :nserv, :desc, 1, :valor, :valor2)"));
        for (int i = 1; i <= ITENSOS; ++i) {
            // Items 1, 2 and 3 belong to order 1, items 4 to 6 to order 2. The third of each group
            // is a service and the other two are products, giving 100,000 and 50,000 rows. Both
            // tables take their IDs from the one counter.
            const int os = 1 + (i - 1) / 3;
            if (i % 3) {
                const double v = 1 + t.ate(30000) / 100.0;
                p.linha({i, os, QStringLiteral("%1").arg(1 + t.ate(PRODUTOS), 6, 10, QLatin1Char('0')), t.frase(3).toUpper(), 1.0,
                         v, v});
            } else {
                const double v = 20 + t.ate(30000) / 100.0;
                s.linha({i, os, QString::number(1 + t.ate(200)), t.frase(3).toUpper(), v, v});
            }
        }
    }
    linha(QStringLiteral("movimentos de estoque..."));
    {
        Carga m(tr, QStringLiteral("insert into PRODMOV (IDPRODMOV, CODIGO, TIPO, HISTORICO, DATA, STATUS, EMPRESA, RESPONSAVEL) "
                                   "values (:id, :cod, :tipo, :hist, :data, 'Concluído', 1, :resp)"));
        // Here i is the loader of the items, so the loops count with k and j.
        Carga i(tr, QStringLiteral("insert into IPRODMOV (IDIPRODMOV, CODIGOMOVIMENTO, NPROD, DESCRICAO, QTDEENT, VALOR, "
                                   "VALORTOTAL, EMPRESA, TIPO, STATUS) values (:id, :cod, :nprod, :desc, :qtde, 0, 0, 1, "
                                   ":tipo, 2)"));
        for (int k = 1; k <= MOVIMENTOS / 10; ++k) {
            const QString cod = QStringLiteral("%1").arg(k, 6, 10, QLatin1Char('0'));
            const QString tipo = k % 3 ? QStringLiteral("Saída") : QStringLiteral("Entrada");
            m.linha({k, cod, tipo, tipo + QStringLiteral(" de Mercadoria"), base.addDays(t.ate(3650)), t.nome()});
            for (int j = 0; j < 10; ++j)
                i.linha({(k - 1) * 10 + j + 1, cod, QStringLiteral("%1").arg(1 + t.ate(PRODUTOS), 6, 10, QLatin1Char('0')),
                         t.frase(3).toUpper(), 1.0 + t.ate(5), tipo});
        }
    }
    const QStringList geradores{QStringLiteral("CLIENTES"), QStringLiteral("CONTRATOSCLI"), QStringLiteral("PRODUTOS"),
                                QStringLiteral("CONTASREC"), QStringLiteral("ORDEMSERVICO"), QStringLiteral("OSPROD"),
                                QStringLiteral("OSSERV"), QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV")};
    // Paired with geradores by position. The rows above carried explicit IDs and did not advance
    // the generators, so each is set to the last ID used; otherwise the next row created through a
    // generator would repeat an existing key. OSPROD and OSSERV shared a counter and both get
    // ITENSOS.
    const QList<int> valores{CLIENTES, CONTRATOS, PRODUTOS, RECEBER, ORDENS, ITENSOS, ITENSOS, MOVIMENTOS / 10, MOVIMENTOS};
    for (int k = 0; k < geradores.size(); ++k)
        db::Query::exec(tr, QStringLiteral("set generator GEN_%1_ID to %2").arg(geradores[k]).arg(valores[k]));
    tr->commit();
    // as a database restored from a backup, or kept by its maintenance, the indexes measured
    medirindices(tr);
    d.disconnect();
    return 0;
}

// ------------------------------------------------------------------ the cases

// Searches a list frame: the first rows, then every row as the user scrolling to the end
// (or exporting) would read them.
void lista(ui::FrameLista &f, const std::function<void()> &pesquisar)
{
    f.resize(1400, 800);
    f.show();
    // Lets the empty frame be laid out and painted before the clock starts, so only the search is
    // timed.
    QApplication::processEvents();
    QElapsedTimer relogio;
    relogio.start();
    pesquisar();
    // Painting the first rows counts towards "primeiro", because the user sees nothing until it is
    // done.
    QApplication::processEvents();
    tempo("primeiro", relogio.nsecsElapsed());
    f.lista()->fetchAll();
    // The clock was not restarted, so the total includes the time to the first rows.
    tempo("total", relogio.nsecsElapsed());
    linha(QStringLiteral("linhas %1").arg(f.lista()->recordCount()));
    // Printed after the timings, with the parameters filled in, so that the parent can run the
    // same statement raw.
    linha(QStringLiteral("sql ") + sqlLiteral(*f.lista()));
}

// Runs "Gerar" of a report dialog and times the preview: its first page, the whole report
// laid out, the last page shown, and the memory the process holds after it closes (against
// before "Gerar").
void relatorio(TGeraRelForm &d)
{
    d.show();
    QApplication::processEvents();
    // Taken with the dialog already on screen, so what the dialog itself occupies is not counted
    // as memory kept by the report.
    const qint64 antes = memoriaKiB("VmRSS:");
    QElapsedTimer relogio;
    bool primeira = false;
    QString sql;
    QTimer vigia;
    // click() below does not return while the preview is open, so the measuring happens in this
    // handler, called from the preview's own event loop. It does nothing until the active modal
    // window is a report::Preview.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *p = qobject_cast<report::Preview *>(QApplication::activeModalWidget());
        if (!p)
            return;
        // The flag lets the first page be timed once, though the handler runs again on each pass
        // of the event loop.
        if (!primeira && p->pageCount() > 0) {
            primeira = true;
            tempo("primeiro", relogio.nsecsElapsed());
            // the report's own query, for the raw run
            for (db::Query *q : d.findChildren<db::Query *>())
                if (q->active() && q->recordCount() > 0)
                    sql = sqlLiteral(*q);
        }
        if (p->finished()) {
            tempo("total", relogio.nsecsElapsed());
            linha(QStringLiteral("paginas %1").arg(p->pageCount()));
            // the user going to the last page: it is painted when shown
            QElapsedTimer ultima;
            // A separate clock, so showing the last page is not added to the total printed just
            // before.
            ultima.start();
            p->showPage(p->pageCount());
            tempo("ultima", ultima.nsecsElapsed());
            // Closes the preview, which lets click() return and the function go on.
            p->accept();
        }
    });
    // Interval 0 fires whenever the event loop has no other events waiting. No event loop runs
    // between here and the click, so the handler cannot run before relogio has started.
    vigia.start(0);
    relogio.start();
    d.sBitBtn1->click();
    vigia.stop();
    QApplication::processEvents();
    // The difference between two resident sizes; it can be negative if the process gave back more
    // than it took.
    linha(QStringLiteral("retida_kib %1").arg(memoriaKiB("VmRSS:") - antes));
    // If no active query with rows was found, the value is empty and the parent skips the raw run.
    linha(QStringLiteral("sql ") + sql);
}

int caso(const QString &nome, const QString &banco)
{
    // The temporary directory is deleted when this object goes out of scope, so it must live as
    // long as the whole case, which keeps its settings there. setAppDir comes before
    // configIniPath() is asked for the path.
    QTemporaryDir pasta;
    setAppDir(pasta.path());
    IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("base"), banco);
    // A fixed style and locale keep drawing and number formats from varying with the desktop and
    // the machine's settings.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The order matters: TDM_OS receives DM, and the connection is open before the main form is
    // built. EMPRESA 1 below is the company that criar gives its rows.
    DM = new TDM;
    DM->Database->setDatabaseName(banco);
    DM->Database->connect();
    DM_OS = new TDM_OS(DM);
    PrincipalForm = new TPrincipalForm;
    PrincipalForm->definirempresa(1, QStringLiteral("EMPRESA"));
    PrincipalForm->carregaracesso(1);
    DM->ConfigQuery->setSQL(QStringLiteral("select * from CONFIG where EMPRESA = 1"));
    DM->ConfigQuery->open();

    if (nome == QLatin1String("receber")) {
        TFrameRec f;
        // The frame is local to its branch, so it is destroyed before PrincipalForm is deleted and
        // the database disconnected.
        lista(f, [&] { f.pesquisar(); });
    } else if (nome == QLatin1String("os")) {
        TFrameOS f;
        lista(f, [&] { f.pesquisar(); });
    } else if (nome == QLatin1String("clientes")) {
        TFrameCli f;
        // Lower case on purpose in the input, while criar stores ALFAMA in capitals.
        f.ed_pesquisa->setText(QStringLiteral("alfama"));
        lista(f, [&] { f.pesquisar(); });
    } else if (nome == QLatin1String("movimento")) {
        // 500 items of a sale's stock exit, posted as the writers do
        db::Dataset *m = DM->IProdMovQuery;
        // criar numbers its items from 1, so this opens an empty set and the time is spent on
        // posting alone.
        m->setSQL(QStringLiteral("select * from IPRODMOV where IDIPRODMOV = 0"));
        m->open();
        QRandomGenerator r(7);
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < ITENS_POSTADOS; ++i) {
            m->append();
            // Above the movement codes criar writes, which end at 010000, so these items join no
            // existing movement.
            m->setValue(QStringLiteral("CODIGOMOVIMENTO"), QStringLiteral("999999"));
            m->setValue(QStringLiteral("NPROD"), QStringLiteral("%1").arg(1 + r.bounded(PRODUTOS), 6, 10, QLatin1Char('0')));
            m->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("ITEM %1").arg(i));
            m->setValue(QStringLiteral("QTDEENT"), 1.0);
            m->setValue(QStringLiteral("VALOR"), 0.0);
            m->setValue(QStringLiteral("VALORTOTAL"), 0.0);
            m->setValue(QStringLiteral("EMPRESA"), 1);
            m->setValue(QStringLiteral("TIPO"), QStringLiteral("Saída"));
            m->setValue(QStringLiteral("STATUS"), 2);
            m->post();
        }
        tempo("total", relogio.nsecsElapsed());
        // Comes after the total is printed: the rollback is not timed, and the next round starts
        // from the same stock.
        DM->Transaction->rollback();
    } else if (nome == QLatin1String("relcli")) {
        TGeraRelCliForm d;
        d.sEdit1->setText(QStringLiteral("1"));
        d.cb_status->setCurrentIndex(0); // "Todos"
        relatorio(d);
    } else if (nome == QLatin1String("relreceber")) {
        TGeraRelContasReceberForm d;
        d.sEdit1->setText(QStringLiteral("1"));
        relatorio(d);
    } else {
        std::fprintf(stderr, "caso desconhecido: %s\n", nome.toUtf8().constData());
        return 2;
    }
    delete PrincipalForm;
    PrincipalForm = nullptr;
    DM->Database->disconnect();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("criar"))
        return criar(args[2]);
    // Any other name is taken as a case. An unknown one prints no "total", so the parent reports
    // that case as failed.
    if (args.size() == 3)
        return caso(args[1], args[2]);
    std::fputs("Uso: brevant-bench-escala criar|CASO BANCO\n", stderr);
    return 2;
}
