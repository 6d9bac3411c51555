// The routines of the open document forms, reached by name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "DocumentosAbertos.h"

TEST(DocumentosAbertos, TheLatestOpenFormAnswersUntilItCloses)
{
    QStringList chamadas;
    EXPECT_FALSE(docaberto::chamar("TVendasForm", "somatotal"));
    {
        docaberto::Aberto venda("TVendasForm", {{"somatotal", [&] { chamadas << "venda 1"; }}});
        auto outra = std::make_unique<docaberto::Aberto>(
            "TVendasForm", docaberto::Rotinas{{"somatotal", [&] { chamadas << "venda 2"; }}});
        EXPECT_TRUE(docaberto::chamar("TVendasForm", "somatotal"));
        EXPECT_FALSE(docaberto::chamar("TVendasForm", "soma")) << "no such routine";
        EXPECT_FALSE(docaberto::aberto("TPreVendaForm"));
        outra.reset();
        EXPECT_TRUE(docaberto::chamar("TVendasForm", "somatotal"));
    }
    EXPECT_FALSE(docaberto::aberto("TVendasForm"));
    EXPECT_FALSE(docaberto::chamar("TVendasForm", "somatotal"));
    EXPECT_EQ(chamadas, (QStringList{"venda 2", "venda 1"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
