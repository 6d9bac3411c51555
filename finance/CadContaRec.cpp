#include "CadContaRec.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "AnexosConta.h"
#include "Baixa.h"
#include "LookupPlanoConta.h"
#include "Contexto.h"
#include "Registros.h"
#include "DM.h"
#include "EscolhaPlanoConta.h"
#include "Recebimento.h"
#include "boleto/Registro.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"
#include "ui/ScreenRegistry.h"

TCadContaRecForm *CadContaRecForm = nullptr;

namespace {

bool cadcontarecEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

TCadContaRecForm::TCadContaRecForm(QWidget *parent)
    : ui::DialogoCadastro(parent)
{
    setObjectName(QStringLiteral("CadContaRecForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas a Receber"));
    db::Dataset *q = DM->ContasRecQuery;
    q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("2"));

    auto edit = [this, q](const char *coluna, int largura, const char *nome = nullptr) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(nome ? nome : coluna));
        if (largura)
            e->setMaxLength(largura);
        return e;
    };
    auto combo = [this, q](const char *coluna) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(coluna), {}, this);
        c->setObjectName(QString::fromLatin1(coluna));
        return c;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    tab_principal = new QWidget(paginas);
    ed_codigo = edit("IDCONTAREC", 0);
    ed_codigo->setReadOnly(true);
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    ed_nomeconta = edit("NOMECONTA", 70);
    lk_plano = new TLookupPlanoConta(q, QStringLiteral("IDPLANOCONTA"), DM->PlanodecontaQuery, this);
    lk_plano->setObjectName(QStringLiteral("IDPLANOCONTA"));
    connect(lk_plano, &TLookupPlanoConta::enterPressed, this, &TCadContaRecForm::lk_planoEnter);
    ed_idcliente = edit("IDCLIENTE", 20);
    ed_cliente = edit("CLIENTE", 150);
    ed_cliente->setReadOnly(true);
    ed_idcliente->installEventFilter(this);
    ed_cliente->installEventFilter(this);
    bt_localizar = new QPushButton(QStringLiteral("Localizar"), this);
    bt_localizar->setObjectName(QStringLiteral("bt_localizar"));
    bt_cadcliente = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadcliente->setObjectName(QStringLiteral("bt_cadcliente"));
    connect(bt_localizar, &QPushButton::clicked, this, &TCadContaRecForm::bt_localizarClick);
    connect(bt_cadcliente, &QPushButton::clicked, this, &TCadContaRecForm::bt_cadclienteClick);
    ed_parcela = edit("PARCELA", 5);
    ed_ndoc = edit("NDOC", 20);
    cb_tipodoc = combo("TIPODOC");
    cb_especie = combo("ESPECIE");
    cb_centrocusto = combo("CENTROCUSTO");
    connect(cb_especie, &QComboBox::currentTextChanged, this, &TCadContaRecForm::especieChange);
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

    gb_cheque = new QGroupBox(QStringLiteral("Adicionais - Cheque"), this);
    gb_cheque->setObjectName(QStringLiteral("gb_cheque"));
    cb_chbanco = combo("CH_BANCO");
    auto *gch = new QGridLayout(gb_cheque);
    gch->addWidget(rotulo(QStringLiteral("Número:")), 0, 0);
    gch->addWidget(edit("CH_NUMERO", 20), 0, 1);
    gch->addWidget(rotulo(QStringLiteral("Banco:")), 0, 2);
    gch->addWidget(cb_chbanco, 0, 3);
    gch->addWidget(rotulo(QStringLiteral("Agência:")), 1, 0);
    gch->addWidget(edit("CH_AGE", 10), 1, 1);
    gch->addWidget(rotulo(QStringLiteral("Conta:")), 1, 2);
    gch->addWidget(edit("CH_CONTA", 20), 1, 3);
    gch->addWidget(rotulo(QStringLiteral("Titular:")), 2, 0);
    gch->addWidget(edit("CH_FAV", 100), 2, 1);
    gch->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), 2, 2);
    gch->addWidget(edit("CH_FAVCPF", 20), 2, 3);
    gch->addWidget(rotulo(QStringLiteral("Obs:")), 3, 0);
    gch->addWidget(edit("CH_OBS", 200), 3, 1, 1, 3);

    gb_boleto = new QGroupBox(QStringLiteral("Adicionais - Boleto Bancário"), this);
    gb_boleto->setObjectName(QStringLiteral("gb_boleto"));
    ContasBoletoQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasBoletoQuery->setObjectName(QStringLiteral("ContasBoletoQuery"));
    sDBLookupComboBox1 = new ui::DBLookupComboBox(q, QStringLiteral("BLT_CONTA"), ContasBoletoQuery,
                                                  QStringLiteral("IDCONTA"), QStringLiteral("NOME"), this);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    auto *gbl = new QHBoxLayout(gb_boleto);
    gbl->addWidget(rotulo(QStringLiteral("Conta:")));
    gbl->addWidget(sDBLookupComboBox1, 1);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_gravar->setAutoDefault(false);
    bt_cancelar->setAutoDefault(false);
    ui::aoclicar(bt_gravar, this, &TCadContaRecForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadContaRecForm::reject);

    auto *g = new QGridLayout(tab_principal);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_codigo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Histórico Lançamento")), r, 2);
    g->addWidget(ed_nomeconta, r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Plano de Conta")), r, 0);
    g->addWidget(lk_plano, r, 1, 1, 4);
    g->addWidget(rotulo(QStringLiteral("[ENTER] ")), r++, 5);
    g->addWidget(rotulo(QStringLiteral("Cod. Cliente")), r, 0);
    g->addWidget(ed_idcliente, r, 1);
    g->addWidget(rotulo(QStringLiteral("Cliente")), r, 2);
    auto *cli = new QHBoxLayout;
    cli->addWidget(ed_cliente, 1);
    cli->addWidget(bt_localizar);
    cli->addWidget(bt_cadcliente);
    g->addLayout(cli, r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("[ENTER] para localizar cliente ")), r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Parcela")), r, 0);
    g->addWidget(ed_parcela, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nº do Documento")), r, 2);
    g->addWidget(ed_ndoc, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo do Documento")), r, 0);
    g->addWidget(cb_tipodoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Espécie")), r, 2);
    g->addWidget(cb_especie, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 0);
    g->addWidget(sDBDateEdit1, r, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento")), r, 2);
    g->addWidget(sDBDateEdit2, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Valor da Conta")), r, 0);
    auto *valor = new QHBoxLayout;
    valor->addWidget(rotulo(QStringLiteral("R$ ")));
    valor->addWidget(DBAdvEdit1, 1);
    g->addLayout(valor, r, 1);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), r, 2);
    g->addWidget(cb_centrocusto, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Observações")), r++, 0);
    g->addWidget(mm_descricao, r++, 0, 1, 6);
    g->addWidget(gb_anexos, r++, 0, 1, 6);
    g->addWidget(gb_cheque, r++, 0, 1, 6);
    g->addWidget(gb_boleto, r++, 0, 1, 6);
    g->setRowStretch(r, 1);
    g->setColumnStretch(3, 1);

    vinculadas = new ContasVinculadas(QStringLiteral("CONTASREC"), contasrec::ARECEBER, contasrec::RECEBIDA, QStringLiteral("Total a Receber"), QStringLiteral("Total Recebido"));
    anexos = new AnexosConta(QStringLiteral("rec"), q, QStringLiteral("IDCONTAREC"));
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

    // the lists of the company's GRUPOFIN names and the "Receitas" accounts
    try {
        baixa::carregarlistas(cb_tipodoc, cb_centrocusto, cb_especie, cb_chbanco, lk_plano,
                              QStringLiteral("Receitas"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    resize(760, 640);
}

TCadContaRecForm::~TCadContaRecForm()
{
    if (CadContaRecForm == this)
        CadContaRecForm = nullptr;
}

void TCadContaRecForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadContaRecForm::FormShow()
{
    m_paginas->mostrar(DM->ContasRecQuery->state() == db::DatasetState::Edit, gb_anexos);
    try {
        ContasBoletoQuery->close();
        ContasBoletoQuery->setSQL(QStringLiteral("select IDCONTA, NOME, OBS from CONTAS where EMPRESA = :pempresa "
                                                 "and TIPO = 'C. Corrente com Boleto' order by NOME"));
        ContasBoletoQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ContasBoletoQuery->open();
        sDBLookupComboBox1->reloadList();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    especieChange();
    ed_nomeconta->setFocus();
}

void TCadContaRecForm::especieChange()
{
    gb_cheque->hide();
    gb_boleto->hide();
    const QString especie = cb_especie->currentText();
    if (especie.isEmpty())
        return;
    QString tipo;
    try {
        tipo = tipofaturamentoespecie(DM->Transaction, empresaatual(), especie);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    if (tipocheque(tipo))
        gb_cheque->show();
    else if (tipo == QLatin1String("Boleto (a Prazo)"))
        gb_boleto->show();
}

bool TCadContaRecForm::eventFilter(QObject *watched, QEvent *event)
{
    if (cadcontarecEnter(event)) {
        if (watched == ed_idcliente) {
            ed_idclienteEnter();
            return true;
        }
        if (watched == ed_cliente) {
            bt_localizarClick();
            return true;
        }
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

void TCadContaRecForm::ed_idclienteEnter()
{
    db::Dataset *q = DM->ContasRecQuery;
    ed_idcliente->commitText();
    const QString cod = ed_idcliente->text().trimmed();
    if (!q->editing())
        q->edit();
    q->setValue(QStringLiteral("CLIENTE"), QVariant());
    if (cod.isEmpty()) {
        bt_localizarClick();
        return;
    }
    try {
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select IDCLIENTE, COD, RAZAO from CLIENTES where EMPRESA = :pempresa and "
                                "COD like :cod escape '\\' and coalesce(BLOQUEADO, '') <> 'Inativo'"));
        c.setParam(QStringLiteral("pempresa"), empresaatual());
        c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(cod));
        c.open();
        if (c.isEmpty())
            return;
        q->setValue(QStringLiteral("IDCLIENTE"), c.asString(QStringLiteral("COD")));
        q->setValue(QStringLiteral("CLIENTE"), c.asString(QStringLiteral("RAZAO")));
        focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadContaRecForm::bt_localizarClick()
{
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaCliForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Cliente"), this);
        return;
    }
    ui::runModal(QStringLiteral("TBuscaCliForm"), {}, this);
}

void TCadContaRecForm::bt_cadclienteClick()
{
    try {
        registros::cadastrarcliente(this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadContaRecForm::lk_planoEnter()
{
    baixa::escolherplano(DM->ContasRecQuery, lk_plano, QStringLiteral("Receitas"), this);
}

void TCadContaRecForm::bt_gravarClick()
{
    db::Dataset *q = DM->ContasRecQuery;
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
    const bool boleto = !gb_boleto->isHidden();
    if (boleto && (q->isNull(QStringLiteral("BLT_CONTA")) || q->asInteger(QStringLiteral("BLT_CONTA")) == 0)) {
        ui::warning(ui::ATENCAO,
                    QStringLiteral("Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!"), this);
        sDBLookupComboBox1->setFocus();
        return;
    }
    try {
        db::SavepointGuard guarda(DM->Transaction);
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("GRUPO"), lk_plano->currentText());
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        q->post();
        if (boleto) {
            const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
            const qint64 existentes = db::Query::scalar(DM->Transaction,
                                                        QStringLiteral("select count(*) from CONTASREC_BOLETOS "
                                                                       "where IDCONTAREC = :id"),
                                                        {{QStringLiteral("id"), id}})
                                          .toLongLong();
            if (existentes == 0)
                boleto::criarboleto(DM->Transaction, id, q->asInteger(QStringLiteral("BLT_CONTA")));
        }
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromStdString(e.what()), this);
        return;
    }
    accept();
}

void TCadContaRecForm::reject()
{
    if (DM->ContasRecQuery->editing())
        DM->ContasRecQuery->cancel();
    QDialog::reject();
}
