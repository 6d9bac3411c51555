// Benchmark of the spreadsheet import: n customers of twelve columns in an .xlsx, loaded by
// "Pré-Visualizar" and inserted by "Importar" as a user does it, against the same rows written
// before it as plain parameterised inserts through the database layer inside a savepoint (the
// database work alone, then undone). Prints the times, the import's rows per second and the
// ratio to the inserts.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include <xlsxwriter.h>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "TabelasImp.h"
#include "db/Query.h"

namespace {

const char *const COLUNAS[] = {"CLI_RAZAO", "CLI_FANTASIA", "CLI_FONE1", "CLI_CNPJCPF", "CLI_EMAIL1", "CLI_ENDERECO",
                               "CLI_NUMERO", "CLI_BAIRRO", "CLI_CIDADE", "CLI_UF", "CLI_CEP", "CLI_DATANASC"};
const char *const CIDADES[] = {"SAO PAULO", "CAMPINAS", "SANTOS", "SOROCABA", "RIBEIRAO PRETO"};

QStringList linha(int i)
{
    return {QStringLiteral("CLIENTE NUMERO %1").arg(i),
            QStringLiteral("APELIDO %1").arg(i % 977),
            QStringLiteral("(11) 9%1").arg(10000000 + i),
            QStringLiteral("%1").arg(10000000000LL + i * 7LL),
            QStringLiteral("cliente%1@exemplo.com.br").arg(i),
            QStringLiteral("RUA DAS FLORES %1").arg(i % 500),
            QString::number(i % 2000),
            QStringLiteral("BAIRRO %1").arg(i % 300),
            QString::fromLatin1(CIDADES[i % 5]),
            QStringLiteral("SP"),
            QStringLiteral("0%1").arg(1000000 + i % 9000000),
            QDate(1950, 1, 1).addDays(i % 20000).toString(QStringLiteral("dd/MM/yyyy"))};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    AmbienteLogin amb;
    TPrincipalForm principal;
    principal.carregaracesso(ambiente::ADMIN);
    principal.definirempresa(1, QStringLiteral("MINHA EMPRESA"));
    {
        QStringList nomes{QStringLiteral("IDIMPORTACAO")}, valores{QStringLiteral("1")};
        int c = 0;
        for (const char *col : COLUNAS) {
            nomes << QString::fromLatin1(col);
            valores << QString::number(++c);
        }
        db::Query::exec(DM->Transaction, QStringLiteral("insert into IMPORTACAO (%1) values (%2)")
                                             .arg(nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(','))));
        db::Query::exec(DM->Transaction, QStringLiteral("delete from CIDADES"));
        for (int i = 0; i < 5; ++i)
            db::Query::exec(DM->Transaction, QStringLiteral("insert into CIDADES (ID, NOME, UF) values (:i, :n, 'SP')"),
                            {{QStringLiteral("i"), i + 1}, {QStringLiteral("n"), QString::fromLatin1(CIDADES[i])}});
        DM->Transaction->commitRetaining();
    }

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("clientes.xlsx"));
    {
        lxw_workbook_options opcoes = {LXW_TRUE, nullptr, LXW_FALSE};
        lxw_workbook *wb = workbook_new_opt(arquivo.toUtf8().constData(), &opcoes);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Clientes");
        int c = 0;
        for (const char *col : COLUNAS)
            worksheet_write_string(ws, 0, lxw_col_t(c++), col + 4, nullptr);
        for (int i = 1; i <= n; ++i) {
            const QStringList l = linha(i);
            for (int k = 0; k < l.size(); ++k)
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(k), l[k].toUtf8().constData(), nullptr);
        }
        if (workbook_close(wb) != LXW_NO_ERROR)
            return 2;
    }

    // first the same rows as bare inserts inside a savepoint of the transaction, as the import
    // runs, undone afterwards
    QElapsedTimer t;
    t.restart();
    {
        db::SavepointGuard sp(DM->Transaction);
        for (int i = 1; i <= n; ++i) {
            const QStringList l = linha(i);
            db::Query::exec(DM->Transaction,
                            QStringLiteral("insert into CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO, FANTASIA, FONE1, CNPJCPF, "
                                           "EMAIL1, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, DATANASC, TIPO, BLOQUEADO, "
                                           "DATACAD, IDCIDADE) values (gen_id(GEN_CLIENTES_ID, 1), 1, :cod, :a, :b, :c, :d, "
                                           ":e, :f, :g, :h, :i, :j, :k, :l, 'F', 'Ativo', current_date, :idcid)"),
                            {{QStringLiteral("cod"), QString::number(n + i)},
                             {QStringLiteral("a"), l[0]},
                             {QStringLiteral("b"), l[1]},
                             {QStringLiteral("c"), l[2]},
                             {QStringLiteral("d"), l[3]},
                             {QStringLiteral("e"), l[4]},
                             {QStringLiteral("f"), l[5]},
                             {QStringLiteral("g"), l[6]},
                             {QStringLiteral("h"), l[7]},
                             {QStringLiteral("i"), l[8]},
                             {QStringLiteral("j"), l[9]},
                             {QStringLiteral("k"), l[10]},
                             {QStringLiteral("l"), QDate::fromString(l[11], QStringLiteral("dd/MM/yyyy"))},
                             {QStringLiteral("idcid"), i % 5 + 1}});
        }
    } // rolled back: not released
    const qint64 insercoes = t.elapsed();

    MessageRecorder mensagens;
    TTabelasImpForm f;
    f.show();
    t.restart();
    mensagens.answerText(arquivo);
    f.bt_previsualizarClick();
    const qint64 carga = t.elapsed();
    if (f.modelo->rowCount() != n) {
        std::printf("pré-visualizar falhou: %s\n", qPrintable(mensagens.texts().join(QLatin1Char('|'))));
        return 1;
    }
    t.restart();
    mensagens.answer(QMessageBox::Yes);
    f.bt_importarClick();
    const qint64 importacao = t.elapsed();
    const int gravados = db::Query::scalar(DM->Transaction, QStringLiteral("select count(*) from CLIENTES")).toInt();

    std::printf("linhas: %d, gravadas: %d\n", n, gravados);
    std::printf("pré-visualizar: %lld ms\n", static_cast<long long>(carga));
    std::printf("importar: %lld ms (%.0f linhas/s)\n", static_cast<long long>(importacao),
                importacao > 0 ? n * 1000.0 / double(importacao) : 0.0);
    std::printf("inserções sozinhas: %lld ms\n", static_cast<long long>(insercoes));
    std::printf("razão importar / inserções: %.2f\n", insercoes > 0 ? double(importacao) / double(insercoes) : 0.0);
    return gravados == n ? 0 : 1;
}
