#include "CadFunc.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "BuscaCid.h"
#include "Cep.h"
#include "CadCli.h"
#include "DM.h"
#include "Registros.h"
#include "ui/Maiusculas.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TCadFuncForm *CadFuncForm = nullptr;

TCadFuncForm::TCadFuncForm(QWidget *parent)
    : ui::DialogoCadastro(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                                      | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CadFuncForm"));
    setWindowTitle(QStringLiteral("Cadastro de Funcionario"));
    db::Dataset *f = DM->FuncionariosQuery;
    f->setDisplayFormat(QStringLiteral("SALARIO"), QStringLiteral("currency"));
    f->setDisplayFormat(QStringLiteral("COMSERVICO"), QStringLiteral("1"));
    f->setDisplayFormat(QStringLiteral("COMVENDA"), QStringLiteral("1"));

    auto edit = [this, f](const QString &nome, const QString &campo) {
        auto *e = new ui::DBEdit(f, campo, this);
        e->setObjectName(nome);
        return e;
    };
    auto data = [this, f](const QString &nome, const QString &campo) {
        auto *e = new ui::DBDateEdit(f, campo, this);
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
    auto caixa = [this, f](const QString &nome, const QString &campo, const QVariant &sim, const QVariant &nao,
                           const QString &texto) {
        auto *c = new ui::DBCheckBox(f, campo, sim, nao, texto, this);
        c->setObjectName(nome);
        return c;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    ed_id = edit(QStringLiteral("ed_id"), QStringLiteral("IDFUNCIONARIO"));
    ed_id->setEnabled(false);
    ed_nome = edit(QStringLiteral("ed_nome"), QStringLiteral("NOME"));
    ed_fone = edit(QStringLiteral("ed_fone"), QStringLiteral("FONE"));
    ed_celular = edit(QStringLiteral("ed_celular"), QStringLiteral("CELULAR"));
    ed_cpf = edit(QStringLiteral("ed_cpf"), QStringLiteral("CPF"));
    ed_rg = edit(QStringLiteral("ed_rg"), QStringLiteral("RG"));
    ed_email = edit(QStringLiteral("ed_email"), QStringLiteral("EMAIL"));
    ed_email->setValidator(new ui::Minusculas(ed_email));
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
    cb_uf = combo(QStringLiteral("cb_uf"), QStringLiteral("ESTADO"), ufs(), false);
    cb_cidade = combo(QStringLiteral("cb_cidade"), QStringLiteral("CIDADE"), {}, true);
    cb_cidade->setToolTip(QStringLiteral("[ENTER] para localizar a cidade "));
    ed_datanasc = data(QStringLiteral("ed_datanasc"), QStringLiteral("DATANASC"));
    cb_cargo = combo(QStringLiteral("cb_cargo"), QStringLiteral("CARGO"), {}, true);
    ed_salario = edit(QStringLiteral("ed_salario"), QStringLiteral("SALARIO"));
    ed_admissao = data(QStringLiteral("ed_admissao"), QStringLiteral("DATAADMISSAO"));
    ed_demissao = data(QStringLiteral("ed_demissao"), QStringLiteral("DATADEMISSAO"));
    cb_status = combo(QStringLiteral("cb_status"), QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")}, false);
    ed_datacad = edit(QStringLiteral("ed_datacad"), QStringLiteral("DATACAD"));
    ed_datacad->setEnabled(false);
    ck_coms = caixa(QStringLiteral("ck_coms"), QStringLiteral("COMS"), 1, 2, QStringLiteral("Comissão Serviços (OSs):"));
    ed_comservico = edit(QStringLiteral("ed_comservico"), QStringLiteral("COMSERVICO"));
    ck_comp = caixa(QStringLiteral("ck_comp"), QStringLiteral("COMP"), 1, 2, QStringLiteral("Comissão Produtos (Vendas e OSs):"));
    ed_comvenda = edit(QStringLiteral("ed_comvenda"), QStringLiteral("COMVENDA"));
    ck_tecnico = caixa(QStringLiteral("ck_tecnico"), QStringLiteral("TECNICO"), QStringLiteral("Sim"), QStringLiteral("Não"),
                       QStringLiteral("Técnico - incluir nas ordens de serviços"));
    ck_vendedor = caixa(QStringLiteral("ck_vendedor"), QStringLiteral("VENDEDOR"), QStringLiteral("Sim"), QStringLiteral("Não"),
                        QStringLiteral("Vendedor - incluir nos pedidos de compra, venda e orçamentos"));
    ed_assinatura = edit(QStringLiteral("ed_assinatura"), QStringLiteral("ASSINATURA"));
    bt_assinatura = new QPushButton(QStringLiteral("..."), this);
    bt_assinatura->setObjectName(QStringLiteral("bt_assinatura"));
    bt_informacoes = new QPushButton(QStringLiteral("Informações"), this);
    bt_informacoes->setObjectName(QStringLiteral("bt_informacoes"));
    mm_anota = new ui::DBMemo(f, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));

    auto *principal = new QWidget;
    auto *g = new QGridLayout(principal);
    g->setVerticalSpacing(3);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_id, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nome")), r, 2);
    g->addWidget(ed_nome, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Tel. Residêncial")), r, 0);
    g->addWidget(ed_fone, r, 1);
    g->addWidget(rotulo(QStringLiteral("Celular")), r, 2);
    g->addWidget(ed_celular, r, 3);
    g->addWidget(rotulo(QStringLiteral("Cadastrado")), r, 4);
    g->addWidget(ed_datacad, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("CPF")), r, 0);
    g->addWidget(ed_cpf, r, 1);
    g->addWidget(rotulo(QStringLiteral("RG")), r, 2);
    g->addWidget(ed_rg, r, 3);
    g->addWidget(rotulo(QStringLiteral("Data de Nascimento")), r, 4);
    g->addWidget(ed_datanasc, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("E-mail")), r, 0);
    g->addWidget(ed_email, r, 1, 1, 5);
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
    g->addWidget(cb_cidade, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Departamento")), r, 0);
    g->addWidget(cb_cargo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Salário Base")), r, 2);
    auto *salario = new QHBoxLayout;
    salario->addWidget(rotulo(QStringLiteral("R$")));
    salario->addWidget(ed_salario, 1);
    g->addLayout(salario, r, 3);
    g->addWidget(rotulo(QStringLiteral("Status")), r, 4);
    g->addWidget(cb_status, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Data Admissão")), r, 0);
    g->addWidget(ed_admissao, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data Demissão")), r, 2);
    g->addWidget(ed_demissao, r, 3);
    ++r;
    g->addWidget(ck_coms, r, 0, 1, 2);
    auto *pcs = new QHBoxLayout;
    pcs->addWidget(ed_comservico, 1);
    pcs->addWidget(rotulo(QStringLiteral("%")));
    g->addLayout(pcs, r, 2);
    g->addWidget(ck_tecnico, r, 3, 1, 3);
    ++r;
    g->addWidget(ck_comp, r, 0, 1, 2);
    auto *pcv = new QHBoxLayout;
    pcv->addWidget(ed_comvenda, 1);
    pcv->addWidget(rotulo(QStringLiteral("%")));
    g->addLayout(pcv, r, 2);
    g->addWidget(ck_vendedor, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Assinatura digitalizada")), r, 0, 1, 2);
    ++r;
    auto *ass = new QHBoxLayout;
    ass->addWidget(ed_assinatura, 1);
    ass->addWidget(bt_assinatura);
    ass->addWidget(bt_informacoes);
    g->addLayout(ass, r, 0, 1, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Anotações Gerais   (*Ctrl + Enter para pular a linha).")), r, 0, 1, 6);
    ++r;
    g->addWidget(mm_anota, r, 0, 1, 6);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    pc_func = new QTabWidget(this);
    pc_func->setObjectName(QStringLiteral("pc_func"));
    pc_func->addTab(principal, QStringLiteral("Dados Principais"));

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar [ESC]"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton *b : {bt_gravar, bt_cancelar})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(pc_func, 1);
    l->addLayout(botoes);
    setFixedSize(860, 600);

    connect(bt_gravar, &QPushButton::clicked, this, &TCadFuncForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadFuncForm::reject);
    consultacep = new TConsultaCep({f, QStringLiteral("CIDADE"), QStringLiteral("ESTADO"), QStringLiteral("ENDERECO"),
                                    QStringLiteral("BAIRRO"), QStringLiteral("IDCIDADE"), QStringLiteral("NUMERO"),
                                    QStringLiteral("CEP"), cb_cidade});
    connect(bt_localizarcep, &QPushButton::clicked, this, &TCadFuncForm::localizarcepClick);
    connect(bt_mapa, &QPushButton::clicked, this, &TCadFuncForm::mapaClick);
    connect(bt_assinatura, &QPushButton::clicked, this, &TCadFuncForm::assinaturaClick);
    connect(bt_informacoes, &QPushButton::clicked, this, &TCadFuncForm::informacoesClick);
    connect(ck_coms, &QCheckBox::clicked, this, [this] { comissaoClick(ck_coms); });
    connect(ck_comp, &QCheckBox::clicked, this, [this] { comissaoClick(ck_comp); });
    for (QObject *o : std::initializer_list<QObject *>{cb_cidade, cb_cidade->lineEdit(), mm_anota})
        o->installEventFilter(this);

    // Creation: the cost centres of the company, the city list as last loaded.
    try {
        {
            const QSignalBlocker b(cb_cargo);
            cb_cargo->addItems(registros::grupofin(QStringLiteral("CC")));
        }
        emit cb_cargo->link()->changed();
        DM->CidadesQuery->close();
        DM->CidadesQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

TCadFuncForm::~TCadFuncForm()
{
    cancelarpendentes();
    delete consultacep;
}

void TCadFuncForm::showEvent(QShowEvent *event)
{
    ui::DialogoCadastro::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadFuncForm::FormShow()
{
    db::Dataset *f = DM->FuncionariosQuery;
    try {
        if (f->state() == db::DatasetState::Insert) {
            f->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            f->setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
            f->setValue(QStringLiteral("TECNICO"), QStringLiteral("Sim"));
            f->setValue(QStringLiteral("VENDEDOR"), QStringLiteral("Sim"));
            f->setValue(QStringLiteral("COMS"), 2);
            f->setValue(QStringLiteral("COMP"), 2);
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    habilitarcomissoes();
    ed_nome->setFocus();
}

void TCadFuncForm::habilitarcomissoes()
{
    ed_comservico->setEnabled(ck_coms->isChecked());
    ed_comvenda->setEnabled(ck_comp->isChecked());
}

void TCadFuncForm::comissaoClick(ui::DBCheckBox *caixa)
{
    db::Dataset *f = DM->FuncionariosQuery;
    if (!f->editing())
        return;
    ui::DBEdit *percentual = caixa == ck_coms ? ed_comservico : ed_comvenda;
    percentual->setEnabled(caixa->isChecked());
    if (caixa->isChecked())
        return;
    try {
        f->setValue(caixa == ck_coms ? QStringLiteral("COMSERVICO") : QStringLiteral("COMVENDA"), 0.0);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadFuncForm::assinaturaClick()
{
    const QString arquivo = ui::openFileName(
        QStringLiteral("Assinatura digitalizada"),
        QStringLiteral("Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                       "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"),
        QString(), this);
    if (arquivo.isEmpty())
        return;
    // the file stays where it is; only its path is kept
    ed_assinatura->link()->write(arquivo);
}

void TCadFuncForm::informacoesClick()
{
    ui::information(QStringLiteral("Assinatura do funcionário"),
                    QStringLiteral("Localizando a imagem da assinatura do funcionário, a mesma pode ser utilizada na "
                                   "impressão das ordens de serviço e nas requisições de compra."),
                    this);
}

bool TCadFuncForm::eventFilter(QObject *watched, QEvent *event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::FocusIn && watched == cb_cidade) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            registros::entrarcidade(cb_cidade, cb_uf, DM->FuncionariosQuery->asString(QStringLiteral("ESTADO")), this);
    } else if (tipo == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (watched == cb_cidade || watched == cb_cidade->lineEdit())) {
            localizarcidade();
            return true;
        }
        // the notes: Enter moves on like everywhere in the form, Ctrl + Enter breaks the line
        if (enter && watched == mm_anota) {
            if (k->modifiers() & Qt::ControlModifier)
                mm_anota->insertPlainText(QStringLiteral("\n"));
            else
                focusNextChild();
            return true;
        }
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

void TCadFuncForm::localizarcidade()
{
    const QString uf = DM->FuncionariosQuery->asString(QStringLiteral("ESTADO"));
    ui::executar(BuscaCidForm, this, [&uf](TBuscaCidForm &b) { b.uff = uf; });
}

void TCadFuncForm::localizarcepClick()
{
    ed_cep->commitText();
    consultacep->localizarcep(ed_cep->text());
}

void TCadFuncForm::mapaClick()
{
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    consultacep->visualizarmapa();
}

void TCadFuncForm::bt_gravarClick()
{
    db::Dataset *f = DM->FuncionariosQuery;
    if (!f->editing())
        return;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    if (f->asString(QStringLiteral("NOME")).trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Nome\" de preenchimento obrigatório!"), this);
        return;
    }
    try {
        f->setValue(QStringLiteral("EMPRESA"), registros::empresa());
        registros::gravaridcidade(f, QStringLiteral("IDCIDADE"), cb_cidade->currentText(), f->asString(QStringLiteral("ESTADO")));
        f->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

void TCadFuncForm::cancelarpendentes()
{
    if (DM && DM->FuncionariosQuery->editing())
        DM->FuncionariosQuery->cancel();
}

void TCadFuncForm::reject()
{
    cancelarpendentes();
    ui::DialogoCadastro::reject();
}
