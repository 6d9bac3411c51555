/*
 * Edits an instalment plan together with its instalments, which are CONTASREC rows tied to it by
 * IDCREDIARIO. The plan is the current row of DM->CrediarioQuery, the instalments live in the
 * form's own ParcelasQuery, and m_doc spans both so that they are saved or dropped together.
 * abrirparcelas has to load the instalments before rows are added; novaparcela then appends them
 * singly or in a batch, and bt_gravarClick copies the plan's key and accounting data onto each
 * before closing. Saving, cancelling and rejecting all end in done, which undoes the work unless
 * m_gravado is set.
 */
#include "CadCrediario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "LookupPlanoConta.h"
#include "Contexto.h"
#include "Contraparte.h"
#include "DM.h"
#include "Faturamento.h"
#include "NovosRegistros.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TCadCrediarioForm *CadCrediarioForm = nullptr;

namespace cadcrediario {

// A typed amount: "1.234,56", "10,5" or "10.5".
double lervalor(const QString &texto)
{
    // A comma marks Brazilian notation, so the dots are thousands separators and must go before
    // the comma turns into a dot: "R$ 1.234,56" becomes "1234.56". Without a comma a dot is the
    // decimal point, so "10.5" stays 10.5.
    QString t = texto.trimmed();
    t.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty or unreadable text counts as 0, which leaves it to conferirplano in bt_cadparcelaClick
    // to judge the amount.
    return ok ? v : 0.0;
}

ui::DateEdit *campodata(QWidget *pai, const char *nome)
{
    auto *d = new ui::DateEdit(agora().date(), pai);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
}

} // namespace cadcrediario

TCadCrediarioForm::TCadCrediarioForm(QWidget *parent)
    : QDialog(parent)
{
    using namespace cadcrediario;
    setObjectName(QStringLiteral("CadCrediarioForm"));
    setWindowTitle(QStringLiteral("Crediário"));
    // This dataset belongs to DM and is shared, so edits typed here go into its current row;
    // closing without saving has to cancel them, which done does.
    db::Dataset *q = DM->CrediarioQuery;

    // The form owns this dataset as a QObject child. Children are deleted after the members, so
    // m_doc, which is given a pointer to it, goes first.
    auto *parcelas = new db::Dataset(DM->Database, DM->Transaction, this);
    parcelas->setObjectName(QStringLiteral("ParcelasQuery"));
    parcelas->setUpdateTable(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"), QStringLiteral("GEN_CONTASREC_ID"));
    ParcelasQuery = parcelas;
    parcelas->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    // the plan and its instalments: one unit of work until "Gravar"
    m_doc = std::make_unique<Documento>(std::initializer_list<db::Query *>{q, parcelas});

    auto edit = [this, q](const char *campo, const char *nome, int largura = 0) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura)
            e->setMaxLength(largura);
        return e;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));

    // ---- "Informações Crediário"
    auto *info = new QWidget(paginas);
    ed_codigo = edit("IDCREDIARIO", "ed_codigo");
    ed_codigo->setReadOnly(true);
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    dt_cadastro = new ui::DBDateEdit(q, QStringLiteral("DATALANCAMENTO"), this);
    dt_cadastro->setObjectName(QStringLiteral("dt_cadastro"));
    ed_historico = edit("NMOVIMENTO", "ed_historico", 40);
    ed_idcliente = edit("IDCLIENTE", "ed_idcliente", 20);
    ed_nomecliente = edit("NOMECLIENTE", "ed_nomecliente", 70);
    for (ui::DBEdit *e : {ed_idcliente, ed_nomecliente}) {
        // The customer is not typed: the fields are read-only and the event filter turns Enter in
        // them into a search, so code and name cannot be typed apart from each other.
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("[ENTER] para localizar cliente "));
        e->installEventFilter(this);
    }
    bt_localizar = new QPushButton(QStringLiteral("Localizar"), this);
    bt_localizar->setObjectName(QStringLiteral("bt_localizar"));
    bt_cadcliente = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadcliente->setObjectName(QStringLiteral("bt_cadcliente"));
    cb_status = new ui::DBComboBox(q, QStringLiteral("SITUACAO"), {QStringLiteral("Aberto"), QStringLiteral("Fechado")}, this);
    cb_status->setObjectName(QStringLiteral("cb_status"));
    cb_status->setEditable(false);
    dt_encerra = new ui::DBDateEdit(q, QStringLiteral("DATAENCERRA"), this);
    dt_encerra->setObjectName(QStringLiteral("dt_encerra"));
    lk_plano = new TLookupPlanoConta(q, QStringLiteral("IDPLANOCONTA"), DM->PlanodecontaQuery, this);
    lk_plano->setObjectName(QStringLiteral("lk_plano"));
    cb_tipodoc = new ui::DBComboBox(q, QStringLiteral("TIPODOC"), {}, this);
    cb_tipodoc->setObjectName(QStringLiteral("cb_tipodoc"));
    ed_ndoc = edit("NDOC", "ed_ndoc", 20);
    cb_centrocusto = new ui::DBComboBox(q, QStringLiteral("CENTROCUSTO"), {}, this);
    cb_centrocusto->setObjectName(QStringLiteral("cb_centrocusto"));
    mm_anota = new ui::DBMemo(q, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));
    mm_anota->setTabChangesFocus(true);
    ed_obs = edit("OBS", "ed_obs", 150);

    auto *dados = new QGroupBox(QStringLiteral("Dados do Crediário"), info);
    auto *gd = new QGridLayout(dados);
    gd->addWidget(rotulo(QStringLiteral("Código:")), 0, 0);
    gd->addWidget(ed_codigo, 0, 1);
    gd->addWidget(rotulo(QStringLiteral("Cadastrado em:")), 0, 2);
    gd->addWidget(dt_cadastro, 0, 3);
    gd->addWidget(rotulo(QStringLiteral("Histórico:")), 1, 0);
    gd->addWidget(ed_historico, 1, 1, 1, 3);
    gd->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
    auto *cli = new QHBoxLayout;
    ed_idcliente->setMaximumWidth(90);
    cli->addWidget(ed_idcliente);
    cli->addWidget(ed_nomecliente, 1);
    cli->addWidget(bt_localizar);
    cli->addWidget(bt_cadcliente);
    gd->addLayout(cli, 2, 1, 1, 3);
    gd->addWidget(rotulo(QStringLiteral("Status:")), 3, 0);
    gd->addWidget(cb_status, 3, 1);
    gd->addWidget(rotulo(QStringLiteral("Data de Fechamento (Quitação):")), 3, 2);
    gd->addWidget(dt_encerra, 3, 3);
    auto *adic = new QGroupBox(QStringLiteral("Info. Adicionais"), info);
    auto *ga = new QGridLayout(adic);
    ga->addWidget(rotulo(QStringLiteral("Plano de Conta:")), 0, 0);
    ga->addWidget(lk_plano, 0, 1, 1, 3);
    ga->addWidget(rotulo(QStringLiteral("Tipo Documento:")), 1, 0);
    ga->addWidget(cb_tipodoc, 1, 1);
    ga->addWidget(rotulo(QStringLiteral("Nº Documento:")), 1, 2);
    ga->addWidget(ed_ndoc, 1, 3);
    ga->addWidget(rotulo(QStringLiteral("Centro de Custo:")), 2, 0);
    ga->addWidget(cb_centrocusto, 2, 1, 1, 3);
    auto *obs = new QGroupBox(QStringLiteral("Observações Gerais"), info);
    auto *go = new QVBoxLayout(obs);
    go->addWidget(mm_anota, 1);
    go->addWidget(ed_obs);
    auto *li = new QVBoxLayout(info);
    li->addWidget(dados);
    li->addWidget(adic);
    li->addWidget(obs, 1);
    paginas->addTab(info, QStringLiteral("Informações Crediário"));

    // ---- "Parcelas"
    auto *tp = new QWidget(paginas);
    auto *adicionar = new QGroupBox(QStringLiteral("Adicionar Parcelas"), tp);
    // Both radio buttons have the same parent, which makes them exclude each other; modo relies on
    // this and reads rb_umauma alone.
    rb_umauma = new QRadioButton(QStringLiteral("Uma a uma"), adicionar);
    rb_umauma->setObjectName(QStringLiteral("rb_umauma"));
    rb_lote = new QRadioButton(QStringLiteral("Lote"), adicionar);
    rb_lote->setObjectName(QStringLiteral("rb_lote"));
    rb_umauma->setChecked(true);
    ed_nparcela = new QLineEdit(adicionar);
    ed_nparcela->setObjectName(QStringLiteral("ed_nparcela"));
    // Four digits are required and the slash is fixed, so hasAcceptableInput stays false until
    // something like 01/03 is complete.
    ed_nparcela->setInputMask(QStringLiteral("99/99;_"));
    ed_nparcela->setMaximumWidth(70);
    dt_vencimento = campodata(adicionar, "dt_vencimento");
    ed_valorparcela = new QLineEdit(adicionar);
    ed_valorparcela->setObjectName(QStringLiteral("ed_valorparcela"));
    ed_valorparcela->setAlignment(Qt::AlignRight);
    sp_inicial = new QSpinBox(adicionar);
    sp_inicial->setObjectName(QStringLiteral("sp_inicial"));
    sp_inicial->setRange(1, 99);
    sp_final = new QSpinBox(adicionar);
    sp_final->setObjectName(QStringLiteral("sp_final"));
    sp_final->setRange(1, 121);
    dt_primeira = campodata(adicionar, "dt_primeira");
    ed_valorlote = new QLineEdit(adicionar);
    ed_valorlote->setObjectName(QStringLiteral("ed_valorlote"));
    ed_valorlote->setAlignment(Qt::AlignRight);
    cb_intervalo = new QComboBox(adicionar);
    cb_intervalo->setObjectName(QStringLiteral("cb_intervalo"));
    cb_intervalo->addItems({QStringLiteral("Mensal"), QStringLiteral("A cada x dias")});
    sp_dias = new QSpinBox(adicionar);
    sp_dias->setObjectName(QStringLiteral("sp_dias"));
    sp_dias->setRange(1, 999);
    sp_dias->setValue(30);
    bt_cadparcela = new QPushButton(QStringLiteral("Cadastrar"), adicionar);
    bt_cadparcela->setObjectName(QStringLiteral("bt_cadparcela"));
    auto *gp = new QGridLayout(adicionar);
    gp->addWidget(rb_umauma, 0, 0, 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("Nº Parcela:"), adicionar), 1, 0);
    gp->addWidget(ed_nparcela, 1, 1);
    gp->addWidget(new QLabel(QStringLiteral("Vencimento:"), adicionar), 2, 0);
    gp->addWidget(dt_vencimento, 2, 1);
    gp->addWidget(new QLabel(QStringLiteral("Valor Parcela:"), adicionar), 3, 0);
    gp->addWidget(ed_valorparcela, 3, 1);
    gp->addWidget(rb_lote, 0, 2, 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("Inicial:"), adicionar), 1, 2);
    auto *faixa = new QHBoxLayout;
    faixa->addWidget(sp_inicial);
    faixa->addWidget(new QLabel(QStringLiteral("Final:"), adicionar));
    faixa->addWidget(sp_final);
    gp->addLayout(faixa, 1, 3);
    gp->addWidget(new QLabel(QStringLiteral("Vencimento da 1ª:"), adicionar), 2, 2);
    gp->addWidget(dt_primeira, 2, 3);
    gp->addWidget(new QLabel(QStringLiteral("Valor de cada parcela:"), adicionar), 3, 2);
    gp->addWidget(ed_valorlote, 3, 3);
    gp->addWidget(new QLabel(QStringLiteral("Invervalo:"), adicionar), 4, 2);
    auto *inter = new QHBoxLayout;
    inter->addWidget(cb_intervalo);
    inter->addWidget(new QLabel(QStringLiteral("Dias:"), adicionar));
    inter->addWidget(sp_dias);
    gp->addLayout(inter, 4, 3);
    gp->addWidget(bt_cadparcela, 5, 3, Qt::AlignRight);

    grid = new ui::DBGrid(tp);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(parcelas);
    grid->setColumns({{QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 70},
                      {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 90},
                      {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                      {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 90},
                      {QStringLiteral("DATAPAG"), QStringLiteral("Pagamento"), 90}});
    grid->datasetModel()->corFonte = [this](const db::Query &, int row) { return corParcela(row); };
    bt_excluirparcela = new QPushButton(QStringLiteral("Excluir Parcela"), tp);
    bt_excluirparcela->setObjectName(QStringLiteral("bt_excluirparcela"));
    auto *lp = new QVBoxLayout(tp);
    lp->addWidget(adicionar);
    lp->addWidget(grid, 1);
    lp->addWidget(bt_excluirparcela, 0, Qt::AlignLeft);
    paginas->addTab(tp, QStringLiteral("Parcelas"));

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(paginas, 1);
    l->addLayout(botoes);
    resize(760, 560);

    // One signal is enough for the pair, as choosing "Lote" unchecks this button and toggles it
    // too.
    connect(rb_umauma, &QRadioButton::toggled, this, &TCadCrediarioForm::modo);
    connect(cb_intervalo, &QComboBox::currentIndexChanged, this, &TCadCrediarioForm::modo);
    // Keeps the end of the batch between its start and 120 above it, so a batch has 1 to 121
    // instalments. With a start of 10 the range is 10 to 130, and an end of 3 is raised to 10.
    connect(sp_inicial, &QSpinBox::valueChanged, this, [this](int v) {
        sp_final->setRange(v, v + 120);
        if (sp_final->value() < v)
            sp_final->setValue(v);
    });
    sp_final->setRange(1, 121);
    ui::aoclicar(bt_cadparcela, this, &TCadCrediarioForm::bt_cadparcelaClick);
    ui::aoclicar(bt_excluirparcela, this, &TCadCrediarioForm::bt_excluirparcelaClick);
    ui::aoclicar(bt_gravar, this, &TCadCrediarioForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadCrediarioForm::bt_cancelarClick);
    connect(bt_localizar, &QPushButton::clicked, this, &TCadCrediarioForm::bt_localizarClick);
    connect(bt_cadcliente, &QPushButton::clicked, this, &TCadCrediarioForm::bt_cadclienteClick);
    // The initial choices were made before the signals were connected, so the enabled state has to
    // be set once by hand.
    modo();

    // the typed lists of the company and the "Receitas" accounts
    try {
        // One query fills both combos, sorted by description, and TIPO decides where a row goes:
        // 'TD' to the document types, 'CC' to the cost centres. A failure is reported and the form
        // still opens, with the lists filled so far.
        db::Query grupos(DM->Database, DM->Transaction);
        grupos.setSQL(QStringLiteral("select TIPO, DESCRICAO from GRUPOFIN where EMPRESA = :pempresa "
                                     "and TIPO in ('TD', 'CC') order by DESCRICAO"));
        grupos.setParam(QStringLiteral("pempresa"), empresaatual());
        grupos.open();
        for (grupos.first(); !grupos.eof(); grupos.next())
            (grupos.asString(QStringLiteral("TIPO")) == QLatin1String("TD") ? cb_tipodoc : cb_centrocusto)
                ->addItem(grupos.asString(QStringLiteral("DESCRICAO")));
        // The shared accounts dataset is given a new query here, so other users of it see the
        // "Receitas" rows until they set their own. The lookup was built before this and needs
        // reloadList to pick the rows up.
        db::Dataset *plano = DM->PlanodecontaQuery;
        plano->close();
        plano->setSQL(QStringLiteral("select * from PLANODECONTA where TIPO = 'Receitas' order by DESCRICAO"));
        plano->open();
        lk_plano->reloadList();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

TCadCrediarioForm::~TCadCrediarioForm()
{
    if (CadCrediarioForm == this)
        CadCrediarioForm = nullptr;
}

void TCadCrediarioForm::abrirparcelas(qint64 idcrediario)
{
    // Restricts by company as well as by plan. A plan id of 0 yields no rows, because IDCREDIARIO
    // <> 0 shuts out receivables that carry 0 there; the result is open and empty, ready for
    // append.
    db::Dataset *p = ParcelasQuery;
    p->close();
    p->setSQL(QStringLiteral("select * from CONTASREC where IDCREDIARIO = :pidcrediario and EMPRESA = :pempresa "
                             "and IDCREDIARIO <> 0 order by DATAVENCTO, IDCONTAREC"));
    p->setParam(QStringLiteral("pidcrediario"), idcrediario);
    p->setParam(QStringLiteral("pempresa"), empresaatual());
    p->open();
}

void TCadCrediarioForm::modo()
{
    // Enables the inputs of the chosen way of adding and greys the other set. The day count needs
    // two conditions, a batch and the second interval choice, "A cada x dias".
    const bool uma = rb_umauma->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ed_nparcela, dt_vencimento, ed_valorparcela})
        w->setEnabled(uma);
    for (QWidget *w : std::initializer_list<QWidget *>{sp_inicial, sp_final, dt_primeira, ed_valorlote, cb_intervalo})
        w->setEnabled(!uma);
    sp_dias->setEnabled(!uma && cb_intervalo->currentIndex() == 1);
}

QDate TCadCrediarioForm::vencimentolote(const QDate &primeira, int k, bool mensal, int dias)
{
    // Counts from the first date and not from the previous instalment, so a short month does not
    // shift the later ones: from 31 January, k = 1 gives the last day of February and k = 2 gives
    // 31 March. With dias = 30, k = 2 is 60 days on.
    return mensal ? primeira.addMonths(k) : primeira.addDays(qint64(k) * dias);
}

QColor TCadCrediarioForm::corParcela(int row) const
{
    const db::Query *q = ParcelasQuery;
    const QVariant venc = q->valueAt(row, QStringLiteral("DATAVENCTO"));
    if (!venc.isValid() || venc.isNull())
        return {};
    const QString s = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    const QDate v = venc.toDate();
    const QDate hoje = agora().date();
    if (s == QLatin1String("a Receber")) {
        // The warning colour covers today and the two days after it: on the 10th, dates from the
        // 10th to the 12th are purple, the 9th is red and the 13th is black.
        if (v >= hoje && v <= hoje.addDays(2))
            return QColor(128, 0, 128);
        if (v < hoje)
            return Qt::red;
        return Qt::black;
    }
    if (s == QLatin1String("Recebida"))
        return QColor(0, 128, 0);
    if (s == QLatin1String("Cancelada"))
        return QColor(128, 128, 0);
    return {};
}

void TCadCrediarioForm::novaparcela(const QString &parcela, const QDate &vencto, double valor)
{
    db::Dataset *plano = DM->CrediarioQuery;
    db::Dataset *p = ParcelasQuery;
    // Runs from append to post in one go; an exception in between leaves the row unposted, and
    // bt_cadparcelaClick then cancels it.
    p->append();
    // The key copied here is the one the plan has now; bt_gravarClick writes it again on each row
    // when saving, along with the customer.
    p->setValue(QStringLiteral("IDCREDIARIO"), plano->asInteger(QStringLiteral("IDCREDIARIO")));
    p->setValue(QStringLiteral("PARCELA"), parcela);
    p->setValue(QStringLiteral("SITUACAO"), QStringLiteral("a Receber"));
    p->setValue(QStringLiteral("DATACAD"), agora().date());
    p->setValue(QStringLiteral("IDCLIENTE"), plano->value(QStringLiteral("IDCLIENTE")));
    p->setValue(QStringLiteral("CLIENTE"), plano->value(QStringLiteral("NOMECLIENTE")));
    p->setValue(QStringLiteral("EMPRESA"), empresaatual());
    p->setValue(QStringLiteral("IDOS"), plano->value(QStringLiteral("IDOS")));
    p->setValue(QStringLiteral("IDVENDA"), plano->value(QStringLiteral("IDVENDA")));
    p->setValue(QStringLiteral("ESPECIE"), faturamento::ESPECIE_CREDIARIO);
    p->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    p->setValue(QStringLiteral("DATAVENCTO"), vencto);
    // The amount is converted to cents and back, so that the stored value is the one conferirplano
    // checked in cents.
    p->setValue(QStringLiteral("VALOR"), faturamento::reais(faturamento::centavos(valor)));
    p->post();
}

void TCadCrediarioForm::bt_cadparcelaClick()
{
    using cadcrediario::lervalor;
    try {
        if (rb_umauma->isChecked()) {
            const QString parcela = ed_nparcela->text();
            if (!ed_nparcela->hasAcceptableInput()) {
                ui::warning(ui::ATENCAO, QStringLiteral("Informe o número da parcela (ex.: 01/03)."), this);
                return;
            }
            const double valor = lervalor(ed_valorparcela->text());
            if (const QString recusa = faturamento::conferirplano({faturamento::centavos(valor)}, -1, {parcela});
                !recusa.isEmpty()) {
                ui::warning(ui::ATENCAO, recusa, this);
                return;
            }
            novaparcela(parcela, dt_vencimento->date(), valor);
        } else {
            const double valor = lervalor(ed_valorlote->text());
            const int inicial = sp_inicial->value(), final_ = sp_final->value();
            // Numbers are padded to two digits and not cut: 1 and 3 give 01/03, 1 and 121 give
            // 01/121.
            const QString primeira =
                QStringLiteral("%1/%2").arg(inicial, 2, 10, QLatin1Char('0')).arg(final_, 2, 10, QLatin1Char('0'));
            // The amount is the same for the whole batch, so it is checked once, before the first
            // row is added.
            if (const QString recusa = faturamento::conferirplano({faturamento::centavos(valor)}, -1, {primeira});
                !recusa.isEmpty()) {
                ui::warning(ui::ATENCAO, recusa, this);
                return;
            }
            const bool mensal = cb_intervalo->currentIndex() == 0;
            int k = 1;
            // Goes up to and including final_: 4 to 6 adds 04/06, 05/06 and 06/06, each row posted
            // on its own.
            for (int n = inicial; n <= final_; ++n, ++k)
                novaparcela(QStringLiteral("%1/%2").arg(n, 2, 10, QLatin1Char('0')).arg(final_, 2, 10, QLatin1Char('0')),
                            vencimentolote(dt_primeira->date(), k, mensal, sp_dias->value()), valor);
        }
    } catch (const std::exception &e) {
        // A row that failed before its post is still being edited and has to be dropped. Rows
        // posted earlier in the batch stay in the dataset.
        if (ParcelasQuery->editing())
            ParcelasQuery->cancel();
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

void TCadCrediarioForm::bt_excluirparcelaClick()
{
    db::Dataset *p = ParcelasQuery;
    if (!p->active() || p->recNo() < 0)
        return;
    if (ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        // Like the rows added, the removal is part of m_doc's unit of work and stands or falls
        // with it.
        p->remove();
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

bool TCadCrediarioForm::bt_gravarClick()
{
    db::Dataset *q = DM->CrediarioQuery;
    // Checked before gravar because the instalments take their customer from the plan. Returning
    // false leaves the form open with the typed data.
    if (q->asString(QStringLiteral("IDCLIENTE")).trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Atenção"), QStringLiteral("Campo \"Cliente\" de preenchimento obrigatório."), this);
        return false;
    }
    // The plan may not be in edit state, for instance when only instalments were changed; gravar
    // gets it in edit or insert state either way.
    if (!q->editing())
        q->edit();
    const Documento::Resultado r = m_doc->gravar(
        q, [] {},
        [&] {
            // the instalments take the plan's key and its accounting data
            db::Dataset *p = ParcelasQuery;
            // Goes through the rows by position and rewrites each one, old or new, so a change to
            // the plan's account, cost centre or document reaches instalments saved earlier too.
            // The loop is inside a callback and reads the plan when gravar calls it, not when the
            // button is clicked.
            for (int i = 0; i < p->recordCount(); ++i) {
                p->setRecNo(i);
                p->edit();
                for (const char *campo : {"CENTROCUSTO", "GRUPO", "IDPLANOCONTA", "TIPODOC", "NDOC", "IDCLIENTE"})
                    p->setValue(QString::fromLatin1(campo), q->value(QString::fromLatin1(campo)));
                // instalments added before the customer was chosen take the plan's customer
                p->setValue(QStringLiteral("CLIENTE"), q->value(QStringLiteral("NOMECLIENTE")));
                p->setValue(QStringLiteral("IDCREDIARIO"), q->asInteger(QStringLiteral("IDCREDIARIO")));
                p->post();
            }
        },
        [this](const std::exception &e) { ui::error(ui::ERRO, Documento::texto(e), this); });
    if (r != Documento::Gravado)
        return false;
    // Has to be set before accept, which calls done: with the flag unset, done would go on to
    // cancel.
    m_gravado = true;
    accept();
    return true;
}

void TCadCrediarioForm::bt_cancelarClick()
{
    // Skips the podefechar question that reject asks; done still does the undoing.
    done(QDialog::Rejected);
}

void TCadCrediarioForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets another show event when it is hidden and shown again, so the flag limits
    // esquecer to the first one.
    if (!m_mostrado) {
        m_mostrado = true;
        m_doc->esquecer(); // what the list set up is no unsaved work
    }
}

void TCadCrediarioForm::reject()
{
    // Esc and the window's close button arrive here. A refusal from podefechar keeps the form
    // open; otherwise QDialog::reject calls the virtual done below, and the cancelling happens
    // there.
    if (m_gravado || m_doc->podefechar(this))
        QDialog::reject();
}

void TCadCrediarioForm::done(int r)
{
    if (!m_gravado) {
        db::Dataset *q = DM->CrediarioQuery;
        // A plan still being inserted cannot be left while it has instalments: returning without
        // QDialog::done keeps the dialog open. A plan that already existed passes, with or without
        // them.
        if (q->state() == db::DatasetState::Insert && ParcelasQuery->active() && ParcelasQuery->recordCount() > 0) {
            ui::error(ui::ATENCAO, QStringLiteral("Exclua as parcelas para poder cancelar o cadastro!"), this);
            return;
        }
        // Drops the typed but unposted values of the plan, then lets m_doc drop the unit of work
        // over both datasets.
        if (q->editing())
            q->cancel();
        m_doc->cancelar();
    }
    QDialog::done(r);
}

bool TCadCrediarioForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the Enter key; passed on, it could reach the dialog and press its
    // default button.
    if ((watched == ed_idcliente || watched == ed_nomecliente) && contraparte::teclaenter(event)) {
        bt_localizarClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCadCrediarioForm::bt_localizarClick()
{
    contraparte::localizar(contraparte::CLIENTE, this);
}

void TCadCrediarioForm::bt_cadclienteClick()
{
    contraparte::cadastrar(contraparte::CLIENTE, this);
}
