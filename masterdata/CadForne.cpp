#include "CadForne.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "BuscaCid.h"
#include "Cep.h"
#include "CadCli.h"
#include "DM.h"
#include "Numeracao.h"
#include "Registros.h"
#include "ui/Maiusculas.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TCadForneForm *CadForneForm = nullptr;

TCadForneForm::TCadForneForm(QWidget *parent)
    : ui::DialogoCadastro(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                                      | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CadForneForm"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedor"));
    db::Dataset *f = DM->ForneQuery;

    auto edit = [this, f](const QString &nome, const QString &campo) {
        auto *e = new ui::DBEdit(f, campo, this);
        e->setObjectName(nome);
        return e;
    };
    auto combo = [this, f](const QString &nome, const QString &campo, const QStringList &itens, bool editavel) {
        auto *c = new ui::DBComboBox(f, campo, itens, this);
        c->setObjectName(nome);
        if (editavel) {
            const QSignalBlocker b(c);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
        }
        emit c->link()->changed();
        return c;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    // ---- Dados Principais
    ed_cod = edit(QStringLiteral("ed_cod"), QStringLiteral("COD"));
    ed_cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_cod));
    ed_razao = edit(QStringLiteral("ed_razao"), QStringLiteral("RAZAO"));
    cb_tipo = combo(QStringLiteral("cb_tipo"), QStringLiteral("TIPO"), {QStringLiteral("F"), QStringLiteral("J")}, false);
    ed_fantasia = edit(QStringLiteral("ed_fantasia"), QStringLiteral("FANTASIA"));
    ed_cnpjcpf = edit(QStringLiteral("ed_cnpjcpf"), QStringLiteral("CNPJCPF"));
    ed_cnpjcpf->setMinimumWidth(150);
    ed_rg = edit(QStringLiteral("ed_rg"), QStringLiteral("RG"));
    ed_datacad = edit(QStringLiteral("ed_datacad"), QStringLiteral("DATACAD"));
    ed_datacad->setEnabled(false);
    ed_datacad->setMinimumWidth(90);
    ed_ie = edit(QStringLiteral("ed_ie"), QStringLiteral("IE"));
    ed_im = edit(QStringLiteral("ed_im"), QStringLiteral("IM"));
    ed_suframa = edit(QStringLiteral("ed_suframa"), QStringLiteral("SUFRAMA"));
    ed_site = edit(QStringLiteral("ed_site"), QStringLiteral("SITE"));
    ed_endereco = edit(QStringLiteral("ed_endereco"), QStringLiteral("ENDERECO"));
    ed_numero = edit(QStringLiteral("ed_numero"), QStringLiteral("NUMERO"));
    ed_bairro = edit(QStringLiteral("ed_bairro"), QStringLiteral("BAIRRO"));
    ed_complemento = edit(QStringLiteral("ed_complemento"), QStringLiteral("COMPLEMENTO"));
    ed_cep = edit(QStringLiteral("ed_cep"), QStringLiteral("CEP"));
    bt_localizarcep = new QPushButton(QStringLiteral("Localizar CEP"), this);
    bt_localizarcep->setObjectName(QStringLiteral("bt_localizarcep"));
    bt_localizarcep->setToolTip(QStringLiteral("Localizar CEP"));
    bt_mapa = new QPushButton(QStringLiteral("Visualizar Mapa"), this);
    bt_mapa->setObjectName(QStringLiteral("bt_mapa"));
    bt_mapa->setToolTip(QStringLiteral("Visualizar Mapa"));
    cb_uf = combo(QStringLiteral("cb_uf"), QStringLiteral("UF"), ufs(), false);
    cb_cidade = combo(QStringLiteral("cb_cidade"), QStringLiteral("CIDADE"), {}, true);
    cb_cidade->setToolTip(QStringLiteral("[ENTER] para localizar a cidade "));
    cb_cidade->setMinimumContentsLength(18);
    lb_pais = rotulo(QStringLiteral("País"));
    ed_pais = edit(QStringLiteral("ed_pais"), QStringLiteral("PAIS"));
    lb_paiscod = rotulo(QStringLiteral("Código do País"));
    ed_paiscod = edit(QStringLiteral("ed_paiscod"), QStringLiteral("PAISCOD"));
    ed_email1 = edit(QStringLiteral("ed_email1"), QStringLiteral("EMAIL1"));
    ed_email2 = edit(QStringLiteral("ed_email2"), QStringLiteral("EMAIL2"));
    ed_datanasc = new ui::DBDateEdit(f, QStringLiteral("DATANASC"), this);
    ed_datanasc->setObjectName(QStringLiteral("ed_datanasc"));
    cb_status = combo(QStringLiteral("cb_status"), QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")}, false);

    const QStringList tiposfone = {QStringLiteral("Residencial"), QStringLiteral("Comercial"), QStringLiteral("Celular"),
                                   QStringLiteral("Fax")};
    const QStringList operadoras = {QStringLiteral("TIM"), QStringLiteral("Claro"), QStringLiteral("Vivo"),
                                    QStringLiteral("OI"), QStringLiteral("Nextel")};
    auto *fones = new QGroupBox(QStringLiteral("Telefones"), this);
    auto *gf = new QGridLayout(fones);
    gf->addWidget(new QLabel(QStringLiteral("Tipo"), fones), 0, 0);
    gf->addWidget(new QLabel(QStringLiteral("Número"), fones), 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Operadora"), fones), 0, 2);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        cb_fonetipo[i] = combo(QStringLiteral("cb_fone%1tipo").arg(n), QStringLiteral("FONE%1TIPO").arg(n), tiposfone, true);
        ed_fone[i] = edit(QStringLiteral("ed_fone%1").arg(n), QStringLiteral("FONE%1").arg(n));
        cb_foneop[i] = combo(QStringLiteral("cb_fone%1op").arg(n), QStringLiteral("FONE%1OP").arg(n), operadoras, true);
        gf->addWidget(cb_fonetipo[i], i + 1, 0);
        gf->addWidget(ed_fone[i], i + 1, 1);
        gf->addWidget(cb_foneop[i], i + 1, 2);
    }

    auto *principal = new QWidget;
    auto *g = new QGridLayout(principal);
    g->setVerticalSpacing(3);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_cod, r, 1);
    g->addWidget(rotulo(QStringLiteral("Razão Social")), r, 2);
    g->addWidget(ed_razao, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Tipo")), r, 0);
    g->addWidget(cb_tipo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nome Fantasia")), r, 2);
    g->addWidget(ed_fantasia, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("CPF / CNPJ")), r, 0);
    g->addWidget(ed_cnpjcpf, r, 1);
    g->addWidget(rotulo(QStringLiteral("RG")), r, 2);
    g->addWidget(ed_rg, r, 3);
    g->addWidget(rotulo(QStringLiteral("Cadastrado")), r, 4);
    g->addWidget(ed_datacad, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Inscrição Estadual")), r, 0);
    g->addWidget(ed_ie, r, 1);
    g->addWidget(rotulo(QStringLiteral("Inscrição Municipal")), r, 2);
    g->addWidget(ed_im, r, 3);
    g->addWidget(rotulo(QStringLiteral("Suframa")), r, 4);
    g->addWidget(ed_suframa, r, 5);
    ++r;
    g->addWidget(fones, r, 0, 1, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Endereço")), r, 0);
    g->addWidget(ed_endereco, r, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Nº")), r, 4);
    g->addWidget(ed_numero, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Bairro")), r, 0);
    g->addWidget(ed_bairro, r, 1);
    g->addWidget(rotulo(QStringLiteral("CEP")), r, 2);
    g->addWidget(ed_cep, r, 3);
    auto *cep = new QHBoxLayout;
    cep->addWidget(bt_localizarcep);
    cep->addWidget(bt_mapa);
    g->addLayout(cep, r, 4, 1, 2);
    ++r;
    g->addWidget(rotulo(QStringLiteral("UF")), r, 0);
    g->addWidget(cb_uf, r, 1);
    g->addWidget(rotulo(QStringLiteral("Cidade")), r, 2);
    g->addWidget(cb_cidade, r, 3);
    g->addWidget(rotulo(QStringLiteral("Complemento")), r, 4);
    g->addWidget(ed_complemento, r, 5);
    ++r;
    g->addWidget(lb_pais, r, 0);
    g->addWidget(ed_pais, r, 1);
    g->addWidget(lb_paiscod, r, 2);
    g->addWidget(ed_paiscod, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("E-mail 01")), r, 0);
    g->addWidget(ed_email1, r, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("E-mail 02")), r, 3);
    g->addWidget(ed_email2, r, 4, 1, 2);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Site")), r, 0);
    g->addWidget(ed_site, r, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nascimento")), r, 3);
    g->addWidget(ed_datanasc, r, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Status:")), r, 0);
    g->addWidget(cb_status, r, 1);
    g->setRowStretch(r + 1, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    // ---- Outros Dados
    auto *contatos = new QGroupBox(QStringLiteral("Contatos"), this);
    auto *gc = new QGridLayout(contatos);
    gc->addWidget(new QLabel(QStringLiteral("Nome"), contatos), 0, 0);
    gc->addWidget(new QLabel(QStringLiteral("Departamento"), contatos), 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("E-mail"), contatos), 0, 2);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        ed_contnome[i] = edit(QStringLiteral("ed_cont%1nome").arg(n), QStringLiteral("CONT%1NOME").arg(n));
        cb_contdep[i] = combo(QStringLiteral("cb_cont%1dep").arg(n), QStringLiteral("CONT%1DEP").arg(n), {}, false);
        cb_contdep[i]->setMinimumContentsLength(16);
        ed_contemail[i] = edit(QStringLiteral("ed_cont%1email").arg(n), QStringLiteral("CONT%1EMAIL").arg(n));
        ed_contemail[i]->setValidator(new ui::Minusculas(ed_contemail[i]));
        gc->addWidget(ed_contnome[i], i + 1, 0);
        gc->addWidget(cb_contdep[i], i + 1, 1);
        gc->addWidget(ed_contemail[i], i + 1, 2);
    }
    ed_email1->setValidator(new ui::Minusculas(ed_email1));
    ed_email2->setValidator(new ui::Minusculas(ed_email2));
    auto *banco = new QGroupBox(QStringLiteral("Dados Bancários"), this);
    auto *gb = new QGridLayout(banco);
    cb_banco = combo(QStringLiteral("cb_banco"), QStringLiteral("BCBANCO"), {}, true);
    ed_agencia = edit(QStringLiteral("ed_agencia"), QStringLiteral("BCAG"));
    ed_conta = edit(QStringLiteral("ed_conta"), QStringLiteral("BCONTA"));
    ed_tipoconta = edit(QStringLiteral("ed_tipoconta"), QStringLiteral("BCTIPO"));
    gb->addWidget(new QLabel(QStringLiteral("Banco"), banco), 0, 0);
    gb->addWidget(cb_banco, 0, 1, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Agência"), banco), 1, 0);
    gb->addWidget(ed_agencia, 1, 1);
    gb->addWidget(new QLabel(QStringLiteral("Conta"), banco), 1, 2);
    gb->addWidget(ed_conta, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Tipo"), banco), 2, 0);
    gb->addWidget(ed_tipoconta, 2, 1, 1, 3);
    auto *outros = new QWidget;
    auto *vo = new QVBoxLayout(outros);
    vo->addWidget(contatos);
    vo->addWidget(banco);
    vo->addStretch();

    // ---- Observações
    mm_anotacoes = new ui::DBMemo(f, QStringLiteral("ANOTACOES"), this);
    mm_anotacoes->setObjectName(QStringLiteral("mm_anotacoes"));
    auto *obs = new QWidget;
    (new QVBoxLayout(obs))->addWidget(mm_anotacoes);

    pc_forne = new QTabWidget(this);
    pc_forne->setObjectName(QStringLiteral("pc_forne"));
    pc_forne->addTab(principal, QStringLiteral("Dados Principais"));
    pc_forne->addTab(outros, QStringLiteral("Outros Dados"));
    pc_forne->addTab(obs, QStringLiteral("Observações"));

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton *b : {bt_gravar, bt_cancelar})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(pc_forne, 1);
    l->addLayout(botoes);
    setFixedSize(820, 540);

    connect(bt_gravar, &QPushButton::clicked, this, &TCadForneForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadForneForm::reject);
    consultacep = new TConsultaCep({f, QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("ENDERECO"),
                                    QStringLiteral("BAIRRO"), QStringLiteral("IDCIDADE"), QStringLiteral("NUMERO"),
                                    QStringLiteral("CEP"), cb_cidade});
    connect(bt_localizarcep, &QPushButton::clicked, this, &TCadForneForm::localizarcepClick);
    connect(bt_mapa, &QPushButton::clicked, this, &TCadForneForm::mapaClick);
    connect(cb_tipo, &QComboBox::currentTextChanged, this, &TCadForneForm::regras);
    connect(cb_uf, &QComboBox::currentTextChanged, this, &TCadForneForm::regras);
    for (QObject *o : std::initializer_list<QObject *>{ed_cnpjcpf, cb_cidade, cb_cidade->lineEdit()})
        o->installEventFilter(this);

    // Creation: the city list as last loaded, the banks and cost centres of the company.
    try {
        DM->CidadesQuery->close();
        DM->CidadesQuery->open();
        const QStringList bancos = registros::grupofin(QStringLiteral("BC"));
        const QStringList centros = registros::grupofin(QStringLiteral("CC"));
        auto preencher = [](ui::DBComboBox *c, const QStringList &itens) {
            {
                const QSignalBlocker b(c);
                c->addItems(itens);
            }
            emit c->link()->changed();
        };
        preencher(cb_banco, bancos);
        for (ui::DBComboBox *c : cb_contdep)
            preencher(c, centros);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

TCadForneForm::~TCadForneForm()
{
    cancelarpendentes();
    delete consultacep;
}

void TCadForneForm::showEvent(QShowEvent *event)
{
    ui::DialogoCadastro::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadForneForm::FormShow()
{
    db::Dataset *f = DM->ForneQuery;
    try {
        if (f->state() == db::DatasetState::Insert) {
            f->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            f->setValue(QStringLiteral("TIPO"), QStringLiteral("J"));
            f->setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    ed_cod->setEnabled(f->state() != db::DatasetState::Edit);
    regras();
    ed_razao->setFocus();
}

void TCadForneForm::regras()
{
    const bool fisica = cb_tipo->currentText() == QLatin1String("F");
    ed_rg->setEnabled(fisica);
    ed_datanasc->setEnabled(fisica);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_ie, ed_im, ed_suframa, ed_fantasia})
        w->setEnabled(!fisica);
    const bool exterior = cb_uf->currentText() == QLatin1String("EX");
    for (QWidget *w : std::initializer_list<QWidget *>{lb_pais, ed_pais, lb_paiscod, ed_paiscod})
        w->setVisible(exterior);
}

bool TCadForneForm::eventFilter(QObject *watched, QEvent *event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::FocusOut && watched == ed_cnpjcpf) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            verificarcnpjcpf();
    } else if (tipo == QEvent::FocusIn && watched == cb_cidade) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            registros::entrarcidade(cb_cidade, cb_uf, DM->ForneQuery->asString(QStringLiteral("UF")), this);
    } else if (tipo == QEvent::KeyPress && (watched == cb_cidade || watched == cb_cidade->lineEdit())) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            localizarcidade();
            return true;
        }
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

void TCadForneForm::verificarcnpjcpf()
{
    registros::conferircnpjcpf(ed_cnpjcpf, QStringLiteral("FORNECEDORES"),
                               DM->ForneQuery->state() == db::DatasetState::Insert,
                               QStringLiteral("Já possui um fornecedor com esse mesmo CPF/CNPJ cadastrado!"), this);
}

void TCadForneForm::localizarcidade()
{
    const QString uf = DM->ForneQuery->asString(QStringLiteral("UF"));
    ui::executar(BuscaCidForm, this, [&uf](TBuscaCidForm &b) { b.uff = uf; });
}

void TCadForneForm::localizarcepClick()
{
    ed_cep->commitText();
    consultacep->localizarcep(ed_cep->text());
}

void TCadForneForm::mapaClick()
{
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    consultacep->visualizarmapa();
}

void TCadForneForm::bt_gravarClick()
{
    db::Dataset *f = DM->ForneQuery;
    if (!f->editing())
        return;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    if (f->asString(QStringLiteral("RAZAO")).trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!"), this);
        return;
    }
    const int empresa = registros::empresa();
    db::SavepointGuard guarda(DM->Transaction);
    try {
        if (f->state() == db::DatasetState::Insert && f->asString(QStringLiteral("COD")).trimmed().isEmpty())
            f->setValue(QStringLiteral("COD"),
                        proximonumero(DM->Transaction, Numeracao(QStringLiteral("FORNECEDORES"), QStringLiteral("COD"), 4), empresa));
        f->setValue(QStringLiteral("EMPRESA"), empresa);
        registros::gravaridcidade(f, QStringLiteral("IDCIDADE"), cb_cidade->currentText(), f->asString(QStringLiteral("UF")));
        f->post();
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

void TCadForneForm::cancelarpendentes()
{
    if (DM && DM->ForneQuery->editing())
        DM->ForneQuery->cancel();
}

void TCadForneForm::reject()
{
    cancelarpendentes();
    ui::DialogoCadastro::reject();
}
