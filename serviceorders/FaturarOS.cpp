/*
 * Bills a service order: the user plans instalments by hand or from a payment condition, and
 * saving turns the unbilled ones into receivables. Choosing a payment kind filters the conditions,
 * and a condition sets the discount and surcharge that feed totalfaturar, the amount the new rows
 * are checked against. An empty NORDEM marks a plan row as not billed yet. sBitBtn4Click checks
 * the rows, writes them within a savepoint, may conclude the order and take its products out of
 * stock, then commits. Sums and comparisons of amounts are made in whole cents.
 */
#include "FaturarOS.h"
#include "OpcoesConfig.h"
#include "ui/ColunasGrade.h"
#include "VexaUtils.h"

#include <QComboBox>
#include "ui/DateEdit.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Faturamento.h"
#include "MovEstoque.h"
#include "NovosRegistros.h"
#include "Serie.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/Pesquisa.h"

TFaturarOSForm *FaturarOSForm = nullptr;

namespace faturaros {

// The dialog works on the shared DM_OS->OSQuery itself, not on a copy, so that query must stand on
// the order to bill before the dialog is shown.
db::Dataset *os()
{
    return DM_OS->OSQuery;
}

// Amounts stay in cents until they are shown: 12345 cents are formatted as 123.45 reais.
QString dinheiro(qint64 centavos)
{
    return formatarmoeda(faturamento::reais(centavos));
}

// The payment kinds of the company, by name.
QStringList especies()
{
    QStringList l;
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where EMPRESA = :pempresa and TIPO = 'ES' order by DESCRICAO"));
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.open();
    for (q.first(); !q.eof(); q.next())
        l << q.asString(QStringLiteral("DESCRICAO"));
    return l;
}

// Offers the company's payment kinds as a list for the first column of the plan. The kinds are
// queried each time an editor is created, not kept between edits.
class EspecieDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(especies());
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // findText gives -1 for a kind that is not in the list, and the combo then shows nothing
        // chosen.
        c->setCurrentIndex(c->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

class DataDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new ui::DateEdit(parent);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A cell without a valid date opens the editor on today's date.
        const QDate d = index.data(Qt::EditRole).toDate();
        static_cast<ui::DateEdit *>(editor)->setDate(d.isValid() ? d : agora().date());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QDate d = static_cast<ui::DateEdit *>(editor)->date();
        model->setData(index, d, Qt::EditRole);
        model->setData(index, d.toString(QStringLiteral("dd/MM/yyyy")), Qt::DisplayRole);
    }
};

} // namespace faturaros

TFaturarOSForm::TFaturarOSForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FaturarOSForm"));
    setWindowTitle(QStringLiteral("Faturar OS"));
    db::Dataset *os = faturaros::os();
    auto ro = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    auto dbro = [this, os](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(os, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    ed_nordem = ro("ed_nordem");
    ed_nordem->setAlignment(Qt::AlignLeft);
    ed_cliente = ro("ed_cliente");
    ed_cliente->setAlignment(Qt::AlignLeft);
    ed_cliente->setMaximumWidth(QWIDGETSIZE_MAX);
    advTOTAL = dbro("advTOTAL", "VLTOTAL");
    // VLSALDO holds the amount already billed, not what is left: sBitBtn4Click writes the sum of
    // the plan's rows into it, and totalfaturar subtracts it from the order's total.
    advTOTJAFAT = dbro("advTOTJAFAT", "VLSALDO");
    advDESC = ro("advDESC");
    advDESCPORC = ro("advDESCPORC");
    advACRE = ro("advACRE");
    advACREPORC = ro("advACREPORC");
    advTOTFAT = ro("advTOTFAT");
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->setMinimumWidth(200);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setMaxLength(2);
    sEdit2->setMaximumWidth(40);
    // The filter catches Enter in this box and loads the payment condition by its typed code.
    sEdit2->installEventFilter(this);
    sComboBox2 = new QComboBox(this);
    sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
    sComboBox2->setMinimumWidth(200);
    bt_condpagto = new QPushButton(QStringLiteral("Lançar"), this);
    bt_condpagto->setObjectName(QStringLiteral("bt_condpagto"));

    DBAdvGrid2 = new ui::DBGrid(this);
    DBAdvGrid2->setObjectName(QStringLiteral("DBAdvGrid2"));
    DBAdvGrid2->verticalHeader()->show();
    DBAdvGrid2->verticalHeader()->setFixedWidth(16);
    DBAdvGrid2->setColumns({{QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma de Pagto"), 200},
                            {QStringLiteral("VENCTO"), QStringLiteral("Vencimento"), 100},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                            {QStringLiteral("DATAFAT"), QStringLiteral("Data Fat."), 100}});
    DBAdvGrid2->setDataset(DM_OS->FatOSQuery);
    DBAdvGrid2->setItemDelegateForColumn(0, new faturaros::EspecieDelegate(DBAdvGrid2));
    // The filter catches the Down key on the last row, which adds an instalment.
    DBAdvGrid2->installEventFilter(this);
    DM_OS->FatOSQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    lb_seta = new QLabel(QStringLiteral("* Seta para baixo para adicionar parcela."), this);
    lb_seta->setObjectName(QStringLiteral("lb_seta"));
    sSpeedButton1 = new QPushButton(QStringLiteral("Deletar"), this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));

    gb_terceirizados = new QGroupBox(QStringLiteral("Faturamento de Serviços Terceirizados"), this);
    gb_terceirizados->setObjectName(QStringLiteral("gb_terceirizados"));
    AdvStringGrid1 = new QTableWidget(0, 4, gb_terceirizados);
    ui::titulosinteiros(AdvStringGrid1);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Cod. Forne."), QStringLiteral("Fornecedor"), QStringLiteral("Valor Total"), QStringLiteral("Vencimento")});
    AdvStringGrid1->setColumnWidth(1, 240);
    AdvStringGrid1->setItemDelegateForColumn(3, new faturaros::DataDelegate(AdvStringGrid1));
    sBitBtn2 = new QPushButton(QStringLiteral("Faturar Serviços Terceirizados"), gb_terceirizados);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    DBAdvEdit3 = dbro("DBAdvEdit3", "VLTERCERIZADO");
    auto *lt = new QGridLayout(gb_terceirizados);
    lt->addWidget(AdvStringGrid1, 0, 0, 1, 3);
    lt->addWidget(sBitBtn2, 1, 0);
    lt->addWidget(new QLabel(QStringLiteral("Total Terceirizado:")), 1, 1, Qt::AlignRight);
    lt->addWidget(DBAdvEdit3, 1, 2);

    sBitBtn4 = new QPushButton(QStringLiteral("Gravar"), this);
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    // In a QDialog, Enter in a text field presses an auto-default button. With that turned off,
    // Enter in the code box or the grid cannot save or cancel by accident.
    for (QPushButton *b : {bt_condpagto, sSpeedButton1, sBitBtn2, sBitBtn4, sBitBtn1})
        b->setAutoDefault(false);

    auto *topo = new QGridLayout;
    int r = 0;
    topo->addWidget(new QLabel(QStringLiteral("Nº da OS:")), r, 0);
    topo->addWidget(ed_nordem, r, 1);
    topo->addWidget(new QLabel(QStringLiteral("Cliente:")), r, 2);
    topo->addWidget(ed_cliente, r++, 3, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Valor Total:")), r, 0);
    topo->addWidget(advTOTAL, r, 1);
    topo->addWidget(new QLabel(QStringLiteral("Total Faturado:")), r, 2);
    topo->addWidget(advTOTJAFAT, r++, 3);
    topo->addWidget(new QLabel(QStringLiteral("Desconto:")), r, 0);
    topo->addWidget(advDESCPORC, r, 1);
    topo->addWidget(advDESC, r, 2);
    topo->addWidget(new QLabel(QStringLiteral("Acréscimo:")), r, 3);
    topo->addWidget(advACREPORC, r, 4);
    topo->addWidget(advACRE, r++, 5);
    topo->addWidget(new QLabel(QStringLiteral("Total à Faturar:")), r, 0);
    topo->addWidget(advTOTFAT, r++, 1);
    topo->addWidget(new QLabel(QStringLiteral("Forma de Pagamento:")), r, 0);
    topo->addWidget(sComboBox1, r++, 1, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Plano de Pagamento:")), r, 0);
    auto *plano = new QHBoxLayout;
    plano->addWidget(sEdit2);
    plano->addWidget(sComboBox2, 1);
    plano->addWidget(bt_condpagto);
    topo->addLayout(plano, r++, 1, 1, 5);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(lb_seta);
    baixo->addStretch();
    baixo->addWidget(sSpeedButton1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sBitBtn4);
    botoes->addWidget(sBitBtn1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBAdvGrid2, 1);
    l->addLayout(baixo);
    l->addWidget(gb_terceirizados, 1);
    l->addLayout(botoes);
    resize(720, 593);

    // activated is emitted for a choice made by the user, not for a change made by code, so
    // filling or resetting the combos does not run these handlers.
    connect(sComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { sComboBox1Change(); });
    connect(sComboBox2, qOverload<int>(&QComboBox::activated), this, [this] { sComboBox2Change(); });
    connect(bt_condpagto, &QPushButton::clicked, this, [this] { bt_condpagtoClick(); });
    connect(sSpeedButton1, &QPushButton::clicked, this, [this] { sSpeedButton1Click(); });
    ui::aoclicar(sBitBtn2, [this] { sBitBtn2Click(); });
    ui::aoclicar(sBitBtn4, [this] { sBitBtn4Click(); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { sBitBtn1Click(); });
    // Whether a row can be typed in depends on its own state, so this is worked out again when the
    // current row moves and when the rows change.
    connect(DM_OS->FatOSQuery, &db::Query::currentChanged, this, [this] { atualizaredicao(); });
    connect(DM_OS->FatOSQuery, &db::Query::rowsChanged, this, [this] { atualizaredicao(); });

    // A database error while the kinds are read becomes a message, and the dialog is still built,
    // with an empty list.
    executar([this] {
        const QSignalBlocker b(sComboBox1);
        sComboBox1->addItems(faturaros::especies());
        // Adding items to an empty combo selects the first one; -1 leaves the kind open until the
        // user picks it.
        sComboBox1->setCurrentIndex(-1);
    });
}

TFaturarOSForm::~TFaturarOSForm() = default;

QString TFaturarOSForm::config(const char *campo) const
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// Turns a database or standard exception into a message box, so that it does not escape from a
// slot or an event handler. The caller is not told that the action failed, which is why
// sBitBtn4Click keeps its own success flag.
void TFaturarOSForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromLocal8Bit(e.what()), this);
    }
}

void TFaturarOSForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event. Running FormShow again would close and reopen
    // the plan while the user is working on it, so it runs once.
    if (!m_mostrado) {
        m_mostrado = true;
        executar([this] { FormShow(); });
    }
}

void TFaturarOSForm::FormShow()
{
    db::Dataset *os = faturaros::os();
    ed_nordem->setText(os->asString(QStringLiteral("NORDEM")));
    ed_cliente->setText(os->asString(QStringLiteral("NOMECLIENTE")));
    db::Dataset *fat = DM_OS->FatOSQuery;
    fat->close();
    // A planned row gets its IDOS when it is billed, so this select brings the rows of earlier
    // billings and not rows that were only planned.
    fat->setSQL(QStringLiteral("select * from FATOS where IDOS = :idos order by IDFATOS"));
    fat->setParam(QStringLiteral("idos"), os->asInteger(QStringLiteral("IDORDEM")));
    fat->open();
    const bool terceirizado = os->asFloat(QStringLiteral("VLTERCERIZADO")) != 0;
    gb_terceirizados->setVisible(terceirizado);
    // The window is 150 pixels lower (443 instead of 593) when the group of outsourced services is
    // hidden.
    resize(width(), terceirizado ? 593 : 443);
    const QString conc = config("OS_SITUACAO_CONC");
    // An empty setting never locks the dialog: without a concluded situation defined, an order
    // whose own situation is empty must not count as concluded.
    somenteleitura = !conc.isEmpty() && os->asString(QStringLiteral("SITUACAO")) == conc;
    if (somenteleitura) {
        for (QWidget *w : std::initializer_list<QWidget *>{bt_condpagto, sSpeedButton1, sBitBtn4, sComboBox1, sComboBox2,
                                                           sEdit2, sBitBtn2})
            w->setEnabled(false);
        lb_seta->hide();
    } else if (!os->editing()) {
        // Saving writes VLSALDO, and possibly the situation, into the order's row, so the row is
        // put into edit state here. An edit already under way is kept.
        os->edit();
    }
    // The plan and the order are loaded by now, and somenteleitura is decided; the three calls
    // below read them.
    atualizaredicao();
    calculatotal();
    carregaterceirizados();
}

// Billed rows are read-only; the rest can be typed while the order can be billed.
void TFaturarOSForm::atualizaredicao()
{
    db::Dataset *fat = DM_OS->FatOSQuery;
    // recNo is negative when there is no current row. NORDEM is filled in when a row is billed, so
    // an empty one means the row is still open. DATAFAT is left out of the editable fields because
    // saving fills it in.
    const bool livre = !somenteleitura && fat->active() && fat->recNo() >= 0
                       && fat->asString(QStringLiteral("NORDEM")).isEmpty();
    DBAdvGrid2->setEditableFields(livre ? QStringList{QStringLiteral("FORMAPAGTO"), QStringLiteral("VENCTO"),
                                                      QStringLiteral("VALOR")}
                                        : QStringList{});
}

qint64 TFaturarOSForm::totalfaturar() const
{
    db::Dataset *os = faturaros::os();
    // Each stored amount is rounded to cents before the subtraction, so no binary fraction remains
    // to upset the later comparison. With a total of 1000.00, 400.00 already billed and a discount
    // of 50.00: 100000 - 40000 + 0 - 5000 = 55000 cents, so 550.00 is left to bill.
    return faturamento::centavos(os->asFloat(QStringLiteral("VLTOTAL")))
           - faturamento::centavos(os->asFloat(QStringLiteral("VLSALDO"))) + acrescimo - desconto;
}

void TFaturarOSForm::calculatotal()
{
    advTOTFAT->setText(faturaros::dinheiro(totalfaturar()));
}

void TFaturarOSForm::sComboBox1Change()
{
    executar([this] {
        // Another kind voids the condition chosen under the former one. Its discount and surcharge
        // go too, or totalfaturar would still count amounts that no field shows any more.
        sComboBox2->clear();
        sEdit2->clear();
        m_condicao.clear();
        desconto = acrescimo = 0;
        for (QLineEdit *e : {advDESC, advDESCPORC, advACRE, advACREPORC})
            e->clear();
        calculatotal();
        db::Query q(DM->Database, DM->Transaction);
        // A condition can name up to three kinds, and a match in one of them is enough. The escape
        // clause belongs with escaparlike: without it the escaped characters of a kind's name
        // would not be read literally.
        q.setSQL(QStringLiteral("select IDCONDPAGTO, DESCRICAO from CODPAGTO where EMPRESA = :pempresa and "
                                "(ESPECIE like :k escape '\\' or ESPECIE2 like :k escape '\\' or ESPECIE3 like :k escape '\\') "
                                "order by DESCRICAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.setParam(QStringLiteral("k"), ui::escaparlike(sComboBox1->currentText()));
        q.open();
        const QSignalBlocker b(sComboBox2);
        // Each item carries the condition's id as its data; sComboBox2Change searches by that id,
        // because two conditions could share a description.
        for (q.first(); !q.eof(); q.next())
            sComboBox2->addItem(q.asString(QStringLiteral("DESCRICAO")), q.value(QStringLiteral("IDCONDPAGTO")));
        // Filling an empty combo selects its first item, so the choice is cleared again. Otherwise
        // a condition would be shown that was never loaded into m_condicao.
        sComboBox2->setCurrentIndex(-1);
    });
}

// Loads one condition, by id when it was picked in the combo or by code when it was typed, and
// fills in the other of the two fields. filtro goes into the SQL as a column name and cannot be a
// bound parameter, so callers must pass a fixed column name, as both do here.
void TFaturarOSForm::carregacondicao(const QString &filtro, const QVariant &valor, bool porCodigo)
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select * from CODPAGTO where EMPRESA = :pempresa and "
                            "(ESPECIE like :k escape '\\' or ESPECIE2 like :k escape '\\' or ESPECIE3 like :k escape '\\') "
                            "and %1 = :v")
                 .arg(filtro));
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.setParam(QStringLiteral("k"), ui::escaparlike(sComboBox1->currentText()));
    q.setParam(QStringLiteral("v"), valor);
    q.open();
    // Cleared before the result is looked at: when nothing matches, m_condicao stays empty and
    // bt_condpagtoClick does not plan instalments from an earlier condition.
    m_condicao.clear();
    if (q.isEmpty())
        return;
    // The query ends with this method, but bt_condpagtoClick later needs the number of
    // instalments, the first due date and the interval, so the whole row is copied.
    for (const db::FieldDef &f : q.fields())
        m_condicao.insert(f.name, q.value(f.name));
    if (porCodigo) {
        const QSignalBlocker b(sComboBox2);
        sComboBox2->setCurrentIndex(sComboBox2->findData(q.value(QStringLiteral("IDCONDPAGTO"))));
    } else {
        sEdit2->setText(q.asString(QStringLiteral("CODIGO")));
    }
    const double total = faturaros::os()->asFloat(QStringLiteral("VLTOTAL"));
    const double pdesc = q.asFloat(QStringLiteral("DESCAPLICAR"));
    const double pacre = q.asFloat(QStringLiteral("ACRAPLICAR"));
    // The percentages apply to the order's full total, not to the part still to bill, and the
    // results are kept in cents. With VLTOTAL 800.00 and DESCAPLICAR 5, the discount is 800 * 5 /
    // 100 = 40.00, stored as 4000.
    desconto = faturamento::centavos(total * pdesc / 100.0);
    acrescimo = faturamento::centavos(total * pacre / 100.0);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    advDESCPORC->setText(br.toString(pdesc, 'f', 3));
    advDESC->setText(faturaros::dinheiro(desconto));
    advACREPORC->setText(br.toString(pacre, 'f', 3));
    advACRE->setText(faturaros::dinheiro(acrescimo));
    calculatotal();
}

void TFaturarOSForm::sComboBox2Change()
{
    executar([this] {
        if (sComboBox2->currentIndex() >= 0)
            carregacondicao(QStringLiteral("IDCONDPAGTO"), sComboBox2->currentData(), false);
    });
}

void TFaturarOSForm::sEdit2KeyDown()
{
    executar([this] {
        // The code is compared with =, so it is put into upper case first: a1 is looked up as A1.
        sEdit2->setText(sEdit2->text().toUpper());
        carregacondicao(QStringLiteral("CODIGO"), sEdit2->text(), true);
    });
}

bool TFaturarOSForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (watched == sEdit2 && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            sEdit2KeyDown();
            // The key is consumed, so the dialog does not handle the same Enter a second time.
            return true;
        }
        if (watched == DBAdvGrid2 && k == Qt::Key_Down && !somenteleitura) {
            db::Dataset *fat = DM_OS->FatOSQuery;
            // recNo counts from 0. In a plan of three rows, Down adds an instalment only at recNo
            // 2; on rows 0 and 1 it falls through and moves the selection as usual. An empty plan
            // gets its first row this way.
            if (fat->active() && (fat->isEmpty() || fat->recNo() >= fat->recordCount() - 1)) {
                executar([this] { novaparcela(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFaturarOSForm::novaparcela()
{
    db::Dataset *fat = DM_OS->FatOSQuery;
    // The row being typed is posted before a new one is started, so both are in the plan
    // afterwards.
    if (fat->editing())
        fat->post();
    if (fat->isEmpty())
        fat->insert();
    else
        fat->append();
    atualizaredicao();
    // Opens the cell for typing at once. atualizaredicao has to come first, because it decides
    // which fields of the new row accept an editor.
    DBAdvGrid2->editCurrent();
}

void TFaturarOSForm::bt_condpagtoClick()
{
    executar([this] {
        // The text alone is not enough: m_condicao must hold the loaded row, since all the figures
        // below come from it.
        if (somenteleitura || sComboBox2->currentText().isEmpty() || m_condicao.isEmpty())
            return;
        const int n = int(m_condicao.value(QStringLiteral("QTDEPARC")).toLongLong());
        // A condition without a count of instalments gives 0 here and would leave nothing to
        // divide the amount by.
        if (n <= 0) {
            ui::messageBox(ui::ATENCAO, QStringLiteral("A condição de pagamento escolhida não tem parcelas."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        // This is the amount still to bill after discount and surcharge, the same figure
        // sBitBtn4Click later checks the new rows against. An order already billed in full ends
        // here with a message.
        const qint64 total = totalfaturar();
        if (total <= 0) {
            ui::messageBox(ui::ATENCAO, QStringLiteral("Não há valor a faturar."), ui::Icon::Error, QMessageBox::Ok,
                           QMessageBox::NoButton, this);
            return;
        }
        const QList<qint64> plano =
            faturamento::dividir(total, n, m_condicao.value(QStringLiteral("PENTRADA")).toDouble());
        // Due dates are counted in days, not months. With VENCINICIAL 30 and INTDIAS 30, a plan of
        // three made on 10 March falls due on 9 April, 9 May and 8 June.
        QDate vencto = agora().date().addDays(m_condicao.value(QStringLiteral("VENCINICIAL")).toLongLong());
        const qint64 intervalo = m_condicao.value(QStringLiteral("INTDIAS")).toLongLong();
        db::Dataset *fat = DM_OS->FatOSQuery;
        if (fat->editing())
            fat->post();
        // The instalments are added after the rows the plan already has; none is replaced. They
        // are posted without NORDEM or IDOS, which marks them as planned only, and done deletes
        // them if they are never billed.
        for (qint64 v : plano) {
            fat->append();
            fat->setValue(QStringLiteral("FORMAPAGTO"), sComboBox1->currentText());
            fat->setValue(QStringLiteral("VENCTO"), vencto);
            fat->setValue(QStringLiteral("VALOR"), faturamento::reais(v));
            fat->post();
            vencto = vencto.addDays(intervalo);
        }
        atualizaredicao();
    });
}

void TFaturarOSForm::sSpeedButton1Click()
{
    executar([this] {
        db::Dataset *fat = DM_OS->FatOSQuery;
        if (somenteleitura || !fat->active() || fat->recNo() < 0)
            return;
        // A row still being inserted is not stored yet, so cancelling the insert is all the
        // removal it needs.
        if (fat->state() == db::DatasetState::Insert) {
            fat->cancel();
            return;
        }
        if (fat->asInteger(QStringLiteral("IDFATOS")) == 0)
            return;
        if (!fat->asString(QStringLiteral("NORDEM")).isEmpty()) {
            ui::messageBox(ui::ATENCAO, QStringLiteral("Parcela já faturada não pode ser excluída."), ui::Icon::Error,
                           QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        // Changes typed into the row are dropped first, so that the deletion starts from the
        // stored row and not from a half-made edit.
        if (fat->editing())
            fat->cancel();
        fat->remove();
        // The deletion is committed at once, so cancelling the dialog afterwards does not bring
        // the instalment back. A retaining commit keeps the transaction open for the datasets that
        // use it.
        fat->transaction()->commitRetaining();
    });
}

void TFaturarOSForm::carregaterceirizados()
{
    AdvStringGrid1->setRowCount(0);
    db::Dataset *os = faturaros::os();
    if (os->asFloat(QStringLiteral("VLTERCERIZADO")) == 0)
        return;
    db::Query q(DM->Database, DM->Transaction);
    // One line per supplier: services of 100.00 and 50.00 from the same supplier show as 150.00.
    // The grouping is by code, so max picks a single name should the lines spell it differently.
    q.setSQL(QStringLiteral("select CODFORNECEDOR, max(FORNECEDOR) as FORNECEDOR, sum(VALORTOTAL) as TOTAL from OSSERVTERC "
                            "where IDORDEM = :idordem group by CODFORNECEDOR"));
    q.setParam(QStringLiteral("idordem"), os->asInteger(QStringLiteral("IDORDEM")));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int r = AdvStringGrid1->rowCount();
        AdvStringGrid1->insertRow(r);
        auto item = [](const QString &t, bool editavel) {
            auto *i = new QTableWidgetItem(t);
            // Code, supplier and total are fixed because they are read back from the cells when
            // posting; the due date is the one column the user can type in.
            if (!editavel)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            return i;
        };
        AdvStringGrid1->setItem(r, 0, item(q.asString(QStringLiteral("CODFORNECEDOR")), false));
        AdvStringGrid1->setItem(r, 1, item(q.asString(QStringLiteral("FORNECEDOR")), false));
        auto *valor = item(QString::number(faturamento::reais(faturamento::centavos(q.asFloat(QStringLiteral("TOTAL")))), 'f', 2), false);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AdvStringGrid1->setItem(r, 2, valor);
        AdvStringGrid1->setItem(r, 3, item(QString(), true));
    }
}

void TFaturarOSForm::sBitBtn2Click()
{
    executar([this] {
        if (somenteleitura)
            return;
        if (ui::messageBox(QStringLiteral("Atenção"),
                           QStringLiteral("Confirma faturamento dos serviços terceirizados no contas a pagar?"),
                           ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        db::Dataset *os = faturaros::os();
        const QString nordem = os->asString(QStringLiteral("NORDEM"));
        const QString nome = QStringLiteral("Serviços Terceirizados - OS: ") + nordem;
        const QDate hoje = agora().date();
        db::Transaction *tra = DM->Transaction;
        QStringList repetidos;
        int lancados = 0;
        // The suppliers are posted together: if one insert fails, the guard takes back those
        // already made by this click.
        db::SavepointGuard g(tra);
        for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
            const QTableWidgetItem *v = AdvStringGrid1->item(r, 3);
            const QDate vencto = v ? v->data(Qt::EditRole).toDate() : QDate();
            // A line without a valid due date is passed over and appears in neither of the closing
            // messages.
            if (!vencto.isValid())
                continue;
            const QString cod = AdvStringGrid1->item(r, 0)->text();
            const QString forne = AdvStringGrid1->item(r, 1)->text();
            // a supplier's payable of this order is written once
            const qint64 ja = db::Query::scalar(tra,
                                                QStringLiteral("select count(*) from CONTASPAG where EMPRESA = :e and "
                                                               "NDOC = :ndoc and IDFORNE = :cod and NOMECONTA = :nome"),
                                                {{QStringLiteral("e"), os->asInteger(QStringLiteral("EMPRESA"))},
                                                 {QStringLiteral("ndoc"), nordem},
                                                 {QStringLiteral("cod"), cod},
                                                 {QStringLiteral("nome"), nome}})
                                  .toLongLong();
            // A supplier found among the payables of this order is skipped and named at the end,
            // while the others go on. The match uses company, order number, supplier code and
            // account name, so these must stay the same as what the insert below writes.
            if (ja > 0) {
                repetidos << forne;
                continue;
            }
            db::Query::exec(
                tra,
                QStringLiteral("insert into CONTASPAG (IDCONTAPAG, DATACAD, PARCELA, SITUACAO, ANEXOS, NOMECONTA, NDOC, "
                               "DATAVENCTO, VALOR, FORNEORFUNC, IDFORNE, FORNECEDOR, IDPLANOCONTA, GRUPO, CENTROCUSTO, "
                               "EMPRESA) values (gen_id(GEN_CONTASPAG_ID, 1), :hoje, '01/01', 'a Pagar', 'Não', :nome, "
                               ":ndoc, :vencto, :valor, 'Fornecedor', :cod, :forne, :idplano, :grupo, :cc, :e)"),
                {{QStringLiteral("hoje"), hoje},
                 {QStringLiteral("nome"), nome.left(70)},
                 {QStringLiteral("ndoc"), nordem},
                 {QStringLiteral("vencto"), vencto},
                 {QStringLiteral("valor"), AdvStringGrid1->item(r, 2)->text().toDouble()},
                 {QStringLiteral("cod"), cod},
                 {QStringLiteral("forne"), forne},
                 {QStringLiteral("idplano"), os->value(QStringLiteral("IDPLANODECONTA_TERC"))},
                 {QStringLiteral("grupo"), os->value(QStringLiteral("PLANODECONTA_TERC"))},
                 {QStringLiteral("cc"), os->value(QStringLiteral("CENTROCUSTO_TERC"))},
                 {QStringLiteral("e"), os->asInteger(QStringLiteral("EMPRESA"))}});
            ++lancados;
        }
        g.release();
        // One click can show both messages, when some suppliers were already posted and others
        // were new.
        if (!repetidos.isEmpty())
            ui::messageBox(ui::ATENCAO,
                           QStringLiteral("Os serviços terceirizados desta OS já foram lançados no contas a pagar para: ")
                               + repetidos.join(QStringLiteral(", ")) + QStringLiteral(".\nEsses não foram lançados novamente."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        if (lancados > 0)
            ui::messageBox(QStringLiteral("Sucesso"), QStringLiteral("Faturamento ocorrido com sucesso!"),
                           ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    });
}

bool TFaturarOSForm::sBitBtn4Click()
{
    if (somenteleitura || !ui::botaoativo(sBitBtn4))
        return false;
    // Set to true only after the commit. The early returns below leave just the lambda, and
    // executar swallows exceptions, so this flag is how the method knows whether to close the
    // dialog or keep it open.
    bool gravado = false;
    QString movimento;
    int empresamov = 0;
    executar([&] {
        db::Dataset *os = faturaros::os();
        db::Dataset *fat = DM_OS->FatOSQuery;
        db::Transaction *tra = DM->Transaction;
        // Text in an open cell editor is not in the dataset yet. It is committed and the row
        // posted first, or the checks and the sums would miss the value typed last.
        DBAdvGrid2->commitEditor();
        if (fat->editing())
            fat->post();
        const QDate hoje = agora().date();
        const QString nordem = os->asString(QStringLiteral("NORDEM"));
        const int n = fat->recordCount();

        QList<faturamento::Parcela> parcelas;
        for (int r = 0; r < n; ++r) {
            // Billed rows are skipped but still count for the numbering, since r runs over the
            // whole plan. With two billed rows and one new one on order 1520, the new row is
            // number 3 of 3 and its document is 1520/03.
            if (!fat->valueAt(r, QStringLiteral("NORDEM")).toString().isEmpty())
                continue;
            faturamento::Parcela p;
            p.formapagto = fat->valueAt(r, QStringLiteral("FORMAPAGTO")).toString();
            p.vencto = fat->valueAt(r, QStringLiteral("VENCTO")).toDate();
            p.valor = faturamento::centavos(fat->valueAt(r, QStringLiteral("VALOR")).toDouble());
            p.parcela = faturamento::textoparcela(r + 1, n);
            p.ndoc = nordem + QLatin1Char('/') + QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
            p.linha = r + 1;
            parcelas << p;
        }
        faturamento::Documento d;
        d.empresa = int(os->asInteger(QStringLiteral("EMPRESA")));
        d.nomeconta = QStringLiteral("Ordem de Serviço ") + nordem;
        d.idcliente = os->asString(QStringLiteral("IDCLIENTE"));
        d.cliente = os->asString(QStringLiteral("NOMECLIENTE"));
        d.idplanoconta = os->value(QStringLiteral("IDPLANODECONTA"));
        d.grupo = os->asString(QStringLiteral("PLANODECONTA"));
        d.centrocusto = os->asString(QStringLiteral("CENTROCUSTO"));
        // The same link column and order id that estornoos::estornar passes when it reverses the
        // billing, so the two must stay alike.
        d.vinculo = QStringLiteral("IDOS");
        d.idvinculo = os->asInteger(QStringLiteral("IDORDEM"));
        d.valorvenda = os->asFloat(QStringLiteral("VLTOTAL"));
        d.hoje = hoje;
        faturamento::Faturamento faturar(tra, d);
        // the rows billed now: each above zero, together the amount still to bill
        if (!parcelas.isEmpty()) {
            QList<qint64> valores;
            QStringList linhas;
            for (const faturamento::Parcela &p : parcelas) {
                valores << p.valor;
                linhas << QString::number(p.linha);
            }
            // The check is skipped when there is no new row, so saving again on a plan already
            // billed in full is allowed and can still conclude the order.
            if (const QString erro = faturamento::conferirplano(valores, totalfaturar(), linhas); !erro.isEmpty()) {
                ui::messageBox(ui::ATENCAO, erro, ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
                return;
            }
        }
        for (const faturamento::Parcela &p : parcelas)
            if (!p.vencto.isValid()) {
                ui::messageBox(ui::ATENCAO, QStringLiteral("Parcela %1: informe o vencimento.").arg(p.linha),
                               ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
                return;
            }
        // The last check before writing. Up to here a refusal returns with no receivable created,
        // and the user can correct the plan in the open dialog.
        if (const QString erro = faturar.validar(parcelas); !erro.isEmpty()) {
            ui::messageBox(ui::ATENCAO, erro, ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }

        QList<int> faturadas;
        try {
            // The plan rows, the receivables, the order's row, its history and the stock movement
            // all fall under this one savepoint, so a failure in any of them undoes the whole
            // billing.
            db::SavepointGuard g(tra);
            crediario = 0;
            qint64 soma = 0;
            int k = 0;
            for (int r = 0; r < n; ++r) {
                fat->setRecNo(r);
                if (fat->asString(QStringLiteral("NORDEM")).isEmpty()) {
                    // k advances only on unbilled rows. parcelas was built in the same row order
                    // and with the same test on NORDEM, so the two stay in step; changing one test
                    // without the other would pair a row with the wrong instalment.
                    const faturamento::Parcela &p = parcelas.at(k++);
                    // Noted before the row is touched, so the handler below also resets a row
                    // whose own billing failed half-way.
                    faturadas << r;
                    fat->edit();
                    fat->setValue(QStringLiteral("NORDEM"), nordem);
                    fat->setValue(QStringLiteral("EMPRESA"), d.empresa);
                    fat->setValue(QStringLiteral("IDOS"), d.idvinculo);
                    fat->setValue(QStringLiteral("DATAFAT"), hoje);
                    fat->post();
                    // crediario counts the instalments for which a non-zero idcrediario comes
                    // back. It is set to 0 at the start of each attempt, so a failed try does not
                    // add to the next.
                    if (p.valor != 0 && faturar.faturarparcela(p).idcrediario != 0)
                        ++crediario;
                }
                // Rows billed earlier are summed too, so VLSALDO is replaced by the new sum and
                // not added to: 200.00 billed before and 300.00 now give 500.00.
                soma += faturamento::centavos(fat->asFloat(QStringLiteral("VALOR")));
            }
            os->setValue(QStringLiteral("VLSALDO"), faturamento::reais(soma));
            if (n > 0) {
                // A discount counts as covered, and a surcharge does not count towards the order's
                // price. With a total of 1000.00, a discount of 50.00 and rows of 950.00: 95000 +
                // 5000 - 0 = 100000 cents, which reaches the total, so the order is fully billed.
                const qint64 pago = soma + desconto - acrescimo;
                const qint64 total = faturamento::centavos(os->asFloat(QStringLiteral("VLTOTAL")));
                // without the concluded situation in the settings the order keeps its own
                if (pago >= total && config("OS_SITUACAO_CONC").trimmed().isEmpty())
                    ui::messageBox(ui::ATENCAO,
                                   QStringLiteral("Valor total já faturado, mas a OS não foi concluída: a \"Situação de OS "
                                                  "Concluída\" não está definida em Configurações (Ordem de Serviço).\n"
                                                  "A situação \"%1\" foi mantida. Defina a situação e grave o "
                                                  "faturamento novamente para concluir a OS e dar baixa no estoque.")
                                       .arg(os->asString(QStringLiteral("SITUACAO"))),
                                   ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
                else if (pago >= total
                    && ui::messageBox(ui::ATENCAO,
                                      QStringLiteral("Valor total já faturado. Deseja concluir a ordem de serviço e dar "
                                                     "baixa no estoque?"),
                                      ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                           == QMessageBox::Yes) {
                    // Runs before the release, so if the stock-out fails the receivables are taken
                    // back with it.
                    concluir(hoje);
                    // The movement's code is kept for after the commit, when the serial numbers
                    // are asked for.
                    movimento = property("movimento").toString();
                    empresamov = d.empresa;
                }
            }
            // Posted after concluir, because that method sets the situation and the conclusion
            // date in this same edit.
            os->post();
            g.release();
        } catch (...) {
            // nothing of this billing stays: the plan and the order show what is stored
            try {
                // The guard has already gone out of scope here, so the savepoint's work is undone
                // in the database. The open datasets do not follow by themselves and are brought
                // back in line by hand.
                if (os->editing())
                    os->cancel();
                if (fat->editing())
                    fat->cancel();
                // Only the rows marked by this attempt are reset; rows from earlier billings keep
                // their NORDEM. With the four fields empty again they count as planned and can be
                // edited and saved once more.
                for (int r : faturadas) {
                    fat->setRecNo(r);
                    fat->edit();
                    for (const char *c : {"NORDEM", "EMPRESA", "IDOS", "DATAFAT"})
                        fat->setValue(QString::fromLatin1(c), QVariant());
                    fat->post();
                }
                // Puts the order back into the edit state FormShow left it in, so that the next
                // attempt can set its fields.
                if (!os->editing())
                    os->edit();
            } catch (const std::exception &) {
            }
            // The first error goes on to executar, which shows it. An error during the clean-up is
            // dropped above so that it does not hide the real cause.
            throw;
        }
        tra->commitRetaining();
        gravado = true;
    });
    if (!gravado)
        return false;
    // The serial numbers come after the commit: if this step fails, the user sees a message, but
    // the billing stays and the dialog still closes as accepted.
    if (!movimento.isEmpty())
        executar([&] { lancaseriais(movimento, empresamov); });
    accept();
    return true;
}

// The conclusion: situation, history row and the stock-out of the order's products.
void TFaturarOSForm::concluir(const QDate &hoje)
{
    // Must run within the caller's savepoint and with the order in edit state. The history row and
    // the stock movement are written at once, while the fields set on the order wait for the post
    // in sBitBtn4Click.
    db::Dataset *os = faturaros::os();
    db::Transaction *tra = DM->Transaction;
    const QString situacao = config("OS_SITUACAO_CONC");
    const qint64 idordem = os->asInteger(QStringLiteral("IDORDEM"));
    const int empresa = int(os->asInteger(QStringLiteral("EMPRESA")));
    os->setValue(QStringLiteral("SITUACAO"), situacao);
    // An order that already has a conclusion date keeps it, for instance when it is concluded a
    // second time.
    if (os->isNull(QStringLiteral("DATACONCLUSAO")))
        os->setValue(QStringLiteral("DATACONCLUSAO"), hoje);
    db::Query::exec(tra,
                    QStringLiteral("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO, DATA, HORA, USUARIO) values "
                                   "(gen_id(GEN_OSHIST_ID, 1), :idordem, :empresa, :situacao, :data, :hora, :usuario)"),
                    {{QStringLiteral("idordem"), idordem},
                     {QStringLiteral("empresa"), empresa},
                     {QStringLiteral("situacao"), situacao},
                     {QStringLiteral("data"), hoje},
                     {QStringLiteral("hora"), agora().toString(QStringLiteral("hh:mm"))},
                     {QStringLiteral("usuario"), loginatual()}});

    // baixaestoque
    setProperty("movimento", QString());
    db::Query linhas(DM->Database, tra);
    // Lines without a product code have no stock to move and are left out.
    QString sql = QStringLiteral("select IDOSPROD, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL from OSPROD where IDORDEM = "
                                 ":idordem and coalesce(NPROD, '') <> ''");
    // With manual stock-out, only lines marked 'Sim' leave the stock. estornar sets 'Baixado'
    // lines back to 'Sim', so an order billed again after a reversal takes them out again.
    if (config("OS_BAIXAPROD_MANUAL") == QLatin1String("S"))
        sql += QStringLiteral(" and BAIXA = 'Sim'");
    linhas.setSQL(sql + QStringLiteral(" order by IDOSPROD"));
    linhas.setParam(QStringLiteral("idordem"), idordem);
    linhas.open();
    if (linhas.isEmpty())
        return;
    estoque::Movimento m;
    m.tipo = estoque::SAIDA;
    m.historico = QStringLiteral("Ordem de Serviço");
    m.empresa = empresa;
    m.data = hoje;
    m.numeropedido = os->asString(QStringLiteral("NORDEM"));
    m.totalitens = os->asFloat(QStringLiteral("VLPECAS"));
    m.responsavel = os->asString(QStringLiteral("TECNICO"));
    m.vinculo = QStringLiteral("IDOS");
    m.idvinculo = idordem;
    QList<qint64> ids;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        m.itens << estoque::Item{linhas.asString(QStringLiteral("NPROD")), linhas.asString(QStringLiteral("DESCRICAO")),
                                 linhas.asFloat(QStringLiteral("QTDE")), linhas.asFloat(QStringLiteral("VALOR")),
                                 linhas.asFloat(QStringLiteral("VALORTOTAL"))};
        // The ids are gathered along with the items, so that the update below marks exactly the
        // lines that went into the movement.
        ids << linhas.asInteger(QStringLiteral("IDOSPROD"));
    }
    const qint64 idmov = estoque::gravarmovimento(tra, m);
    // coalesce keeps a stock-out date the line already has; today's date is used only where there
    // was none.
    for (qint64 id : ids)
        db::Query::exec(tra,
                        QStringLiteral("update OSPROD set BAIXA = 'Baixado', DATABAIXA = coalesce(DATABAIXA, :hoje) "
                                       "where IDOSPROD = :id"),
                        {{QStringLiteral("hoje"), hoje}, {QStringLiteral("id"), id}});
    // gravarmovimento gives the movement's row id, but lancaseriais searches by its CODIGO, so the
    // code is read here.
    setProperty("movimento", db::Query::scalar(tra, QStringLiteral("select CODIGO from PRODMOV where IDPRODMOV = :id"),
                                               {{QStringLiteral("id"), idmov}}));
}

// The exit serial numbers of the serial-controlled products just taken out of stock.
void TFaturarOSForm::lancaseriais(const QString &codigo, int empresa)
{
    const QList<seriais::Linha> linhas = seriais::linhasmovimento(DM->Transaction, codigo, empresa);
    // Without serial-controlled products in the movement, no dialog opens.
    if (linhas.isEmpty())
        return;
    ui::executar(SerieSaidaForm, this, [&](TSerieSaidaForm &f) { f.carregar(linhas); });
}

void TFaturarOSForm::sBitBtn1Click()
{
    // QDialog::reject ends in done, which throws away the unsaved edits.
    reject();
}

// Accepting, cancelling and closing the window all pass through here, so the clean-up stands in
// one place. After a successful save it finds the rows with their IDOS filled in and deletes none
// of them.
void TFaturarOSForm::done(int r)
{
    executar([] {
        db::Dataset *fat = DM_OS->FatOSQuery;
        // Open edits are cancelled before the rows are walked, so an instalment that was never
        // posted simply vanishes and the order's row loses what was not saved.
        if (fat->active() && fat->editing())
            fat->cancel();
        if (faturaros::os()->editing())
            faturaros::os()->cancel();
        // planned rows of this dialog never billed belong to no order: they go with it
        if (fat->active())
            for (int r = 0; r < fat->recordCount(); ++r) {
                const qint64 id = fat->valueAt(r, QStringLiteral("IDFATOS")).toLongLong();
                // A zero id means the row has no stored key to delete by. The delete tests IDOS
                // again in the database, so a row that belongs to an order there is left alone
                // even if the dataset shows it without one.
                if (id != 0 && fat->valueAt(r, QStringLiteral("IDOS")).isNull())
                    db::Query::exec(DM->Transaction,
                                    QStringLiteral("delete from FATOS where IDFATOS = :id and IDOS is null"),
                                    {{QStringLiteral("id"), id}});
            }
    });
    QDialog::done(r);
}
