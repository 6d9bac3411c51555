#include "CadContaPag.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "AnexosConta.h"
#include "Baixa.h"
#include "LookupPlanoConta.h"
#include "Contexto.h"
#include "DM.h"
#include "EscolhaPlanoConta.h"
#include "Pagamento.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"
#include "ui/ScreenRegistry.h"

TCadContaPagForm *CadContaPagForm = nullptr;

namespace {

bool cadcontapagEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

namespace contrapartepag {

void localizar(const QString &tipo, QWidget *parent)
{
    const bool fornecedor = tipo == QLatin1String("Fornecedor");
    const QString tela = fornecedor ? QStringLiteral("TBuscaForneForm") : QStringLiteral("TBuscaFuncForm");
    if (!ui::ScreenRegistry::contains(tela)) {
        ui::screenNotAvailable(fornecedor ? QStringLiteral("Localizar Fornecedor") : QStringLiteral("Localizar Funcionário"),
                               parent);
        return;
    }
    ui::runModal(tela, {}, parent);
}

void cadastrar(const QString &tipo, QWidget *parent)
{
    const bool fornecedor = tipo == QLatin1String("Fornecedor");
    const QString tela = fornecedor ? QStringLiteral("TCadForneForm") : QStringLiteral("TCadFuncForm");
    if (!ui::ScreenRegistry::contains(tela)) {
        ui::screenNotAvailable(fornecedor ? QStringLiteral("Cadastro de Fornecedores")
                                          : QStringLiteral("Cadastro de Funcionários"),
                               parent);
        return;
    }
    db::Dataset *ds = fornecedor ? DM->ForneQuery : DM->FuncionariosQuery;
    try {
        ui::runModal(
            tela,
            [ds](QDialog &) {
                if (!ds->active())
                    ds->open();
                ds->append();
            },
            parent);
        if (ds->editing())
            ds->cancel();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}

bool porcodigo(db::Dataset *ds, const QString &tipo, const QString &codigo)
{
    db::Query c(DM->Database, DM->Transaction);
    if (tipo == QLatin1String("Fornecedor")) {
        c.setSQL(QStringLiteral("select IDFORNECEDOR, COD, RAZAO from FORNECEDORES where EMPRESA = :pempresa and "
                                "COD like :cod escape '\\'"));
        c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(codigo));
    } else {
        bool ok = false;
        const qint64 id = codigo.toLongLong(&ok);
        if (!ok)
            return false;
        c.setSQL(QStringLiteral("select IDFUNCIONARIO, NOME from FUNCIONARIOS where EMPRESA = :pempresa and "
                                "VENDEDOR = 'Sim' and IDFUNCIONARIO = :id"));
        c.setParam(QStringLiteral("id"), id);
    }
    c.setParam(QStringLiteral("pempresa"), empresaatual());
    c.open();
    if (c.isEmpty())
        return false;
    if (!ds->editing())
        ds->edit();
    if (tipo == QLatin1String("Fornecedor")) {
        ds->setValue(QStringLiteral("IDFORNE"), c.asString(QStringLiteral("COD")));
        ds->setValue(QStringLiteral("FORNECEDOR"), c.asString(QStringLiteral("RAZAO")));
    } else {
        ds->setValue(QStringLiteral("FORNECEDOR"), c.asString(QStringLiteral("NOME")));
    }
    return true;
}

} // namespace contrapartepag

TCadContaPagForm::TCadContaPagForm(QWidget *parent)
    : ui::DialogoCadastro(parent)
{
    setObjectName(QStringLiteral("CadContaPagForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas a Pagar"));
    db::Dataset *q = DM->ContasPagQuery;
    q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("2"));

    auto edit = [this, q](const char *coluna, int largura, const char *nome = nullptr) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(nome ? nome : coluna));
        if (largura)
            e->setMaxLength(largura);
        return e;
    };
    auto combo = [this, q](const char *coluna, const QStringList &itens = {}) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(coluna), itens, this);
        c->setObjectName(QString::fromLatin1(coluna));
        return c;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    tab_principal = new QWidget(paginas);
    ed_codigo = edit("IDCONTAPAG", 0);
    ed_codigo->setReadOnly(true);
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    ed_nomeconta = edit("NOMECONTA", 70);
    lk_plano = new TLookupPlanoConta(q, QStringLiteral("IDPLANOCONTA"), DM->PlanodecontaQuery, this);
    lk_plano->setObjectName(QStringLiteral("IDPLANOCONTA"));
    connect(lk_plano, &TLookupPlanoConta::enterPressed, this, &TCadContaPagForm::lk_planoEnter);
    cb_tipo = combo("FORNEORFUNC", {QStringLiteral("Fornecedor"), QStringLiteral("Funcionário")});
    connect(cb_tipo, &QComboBox::activated, this, &TCadContaPagForm::cb_tipoChange);
    ed_idforne = edit("IDFORNE", 20);
    ed_fornecedor = edit("FORNECEDOR", 150);
    ed_fornecedor->setReadOnly(true);
    ed_idforne->installEventFilter(this);
    ed_fornecedor->installEventFilter(this);
    bt_localizar = new QPushButton(QStringLiteral("Localizar"), this);
    bt_localizar->setObjectName(QStringLiteral("bt_localizar"));
    bt_cadforne = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadforne->setObjectName(QStringLiteral("bt_cadforne"));
    connect(bt_localizar, &QPushButton::clicked, this, &TCadContaPagForm::bt_localizarClick);
    connect(bt_cadforne, &QPushButton::clicked, this, &TCadContaPagForm::bt_cadforneClick);
    ed_parcela = edit("PARCELA", 5);
    ed_ndoc = edit("NDOC", 20);
    cb_tipodoc = combo("TIPODOC");
    cb_especie = combo("ESPECIE");
    cb_centrocusto = combo("CENTROCUSTO");
    sDBDateEdit1 = new ui::DBDateEdit(q, QStringLiteral("DATACAD"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit2 = new ui::DBDateEdit(q, QStringLiteral("DATAVENCTO"), this);
    sDBDateEdit2->setObjectName(QStringLiteral("sDBDateEdit2"));
    DBAdvEdit1 = edit("VALOR", 0, "DBAdvEdit1");
    DBAdvEdit1->setAlignment(Qt::AlignRight);
    mm_descricao = new ui::DBMemo(q, QStringLiteral("DESCRICAO"), this);
    mm_descricao->setObjectName(QStringLiteral("DESCRICAO"));
    mm_descricao->setTabChangesFocus(true);
    mm_descricao->setMaximumHeight(70);

    gb_anexos = new QGroupBox(QStringLiteral("Anexos (digitalizações)"), this);
    gb_anexos->setObjectName(QStringLiteral("gb_anexos"));
    auto *possui = edit("ANEXOS", 5);
    possui->setReadOnly(true);
    possui->setFocusPolicy(Qt::NoFocus);
    bt_anexos = new QPushButton(QStringLiteral("Visualizar / \nCadastrar"), gb_anexos);
    bt_anexos->setObjectName(QStringLiteral("bt_anexos"));
    auto *la = new QHBoxLayout(gb_anexos);
    la->addWidget(new QLabel(QStringLiteral("Possui Anexos"), gb_anexos));
    la->addWidget(possui);
    la->addWidget(bt_anexos);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_gravar->setAutoDefault(false);
    bt_cancelar->setAutoDefault(false);
    ui::aoclicar(bt_gravar, this, &TCadContaPagForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadContaPagForm::reject);

    auto *g = new QGridLayout(tab_principal);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_codigo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Histórico Lançamento")), r, 2);
    g->addWidget(ed_nomeconta, r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Plano de Conta")), r, 0);
    g->addWidget(lk_plano, r, 1, 1, 4);
    g->addWidget(rotulo(QStringLiteral("[ENTER] ")), r++, 5);
    g->addWidget(rotulo(QStringLiteral("Tipo")), r, 0);
    g->addWidget(cb_tipo, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Cod. ")), r, 0);
    g->addWidget(ed_idforne, r, 1);
    g->addWidget(rotulo(QStringLiteral("Fornecedor / Funcionário")), r, 2);
    auto *forne = new QHBoxLayout;
    forne->addWidget(ed_fornecedor, 1);
    forne->addWidget(bt_localizar);
    forne->addWidget(bt_cadforne);
    g->addLayout(forne, r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("[ENTER] para localizar")), r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Parcela")), r, 0);
    g->addWidget(ed_parcela, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nº do Documento")), r, 2);
    g->addWidget(ed_ndoc, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo do Documento")), r, 0);
    g->addWidget(cb_tipodoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Espécie")), r, 2);
    g->addWidget(cb_especie, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), r, 0);
    g->addWidget(cb_centrocusto, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 0);
    g->addWidget(sDBDateEdit1, r, 1);
    auto *lvenc = rotulo(QStringLiteral("Vencimento"));
    QFont negrito = lvenc->font();
    negrito.setBold(true);
    lvenc->setFont(negrito);
    g->addWidget(lvenc, r, 2);
    g->addWidget(sDBDateEdit2, r++, 3);
    auto *lvalor = rotulo(QStringLiteral("Valor da Conta"));
    lvalor->setFont(negrito);
    g->addWidget(lvalor, r, 0);
    auto *valor = new QHBoxLayout;
    valor->addWidget(rotulo(QStringLiteral("R$ ")));
    valor->addWidget(DBAdvEdit1, 1);
    g->addLayout(valor, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Observações")), r++, 0);
    g->addWidget(mm_descricao, r++, 0, 1, 6);
    g->addWidget(gb_anexos, r++, 0, 1, 6);
    g->setRowStretch(r, 1);
    g->setColumnStretch(3, 1);

    vinculadas = new ContasVinculadas(QStringLiteral("CONTASPAG"), contaspag::APAGAR, contaspag::PAGA, QStringLiteral("Total a Pagar"), QStringLiteral("Total Pago"));
    anexos = new AnexosConta(QStringLiteral("pag"), q, QStringLiteral("IDCONTAPAG"));
    m_paginas = std::make_unique<PaginasConta>(paginas, tab_principal, q, vinculadas, anexos, bt_anexos);
    tab_vinculadas = m_paginas->vinculadas;
    tab_anexos = m_paginas->anexos;

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(paginas, 1);
    l->addLayout(botoes);

    try {
        baixa::carregarlistas(cb_tipodoc, cb_centrocusto, cb_especie, nullptr, lk_plano, QStringLiteral("Despesas"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    resize(760, 600);
}

TCadContaPagForm::~TCadContaPagForm()
{
    if (CadContaPagForm == this)
        CadContaPagForm = nullptr;
}

void TCadContaPagForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadContaPagForm::FormShow()
{
    m_paginas->mostrar(DM->ContasPagQuery->state() == db::DatasetState::Edit, gb_anexos);
    ed_nomeconta->setFocus();
}

void TCadContaPagForm::cb_tipoChange()
{
    db::Dataset *q = DM->ContasPagQuery;
    if (!q->editing())
        q->edit();
    q->setValue(QStringLiteral("IDFORNE"), QVariant());
    q->setValue(QStringLiteral("FORNECEDOR"), QVariant());
}

bool TCadContaPagForm::eventFilter(QObject *watched, QEvent *event)
{
    if (cadcontapagEnter(event)) {
        if (watched == ed_idforne) {
            ed_idforneEnter();
            return true;
        }
        if (watched == ed_fornecedor) {
            bt_localizarClick();
            return true;
        }
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

void TCadContaPagForm::ed_idforneEnter()
{
    db::Dataset *q = DM->ContasPagQuery;
    ed_idforne->commitText();
    const QString cod = ed_idforne->text().trimmed();
    const QString tipo = q->asString(QStringLiteral("FORNEORFUNC"));
    if (!q->editing())
        q->edit();
    q->setValue(QStringLiteral("FORNECEDOR"), QVariant());
    if (tipo.isEmpty())
        return;
    if (cod.isEmpty()) {
        bt_localizarClick();
        return;
    }
    try {
        if (contrapartepag::porcodigo(q, tipo, cod))
            focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadContaPagForm::bt_localizarClick()
{
    contrapartepag::localizar(DM->ContasPagQuery->asString(QStringLiteral("FORNEORFUNC")), this);
}

void TCadContaPagForm::bt_cadforneClick()
{
    contrapartepag::cadastrar(DM->ContasPagQuery->asString(QStringLiteral("FORNEORFUNC")), this);
}

void TCadContaPagForm::lk_planoEnter()
{
    baixa::escolherplano(DM->ContasPagQuery, lk_plano, QStringLiteral("Despesas"), this);
}

void TCadContaPagForm::bt_gravarClick()
{
    db::Dataset *q = DM->ContasPagQuery;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    if (lk_plano->currentText().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"), this);
        lk_plano->setFocus();
        return;
    }
    if (q->isNull(QStringLiteral("DATAVENCTO"))) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!"), this);
        sDBDateEdit2->setFocus();
        return;
    }
    try {
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("GRUPO"), lk_plano->currentText());
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        q->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

void TCadContaPagForm::reject()
{
    if (DM->ContasPagQuery->editing())
        DM->ContasPagQuery->cancel();
    QDialog::reject();
}
