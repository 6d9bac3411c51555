// Sales and service-order commissions: both origins of each, the checks of "Gerar" and the
// totals, read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "DialogoModal.h"
#include "GeraRelComissao.h"
#include "GeraRelComissaoOS.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

// Shared base of the two commission fixtures: it creates employees with their rates, and
// receivables tied to a sale or to a service order. The derived fixtures add their own scenario in
// SetUp().
class Comissao : public Relatorios {
protected:
    static int funcionario(int empresa, const QString &nome, double comvenda, double comservico)
    {
        // The id is drawn from the generator before the insert, using the one-row system table, so
        // that it can be returned and used in sales, orders and dialog fields.
        const int id = db::Query::scalar(DM->Transaction, "select gen_id(GEN_FUNCIONARIOS_ID, 1) from RDB$DATABASE").toInt();
        exec("insert into FUNCIONARIOS (IDFUNCIONARIO, EMPRESA, NOME, VENDEDOR, TECNICO, COMVENDA, COMSERVICO, COMS, "
             "COMP) values (:id, :e, :n, 'Sim', 'Sim', :cv, :cs, 1, 1)",
             {{"id", id}, {"e", empresa}, {"n", nome}, {"cv", comvenda}, {"cs", comservico}});
        return id;
    }
    static int idvenda(const QString &nvenda)
    {
        // Searches company 1 only; a number that does not exist gives 0 after toInt().
        return db::Query::scalar(DM->Transaction, "select IDVENDA from VENDAS where NVENDA = :n and EMPRESA = 1",
                                 {{"n", nvenda}})
            .toInt();
    }
    // A receivable of a sale (idvenda) or of a service order (idos).
    static void receber(const QVariant &idvenda, const QVariant &idos, double valor, const QVariant &valorpag,
                        const QString &situacao, const QDate &pagamento)
    {
        // The caller fills one of the two ids and passes an empty QVariant for the other, which is
        // stored as null. The due date is fixed at 01/03/2026, which the row patterns expect, and
        // an invalid payment date also becomes null.
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, IDVENDA, IDOS, VALOR, VALORPAG, SITUACAO, DATAVENCTO, "
             "DATAPAG) values (gen_id(GEN_CONTASREC_ID, 1), 1, :v, :o, :valor, :pago, :s, :venc, :pag)",
             {{"v", idvenda}, {"o", idos}, {"valor", valor}, {"pago", valorpag}, {"s", situacao},
              {"venc", QDate(2026, 3, 1)}, {"pag", pagamento.isValid() ? QVariant(pagamento) : QVariant()}});
    }

    QString gerar(TGeraRelForm &d)
    {
        previews.clear();
        d.sBitBtn1->click();
        // A refused "Gerar" leaves no preview, and the empty string returned then is what the
        // tests of the mandatory fields look for.
        return previews.isEmpty() ? QString() : previews.last();
    }
};

class ComissaoVendas : public Comissao {
protected:
    int vendedor = 0;
    void SetUp() override
    {
        Comissao::SetUp();
        vendedor = funcionario(1, "CARLOS", 5, 0);
        const int outro = funcionario(1, "OUTRO", 5, 0);
        // At 5 % this order earns 50,00. Each of the three orders after BETO's fails one condition
        // for the default report: not billed, billed the day before, or sold by another employee.
        venda(1, "000001", hoje(), "10", "ANA LIMA", 1000, "Faturado", vendedor);
        venda(1, "000002", hoje(), "11", "BETO", 10.10, "Faturado", vendedor); // 0,505 rounds to 0,51
        venda(1, "000003", hoje(), "12", "CARLA", 500, "a Faturar", vendedor);
        venda(1, "000004", hoje().addDays(-1), "13", "DIEGO", 300, "Faturado", vendedor);
        venda(1, "000005", hoje(), "14", "ELISA", 700, "Faturado", outro);
        receber(idvenda("000001"), {}, 500, 500, "Recebida", hoje());
        // The installment is 300 but 120 came in, which separates a commission on the received
        // amount, 6,00, from one on the installment, 15,00.
        receber(idvenda("000001"), {}, 300, 120, "Recebida", hoje()); // partly received
        receber(idvenda("000001"), {}, 200, 200, "Recebida", hoje());
        receber(idvenda("000002"), {}, 10.10, 10.10, "Recebida", hoje());
        receber(idvenda("000003"), {}, 500, 500, "Recebida", hoje());
        receber(idvenda("000004"), {}, 300, {}, "a Receber", QDate()); // billed, not yet received
    }
    // Setting the code from code does not look the employee up; the call to funcionarioEnter()
    // does that and fills in the name, which the dialog requires before it generates.
    void escolher(TGeraRelComissaoForm &d)
    {
        d.vendedor_.codigo->setText(QString::number(vendedor));
        d.funcionarioEnter(d.vendedor_);
    }
};

TEST_F(ComissaoVendas, PorPedidoEPorRecebimentoContandoCadaPedidoUmaVez)
{
    auto d = dialogo<TGeraRelComissaoForm>();
    escolher(*d);
    EXPECT_EQ(d->vendedor_.nome->text(), "CARLOS");
    const QString pedidos = salvarplanilha("comissao");
    QString t = gerar(*d);
    auto p = conferirplanilha(pedidos);
    // the date and the time print under one heading
    EXPECT_EQ(titulos(p), QStringList({"EMP", "Nº PEDIDO", "DATA - HORA DA VENDA", "", "COD CLI", "CLIENTE", "STATUS",
                                       "VALOR VENDA", "COMISSÃO"}));
    // The rate is used for the calculation but must not reach the spreadsheet as a column.
    EXPECT_FALSE(titulos(p).contains("COMVENDA"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[1][7].valor, "1000");
    EXPECT_EQ(p[1][7].formato, "\"R$ \"#,##0.00");
    EXPECT_TRUE(t.contains("RELATÓRIO DE COMISSÃO")) << t.toStdString();
    EXPECT_TRUE(t.contains("VENDEDOR: CARLOS - DATA DO PEDIDO: 05/03/2026 À 05/03/2026"));
    EXPECT_TRUE(tem(t, "000001\\s+05/03/2026\\s+10:00\\s+10\\s+ANA LIMA\\s+Faturado\\s+R\\$ 1.000,00\\s+R\\$ 50,00"));
    EXPECT_TRUE(tem(t, "BETO\\s+Faturado\\s+R\\$ 10,10\\s+R\\$ 0,51"));
    for (const char *fora : {"CARLA", "DIEGO", "ELISA"})
        EXPECT_FALSE(t.contains(QString::fromLatin1(fora))) << fora;
    // The totals add the two orders as printed: 1000 + 10.10 and 50 + 0.51.
    EXPECT_TRUE(tem(t, "EMPRESA: 1 - MINHA EMPRESA\\s+R\\$ 1.010,10\\s+R\\$ 50,51")) << t.toStdString();

    // a period that reaches the day before takes in the order billed then, whose receivable
    // is still open
    d->datas.definir(hoje().addDays(-1), hoje());
    t = gerar(*d);
    EXPECT_TRUE(t.contains("DIEGO"));

    // Back to the single day, so that the second origin is compared with the first over the same
    // period.
    d->datas.definir(hoje(), hoje());
    // From here the report starts from what was received. CARLA's receivable is paid but her order
    // is not billed, and DIEGO's order is billed but not paid, so both stay out.
    d->sRadioGroup1->button(1)->click();
    const QString recebimentos = salvarplanilha("recebimentos");
    t = gerar(*d);
    p = conferirplanilha(recebimentos);
    EXPECT_EQ(p.size(), 1 + 4); // the headings, three receivables of ANA LIMA, one of BETO
    EXPECT_TRUE(t.contains("VENDEDOR: CARLOS - DATA DE PAGAMENTO: 05/03/2026 À 05/03/2026")) << t.toStdString();
    // one row per receivable at the received amount; the order's total counts once
    EXPECT_EQ(t.count("ANA LIMA"), 3);
    EXPECT_TRUE(tem(t, "R\\$ 1.000,00\\s+05/03/2026\\s+01/03/2026\\s+R\\$ 120,00\\s+R\\$ 6,00"));
    EXPECT_TRUE(tem(t, "R\\$ 10,10\\s+05/03/2026\\s+01/03/2026\\s+R\\$ 10,10\\s+R\\$ 0,51"));
    EXPECT_FALSE(t.contains("CARLA"));
    EXPECT_FALSE(t.contains("DIEGO"));
    // Commissions by receivable: 25 + 6 + 10 + 0.51 = 41.51. The sales total stays at 1.010,10
    // because the 1000 of the order behind three rows is added once, not three times.
    EXPECT_TRUE(tem(t, "EMPRESA: 1 - MINHA EMPRESA\\s+R\\$ 1.010,10\\s+R\\$ 41,51")) << t.toStdString();
    EXPECT_TRUE(acoes.contains("Salvar Planilha"));
}

TEST_F(ComissaoVendas, VendedorEDataObrigatorios)
{
    auto d = dialogo<TGeraRelComissaoForm>();
    // No salesman has been chosen yet, and the default dates are valid, so the message can concern
    // only the salesman.
    EXPECT_TRUE(gerar(*d).isEmpty());
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_EQ(mensagens.last().text, "Vendedor de preenchimento obrigatório!");

    escolher(*d);
    d->datas.de->clear();
    EXPECT_TRUE(gerar(*d).isEmpty());
    EXPECT_EQ(mensagens.last().text, "Data do pedido de preenchimento obrigatório!");

    // a code changed without Enter no longer carries the old salesman's name
    d->datas.definir(hoje(), hoje());
    d->vendedor_.codigo->setFocus();
    d->vendedor_.codigo->selectAll();
    // Real key presses are used because the edit signals of typing differ from those of setText().
    // The first key replaces the selected code, and the name must vanish at once, without waiting
    // for Enter.
    QTest::keyClicks(d->vendedor_.codigo, "999");
    EXPECT_TRUE(d->vendedor_.nome->text().isEmpty());
    EXPECT_TRUE(gerar(*d).isEmpty());
    EXPECT_EQ(mensagens.last().text, "Vendedor de preenchimento obrigatório!");
}

class ComissaoOS : public Comissao {
protected:
    int tecnico = 0, vendedor = 0;
    int os1 = 0;
    void SetUp() override
    {
        Comissao::SetUp();
        // The situations go in before the dialog is created, since it offers them as a list of
        // check boxes; "Aberta" becomes item 0 there.
        for (const char *s : {"Aberta", "Concluída"})
            exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, 1)",
                 {{"s", QString::fromUtf8(s)}});
        // Both employees must exist before the first order, because os() stores their ids. Their
        // rates differ, so a result shows whose rate was applied: 10 % and 20 % for the
        // technician, 1 % and 2 % for the salesman, parts first.
        tecnico = funcionario(1, "TEC ZE", 10, 20);
        vendedor = funcionario(1, "VEND LU", 1, 2);
        os1 = os("000001", "ANA LIMA", "Concluída", 100, 50, hoje());
        os("000002", "BETO", "Aberta", 80, 40, QDate());           // not concluded
        // Its situation is open but it has a conclusion date, so it tells the date condition apart
        // from the filter on situations.
        os("000003", "CARLA", "Aberta", 10, 10, hoje());
        os("000004", "DIEGO", "Concluída", 1, 1, hoje().addDays(-5));
        // Three payments of 50 add up to the order's total of 150 (parts 100, services 50).
        for (int i = 0; i < 3; ++i)
            receber({}, os1, 50, 50, "Recebida", hoje());
        receber({}, os1, 50, 50, "a Receber", hoje()); // paid date but not received
    }
    // Creates an order for the technician and the salesman of the fixture and returns its id. The
    // total is the sum of parts and services, and an invalid conclusion date is stored as null.
    int os(const QString &nordem, const QString &nome, const QString &situacao, double pecas, double servicos,
           const QDate &conclusao)
    {
        const int id = db::Query::scalar(DM->Transaction, "select gen_id(GEN_ORDEMSERVICO_ID, 1) from RDB$DATABASE").toInt();
        exec("insert into ORDEMSERVICO (IDORDEM, EMPRESA, NORDEM, IDCLIENTE, NOMECLIENTE, SITUACAO, IDTECNICO, "
             "TECNICO, IDVENDEDOR, VENDEDOR, VLPECAS, VLSERVICOS, VLTOTAL, DATACADASTRO, DATACONCLUSAO) values "
             "(:id, 1, :n, '10', :nome, :s, :t, 'TEC ZE', :v, 'VEND LU', :p, :sv, :tot, :cad, :conc)",
             {{"id", id}, {"n", nordem}, {"nome", nome}, {"s", situacao}, {"t", tecnico}, {"v", vendedor},
              {"p", pecas}, {"sv", servicos}, {"tot", pecas + servicos}, {"cad", QDate(2026, 3, 1)},
              {"conc", conclusao.isValid() ? QVariant(conclusao) : QVariant()}});
        return id;
    }
    // The dialog has two employee fields with the same behaviour; the caller passes the one to
    // fill.
    void escolher(CampoFuncionario &campo, int id, TGeraRelComissaoOSForm &d)
    {
        campo.codigo->setText(QString::number(id));
        d.funcionarioEnter(campo);
    }
};

TEST_F(ComissaoOS, ConclusaoEContasRecebidasDoTecnicoOuDoVendedor)
{
    auto d = dialogo<TGeraRelComissaoOSForm>();
    // This click checks the situations: the open order 000003 is listed in the first report next
    // to the concluded 000001.
    d->sCheckBox1->click();
    escolher(d->tecnico, tecnico, *d);
    EXPECT_EQ(d->tecnico.nome->text(), "TEC ZE");
    const QString planilha = salvarplanilha("comissao_os");
    QString t = gerar(*d);
    const auto p = conferirplanilha(planilha);
    // Each commission takes two columns, the rate and the amount, under one heading; the empty
    // titles stand for the amounts.
    EXPECT_EQ(titulos(p), QStringList({"EMP", "Nº DA OS", "CADASTRO", "CONCLUSÃO", "R$ SERV.", "COM. SERVIÇOS", "",
                                       "R$ PROD.", "COM. PRODUTOS", ""}));
    EXPECT_TRUE(t.contains("TÉCNICO: TEC ZE - DATA DE CONCLUSÃO: 05/03/2026 À 05/03/2026")) << t.toStdString();
    // services 50 at 20 %, parts 100 at 10 %
    EXPECT_TRUE(tem(t, "000001\\s+01/03/2026\\s+05/03/2026\\s+R\\$ 50,00\\s+20,00 %\\s+R\\$ 10,00\\s+R\\$ 100,00\\s+"
                       "10,00 %\\s+R\\$ 10,00"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("000003"));
    // Order 000002 has no conclusion date and 000004 was concluded five days earlier, so neither
    // is in the period.
    EXPECT_FALSE(t.contains("000002"));
    EXPECT_FALSE(t.contains("000004"));
    // Order 000003 adds 10 at 20 % and 10 at 10 % to the first one: services 10 + 2 = 12, parts 10
    // + 1 = 11.
    EXPECT_TRUE(tem(t, "EMPRESA: 1 - MINHA EMPRESA\\s+R\\$ 12,00\\s+R\\$ 11,00"));

    // the salesman's own rates; only the checked situations
    d->tecnico.codigo->clear();
    d->tecnico.nome->clear();
    escolher(d->vendedor_, vendedor, *d);
    d->sCheckListBox1->item(0)->setCheckState(Qt::Unchecked); // "Aberta"
    t = gerar(*d);
    EXPECT_TRUE(t.contains("VENDEDOR: VEND LU")) << t.toStdString();
    EXPECT_TRUE(tem(t, "R\\$ 50,00\\s+2,00 %\\s+R\\$ 1,00\\s+R\\$ 100,00\\s+1,00 %\\s+R\\$ 1,00"));
    EXPECT_FALSE(t.contains("000003"));

    // three receivables received in the period: three rows at the services rate, the
    // order's total once
    d->sRadioGroup1->button(1)->click();
    t = gerar(*d);
    EXPECT_TRUE(t.contains("VENDEDOR: VEND LU - DATA DE PAGAMENTO: 05/03/2026 À 05/03/2026")) << t.toStdString();
    EXPECT_EQ(t.count("ANA LIMA"), 3);
    EXPECT_TRUE(tem(t, "R\\$ 150,00\\s+05/03/2026\\s+01/03/2026\\s+R\\$ 50,00\\s+R\\$ 1,00"));
    // Each 50 earns 1,00 at the salesman's 2 %, three in all. The order total is 150 once, not
    // 450, and the fourth receivable is left out by its situation although it has a payment date.
    EXPECT_TRUE(tem(t, "EMPRESA: 1 - MINHA EMPRESA\\s+R\\$ 150,00\\s+R\\$ 3,00")) << t.toStdString();

    // no situation checked: empty, zero totals
    d->sCheckBox1->setChecked(true);
    d->sCheckBox1->click();
    t = gerar(*d);
    EXPECT_FALSE(t.contains("ANA LIMA"));
    EXPECT_TRUE(tem(t, "R\\$ 0,00\\s+R\\$ 0,00"));
}

TEST_F(ComissaoOS, UmFuncionarioSomente)
{
    auto d = dialogo<TGeraRelComissaoOSForm>();
    struct Caso {
        bool vend, tec;
        const char *mensagem;
    } casos[] = {
        {false, false, "Vendedor ou Técnico de preenchimento obrigatório!"},
        {true, true, "Não é permitido preencher o Vendedor e o Técnico, escolhe um!"},
    };
    // The fields are emptied on every pass, so that a case does not inherit the employees of the
    // one before. Both refusals must leave no preview.
    for (const Caso &c : casos) {
        d->vendedor_.codigo->clear();
        d->vendedor_.nome->clear();
        d->tecnico.codigo->clear();
        d->tecnico.nome->clear();
        if (c.vend)
            escolher(d->vendedor_, vendedor, *d);
        if (c.tec)
            escolher(d->tecnico, tecnico, *d);
        EXPECT_TRUE(gerar(*d).isEmpty());
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
        EXPECT_EQ(mensagens.last().text, QString::fromUtf8(c.mensagem));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
