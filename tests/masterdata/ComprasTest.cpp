// Purchase orders on real database files: the order form, delivery into stock, billing into
// payables, reversal, deletion, the printed order and the order mailed to an SMTP server on
// loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Cadastros.h"
#include "Compras.h"
#include "DM.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "FrmCompras.h"
#include "IniFile.h"
#include "PedidoCompra.h"
#include "Pdf.h"
#include "Produtos.h"
#include "RelCompra.h"
#include "Segredo.h"
#include "SmtpSink.h"
#include "TelasCadastros.h"

namespace {

class Compras : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void SetUp() override
    {
        gravarforne(tr, "0007", "PARAFUSOS BRASIL LTDA", "Ativo", 1,
                    {{"FANTASIA", "PARABRAS"}, {"EMAIL1", "vendas@parabras.com.br"}, {"EMAIL2", "gerente@parabras.com.br"},
                     {"CIDADE", "CAMPINAS"}, {"UF", "SP"}});
        gravarproduto(tr, {"000012", "PARAFUSO 3/8", 1, {{"PRECOCOMPRA", 1.0}, {"QTDEDISP", 4.0}, {"UNCOMPRA", "CX"},
                                                          {"UNVENDA", "UN"}, {"FATCONVERSAO", 10.0}}});
        gravarproduto(tr, {"000020", "PORCA 3/8", 1, {{"PRECOCOMPRA", 0.5}, {"UNCOMPRA", "UN"}, {"UNVENDA", "UN"}}});
        tr->commitRetaining();
    }

    static TComprasForm &form(QDialog &d) { return static_cast<TComprasForm &>(d); }

    // Enters a line by its code in the order form's entry row.
    static void linha(TComprasForm &f, const QString &codigo, double qtde, double unitario = -1)
    {
        f.sEdit4->setText(codigo);
        f.porcodigo();
        f.AdvEdit1->setValue(qtde);
        if (unitario >= 0)
            f.AdvEdit2->setValue(unitario);
        f.calculartotal();
        f.bt_incluirClick();
    }

    // A new order saved through the frame: two lines, three instalments.
    void novopedido(TFrameCompras &frame)
    {
        DialogoModal d([](QDialog &dlg) {
            TComprasForm &f = form(dlg);
            f.cb_fornecedor->setCurrentIndex(f.cb_fornecedor->findText("PARAFUSOS BRASIL LTDA"));
            f.fornecedorEscolhido();
            linha(f, "12", 2, 1.25);   // 2 boxes of 10
            linha(f, "000020", 30);    // at its purchase price 0.50
            for (int i = 1; i <= 3; ++i) {
                f.novaparcela();
                DM->FatComprasQuery->setValue("NUMERO", QString::number(i));
                DM->FatComprasQuery->setValue("VENCTO", QDate::currentDate().addMonths(i));
                DM->FatComprasQuery->setValue("VALOR", i == 3 ? 7.5 : 5.0);
            }
            f.bt_gravarClick();
        });
        QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
        ASSERT_TRUE(d.abriu());
    }

    qint64 idcompra(const QString &ncompra = "000001")
    {
        return db::Query::scalar(tr, "select IDCOMPRA from COMPRAS where NCOMPRA = :n and EMPRESA = 1", {{"n", ncompra}})
            .toLongLong();
    }
    double precocompra(const QString &nprod)
    {
        return db::Query::scalar(tr, "select PRECOCOMPRA from PRODUTOS where NPROD = :n", {{"n", nprod}}).toDouble();
    }
    QString situacao()
    {
        return db::Query::scalar(tr, "select SITUACAO from COMPRAS where IDCOMPRA = :id", {{"id", idcompra()}}).toString();
    }
    void selecionar(TFrameCompras &frame)
    {
        QTest::mouseClick(frame.bt_pesquisar, Qt::LeftButton);
        ASSERT_TRUE(DM->ComprasQuery->locate("IDCOMPRA", idcompra()));
    }
};

TEST_F(Compras, FormEntersLinesTotalsAndInstalmentsAndNumbersPerCompany)
{
    gravarlinha(tr, "COMPRAS", "IDCOMPRA", {{"NCOMPRA", "000041"}, {"EMPRESA", 2}, {"SITUACAO", "Pendente"}});
    gravarproduto(tr, {"000112", "ARRUELA", 1, {{"PRECOCOMPRA", 9.0}}});
    tr->commitRetaining();
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    DialogoModal d([this](QDialog &dlg) {
        TComprasForm &f = form(dlg);
        f.sEdit4->setText("000112");
        f.porcodigo();
        EXPECT_EQ(f.sComboBox1->currentText(), "ARRUELA");
        EXPECT_DOUBLE_EQ(f.AdvEdit2->value(), 9.0);
        f.sEdit4->setText("999");
        f.porcodigo();
        EXPECT_EQ(f.sComboBox1->currentText(), "") << "not found: cleared";
        EXPECT_DOUBLE_EQ(f.AdvEdit2->value(), 0.0);

        linha(f, "000012", 5, 2.0);
        linha(f, "000012", 1, 99.0); // same product: quantity added at the line's own price
        EXPECT_EQ(valores(DM->ICompraQuery, "QTDE"), QStringList{"6"});
        EXPECT_EQ(valores(DM->ICompraQuery, "VALORTOTAL"), QStringList{"12"});
        EXPECT_EQ(valores(DM->ICompraQuery, "QTDEENT"), QStringList{"60"}) << "boxes of 10";
        EXPECT_EQ(valores(DM->ICompraQuery, "UN"), QStringList{"CX"});
        f.AdvEdit4->setValue(1.5);
        linha(f, "000020", 4);       // 4 × 0.50 with IPI 1.50
        EXPECT_DOUBLE_EQ(DM->ComprasQuery->asFloat("VLPROD"), 14.0);
        QTest::keyClicks(f.ed_frete, "10");
        QTest::keyClicks(f.ed_desconto, "3");
        f.soma_compra();
        EXPECT_DOUBLE_EQ(DM->ComprasQuery->asFloat("VLTOTAL"), 14.0 - 3 + 10 + 1.5);

        // Retirar: part of a line, then the whole line with its value and taxes
        ASSERT_TRUE(DM->ICompraQuery->locate("NPROD", "000012"));
        amb.mensagens.answerText("2");
        f.bt_retirarClick();
        EXPECT_DOUBLE_EQ(DM->ICompraQuery->asFloat("QTDE"), 4.0);
        EXPECT_DOUBLE_EQ(DM->ICompraQuery->asFloat("QTDEENT"), 40.0);
        ASSERT_TRUE(DM->ICompraQuery->locate("NPROD", "000020"));
        amb.mensagens.answerText("9");
        f.bt_retirarClick();
        EXPECT_EQ(valores(DM->ICompraQuery, "NPROD"), QStringList{"000012"});
        EXPECT_DOUBLE_EQ(DM->ComprasQuery->asFloat("VLPROD"), 8.0);
        EXPECT_DOUBLE_EQ(DM->ComprasQuery->asFloat("IPI"), 0.0);
        EXPECT_DOUBLE_EQ(DM->ComprasQuery->asFloat("VLTOTAL"), 8.0 - 3 + 10);

        f.bt_avistaClick(); // before the first save the number is still empty
        f.bt_gravarClick();
    });
    QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(linhas(tr, "select NCOMPRA, SITUACAO from COMPRAS where EMPRESA = 1"), QStringList{"000001|Pendente"});
    EXPECT_EQ(linhas(tr, "select NCOMPRA, NPROD from ICOMPRA"), QStringList{"000001|000012"});
    EXPECT_EQ(linhas(tr, "select NUMERO, VALOR, NCOMPRA from FATCOMPRAS"), QStringList{"- 01|15|000001"});

    // a second order of the company is 000002; a closed form leaves nothing behind
    DialogoModal fechar([](QDialog &dlg) { linha(form(dlg), "000020", 1); });
    QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(fechar.abriu());
    EXPECT_EQ(coluna(tr, "select count(*) from ICOMPRA"), QStringList{"1"});
    DialogoModal segundo([](QDialog &dlg) { form(dlg).bt_gravarClick(); });
    QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
    EXPECT_EQ(coluna(tr, "select NCOMPRA from COMPRAS where EMPRESA = 1 order by NCOMPRA"), (QStringList{"000001", "000002"}));
}

TEST_F(Compras, DeliveryBillingReversalAndAFailedDelivery)
{
    // a supplier code that cannot be written while the session's FALHA is set
    db::Query::exec(tr, "create exception E_TESTE 'falha provocada'");
    tr->commitRetaining();
    db::Query::exec(tr, "create trigger T_FALHA for PRODUTOSFORNE before insert as begin "
                        "if (rdb$get_context('USER_SESSION', 'FALHA') = '1') then exception E_TESTE; end");
    tr->commitRetaining();
    auto falhar = [this](bool on) {
        db::Query::scalar(tr, on ? "select rdb$set_context('USER_SESSION', 'FALHA', '1') from rdb$database"
                                 : "select rdb$set_context('USER_SESSION', 'FALHA', null) from rdb$database");
    };
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    novopedido(frame);
    ASSERT_EQ(situacao(), "Pendente");
    EXPECT_EQ(linhas(tr, "select VLPROD, VLTOTAL from COMPRAS"), QStringList{"17.5|17.5"});

    // billing and reversal need a delivered order
    selecionar(frame);
    frame.bt_faturarClick();
    EXPECT_EQ(amb.mensagens.last().text, "O procedimento de faturamento só pode ser feito com o pedido de status ENTREGUE.");

    // an error in the middle of the delivery leaves nothing behind
    falhar(true);
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_entregaClick();
    EXPECT_TRUE(amb.mensagens.last().text.contains("falha provocada")) << amb.mensagens.last().text.toStdString();
    EXPECT_EQ(situacao(), "Pendente");
    EXPECT_EQ(coluna(tr, "select count(*) from PRODMOV"), QStringList{"0"});
    EXPECT_EQ(coluna(tr, "select count(*) from IPRODMOV"), QStringList{"0"});
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 4.0);
    EXPECT_DOUBLE_EQ(precocompra("000012"), 1.0);
    falhar(false);

    // the delivery
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_entregaClick();
    EXPECT_EQ(situacao(), "Entregue");
    EXPECT_EQ(linhas(tr, "select CODIGO, TIPO, STATUS, HISTORICO, NUMEROPEDIDO from PRODMOV"),
              QStringList{"000001|Entrada|Concluído|Pedido de Compra|000001"});
    EXPECT_EQ(linhas(tr, "select NPROD, QTDEENT, STATUS from IPRODMOV order by NPROD"),
              (QStringList{"000012|20|2", "000020|30|2"}));
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 24.0);
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000020"), 30.0);
    EXPECT_DOUBLE_EQ(precocompra("000012"), 1.25);
    EXPECT_EQ(linhas(tr, "select CODIGO, IDFORNECEDOR, PRECO from PRODUTOSFORNE order by CODIGO"),
              (QStringList{"000012|0007|1.25", "000020|0007|0.5"}));
    selecionar(frame);
    frame.bt_entregaClick();
    EXPECT_EQ(amb.mensagens.last().text,
              "O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE.");

    // the reversal takes stock, price and supplier codes back
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_estornarClick();
    EXPECT_EQ(situacao(), "Pendente");
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 4.0);
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000020"), 0.0);
    EXPECT_DOUBLE_EQ(precocompra("000012"), 1.0);
    EXPECT_EQ(coluna(tr, "select count(*) from PRODMOV"), QStringList{"0"});
    EXPECT_EQ(coluna(tr, "select count(*) from PRODUTOSFORNE"), QStringList{"0"});
    EXPECT_TRUE(coluna(tr, "select DATAENTREGA from COMPRAS where DATAENTREGA is not null").isEmpty());

    // delivered again and billed: one payable per instalment
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_entregaClick();
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_faturarClick();
    EXPECT_EQ(amb.mensagens.last().text, "Confirma faturamento do pedido de compra?\nNúmero: 000001");
    EXPECT_EQ(situacao(), "Entregue / Faturado");
    EXPECT_EQ(linhas(tr, "select PARCELA, VALOR, SITUACAO, NOMECONTA, IDFORNE, FORNEORFUNC from CONTASPAG order by IDCONTAPAG"),
              (QStringList{"01/03|5|a Pagar|Pedido de Compra 000001|0007|Fornecedor",
                           "02/03|5|a Pagar|Pedido de Compra 000001|0007|Fornecedor",
                           "03/03|7.5|a Pagar|Pedido de Compra 000001|0007|Fornecedor"}));

    // the list: billed orders only when ticked, shown in gray
    QTest::mouseClick(frame.bt_pesquisar, Qt::LeftButton);
    EXPECT_TRUE(DM->ComprasQuery->isEmpty());
    frame.ck_faturado->setChecked(true);
    QTest::mouseClick(frame.bt_pesquisar, Qt::LeftButton);
    ASSERT_EQ(DM->ComprasQuery->recordCount(), 1);
    EXPECT_EQ(frame.grid->datasetModel()->data(frame.grid->model()->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(128, 128, 128));
}

TEST_F(Compras, InstalmentsNotAboveZeroOrOffTheTotalAreRefusedAtTheSaveAndAtTheBilling)
{
    const struct {
        const char *caso;
        QList<double> valores;
        QString recusa;
    } casos[] = {
        {"zero", {15, 0}, "Parcela 2: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"negative", {20, -5},
         "Parcela 2: o valor -R$ 5,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"a cent short", {7.5, 7.49},
         "A soma das parcelas (R$ 14,99) não confere com o total (R$ 15,00): diferença de -R$ 0,01. Verifique!"},
    };
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        DialogoModal d([&](QDialog &dlg) {
            TComprasForm &f = form(dlg);
            linha(f, "000020", 30); // 15.00
            for (double v : c.valores) {
                f.novaparcela();
                DM->FatComprasQuery->setValue("VENCTO", QDate::currentDate().addMonths(1));
                DM->FatComprasQuery->setValue("VALOR", v);
            }
            amb.mensagens.shown.clear();
            f.bt_gravarClick();
            EXPECT_EQ(amb.mensagens.texts(), QStringList({c.recusa}));
            EXPECT_TRUE(dlg.isVisible()) << "the order stays to be corrected";
        });
        QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
        ASSERT_TRUE(d.abriu());
        EXPECT_EQ(coluna(tr, "select count(*) from COMPRAS"), QStringList{"0"});
        EXPECT_EQ(coluna(tr, "select count(*) from FATCOMPRAS"), QStringList{"0"});
    }

    // a delivered order whose stored plan does not add up (an imported invoice) is not billed
    gravarlinha(tr, "COMPRAS", "IDCOMPRA", {{"NCOMPRA", "000001"}, {"EMPRESA", 1}, {"SITUACAO", "Entregue"}, {"VLTOTAL", 15.0}});
    for (double v : {7.5, 7.0})
        gravarlinha(tr, "FATCOMPRAS", "IDFATCOMPRAS", {{"NCOMPRA", "000001"}, {"EMPRESA", 1}, {"VALOR", v},
                                                      {"IDCOMPRA", idcompra()}});
    tr->commitRetaining();
    selecionar(frame);
    amb.mensagens.shown.clear();
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_faturarClick();
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"A soma das parcelas (R$ 14,50) não confere com o total (R$ 15,00): diferença de -R$ 0,50. "
                           "Verifique!"}));
    EXPECT_EQ(coluna(tr, "select count(*) from CONTASPAG"), QStringList{"0"});
    EXPECT_EQ(situacao(), "Entregue");
}

// Escape (the focus in the instalment grid) or the window's close button asks before a purchase
// order with unsaved work is thrown away; an order opened and left untouched closes at once.
TEST_F(Compras, EscapeAsksBeforeThrowingAwayAnOrderWithUnsavedWork)
{
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    const QString pergunta = "Existem alterações que não foram gravadas.\nDeseja sair sem gravar?";
    DialogoModal d([&](QDialog &dlg) {
        TComprasForm &f = form(dlg);
        f.cb_fornecedor->setCurrentIndex(f.cb_fornecedor->findText("PARAFUSOS BRASIL LTDA"));
        f.fornecedorEscolhido();
        linha(f, "000020", 30);
        f.novaparcela();
        DM->FatComprasQuery->setValue("VALOR", 15.0);
        f.grid_parcelas->setFocus();
        amb.mensagens.shown.clear();
        amb.mensagens.answer(QMessageBox::No);
        QTest::keyClick(f.grid_parcelas, Qt::Key_Escape);
        EXPECT_EQ(amb.mensagens.texts(), QStringList{pergunta});
        EXPECT_TRUE(dlg.isVisible()) << "\"Não\" keeps the order";
        EXPECT_EQ(valores(DM->ICompraQuery, "NPROD"), QStringList{"000020"});
        amb.mensagens.answer(QMessageBox::No);
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(amb.mensagens.shown.size(), 2);
        amb.mensagens.answer(QMessageBox::Yes);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    });
    QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(coluna(tr, "select count(*) from ICOMPRA"), QStringList{"0"});
    EXPECT_EQ(coluna(tr, "select count(*) from FATCOMPRAS"), QStringList{"0"});

    DialogoModal intocado([&](QDialog &dlg) {
        amb.mensagens.shown.clear();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    });
    QTest::mouseClick(frame.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(intocado.abriu());
}

TEST_F(Compras, DeletionTakesEverythingAndNeedsTheFinanceRights)
{
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    frame.ck_faturado->setChecked(true);
    novopedido(frame);
    const qint64 id = idcompra();
    compras::confirmarentrega(tr, id);
    compras::faturar(tr, id);
    // one payable settled, with its account movement
    db::Query::exec(tr, "update CONTASPAG set SITUACAO = 'Pago' where PARCELA = '01/03'");
    gravarlinha(tr, "ICONTAS", "IDICONTA", {{"IDCONTA", 1}, {"VALOR", -5.0}, {"IDCOMPRA", id}, {"DESCRICAO", "Pagamento"}});
    tr->commitRetaining();

    db::Query::exec(tr, "update NIVELACESSO set FIN_MOV_DEL = 2 where IDNIVEL = 1");
    tr->commitRetaining();
    amb.principal.carregaracesso(ambiente::ADMIN);
    selecionar(frame);
    frame.bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Sem permissão de acesso.");
    EXPECT_EQ(coluna(tr, "select count(*) from CONTASPAG"), QStringList{"3"});

    db::Query::exec(tr, "update NIVELACESSO set FIN_MOV_DEL = 1 where IDNIVEL = 1");
    tr->commitRetaining();
    amb.principal.carregaracesso(ambiente::ADMIN);
    selecionar(frame);
    amb.mensagens.answer(QMessageBox::Yes);
    frame.bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text,
              "Deseja excluir o registro selecionado?\nCom isso os produtos desse pedido serão debitados do estoque e seu faturamento será excluido.\nNúmero do Pedido: 000001");
    for (const char *t : {"COMPRAS", "ICOMPRA", "FATCOMPRAS", "CONTASPAG", "ICONTAS", "PRODMOV", "IPRODMOV", "PRODUTOSFORNE"})
        EXPECT_EQ(coluna(tr, QString("select count(*) from %1").arg(t)), QStringList{"0"}) << t;
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 4.0);
    EXPECT_DOUBLE_EQ(precocompra("000012"), 1.0);
}

TEST_F(Compras, PrintShowsOrderSupplierAndTotals)
{
    amb.config({{"CASASDEC_PROD", 3}, {"TIMB_COMPRA", "S"}, {"TIMBRADO", "/nao/existe.png"}});
    TFrameCompras frame;
    novopedido(frame);
    TRelCompraForm rel;
    rel.abrir(idcompra());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("pedido.pdf");
    ASSERT_TRUE(rel.relatorio().exportPdf(arquivo));
    const QString t = pdf::texto(arquivo);
    EXPECT_TRUE(t.contains("PEDIDO DE COMPRA"));
    EXPECT_TRUE(t.contains("PARAFUSOS BRASIL LTDA / PARABRAS"));
    EXPECT_TRUE(t.contains("CAMPINAS / SP"));
    EXPECT_TRUE(t.contains("R$ 1,250")) << "unit price with three decimals";
    EXPECT_TRUE(t.contains("R$ 2,50")) << "line total with two";
    EXPECT_TRUE(t.contains("R$ 17,50"));
    EXPECT_FALSE(t.contains("Cabeçalho 1")) << "letterhead mode: no header lines";
}

TEST_F(Compras, MailedToTheSupplierWithThePrintedOrder)
{
    SmtpSink sink;
    amb.ini().writeString("geral", segredo::CHAVE_INI, segredo::novachave());
    db::Query::exec(tr,
                    "insert into EMAIL (IDEMAIL, IDENTIFICA, HOST, PORTA, USUARIO, SENHA, EMAIL, NOMEREMETENTE, USASSL, USATSL, AUTENTICA, MENSAGEMPADRAO) values (1, 'Compras', '127.0.0.1', :porta, 'loja', :senha, 'compras@loja.com.br', 'Loja', 'N', 'N', 'N', 'Segue o pedido.')",
                    {{"porta", QString::number(sink.porta())}, {"senha", segredo::cifrar("x")}});
    tr->commitRetaining();
    registrarCadastrosTelas();
    QDir(QDir(appDir()).filePath("arquivos/anexos_compras")).removeRecursively(); // a new installation
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    novopedido(frame);
    selecionar(frame);
    QString status, para, copias;
    DialogoModal d([&](QDialog &dlg) {
        auto &f = static_cast<TEnvioEmailForm &>(dlg);
        para = f.sEdit2->text();
        copias = f.sListBox1->item(0) ? f.sListBox1->item(0)->text() : QString();
        EXPECT_EQ(f.sEdit4->text(), "PARAFUSOS BRASIL LTDA");
        EXPECT_EQ(f.sEdit1->text(), "Pedido de Compra");
        EXPECT_EQ(f.tipo, "compra");
        f.DBLookupComboBox1->setCurrentIndex(f.DBLookupComboBox1->findData(1));
        f.DBLookupComboBox1Exit();
        f.sBitBtn1Click();
        status = f.StatusPanel->text();
    });
    frame.bt_emailClick();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(para, "vendas@parabras.com.br");
    EXPECT_EQ(copias, "gerente@parabras.com.br");
    EXPECT_EQ(status, "Concluído!");
    ASSERT_EQ(sink.mensagens.size(), 1);
    const auto &m = sink.mensagens[0];
    EXPECT_EQ(m.para, (QStringList{"vendas@parabras.com.br", "gerente@parabras.com.br"}));
    EXPECT_FALSE(m.dados.contains("gerente@parabras.com.br")) << "copies only in the envelope";
    EXPECT_TRUE(m.dados.contains("filename=\"pedido_000001.pdf\""));
    const QString arquivo = arquivodocumentoemail("compra", "000001");
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString t = pdf::texto(arquivo);
    EXPECT_TRUE(t.contains("000001"));
    EXPECT_TRUE(t.contains("PARAFUSOS BRASIL LTDA"));
    EXPECT_TRUE(t.contains("R$ 17,50"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
