#include "FormCadastro.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "BuscaCid.h"
#include "Cep.h"
#include "Numeracao.h"
#include "Registros.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace registros {

// ---------------------------------------------------------------- FormCadastro

FormCadastro::FormCadastro(const Config &config, QWidget *parent)
    : ui::DialogoCadastro(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                                      | Qt::WindowTitleHint),
      m_cfg(config)
{
}

FormCadastro::~FormCadastro()
{
    // the form's own parts are gone: its controls follow the cancel without telling anyone
    for (QWidget *w : findChildren<QWidget *>())
        w->blockSignals(true);
    cancelarpendentes();
}

db::Dataset *FormCadastro::dataset() const
{
    return DM ? DM->*m_cfg.dataset : nullptr;
}

ui::DBEdit *FormCadastro::edit(const QString &nome, const QString &campo)
{
    auto *e = new ui::DBEdit(dataset(), campo, this);
    e->setObjectName(nome);
    return e;
}

ui::DBDateEdit *FormCadastro::data(const QString &nome, const QString &campo)
{
    auto *e = new ui::DBDateEdit(dataset(), campo, this);
    e->setObjectName(nome);
    return e;
}

ui::DBComboBox *FormCadastro::combo(const QString &nome, const QString &campo, const QStringList &itens, bool editavel)
{
    auto *c = new ui::DBComboBox(dataset(), campo, itens, this);
    c->setObjectName(nome);
    if (editavel) {
        const QSignalBlocker b(c);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    emit c->link()->changed();
    return c;
}

void FormCadastro::preencher(ui::DBComboBox *c, const QStringList &itens)
{
    {
        // filling a list is no choice of the user
        const QSignalBlocker b(c);
        c->addItems(itens);
    }
    emit c->link()->changed();
}

QHBoxLayout *FormCadastro::botoes()
{
    // made after the fields, so that they close the order Enter and Tab follow
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(m_cfg.cancelar, this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton *x : {bt_gravar, bt_cancelar})
        x->setAutoDefault(false);
    connect(bt_gravar, &QPushButton::clicked, this, &FormCadastro::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &FormCadastro::reject);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_gravar);
    b->addWidget(bt_cancelar);
    return b;
}

void FormCadastro::montar(QWidget *corpo)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(corpo, 1);
    l->addLayout(botoes());
}

void FormCadastro::montar(QLayout *corpo)
{
    auto *l = new QVBoxLayout(this);
    l->addLayout(corpo, 1);
    l->addLayout(botoes());
}

void FormCadastro::showEvent(QShowEvent *event)
{
    ui::DialogoCadastro::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void FormCadastro::keyPressEvent(QKeyEvent *event)
{
    if (m_cfg.enterAvanca)
        ui::DialogoCadastro::keyPressEvent(event);
    else
        QDialog::keyPressEvent(event);
}

void FormCadastro::FormShow()
{
    db::Dataset *ds = dataset();
    try {
        if (ds->state() == db::DatasetState::Insert) {
            if (m_cfg.datacad)
                ds->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            for (auto it = m_cfg.padroes.cbegin(); it != m_cfg.padroes.cend(); ++it)
                ds->setValue(it.key(), it.value());
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    mostrar();
    if (primeiro)
        primeiro->setFocus();
}

void FormCadastro::bt_gravarClick()
{
    db::Dataset *ds = dataset();
    if (!ds->editing())
        return;
    // the text being typed goes into the row first
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    if (ds->asString(m_cfg.obrigatorio).trimmed().isEmpty()) {
        if (!m_cfg.mensagem.isEmpty())
            ui::warning(ui::ATENCAO, m_cfg.mensagem, this);
        return;
    }
    const int emp = empresa();
    db::SavepointGuard guarda(DM->Transaction);
    try {
        if (!m_cfg.numeracao.isEmpty() && ds->state() == db::DatasetState::Insert
            && ds->asString(QStringLiteral("COD")).trimmed().isEmpty())
            ds->setValue(QStringLiteral("COD"),
                         proximonumero(DM->Transaction, Numeracao(m_cfg.numeracao, QStringLiteral("COD"), 4), emp));
        ds->setValue(QStringLiteral("EMPRESA"), emp);
        antesdegravar(*ds);
        ds->post();
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    depoisdegravar();
    accept();
}

void FormCadastro::cancelarpendentes()
{
    if (!DM)
        return;
    QList<db::Dataset *TDM::*> todos{m_cfg.dataset};
    todos += m_cfg.tambem;
    for (db::Dataset *TDM::*d : todos)
        if ((DM->*d)->editing())
            (DM->*d)->cancel();
}

void FormCadastro::reject()
{
    cancelarpendentes();
    ui::DialogoCadastro::reject();
}

// ---------------------------------------------------------------- FormEndereco

FormEndereco::FormEndereco(const Config &config, const QString &uf, QWidget *parent)
    : FormCadastro(config, parent), campoUf(uf)
{
}

FormEndereco::~FormEndereco()
{
    delete consultacep;
}

void FormEndereco::criarendereco(bool complemento)
{
    ed_endereco = edit(QStringLiteral("ed_endereco"), QStringLiteral("ENDERECO"));
    ed_numero = edit(QStringLiteral("ed_numero"), QStringLiteral("NUMERO"));
    ed_bairro = edit(QStringLiteral("ed_bairro"), QStringLiteral("BAIRRO"));
    ed_cep = edit(QStringLiteral("ed_cep"), QStringLiteral("CEP"));
    bt_localizarcep = new QPushButton(QStringLiteral("Localizar CEP"), this);
    bt_localizarcep->setObjectName(QStringLiteral("bt_localizarcep"));
    bt_localizarcep->setToolTip(QStringLiteral("Localizar CEP"));
    bt_mapa = new QPushButton(QStringLiteral("Visualizar Mapa"), this);
    bt_mapa->setObjectName(QStringLiteral("bt_mapa"));
    bt_mapa->setToolTip(QStringLiteral("Visualizar Mapa"));
    cb_uf = combo(QStringLiteral("cb_uf"), campoUf, ufs());
    cb_cidade = combo(QStringLiteral("cb_cidade"), QStringLiteral("CIDADE"), {}, true);
    cb_cidade->setToolTip(QStringLiteral("[ENTER] para localizar a cidade "));
    if (complemento) {
        ed_complemento = edit(QStringLiteral("ed_complemento"), QStringLiteral("COMPLEMENTO"));
        lb_pais = new QLabel(QStringLiteral("País"), this);
        ed_pais = edit(QStringLiteral("ed_pais"), QStringLiteral("PAIS"));
        lb_paiscod = new QLabel(QStringLiteral("Código do País"), this);
        ed_paiscod = edit(QStringLiteral("ed_paiscod"), QStringLiteral("PAISCOD"));
        connect(cb_uf, &QComboBox::currentTextChanged, this, &FormEndereco::regraexterior);
    }
    consultacep = new TConsultaCep({dataset(), QStringLiteral("CIDADE"), campoUf, QStringLiteral("ENDERECO"),
                                    QStringLiteral("BAIRRO"), QStringLiteral("IDCIDADE"), QStringLiteral("NUMERO"),
                                    QStringLiteral("CEP"), cb_cidade});
    connect(bt_localizarcep, &QPushButton::clicked, this, &FormEndereco::localizarcepClick);
    connect(bt_mapa, &QPushButton::clicked, this, &FormEndereco::mapaClick);
    for (QObject *o : std::initializer_list<QObject *>{cb_cidade, cb_cidade->lineEdit()})
        o->installEventFilter(this);
}

void FormEndereco::linhasendereco(QGridLayout *g, int &r)
{
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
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
    if (!ed_complemento) {
        g->addWidget(cb_cidade, r, 3, 1, 3);
        ++r;
        return;
    }
    g->addWidget(cb_cidade, r, 3);
    g->addWidget(rotulo(QStringLiteral("Complemento")), r, 4);
    g->addWidget(ed_complemento, r, 5);
    ++r;
    g->addWidget(lb_pais, r, 0);
    g->addWidget(ed_pais, r, 1);
    g->addWidget(lb_paiscod, r, 2);
    g->addWidget(ed_paiscod, r, 3);
    ++r;
}

void FormEndereco::reabrircidades(bool todas)
{
    db::Dataset *c = DM->CidadesQuery;
    c->close();
    if (todas)
        c->setSQL(QStringLiteral("select * from CIDADES"));
    c->open();
}

void FormEndereco::regraexterior()
{
    const bool exterior = cb_uf->currentText() == QLatin1String("EX");
    for (QWidget *w : std::initializer_list<QWidget *>{lb_pais, ed_pais, lb_paiscod, ed_paiscod})
        w->setVisible(exterior);
}

void FormEndereco::localizarcepClick()
{
    ed_cep->commitText();
    consultacep->localizarcep(ed_cep->text());
}

void FormEndereco::mapaClick()
{
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    consultacep->visualizarmapa();
}

void FormEndereco::localizarcidade()
{
    const QString uf = dataset()->asString(campoUf);
    ui::executar(BuscaCidForm, this, [&uf](TBuscaCidForm &b) { b.uff = uf; });
}

void FormEndereco::antesdegravar(db::Dataset &ds)
{
    gravaridcidade(&ds, QStringLiteral("IDCIDADE"), cb_cidade->currentText(), ds.asString(campoUf));
}

bool FormEndereco::eventFilter(QObject *watched, QEvent *event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::FocusIn && watched == cb_cidade) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            db::Dataset *ds = dataset();
            const QString uf = ds->active() && ds->recNo() >= 0 ? ds->asString(campoUf) : QString();
            entrarcidade(cb_cidade, cb_uf, uf, this);
        }
    } else if (tipo == QEvent::KeyPress && cb_cidade && (watched == cb_cidade || watched == cb_cidade->lineEdit())) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            localizarcidade();
            return true;
        }
    }
    return FormCadastro::eventFilter(watched, event);
}

// ---------------------------------------------------------------- FormPessoa

FormPessoa::FormPessoa(const Config &config, const QString &tabela, const QString &aviso, QWidget *parent)
    : FormEndereco(config, QStringLiteral("UF"), parent), m_tabela(tabela), m_aviso(aviso)
{
}

void FormPessoa::criaridentificacao()
{
    ed_cod = edit(QStringLiteral("ed_cod"), QStringLiteral("COD"));
    ed_cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_cod));
    ed_razao = edit(QStringLiteral("ed_razao"), QStringLiteral("RAZAO"));
    cb_tipo = combo(QStringLiteral("cb_tipo"), QStringLiteral("TIPO"), {QStringLiteral("F"), QStringLiteral("J")});
    ed_fantasia = edit(QStringLiteral("ed_fantasia"), QStringLiteral("FANTASIA"));
    ed_cnpjcpf = edit(QStringLiteral("ed_cnpjcpf"), QStringLiteral("CNPJCPF"));
    ed_rg = edit(QStringLiteral("ed_rg"), QStringLiteral("RG"));
    ed_datacad = edit(QStringLiteral("ed_datacad"), QStringLiteral("DATACAD"));
    ed_datacad->setEnabled(false);
    primeiro = ed_razao;
    connect(cb_tipo, &QComboBox::currentTextChanged, this, [this] { regras(); });
    ed_cnpjcpf->installEventFilter(this);
}

void FormPessoa::linhasidentificacao(QGridLayout *g, int &r)
{
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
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
}

QGroupBox *FormPessoa::criartelefones()
{
    const QStringList tipos = {QStringLiteral("Residencial"), QStringLiteral("Comercial"), QStringLiteral("Celular"),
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
        cb_fonetipo[i] = combo(QStringLiteral("cb_fone%1tipo").arg(n), QStringLiteral("FONE%1TIPO").arg(n), tipos, true);
        ed_fone[i] = edit(QStringLiteral("ed_fone%1").arg(n), QStringLiteral("FONE%1").arg(n));
        cb_foneop[i] = combo(QStringLiteral("cb_fone%1op").arg(n), QStringLiteral("FONE%1OP").arg(n), operadoras, true);
        gf->addWidget(cb_fonetipo[i], i + 1, 0);
        gf->addWidget(ed_fone[i], i + 1, 1);
        gf->addWidget(cb_foneop[i], i + 1, 2);
    }
    return fones;
}

void FormPessoa::criaremails()
{
    ed_email1 = edit(QStringLiteral("ed_email1"), QStringLiteral("EMAIL1"));
    ed_email2 = edit(QStringLiteral("ed_email2"), QStringLiteral("EMAIL2"));
}

void FormPessoa::linhaemails(QGridLayout *g, int &r)
{
    g->addWidget(new QLabel(QStringLiteral("E-mail 01"), this), r, 0);
    g->addWidget(ed_email1, r, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("E-mail 02"), this), r, 3);
    g->addWidget(ed_email2, r, 4, 1, 2);
    ++r;
}

void FormPessoa::mostrar()
{
    ed_cod->setEnabled(dataset()->state() != db::DatasetState::Edit);
    regras();
}

void FormPessoa::regras()
{
    const bool fisica = cb_tipo->currentText() == QLatin1String("F");
    ed_rg->setEnabled(fisica);
    ed_datanasc->setEnabled(fisica);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_ie, ed_im, ed_fantasia})
        w->setEnabled(!fisica);
    for (QWidget *w : juridica)
        w->setEnabled(!fisica);
    regraexterior();
}

void FormPessoa::verificarcnpjcpf()
{
    conferircnpjcpf(ed_cnpjcpf, m_tabela, dataset()->state() == db::DatasetState::Insert, m_aviso, this);
}

bool FormPessoa::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == ed_cnpjcpf) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            verificarcnpjcpf();
    }
    return FormEndereco::eventFilter(watched, event);
}

} // namespace registros
