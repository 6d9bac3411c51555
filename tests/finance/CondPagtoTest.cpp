// Payment terms and the slip edit form, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "CadBoleto.h"
#include "CondPagto.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "Widgets.h"

using namespace ambiente;

// Drives the payment condition form and the slip form through their own widgets and then checks
// what reached the database. The fixture seeds and commits a few rows, and the forms work on the
// shared datasets and transaction of DM. Results are read back over a second connection, so a
// check passes only once the form has committed. Message boxes are answered by replies queued
// before the click that raises them.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// PrintTo has to live in the namespace of QString: googletest finds it by argument-dependent
// lookup, and a failed comparison then shows the text.
QT_END_NAMESPACE

namespace {

// Types into a field as a user does: the old text selected and replaced.
inline void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    // keyClicks with an empty string sends no key, so the selected old text would stay; Delete
    // removes it.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
}

// Members are built in the order they are declared and destroyed in reverse, so amb exists before
// the main form and outlives it. googletest builds a new fixture for each test.
class CondPagtoTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, TIPO2, EMPRESA) values (1, 'DINHEIRO', 'ES', 'Dinheiro (a Vista)', 1)");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, TIPO2, EMPRESA) values (2, 'BOLETO', 'ES', 'Boleto (a Prazo)', 1)");
        // PIX belongs to company 2 while the tests run as company 1, so the method combo is
        // expected without it.
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, TIPO2, EMPRESA) values (3, 'PIX', 'ES', 'Outros (a Vista)', 2)");
        // Another company's condition: it stays out of the list but still counts in a plain count
        // of the table.
        exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, EMPRESA, PRAZO, QTDEPARC, INTDIAS, VENCINICIAL) "
             "values (1, 'FL', 'DA FILIAL', 2, 'N', 1, 0, 0)");
        // Row 1 was inserted with a fixed id, so the generator is moved to 1 and the first
        // condition saved by the form gets id 2, the id looked up below.
        exec("set generator GEN_CODPAGTO_ID to 1");
        // The second connection used by gravado sees committed rows only.
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
    }
    // Reads through a separate connection and transaction, so a value that a form wrote but did
    // not commit is not found.
    QString gravado(const QString &sql) const
    {
        auto outra = amb.outraEstacao();
        return db::Query::scalar(outra->defaultTransaction(), sql).toString();
    }
    static QStringList itens(const QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
};

} // namespace

TEST_F(CondPagtoTest, ACreditConditionKeepsItsInstalmentsAndACashOneStillStoresWhatTheFieldsShow)
{
    TCondPagtoForm f;
    f.show();
    EXPECT_EQ(DM->CondPagtoQuery->recordCount(), 0);
    EXPECT_EQ(itens(f.cb_especie1), QStringList({"", "BOLETO", "DINHEIRO"}));
    // With no condition listed, edit and delete must do nothing: no edit mode and no message.
    f.bt_alterar->click();
    f.bt_excluir->click();
    EXPECT_FALSE(f.editando());
    EXPECT_TRUE(mensagens.shown.isEmpty());

    f.bt_cadastrar->click();
    EXPECT_TRUE(f.editando());
    EXPECT_FALSE(f.sp_qtdeparc->isEnabled());
    EXPECT_EQ(f.sp_qtdeparc->value(), 1);
    // Required fields are checked one at a time, the code before the description, and a refused
    // save leaves the form in edit mode.
    f.bt_gravar->click();
    EXPECT_EQ(mensagens.last().text, "Campo \"Código\" de preenchimento obrigatório");
    EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    digitar(f.ed_codigo, "bx");
    EXPECT_EQ(f.ed_codigo->text(), "BX");
    f.bt_gravar->click();
    EXPECT_EQ(mensagens.last().text, "Campo \"Descrição\" de preenchimento obrigatório");
    digitar(f.ed_descricao, "BOLETO 30/60");
    QTest::mouseClick(f.ck_prazo, Qt::LeftButton);
    EXPECT_TRUE(f.sp_qtdeparc->isEnabled());
    EXPECT_TRUE(f.ed_pentrada->isEnabled());
    f.sp_qtdeparc->setValue(2);
    f.sp_intdias->setValue(30);
    f.sp_vencinicial->setValue(30);
    f.sp_intdias->setValue(-5); // never below 0
    EXPECT_EQ(f.sp_intdias->value(), 0);
    f.sp_intdias->setValue(30);
    // The comma is the decimal separator here: 5,5 is stored as a number and comes back as 5.50
    // after the cast.
    digitar(f.ed_descaplicar, "5,5");
    f.cb_especie1->setCurrentText("BOLETO");
    f.bt_gravar->click();
    EXPECT_FALSE(f.editando());
    // In SQL a null operand makes the whole concatenation null, so ESPECIE2, never chosen here,
    // goes through coalesce and shows as the empty part before the company.
    EXPECT_EQ(gravado("select CODIGO || '|' || DESCRICAO || '|' || PRAZO || '|' || QTDEPARC || '|' || INTDIAS || '|' || "
                      "VENCINICIAL || '|' || cast(DESCAPLICAR as numeric(5, 2)) || '|' || ESPECIE || '|' || "
                      "coalesce(ESPECIE2, '') || '|' || EMPRESA from CODPAGTO where IDCONDPAGTO = 2"),
              "BX|BOLETO 30/60|S|2|30|30|5.50|BOLETO||1");
    EXPECT_FALSE(f.sp_qtdeparc->isEnabled());
    EXPECT_FALSE(f.ed_codigo->isEnabled());

    // a cash condition saves the instalment fields as shown
    f.bt_cadastrar->click();
    digitar(f.ed_codigo, "AV");
    digitar(f.ed_descricao, "A VISTA");
    f.bt_gravar->click();
    // The condition saved before had 2 instalments, 30 and 30 days, so 1, 0 and 0 also show that a
    // new record starts from fresh values.
    EXPECT_EQ(gravado("select PRAZO || '|' || QTDEPARC || '|' || INTDIAS || '|' || VENCINICIAL from CODPAGTO "
                      "where CODIGO = 'AV'"),
              "N|1|0|0");
    // the spin fields follow the selected condition
    ASSERT_TRUE(DM->CondPagtoQuery->locate("CODIGO", "BX"));
    EXPECT_EQ(f.sp_qtdeparc->value(), 2);
    EXPECT_EQ(f.sp_vencinicial->value(), 30);

    mensagens.answer(QMessageBox::No);
    f.bt_excluir->click();
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\nBOLETO 30/60");
    // Three rows: FL of company 2, plus BX and AV. After the delete the table holds two, but the
    // list shows one, since FL is not of this company.
    EXPECT_EQ(gravado("select count(*) from CODPAGTO"), "3");
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    EXPECT_EQ(gravado("select count(*) from CODPAGTO"), "2");
    EXPECT_EQ(DM->CondPagtoQuery->recordCount(), 1);
}

TEST_F(CondPagtoTest, TheSlipFormLinksTheInterestFieldsAndNeverMovesTheCounter)
{
    auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
    // NOSSONUM 7 is the account's counter; the slip below carries the same number, and the test
    // changes the slip's number without the counter following.
    exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO, NOSSONUM) values (1, 'ITAU', 1, 'C. Corrente com Boleto', 7)");
    exec("insert into CONTASREC (IDCONTAREC, EMPRESA, IDCLIENTE, CLIENTE, NDOC, PARCELA, DATACAD, DATAVENCTO, VALOR, "
         "ESPECIE, BLT_CONTA, SITUACAO) values (10, 1, '000001', 'CLIENTE A', '000123', '01/02', '2026-03-01', "
         "'2026-04-01', 150, 'BOLETO', 1, 'a Receber')");
    exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, NOSSONUMERO, SITUACAO2, ACEITE) values (5, 10, 7, 'Novo', 'Não')");
    DM->Transaction->commitRetaining();
    // The form works on datasets that are already open, with the slip row already in edit state.
    // Saving or cancelling ends that state, so this runs again before the second form.
    auto abrir = [] {
        DM->ContasRecBoletosQuery->close();
        DM->ContasRecBoletosQuery->setSQL("select r.*, b.IDBOLETO, b.NOSSONUMERO from CONTASREC r "
                                          "join CONTASREC_BOLETOS b on b.IDCONTAREC = r.IDCONTAREC");
        DM->ContasRecBoletosQuery->open();
        DM->ContasRec_BoletosQuery->close();
        DM->ContasRec_BoletosQuery->setSQL("select * from CONTASREC_BOLETOS where IDCONTAREC = :id");
        DM->ContasRec_BoletosQuery->setParam("id", 10);
        DM->ContasRec_BoletosQuery->open();
        DM->ContasRec_BoletosQuery->edit();
    };

    abrir();
    {
        TCadBoletoForm f;
        f.show();
        EXPECT_EQ(f.ed_sacado->text(), "000001 - CLIENTE A");
        EXPECT_EQ(f.ed_vencimento->text(), "01/04/2026");
        EXPECT_EQ(f.ed_valor->text(), "R$ 150,00");
        // The two interest fields follow each other through the slip value of 150: 2 percent gives
        // 3,00, and typing 1,50 gives back 1,00 percent.
        digitar(f.ed_morap, "2");
        EXPECT_EQ(f.ed_mora->text(), "3,00");
        digitar(f.ed_mora, "1,50");
        EXPECT_EQ(f.ed_morap->text(), "1,00");
        digitar(f.ed_nossonumero, "999");
        digitar(f.ed_nossonumcompleto, "109000009999");
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(gravado("select NOSSONUMERO || '|' || cast(MORADIARIA as numeric(6, 2)) || '|' || "
                      "cast(MORADIARIAP as numeric(6, 2)) || '|' || NOSSONUMCOMPLETO from CONTASREC_BOLETOS"),
              "999|1.50|1.00|109000009999");
    EXPECT_EQ(gravado("select NOSSONUM from CONTAS where IDCONTA = 1"), "7");

    // "Cancelar" after typing leaves the row as it was
    abrir();
    {
        TCadBoletoForm f;
        f.show();
        digitar(f.ed_nossonumero, "5");
        f.cb_aceite->setCurrentText("Sim");
        f.bt_cancelar->click();
    }
    // Browse state means that no edit is pending, so the commit below has nothing of the cancelled
    // form to write.
    EXPECT_EQ(DM->ContasRec_BoletosQuery->state(), db::DatasetState::Browse);
    DM->Transaction->commitRetaining();
    EXPECT_EQ(gravado("select NOSSONUMERO || '|' || ACEITE from CONTASREC_BOLETOS"), "999|Não");
}

// Widgets need a living QApplication, and the fixture holds a main form as a member, so the
// application is created before RUN_ALL_TESTS builds any fixture.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
