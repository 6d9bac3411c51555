/*
 * Runs the dialog in which one work order is edited, with its controls bound to the current row of
 * DM_OS->OSQuery. The constructor builds the pages and loads the lists before the opener has
 * written the row; the first show then repaints the controls and applies settings and rights.
 * Typed amounts go into the dataset first and the totals are worked out from there. Saving hands
 * header, situation history and item lines to `doc`, and leaving by any other way cancels through
 * it. Actions run inside executar, where an error is reported and a row held by another
 * workstation locks the form until it is released.
 */
#include "CadOS.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "CamposPessoa.h"
#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "Registros.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TCadOSForm *CadOSForm = nullptr;

namespace cados {

// Handed to Documento::traduzir as the wording for a row in use. It tells the user that saving is
// disabled, which holds because travarconflito goes through travaritens; the two have to stay in
// step.
const QString EM_USO = QStringLiteral("Essa OS já se encontra em edição em outro terminal.\nO botão de gravar foi desabilitado.");

db::Dataset *os()
{
    return DM_OS->OSQuery;
}

// Rounds to cents, halves away from zero: 10 / 3 becomes 333.33 in cents, then 333, then 3.33, and
// -3.336 becomes -3.34. Amounts pass through here before they are stored, percentages do not.
double arredondar(double v)
{
    return std::round(v * 100.0) / 100.0;
}

bool direito(const char *flag)
{
    return permitidoatual(QString::fromLatin1(flag));
}

// The item datasets of the order, linked to it at the save.
QList<db::Dataset *> itens()
{
    // The save walks this list to give new lines their order number, so another item dataset must
    // be added here to be linked. History and images are not part of it: the history row is
    // inserted with its own SQL.
    return {DM_OS->OSProdQuery, DM_OS->OSServQuery, DM_OS->OSServTercQuery, DM_OS->OSHorasQuery};
}

// "hh:mm" of a typed time; empty when it is not one.
QString hora(const QString &texto)
{
    // Accepts short forms and pads them: "9:5" splits into 9 and 5 and comes back as "09:05".
    // "24:00" fails the range test and "12:30:15" has three parts, so both give an empty string,
    // which horaExit takes as invalid.
    const QStringList partes = texto.split(QLatin1Char(':'));
    if (partes.size() != 2)
        return QString();
    bool okh = false, okm = false;
    const int h = partes[0].trimmed().toInt(&okh);
    const int m = partes[1].trimmed().toInt(&okm);
    if (!okh || !okm || partes[0].trimmed().isEmpty() || partes[1].trimmed().isEmpty() || h < 0 || h > 23 || m < 0
        || m > 59)
        return QString();
    return QTime(h, m).toString(QStringLiteral("hh:mm"));
}

} // namespace cados

// ---------------------------------------------------------------- TPlanoContaCombo

TPlanoContaCombo::TPlanoContaCombo(db::Dataset *dataset, const QString &field, QWidget *parent)
    : QComboBox(parent), m_link(new ui::FieldLink(this, dataset, field))
{
    connect(m_link, &ui::FieldLink::changed, this, &TPlanoContaCombo::reload);
    // `activated` comes from a choice made by the user, not from setCurrentIndex, so filling the
    // list or following the row writes nothing back. m_loading is held during the write so that a
    // `changed` signal caused by it makes reload return at once.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_loading)
            return;
        m_loading = true;
        m_link->write(i >= 0 ? itemData(i) : QVariant());
        m_loading = false;
    });
}

// Turns the flat account rows into an indented tree. Rows are grouped by parent and then walked
// depth first from key 0, siblings keeping the order of the query. With 1 (no parent), 5 (parent
// 1) and 7 (parent 99, not in the result), the list is 1, then 5 indented by four spaces, then 7
// at the left edge. The items hold copies of id and description, so the combo no longer needs the
// query afterwards.
void TPlanoContaCombo::carregar(db::Query *plano)
{
    struct Conta {
        QVariant id;
        QString descricao;
    };
    QHash<qint64, QList<Conta>> filhos;
    // The ids are gathered in a pass of their own because a child may come before its parent in
    // the result; testing the parent while grouping would wrongly turn such a child into a root.
    QSet<qint64> ids;
    for (int r = 0; r < plano->recordCount(); ++r)
        ids.insert(plano->valueAt(r, QStringLiteral("IDPLANOCONTA")).toLongLong());
    for (int r = 0; r < plano->recordCount(); ++r) {
        qint64 mae = plano->valueAt(r, QStringLiteral("IDCONTAMAE")).toLongLong();
        if (!ids.contains(mae))
            mae = 0; // a root, or an entry whose parent is of the other kind
        filhos[mae] << Conta{plano->valueAt(r, QStringLiteral("IDPLANOCONTA")),
                             plano->valueAt(r, QStringLiteral("DESCRICAO")).toString()};
    }
    // Adding the first item to an empty combo makes it current by itself. Reloads are held off
    // while the list is built, and the reload at the end puts the selection back on the account
    // stored in the row.
    m_loading = true;
    clear();
    // Keeps an id from being listed twice and ends the recursion if an account turns up again
    // below itself, as one with id 0 would.
    QSet<qint64> vistos;
    std::function<void(qint64, int)> descer = [&](qint64 mae, int nivel) {
        for (const Conta &c : filhos.value(mae)) {
            const qint64 id = c.id.toLongLong();
            if (vistos.contains(id))
                continue;
            vistos.insert(id);
            // The visible text carries the indentation, so the plain description is kept apart
            // under UserRole + 1. descricao() returns that one, and the save stores it; reading
            // the item text instead would put the leading spaces into the order.
            addItem(QString(nivel * 4, QLatin1Char(' ')) + c.descricao, c.id);
            setItemData(count() - 1, c.descricao, Qt::UserRole + 1);
            descer(id, nivel + 1);
        }
    };
    descer(0, 0);
    m_loading = false;
    reload();
}

// Empty when no account is selected. The save relies on this to leave the description already
// stored in the order alone.
QString TPlanoContaCombo::descricao() const
{
    return currentIndex() >= 0 ? itemData(currentIndex(), Qt::UserRole + 1).toString() : QString();
}

void TPlanoContaCombo::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    // Selects by id, first match wins. An empty field, or an account that is not in the list,
    // gives index -1 and a blank combo rather than some other account. Whether the user may open
    // the combo follows the link at the same moment.
    const QVariant v = m_link->value();
    int i = -1;
    for (int k = 0; k < count() && i < 0 && v.isValid(); ++k)
        if (itemData(k).toLongLong() == v.toLongLong())
            i = k;
    setCurrentIndex(i);
    setEnabled(m_link->canModify());
    m_loading = false;
}

// ---------------------------------------------------------------- TCadOSForm

TCadOSForm::TCadOSForm(QWidget *parent)
    : QDialog(parent),
      doc{DM_OS->OSQuery,      DM_OS->OSProdQuery,   DM_OS->OSServQuery,   DM_OS->OSServTercQuery,
          DM_OS->OSHorasQuery, DM_OS->OSHistQuery, DM_OS->OSImagensQuery}
{
    // The order here matters: the controls exist before the signals are connected, and FormCreate
    // comes last because it sets labels, visibility and lists of those controls. It runs through
    // executar so that a failing query is reported instead of throwing out of the constructor. No
    // order row may be assumed at this point; whatever depends on one belongs in FormShow.
    setObjectName(QStringLiteral("CadOSForm"));
    setWindowTitle(QStringLiteral("Ordem de Serviço"));
    db::Dataset *q = cados::os();
    for (const char *f : {"VLPECAS", "VLSERVICOS", "VLDESCONTO", "VLACRESCIMO", "VLKM", "VLDESLOCAMENTO", "VLTOTAL",
                          "VLSALDO"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    q->setDisplayFormat(QStringLiteral("VLDESCONTOPORC"), QStringLiteral("3"));
    q->setDisplayFormat(QStringLiteral("VLACRESCIMOPORC"), QStringLiteral("3"));
    q->setDisplayFormat(QStringLiteral("KMTOTAL"), QStringLiteral("1"));

    // These small factories bind a control to a field of the order and name it like its member.
    // They use `this` as first parent; the layouts later move the control to the page it is shown
    // on.
    auto edit = [this, q](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto data = [this, q](const char *nome, const char *campo) {
        auto *e = new ui::DBDateEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(e->minimumWidth()); // the date and its calendar button
        return e;
    };
    auto combo = [this, q](const char *nome, const char *campo, const QStringList &itens, bool editavel) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(campo), itens, this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(editavel);
        c->setMinimumWidth(110);
        return c;
    };
    auto memo = [this, q](const char *nome, const char *campo) {
        auto *m = new ui::DBMemo(q, QString::fromLatin1(campo), this);
        m->setObjectName(QString::fromLatin1(nome));
        return m;
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        return b;
    };
    auto rotulo = [](const QString &texto) { return new QLabel(texto); };
    // Packs several controls into one cell of the grid. By default a stretch at the end keeps them
    // at their own width on the left; with `esticar` there is none, so the text fields share the
    // spare width. The holder is created without a parent and is owned by the page once the page's
    // layout takes it.
    auto linha = [](std::initializer_list<QWidget *> ws, bool esticar = false) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *x : ws)
            l->addWidget(x);
        if (!esticar)
            l->addStretch();
        return w;
    };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);

    // ---- "Informações da OS"
    ts_informacoes = new QWidget;
    ts_informacoes->setObjectName(QStringLiteral("ts_informacoes"));
    ed_nordem = edit("ed_nordem", "NORDEM");
    // Not typed: a new order gets its number during the save, and an existing one keeps the number
    // it has.
    ed_nordem->setEnabled(false);
    ed_nordem->setMaximumWidth(110);
    ed_datacadastro = data("ed_datacadastro", "DATACADASTRO");
    ed_nprotocolo = edit("ed_nprotocolo", "NPROTOCOLO");
    ed_idcliente = edit("ed_idcliente", "IDCLIENTE");
    ed_idcliente->setMaximumWidth(90);
    ed_nomecliente = edit("ed_nomecliente", "NOMECLIENTE");
    ed_nomecliente->setEnabled(false);
    bt_buscacli = botao("bt_buscacli", QStringLiteral("..."));
    bt_cadcli = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadcli->setObjectName(QStringLiteral("bt_cadcli"));
    bt_dadoscli = new QPushButton(QStringLiteral("Dados"), this);
    bt_dadoscli->setObjectName(QStringLiteral("bt_dadoscli"));
    bt_histcli = new QPushButton(QStringLiteral("Histórico de OSs"), this);
    bt_histcli->setObjectName(QStringLiteral("bt_histcli"));
    bt_histcli->setEnabled(false);
    ed_solicitante = edit("ed_solicitante", "SOLICITANTE");
    ed_fonesolicitante = edit("ed_fonesolicitante", "FONESOLICITANTE");
    ed_fonesolicitante->setMaximumWidth(130);
    lb_descricao = rotulo(QStringLiteral("Descrição:"));
    lb_descricao->setObjectName(QStringLiteral("lb_descricao"));
    ed_descricao = edit("ed_descricao", "DESCRICAO");
    bt_equip = botao("bt_equip", QStringLiteral("..."));
    bt_equip->setToolTip(QStringLiteral("Localizar Equipamentos do Cliente"));
    ed_nserie = edit("ed_nserie", "NSERIE");
    // The list is empty until carregarlistas fills it. Being editable, this combo can keep a brand
    // that is not, or no longer, registered.
    cb_marca = combo("cb_marca", "MARCA", {}, true);
    cb_volts = combo("cb_volts", "VOLTS", {QStringLiteral("110"), QStringLiteral("220"), QStringLiteral("380"),
                                           QStringLiteral("110/220")}, true);
    cb_situacao = combo("cb_situacao", "SITUACAO", {}, false);
    ed_idvendedor = edit("ed_idvendedor", "IDVENDEDOR");
    ed_idvendedor->setMaximumWidth(70);
    ed_vendedor = edit("ed_vendedor", "VENDEDOR");
    // The name follows the code: the lookup on Enter is given both the IDVENDEDOR and VENDEDOR
    // fields to work on. The technician below is set up the same way.
    ed_vendedor->setEnabled(false);
    bt_buscavend = botao("bt_buscavend", QStringLiteral("..."));
    ed_idtecnico = edit("ed_idtecnico", "IDTECNICO");
    ed_idtecnico->setMaximumWidth(70);
    ed_tecnico = edit("ed_tecnico", "TECNICO");
    ed_tecnico->setEnabled(false);
    bt_buscatec = botao("bt_buscatec", QStringLiteral("..."));
    // A plain spin box, not a bound control. sp_prazoChange writes its value to DATAPENTREGADIAS,
    // and the two handlers at the end of the constructor bring the field's value back to it.
    sp_prazo = new QSpinBox(this);
    sp_prazo->setObjectName(QStringLiteral("sp_prazo"));
    sp_prazo->setRange(0, 9999);
    sp_prazo->setMinimumWidth(70);
    ed_datapentrega = data("ed_datapentrega", "DATAPENTREGA");
    ed_dataconclusao = data("ed_dataconclusao", "DATACONCLUSAO");
    ed_dataentrega = data("ed_dataentrega", "DATAENTREGA");
    ed_horaini = edit("ed_horaini", "HORAINI");
    ed_horafin = edit("ed_horafin", "HORAFIN");
    for (ui::DBEdit *h : {ed_horaini, ed_horafin}) {
        // Wide enough for "hh:mm" and one digit more. The event filter is what gets horaExit
        // called when the cursor leaves the field.
        h->setFixedWidth(h->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
        h->installEventFilter(this);
    }
    cb_prioridade = combo("cb_prioridade", "PRIORIDADE",
                          {QStringLiteral("Urgente"), QStringLiteral("Alta"), QStringLiteral("Normal"),
                           QStringLiteral("Baixa")},
                          true);
    cb_tipoatendimento = combo("cb_tipoatendimento", "TIPOATENDIMENTO", {}, false);
    cb_localatendimento = combo("cb_localatendimento", "LOCALATENDIMENTO", {}, false);
    ed_nfiscal = edit("ed_nfiscal", "NFISCAL");
    ed_nfiscaldata = data("ed_nfiscaldata", "NFISCALDATA");
    ed_nfiscalprod = edit("ed_nfiscalprod", "NFISCALPROD");
    ed_nfiscaldataprod = data("ed_nfiscaldataprod", "NFISCALDATAPROD");
    cb_garantia = combo("cb_garantia", "GARANTIA", {QStringLiteral("Sim"), QStringLiteral("Não")}, false);
    ed_garantiadata = data("ed_garantiadata", "GARANTIADATA");
    mm_defeito = memo("mm_defeito", "DEFEITO");
    mm_reparo = memo("mm_reparo", "REPARO");

    auto *g1 = new QGridLayout(ts_informacoes);
    // `r` moves on with the last widget of a row, so the label, placed first, must use the plain
    // value. A new line can be put anywhere in the sequence without renumbering the others.
    int r = 0;
    g1->addWidget(rotulo(QStringLiteral("Nº da OS:")), r, 0);
    g1->addWidget(linha({ed_nordem, rotulo(QStringLiteral("Data de Cadastro:")), ed_datacadastro,
                         rotulo(QStringLiteral("Nº de Protocolo:")), ed_nprotocolo}),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Cliente:")), r, 0);
    g1->addWidget(linha({ed_idcliente, ed_nomecliente, bt_buscacli, bt_cadcli, bt_dadoscli, bt_histcli}, true), r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Solicitante:")), r, 0);
    g1->addWidget(linha({ed_solicitante, rotulo(QStringLiteral("Fone:")), ed_fonesolicitante}, true), r++, 1);
    g1->addWidget(lb_descricao, r, 0);
    g1->addWidget(linha({ed_descricao, bt_equip}, true), r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Nº de Serie:")), r, 0);
    g1->addWidget(linha({ed_nserie, rotulo(QStringLiteral("Marca:")), cb_marca, rotulo(QStringLiteral("Volts:")),
                         cb_volts, rotulo(QStringLiteral("Situação Atual:")), cb_situacao}),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Vendedor:")), r, 0);
    g1->addWidget(linha({ed_idvendedor, ed_vendedor, bt_buscavend, rotulo(QStringLiteral("Técnico:")), ed_idtecnico,
                         ed_tecnico, bt_buscatec},
                        true),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Prazo Conclusão (dias):")), r, 0);
    g1->addWidget(linha({sp_prazo, ed_datapentrega, rotulo(QStringLiteral("Data de Conclusão:")), ed_dataconclusao,
                         rotulo(QStringLiteral("Entregue em:")), ed_dataentrega,
                         rotulo(QStringLiteral("Hora Inicial / Final:")), ed_horaini, ed_horafin}),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Prioridade:")), r, 0);
    g1->addWidget(linha({cb_prioridade, rotulo(QStringLiteral("Tipo de Atendimento:")), cb_tipoatendimento,
                         rotulo(QStringLiteral("Local de Atendimento:")), cb_localatendimento}),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Nota Fiscal Serviço:")), r, 0);
    g1->addWidget(linha({ed_nfiscal, rotulo(QStringLiteral("Emissão:")), ed_nfiscaldata,
                         rotulo(QStringLiteral("Nota Fiscal Produtos:")), ed_nfiscalprod,
                         rotulo(QStringLiteral("Emissão:")), ed_nfiscaldataprod}),
                  r++, 1);
    g1->addWidget(rotulo(QStringLiteral("Garantia Serviços:")), r, 0);
    g1->addWidget(linha({cb_garantia, rotulo(QStringLiteral("Data Garantia:")), ed_garantiadata}), r++, 1);

    auto *memos = new QWidget;
    auto *lm = new QGridLayout(memos);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->addWidget(rotulo(QStringLiteral("Defeito Relatado / Constatado:")), 0, 0);
    lm->addWidget(rotulo(QStringLiteral("Reparos / Manutenção:")), 0, 1);
    lm->addWidget(mm_defeito, 1, 0);
    lm->addWidget(mm_reparo, 1, 1);
    g1->addWidget(memos, r++, 0, 1, 2);

    // "Orçamento"
    gb_orcamento = new QGroupBox(QStringLiteral("Orçamento"), this);
    gb_orcamento->setObjectName(QStringLiteral("gb_orcamento"));
    ed_vlpecas = edit("ed_vlpecas", "VLPECAS");
    ed_vlservicos = edit("ed_vlservicos", "VLSERVICOS");
    ed_vldescontoporc = edit("ed_vldescontoporc", "VLDESCONTOPORC");
    ed_vldesconto = edit("ed_vldesconto", "VLDESCONTO");
    ed_vlacrescimoporc = edit("ed_vlacrescimoporc", "VLACRESCIMOPORC");
    ed_vlacrescimo = edit("ed_vlacrescimo", "VLACRESCIMO");
    ed_kmtotal = edit("ed_kmtotal", "KMTOTAL");
    ed_vlkm = edit("ed_vlkm", "VLKM");
    ed_vldeslocamento = edit("ed_vldeslocamento", "VLDESLOCAMENTO");
    ed_vltotal = edit("ed_vltotal", "VLTOTAL");
    cb_formadepagto = combo("cb_formadepagto", "FORMADEPAGTO", {}, false);
    ed_condpagto = edit("ed_condpagto", "CONDPAGTO");
    ed_vlsaldo = edit("ed_vlsaldo", "VLSALDO");
    // These are results or kept elsewhere. VLTOTAL, for one, is rewritten by calculartotal, so a
    // typed value would be lost at the next calculation. The travel amount stays open, because it
    // may be entered without distance and price.
    for (ui::DBEdit *e : {ed_vlpecas, ed_vlservicos, ed_vltotal, ed_vlsaldo})
        e->setEnabled(false);
    for (ui::DBEdit *e : {ed_vlpecas, ed_vlservicos, ed_vldescontoporc, ed_vldesconto, ed_vlacrescimoporc, ed_vlacrescimo,
                          ed_kmtotal, ed_vlkm, ed_vldeslocamento, ed_vltotal, ed_vlsaldo}) {
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(90);
        e->setMaximumWidth(120);
    }
    auto *go = new QGridLayout(gb_orcamento);
    r = 0;
    go->addWidget(rotulo(QStringLiteral("Total Produtos:")), r, 0);
    go->addWidget(ed_vlpecas, r++, 1, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Total Serviços:")), r, 0);
    go->addWidget(ed_vlservicos, r++, 1, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Desconto:")), r, 0);
    go->addWidget(linha({ed_vldescontoporc, rotulo(QStringLiteral("%"))}), r, 1);
    go->addWidget(ed_vldesconto, r++, 2);
    go->addWidget(rotulo(QStringLiteral("Acréscimo:")), r, 0);
    go->addWidget(linha({ed_vlacrescimoporc, rotulo(QStringLiteral("%"))}), r, 1);
    go->addWidget(ed_vlacrescimo, r++, 2);
    go->addWidget(rotulo(QStringLiteral("Deslocamento:")), r, 0);
    go->addWidget(linha({ed_kmtotal, rotulo(QStringLiteral("Km"))}), r, 1);
    go->addWidget(ed_vldeslocamento, r++, 2);
    go->addWidget(rotulo(QStringLiteral("Valor por KM:")), r, 0);
    go->addWidget(ed_vlkm, r++, 1);
    go->addWidget(rotulo(QStringLiteral("Valor Total:")), r, 0);
    go->addWidget(ed_vltotal, r++, 1, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Forma de Pagamento:")), r, 0);
    go->addWidget(cb_formadepagto, r++, 1, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Condições:")), r, 0);
    go->addWidget(ed_condpagto, r++, 1, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Total Faturado:")), r, 0);
    go->addWidget(ed_vlsaldo, r++, 1, 1, 2);
    // The empty row below the last one takes the spare height, which keeps the lines together at
    // the top.
    go->setRowStretch(r, 1);

    // "Adicionais"
    gb_adicionais = new QGroupBox(QStringLiteral("Adicionais"), this);
    gb_adicionais->setObjectName(QStringLiteral("gb_adicionais"));
    auto *ga = new QGridLayout(gb_adicionais);
    // Created without text; FormCreate puts the configured captions in and hides those that have
    // none.
    lb_campo1 = rotulo(QString());
    lb_campo2 = rotulo(QString());
    lb_campo3 = rotulo(QString());
    lb_campo1->setObjectName(QStringLiteral("lb_campo1"));
    lb_campo2->setObjectName(QStringLiteral("lb_campo2"));
    lb_campo3->setObjectName(QStringLiteral("lb_campo3"));
    ed_campo1 = edit("ed_campo1", "CAMPO1");
    ed_campo2 = edit("ed_campo2", "CAMPO2");
    ed_campo3 = edit("ed_campo3", "CAMPO3");
    ga->addWidget(lb_campo1, 0, 0);
    ga->addWidget(ed_campo1, 0, 1);
    ga->addWidget(lb_campo2, 1, 0);
    ga->addWidget(ed_campo2, 1, 1);
    ga->addWidget(lb_campo3, 2, 0);
    ga->addWidget(ed_campo3, 2, 1);

    auto *direita = new QWidget;
    auto *ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(gb_orcamento);
    ld->addWidget(gb_adicionais);
    ld->addStretch();
    auto *info = new QWidget;
    auto *li = new QHBoxLayout(info);
    li->addWidget(ts_informacoes, 1);
    li->addWidget(direita);

    // ---- "Produtos e Peças Utilizadas / Serviços Executados"
    ts_itens = new QWidget;
    ts_itens->setObjectName(QStringLiteral("ts_itens"));
    new QVBoxLayout(ts_itens);

    // ---- "Outras Informações"
    ts_outras = new QWidget;
    ts_outras->setObjectName(QStringLiteral("ts_outras"));
    gb_faturamento = new QGroupBox(QStringLiteral("Faturamento"), this);
    gb_faturamento->setObjectName(QStringLiteral("gb_faturamento"));
    cb_planoconta = new TPlanoContaCombo(q, QStringLiteral("IDPLANODECONTA"), this);
    cb_planoconta->setObjectName(QStringLiteral("cb_planoconta"));
    cb_centrocusto = combo("cb_centrocusto", "CENTROCUSTO", {}, false);
    auto *gf = new QGridLayout(gb_faturamento);
    gf->addWidget(rotulo(QStringLiteral("Plano de Conta:")), 0, 0);
    gf->addWidget(cb_planoconta, 0, 1);
    gf->addWidget(rotulo(QStringLiteral("Centro de Custo:")), 1, 0);
    gf->addWidget(cb_centrocusto, 1, 1);
    gf->setColumnStretch(1, 1);
    gb_comissao = new QGroupBox(QStringLiteral("Comissão"), this);
    gb_comissao->setObjectName(QStringLiteral("gb_comissao"));
    ed_comos = edit("ed_comos", "COMOS");
    ed_comprod = edit("ed_comprod", "COMPROD");
    ed_comos->setMaximumWidth(120);
    ed_comprod->setMaximumWidth(120);
    auto *gc = new QGridLayout(gb_comissao);
    gc->addWidget(rotulo(QStringLiteral("Serviços:")), 0, 0);
    gc->addWidget(ed_comos, 0, 1);
    gc->addWidget(rotulo(QStringLiteral("Produtos:")), 1, 0);
    gc->addWidget(ed_comprod, 1, 1);
    lb_garantiaanota = rotulo(QStringLiteral("Equipamentos deixados pelo cliente"));
    lb_garantiaanota->setObjectName(QStringLiteral("lb_garantiaanota"));
    lb_anota = rotulo(QStringLiteral("Anotações Gerais"));
    lb_anota->setObjectName(QStringLiteral("lb_anota"));
    mm_garantiaanota = memo("mm_garantiaanota", "GARANTIAANOTA");
    mm_anota = memo("mm_anota", "ANOTA");
    gb_controlehoras = new QGroupBox(QStringLiteral("Controle de Horas"), this);
    gb_controlehoras->setObjectName(QStringLiteral("gb_controlehoras"));
    new QVBoxLayout(gb_controlehoras);
    auto *g3 = new QGridLayout(ts_outras);
    g3->addWidget(gb_faturamento, 0, 0);
    g3->addWidget(gb_comissao, 0, 1);
    g3->addWidget(lb_garantiaanota, 1, 0);
    g3->addWidget(lb_anota, 1, 1);
    g3->addWidget(mm_garantiaanota, 2, 0);
    g3->addWidget(mm_anota, 2, 1);
    g3->addWidget(gb_controlehoras, 3, 0, 1, 2);
    g3->setRowStretch(2, 1);
    g3->setRowStretch(3, 1);

    // ---- "Serviços Terceirizados"
    ts_terceirizados = new QWidget;
    ts_terceirizados->setObjectName(QStringLiteral("ts_terceirizados"));
    gb_faturamentoterc = new QGroupBox(QStringLiteral("Faturamento (Contas a Pagar)"), this);
    gb_faturamentoterc->setObjectName(QStringLiteral("gb_faturamentoterc"));
    cb_planocontaterc = new TPlanoContaCombo(q, QStringLiteral("IDPLANODECONTA_TERC"), this);
    cb_planocontaterc->setObjectName(QStringLiteral("cb_planocontaterc"));
    cb_centrocustoterc = combo("cb_centrocustoterc", "CENTROCUSTO_TERC", {}, false);
    auto *gt = new QGridLayout(gb_faturamentoterc);
    gt->addWidget(rotulo(QStringLiteral("Plano de Conta:")), 0, 0);
    gt->addWidget(cb_planocontaterc, 0, 1);
    gt->addWidget(rotulo(QStringLiteral("Centro de Custo:")), 1, 0);
    gt->addWidget(cb_centrocustoterc, 1, 1);
    gt->setColumnStretch(1, 1);
    auto *l4 = new QVBoxLayout(ts_terceirizados);
    l4->addStretch();
    l4->addWidget(gb_faturamentoterc);

    PageControl1->addTab(info, QStringLiteral("Informações da OS"));
    PageControl1->addTab(ts_itens, QStringLiteral("Produtos e Peças Utilizadas / Serviços Executados"));
    PageControl1->addTab(ts_outras, QStringLiteral("Outras Informações"));
    PageControl1->addTab(ts_terceirizados, QStringLiteral("Serviços Terceirizados"));

    // ---- bottom bar
    sBitBtn2 = new QPushButton(QStringLiteral("Imagens / Arquivos"), this);
    sBitBtn3 = new QPushButton(QStringLiteral("Históricos da OS"), this);
    sBitBtn4 = new QPushButton(QStringLiteral("Gravar"), this);
    sBitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2->setEnabled(false);
    sBitBtn3->setEnabled(false);
    // Enter in a field never presses a button of the form
    for (QPushButton *b : {sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn1, bt_cadcli, bt_dadoscli, bt_histcli})
        b->setAutoDefault(false);
    auto *barra = new QHBoxLayout;
    barra->addWidget(sBitBtn2);
    barra->addWidget(sBitBtn3);
    barra->addStretch();
    barra->addWidget(sBitBtn4);
    barra->addWidget(sBitBtn1);

    resize(1180, 720);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1, 1);
    principal->addLayout(barra);

    // Expense accounts need a query of their own, since DM->PlanodecontaQuery holds the revenue
    // accounts for the other combo. It must exist before FormCreate, whose carregarlistas opens
    // it.
    PlanodecontaPagQuery = new db::Query(DM->Database, DM->Transaction, this);
    PlanodecontaPagQuery->setObjectName(QStringLiteral("PlanodecontaPagQuery"));

    montaritens();

    // ---- handlers
    ui::aoclicar(sBitBtn4, [this] { sBitBtn4Click(); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { sBitBtn1Click(); });
    connect(sBitBtn2, &QPushButton::clicked, this, [this] { sBitBtn2Click(); });
    connect(sBitBtn3, &QPushButton::clicked, this, [this] { sBitBtn3Click(); });
    connect(ed_idcliente, &QLineEdit::returnPressed, this, [this] { ed_idclienteEnter(); });
    // The customer code helper runs its actions through this form's executar, so its errors get
    // the same treatment as the form's own, the conflict lock included.
    m_cliente = new campospessoa::CodigoCliente(
        q, ed_idcliente, [this](const std::function<void()> &a) { executar(a); }, this);
    connect(ed_idvendedor, &QLineEdit::returnPressed, this, [this] { ed_idvendedorEnter(); });
    connect(ed_idtecnico, &QLineEdit::returnPressed, this, [this] { ed_idtecnicoEnter(); });
    connect(bt_buscacli, &QToolButton::clicked, this, [this] { bt_buscacliClick(); });
    connect(bt_buscavend, &QToolButton::clicked, this, [this] { bt_buscavendClick(); });
    connect(bt_buscatec, &QToolButton::clicked, this, [this] { bt_buscatecClick(); });
    connect(bt_equip, &QToolButton::clicked, this, [this] { bt_equipClick(); });
    connect(bt_cadcli, &QPushButton::clicked, this, [this] { bt_cadcliClick(); });
    connect(bt_dadoscli, &QPushButton::clicked, this, [this] { bt_dadoscliClick(); });
    connect(sp_prazo, qOverload<int>(&QSpinBox::valueChanged), this, [this] { sp_prazoChange(); });
    connect(ed_datapentrega, &QLineEdit::editingFinished, this, [this] { ed_datapentregaExit(); });
    connect(cb_garantia, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { ed_garantiadata->setEnabled(t == QLatin1String("Sim")); });
    // `textEdited` is sent for typing and not for text set by the program. That is what stops
    // percentage and amount from chasing each other: the amount written after a typed percentage
    // does not start descontoChange, and the other way round.
    connect(ed_vldescontoporc, &QLineEdit::textEdited, this, [this] { descontoporcChange(); });
    connect(ed_vldesconto, &QLineEdit::textEdited, this, [this] { descontoChange(); });
    connect(ed_vlacrescimoporc, &QLineEdit::textEdited, this, [this] { acrescimoporcChange(); });
    connect(ed_vlacrescimo, &QLineEdit::textEdited, this, [this] { acrescimoChange(); });
    connect(ed_kmtotal, &QLineEdit::textEdited, this, [this] { deslocamentoChange(); });
    connect(ed_vlkm, &QLineEdit::textEdited, this, [this] { deslocamentoChange(); });
    // The total is worked out again when one of these fields is left. For the travel amount this
    // is the only trigger of its own, as typing in it has no handler.
    for (ui::DBEdit *e : {ed_vldescontoporc, ed_vldesconto, ed_vlacrescimoporc, ed_vlacrescimo, ed_vldeslocamento})
        connect(e, &QLineEdit::editingFinished, this, [this] { executar([this] { calculartotal(); }); });
    // Lines may have been changed on the page being left, so the sums are redone before the user
    // reads the amounts on the one being opened.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        executar([this] {
            somaritens();
            somaterceirizados();
            somahoras();
        });
    });
    // the spin box follows the order's period
    connect(q, &db::Query::currentChanged, this, [this] {
        // Without the blocker, showing a row would run sp_prazoChange, which puts the order into
        // edit state and recalculates the promised date although the user has touched nothing.
        const QSignalBlocker b(sp_prazo);
        sp_prazo->setValue(int(cados::os()->asInteger(QStringLiteral("DATAPENTREGADIAS"))));
    });
    connect(q, &db::Dataset::fieldChanged, this, [this](const QString &f) {
        if (f == QLatin1String("DATAPENTREGADIAS")) {
            // ed_datapentregaExit also writes this field, and always as a positive number. With
            // registration on the 10th and a promised date of the 7th it stores 3; an unblocked
            // setValue would then move the promised date to the 13th.
            const QSignalBlocker b(sp_prazo);
            sp_prazo->setValue(int(cados::os()->asInteger(f)));
        }
    });

    executar([this] { FormCreate(); });
}

TCadOSForm::~TCadOSForm()
{
    // the grid goes with the children, after this object's members: its header must not
    // reach them as it reports the columns going
    DBGridHoras->horizontalHeader()->disconnect(this);
}

QString TCadOSForm::config(const char *campo) const
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// The common wrapper for the form's actions: exceptions must not escape into Qt's event loop. A
// `return` inside the passed function ends just that function, so the caller goes on after
// executar and needs a variable of its own, like `gravado` in the save, to know how it went. Calls
// may be nested; the innermost one reports the error.
void TCadOSForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        ApplicationEvents1Exception(e);
    }
}

void TCadOSForm::ApplicationEvents1Exception(const std::exception &e)
{
    Documento::traduzir(e, cados::EM_USO, [this, &e] { travarconflito(e); });
}

// A row held by another workstation locks the form (what was typed stays in it) until that
// workstation saves or leaves: then "Gravar" and the lines are given back, and saving again
// either succeeds or tells plainly that the order was changed meanwhile.
void TCadOSForm::travarconflito(const std::exception &e)
{
    const auto *erro = dynamic_cast<const db::DbError *>(&e);
    // The state to go back to is recorded at the first conflict alone. A second one while the form
    // is locked would otherwise record the disabled buttons, and the release would then restore a
    // locked form. For the same reason this has to come before travaritens.
    if (!m_conflito.ativo) {
        m_conflito.ativo = true;
        m_conflito.gravar = sBitBtn4->isEnabled();
        m_conflito.travado = m_travado;
        for (QWidget *w : std::initializer_list<QWidget *>{ed_codbarras, bt_retirarprod, bt_retirarserv, bt_retirarterc})
            m_conflito.habilitados[w] = w->isEnabled();
    }
    // The holder is copied out now because the exception is gone once its handler ends, while the
    // timer asks later. Zero means unknown and makes conflitoliberado try the row itself.
    m_conflito.titular = erro ? erro->holder() : 0;
    travaritens();
    // One timer serves later conflicts too, so the handler is connected once. It asks every 1.5
    // seconds, and a new conflict restarts the wait.
    if (!m_conflito.espera) {
        m_conflito.espera = new QTimer(this);
        m_conflito.espera->setInterval(1500);
        connect(m_conflito.espera, &QTimer::timeout, this, [this] {
            try {
                if (!conflitoliberado())
                    return;
            } catch (const std::exception &) {
                return; // asked again at the next turn
            }
            destravarconflito();
        });
    }
    m_conflito.espera->start();
}

// Tells whether the row can be had again. With a known holder it is enough that this transaction
// has ended; the row itself is not touched.
bool TCadOSForm::conflitoliberado()
{
    if (m_conflito.titular > 0)
        return !DM->Database->transactionActive(m_conflito.titular);
    // the engine did not name the holder: the order's own row is tried
    db::Transaction olhar(DM->Database);
    // `with lock` takes the row as a save would, in a separate transaction so that the form's own
    // work is not disturbed, and the rollback gives it back at once. A row in use means keep
    // waiting; other errors go up to the timer, which tries again at its next turn.
    try {
        db::Query::exec(&olhar, QStringLiteral("select IDORDEM from ORDEMSERVICO where IDORDEM = :id with lock"),
                        {{QStringLiteral("id"), cados::os()->asInteger(QStringLiteral("IDORDEM"))}});
        olhar.rollback();
        return true;
    } catch (const db::DbError &e) {
        if (e.isRowInUse())
            return false;
        throw;
    }
}

// Puts back what was recorded instead of enabling everything. A user without the right to change
// orders had the save button disabled before the conflict and finds it disabled after it; a
// concluded order that was locked when opened keeps its grids locked, since m_travado comes back
// as true. Without an active conflict it does nothing.
void TCadOSForm::destravarconflito()
{
    if (!m_conflito.ativo)
        return;
    m_conflito.espera->stop();
    m_conflito.ativo = false;
    m_travado = m_conflito.travado;
    if (!m_travado)
        for (ui::DBGrid *g : {DBGridProd, DBGridServ, DBGridTerc})
            g->setEditableFields(g->property("editaveis").toStringList());
    for (auto it = m_conflito.habilitados.cbegin(); it != m_conflito.habilitados.cend(); ++it)
        it.key()->setEnabled(it.value());
    sBitBtn4->setEnabled(m_conflito.gravar);
}

// Shared by the conflict lock and by FormShow for concluded orders. In the products grid DATABAIXA
// and OBS stay open, the service grids take no input, and the hours grid is left as it was. It
// keeps no record of the earlier state; a caller that wants to undo it must save that first.
void TCadOSForm::travaritens()
{
    sBitBtn4->setEnabled(false);
    m_travado = true;
    DBGridProd->setEditableFields({QStringLiteral("DATABAIXA"), QStringLiteral("OBS")});
    DBGridServ->setEditableFields({});
    DBGridTerc->setEditableFields({});
    for (QWidget *w : std::initializer_list<QWidget *>{ed_codbarras, bt_retirarprod, bt_retirarserv, bt_retirarterc})
        w->setEnabled(false);
}

void TCadOSForm::FormCreate()
{
    const IniFile ini(configIniPath());
    const struct {
        const char *chave;
        QLabel *rotulo;
    } nomes[] = {{"nomenclatura_obs", lb_garantiaanota}, {"nomenclatura_obs2", lb_anota}};
    for (const auto &n : nomes) {
        const QString t = ini.readString(QStringLiteral("ordemservico"), QString::fromLatin1(n.chave));
        // A missing or empty entry keeps the built-in caption. A caption taken from the ini file
        // is shown in red.
        if (!t.isEmpty()) {
            n.rotulo->setText(t);
            n.rotulo->setStyleSheet(QStringLiteral("color: red;"));
        }
    }
    if (!config("OS_NOMDESC").isEmpty())
        lb_descricao->setText(config("OS_NOMDESC") + QLatin1Char(':'));
    gb_adicionais->setVisible(config("OS_CAMPOS") == QLatin1String("S"));
    const struct {
        const char *campo;
        QLabel *rotulo;
        QWidget *edit;
    } extras[] = {{"OS_CAMPO1", lb_campo1, ed_campo1}, {"OS_CAMPO2", lb_campo2, ed_campo2}, {"OS_CAMPO3", lb_campo3, ed_campo3}};
    // A caption without text hides its field as well, so the box may be visible with one or two of
    // the three lines.
    for (const auto &x : extras) {
        const QString t = config(x.campo);
        x.rotulo->setText(t);
        x.rotulo->setVisible(!t.isEmpty());
        x.edit->setVisible(!t.isEmpty());
    }
    // These two options hide something on an explicit "N", so a setting left empty keeps the page
    // and the hours box. The extra fields above work the other way and need an explicit "S".
    if (config("OS_ABA_TERCERIZADOS") == QLatin1String("N"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_terceirizados), false);
    if (config("OS_CONTROLEHORAS") == QLatin1String("N")) {
        // With the hours box gone, the two memos are made taller to use its space.
        gb_controlehoras->setVisible(false);
        mm_garantiaanota->setMinimumHeight(410);
        mm_anota->setMinimumHeight(410);
    }
    carregarlistas();
    carregartabelas();
}

// Fills the combos from the registers of the current company. One query brings the five kinds of
// GRUPOFIN and its rows are split by TIPO, so a single "CC" list serves both cost centre combos.
void TCadOSForm::carregarlistas()
{
    const int empresa = empresaatual();
    db::Query lista(DM->Database, DM->Transaction);
    lista.setSQL(QStringLiteral("select TIPO, DESCRICAO from GRUPOFIN where EMPRESA = :pempresa "
                                "and TIPO in ('MARC', 'OSLC', 'OSTP', 'ES', 'CC') order by DESCRICAO"));
    lista.setParam(QStringLiteral("pempresa"), empresa);
    lista.open();
    QHash<QString, QStringList> tipos;
    for (lista.first(); !lista.eof(); lista.next())
        tipos[lista.asString(QStringLiteral("TIPO"))] << lista.asString(QStringLiteral("DESCRICAO"));
    const struct {
        QComboBox *combo;
        const char *tipo;
    } listas[] = {{cb_marca, "MARC"},           {cb_tipoatendimento, "OSTP"}, {cb_localatendimento, "OSLC"},
                  {cb_formadepagto, "ES"},       {cb_centrocusto, "CC"},       {cb_centrocustoterc, "CC"}};
    // The shown text is put back after the refill, and signals are blocked so that emptying the
    // list does not look like a change made by the user. A text that is no longer listed leaves a
    // fixed combo blank, while an editable one keeps it as typed.
    for (const auto &l : listas) {
        const QString atual = l.combo->currentText();
        const QSignalBlocker b(l.combo);
        l.combo->clear();
        l.combo->addItems(tipos.value(QString::fromLatin1(l.tipo)));
        l.combo->setCurrentIndex(l.combo->findText(atual));
        if (l.combo->isEditable())
            l.combo->setEditText(atual);
    }

    // situations; the concluded one only through billing unless the settings allow it
    db::Query situacoes(DM->Database, DM->Transaction);
    situacoes.setSQL(QStringLiteral("select SITUACAO from OSTIPO where EMPRESA = :pempresa order by SITUACAO"));
    situacoes.setParam(QStringLiteral("pempresa"), empresa);
    situacoes.open();
    QStringList sit;
    const bool concluir = config("OS_PERM_CONCFAT") == QLatin1String("S");
    const QString conc = config("OS_SITUACAO_CONC");
    for (situacoes.first(); !situacoes.eof(); situacoes.next()) {
        const QString s = situacoes.asString(QStringLiteral("SITUACAO"));
        // With OS_PERM_CONCFAT other than "S" the situation named in OS_SITUACAO_CONC is left out
        // and the rest stay. If no such name is configured, every named situation is offered.
        if (concluir || s != conc)
            sit << s;
    }
    {
        const QString atual = cb_situacao->currentText();
        const QSignalBlocker b(cb_situacao);
        cb_situacao->clear();
        cb_situacao->addItems(sit);
        cb_situacao->setCurrentIndex(cb_situacao->findText(atual));
    }

    // This dataset belongs to DM and is shared, so after this call it holds the revenue accounts
    // for whoever reads it. Closing comes first because the SQL is replaced.
    db::Dataset *receitas = DM->PlanodecontaQuery;
    receitas->close();
    receitas->setSQL(QStringLiteral("select * from PLANODECONTA where TIPO = :tipo order by DESCRICAO"));
    receitas->setParam(QStringLiteral("tipo"), QStringLiteral("Receitas"));
    receitas->open();
    cb_planoconta->carregar(receitas);
    PlanodecontaPagQuery->close();
    PlanodecontaPagQuery->setSQL(QStringLiteral("select IDPLANOCONTA, IDCONTAMAE, DESCRICAO, TIPO, DESCRICAO2, "
                                                "CODHIERARQUIA, FLUXO from PLANODECONTA where TIPO = :tipo "
                                                "order by DESCRICAO"));
    PlanodecontaPagQuery->setParam(QStringLiteral("tipo"), QStringLiteral("Despesas"));
    PlanodecontaPagQuery->open();
    cb_planocontaterc->carregar(PlanodecontaPagQuery);
}

// A show event can come again after the window was hidden. The flag keeps the setup to the first
// time; repeating it would also make `doc` forget changes typed since then.
void TCadOSForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        executar([this] { FormShow(); });
        doc.esquecer(); // what the opener and the form set up is no unsaved work
    }
}

void TCadOSForm::FormShow()
{
    db::Dataset *q = cados::os();
    // the lists were filled before the opener wrote the row: every control shows the row now
    emit q->currentChanged();
    m_cliente->mostrar();
    // Set by hand because the combo signals a text only when it changes: an order whose warranty
    // is still blank would send nothing and leave the date open.
    ed_garantiadata->setEnabled(q->asString(QStringLiteral("GARANTIA")) == QLatin1String("Sim"));

    // False without a current row or without a configured situation; otherwise an order with an
    // empty situation would count as concluded.
    const bool concluida = q->active() && q->recNo() >= 0 && !config("OS_SITUACAO_CONC").isEmpty()
                           && q->asString(QStringLiteral("SITUACAO")) == config("OS_SITUACAO_CONC");
    // The checks from here on take permissions away and do not give any back, so a control
    // disabled by one is not enabled by the next. Settings are compared with "S", which makes an
    // empty one a refusal.
    if (config("OS_PERM_ALTDATACAD") != QLatin1String("S"))
        ed_datacadastro->setEnabled(false);
    if (config("OS_PERM_ALTOSCONC") != QLatin1String("S") && concluida)
        sBitBtn4->setEnabled(false);
    if (config("OS_PERM_ALT_PRAZO") != QLatin1String("S")) {
        sp_prazo->setEnabled(false);
        ed_datapentrega->setEnabled(false);
    }
    if (config("OS_PERM_ALTPROTOCOLO") != QLatin1String("S"))
        ed_nprotocolo->setEnabled(false);
    if (!cados::direito("OS_OS_PERMALTFUNC"))
        for (QWidget *w : std::initializer_list<QWidget *>{ed_idvendedor, ed_idtecnico, bt_buscavend, bt_buscatec})
            w->setEnabled(false);
    // Hides the box alone; the amounts are still calculated and saved with the order.
    if (!cados::direito("OS_OS_PERMVALORES"))
        gb_orcamento->setVisible(false);
    if (!opcoesconfig::sim(QStringLiteral("OS_PERM_ALTOSCONC"), config("OS_PERM_ALTOSCONC")) && concluida)
        travaritens();
    // an existing order is changed only by a user allowed to
    if (q->state() == db::DatasetState::Edit && !cados::direito("OS_OS_ALT"))
        sBitBtn4->setEnabled(false);
}

// ---------------------------------------------------------------- save, cancel, close

bool TCadOSForm::sBitBtn4Click()
{
    // Returns true only if the order was stored. The steps build on each other: open editors are
    // emptied into the datasets, the sums are taken from these, the customer is checked, and then
    // `doc` writes.
    db::Dataset *q = cados::os();
    if (!ui::botaoativo(sBitBtn4) || !q->editing())
        return false;
    bool gravado = false;
    executar([&] {
        // bound controls and the grids hand over what is being typed
        emit q->updatingRecord();
        // This has to come before the sums. A quantity still being typed in a cell would otherwise
        // be missing from the totals stored with the order.
        for (ui::DBGrid *g : {DBGridProd, DBGridServ, DBGridTerc, DBGridHoras})
            g->commitEditor();
        somaritens();
        somaterceirizados();
        somahoras();
        // Checked ahead of doc.gravar, so a refusal writes nothing and uses up no order number.
        // The dialog stays open and the method returns false.
        if (config("OS_CPF_OBRIGATORIO") == QLatin1String("S")) {
            const QVariant cpf = db::Query::scalar(
                DM->Transaction,
                QStringLiteral("select CNPJCPF from CLIENTES where EMPRESA = :pempresa and COD = :cod"),
                {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("cod"), q->asString(QStringLiteral("IDCLIENTE"))}});
            if (cpf.toString().trimmed().isEmpty()) {
                ui::messageBox(ui::ATENCAO, QStringLiteral("Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente."),
                               ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
                return;
            }
        }
        // Read beforehand, because the order leaves Insert state once it is posted.
        const bool novo = q->state() == db::DatasetState::Insert;
        // The first function completes the header, the second writes what hangs on its IDORDEM,
        // and the third receives errors. Results other than Gravado leave the dialog open with
        // what was typed.
        const Documento::Resultado r = doc.gravar(
            q,
            [&] {
                if (novo) {
                    const int digitos = int(opcoesconfig::inteiro(QStringLiteral("OS_QTDEDIGNORDEM")));
                    q->setValue(QStringLiteral("NORDEM"),
                                doc.numero(Numeracao(QStringLiteral("ORDEMSERVICO"), QStringLiteral("NORDEM"), digitos)));
                }
                // The description is stored beside the account's id. With nothing selected, the
                // text already in the order stays as it is.
                if (!cb_planoconta->descricao().isEmpty())
                    q->setValue(QStringLiteral("PLANODECONTA"), cb_planoconta->descricao());
                if (!cb_planocontaterc->descricao().isEmpty())
                    q->setValue(QStringLiteral("PLANODECONTA_TERC"), cb_planocontaterc->descricao());
                Documento::carimbar(q);
                q->setValue(QStringLiteral("VAR_OSWEB"), QStringLiteral("N"));
            },
            [&] {
                const qint64 idordem = q->asInteger(QStringLiteral("IDORDEM"));
                // Taken once, so the history row and the write-off date of the lines agree even
                // when the save runs over midnight.
                const QDateTime momento = agora();
                const int empresa = empresaatual();
                const QString situacao = q->asString(QStringLiteral("SITUACAO"));
                // A history row is added just when the situation differs from the one the form
                // holds in situacao_atual; saving again with the same one adds nothing. The insert
                // uses doc's transaction and so stands or falls with the order. Numbers drawn with
                // gen_id are not returned by a rollback, so gaps in IDOSHIST are normal.
                if (situacao != situacao_atual) {
                    db::Query::exec(doc.transacao(),
                                    QStringLiteral("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO, DATA, HORA, "
                                                   "USUARIO) values (gen_id(GEN_OSHIST_ID, 1), :idordem, :empresa, "
                                                   ":situacao, :data, :hora, :usuario)"),
                                    {{QStringLiteral("idordem"), idordem},
                                     {QStringLiteral("empresa"), empresa},
                                     {QStringLiteral("situacao"), situacao},
                                     {QStringLiteral("data"), momento.date()},
                                     {QStringLiteral("hora"), momento.toString(QStringLiteral("hh:mm"))},
                                     {QStringLiteral("usuario"), loginatual()}});
                }
                const bool baixamanual = config("OS_BAIXAPROD_MANUAL") == QLatin1String("S");
                for (db::Dataset *itens : cados::itens()) {
                    if (!itens->active())
                        continue;
                    // A line still in edit state is posted first, since the loop below moves
                    // through the rows.
                    if (itens->editing())
                        itens->post();
                    // Values are read by row number without moving, and the cursor goes just to
                    // rows that need a change. A product with IDORDEM 0 and BAIXA "Sim", under
                    // manual write-off, gets order, company and date in one post; one with IDORDEM
                    // 57 and BAIXA "Não" is skipped.
                    for (int row = 0; row < itens->recordCount(); ++row) {
                        const bool semordem = itens->valueAt(row, QStringLiteral("IDORDEM")).toLongLong() == 0;
                        const bool baixa = itens == DM_OS->OSProdQuery && baixamanual
                                           && itens->valueAt(row, QStringLiteral("BAIXA")).toString() == QLatin1String("Sim");
                        if (!semordem && !baixa)
                            continue;
                        itens->setRecNo(row);
                        itens->edit();
                        if (semordem) {
                            itens->setValue(QStringLiteral("IDORDEM"), idordem);
                            itens->setValue(QStringLiteral("EMPRESA"), empresa);
                        }
                        if (baixa)
                            itens->setValue(QStringLiteral("DATABAIXA"), momento.date());
                        itens->post();
                    }
                }
            },
            [this](const std::exception &e) { ApplicationEvents1Exception(e); });
        if (r == Documento::Gravado) {
            gravado = true;
            // Ends in done() with Accepted, which is what keeps the cancel there from running on a
            // stored order.
            accept();
        }
    });
    return gravado;
}

// The button goes straight to done() and drops the changes without a question. Esc and the
// window's close button arrive at reject(), which asks `doc` first.
void TCadOSForm::sBitBtn1Click()
{
    done(QDialog::Rejected);
}

void TCadOSForm::reject()
{
    // QDialog::reject comes back through done() below, so the cancelling is written once. If
    // podefechar says no, the dialog simply stays open.
    if (doc.podefechar(this))
        QDialog::reject();
}

// The common exit. An error while cancelling is reported by executar and the dialog closes all the
// same.
void TCadOSForm::done(int r)
{
    if (r != QDialog::Accepted)
        executar([this] { doc.cancelar(); });
    QDialog::done(r);
}

void TCadOSForm::sBitBtn2Click()
{
    executar([this] {
        db::Dataset *img = DM_OS->OSImagensQuery;
        // The dataset is opened for this order beforehand because the screen is started without
        // parameters. The history button works the same way, with rows in the order they were
        // created.
        img->close();
        img->setSQL(QStringLiteral("select * from OSIMAGENS where IDORDEM = :idordem"));
        img->setParam(QStringLiteral("idordem"), cados::os()->asInteger(QStringLiteral("IDORDEM")));
        img->open();
        if (!ui::ScreenRegistry::contains(QStringLiteral("TOSImagensForm")))
            ui::screenNotAvailable(QStringLiteral("Imagens / Arquivos"), this);
        else
            ui::runModal(QStringLiteral("TOSImagensForm"), {}, this);
    });
}

void TCadOSForm::sBitBtn3Click()
{
    executar([this] {
        db::Dataset *hist = DM_OS->OSHistQuery;
        hist->close();
        hist->setSQL(QStringLiteral("select * from OSHIST where IDORDEM = :idordem order by IDOSHIST"));
        hist->setParam(QStringLiteral("idordem"), cados::os()->asInteger(QStringLiteral("IDORDEM")));
        hist->open();
        if (!ui::ScreenRegistry::contains(QStringLiteral("TOSHistoricosForm")))
            ui::screenNotAvailable(QStringLiteral("Históricos da OS"), this);
        else
            ui::runModal(QStringLiteral("TOSHistoricosForm"), {}, this);
    });
}

// ---------------------------------------------------------------- lookups

void TCadOSForm::bt_buscacliClick()
{
    executar([this] { registros::buscacliente(this); });
}

void TCadOSForm::ed_idclienteEnter()
{
    executar([this] {
        // The focus moves on when the code was accepted; otherwise the cursor stays in the field
        // for another try.
        if (m_cliente->enter())
            focusNextChild();
    });
}

void TCadOSForm::ed_idvendedorEnter()
{
    executar([this] {
        // The 1 here goes with the seller and the 2 below with the technician. The search buttons
        // pass the same numbers, so each pair has to be changed together.
        if (registros::funcionario(cados::os(), ed_idvendedor, QStringLiteral("IDVENDEDOR"), QStringLiteral("VENDEDOR"),
                                  QStringLiteral("VENDEDOR"), 1, this))
            focusNextChild();
    });
}

void TCadOSForm::ed_idtecnicoEnter()
{
    executar([this] {
        if (registros::funcionario(cados::os(), ed_idtecnico, QStringLiteral("IDTECNICO"), QStringLiteral("TECNICO"),
                                  QStringLiteral("TECNICO"), 2, this))
            focusNextChild();
    });
}

void TCadOSForm::bt_buscavendClick()
{
    executar([this] { registros::buscafuncionario(1, this); });
}

void TCadOSForm::bt_buscatecClick()
{
    executar([this] { registros::buscafuncionario(2, this); });
}

void TCadOSForm::bt_equipClick()
{
    executar([this] {
        db::Dataset *q = cados::os();
        if (q->asString(QStringLiteral("NOMECLIENTE")).isEmpty()) {
            ui::error(ui::ERRO, QStringLiteral("Selecione o cliente."), this);
            return;
        }
        // The code is passed as text through the "codcli" property. Both strings are captured by
        // value, so the setup function does not depend on the locals of this one.
        const QString cod = ed_idcliente->text();
        const QString titulo = cod + QStringLiteral(" - ") + q->asString(QStringLiteral("NOMECLIENTE"));
        registros::tela(QStringLiteral("TBuscaEquipForm"), QStringLiteral("Localizar Equipamentos do Cliente"), this,
             [cod, titulo](QDialog &d) {
                 d.setProperty("codcli", cod);
                 d.setWindowTitle(titulo);
             });
    });
}

void TCadOSForm::bt_cadcliClick()
{
    executar([this] { registros::cadastrarcliente(this); });
}

void TCadOSForm::bt_dadoscliClick()
{
    executar([this] { registros::dadoscliente(cados::os()->asString(QStringLiteral("IDCLIENTE")).trimmed(), this); });
}

// Watches the grids and the two time fields. In a grid, Insert, or Down on the last line, starts a
// new line through novalinha and the key is consumed; with 3 rows, Down does so at recNo 2, while
// at recNo 1 it moves as usual. An empty grid counts as being on its last line. Focus events are
// passed on after the work is done, because the controls need them too.
bool TCadOSForm::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *g = qobject_cast<ui::DBGrid *>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            db::Query *ds = g->dataset();
            const bool ultima = !ds || ds->recordCount() == 0 || ds->recNo() >= ds->recordCount() - 1;
            if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)) {
                executar([this, g] { novalinha(g); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            executar([this, g] {
                // Only these two grids are summed when the focus leaves them here; the products
                // and services are summed by somaritens on a page change and at the save.
                if (g == DBGridTerc)
                    somaterceirizados();
                else if (g == DBGridHoras)
                    somahoras();
            });
        }
    }
    if (event->type() == QEvent::FocusOut && (watched == ed_horaini || watched == ed_horafin))
        horaExit(static_cast<ui::DBEdit *>(watched));
    return QDialog::eventFilter(watched, event);
}

// Runs when a time field loses the focus. "9:5" is stored as "09:05", while "25:00" empties both
// the field and the control and brings the message.
void TCadOSForm::horaExit(ui::DBEdit *campo)
{
    executar([this, campo] {
        const QString texto = campo->text();
        QString digitos = texto;
        digitos.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
        if (digitos.isEmpty())
            return; // the empty mask
        db::Dataset *q = cados::os();
        const QString campoNome = campo == ed_horaini ? QStringLiteral("HORAINI") : QStringLiteral("HORAFIN");
        if (!q->editing())
            q->edit();
        const QString h = cados::hora(texto);
        if (h.isEmpty()) {
            // Emptied before the message is shown: should the focus change again while the box is
            // open, the filter finds an empty mask and does not complain twice.
            q->setValue(campoNome, QVariant());
            campo->clear();
            ui::messageBox(ui::ATENCAO, QStringLiteral("Digite uma hora válida"), ui::Icon::Error, QMessageBox::Ok,
                           QMessageBox::NoButton, this);
            return;
        }
        q->setValue(campoNome, h);
    });
}

// Days to date: registered on 10 March with 5 days, the promised date becomes 15 March. Without a
// registration date the number of days is stored and the promised date is left alone.
void TCadOSForm::sp_prazoChange()
{
    executar([this] {
        db::Dataset *q = cados::os();
        if (!q->active() || q->recNo() < 0)
            return;
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("DATAPENTREGADIAS"), sp_prazo->value());
        const QDate cadastro = q->asDate(QStringLiteral("DATACADASTRO"));
        if (cadastro.isValid())
            q->setValue(QStringLiteral("DATAPENTREGA"), cadastro.addDays(sp_prazo->value()));
    });
}

void TCadOSForm::ed_datapentregaExit()
{
    executar([this] {
        db::Dataset *q = cados::os();
        if (!q->active() || q->recNo() < 0)
            return;
        const QDate cadastro = q->asDate(QStringLiteral("DATACADASTRO"));
        const QDate prometida = q->asDate(QStringLiteral("DATAPENTREGA"));
        if (!cadastro.isValid() || !prometida.isValid())
            return;
        if (!q->editing())
            q->edit();
        // Date to days, the reverse of sp_prazoChange: 10 to 15 March gives 5. The spin box starts
        // at 0, so the distance is stored without its sign, and the date itself stays as entered.
        // The fieldChanged handler then updates the spin box.
        q->setValue(QStringLiteral("DATAPENTREGADIAS"), qAbs(cadastro.daysTo(prometida)));
    });
}

// ---------------------------------------------------------------- amounts

void TCadOSForm::calculartotal()
{
    // Works on the dataset and not on the texts of the controls, so what was typed must have been
    // committed before. Example: parts 200 + services 150 + travel 30 + surcharge 10 - discount 35
    // gives 355.
    db::Dataset *q = cados::os();
    if (!q->active() || q->recNo() < 0)
        return;
    const double total = q->asFloat(QStringLiteral("VLPECAS")) + q->asFloat(QStringLiteral("VLSERVICOS"))
                         + q->asFloat(QStringLiteral("VLDESLOCAMENTO")) + q->asFloat(QStringLiteral("VLACRESCIMO"))
                         - q->asFloat(QStringLiteral("VLDESCONTO"));
    if (!q->editing())
        q->edit();
    q->setValue(QStringLiteral("VLTOTAL"), cados::arredondar(total));
}

// A percentage or an amount of discount or surcharge typed: the other one follows.
void TCadOSForm::percentual(const char *campoPorc, const char *campoValor, bool doPercentual)
{
    db::Dataset *q = cados::os();
    const QString porc = QString::fromLatin1(campoPorc);
    const QString valor = QString::fromLatin1(campoValor);
    if (!q->active() || q->recNo() < 0)
        return;
    // Percentages refer to parts and services; travel is not part of the base. With a base of 350,
    // typing 10% gives an amount of 35.00, and typing 35 gives 10%.
    const double base = q->asFloat(QStringLiteral("VLPECAS")) + q->asFloat(QStringLiteral("VLSERVICOS"));
    if (doPercentual) {
        double p = q->asFloat(porc);
        // A percentage above 100 is cut to 100 and written back, so field and amount agree: 120 on
        // a base of 350 is stored as 100 with 350.00.
        if (p > 100) {
            p = 100;
            q->setValue(porc, p);
        }
        q->setValue(valor, cados::arredondar(base * p / 100.0));
    } else if (base != 0) {
        // Stored without rounding, so that the percentage still matches the typed amount. With a
        // base of zero it is left unchanged, as there is nothing to divide by.
        q->setValue(porc, q->asFloat(valor) / base * 100.0);
    }
    calculartotal();
}

void TCadOSForm::descontoporcChange()
{
    // While the user types, the text is not yet in the row, and percentual reads the row;
    // commitText takes it there first. When that returns false nothing is calculated and the
    // earlier values stand. The next three handlers follow the same pattern and differ in the pair
    // of fields and in which side was typed.
    executar([this] {
        if (ed_vldescontoporc->commitText())
            percentual("VLDESCONTOPORC", "VLDESCONTO", true);
    });
}

void TCadOSForm::descontoChange()
{
    executar([this] {
        if (ed_vldesconto->commitText())
            percentual("VLDESCONTOPORC", "VLDESCONTO", false);
    });
}

void TCadOSForm::acrescimoporcChange()
{
    executar([this] {
        if (ed_vlacrescimoporc->commitText())
            percentual("VLACRESCIMOPORC", "VLACRESCIMO", true);
    });
}

void TCadOSForm::acrescimoChange()
{
    executar([this] {
        if (ed_vlacrescimo->commitText())
            percentual("VLACRESCIMOPORC", "VLACRESCIMO", false);
    });
}

// Serves both the distance and the price per kilometre, so both texts are committed whichever was
// typed.
void TCadOSForm::deslocamentoChange()
{
    executar([this] {
        ed_kmtotal->commitText();
        ed_vlkm->commitText();
        db::Dataset *q = cados::os();
        if (!q->active() || q->recNo() < 0)
            return;
        const double km = q->asFloat(QStringLiteral("KMTOTAL"));
        const double preco = q->asFloat(QStringLiteral("VLKM"));
        // 12.5 km at 1.80 gives 22.50. If either is zero the travel amount is not touched, which
        // keeps one entered directly. The total is worked out in both cases.
        if (km != 0 && preco != 0) {
            if (!q->editing())
                q->edit();
            q->setValue(QStringLiteral("VLDESLOCAMENTO"), cados::arredondar(km * preco));
        }
        calculartotal();
    });
}
