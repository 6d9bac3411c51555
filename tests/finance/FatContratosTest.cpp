// Monthly contract billing: due days clamped to the month, skipped contracts, slips numbered
// from the account's counter, a second run of a billed month, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteLogin.h"
#include "DM.h"
#include "DialogoModal.h"
#include "FatContratos.h"
#include "FrmRec.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "TelasFinanceiro.h"

using namespace ambiente;

// googletest finds PrintTo by argument-dependent lookup, so the overload must sit in QString's own
// namespace; these macros open one only when Qt was built with a namespace. With it a failed
// comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test gets a new fixture, so SetUp's accounts, customers and contracts are inserted again
// before each body. Tests go in through lancar(), which drives the dialog, or call the billing
// functions directly, then read the tables back with valor().
class FatContratosTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the environment comes before the
    // form, and all three exist when SetUp first uses DM.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        // The slip counter starts at 100, so the first two slips must be 101 and 102.
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO, NOSSONUM) values "
             "(2, 'BANCO BOLETO', 1, 'C. Corrente com Boleto', 100)");
        // The billed rows are expected to carry this revenue entry as their GRUPO; the expense
        // entry below must not be picked.
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (1, 'MENSALIDADES', 'Receitas')");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (2, 'ALUGUEL', 'Despesas')");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (1, 'SUPORTE', 'catcr', 1)");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (2, 'LOJA', 'CC', 1)");
        // JOAO and MARIA can be billed. PARADO is inactive and FILIAL belongs to company 2, so
        // their contracts must be left out.
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (1, '0012', 'JOAO', 1, 'Ativo')");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (2, '0013', 'MARIA', 1, 'Ativo')");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (3, '0014', 'PARADO', 1, "
             "'Inativo')");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (4, '0015', 'FILIAL', 2, 'Ativo')");
        // Only C-10 and C-31 qualify. Each of the other three has one reason to be skipped
        // (inactive customer, closed contract, customer of another company) and a valid due day,
        // so the day cannot be what excludes it.
        contrato(1, "C-10", "10", "Em Andamento", 1, "SUPORTE");
        contrato(2, "C-31", "31", "Em Andamento", 2, "");
        contrato(3, "C-INATIVO", "5", "Em Andamento", 3, "");
        contrato(4, "C-ENCERRADO", "5", "Encerrado", 1, "");
        contrato(5, "C-FILIAL", "5", "Em Andamento", 4, "");
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarFinanceiroTelas();
    }

    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }
    static void contrato(int id, const QString &numero, const QString &dia, const QString &status, int cliente,
                         const QString &categoria)
    {
        // The value is 150 for all contracts. An empty category is stored as null, which is how
        // C-31 gets a description without a category prefix.
        exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, NUMERO, DESCRITIVO, VALOR, DIAVENCTO, STATUS, IDCLIENTE, "
             "CATEGORIA) values (:id, :n, 'MANUTENCAO MENSAL', 150, :d, :s, :c, :cat)",
             {{"id", id}, {"n", numero}, {"d", dia}, {"s", status}, {"c", cliente},
              {"cat", categoria.isEmpty() ? QVariant() : QVariant(categoria)}});
    }

    // Runs the dialog from the receivables list for the month, with or without slips.
    void lancar(int mes, int ano, bool boleto, const QList<QMessageBox::StandardButton> &respostas)
    {
        // Read before the dialog opens, so that a run crossing midnight on New Year's Eve accepts
        // either year as the preset.
        const int anoantes = QDate::currentDate().year();
        TFrameRec f;
        // The handler must be in place before the action is triggered, because the dialog is modal
        // and trigger() returns only after it closes. The cast relies on that action opening a
        // TFatContratosForm.
        DialogoModal d([&](QDialog &dlg) {
            auto &c = static_cast<TFatContratosForm &>(dlg);
            // this year, also when the new year began meanwhile
            const int preset = c.ed_ano->text().toInt();
            EXPECT_TRUE(preset == anoantes || preset == QDate::currentDate().year()) << preset;
            // The list starts at January with index 0, so April (4) is index 3.
            c.cb_mes->setCurrentIndex(mes - 1);
            c.ed_ano->setText(QString::number(ano));
            c.ck_boleto->setChecked(boleto);
            // An account can be chosen only when slips are asked for.
            EXPECT_EQ(c.cb_conta->isEnabled(), boleto);
            for (auto r : respostas)
                mensagens.answer(r);
            // The answers are queued above, before the click, since the questions come up while
            // click() is still running. The reject() afterwards closes the dialog so that
            // trigger() can return.
            c.bt_lancar->click();
            c.reject();
        });
        f.ac_contratos->trigger();
        // Without this check a dialog that never opened would pass unnoticed, as the expectations
        // in the handler would not run.
        EXPECT_TRUE(d.abriu());
    }
};

TEST_F(FatContratosTest, VencimentoNoFimDoMes)
{
    // A day past the end of the month falls back to its last day: 31 gives 30 in April, 28 in
    // February 2027 and 29 in the leap year 2028. Day 10 exists in each month and stays.
    EXPECT_EQ(vencimentocontrato("31", 4, 2027), QDate(2027, 4, 30));
    EXPECT_EQ(vencimentocontrato("31", 2, 2027), QDate(2027, 2, 28));
    EXPECT_EQ(vencimentocontrato("31", 2, 2028), QDate(2028, 2, 29));
    EXPECT_EQ(vencimentocontrato("10", 2, 2027), QDate(2027, 2, 10));
    // Text that is not a number gives an invalid date instead of a guessed one; the dialog's
    // refusal of such a contract is tested further down.
    EXPECT_FALSE(vencimentocontrato("", 2, 2027).isValid());
    EXPECT_FALSE(vencimentocontrato("x", 2, 2027).isValid());
}

TEST_F(FatContratosTest, LancaAbrilComBoletosEAvisaSegundaVez)
{
    lancar(4, 2027, true, {QMessageBox::Yes});
    // Two of the five contracts are billed.
    EXPECT_EQ(mensagens.last().text, "Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: 2");
    db::Query q(DM->Transaction->database(), DM->Transaction);
    // The inner join drops a receivable without a slip, so two rows here mean that both
    // receivables got one.
    q.setSQL("select R.NDOC, R.DATAVENCTO, R.NOMECONTA, R.PARCELA, R.CLIENTE, R.EMPRESA, R.ESPECIE, R.BLT_CONTA, "
             "R.GRUPO, R.VALOR, B.NOSSONUMERO, B.SITUACAO2 from CONTASREC R "
             "join CONTASREC_BOLETOS B on B.IDCONTAREC = R.IDCONTAREC order by B.NOSSONUMERO");
    q.open();
    QStringList linhas;
    // The slip number is put last on each line so that it can be cut off and compared apart from
    // the rest.
    for (q.first(); !q.eof(); q.next())
        linhas << QStringList{q.asString("NDOC"), q.asDate("DATAVENCTO").toString("dd/MM"), q.asString("NOMECONTA"),
                              q.asString("PARCELA"), q.asString("CLIENTE"), q.asString("EMPRESA"),
                              q.asString("ESPECIE"), q.asString("BLT_CONTA"), q.asString("GRUPO"),
                              QString::number(q.asFloat("VALOR")), q.asString("SITUACAO2")}
                      .join('|')
               + "|" + q.asString("NOSSONUMERO");
    // C-10 has a category, which goes in front of the description; C-31 has none. Its day 31
    // becomes 30/04.
    QStringList esperado{"C-10|10/04|SUPORTE - MANUTENCAO MENSAL|XX/XX|JOAO|1|Boleto Bancário|2|MENSALIDADES|150|Novo",
                         "C-31|30/04|MANUTENCAO MENSAL|XX/XX|MARIA|1|Boleto Bancário|2|MENSALIDADES|150|Novo"};
    // slips 101 and 102 in the order the contracts were read
    ASSERT_EQ(linhas.size(), 2);
    // section(0, -2) keeps all but the last field. Sorting these lines leaves open which contract
    // was read first, and so which one got 101.
    QStringList semnumero{linhas[0].section('|', 0, -2), linhas[1].section('|', 0, -2)};
    semnumero.sort();
    EXPECT_EQ(semnumero, esperado);
    QStringList numeros{linhas[0].section('|', -1), linhas[1].section('|', -1)};
    EXPECT_EQ(numeros, QStringList({"101", "102"}));
    // The account stores the last number used, not the next one to use.
    EXPECT_EQ(valor("select NOSSONUM from CONTAS where IDCONTA = 2").toInt(), 102);
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 2);

    // the same month again: warned first; No bills nothing
    lancar(4, 2027, true, {QMessageBox::Yes, QMessageBox::No});
    // The warning is the last message, so answering No ended the run without a success text.
    EXPECT_TRUE(mensagens.last().text.startsWith("2 contrato(s) já possuem lançamento em Abril/2027"));
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 2);
    // another month is not warned about, and without slips gets no payment kind
    lancar(5, 2027, false, {QMessageBox::Yes});
    EXPECT_EQ(mensagens.last().text, "Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: 2");
    // These are the two May rows; the April ones have both columns filled and are not counted.
    EXPECT_EQ(valor("select count(*) from CONTASREC where ESPECIE is null and BLT_CONTA is null").toInt(), 2);
    EXPECT_EQ(valor("select count(*) from CONTASREC_BOLETOS").toInt(), 2);
}

TEST_F(FatContratosTest, CategoriaEDiaInvalido)
{
    // Here the billing function is called without the dialog, so nothing is asked and the return
    // value is the number of receivables made.
    FaturamentoContratos f;
    f.empresa = 1;
    f.mes = 3;
    f.ano = 2027;
    // Only C-10 has this category; C-31, which has none, is filtered out.
    f.categoria = "SUPORTE";
    EXPECT_EQ(lancarcontratos(DM->Transaction, f), 1);
    EXPECT_EQ(valor("select NDOC from CONTASREC").toString(), "C-10");

    // A null day makes C-31 impossible to date, while C-10 stays valid.
    exec("update CONTRATOSCLI set DIAVENCTO = null where NUMERO = 'C-31'");
    DM->Transaction->commitRetaining();
    lancar(6, 2027, false, {QMessageBox::Yes});
    EXPECT_EQ(mensagens.last().text,
              "O contrato C-31 não tem um dia de vencimento válido. Corrija o contrato antes de lançar.");
    // The one row is the March one from above. C-10 could have been billed for June, but one bad
    // contract stops the whole run, so no month is left half billed.
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 1);

    // With no contracts left the run ends in a message of its own, not in a success with a total
    // of 0.
    exec("delete from CONTRATOSCLI");
    DM->Transaction->commitRetaining();
    lancar(6, 2027, false, {QMessageBox::Yes});
    EXPECT_EQ(mensagens.last().text, "Nenhum contrato foi localizado!");
}

} // namespace

// QApplication comes first because the fixture and the tests create widgets, which cannot exist
// without it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the widgets from depending on the desktop the tests run on.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
