// The supplier picker: active suppliers only, and "OK" writing into every target that applies.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BuscaForne.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "Widgets.h"
#include "ui/DBControls.h"
#include "ui/FormsAbertos.h"

using namespace ambiente;

namespace {

class BuscaFornecedor : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        gravarforne(tr, "0001", "METAIS BRASIL LTDA", "Ativo", 1, {{"UF", "SP"}, {"FONE2", "(11) 3333-4444"}});
        // Stored without a status, this supplier still has to be listed: a blank counts as active.
        gravarforne(tr, "0002", "PARAFUSOS SUL", QString(), 1, {{"UF", "RS"}});
        gravarforne(tr, "0003", "METAIS ANTIGOS", "Inativo", 1, {{"UF", "SP"}});
        gravarforne(tr, "0004", "METAIS DA FILIAL", "Ativo", 2);
        tr->commitRetaining();
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed assertion before its own cancel; amb is
        // still alive here, since members are destroyed after TearDown.
        for (db::Dataset *ds : {DM->ContasPagQuery, DM->ContasPagFixaQuery, DM->CotacaoQuery, DM->FerramentasQuery,
                                DM_OS->OSServTercQuery})
            if (ds->editing())
                ds->cancel();
    }

    static QStringList buscar(const QString &tipo, const QString &texto)
    {
        TBuscaForneForm f;
        f.cb_pesquisa->setCurrentIndex(f.cb_pesquisa->findText(tipo));
        f.ed_pesquisa->setText(texto);
        EXPECT_TRUE(f.pesquisar());
        return valores(f.BuscaQuery, "COD");
    }

    // Runs the picker modally; picks the supplier with that code (none: OK on the empty grid).
    static void escolher(const QString &cod, const QString &sparam = QString())
    {
        TBuscaForneForm f;
        f.sparam = sparam;
        DialogoModal ok([&](QDialog &d) {
            // With no code nothing is searched, so OK meets an empty grid; it must still close the
            // dialog.
            if (!cod.isEmpty()) {
                f.pesquisar();
                const int row = int(valores(f.BuscaQuery, "COD").indexOf(cod));
                ASSERT_GE(row, 0) << cod.toStdString();
                f.grid->selectRow(row);
            }
            QTest::mouseClick(f.bt_ok, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        f.exec();
        EXPECT_TRUE(ok.abriu());
    }
};

TEST_F(BuscaFornecedor, OnlyActiveSuppliersOfTheCompanyAreListed)
{
    TBuscaForneForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Localizar Fornecedor");
    EXPECT_EQ(f.grid->model()->rowCount(), 0) << "the grid starts empty";

    EXPECT_EQ(buscar("Razão Social", ""), QStringList({"0001", "0002"}));
    EXPECT_EQ(buscar("Razão Social", "antigos"), QStringList());
    EXPECT_EQ(buscar("UF", "sp"), QStringList({"0001"}));
    // The phone is stored as "(11) 3333-4444": "3333" occurs in it, but "11 3333" does not because
    // of the bracket between.
    EXPECT_EQ(buscar("Telefones", "3333"), QStringList({"0001"}));
    EXPECT_EQ(buscar("Telefones", "11 3333"), QStringList()) << "the typed text must match as stored";

    // sorting by "Bloqueado" orders by STATUS; no search cap
    amb.limite(1);
    // Two suppliers match with a cap of 1, and both are still loaded without a message.
    f.pesquisar();
    EXPECT_EQ(valores(f.BuscaQuery, "COD").size(), 2);
    auto *h = f.grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(5) + 5, 5));
    EXPECT_EQ(valores(f.BuscaQuery, "COD"), QStringList({"0001", "0002"})) << "descending: \"Ativo\" before a blank";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(BuscaFornecedor, EveryDatasetInEditStateReceivesTheSupplier)
{
    // Both rows stay in edit state together, since a single choice has to reach the payable and
    // the asset.
    db::Dataset *pag = novalinha(DM->ContasPagQuery);
    db::Dataset *fer = novalinha(DM->FerramentasQuery);
    escolher("0001");
    EXPECT_EQ(pag->asString("IDFORNE"), "0001");
    EXPECT_EQ(pag->asString("FORNECEDOR"), "METAIS BRASIL LTDA");
    EXPECT_EQ(fer->asString("IDFORNECEDOR"), "0001");
    EXPECT_EQ(fer->asString("FORNECEDOR"), "METAIS BRASIL LTDA");
    // OK on an empty grid writes nothing
    escolher(QString());
    EXPECT_EQ(pag->asString("IDFORNE"), "0001");
    pag->cancel();
    fer->cancel();

    db::Dataset *fixa = novalinha(DM->ContasPagFixaQuery);
    escolher("0002");
    EXPECT_EQ(fixa->asString("IDFORNE"), "0002");
    EXPECT_EQ(fixa->asString("FORNECEDOR"), "PARAFUSOS SUL");
}

TEST_F(BuscaFornecedor, FormTargetsAreReachedThroughTheOpenForms)
{
    auto standin = [](const QStringList &nomes) {
        auto d = std::make_unique<QDialog>();
        for (const QString &n : nomes)
            (new QLineEdit(d.get()))->setObjectName(n);
        return d;
    };
    // the purchase quotation being edited shows the supplier in its boxes
    auto cotacao = standin({"sEdit1", "sEdit2"});
    ui::FormAberto c("TCotacaoForm", cotacao.get());
    auto produto = standin({"sEdit2", "sEdit3"});
    ui::FormAberto p("TCadProdForm", produto.get());
    escolher("0001");
    EXPECT_TRUE(filho<QLineEdit>(cotacao.get(), "sEdit1")->text().isEmpty()) << "the quotation is not being edited";
    EXPECT_TRUE(filho<QLineEdit>(produto.get(), "sEdit2")->text().isEmpty()) << "no sparam";
    novalinha(DM->CotacaoQuery);
    escolher("0002", "cadprod");
    EXPECT_EQ(filho<QLineEdit>(cotacao.get(), "sEdit1")->text(), "0002");
    EXPECT_EQ(filho<QLineEdit>(cotacao.get(), "sEdit2")->text(), "PARAFUSOS SUL");
    EXPECT_EQ(filho<QLineEdit>(produto.get(), "sEdit2")->text(), "0002");
    EXPECT_EQ(filho<QLineEdit>(produto.get(), "sEdit3")->text(), "PARAFUSOS SUL");

    // "os": the service order's current outsourced service, put into edit state
    db::Dataset *terc = novalinha(DM_OS->OSServTercQuery);
    // post ends the edit state, so the later check shows that the picker itself reopened the row
    // for editing.
    terc->post();
    escolher("0001", "os");
    EXPECT_TRUE(terc->editing());
    EXPECT_EQ(terc->asString("CODFORNECEDOR"), "0001");
    EXPECT_EQ(terc->asString("FORNECEDOR"), "METAIS BRASIL LTDA");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    // The result becomes the exit code, non-zero when a test failed, which is how a test runner
    // learns of it.
    return RUN_ALL_TESTS();
}
