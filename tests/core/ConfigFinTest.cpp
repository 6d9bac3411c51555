// The settings dialog on real database files: every column of the company's settings row,
// of its ITENSOS row and of an e-mail account saved and loaded back through the real
// controls; "Cancelar" undoing all of it; the secrets kept as hash or encrypted.
#include <gtest/gtest.h>
#include <functional>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "ConfigFin.h"
#include "EnvioEmail.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "OpcoesConfig.h"
#include "PainelInicial.h"
#include "Principal.h"
#include "Segredo.h"
#include "Senha.h"
#include "Widgets.h"
#include "ui/Cores.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// googletest finds this printer by argument-dependent lookup, so it has to be in the global
// namespace with QString and outside the anonymous namespace below. It makes a failed comparison
// print readable text in quotes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A valid key: 64 hexadecimal digits. SetUp writes it to the ini file, and the Segredo tests pass
// it directly to cifrar and decifrar.
const QString CHAVE = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

// The members are built in the order declared and destroyed in reverse, so amb outlives the
// message recorder and the main form. Keep amb first.
class ConfigFin : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    // Gives company 1 at least one row for the lists the dialog offers, with fixed ids that the
    // tests refer to. A few rows belong to company 2, so that a lookup which forgets to filter by
    // company can be noticed.
    void SetUp() override
    {
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        // segredo::decifrar(text) without a key argument depends on this entry. The password test
        // later replaces it, first with a different key and then with an empty one.
        amb.ini().writeString("geral", segredo::CHAVE_INI, CHAVE);
        auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'BANCO', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (3, 'OUTRA EMPRESA', 2)");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (1, 'DESPESAS', 'Despesas')");
        // A child of account 1. preencher picks this id for the account lookup, which is why
        // PLANODECONTA_TARIFABOLETO is later expected to be 2.
        exec("insert into PLANODECONTA (IDPLANOCONTA, IDCONTAMAE, DESCRICAO, TIPO) values (2, 1, 'TARIFAS', 'Despesas')");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (3, 'RECEITAS', 'Receitas')");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2) values (1, 'DINHEIRO', 'ES', 1, 'Dinheiro (a Vista)')");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2) values (2, 'BOLETO', 'ES', 1, 'Boleto (a Prazo)')");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (3, 'AGUARDANDO', 'RCSIT', 1)");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (4, 'PRONTA', 'RCSIT', 1)");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (5, 'CHEQUE', 'ES', 2)");
        exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (1, 'ABERTA', 1)");
        exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (2, 'CONCLUIDA', 1)");
        // The one condition whose kind is DINHEIRO; the other two use BOLETO. Once DINHEIRO is
        // chosen, "01" and "A VISTA" are the expected code and description.
        exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE, EMPRESA) values (1, '01', 'A VISTA', 'DINHEIRO', 1)");
        exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE2, EMPRESA) values (2, '02', '30 DIAS', 'BOLETO', 1)");
        exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE, EMPRESA) values (3, '03', '30/60', 'BOLETO', 1)");
        // The code is stored padded with zeros, so typing 123 has to find 000123. The next row
        // belongs to company 2: typing 777 while company 1 is active must find nobody.
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (1, '000123', 'JOAO DA SILVA', 1)");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (2, '000777', 'DA OUTRA', 2)");
        exec("insert into EMAIL (IDEMAIL, IDENTIFICA, HOST) values (1, 'VENDAS', 'smtp.exemplo.com.br')");
        // Account 1 was inserted with a number written by hand, so the generator is moved past it.
        // The next number drawn is 2 and does not collide with the existing key.
        exec("set generator GEN_EMAIL_ID to 1");
        // Commits but keeps the transaction open: a rollback during a test can't take these rows
        // away, and a second connection can see them.
        DM->Transaction->commitRetaining();
    }

    // Reads through the same transaction as the dialog, so it also sees changes that are not
    // committed yet. A test that must prove a commit reads through amb.outraEstacao() instead.
    static QVariant banco(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    // The whole settings row, the ITENSOS row and the e-mail accounts, as text.
    static QString estado()
    {
        // The rows are ordered by key and the fields are written as NAME=value, so two snapshots
        // can be compared as plain strings. A null and an empty text look the same here.
        QStringList linhas;
        for (const QString &sql : {QStringLiteral("select * from CONFIG order by IDCONFIG"),
                                   QStringLiteral("select * from ITENSOS order by IDITENSOS"),
                                   QStringLiteral("select * from EMAIL order by IDEMAIL")}) {
            db::Query q(DM->Database, DM->Transaction);
            q.setSQL(sql);
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                QStringList v;
                for (const db::FieldDef &f : q.fields())
                    v << f.name + "=" + q.value(f.name).toString();
                linhas << v.join("|");
            }
        }
        return linhas.join("\n");
    }
};

// What a control shows, whatever its kind.
QString mostrado(QWidget *w)
{
    // These casts cover the kinds of control that preencher knows how to fill. A new kind must be
    // added to both functions, or the comparison of the shown values has nothing to compare.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? "sim" : "nao";
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // A radio group is compared by the position of its marked button, counted from 0, not by the
    // button's caption.
    if (auto *r = qobject_cast<ui::DBRadioGroup *>(w))
        return QString::number(r->itemIndex());
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return "?";
}

// Gives the control a value as the user would: typing, ticking, choosing the last entry.
void preencher(QWidget *w, db::Dataset *ds, const QString &coluna, int n)
{
    // The column's type decides what is typed. With n = 7 a Double gets "7,5" with a decimal
    // comma, a String gets "v7" and anything else gets 7 % 5 + 2 = 4. That last formula stays
    // between 2 and 6, inside the 1 to 6 that CASASDEC_PROD keeps.
    const db::FieldDef *f = ds->fieldDef(coluna);
    if (auto *e = qobject_cast<ui::DBEdit *>(w)) {
        QString texto = f->type == db::FieldType::Double  ? QString("%1,5").arg(n)
                        : f->type == db::FieldType::String ? QString("v%1").arg(n)
                                                           : QString::number(n % 5 + 2);
        e->setFocus();
        // With the old text selected, the first key replaces it; otherwise the new text would be
        // mixed with it.
        e->selectAll();
        // Cut to what the field accepts: with a maximum length of 1, "v12" is typed as "v".
        QTest::keyClicks(e, texto.left(e->maxLength()));
        e->commitText();
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // A click inverts the box, so the saved value is the opposite of what was shown. An empty
        // setting shown ticked ends up as "no", and one shown unticked ends up as "yes".
        c->click();
    } else if (auto *t = qobject_cast<TLookupPlanoConta *>(w)) {
        // Tested ahead of the general QComboBox case, so an account lookup is set by the id of
        // TARIFAS and not by its last entry.
        t->escolher(2);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // An ASSERT in a helper leaves the helper but not the test that called it; the test is
        // still marked as failed.
        ASSERT_GT(c->count(), 0) << coluna.toStdString();
        c->setCurrentIndex(c->count() - 1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // It is emitted by hand so that code listening for that choice runs.
        emit c->activated(c->count() - 1);
    } else if (auto *r = qobject_cast<ui::DBRadioGroup *>(w)) {
        // The third button. For the number of price tables it stands for "Trabalhar com 03 tabelas
        // de preço", the text expected after saving.
        r->button(2)->click();
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        // Two lines, so that a line break lost on the way to the database or back would show.
        m->setPlainText(QString("texto %1\nsegunda linha").arg(n));
    } else {
        FAIL() << "controle desconhecido em " << coluna.toStdString();
    }
}

} // namespace

// Opens the dialog three times: the first creates the row, the second fills the columns, and the
// third compares what the controls show with what they showed after the save. The columns are
// taken from the datasets, so a new column is covered without editing the test.
TEST_F(ConfigFin, EveryColumnOfEveryPageSavesAndLoadsBackOnACompanyWithoutSettings)
{
    // Makes sure company 3 has no settings row, so the first opening has to insert one.
    db::Query::exec(DM->Transaction, "delete from CONFIG where EMPRESA = 3");
    DM->Transaction->commitRetaining();
    principal.definirempresa(3, "OUTRA LTDA");
    // company 3 has its own accounts, kinds and situations
    for (const char *sql : {"update CONTAS set EMPRESA = 3 where IDCONTA in (1, 2)",
                            "update GRUPOFIN set EMPRESA = 3 where EMPRESA = 1",
                            "update OSTIPO set EMPRESA = 3", "update CODPAGTO set EMPRESA = 3",
                            "update CLIENTES set EMPRESA = 3 where IDCLIENTE = 1"})
        db::Query::exec(DM->Transaction, sql);
    DM->Transaction->commitRetaining();

    // keys, the secrets (a test of their own), the price table names (typed in the first
    // opening, so that the lists offer them) and the fields a choice fills
    const QStringList ignoradas = {"IDCONFIG", "EMPRESA", "ETQ_IMP", "SENHAMASTER", "OSWSENHA", "IDITENSOS",
                                   "IDEMAIL", "SENHA", "EST_TAB01", "EST_TAB02", "EST_TAB03", "SERV_TAB01",
                                   "SERV_TAB02", "SERV_TAB03", "V_NOMECLI", "V_CONDPAGTO"};
    // vistos holds what a control showed after saving, gravados the value in the dataset, and
    // colunas the dataset and column pairs that were filled, so the later checks go over the same
    // set.
    QMap<QString, QString> vistos;
    QMap<QString, QVariant> gravados;
    QList<QPair<db::Dataset *, QString>> colunas;
    {
        // the first opening starts the row with every field empty; "Gravar" creates it
        TConfigFinForm f;
        f.show();
        ASSERT_EQ(DM->ConfigQuery->state(), db::DatasetState::Insert);
        for (const char *c : {"CAB1", "LIMITEREG", "EST_TAB01", "OS_NOMDESC"})
            EXPECT_TRUE(f.campo(c)->property("text").toString().isEmpty()) << c;
        // an empty yes/no setting shows as the screens read it: the print model is offered
        EXPECT_TRUE(qobject_cast<QCheckBox *>(f.campo("V_MOD_A1"))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox *>(f.campo("EST_PERMNEGATIVO"))->isChecked());
        // price table names, so that the next opening offers them
        for (const char *c : {"EST_TAB01", "EST_TAB02", "EST_TAB03", "SERV_TAB01", "SERV_TAB02", "SERV_TAB03"}) {
            auto *e = filho<ui::DBEdit>(&f, c);
            QTest::keyClicks(e, QString("T-%1").arg(c));
        }
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(banco("select count(*) from CONFIG where EMPRESA = 3").toInt(), 1);
    EXPECT_EQ(banco("select EST_TAB02 from CONFIG where EMPRESA = 3").toString(), "T-EST_TAB02");
    {
        TConfigFinForm f;
        f.show();
        // The row now exists, so this opening has to edit it. Another insert would leave two rows,
        // which the count after the save rules out.
        ASSERT_EQ(DM->ConfigQuery->state(), db::DatasetState::Edit);
        // the e-mail page needs a row to fill
        f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
        f.nav_email->click(ui::DBNavigator::Insert);

        // Counts on across the three datasets, so texts and decimals differ from column to column
        // and a control bound to the wrong column shows up. Whole numbers repeat every five: n = 3
        // and n = 8 both give 5.
        int n = 0;
        for (db::Dataset *ds : {DM->ConfigQuery, DM_OS->ItensOSQuery, DM->EmailQuery})
            for (const db::FieldDef &fd : ds->fields()) {
                if (ignoradas.contains(fd.name))
                    continue;
                QWidget *w = f.campo(fd.name);
                // Fails as soon as a table has a column that is neither in ignoradas nor has a
                // control in the dialog. A new column needs one or the other.
                ASSERT_NE(w, nullptr) << "sem controle para " << fd.name.toStdString();
                preencher(w, ds, fd.name, ++n);
                colunas << qMakePair(ds, fd.name);
            }
        // The e-mail page is the current one, yet this single click has to save the settings, the
        // ITENSOS row and the new account together. The three counts below check that.
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join("; ").toStdString();
        for (const auto &[ds, coluna] : colunas) {
            vistos[coluna] = mostrado(f.campo(coluna));
            // The account's values are left out because the comparison below reads CONFIG alone.
            // They are checked through the controls in the last opening.
            if (ds != DM->EmailQuery)
                gravados[coluna] = ds->value(coluna);
        }
    }
    EXPECT_EQ(banco("select count(*) from CONFIG where EMPRESA = 3").toInt(), 1);
    EXPECT_EQ(banco("select count(*) from ITENSOS where EMPRESA = 3").toInt(), 1);
    EXPECT_EQ(banco("select count(*) from EMAIL").toInt(), 2);
    // another workstation sees what was saved
    auto outra = amb.outraEstacao();
    db::Query cfg(outra.get(), outra->defaultTransaction());
    cfg.setSQL("select * from CONFIG where EMPRESA = 3");
    cfg.open();
    for (auto it = gravados.begin(); it != gravados.end(); ++it) {
        // gravados also holds columns of ITENSOS, which this query on CONFIG doesn't have.
        if (!cfg.hasField(it.key()))
            continue;
        // Checked before the comparison: if a control never reached its dataset, both sides would
        // be empty and would compare as equal.
        EXPECT_TRUE(it.value().isValid() && !it.value().toString().isEmpty()) << it.key().toStdString();
        EXPECT_EQ(cfg.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    }
    EXPECT_EQ(cfg.asString("V_ESPECIE"), "DINHEIRO");
    // V_CONDPAGTO is in ignoradas and was never typed, so "01" can only come from choosing "A
    // VISTA" in V_CONDPAGTODESC.
    EXPECT_EQ(cfg.asString("V_CONDPAGTO"), "01");
    EXPECT_EQ(cfg.asString("V_CONDPAGTODESC"), "A VISTA");
    EXPECT_EQ(cfg.asString("EST_QTDETABPRECOS"), "Trabalhar com 03 tabelas de preço");
    EXPECT_EQ(cfg.asInteger("PLANODECONTA_TARIFABOLETO"), 2);
    EXPECT_EQ(cfg.asInteger("USACREDIARIO"), 2) << "shown ticked when empty, unticked by the click";
    EXPECT_EQ(cfg.asString("OSWENVIAEMAIL"), "1");
    cfg.close();

    TConfigFinForm f;
    f.show();
    EXPECT_EQ(DM->ConfigQuery->state(), db::DatasetState::Edit);
    f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
    // Moves to the account inserted by this test, since the dialog may open on the one from SetUp,
    // whose values differ from those in vistos.
    DM->EmailQuery->last();
    for (const auto &[ds, coluna] : colunas)
        EXPECT_EQ(mostrado(f.campo(coluna)), vistos[coluna]) << coluna.toStdString();
    f.reject();
}

// Tells three cases apart: a value in the row, an empty value in the row, and no row or column at
// all. The fallback passed to inteiro counts in the last case only.
TEST_F(ConfigFin, ACompanySettingIsNotSetWithoutTheRowOrTheColumn)
{
    db::Query::exec(DM->Transaction, "update CONFIG set CASASDEC_PROD = 3, LOGOREL = 'logo.png', "
                                     "OS_QTDEDIGNORDEM = null where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    // The company is set again after the update so that opcoesconfig reads the changed row and not
    // the one taken in SetUp.
    principal.definirempresa(1, "MINHA EMPRESA");
    EXPECT_EQ(opcoesconfig::valor("CASASDEC_PROD").toInt(), 3);
    EXPECT_EQ(opcoesconfig::texto("LOGOREL"), "logo.png");
    EXPECT_EQ(opcoesconfig::inteiro("CASASDEC_PROD", 2), 3);
    EXPECT_EQ(opcoesconfig::inteiro("OS_QTDEDIGNORDEM", 7), 0) << "an empty value of the row is no fallback";
    EXPECT_FALSE(opcoesconfig::valor("SEM_ESSA_COLUNA").isValid());
    EXPECT_EQ(opcoesconfig::inteiro("SEM_ESSA_COLUNA", 2), 2);

    // a company without a settings row, then the row's dataset closed: nothing is set, each
    // reader answers its fallback and a yes/no setting its empty meaning
    const std::function<void()> estados[] = {
        [this] { principal.definirempresa(9, "SEM CONFIGURACAO"); },
        [] { DM->ConfigQuery->close(); },
    };
    // Inside this loop estado is the lambda, which hides the fixture's function of the same name.
    // The order matters: the second lambda closes the dataset that the first one still uses.
    for (const auto &estado : estados) {
        estado();
        // The readers below are tested for what they answer when linha() is null, so the test
        // stops here if there is still a row.
        ASSERT_EQ(opcoesconfig::linha(), nullptr);
        EXPECT_FALSE(opcoesconfig::valor("CASASDEC_PROD").isValid());
        EXPECT_TRUE(opcoesconfig::texto("LOGOREL").isEmpty());
        EXPECT_EQ(opcoesconfig::inteiro("CASASDEC_PROD", 2), 2);
        EXPECT_TRUE(opcoesconfig::sim("V_ABANOTAS"));
        EXPECT_FALSE(opcoesconfig::sim("EST_PERMNEGATIVO"));
    }
}

TEST_F(ConfigFin, AnEmptyYesNoSettingShowsAsTheScreensReadItAndIsSavedAsShown)
{
    // gravado is the text expected in the database after a save in which no box is touched. There
    // are two notations: "S" and "N" for most columns, "1" for yes and "2" for no in the last two.
    const struct {
        const char *coluna;
        bool marcado;     // the box of an empty setting
        const char *gravado;
    } casos[] = {
        {"EST_PERMNEGATIVO", false, "N"}, // an empty one refuses a line beyond the stock
        {"V_ABANOTAS", true, "S"},        // the invoice tab shows unless set to "N"
        {"V_MOD_MAT1", true, "S"},
        {"O_VABA_CLIENTE", false, "N"},
        {"USACREDIARIO", true, "1"},
        {"OSWENVIAEMAIL", false, "2"},
    };
    // Joined into a single update, as in "EST_PERMNEGATIVO = null, V_ABANOTAS = null, ...".
    QStringList vazios;
    for (const auto &c : casos)
        vazios << QString("%1 = null").arg(c.coluna);
    db::Query::exec(DM->Transaction, "update CONFIG set " + vazios.join(", ") + " where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    principal.definirempresa(1, "MINHA EMPRESA");
    // The same table is checked three ways: what opcoesconfig::sim answers, what the box shows and
    // what is saved. If the reader and the dialog disagreed about an empty value, saving without
    // changes would alter how the program behaves.
    for (const auto &c : casos)
        EXPECT_EQ(opcoesconfig::sim(c.coluna), c.marcado) << c.coluna;

    TConfigFinForm f;
    f.show();
    for (const auto &c : casos)
        EXPECT_EQ(filho<QCheckBox>(&f, c.coluna)->isChecked(), c.marcado) << c.coluna;
    f.bt_gravar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    auto outra = amb.outraEstacao();
    for (const auto &c : casos)
        EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(),
                                    QString("select %1 from CONFIG where EMPRESA = 1").arg(c.coluna))
                      .toString(),
                  c.gravado)
            << c.coluna;
}

TEST_F(ConfigFin, CancelAfterChangingAFieldAndAddingAnEmailAccountLeavesEverythingAsItWas)
{
    amb.ini().writeString("geral", "corfundo", "clSkyBlue");
    // Taken before the dialog opens, and after the colour is set, which lives in the ini file and
    // so is compared separately.
    const QString antes = estado();
    {
        TConfigFinForm f;
        f.show();
        auto *cab = filho<ui::DBEdit>(&f, "CAB1");
        cab->setFocus();
        cab->selectAll();
        QTest::keyClicks(cab, "OUTRO CABECALHO");
        f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
        f.nav_email->click(ui::DBNavigator::Insert);
        QTest::keyClicks(filho<QLineEdit>(&f, "IDENTIFICA"), "NOVA CONTA");
        f.nav_email->click(ui::DBNavigator::Post);
        // The posted account is already visible in the dialog's transaction. Without this check
        // the test could pass because nothing had been inserted in the first place.
        EXPECT_EQ(banco("select count(*) from EMAIL").toInt(), 2);
        // an existing account changed and posted too
        DM->EmailQuery->first();
        f.nav_email->click(ui::DBNavigator::Edit);
        QTest::keyClicks(filho<QLineEdit>(&f, "HOST"), "x");
        f.nav_email->click(ui::DBNavigator::Post);
        f.lb_cores->setCurrentRow(0);
        f.bt_alterarcor->click();
        // The colour goes to the ini file at once, where a database rollback can't reach it, so
        // "Cancelar" has to put the earlier "clSkyBlue" back itself.
        EXPECT_EQ(amb.ini().readString("geral", "corfundo"), "clBlack");
        f.bt_cancelar->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(amb.ini().readString("geral", "corfundo"), "clSkyBlue");
    // Undoing the database is not enough: the dataset shared through DM must leave edit mode and
    // show the stored heading again, because it outlives the dialog.
    EXPECT_EQ(DM->ConfigQuery->state(), db::DatasetState::Browse);
    EXPECT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 1");
    // nothing is left pending for the next commit either
    DM->Transaction->commitRetaining();
    auto outra = amb.outraEstacao();
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select count(*) from EMAIL").toInt(), 1);

    // closing the window the other way undoes it the same
    {
        TConfigFinForm f;
        f.show();
        f.nav_email->click(ui::DBNavigator::Insert);
        QTest::keyClicks(filho<QLineEdit>(&f, "IDENTIFICA"), "OUTRA");
        f.nav_email->click(ui::DBNavigator::Post);
        // Closes the window without pressing either button. The posted account must be undone here
        // too.
        f.close();
    }
    EXPECT_EQ(estado(), antes);
}

TEST_F(ConfigFin, PasswordsAreKeptAsHashOrEncryptedAndShownMasked)
{
    {
        TConfigFinForm f;
        f.show();
        EXPECT_EQ(f.ed_senhamaster->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.ed_senhaemail->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.ed_oswsenha->echoMode(), QLineEdit::Password);
        QTest::keyClicks(f.ed_senhamaster, "GERENTE");
        QTest::keyClicks(f.ed_oswsenha, "web-secreta");
        f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
        QTest::keyClicks(f.ed_senhaemail, "smtp-secreta");
        // Typing in the password field alone has to put the account in edit mode, as no navigator
        // button was pressed. Otherwise "Gravar" would have no change to save.
        EXPECT_EQ(DM->EmailQuery->state(), db::DatasetState::Edit);
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    const QString master = banco("select SENHAMASTER from CONFIG where EMPRESA = 1").toString();
    // The hash is checked with conferesenha and not against a fixed text. The other two passwords
    // have to be recovered in order to be used, so they are encrypted and compared after decifrar.
    EXPECT_TRUE(conferesenha("GERENTE", master));
    const QString web = banco("select OSWSENHA from CONFIG where EMPRESA = 1").toString();
    const QString smtp = banco("select SENHA from EMAIL where IDEMAIL = 1").toString();
    for (const QString &s : {web, smtp}) {
        EXPECT_TRUE(s.startsWith(segredo::PREFIXO)) << s.toStdString();
        // "secreta" is part of both typed passwords, so one search covers the two columns.
        EXPECT_FALSE(s.contains("secreta"));
    }
    // decifrar returns an optional. A failure becomes "?", which differs from the expected text
    // and gives a readable message.
    EXPECT_EQ(segredo::decifrar(web).value_or("?"), "web-secreta");
    EXPECT_EQ(segredo::decifrar(smtp).value_or("?"), "smtp-secreta");

    {
        // shown as kept, never as text; an empty field leaves them as they are
        TConfigFinForm f;
        f.show();
        EXPECT_TRUE(f.ed_senhaemail->text().isEmpty());
        EXPECT_EQ(f.ed_senhaemail->placeholderText(), "(senha gravada)");
        EXPECT_EQ(f.ed_oswsenha->placeholderText(), "(senha gravada)");
        EXPECT_EQ(f.ed_senhamaster->placeholderText(), "(senha gravada)");
        f.bt_gravar->click();
    }
    // Compared with the exact stored text: even encrypting the same password again would give a
    // different one, so equality shows that the column was not rewritten.
    EXPECT_EQ(banco("select SENHAMASTER from CONFIG where EMPRESA = 1").toString(), master);
    EXPECT_EQ(banco("select SENHA from EMAIL where IDEMAIL = 1").toString(), smtp);

    // another key on this workstation: the password must be typed again
    amb.ini().writeString("geral", segredo::CHAVE_INI, QString(64, 'a'));
    {
        TConfigFinForm f;
        f.show();
        EXPECT_EQ(f.ed_senhaemail->placeholderText(), "(digite a senha novamente)");
        f.reject();
    }
    // no key at all: a typed password is refused with a clear message and nothing is written
    amb.ini().writeString("geral", segredo::CHAVE_INI, "");
    TConfigFinForm f;
    f.show();
    f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
    QTest::keyClicks(f.ed_senhaemail, "nova");
    f.nav_email->click(ui::DBNavigator::Post);
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_TRUE(mensagens.last().text.contains("chavesegredos")) << mensagens.last().text.toStdString();
    // The refused post leaves the account in edit mode, so what the user typed is still there
    // after the message.
    EXPECT_EQ(DM->EmailQuery->state(), db::DatasetState::Edit);
    f.reject();
    EXPECT_EQ(banco("select SENHA from EMAIL where IDEMAIL = 1").toString(), smtp);
}

// A private certificate authority is a setting of this workstation for each account: kept
// in config.ini by "Gravar", dropped by "Cancelar", never a switch that skips the check.
TEST_F(ConfigFin, EmailAccountsCertificateAuthorityIsKeptPerAccountOnTheWorkstation)
{
    db::Query::exec(DM->Transaction, "insert into EMAIL (IDEMAIL, IDENTIFICA, HOST) values (2, 'FINANCEIRO', 'mail.loja')");
    DM->Transaction->commitRetaining();
    {
        TConfigFinForm f;
        f.show();
        f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
        DM->EmailQuery->first();
        EXPECT_EQ(f.ed_emailcertificado->placeholderText(), "(autoridades certificadoras do sistema)");
        QTest::keyClicks(f.ed_emailcertificado, "/etc/loja/ac.pem");
        // The path typed for account 1 must not appear on account 2, and must come back on
        // returning to account 1, although nothing has been saved yet.
        DM->EmailQuery->next();
        EXPECT_TRUE(f.ed_emailcertificado->text().isEmpty());
        DM->EmailQuery->first();
        EXPECT_EQ(f.ed_emailcertificado->text(), "/etc/loja/ac.pem");
        // a new account gets its setting once it is saved
        f.nav_email->click(ui::DBNavigator::Insert);
        // The setting is stored under the account's number, as in certificado_1, so it can't be
        // typed before the new account is saved.
        EXPECT_FALSE(f.ed_emailcertificado->isEnabled());
        f.nav_email->click(ui::DBNavigator::Cancel);
        f.reject();
    }
    // The dialog was rejected, so the path typed above must not have reached the ini file.
    EXPECT_EQ(certificadoemail(1), "");
    {
        TConfigFinForm f;
        f.show();
        f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
        DM->EmailQuery->first();
        QTest::keyClicks(f.ed_emailcertificado, "/etc/loja/ac.pem");
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(amb.ini().readString("email", "certificado_1"), "/etc/loja/ac.pem");
    EXPECT_EQ(certificadoemail(2), "");
    TConfigFinForm f;
    f.show();
    f.lista_paginas->setCurrentRow(TConfigFinForm::Emails);
    DM->EmailQuery->first();
    EXPECT_EQ(f.ed_emailcertificado->text(), "/etc/loja/ac.pem");
    f.reject();
}

TEST_F(ConfigFin, DecimalPlacesOfProductPricesStayBetweenOneAndSix)
{
    // A value outside the range is moved to the nearest limit: 0 becomes 1 and 9 becomes 6, while
    // 4 is kept.
    const struct {
        const char *digitado;
        int gravado;
    } casos[] = {{"0", 1}, {"9", 6}, {"4", 4}};
    for (const auto &c : casos) {
        TConfigFinForm f;
        f.show();
        f.lista_paginas->setCurrentRow(TConfigFinForm::Estoque);
        auto *casas = filho<ui::DBEdit>(&f, "CASASDEC_PROD");
        casas->setFocus();
        casas->selectAll();
        QTest::keyClicks(casas, c.digitado);
        // The focus stays in the field after typing, so the signal that normally comes from
        // leaving it is emitted by hand. The corrected value has to show before "Gravar" is
        // pressed.
        emit casas->editingFinished();
        EXPECT_EQ(casas->text(), QString::number(c.gravado)) << c.digitado;
        f.bt_gravar->click();
        EXPECT_EQ(banco("select CASASDEC_PROD from CONFIG where EMPRESA = 1").toInt(), c.gravado) << c.digitado;
    }
}

TEST_F(ConfigFin, PriceTableCountEnablesItsTablesAndKeepsTheNames)
{
    db::Query::exec(DM->Transaction, "update CONFIG set EST_QTDETABPRECOS = 'Trabalhar com 03 tabelas de preço', "
                                     "EST_TAB02 = 'ATACADO', EST_TAB03 = 'ESPECIAL' where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    TConfigFinForm f;
    f.show();
    f.lista_paginas->setCurrentRow(TConfigFinForm::Estoque);
    EXPECT_TRUE(f.campo("EST_TAB03")->isEnabled());
    EXPECT_TRUE(f.campo("EST_TAB03MG")->isEnabled());
    auto *tabelas = qobject_cast<QComboBox *>(f.campo("V_TABELAVENDA"));
    EXPECT_EQ(tabelas->count(), 3);
    // Buttons count from 0 and tables from 1: button 0 leaves table 1 enabled, button 1 adds table
    // 2. The fields of a table beyond the count, its name and its MG column, are disabled.
    f.rg_esttabelas->button(0)->click();
    for (const char *c : {"EST_TAB02", "EST_TAB02MG", "EST_TAB03", "EST_TAB03MG"})
        EXPECT_FALSE(f.campo(c)->isEnabled()) << c;
    EXPECT_TRUE(f.campo("EST_TAB01")->isEnabled());
    f.rg_esttabelas->button(1)->click();
    EXPECT_TRUE(f.campo("EST_TAB02")->isEnabled());
    EXPECT_FALSE(f.campo("EST_TAB03")->isEnabled());
    f.rg_esttabelas->button(0)->click();
    f.bt_gravar->click();
    // A table out of use is disabled, not emptied, so its name is still there if the number of
    // tables goes up again.
    EXPECT_EQ(banco("select EST_TAB03 from CONFIG where EMPRESA = 1").toString(), "ESPECIAL");
    EXPECT_EQ(banco("select EST_QTDETABPRECOS from CONFIG where EMPRESA = 1").toString(),
              "Trabalhar com 01 tabela de preço");
}

TEST_F(ConfigFin, CustomerCodeEnterFindsTheCompanysCustomerOrOpensThePicker)
{
    TConfigFinForm f;
    f.show();
    f.lista_paginas->setCurrentRow(TConfigFinForm::PedidoVenda);
    const struct {
        const char *digitado, *codigo, *nome;
    } casos[] = {{"123", "000123", "JOAO DA SILVA"}, {"777", "777", ""}, {"999", "999", ""}};
    for (const auto &c : casos) {
        f.ed_codcli->setFocus();
        f.ed_codcli->selectAll();
        QTest::keyClicks(f.ed_codcli, c.digitado);
        QTest::keyClick(f.ed_codcli, Qt::Key_Return);
        EXPECT_EQ(DM->ConfigQuery->asString("V_CODCLI"), c.codigo) << c.digitado;
        EXPECT_EQ(DM->ConfigQuery->asString("V_NOMECLI"), c.nome) << c.digitado;
    }

    // empty code: the customer picker, told plainly when it is not part of this program
    ui::ScreenRegistry::remove("TBuscaCliForm");
    f.ed_codcli->clear();
    // clear() emits textChanged but not textEdited, which Qt keeps for edits made by the user, so
    // the signal is sent by hand.
    emit f.ed_codcli->textEdited("");
    QTest::keyClick(f.ed_codcli, Qt::Key_Return);
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_TRUE(mensagens.last().text.contains("Localizar Cliente"));

    // a picker writes its choice into the settings row while it is being edited
    ui::ScreenRegistry::registerModal("TBuscaCliForm", [](QWidget *parent) {
        auto *d = new QDialog(parent);
        QObject::connect(d, &QDialog::finished, [] {
            DM->ConfigQuery->setValue("V_CODCLI", "000123");
            DM->ConfigQuery->setValue("V_NOMECLI", "JOAO DA SILVA");
        });
        return d;
    });
    // Has to exist before the key is pressed: the picker is modal and the key press doesn't return
    // until something closes it. This object accepts it from inside.
    DialogoModal picker([](QDialog &d) { d.accept(); });
    QTest::keyClick(f.ed_codcli, Qt::Key_Return);
    EXPECT_TRUE(picker.abriu());
    EXPECT_EQ(f.ed_codcli->text(), "000123");
    // The registry is shared by the whole program, so a picker left registered would turn up in
    // later tests.
    ui::ScreenRegistry::remove("TBuscaCliForm");
    f.reject();
}

TEST_F(ConfigFin, EnterInTheBankFeeAccountOpensTheChartOfAccountsPickerForExpenses)
{
    TConfigFinForm f;
    f.show();
    f.lista_paginas->setCurrentRow(TConfigFinForm::Financeiro);
    QString tipo;
    ui::ScreenRegistry::registerModal("TBuscaPlanoContaForm", [&tipo](QWidget *parent) {
        auto *d = new QDialog(parent);
        // the picker answers its choice by the time it is accepted
        QObject::connect(d, &QDialog::accepted, [d, &tipo] {
            // The dialog passes the wanted type to the picker as a property and reads the choice
            // back the same way, so neither has to know the other's class.
            tipo = d->property("tipo").toString();
            d->setProperty("idplanoconta", 2);
            d->setProperty("descricao", "TARIFAS");
        });
        return d;
    });
    DialogoModal picker([](QDialog &d) { d.accept(); });
    QTest::keyClick(f.lk_tarifaboleto, Qt::Key_Return);
    EXPECT_TRUE(picker.abriu());
    EXPECT_EQ(tipo, "Despesas");
    EXPECT_EQ(f.lk_tarifaboleto->currentText(), "TARIFAS");
    // The registered function holds a reference to tipo, a local variable, so it must be removed
    // before this test ends.
    ui::ScreenRegistry::remove("TBuscaPlanoContaForm");
    f.reject();
}

TEST_F(ConfigFin, BackgroundColourIsWrittenAndPaintedAtOnce)
{
    TConfigFinForm f;
    f.show();
    const QStringList nomes = ui::coresnomeadas();
    const int verde = int(nomes.indexOf("clMoneyGreen"));
    // indexOf gives -1 for a name that is not in the list, and the item at that row is used just
    // below.
    ASSERT_GE(verde, 0);
    EXPECT_EQ(f.lb_cores->item(verde)->text(), "Verde-claro");
    f.lb_cores->setCurrentRow(verde);
    f.bt_alterarcor->click();
    EXPECT_EQ(amb.ini().readString("geral", "corfundo"), "clMoneyGreen");
    EXPECT_EQ(principal.PainelInicial->pn_inicio->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    f.bt_transparente->click();
    EXPECT_EQ(amb.ini().readString("geral", "corfundo"), "0");
    // "0" stands for no colour of its own: the panel goes back to the button colour of the form's
    // palette.
    EXPECT_EQ(principal.PainelInicial->pn_inicio->palette().color(QPalette::Window),
              principal.PainelInicial->palette().color(QPalette::Button));
    f.bt_gravar->click();
    // "Gravar" must keep the colour already written and not bring back the one from when the
    // dialog opened.
    EXPECT_EQ(amb.ini().readString("geral", "corfundo"), "0");
}

TEST(Segredo, OnlyTheSameKeyOpensAStoredSecret)
{
    const QString guardado = segredo::cifrar("senha com acentuação", CHAVE);
    EXPECT_TRUE(guardado.startsWith(segredo::PREFIXO));
    EXPECT_NE(segredo::cifrar("senha com acentuação", CHAVE), guardado); // a nonce of its own each time
    EXPECT_EQ(segredo::decifrar(guardado, CHAVE).value_or("?"), "senha com acentuação");
    // A wrong key gives an empty optional rather than unreadable text, so the caller can ask for
    // the password again.
    EXPECT_FALSE(segredo::decifrar(guardado, QString(64, 'b')));
    QString estragado = guardado;
    // Whatever the character was, it becomes a different one: "A" turns into "B", anything else
    // into "A". The altered text has to be refused, not decrypted to something else.
    estragado[estragado.size() - 3] = estragado[estragado.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(segredo::decifrar(estragado, CHAVE));
    EXPECT_FALSE(segredo::decifrar("texto gravado como digitado", CHAVE));
    // An empty text counts as no secret stored and succeeds with an empty result, unlike the text
    // without the prefix above, which fails.
    EXPECT_EQ(segredo::decifrar("", CHAVE).value_or("?"), "");
    EXPECT_THROW(segredo::cifrar("x", "curta"), segredo::Erro);
    // a key is 64 of 0-9, a-f and A-F: other digits of Unicode are refused
    const struct {
        QString chave;
        bool aceita;
    } chaves[] = {
        {CHAVE.toUpper(), true},
        {QString(64, QChar(0x0663)), false},   // ARABIC-INDIC DIGIT THREE
        {QString(64, QChar(0xFF11)), false},   // FULLWIDTH DIGIT ONE
        {QString(63, 'a') + QChar(0x00B2), false}, // SUPERSCRIPT TWO
        {QString(63, 'a'), false},
        {QString(65, 'a'), false},
        {QString(63, 'a') + 'g', false},
    };
    for (const auto &c : chaves) {
        // Adds the key to the message of a failure in this round, since the checks below don't
        // show which key was used.
        SCOPED_TRACE(c.chave.toStdString());
        if (c.aceita)
            EXPECT_EQ(segredo::decifrar(segredo::cifrar("x", c.chave), c.chave).value_or("?"), "x");
        else
            EXPECT_THROW(segredo::cifrar("x", c.chave), segredo::Erro);
    }
    EXPECT_EQ(segredo::novachave().size(), 64);
    EXPECT_NE(segredo::novachave(), segredo::novachave());
}

TEST(Segredo, UpgradeWidensTheColumnsThatKeepEncryptedSecrets)
{
    auto t = TestDb::empty();
    auto d = t->connect();
    db::Transaction *tr = d->defaultTransaction();
    db::Query::exec(tr, "create table EMAIL (IDEMAIL integer not null, SENHA varchar(50))");
    db::Query::exec(tr, "create table CONFIG (IDCONFIG integer not null, OSWSENHA varchar(30))");
    // Firebird needs the new tables committed before rows can be inserted into them.
    tr->commitRetaining();
    db::Query::exec(tr, "insert into EMAIL values (1, 'antiga')");
    alargarsegredos(tr);
    // The system tables hold the declared length in characters. Both columns, which start at 50
    // and 30, must end at 300.
    for (const char *c : {"SENHA", "OSWSENHA"})
        EXPECT_EQ(db::Query::scalar(tr, "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                                        "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$FIELD_NAME = :c",
                                    {{"c", c}}).toInt(), 300) << c;
    EXPECT_EQ(db::Query::scalar(tr, "select SENHA from EMAIL").toString(), "antiga");
}

TEST(Cores, ColourTextIsAStandardNameOrEightHexDigits)
{
    EXPECT_EQ(ui::corparatexto(QColor(255, 0, 0)), "clRed");
    EXPECT_EQ(ui::corparatexto(QColor(0xC0, 0xC0, 0xC0)), "clSilver");
    // The digits run blue, green, red after the leading 00, so red 0x12, green 0x34 and blue 0x56
    // are written as 563412.
    EXPECT_EQ(ui::corparatexto(QColor(0x12, 0x34, 0x56)), "$00563412");
    // Goes from name to colour and back. Two names for the same colour would fail here, because
    // one of them would come back as the other.
    for (const QString &n : ui::coresnomeadas())
        EXPECT_EQ(ui::corparatexto(*ui::textoparacor(n)), n);
}

TEST(Cores, ColourListsShowPortugueseNamesOfTheStoredTexts)
{
    EXPECT_EQ(ui::nomedacor("clMaroon"), "Marrom");
    EXPECT_EQ(ui::nomedacor("clBlack"), "Preto");
    // The name is found whatever its case: this one is written entirely in small letters.
    EXPECT_EQ(ui::nomedacor("clbtnface"), "Cor do sistema");
    EXPECT_EQ(ui::nomedacor("$00563412"), "Personalizada");
    QStringList vistos;
    for (const QString &n : ui::coresnomeadas()) {
        const QString nome = ui::nomedacor(n);
        // mid(2) drops the "cl" in front, so for clBlack the shown name may not contain "Black" in
        // any case.
        EXPECT_FALSE(nome.contains(n.mid(2), Qt::CaseInsensitive)) << n.toStdString() << " shown in English";
        EXPECT_FALSE(vistos.contains(nome)) << nome.toStdString() << " twice";
        vistos << nome;
    }
}

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is created, and the fixture builds a form
    // as a member, so the tests run from this main.
    QApplication app(argc, argv);
    // A fixed style keeps the look and behaviour of the controls from depending on the desktop
    // where the tests run.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
