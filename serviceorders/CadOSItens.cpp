// The lines of the service-order form: products, services, worked hours and outsourced
// services, priced from the order's price tables and summed into the order's totals.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "CadOS.h"
#include "Registros.h"
#include "Contexto.h"
#include "DM.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/ColunasGrade.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace cadositens {

// Rounds an amount to two decimals, halves away from zero. Line totals and sums go through here
// before they are stored: 10.00 / 60 * 50 minutes is 8.3333..., which becomes 833 hundredths and
// then 8.33.
double centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Minutes of an "hh:mm" text (seconds after a second ":" are ignored); nothing when the
// text is not a time.
std::optional<int> minutos(const QString &texto)
{
    // Only the first two parts are read, so "08:30:15" counts as 08:30, while "0830" has a single
    // part and is refused.
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    if (partes.size() < 2)
        return std::nullopt;
    bool okh = false, okm = false;
    const int h = partes[0].trimmed().toInt(&okh);
    const int m = partes[1].trimmed().toInt(&okm);
    // The hours have no upper limit because totals such as "100:00" are read back through here
    // too. A caller that needs a time of day checks the 24 hours itself, as horaAlterada does.
    if (!okh || !okm || h < 0 || m < 0 || m > 59)
        return std::nullopt;
    return h * 60 + m;
}

// Minutes as "hh:mm", the hours with at least two digits (6000 gives "100:00").
QString textohoras(int minutos)
{
    // Expects minutes that are not negative, as all callers here supply: 65 gives "01:05". The
    // text can be read back by minutos, which is how stored totals are added up again.
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// A drop-down list editor for one grid column.
class ListaDelegate : public QStyledItemDelegate {
public:
    // Takes a function instead of a finished list: it runs each time an editor opens, so a list
    // that comes from the database is as fresh as the moment of editing.
    ListaDelegate(std::function<QStringList()> itens, QObject *parent)
        : QStyledItemDelegate(parent), m_itens(std::move(itens))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(m_itens());
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // A stored text that is not in the list gives index -1, and the editor then opens with
        // nothing chosen.
        c->setCurrentIndex(c->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString t = static_cast<QComboBox *>(editor)->currentText();
        // The blank entry is stored as null, not as an empty text, so picking it really clears the
        // column.
        model->setData(index, t.isEmpty() ? QVariant() : QVariant(t), Qt::EditRole);
    }

private:
    std::function<QStringList()> m_itens;
};

// A time editor ("hh:mm") for a text column.
class HoraDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        // The mask puts the ":" in place by itself and allows digits only, but it does not limit
        // the values: "99:99" can be typed and is refused later, in horaAlterada.
        e->setInputMask(QStringLiteral("99:99;_"));
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString t = static_cast<QLineEdit *>(editor)->text();
        // The mask's ":" stays in the text even when no digit was typed. Stripping it and the
        // blanks shows whether anything was entered; if not, null is stored instead of a lone ":".
        QString digitos = t;
        digitos.remove(QLatin1Char(':')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
        if (digitos.isEmpty()) {
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        t.replace(QLatin1Char('_'), QLatin1Char('0'));
        model->setData(index, t, Qt::EditRole);
    }
};

// Converts typed text to a number or throws a ConvertError; it never falls back to 0. An empty
// text throws as well.
double numero(const QString &texto)
{
    bool ok = false;
    const QString t = texto.trimmed();
    // The Brazilian reading comes first and decides ambiguous text: "1,5" is 1.5 and "1.500" is
    // 1500. Only what it rejects is tried with the decimal point of the C locale, so swapping the
    // two would turn "1.500" into 1.5.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("'%1' não é um valor numérico válido.").arg(t), {db::DbError::ConvertError});
    return v;
}

// Runs a query on the form's shared transaction and returns its first row as field name to value.
// No row gives an empty map, which callers test with isEmpty(); looking up a name in it yields a
// null QVariant, so writing that to a field clears it.
QVariantMap linha(const QString &sql, const QVariantMap &params)
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty())
        return r;
    for (const db::FieldDef &f : q.fields())
        r.insert(f.name, q.value(f.name));
    return r;
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace cadositens

// Builds the grids, buttons and total fields of the lines and connects them to their handlers. The
// item datasets of DM_OS must exist, and ts_itens, ts_terceirizados and gb_controlehoras must
// already have a QVBoxLayout, since their layouts are cast without a check.
void TCadOSForm::montaritens()
{
    using Col = ui::DatasetModel::Column;
    // Makes one grid over an item dataset. Columns left out of editaveis are for display: the line
    // totals and HORATOT are calculated by itemAlterado and horaAlterada and must not be typed
    // over.
    auto grade = [this](const char *nome, db::Dataset *ds, const QList<Col> &colunas, const QStringList &editaveis) {
        auto *g = new ui::DBGrid(this);
        g->setObjectName(QString::fromLatin1(nome));
        g->verticalHeader()->show();
        g->verticalHeader()->setFixedWidth(16);
        g->setColumns(colunas);
        g->setDataset(ds);
        g->setEditableFields(editaveis);
        g->installEventFilter(this);
        g->setProperty("editaveis", editaveis);
        connect(g, &QAbstractItemView::clicked, this, [this, g, ds](const QModelIndex &i) {
            // Column 0 is the "+" that opens the search window, except in the hours grid, where it
            // is the category. DBGridHoras is read when the click happens, so it does not matter
            // that the member is still unset while the first grids are built.
            if (i.column() == 0 && g != DBGridHoras && !m_travado)
                executar([&] { abrirpicker(ds, QString()); });
        });
        return g;
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
        // Enter has its own meaning here, in the barcode field and in the grids.
        b->setAutoDefault(false);
        return b;
    };
    // A right-aligned, read-only field of the order for a total that the form itself calculates
    // from the lines.
    auto ro = [this](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(DM_OS->OSQuery, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    const QString obs = QStringLiteral("Observações (ctrl + enter pular linha)");

    // products and services
    cb_tabelapreco = new ui::DBComboBox(DM_OS->OSQuery, QStringLiteral("TABELAPRECO"), {}, this);
    cb_tabelapreco->setObjectName(QStringLiteral("cb_tabelapreco"));
    cb_tabelapreco->setMinimumWidth(160);
    cb_tabelaprecos = new ui::DBComboBox(DM_OS->OSQuery, QStringLiteral("TABELAPRECOS"), {}, this);
    cb_tabelaprecos->setObjectName(QStringLiteral("cb_tabelaprecos"));
    cb_tabelaprecos->setMinimumWidth(160);
    ed_codbarras = new QLineEdit(this);
    ed_codbarras->setObjectName(QStringLiteral("ed_codbarras"));
    ed_codbarras->setPlaceholderText(QStringLiteral("(qtde * cod) "));
    ed_codbarras->setToolTip(QStringLiteral("(qtde * cod) "));
    ed_codbarras->setMinimumWidth(220);
    bt_retirarprod = botao("bt_retirarprod", QStringLiteral("Retirar Produto"));
    bt_retirarserv = botao("bt_retirarserv", QStringLiteral("Retirar Serviço"));
    DBGridProd = grade("DBGridProd", DM_OS->OSProdQuery,
                       {{QString(), QStringLiteral("+"), 24, QStringLiteral("+")},
                        {QStringLiteral("NPROD"), QStringLiteral("Código"), 80},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                        {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60},
                        {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 90},
                        {QStringLiteral("BAIXA"), QStringLiteral("Baixar do Estoque?"), 110},
                        {QStringLiteral("DATABAIXA"), QStringLiteral("Data da Baixa"), 90},
                        {QStringLiteral("OBS"), obs, 260}},
                       {QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
                        QStringLiteral("QTDE"), QStringLiteral("BAIXA"), QStringLiteral("DATABAIXA"),
                        QStringLiteral("OBS")});
    // Column 6 is BAIXA, counted with the "+" column as 0. A column added or moved before it means
    // changing this index too.
    DBGridProd->setItemDelegateForColumn(
        6, new cadositens::ListaDelegate(
               [] {
                   return QStringList{QString(), QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Baixado")};
               },
               DBGridProd));
    DBGridServ = grade("DBGridServ", DM_OS->OSServQuery,
                       {{QString(), QStringLiteral("+"), 24, QStringLiteral("+")},
                        {QStringLiteral("NSERVICO"), QStringLiteral("Código"), 80},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                        {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60},
                        {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 90},
                        {QStringLiteral("OBS"), obs, 300}},
                       {QStringLiteral("NSERVICO"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
                        QStringLiteral("QTDE"), QStringLiteral("OBS")});
    // Widgets and sub-layouts created without a parent below are taken over by the page once they
    // are added to its layout, so nothing has to delete them.
    auto *li = static_cast<QVBoxLayout *>(ts_itens->layout());
    auto *barra1 = new QHBoxLayout;
    barra1->addWidget(new QLabel(QStringLiteral("Tabela de Preço (Produtos):")));
    barra1->addWidget(cb_tabelapreco);
    barra1->addSpacing(12);
    barra1->addWidget(new QLabel(QStringLiteral("por Código de Barras:")));
    barra1->addWidget(ed_codbarras);
    barra1->addStretch();
    barra1->addWidget(bt_retirarprod);
    li->addLayout(barra1);
    li->addWidget(DBGridProd, 1);
    auto *barra2 = new QHBoxLayout;
    barra2->addWidget(new QLabel(QStringLiteral(":: Serviços Executados")));
    barra2->addSpacing(12);
    barra2->addWidget(new QLabel(QStringLiteral("Tabela de Preço (Serviços):")));
    barra2->addWidget(cb_tabelaprecos);
    barra2->addStretch();
    barra2->addWidget(bt_retirarserv);
    li->addLayout(barra2);
    li->addWidget(DBGridServ, 1);

    // hours
    DBGridHoras = grade("DBGridHoras", DM_OS->OSHorasQuery,
                        {{QStringLiteral("TIPO"), QStringLiteral("Categoria"), 120},
                         {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                         {QStringLiteral("HORAINI"), QStringLiteral("Hora Inicial"), 75},
                         {QStringLiteral("HORAFIN"), QStringLiteral("Hora Final"), 75},
                         {QStringLiteral("HORATOT"), QStringLiteral("Hora Total"), 70},
                         {QStringLiteral("VALORHORA"), QStringLiteral("Valor Hora"), 80},
                         {QStringLiteral("VALORTOT"), QStringLiteral("Valor Total"), 85},
                         {QStringLiteral("IDTECNICO"), QStringLiteral("Cod Tec"), 60},
                         {QStringLiteral("TECNICO"), QStringLiteral("Técnico"), 140},
                         {QStringLiteral("IDTECNICO2"), QStringLiteral("Cod Tec 2"), 60},
                         {QStringLiteral("TECNICO2"), QStringLiteral("Técnico 2"), 140},
                         {QStringLiteral("OBS"), QStringLiteral("Observações"), 200}},
                        {QStringLiteral("TIPO"), QStringLiteral("DATA"), QStringLiteral("HORAINI"),
                         QStringLiteral("HORAFIN"), QStringLiteral("VALORHORA"), QStringLiteral("IDTECNICO"),
                         QStringLiteral("IDTECNICO2"), QStringLiteral("OBS")});
    // Column 0 is TIPO. The categories are queried each time the editor opens, so one registered
    // meanwhile appears without reopening the order; the leading blank entry lets the user clear
    // the category.
    DBGridHoras->setItemDelegateForColumn(0, new cadositens::ListaDelegate(
                                                 [] {
                                                     QStringList l{QString()};
                                                     db::Query q(DM->Database, DM->Transaction);
                                                     q.setSQL(QStringLiteral(
                                                         "select DESCRICAO from GRUPOFIN where EMPRESA = :pempresa "
                                                         "and TIPO = 'OSHRS' order by DESCRICAO"));
                                                     q.setParam(QStringLiteral("pempresa"), empresaatual());
                                                     q.open();
                                                     for (q.first(); !q.eof(); q.next())
                                                         l << q.asString(QStringLiteral("DESCRICAO"));
                                                     return l;
                                                 },
                                                 DBGridHoras));
    // Columns 2 and 3 are HORAINI and HORAFIN; like the list above, these delegates are tied to
    // positions in the column list.
    DBGridHoras->setItemDelegateForColumn(2, new cadositens::HoraDelegate(DBGridHoras));
    DBGridHoras->setItemDelegateForColumn(3, new cadositens::HoraDelegate(DBGridHoras));
    ui::carregarcolunas(DBGridHoras, QStringLiteral("OS_HRS"));
    // Connected only after carregarcolunas, so size changes made while loading are not written
    // straight back. The signal fires for every step of a drag, so gravarcolunas runs many times
    // during one resize.
    connect(DBGridHoras->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { ui::gravarcolunas(DBGridHoras, QStringLiteral("OS_HRS")); });
    // One letter per line makes a vertical caption that fits the button's width of 28 pixels
    // beside the grid.
    bt_retirarhoras = botao("bt_retirarhoras", QStringLiteral("R\ne\nt\ni\nr\na\nr"));
    bt_retirarhoras->setMaximumWidth(28);
    bt_retirarhoras->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    bt_lancarhoras = botao("bt_lancarhoras", QStringLiteral("Lançar nos serviços executados"));
    ed_horatotal = ro("ed_horatotal", "HORATOTAL");
    ed_vltothoras = ro("ed_vltothoras", "VLTOTHORAS");
    auto *lh = static_cast<QVBoxLayout *>(gb_controlehoras->layout());
    auto *hh = new QHBoxLayout;
    hh->addWidget(DBGridHoras, 1);
    hh->addWidget(bt_retirarhoras);
    lh->addLayout(hh, 1);
    auto *th = new QHBoxLayout;
    th->addWidget(bt_lancarhoras);
    th->addStretch();
    th->addWidget(new QLabel(QStringLiteral("Total de Horas:")));
    th->addWidget(ed_horatotal);
    th->addWidget(new QLabel(QStringLiteral("Valor Total:")));
    th->addWidget(ed_vltothoras);
    lh->addLayout(th);

    // outsourced services
    DBGridTerc = grade("DBGridTerc", DM_OS->OSServTercQuery,
                       {{QString(), QStringLiteral("+"), 24, QStringLiteral("+")},
                        {QStringLiteral("CODFORNECEDOR"), QStringLiteral("Cod. Fornecedor"), 90},
                        {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 200},
                        {QStringLiteral("NSERVICO"), QStringLiteral("Código"), 70},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240},
                        {QStringLiteral("VALOR"), QStringLiteral("Valor Custo"), 90},
                        {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60},
                        {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 90},
                        {QStringLiteral("OBS"), QStringLiteral("Obervações (ctrl + enter pular linha)"), 240}},
                       {QStringLiteral("CODFORNECEDOR"), QStringLiteral("FORNECEDOR"), QStringLiteral("NSERVICO"),
                        QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"), QStringLiteral("QTDE"),
                        QStringLiteral("OBS")});
    bt_retirarterc = botao("bt_retirarterc", QStringLiteral("Retirar Serviço"));
    // The field is spelled VLTERCERIZADO, unlike the widget's name; somaterceirizados writes to
    // the same spelling.
    ed_vlterceirizado = ro("ed_vlterceirizado", "VLTERCERIZADO");
    auto *lt = static_cast<QVBoxLayout *>(ts_terceirizados->layout());
    auto *bt = new QHBoxLayout;
    bt->addStretch();
    bt->addWidget(bt_retirarterc);
    // Inserted at positions 0, 1 and 2 instead of added at the end, so that the button, the grid
    // and the total stand above whatever the page's layout already holds.
    lt->insertLayout(0, bt);
    lt->insertWidget(1, DBGridTerc, 1);
    auto *tt = new QHBoxLayout;
    tt->addStretch();
    tt->addWidget(new QLabel(QStringLiteral("Total Terceirizado:")));
    tt->addWidget(ed_vlterceirizado);
    lt->insertLayout(2, tt);

    DM_OS->OSQuery->setDisplayFormat(QStringLiteral("VLTOTHORAS"), QStringLiteral("currency"));
    DM_OS->OSQuery->setDisplayFormat(QStringLiteral("VLTERCERIZADO"), QStringLiteral("currency"));

    connect(ed_codbarras, &QLineEdit::returnPressed, this, [this] { ed_codbarrasEnter(); });
    connect(bt_retirarprod, &QPushButton::clicked, this, [this] { retirar(DM_OS->OSProdQuery); });
    connect(bt_retirarserv, &QPushButton::clicked, this, [this] { retirar(DM_OS->OSServQuery); });
    connect(bt_retirarterc, &QPushButton::clicked, this, [this] { retirar(DM_OS->OSServTercQuery); });
    connect(bt_retirarhoras, &QPushButton::clicked, this, [this] { retirar(DM_OS->OSHorasQuery); });
    connect(bt_lancarhoras, &QPushButton::clicked, this, [this] { bt_lancarhorasClick(); });
    // These three datasets share one handler, and the captured dataset tells it which kind of line
    // changed. The hours have their own, because their value comes from times and not from a
    // quantity.
    for (db::Dataset *ds : {DM_OS->OSProdQuery, DM_OS->OSServQuery, DM_OS->OSServTercQuery})
        connect(ds, &db::Dataset::fieldChanged, this, [this, ds](const QString &f) { itemAlterado(ds, f); });
    connect(DM_OS->OSHorasQuery, &db::Dataset::fieldChanged, this, [this](const QString &f) { horaAlterada(f); });
    for (ui::DBGrid *g : {DBGridProd, DBGridServ, DBGridTerc})
        connect(g, &ui::DBGrid::enterPressed, this, [this, g] {
            executar([this, g] {
                // Enter opens a search only while the order can be saved and its lines are not
                // locked. The hours handler further down checks "Gravar" alone, because the
                // m_travado lock does not cover hours.
                if (!sBitBtn4->isEnabled() || m_travado)
                    return;
                db::Query *ds = g->dataset();
                const QString campo = g->datasetModel()->fieldAt(g->currentIndex().column());
                if (g == DBGridTerc && campo == QLatin1String("FORNECEDOR")) {
                    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaForneForm")))
                        ui::screenNotAvailable(QStringLiteral("Localizar Fornecedor"), this);
                    else
                        ui::runModal(QStringLiteral("TBuscaForneForm"),
                                     [](QDialog &d) { d.setProperty("sparam", QStringLiteral("os")); }, this);
                } else if (campo == QLatin1String("DESCRICAO")) {
                    // The description already in the line becomes the search text. With no current
                    // row the text is empty, and the window opens without searching.
                    abrirpicker(static_cast<db::Dataset *>(ds), ds->recNo() >= 0 ? ds->asString(campo) : QString());
                }
            });
        });
    connect(DBGridHoras, &ui::DBGrid::enterPressed, this, [this] {
        executar([this] {
            if (!sBitBtn4->isEnabled())
                return;
            db::Dataset *h = DM_OS->OSHorasQuery;
            const QString campo = DBGridHoras->datasetModel()->fieldAt(DBGridHoras->currentIndex().column());
            // The employee search opens only when the line has no technician code yet, or when
            // there is no line at all. On a filled code Enter does not start a search. The number
            // passed separates the first technician (3) from the second (4).
            if (campo == QLatin1String("IDTECNICO") && (h->recNo() < 0 || h->isNull(campo)))
                registros::buscafuncionario(3, this);
            else if (campo == QLatin1String("IDTECNICO2") && (h->recNo() < 0 || h->isNull(campo)))
                registros::buscafuncionario(4, this);
        });
    });
}

// Fills both price-table lists with the table names from the configuration. The order stores the
// chosen name itself, which precoproduto and precoservico later compare with the same
// configuration fields.
void TCadOSForm::carregartabelas()
{
    const struct {
        ui::DBComboBox *combo;
        const char *qtde, *t1, *t2, *t3;
    } listas[] = {{cb_tabelapreco, "EST_QTDETABPRECOS", "EST_TAB01", "EST_TAB02", "EST_TAB03"},
                  {cb_tabelaprecos, "SERV_QTDETABPRECOS", "SERV_TAB01", "SERV_TAB02", "SERV_TAB03"}};
    for (const auto &l : listas) {
        // The configured sentence decides how many names are listed: the "01" text gives only the
        // first, the "02" text gives two, and any other content, an empty one included, gives all
        // three.
        const QString qtde = config(l.qtde);
        QStringList nomes{config(l.t1)};
        if (qtde != QStringLiteral("Trabalhar com 01 tabela de preço"))
            nomes << config(l.t2);
        if (qtde != QStringLiteral("Trabalhar com 01 tabela de preço")
            && qtde != QStringLiteral("Trabalhar com 02 tabelas de preço"))
            nomes << config(l.t3);
        // Keeps the refill from being signalled as a choice made by the user, since clear() and
        // addItems() both change the current entry. It holds until the end of this pass, so it
        // also covers setCurrentIndex.
        const QSignalBlocker b(l.combo);
        l.combo->clear();
        l.combo->addItems(nomes);
        // Qt selects the first entry when items are added to an empty combo box; this undoes that,
        // so no table looks chosen that the user did not pick.
        l.combo->setCurrentIndex(-1);
    }
}

// Picks the price by comparing the order's TABELAPRECO with the configured table names. The second
// and third tables have columns of their own; an empty name, the first table's name or an unknown
// one uses PRECOVENDA. The map must therefore contain all three prices.
double TCadOSForm::precoproduto(const QVariantMap &p) const
{
    const QString tabela = DM_OS->OSQuery->asString(QStringLiteral("TABELAPRECO"));
    // Without the test for an empty name, an order with no table would match a second table whose
    // name is not configured and would get PRECOVENDA2.
    if (!tabela.isEmpty() && tabela == config("EST_TAB02"))
        return p.value(QStringLiteral("PRECOVENDA2")).toDouble();
    if (!tabela.isEmpty() && tabela == config("EST_TAB03"))
        return p.value(QStringLiteral("PRECOVENDA3")).toDouble();
    return p.value(QStringLiteral("PRECOVENDA")).toDouble();
}

// Works like precoproduto, but reads TABELAPRECOS and the SERV_ names, and falls back to VALOR.
double TCadOSForm::precoservico(const QVariantMap &s) const
{
    const QString tabela = DM_OS->OSQuery->asString(QStringLiteral("TABELAPRECOS"));
    if (!tabela.isEmpty() && tabela == config("SERV_TAB02"))
        return s.value(QStringLiteral("VALOR2")).toDouble();
    if (!tabela.isEmpty() && tabela == config("SERV_TAB03"))
        return s.value(QStringLiteral("VALOR3")).toDouble();
    return s.value(QStringLiteral("VALOR")).toDouble();
}

// Typing in a line: the code brings description and price, value and quantity the total.
void TCadOSForm::itemAlterado(db::Dataset *itens, const QString &campo)
{
    // Setting fields below raises fieldChanged again, and m_calculando stops the handler from
    // answering its own changes. Code that fills a line itself, such as ed_codbarrasEnter, sets
    // the same flag to keep this handler quiet.
    if (m_calculando || !itens->editing())
        return;
    m_calculando = true;
    executar([&] {
        const QVariantMap empresa{{QStringLiteral("pempresa"), empresaatual()}};
        // Each line is rounded by itself, so the sums add up the same figures the grid shows:
        // 3.333 times 3 is 9.999 and is stored as 10.00.
        auto total = [itens] {
            itens->setValue(QStringLiteral("VALORTOTAL"),
                            cadositens::centavos(itens->asFloat(QStringLiteral("VALOR")) * itens->asFloat(QStringLiteral("QTDE"))));
        };
        // The code is bound as text, and the cast gives the parameter its own type, varchar(300),
        // instead of leaving it to be derived from the column.
        if (itens == DM_OS->OSProdQuery && campo == QLatin1String("NPROD")) {
            QVariantMap p = empresa;
            p.insert(QStringLiteral("cod"), itens->asString(campo));
            const QVariantMap prod = cadositens::linha(
                QStringLiteral("select first 1 DESCRICAO, PRECOVENDA, PRECOVENDA2, PRECOVENDA3 from PRODUTOS "
                               "where EMPRESA = :pempresa and NPROD = cast(:cod as varchar(300))"),
                p);
            // An unknown code clears the description and sets the price to 0, so nothing of the
            // previously typed product remains in the line. The quantity is kept, and the total
            // becomes 0.
            itens->setValue(QStringLiteral("DESCRICAO"), prod.value(QStringLiteral("DESCRICAO")));
            itens->setValue(QStringLiteral("VALOR"), prod.isEmpty() ? 0.0 : precoproduto(prod));
            // Only a missing quantity becomes 1; one typed before the code is kept and used for
            // the total. This has to come before total(), which would otherwise multiply by
            // nothing.
            if (!prod.isEmpty() && itens->isNull(QStringLiteral("QTDE")))
                itens->setValue(QStringLiteral("QTDE"), 1.0);
            total();
        } else if (itens == DM_OS->OSServQuery && campo == QLatin1String("NSERVICO")) {
            QVariantMap p = empresa;
            p.insert(QStringLiteral("cod"), itens->asString(campo));
            const QVariantMap serv = cadositens::linha(
                QStringLiteral("select first 1 DESCRICAO, VALOR, VALOR2, VALOR3 from SERVICOS "
                               "where EMPRESA = :pempresa and NSERVICO = cast(:cod as varchar(300))"),
                p);
            itens->setValue(QStringLiteral("DESCRICAO"), serv.value(QStringLiteral("DESCRICAO")));
            // The price is copied into the line, so choosing another price table later does not by
            // itself change lines already entered.
            itens->setValue(QStringLiteral("VALOR"), serv.isEmpty() ? 0.0 : precoservico(serv));
            if (!serv.isEmpty() && itens->isNull(QStringLiteral("QTDE")))
                itens->setValue(QStringLiteral("QTDE"), 1.0);
            total();
        } else if (itens == DM_OS->OSServTercQuery && campo == QLatin1String("CODFORNECEDOR")) {
            // The supplier's code brings only the name. The service and its amounts are separate
            // fields of the same line, so no total changes here.
            QVariantMap p = empresa;
            p.insert(QStringLiteral("cod"), itens->asString(campo));
            const QVariantMap f = cadositens::linha(
                QStringLiteral("select first 1 RAZAO from FORNECEDORES where EMPRESA = :pempresa and COD = cast(:cod as varchar(300))"), p);
            itens->setValue(QStringLiteral("FORNECEDOR"), f.value(QStringLiteral("RAZAO")));
        } else if (campo == QLatin1String("VALOR") || campo == QLatin1String("QTDE")) {
            // Reached for all three kinds of line. In an outsourced line a typed NSERVICO matches
            // none of the branches, so it looks up neither description nor price.
            total();
        }
        // Brings VLTERCERIZADO up to date at once, except after the supplier's code, which has no
        // amount. VLPECAS and VLSERVICOS are the work of somaritens, which is not called from
        // here.
        if (itens == DM_OS->OSServTercQuery && campo != QLatin1String("CODFORNECEDOR"))
            somaterceirizados();
    });
    m_calculando = false;
}

// Hours of a line: start and end give the time, the time and the price of an hour the value;
// an end before the start is refused.
void TCadOSForm::horaAlterada(const QString &campo)
{
    db::Dataset *h = DM_OS->OSHorasQuery;
    // Shares m_calculando with itemAlterado, and for the same reason: the fields set below would
    // call this handler again.
    if (m_calculando || !h->editing())
        return;
    m_calculando = true;
    executar([&] {
        // Price per hour divided by 60, times the minutes of HORATOT: 50.00 with "01:30" is 90
        // minutes and gives 75.00. A missing or unreadable HORATOT counts as 0 minutes.
        auto valor = [h] {
            const auto m = cadositens::minutos(h->asString(QStringLiteral("HORATOT")));
            h->setValue(QStringLiteral("VALORTOT"),
                        cadositens::centavos(h->asFloat(QStringLiteral("VALORHORA")) / 60.0 * (m ? *m : 0)));
        };
        if (campo == QLatin1String("HORAINI") || campo == QLatin1String("HORAFIN")) {
            const QString t = h->asString(campo);
            if (t.isEmpty())
                return;
            const auto m = cadositens::minutos(t);
            // minutos accepts any number of hours, so the limit of a day is checked here: "23:59"
            // is 1439 and passes, "24:00" is 1440 and is refused.
            if (!m || *m >= 24 * 60) {
                h->setValue(campo, QVariant());
                ui::messageBox(ui::ATENCAO, QStringLiteral("Digite uma hora válida"), ui::Icon::Error, QMessageBox::Ok,
                               QMessageBox::NoButton, this);
                return;
            }
            // Stores the time in its normal form, so that "8:5" becomes "08:05".
            h->setValue(campo, cadositens::textohoras(*m));
            const auto ini = cadositens::minutos(h->asString(QStringLiteral("HORAINI")));
            const auto fim = cadositens::minutos(h->asString(QStringLiteral("HORAFIN")));
            // The other end of the period has not been entered yet; the total waits until both can
            // be read.
            if (!ini || !fim)
                return;
            // Equal times are accepted and give "00:00". Times carry no date, so a period that
            // crosses midnight, such as 22:00 to 02:00, is refused.
            if (*fim < *ini) {
                // Only the end just typed is cleared and the other one stays, so the user corrects
                // a single field. The line's time and value are reset because they no longer
                // belong to a valid period.
                h->setValue(campo, QVariant());
                h->setValue(QStringLiteral("HORATOT"), QVariant());
                h->setValue(QStringLiteral("VALORTOT"), 0.0);
                ui::messageBox(ui::ATENCAO, QStringLiteral("A hora final não pode ser menor que a hora inicial."),
                               ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
                return;
            }
            // For 08:15 to 10:00 this is 600 - 495 = 105 minutes, stored as "01:45". The order
            // matters: valor() reads HORATOT, and somahoras() then adds up both fields.
            h->setValue(QStringLiteral("HORATOT"), cadositens::textohoras(*fim - *ini));
            valor();
            somahoras();
        } else if (campo == QLatin1String("VALORHORA")) {
            valor();
            somahoras();
        } else if (campo == QLatin1String("IDTECNICO") || campo == QLatin1String("IDTECNICO2")) {
            const QString nome = campo == QLatin1String("IDTECNICO") ? QStringLiteral("TECNICO") : QStringLiteral("TECNICO2");
            // Clearing the code clears the name with it, so no technician's name stays behind
            // without a code.
            if (h->isNull(campo)) {
                h->setValue(nome, QVariant());
                return;
            }
            // Only employees marked as technicians match. Any other id returns no row, and the
            // name is set to null.
            const QVariantMap f = cadositens::linha(
                QStringLiteral("select first 1 NOME from FUNCIONARIOS where EMPRESA = :pempresa and IDFUNCIONARIO = :id "
                               "and TECNICO = 'Sim'"),
                {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("id"), h->value(campo)}});
            h->setValue(nome, f.value(QStringLiteral("NOME")));
        }
    });
    // The returns above leave only the lambda, so this line is still reached after a refused or
    // incomplete time and the handler keeps answering later changes.
    m_calculando = false;
}

// Opens the search window that belongs to the dataset, with texto as a first search when it is not
// empty. For the hours dataset it opens nothing.
void TCadOSForm::abrirpicker(db::Dataset *itens, const QString &texto)
{
    db::Dataset *q = DM_OS->OSQuery;
    // Finds the search field and button by object name and clicks the button as the user would. A
    // window without widgets of those names simply opens without a search.
    auto buscar = [texto](QDialog &d) {
        if (texto.isEmpty())
            return;
        if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("ed_pesquisa")))
            e->setText(texto);
        if (auto *b = d.findChild<QPushButton *>(QStringLiteral("bt_pesquisar")))
            b->click();
    };
    auto abrir = [this](const QString &nome, const QString &legenda, const std::function<void(QDialog &)> &preset) {
        // Screens are opened by name through the registry; for one that is not registered the user
        // gets a notice instead of a window.
        if (!ui::ScreenRegistry::contains(nome)) {
            ui::screenNotAvailable(legenda, this);
            return;
        }
        ui::runModal(nome, preset, this);
    };
    if (itens == DM_OS->OSProdQuery) {
        const QString titulo = QStringLiteral("Localizar Produto - Tabela Selecionada: ") + q->asString(QStringLiteral("TABELAPRECO"));
        abrir(QStringLiteral("TBuscaProdForm"), QStringLiteral("Localizar Produto"), [&](QDialog &d) {
            // This property tells the window who is calling. It is "svar" for products but
            // "variavel" for services, and setProperty reports no error to this code for a name
            // the dialog does not declare, so a wrong spelling would go unnoticed.
            d.setProperty("svar", QStringLiteral("os"));
            d.setWindowTitle(titulo);
            buscar(d);
        });
    } else if (itens == DM_OS->OSServQuery) {
        const QString titulo = QStringLiteral("Localizar Serviço - Tabela Selecionada: ") + q->asString(QStringLiteral("TABELAPRECOS"));
        abrir(QStringLiteral("TBuscaServForm"), QStringLiteral("Localizar Serviço"), [&](QDialog &d) {
            d.setProperty("variavel", QStringLiteral("os"));
            d.setWindowTitle(titulo);
            buscar(d);
        });
    } else if (itens == DM_OS->OSServTercQuery) {
        abrir(QStringLiteral("TBuscaServForm"), QStringLiteral("Localizar Serviço"), [&](QDialog &d) {
            // Outsourced services use the same window as the order's own services; only the value
            // "osterc" tells them apart. The title names no price table, since these lines are
            // entered at cost.
            d.setProperty("variavel", QStringLiteral("osterc"));
            d.setWindowTitle(QStringLiteral("Localizar Serviço"));
            buscar(d);
        });
    }
    // Runs once the modal window has closed, whether or not something was chosen, because the
    // lines may have changed meanwhile.
    if (itens == DM_OS->OSServTercQuery)
        somaterceirizados();
}

// Arrow down on the last line, or Insert, starts a new line.
void TCadOSForm::novalinha(ui::DBGrid *grade)
{
    auto *ds = static_cast<db::Dataset *>(grade->dataset());
    // Needs an open dataset and an order that can be saved. The m_travado lock stops new lines in
    // every grid except the hours.
    if (!ds || !ds->active() || !sBitBtn4->isEnabled() || (m_travado && grade != DBGridHoras))
        return;
    // The line being typed is posted first, so that starting another one does not leave it
    // pending.
    if (ds->editing())
        ds->post();
    if (ds->isEmpty())
        ds->insert();
    else
        ds->append();
    grade->editCurrent();
}

// Adds a product by its barcode, with an optional quantity in front: "3*789" means 3 units of code
// 789, and "789" alone means one. A product already in the order gets a larger quantity instead of
// a second line.
void TCadOSForm::ed_codbarrasEnter()
{
    executar([this] {
        if (m_travado)
            return;
        const QString texto = ed_codbarras->text();
        double qtde = 1;
        QString codigo = texto.trimmed();
        const int estrela = texto.indexOf(QLatin1Char('*'));
        if (estrela >= 0) {
            // Selected before the conversion because numero throws on a quantity it cannot read,
            // as in "*789"; the text is then ready to be typed over.
            ed_codbarras->selectAll();
            qtde = cadositens::numero(texto.left(estrela));
            codigo = texto.mid(estrela + 1).trimmed();
        }
        ed_codbarras->selectAll();
        // Only active products are found by barcode, whereas a code typed in the grid is looked up
        // without regard to SITUACAO.
        const QVariantMap prod = cadositens::linha(
            QStringLiteral("select first 1 NPROD, DESCRICAO, PRECOVENDA, PRECOVENDA2, PRECOVENDA3 from PRODUTOS "
                           "where EMPRESA = :pempresa and SITUACAO = 'Ativo' and CODBARRAS = cast(:codbarras as varchar(300))"),
            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("codbarras"), codigo}});
        // A product whose description is empty is treated like one that was not found.
        if (cadositens::texto(prod.value(QStringLiteral("DESCRICAO"))).isEmpty()) {
            ui::messageBox(ui::ATENCAO, QStringLiteral("Produto não localizado."), ui::Icon::Information,
                           QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        db::Dataset *p = DM_OS->OSProdQuery;
        // A line left open, for example by the previous scan, is posted before the search below
        // moves to another row or adds one.
        if (p->editing())
            p->post();
        const QString nprod = prod.value(QStringLiteral("NPROD")).toString();
        int achou = -1;
        // Looks through the rows without moving the current one and stops at the first match, so
        // if the product is in several lines, the first receives the quantity.
        for (int r = 0; r < p->recordCount() && achou < 0; ++r)
            if (p->valueAt(r, QStringLiteral("NPROD")).toString() == nprod)
                achou = r;
        // With the flag set, itemAlterado does not look the product up again for each field
        // written here. In return, this code must set description, price and total itself.
        m_calculando = true;
        try {
            if (achou >= 0) {
                p->setRecNo(achou);
                p->edit();
                // Two units already in the line and "3*" scanned make 5. The line keeps its price,
                // even if it was changed by hand or the price table is another one now.
                p->setValue(QStringLiteral("QTDE"), p->asFloat(QStringLiteral("QTDE")) + qtde);
            } else {
                if (p->isEmpty())
                    p->insert();
                else
                    p->append();
                p->setValue(QStringLiteral("NPROD"), nprod);
                p->setValue(QStringLiteral("DESCRICAO"), prod.value(QStringLiteral("DESCRICAO")));
                p->setValue(QStringLiteral("QTDE"), qtde);
                p->setValue(QStringLiteral("VALOR"), precoproduto(prod));
            }
            // Calculated for both cases, after the quantity and price are in place. The line is
            // left open for editing and not posted here.
            p->setValue(QStringLiteral("VALORTOTAL"),
                        cadositens::centavos(p->asFloat(QStringLiteral("VALOR")) * p->asFloat(QStringLiteral("QTDE"))));
        } catch (...) {
            // Without this reset an error while filling the line would leave the flag set, and
            // lines typed afterwards would no longer be calculated.
            m_calculando = false;
            throw;
        }
        m_calculando = false;
    });
    // Leaves the text selected after every attempt, so the next scan replaces it instead of being
    // added to it.
    ed_codbarras->selectAll();
}

// Removes the current line after asking. The dataset decides which totals of the order are
// calculated again afterwards.
void TCadOSForm::retirar(db::Dataset *itens)
{
    executar([&] {
        if (!itens->active() || itens->recNo() < 0)
            return;
        // A line that is still being inserted, or whose key is 0, is left as it is, and the user
        // is not asked.
        if (itens->state() == db::DatasetState::Insert
            || itens->value(itens->keyField()).toLongLong() == 0)
            return;
        // "No" is the default button, so a stray Enter does not remove the line.
        if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Confirma retirada?"), ui::Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        // Unfinished changes to the line are dropped before it is removed, so they are not posted
        // on the way.
        if (itens->editing())
            itens->cancel();
        itens->remove();
        // Only the outsourced and hours totals are refreshed here; for products and services this
        // method calls no sum.
        if (itens == DM_OS->OSServTercQuery)
            somaterceirizados();
        else if (itens == DM_OS->OSHorasQuery)
            somahoras();
    });
}

namespace cadositens {

// Adds up one column over all rows without moving the current row, so the grid keeps its place.
// Null values count as 0, and a closed dataset gives 0.
double soma(db::Dataset *ds, const QString &campo)
{
    double s = 0;
    if (!ds->active())
        return 0;
    for (int r = 0; r < ds->recordCount(); ++r)
        s += ds->valueAt(r, campo).toDouble();
    // Rounding the sum removes the small binary remainders of adding doubles, such as 0.1 + 0.2.
    return centavos(s);
}

} // namespace cadositens

void TCadOSForm::somaritens()
{
    db::Dataset *q = DM_OS->OSQuery;
    // Totals are written only to an order that is being edited; in any other state the call does
    // nothing, so handlers may call it without checking first.
    if (!q->active() || q->recNo() < 0 || !q->editing())
        return;
    q->setValue(QStringLiteral("VLPECAS"), cadositens::soma(DM_OS->OSProdQuery, QStringLiteral("VALORTOTAL")));
    q->setValue(QStringLiteral("VLSERVICOS"), cadositens::soma(DM_OS->OSServQuery, QStringLiteral("VALORTOTAL")));
    // Must come last, since the order's total is built on the two sums just written.
    calculartotal();
}

// Writes the sum of the outsourced lines only. It does not call calculartotal, so this amount does
// not enter the order's total through here.
void TCadOSForm::somaterceirizados()
{
    db::Dataset *q = DM_OS->OSQuery;
    if (!q->active() || q->recNo() < 0 || !q->editing())
        return;
    q->setValue(QStringLiteral("VLTERCERIZADO"), cadositens::soma(DM_OS->OSServTercQuery, QStringLiteral("VALORTOTAL")));
}

// Adds the times as whole minutes and formats them once at the end: "01:45" and "02:30" are 105 +
// 150 = 255 minutes, stored as "04:15". The rows are read by index, so the line being edited stays
// current.
void TCadOSForm::somahoras()
{
    db::Dataset *q = DM_OS->OSQuery;
    db::Dataset *h = DM_OS->OSHorasQuery;
    if (!q->active() || q->recNo() < 0 || !q->editing() || !h->active())
        return;
    int minutos = 0;
    // Tells "no times at all" from times that add up to zero: the first stores null, the second
    // "00:00". bt_lancarhorasClick relies on this to know whether there is anything to enter.
    bool alguma = false;
    for (int r = 0; r < h->recordCount(); ++r) {
        const QString t = h->valueAt(r, QStringLiteral("HORATOT")).toString();
        if (t.isEmpty())
            continue;
        // A text that cannot be read as a time is skipped and does not spoil the total of the
        // other lines.
        if (const auto m = cadositens::minutos(t)) {
            minutos += *m;
            alguma = true;
        }
    }
    q->setValue(QStringLiteral("HORATOTAL"), alguma ? QVariant(cadositens::textohoras(minutos)) : QVariant());
    q->setValue(QStringLiteral("VLTOTHORAS"), cadositens::soma(h, QStringLiteral("VALORTOT")));
}

// Turns the worked hours into one line of the executed services, with the total time in its
// description and the total value as its price.
void TCadOSForm::bt_lancarhorasClick()
{
    executar([this] {
        // A value still in the open cell editor has not reached the dataset yet. Committing it,
        // posting the line and only then adding up makes the entry include what was typed last.
        DBGridHoras->commitEditor();
        db::Dataset *h = DM_OS->OSHorasQuery;
        if (h->active() && h->editing())
            h->post();
        somahoras();
        db::Dataset *q = DM_OS->OSQuery;
        const QString total = q->asString(QStringLiteral("HORATOTAL"));
        // No line has a time, so there is nothing to enter.
        if (total.isEmpty())
            return;
        db::Dataset *s = DM_OS->OSServQuery;
        // A service line still being typed is posted before the new one is appended.
        if (s->editing())
            s->post();
        // Keeps itemAlterado from looking up service 9999 and replacing the description and price
        // set below with the result.
        m_calculando = true;
        try {
            s->append();
            s->setValue(QStringLiteral("NSERVICO"), QStringLiteral("9999"));
            s->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Horas Trabalhadas (") + total + QLatin1Char(')'));
            // VLTOTHORAS is already the value of all hours, so the line has quantity 1: "04:15" at
            // 50.00 an hour becomes "Horas Trabalhadas (04:15)" with price and total 212.50.
            s->setValue(QStringLiteral("QTDE"), 1.0);
            s->setValue(QStringLiteral("VALOR"), q->asFloat(QStringLiteral("VLTOTHORAS")));
            s->setValue(QStringLiteral("VALORTOTAL"), q->asFloat(QStringLiteral("VLTOTHORAS")));
            // Posted at once, unlike a line added by barcode, because it is complete and needs no
            // further typing.
            s->post();
        } catch (...) {
            m_calculando = false;
            throw;
        }
        m_calculando = false;
        ui::messageBox(QStringLiteral("SUCESSO"), QStringLiteral("Lançado com sucesso!"), ui::Icon::Information,
                       QMessageBox::Ok, QMessageBox::NoButton, this);
    });
}
