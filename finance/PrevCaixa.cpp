/*
 * Shows expected payments and receipts per account over the coming days or months, with a balance
 * per period, and exports the table. atualizar does the main work: periodos gives the date ranges,
 * soma writes one subquery per range, and two queries fill the grid, one for the account rows and
 * one for the totals behind the balance. Amounts are kept in the cells as numbers beside their
 * formatted text, and exportar reads them from there without querying again. The number of periods
 * sets the columns, so all loops over them rely on the same layout: name, periods, hidden group.
 */
#include "PrevCaixa.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"

namespace prevcaixa {

// The role of a money cell's amount.
constexpr int VALOR = Qt::UserRole + 1;

// The text shown in a money cell; the number itself is stored apart under VALOR.
QString dinheiro(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

// The sum over a view of the amounts of one period, for the account row P (codes beginning
// with its code) or, for the totals, for amounts whose own account is shown.
QString soma(const QString &visao, int i, bool totais, const QString &tipo)
{
    // %2 stands twice and one arg fills both, so period 0 reads :pi0 and :pf0, the names atualizar
    // binds. The coalesce turns the null sum of a period without amounts into 0.
    const QString base = QStringLiteral("(select coalesce(sum(V.VALORTOTAL), 0) from %1 V where V.EMPRESA = :pempresa "
                                        "and V.DATAVENCTO between :pi%2 and :pf%2 ")
                             .arg(visao)
                             .arg(i);
    // Here a parent's row takes in its sub-accounts: 100 due on 1.2 appears in row 1.2 and again
    // in row 1.
    if (!totais)
        return base + QStringLiteral("and V.CODHIERARQUIA starting with P.CODHIERARQUIA)");
    // Adding up the rows would count that 100 twice, so the totals go over the amounts themselves.
    // With exists an amount counts once, even if several accounts share its code. tipo becomes
    // part of the SQL text, so it must be a fixed word, as in atualizar.
    return base + QStringLiteral("and exists (select 1 from PLANODECONTA C where C.CODHIERARQUIA = V.CODHIERARQUIA "
                                 "and C.TIPO = '%1' and C.FLUXO = 'sim'))")
                      .arg(tipo);
}

} // namespace prevcaixa

TFramePrevCaixa::TFramePrevCaixa(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePrevCaixa"));
    auto *titulo = new QLabel(QStringLiteral("Demonstrativo Financeiro"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    cb_periodo = new QComboBox(this);
    cb_periodo->setObjectName(QStringLiteral("cb_periodo"));
    cb_periodo->addItems({QStringLiteral("Semestral"), QStringLiteral("Semanal")});
    bt_atualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    bt_atualizar->setObjectName(QStringLiteral("bt_atualizar"));
    bt_exportar = new QPushButton(QStringLiteral("Exportar"), this);
    bt_exportar->setObjectName(QStringLiteral("bt_exportar"));
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    auto *topo = new QHBoxLayout;
    topo->addWidget(titulo);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    topo->addWidget(cb_periodo);
    topo->addWidget(bt_atualizar);
    topo->addWidget(bt_exportar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);

    // A new choice in cb_periodo is not connected to a reload here; it takes effect at the next
    // Atualizar or resize.
    connect(bt_atualizar, &QPushButton::clicked, this, &TFramePrevCaixa::atualizar);
    connect(bt_exportar, &QPushButton::clicked, this, &TFramePrevCaixa::exportar);
}

// The constructor runs no query: the resize event Qt sends when the widget is first shown loads
// the grid. Later resizes query the database again.
void TFramePrevCaixa::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    atualizar();
}

// First and last day of each period, both included, as the SQL uses between. Weekly gives seven
// single days from hoje on, otherwise six whole months, the first from its day 1 even when hoje is
// later.
QList<QPair<QDate, QDate>> TFramePrevCaixa::periodos(bool semanal, const QDate &hoje)
{
    QList<QPair<QDate, QDate>> p;
    if (semanal) {
        for (int k = 0; k < 7; ++k)
            p.append({hoje.addDays(k), hoje.addDays(k)});
    } else {
        for (int k = 0; k < 6; ++k) {
            // addMonths shortens the day where needed, so from 31 January k = 1 lands on the last
            // day of February and no month is skipped. Only its year and month are used; the end
            // is the day before the next month's first.
            const QDate mes = hoje.addMonths(k);
            const QDate inicio(mes.year(), mes.month(), 1);
            p.append({inicio, inicio.addMonths(1).addDays(-1)});
        }
    }
    return p;
}

// Needs a valid date: an invalid one has month 0, which would index before the array.
QString TFramePrevCaixa::titulomes(const QDate &d)
{
    static const char *const meses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                        "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QString::fromLatin1(meses[d.month() - 1]) + QLatin1Char('/') + QString::number(d.year());
}

QString TFramePrevCaixa::titulodia(const QDate &d)
{
    static const char *const dias[] = {"Segunda-Feira", "Terça-Feira", "Quarta-Feira", "Quinta-Feira",
                                       "Sexta-Feira", "Sábado", "Domingo"};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the order of the names and the - 1.
    // The names have accents and are read as UTF-8.
    return QString::fromUtf8(dias[d.dayOfWeek() - 1]) + QLatin1Char('\n') + d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Rebuilds the whole grid, header included, since the number of columns changes with the period: 8
// for six months, 9 for seven days.
void TFramePrevCaixa::atualizar()
{
    using namespace prevcaixa;
    const bool dias = semanal();
    const QList<QPair<QDate, QDate>> ps = periodos(dias, agora().date());
    const int n = int(ps.size());
    // clear and build the header
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(n + 2);
    QStringList cab{QString()};
    for (const auto &p : ps)
        cab << (dias ? titulodia(p.first) : titulomes(p.first));
    cab << QStringLiteral("Grupo");
    grid->setHorizontalHeaderLabels(cab);
    // The day titles have two lines and need the taller header.
    grid->horizontalHeader()->setFixedHeight(dias ? 38 : 21);
    grid->setColumnWidth(0, 200);
    for (int c = 1; c <= n; ++c)
        grid->setColumnWidth(c, 90);
    // Shows the other columns again as well as hiding the last: column 7 is the hidden group with
    // six periods but the seventh day with seven, and a column stays hidden until told otherwise.
    for (int c = 0; c < n + 2; ++c)
        grid->setColumnHidden(c, c == n + 1);
    grid->setColumnWidth(n + 1, 1);

    // One set of values serves both queries, as their subqueries use the same parameter names.
    QVariantMap params{{QStringLiteral("pempresa"), empresaatual()}};
    for (int i = 0; i < n; ++i) {
        params.insert(QStringLiteral("pi%1").arg(i), ps.at(i).first);
        params.insert(QStringLiteral("pf%1").arg(i), ps.at(i).second);
    }
    // The select for one group of accounts. Both groups must give the same columns in the same
    // order for the union all; BLOCO comes first so that the sort puts expenses before revenue,
    // then orders by code and description.
    const auto bloco = [&](int ordem, const QString &tipo, const QString &visao) {
        QStringList somas;
        for (int i = 0; i < n; ++i)
            somas << soma(visao, i, false, tipo) + QStringLiteral(" as S%1").arg(i);
        return QStringLiteral("select distinct %1 as BLOCO, P.CODHIERARQUIA, P.DESCRICAO, "
                              "char_length(coalesce(P.CODHIERARQUIA, '')) as TAM, cast('%2' as varchar(10)) as GRUPO, %3 "
                              "from PLANODECONTA P where P.TIPO = '%2' and P.FLUXO = 'sim'")
            .arg(ordem)
            .arg(tipo, somas.join(QStringLiteral(", ")));
    };
    try {
        db::Query contas(DM->Database, DM->Transaction);
        contas.setSQL(bloco(1, QStringLiteral("Despesas"), QStringLiteral("CONTASAPAGPLANOCONTA"))
                      + QStringLiteral(" union all ")
                      + bloco(2, QStringLiteral("Receitas"), QStringLiteral("CONTASARECPLANOCONTA"))
                      + QStringLiteral(" order by 1, 2, 3"));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            contas.setParam(it.key(), it.value());
        contas.open();

        // D0, R0, D1, R1 and so on, all in one row: RDB$DATABASE is Firebird's table with a single
        // record.
        QStringList totais;
        for (int i = 0; i < n; ++i) {
            totais << soma(QStringLiteral("CONTASAPAGPLANOCONTA"), i, true, QStringLiteral("Despesas"))
                          + QStringLiteral(" as D%1").arg(i);
            totais << soma(QStringLiteral("CONTASARECPLANOCONTA"), i, true, QStringLiteral("Receitas"))
                          + QStringLiteral(" as R%1").arg(i);
        }
        db::Query tot(DM->Database, DM->Transaction);
        tot.setSQL(QStringLiteral("select ") + totais.join(QStringLiteral(", ")) + QStringLiteral(" from RDB$DATABASE"));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            tot.setParam(it.key(), it.value());
        tot.open();

        // a money cell shows the amount and keeps it as a number for the spreadsheet
        const auto celula = [this](int row, int col, const QString &texto, const QColor &cor = {},
                                   const QVariant &valor = {}) {
            auto *item = new QTableWidgetItem(texto);
            item->setData(prevcaixa::VALOR, valor);
            if (col > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cor.isValid())
                item->setForeground(cor);
            grid->setItem(row, col, item);
        };
        int row = 0;
        // Two rows more than the accounts, for the blank one and the balance: 10 accounts fill
        // rows 0 to 9, row 10 stays blank and row 11 has the balance.
        grid->setRowCount(contas.recordCount() + 2);
        for (contas.first(); !contas.eof(); contas.next(), ++row) {
            const QString grupo = contas.asString(QStringLiteral("GRUPO"));
            const QColor cor = grupo == QLatin1String("Receitas") ? QColor(0, 128, 0) : QColor(Qt::red);
            // The indent follows the length of the code: "1" gets none, "1.2" two spaces, "1.2.3"
            // four. An empty code would give -1, so it is held at 0.
            const int recuo = qMax<qint64>(0, contas.asInteger(QStringLiteral("TAM")) - 1);
            celula(row, 0, QString(recuo, QLatin1Char(' ')) + contas.asString(QStringLiteral("DESCRICAO")), cor);
            for (int i = 0; i < n; ++i) {
                const double v = contas.asFloat(QStringLiteral("S%1").arg(i));
                celula(row, i + 1, dinheiro(v), cor, v);
            }
            celula(row, n + 1, grupo, cor);
        }
        ++row; // one empty row before the balance
        celula(row, 0, QStringLiteral("[=] SALDO FINAL"));
        for (int i = 0; i < n; ++i) {
            // Revenue minus expenses of that period alone, not carried over from the one before:
            // 1500 and 2000 give -500.
            const double v = tot.asFloat(QStringLiteral("R%1").arg(i)) - tot.asFloat(QStringLiteral("D%1").arg(i));
            celula(row, i + 1, dinheiro(v), {}, v);
        }
    } catch (const db::DbError &e) {
        // Drops rows already written, so a failure halfway does not leave a partial table.
        grid->setRowCount(0);
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Exports the grid as it stands, for the period last loaded.
void TFramePrevCaixa::exportar()
{
    ui::XlsxTable t;
    const int colunas = grid->columnCount() - 1; // the hidden group column stays out
    for (int c = 0; c < colunas; ++c) {
        // The line break in the day titles becomes a space, so each title is on one line.
        const QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        t.headers << (h ? h->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString());
    }
    // the amounts as numbers in the money format
    t.formats << QString();
    // One format per exported column, lined up with the headers; the first holds names and gets
    // none.
    for (int c = 1; c < colunas; ++c)
        t.formats << ui::XLSX_MOEDA;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QVariantList linha;
        for (int c = 0; c < colunas; ++c) {
            // The blank row has no items at all and gives empty texts. Cells without a number,
            // such as the names, fall back to their text.
            const QTableWidgetItem *i = grid->item(r, c);
            const QVariant valor = i ? i->data(prevcaixa::VALOR) : QVariant();
            linha << (valor.isValid() ? valor : QVariant(i ? i->text() : QString()));
        }
        t.rows << linha;
    }
    ui::exportXlsx(t, QStringLiteral("Demonstrativo Financeiro"), this);
}
