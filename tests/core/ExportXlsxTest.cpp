// Spreadsheet export as another program reads the workbook: numbers stay numbers, money in
// the money format, dates as dates, and a grid's numbers keep the look the grid gives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTemporaryDir>

#include "Xlsx.h"
#include "ui/ExportXlsx.h"

namespace {

// Writes a small table with writeXlsx and reads the workbook back with lerxlsx, so each check sees
// the stored value, cell type and number format.
TEST(Planilha, DinheiroDatasENumerosComSeusFormatos)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("vendas.xlsx");
    ui::XlsxTable t;
    t.headers = {"Data", "Valor", "Qtde", "Cliente"};
    // The invalid QVariant stands for a row without a date. The cases below skip that cell, (2,0).
    t.rows = {{QDate(2026, 3, 5), 1234.5, 3.0, "ANA"}, {QVariant(), -10.0, 1.5, "BETO"}};
    // Three formats serve four columns. The date column's is empty and its cell still gets
    // dd/mm/yyyy, while the last column has none and comes out as General.
    t.formats = {QString(), ui::XLSX_MOEDA, "#,##0.000"};
    QString erro;
    ASSERT_TRUE(ui::writeXlsx(arquivo, t, &erro)) << erro.toStdString();
    const QList<QList<CelulaXlsx>> l = lerxlsx(arquivo);
    // An assertion that stops the test, because the lines below index rows 0 to 2; row 0 holds the
    // headers.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0][1].valor, "Valor");
    EXPECT_EQ(l[0][1].formato, "General");
    // Dates are stored as spreadsheet day numbers: 5 March 2026 is 46086.
    const struct {
        int linha, coluna;
        const char *valor, *tipo, *formato;
    } casos[] = {
        {1, 0, "46086", "n", "dd/mm/yyyy"}, {1, 1, "1234.5", "n", "\"R$ \"#,##0.00"}, {1, 2, "3", "n", "#,##0.000"},
        {1, 3, "ANA", "s", "General"},      {2, 1, "-10", "n", "\"R$ \"#,##0.00"},   {2, 3, "BETO", "s", "General"},
    };
    for (const auto &c : casos) {
        const CelulaXlsx &x = l[c.linha][c.coluna];
        EXPECT_EQ(x.valor, c.valor) << c.linha << "," << c.coluna;
        EXPECT_EQ(x.tipo, c.tipo) << c.linha << "," << c.coluna;
        EXPECT_EQ(x.formato, c.formato) << c.linha << "," << c.coluna;
    }
}

// A grid's model: the value in EditRole, the text shown in DisplayRole.
class Grade : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex & = {}) const override { return 2; }
    int columnCount(const QModelIndex & = {}) const override { return 4; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        static const QVariant valores[2][4] = {{1234.5, 1.5, "0001", 2.5}, {-2.0, 3.0, "0002", 1.0}};
        // The decimals differ by column on purpose: 2.5 shown as "R$ 2,500" must give a money
        // format with three places. "0001" is text in both roles.
        static const char *const mostrados[2][4] = {{"R$ 1.234,50", "1,500", "0001", "R$ 2,500"},
                                                   {"-R$ 2,00", "3,000", "0002", "R$ 1,000"}};
        if (role == Qt::EditRole)
            return valores[i.row()][i.column()];
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(mostrados[i.row()][i.column()]);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringList{"Valor", "Peso", "Código", "Unitário"}.value(s))
                                                              : QVariant();
    }
};

TEST(Planilha, NumerosDaGradeComOFormatoQueElaMostra)
{
    Grade m;
    QTableView grade;
    grade.setModel(&m);
    const ui::XlsxTable t = ui::tableFromView(&grade);
    EXPECT_EQ(t.headers, QStringList({"Valor", "Peso", "Código", "Unitário"}));
    // a price shown with three decimals keeps them
    EXPECT_EQ(t.formats, QStringList({ui::XLSX_MOEDA, "#,##0.000", QString(), "\"R$ \"#,##0.000"}));
    // The number comes from EditRole; the shown text would be "-R$ 2,00".
    EXPECT_EQ(t.rows.value(1).value(0), QVariant(-2.0));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget, and the grid test builds a QTableView.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
