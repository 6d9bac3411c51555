/*
 * Filters service orders and sends them to one of three printed layouts or to a spreadsheet.
 * condicoes() and ordens() are shared by both outputs, so the same widgets select the same orders
 * on paper and in the workbook. FormShow() loads the statuses that the user ticks. gerar() reads
 * the orders, totals them and then picks the layout, while sBitBtn3Click() hands the exporter a
 * row source that runs the query on its first call. Both check the period before condicoes() uses
 * it.
 */
#include "GeraRelOSs.h"

#include "DM.h"
#include "NovosRegistros.h"
#include "RelOSs2.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <memory>

namespace gerarelos {

// Rebuilds the tick list from the OSTIPO table, all unticked. It is cleared only after a
// successful read that found something, so a failed or empty read leaves the list as it was.
void preenchersituacoes(QListWidget *lista)
{
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select IDOSTIPO, SITUACAO from OSTIPO order by SITUACAO"));
        q.open();
        // The row count is tested first, so row 0 is read only when there is one. A first row
        // whose id is 0 or null is treated like an empty table.
        if (q.recordCount() == 0 || q.valueAt(0, 0).toLongLong() == 0)
            return;
        lista->clear();
        for (int i = 0; i < q.recordCount(); ++i) {
            // Constructed with the list as parent, the item appends itself and belongs to the
            // list, so nothing here deletes it.
            auto *item = new QListWidgetItem(q.valueAt(i, 1).toString(), lista);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws no tick box until the item has a check state, so it is set explicitly even
            // though it is "unchecked".
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError &) {
        // the list stays empty
    }
}

// Builds an "in" list with one parameter per ticked status. The literal '' comes first so that the
// list is never empty, which SQL would reject: with nothing ticked the condition is SITUACAO in
// (''), which matches only an empty status, and with two ticked it is '' plus two parameters. A
// condition is therefore always added, and the grouped query in gerar() depends on that.
void condicaosituacoes(ui::Condicoes &c, const QString &coluna, const QListWidget *lista)
{
    QStringList valores{QStringLiteral("''")};
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            valores << c.parametro(lista->item(i)->text());
    c.adicionar(coluna + QStringLiteral(" in (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

void marcar(QListWidget *lista, bool marcado)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

// The workbook's columns: heading, field and how the value is written.
struct ColunaPlanilha {
    // Headings hold accented letters and are read as UTF-8; field names are plain ASCII and are
    // read as Latin-1.
    const char *titulo;
    const char *campo;
    enum { Texto, Data, Moeda } tipo;
};

// One entry drives a column's heading, its format, the field looked up and the conversion of its
// value, so these stay aligned by themselves. The widths in sBitBtn3Click() go by position and do
// not follow when an entry is inserted or moved.
const ColunaPlanilha COLUNAS_PLANILHA[] = {
    {"N. da OS", "NORDEM", ColunaPlanilha::Texto},
    {"Cliente", "NOMECLIENTE", ColunaPlanilha::Texto},
    {"Descrição", "DESCRICAO", ColunaPlanilha::Texto},
    {"N. de Serie", "NSERIE", ColunaPlanilha::Texto},
    {"Data de Cadastro", "DATACADASTRO", ColunaPlanilha::Data},
    {"Prazo de Entrega", "DATAPENTREGA", ColunaPlanilha::Data},
    {"Data de Entrega", "DATAENTREGA", ColunaPlanilha::Data},
    {"Data de Conclusão", "DATACONCLUSAO", ColunaPlanilha::Data},
    {"Hora Inicio", "HORAINI", ColunaPlanilha::Texto},
    {"Hora Final", "HORAFIN", ColunaPlanilha::Texto},
    {"Técnico Responsável", "TECNICO", ColunaPlanilha::Texto},
    {"Situação da OS", "SITUACAO", ColunaPlanilha::Texto},
    {"Tipo de Atendimento", "TIPOATENDIMENTO", ColunaPlanilha::Texto},
    {"Local de Atendimento", "LOCALATENDIMENTO", ColunaPlanilha::Texto},
    {"Defeito", "DEFEITO", ColunaPlanilha::Texto},
    {"Reparo", "REPARO", ColunaPlanilha::Texto},
    {"Nota Fiscal", "NFISCAL", ColunaPlanilha::Texto},
    {"Data Emissão NF", "NFISCALDATA", ColunaPlanilha::Data},
    {"Valor Produtos", "VLPECAS", ColunaPlanilha::Moeda},
    {"Valor Serviços", "VLSERVICOS", ColunaPlanilha::Moeda},
    {"Valor Total", "VLTOTAL", ColunaPlanilha::Moeda},
};

// Thrown out of the row source when the user cancels the export.
struct Cancelado {};

} // namespace gerarelos

// The twelve ordering captions correspond by position to the twelve entries of ordens(); a change
// to one list needs the same change in the other.
TGeraRelOSsForm::TGeraRelOSsForm(QWidget *parent)
    : TGeraRelForm(parent,
                   {QStringLiteral("TGeraRelOSsForm"), QStringLiteral("Relatório de Ordens de Serviço"),
                    QStringLiteral("RELATÓRIO DE ORDENS DE SERVIÇOS"),
                    {QStringLiteral("Empresa"), QStringLiteral("Nº da OS"), QStringLiteral("Data Cadastro"),
                     QStringLiteral("Prazo Entrega"), QStringLiteral("Data Entrega"), QStringLiteral("Data Conclusão"),
                     QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Técnico"),
                     QStringLiteral("Equipamento"), QStringLiteral("Situação"), QStringLiteral("Tipo de Atendimento")},
                    1})
{
    tx_nome_cli = new QLineEdit(gb_filtros);
    tx_nome_cli->setObjectName(QStringLiteral("tx_nome_cli"));
    filtro(QStringLiteral("Cliente"), tx_nome_cli);
    tx_cod_cli = new QLineEdit(gb_filtros);
    tx_cod_cli->setObjectName(QStringLiteral("tx_cod_cli"));
    tx_cod_cli->setMaximumWidth(120);
    filtro(QStringLiteral("Cod. Cli."), tx_cod_cli);
    vendedor_ = vendedor("tx_id_func", "tx_nome_func", QStringLiteral("relos"));
    // The lambda passes the member itself, so funcionarioEnter() works on the same object that
    // condicoes() reads later.
    connect(vendedor_.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(vendedor_); });
    tecnico = vendedor("tx_id_func2", "tx_nome_func2", QStringLiteral("relos2"), QStringLiteral("Técnico"));
    // Set before any key can be pressed; the handler below reads the member when Enter arrives, so
    // it sees the flag.
    tecnico.tecnico = true;
    connect(tecnico.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(tecnico); });

    QGroupBox *g = nullptr;
    sRadioGroupDATA = radios(QStringLiteral("por Data"), "sRadioGroupDATA",
                             {QStringLiteral("Nenhum"), QStringLiteral("Cadastro"), QStringLiteral("Prazo de Entrega"),
                              QStringLiteral("Entrega"), QStringLiteral("Conclusão")},
                             0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    datas = periodo(QStringLiteral("Período Inicial:"), "sDateEdit1", "sDateEdit2",
                    QStringLiteral("Período Final:"));
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    // The dates can be edited only while a date kind other than "Nenhum" is chosen. It is called
    // once by hand because idClicked comes from clicks alone and would not cover the initial
    // state.
    auto habilitar = [this] {
        const bool em = sRadioGroupDATA->checkedId() > 0;
        datas.de->setEnabled(em);
        datas.ate->setEnabled(em);
    };
    habilitar();
    connect(sRadioGroupDATA, &QButtonGroup::idClicked, this, habilitar);

    sCheckListBox1 = new QListWidget(gb_filtros);
    sCheckListBox1->setObjectName(QStringLiteral("sCheckListBox1"));
    sCheckListBox1->setMinimumHeight(110);
    filtro(QStringLiteral("Situação"), sCheckListBox1);
    sCheckBox1 = new QCheckBox(QStringLiteral("Marcar / Desmarcar Tudo"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    filtro(QString(), sCheckBox1);
    // clicked fires on the user's action only. The box pushes its state to every item, but ticking
    // single items does not change the box.
    connect(sCheckBox1, &QCheckBox::clicked, this, [this](bool b) { gerarelos::marcar(sCheckListBox1, b); });

    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    // gerar() switches on these positions: 0, 1 and 3 are layouts and 2 is the separator.
    // Inserting an entry shifts the cases there and the test for index 1 below.
    sComboBox1->addItems({QStringLiteral("Resumido"), QStringLiteral("Detalhado Lista"),
                          QStringLiteral("-------------------"), QStringLiteral("Técnico x OSs")});
    sCheckBox2 = new QCheckBox(QStringLiteral("Defeito e Reparo"), this);
    sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
    // The list starts at index 0, and this option matters only to "Detalhado Lista", so it stays
    // hidden until index 1 is chosen.
    sCheckBox2->hide();
    barra()->insertWidget(0, sComboBox1);
    barra()->insertWidget(1, sCheckBox2);
    sBitBtn3 = new QPushButton(this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sBitBtn3->setToolTip(QStringLiteral("Exportar para planilha"));
    // In a dialog an auto-default button can be pressed by Enter typed in a field, and Enter is
    // used here to confirm an employee code.
    sBitBtn3->setAutoDefault(false);
    barra()->addWidget(sBitBtn3);
    connect(sBitBtn3, &QPushButton::clicked, this, [this] { sBitBtn3Click(); });
    connect(sComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int i) { sCheckBox2->setVisible(i == 1); });
}

// The statuses are read on showing, after the base has done its part, so new ones appear without
// rebuilding the form. Each successful load recreates the items, and earlier ticks are lost.
void TGeraRelOSsForm::FormShow()
{
    TGeraRelForm::FormShow();
    gerarelos::preenchersituacoes(sCheckListBox1);
}

QStringList TGeraRelOSsForm::ordens()
{
    return {QStringLiteral("EMPRESA, NORDEM"), QStringLiteral("NORDEM"),         QStringLiteral("DATACADASTRO"),
            QStringLiteral("DATAPENTREGA"),    QStringLiteral("DATAENTREGA"),    QStringLiteral("DATACONCLUSAO"),
            QStringLiteral("NOMECLIENTE"),     QStringLiteral("VENDEDOR"),       QStringLiteral("TECNICO"),
            QStringLiteral("DESCRICAO"),       QStringLiteral("SITUACAO"),       QStringLiteral("TIPOATENDIMENTO")};
}

// Reads every filter into c. Callers validate the period first when a date kind is chosen, since
// the dates are used here without a check.
void TGeraRelOSsForm::condicoes(ui::Condicoes &c) const
{
    // Indexed by the radio id: 3, "Entrega", gives DATAENTREGA. Entry 0 is a null placeholder for
    // "Nenhum" and is never read, because the period is added only for ids above 0.
    static const char *const colunas[] = {nullptr, "DATACADASTRO", "DATAPENTREGA", "DATAENTREGA", "DATACONCLUSAO"};
    condicaoempresa(c, QStringLiteral("EMPRESA"));
    const int tipo = sRadioGroupDATA->checkedId();
    if (tipo > 0)
        condicaoperiodo(c, QString::fromLatin1(colunas[tipo]), datas);
    condicaofuncionario(c, QStringLiteral("IDVENDEDOR"), vendedor_);
    condicaofuncionario(c, QStringLiteral("IDTECNICO"), tecnico);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECLIENTE")}, {}}.aplicar(c,
                                                                                                       tx_nome_cli->text());
    // Blanks alone count as no filter. Otherwise the whole code has to match, unless the user
    // types a wildcard.
    const QString cod = tx_cod_cli->text().trimmed();
    if (!cod.isEmpty())
        c.adicionar(QStringLiteral("IDCLIENTE like %1"), cod);
    gerarelos::condicaosituacoes(c, QStringLiteral("SITUACAO"), sCheckListBox1);
}

// Reads and totals the orders first, then fills the captions of the chosen layout. The period is
// checked only when a date kind is selected; with "Nenhum" the dates play no part.
void TGeraRelOSsForm::gerar()
{
    const int tipo = sRadioGroupDATA->checkedId();
    if (tipo > 0 && !validar(datas))
        return;
    ui::Condicoes c;
    condicoes(c);
    auto rel = std::make_unique<TRelOSs2Form>(this);
    abrir(*rel->OSQuery, QStringLiteral("select * from ORDEMSERVICO where NORDEM is not null"), c, ordens());

    db::Query *q = rel->OSQuery;
    // Three independent sums of stored columns: total comes from VLTOTAL, not from pecas plus
    // servicos, so the printed figures need not add up. Null amounts count as 0. Only the detailed
    // layout prints them.
    double total = 0, pecas = 0, servicos = 0;
    const int ct = q->fieldIndex(QStringLiteral("VLTOTAL"));
    const int cp = q->fieldIndex(QStringLiteral("VLPECAS"));
    const int cs = q->fieldIndex(QStringLiteral("VLSERVICOS"));
    for (int i = 0; i < q->recordCount(); ++i) {
        total += q->valueAt(i, ct).toDouble();
        pecas += q->valueAt(i, cp).toDouble();
        servicos += q->valueAt(i, cs).toDouble();
    }
    q->first();

    static const char *const prefixos[] = {"", "FILTRO POR DATA DE CADASTRO: ", "FILTRO POR PRAZO DE CONCLUSÃO: ",
                                           "FILTRO POR DATA DE ENTREGA: ", "FILTRO POR DATA DE CONCLUSÃO: "};
    // Subtitle with the date kind and range, empty without a date filter. prefixos is indexed by
    // the same radio id as the columns in condicoes(). The local name hides the base's filtro() in
    // this method.
    const QString filtro =
        tipo > 0 ? datas.texto(QString::fromUtf8(prefixos[tipo]), QStringLiteral(" À ")) : QString();
    const QString moeda = QStringLiteral("R$ #,##0.00");
    // The number given to preview() does not follow the list position: index 0 uses 3, index 1
    // uses 1 and index 3 uses 2. Each layout also has its own set of caption names.
    switch (sComboBox1->currentIndex()) {
    case 0:
        rel->setCaption(QStringLiteral("QRSubTitRep2"), filtro);
        rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
        rel->preview(3);
        break;
    case 1:
        rel->defeitoreparo = sCheckBox2->isChecked();
        rel->setCaption(QStringLiteral("QRSubTitRep1"), filtro);
        rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
        rel->setCaption(QStringLiteral("qrTOTPROD"), formatfloat(moeda, pecas));
        rel->setCaption(QStringLiteral("qrTOTSERV"), formatfloat(moeda, servicos));
        rel->setCaption(QStringLiteral("qrTOT"), formatfloat(moeda, total));
        rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
        rel->preview(1);
        break;
    case 3: {
        // The technician layout needs a second, grouped query, so the same filters are collected
        // again for it; its count covers the orders selected by the first query.
        ui::Condicoes c2;
        condicoes(c2);
        db::Query *t = rel->OSTECQuery;
        t->close();
        // The " and " needs no test for an empty condition because condicaosituacoes() always adds
        // one. Grouping by id keeps two technicians of the same name apart, max() supplies a name
        // for the group, and "order by 2" sorts by that name. Orders without a technician id form
        // one group.
        t->setSQL(QStringLiteral("select count(IDORDEM) as IDORDEM, max(TECNICO) as TECNICO from ORDEMSERVICO "
                                 "where NORDEM is not null and ") +
                  c2.sql() + QStringLiteral(" group by IDTECNICO order by 2"));
        t->clearParams();
        c2.passar(*t);
        t->open();
        // Adds up the groups for the footer: technicians with 5, 3 and 2 orders give 10.
        qint64 soma = 0;
        const int ci = t->fieldIndex(QStringLiteral("IDORDEM"));
        for (int i = 0; i < t->recordCount(); ++i)
            soma += t->valueAt(i, ci).toLongLong();
        t->first();
        rel->setCaption(QStringLiteral("QRTotRep5"), QString::number(soma));
        rel->setCaption(QStringLiteral("QRSubTitRep5"), filtro);
        rel->setCaption(QStringLiteral("qrl_empresa5"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep5"), sEdit7->text());
        rel->preview(2);
        break;
    }
    default:
        // the separator line previews nothing
        break;
    }
}

// Prepares headings and formats, then lets the exporter pull the rows one at a time from proxima.
// The period is checked before anything else, so a bad one never reaches the export.
void TGeraRelOSsForm::sBitBtn3Click()
{
    const int tipo = sRadioGroupDATA->checkedId();
    if (tipo > 0 && !validar(datas))
        return;
    QStringList titulos;
    for (const gerarelos::ColunaPlanilha &c : gerarelos::COLUNAS_PLANILHA)
        titulos << QString::fromUtf8(c.titulo);
    ui::XlsxLayout aparencia;
    aparencia.sheetName = QStringLiteral("Ordens de Serviço");
    aparencia.headerFill = QColor(156, 207, 255);
    // The keys are column positions counted from zero: 1 and 2 are "Cliente" and "Descrição", 14
    // and 15 "Defeito" and "Reparo", the long texts.
    aparencia.widths = {{1, 50}, {2, 50}, {14, 100}, {15, 100}};
    aparencia.borders = false;
    // One entry per column, blank where no format is given, so that positions match the headings.
    for (const gerarelos::ColunaPlanilha &c : gerarelos::COLUNAS_PLANILHA)
        aparencia.formats << (c.tipo == gerarelos::ColunaPlanilha::Moeda ? ui::XLSX_MOEDA : QString());

    // the orders are read once the file is chosen, as the workbook is written
    db::Query *q = DM->AuxQuery1;
    // These outlive the calls to proxima, which holds them by reference. A null progresso marks
    // the first call, indices keeps the field positions found then, and linha is the next row to
    // deliver.
    std::unique_ptr<ui::Progress> progresso;
    QList<int> indices;
    int linha = 0;
    // Delivers one row per call and returns false when none is left. The first call opens the
    // query, finds the fields and creates the progress window, which needs the row count. With no
    // orders found, that same call already returns false.
    auto proxima = [&](QVariantList &valores) {
        if (!progresso) {
            ui::Condicoes c;
            condicoes(c);
            abrir(*q, QStringLiteral("select * from ORDEMSERVICO where NORDEM is not null"), c, ordens());
            for (const gerarelos::ColunaPlanilha &col : gerarelos::COLUNAS_PLANILHA)
                indices << q->fieldIndex(QString::fromLatin1(col.campo));
            progresso = std::make_unique<ui::Progress>(QStringLiteral("Exportando ordens de serviço..."),
                                                       q->recordCount(), this);
        }
        if (linha >= q->recordCount())
            return false;
        // A false answer means the user cancelled. The exception carries that out through the
        // exporter, since returning false would look like a normal end of the rows.
        if (!progresso->setValue(linha))
            throw gerarelos::Cancelado{};
        int i = 0;
        for (const gerarelos::ColunaPlanilha &col : gerarelos::COLUNAS_PLANILHA) {
            const QVariant v = q->valueAt(linha, indices[i++]);
            switch (col.tipo) {
            // dates and money as values the spreadsheet computes with, in their formats; a
            // missing one leaves its cell untouched
            case gerarelos::ColunaPlanilha::Data:
                // An empty value is still appended for a missing date, so the columns after it do
                // not shift.
                valores << (v.isValid() ? QVariant(v.toDate()) : QVariant());
                break;
            case gerarelos::ColunaPlanilha::Moeda:
                valores << (v.isValid() ? QVariant(v.toDouble()) : QVariant());
                break;
            default:
                // All other fields go as text, the start and end hours among them; a null becomes
                // an empty text.
                valores << QVariant(v.toString());
            }
        }
        ++linha;
        return true;
    };
    // Database errors can surface here because the query runs inside the exporter's calls. They
    // are shown to the user, while a cancel ends silently.
    try {
        ui::exportXlsxStream(titulos, proxima, QStringLiteral("Ordem de Serviço"), this, aparencia);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    } catch (const gerarelos::Cancelado &) {
        // cancelled while writing: no file is left
    }
    // AuxQuery1 belongs to DM, not to this form, so it is closed after success, a database error
    // or a cancel alike.
    q->close();
}
