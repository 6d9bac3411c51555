#include "CadCli.h"

#include <QDate>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "BuscaCid.h"
#include "Contexto.h"
#include "DM.h"
#include "Numeracao.h"
#include "Principal.h"
#include "Registros.h"
#include "VexaUtils.h"
#include "ui/AbrirTela.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/Pesquisa.h"

TCadCliForm *CadCliForm = nullptr;

namespace cadcli {

registros::FormCadastro::Config config()
{
    registros::FormCadastro::Config c;
    c.dataset = &TDM::CliQuery;
    c.obrigatorio = QStringLiteral("RAZAO");
    c.mensagem = QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!");
    c.numeracao = QStringLiteral("CLIENTES");
    c.datacad = true;
    c.padroes = {{QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo")}, {QStringLiteral("TIPO"), QStringLiteral("F")}};
    c.tambem = {&TDM::ContratosCliQuery, &TDM::EquipCliQuery};
    return c;
}

// A lookup list of the company with an empty first entry.
QStringList lista(const QString &tipo)
{
    return QStringList{QString()} + registros::grupofin(tipo);
}

} // namespace cadcli

TCadCliForm::TCadCliForm(QWidget *parent)
    : FormPessoa(cadcli::config(), QStringLiteral("CLIENTES"),
                 QStringLiteral("Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!"), parent)
{
    setObjectName(QStringLiteral("CadCliForm"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    db::Dataset *cli = DM->CliQuery;
    cli->setDisplayFormat(QStringLiteral("LIMITECRED"), QStringLiteral("2"));

    CidQuery = new db::Dataset(DM->Database, DM->Transaction, this);
    CidQuery->setObjectName(QStringLiteral("CidQuery"));
    CidQuery->setSQL(QStringLiteral("select ID, IDUF, NOME, UF from CIDADES where 1 = 0"));
    CondPagtoQuery = new db::Dataset(DM->Database, DM->Transaction, this);
    CondPagtoQuery->setObjectName(QStringLiteral("CondPagtoQuery"));

    // ---- Dados Principais
    criaridentificacao();
    QGroupBox *fones = criartelefones();
    ed_ie = edit(QStringLiteral("ed_ie"), QStringLiteral("IE"));
    ed_im = edit(QStringLiteral("ed_im"), QStringLiteral("IM"));
    ed_site = edit(QStringLiteral("ed_site"), QStringLiteral("SITE"));
    criarendereco(true);
    criaremails();
    ed_contato = edit(QStringLiteral("ed_contato"), QStringLiteral("CONTATO"));
    ed_datanasc = data(QStringLiteral("ed_datanasc"), QStringLiteral("DATANASC"));
    cb_status = combo(QStringLiteral("cb_status"), QStringLiteral("BLOQUEADO"),
                      {QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")});
    ed_motivo = edit(QStringLiteral("ed_motivo"), QStringLiteral("MOTIVOBLOQUEIO"));
    ed_limitecred = edit(QStringLiteral("ed_limitecred"), QStringLiteral("LIMITECRED"));
    cb_categoria = combo(QStringLiteral("cb_categoria"), QStringLiteral("CATEGORIA"), {});

    ts_principal = new QWidget;
    auto *g = new QGridLayout(ts_principal);
    g->setVerticalSpacing(3);
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    int r = 0;
    linhasidentificacao(g, r);
    g->addWidget(fones, r, 0, 1, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Inscrição Estadual")), r, 0);
    g->addWidget(ed_ie, r, 1);
    g->addWidget(rotulo(QStringLiteral("Inscrição Municipal")), r, 2);
    g->addWidget(ed_im, r, 3);
    g->addWidget(rotulo(QStringLiteral("Site")), r, 4);
    g->addWidget(ed_site, r, 5);
    ++r;
    linhasendereco(g, r);
    linhaemails(g, r);
    g->addWidget(rotulo(QStringLiteral("Pessoa Contato")), r, 0);
    g->addWidget(ed_contato, r, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nascimento")), r, 3);
    g->addWidget(ed_datanasc, r, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Status:")), r, 0);
    g->addWidget(cb_status, r, 1);
    g->addWidget(rotulo(QStringLiteral("Motivo:")), r, 2);
    g->addWidget(ed_motivo, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Crédito:")), r, 0);
    g->addWidget(ed_limitecred, r, 1);
    g->addWidget(rotulo(QStringLiteral("Categoria")), r, 2);
    g->addWidget(cb_categoria, r, 3, 1, 3);
    g->setRowStretch(r + 1, 1);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    // room for a formatted CNPJ, a city's name and a date
    const int larg = fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16;
    for (QWidget *w : std::initializer_list<QWidget *>{ed_cnpjcpf, cb_cidade, ed_datacad})
        w->setMinimumWidth(larg);

    // ---- Outros Dados
    ed_idvendedor = edit("ed_idvendedor", "IDVENDEDOR");
    ed_nomevendedor = edit("ed_nomevendedor", "NOMEVENDEDOR");
    ed_nomevendedor->setEnabled(false);
    ed_refcomerciais = edit("ed_refcomerciais", "REFCOMERCIAIS");
    cb_especie = combo("cb_especie", "ESPECIE", {});
    ed_condpagto = edit("ed_condpagto", "CONDPAGTO");
    cb_condpagtodesc = combo("cb_condpagtodesc", "CONDPAGTODESC", {});
    ed_pai = edit("ed_pai", "PFIS_NOMEPAI");
    ed_mae = edit("ed_mae", "PFIS_NOMEMAE");
    ed_conjuge = edit("ed_conjuge", "PFIS_NOMECONJ");
    ed_localtrab = edit("ed_localtrab", "PFIS_LOCALTRAB");
    ed_profissao = edit("ed_profissao", "PFIS_PROFISSAO");
    ed_ent_endereco = edit("ed_ent_endereco", "ENT_ENDERECO");
    ed_ent_numero = edit("ed_ent_numero", "ENT_NUMERO");
    ed_ent_cep = edit("ed_ent_cep", "ENT_CEP");
    ed_ent_bairro = edit("ed_ent_bairro", "ENT_BAIRRO");
    cb_ent_uf = combo("cb_ent_uf", "ENT_UF", registros::ufs());
    cb_ent_cidade = combo("cb_ent_cidade", "ENT_CIDADE", {}, true);
    ed_ent_complemento = edit("ed_ent_complemento", "ENT_COMPLEMENTO");
    cb_regime = combo("cb_regime", "PJUR_TIPOEMPRESA",
                      {QString(), QStringLiteral("Simples Nacional"), QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real")});
    ed_suframa = edit("ed_suframa", "SUFRAMA");
    ed_atividade = edit("ed_atividade", "PJUR_ATIECONOMICA");
    ed_fundacao = data("ed_fundacao", "PJUR_DATAFUNDACAO");
    ed_socio1 = edit("ed_socio1", "SOCIO1");
    ed_socio1cpf = edit("ed_socio1cpf", "SOCIO1CPF");
    ed_socio2 = edit("ed_socio2", "SOCIO2");
    ed_socio2cpf = edit("ed_socio2cpf", "SOCIO2CPF");

    ts_outros = new QWidget;
    auto *go = new QGridLayout(ts_outros);
    go->setVerticalSpacing(3);
    go->addWidget(rotulo(QStringLiteral("Vendedor")), 0, 0);
    go->addWidget(ed_idvendedor, 0, 1);
    go->addWidget(ed_nomevendedor, 0, 2, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Ref. Comerciais")), 1, 0);
    go->addWidget(ed_refcomerciais, 1, 1, 1, 3);
    go->addWidget(rotulo(QStringLiteral("Espécie / Forma de Pagamento - Padrão")), 2, 0, 1, 2);
    go->addWidget(cb_especie, 2, 2, 1, 2);
    go->addWidget(rotulo(QStringLiteral("Condições de Pagto - Padrão")), 3, 0, 1, 2);
    auto *cond = new QHBoxLayout;
    ed_condpagto->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    cond->addWidget(ed_condpagto);
    cond->addWidget(cb_condpagtodesc, 1);
    go->addLayout(cond, 3, 2, 1, 2);
    auto *pf = new QGroupBox(QStringLiteral("Pessoa Física"), this);
    auto *fpf = new QFormLayout(pf);
    fpf->addRow(QStringLiteral("Nome Pai"), ed_pai);
    fpf->addRow(QStringLiteral("Nome Mãe"), ed_mae);
    fpf->addRow(QStringLiteral("Nome Conjuge"), ed_conjuge);
    fpf->addRow(QStringLiteral("Local de Trabalho"), ed_localtrab);
    fpf->addRow(QStringLiteral("Profissão"), ed_profissao);
    auto *ent = new QGroupBox(QStringLiteral("Endereço de Entrega"), this);
    auto *ge = new QGridLayout(ent);
    ge->addWidget(new QLabel(QStringLiteral("Endereço"), ent), 0, 0);
    ge->addWidget(ed_ent_endereco, 0, 1, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Nº"), ent), 1, 0);
    ge->addWidget(ed_ent_numero, 1, 1);
    ge->addWidget(new QLabel(QStringLiteral("CEP"), ent), 1, 2);
    ge->addWidget(ed_ent_cep, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Bairro"), ent), 2, 0);
    ge->addWidget(ed_ent_bairro, 2, 1, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("UF"), ent), 3, 0);
    ge->addWidget(cb_ent_uf, 3, 1);
    ge->addWidget(new QLabel(QStringLiteral("Cidade"), ent), 3, 2);
    ge->addWidget(cb_ent_cidade, 3, 3);
    ge->addWidget(new QLabel(QStringLiteral("Complemento"), ent), 4, 0);
    ge->addWidget(ed_ent_complemento, 4, 1, 1, 3);
    auto *pj = new QGroupBox(QStringLiteral("Pessoa Juridica"), this);
    auto *gj = new QGridLayout(pj);
    gj->addWidget(new QLabel(QStringLiteral("Regime Tributário"), pj), 0, 0);
    gj->addWidget(cb_regime, 0, 1);
    gj->addWidget(new QLabel(QStringLiteral("Suframa"), pj), 0, 2);
    gj->addWidget(ed_suframa, 0, 3);
    gj->addWidget(new QLabel(QStringLiteral("Atividade Econônima"), pj), 1, 0);
    gj->addWidget(ed_atividade, 1, 1, 1, 3);
    gj->addWidget(new QLabel(QStringLiteral("Data de Fundação"), pj), 2, 0);
    gj->addWidget(ed_fundacao, 2, 1);
    gj->addWidget(new QLabel(QStringLiteral("Sócio 1"), pj), 3, 0);
    gj->addWidget(ed_socio1, 3, 1);
    gj->addWidget(new QLabel(QStringLiteral("CPF Sócio 1"), pj), 3, 2);
    gj->addWidget(ed_socio1cpf, 3, 3);
    gj->addWidget(new QLabel(QStringLiteral("Sócio 2"), pj), 4, 0);
    gj->addWidget(ed_socio2, 4, 1);
    gj->addWidget(new QLabel(QStringLiteral("CPF Sócio 2"), pj), 4, 2);
    gj->addWidget(ed_socio2cpf, 4, 3);
    go->addWidget(pf, 4, 0, 1, 2);
    go->addWidget(ent, 4, 2, 1, 2);
    go->addWidget(pj, 5, 0, 1, 4);
    go->setRowStretch(6, 1);

    // ---- Observações, Campos Extras
    mm_anotacoes = new ui::DBMemo(cli, QStringLiteral("ANOTACOES"), this);
    mm_anotacoes->setObjectName(QStringLiteral("mm_anotacoes"));
    ts_obs = new QWidget;
    (new QVBoxLayout(ts_obs))->addWidget(mm_anotacoes);
    ts_extras = new QWidget;
    auto *gx = new QGridLayout(ts_extras);
    for (int i = 0; i < 10; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        lb_campo[i] = new QLabel(ts_extras);
        lb_campo[i]->setObjectName(QStringLiteral("lb_campo%1").arg(i + 1));
        ed_campo[i] = edit(("ed_campo" + n).constData(), ("CAMPO" + n).constData());
        gx->addWidget(lb_campo[i], i, 0);
        gx->addWidget(ed_campo[i], i, 1);
    }
    gx->setRowStretch(10, 1);
    montarcontratos();
    montarequipamentos();

    pc_cliente = new QTabWidget(this);
    pc_cliente->setObjectName(QStringLiteral("pc_cliente"));
    pc_cliente->addTab(ts_principal, QStringLiteral("Dados Principais"));
    pc_cliente->addTab(ts_outros, QStringLiteral("Outros Dados"));
    pc_cliente->addTab(ts_obs, QStringLiteral("Observações"));
    pc_cliente->addTab(ts_extras, QStringLiteral("Campos Extras"));
    pc_cliente->addTab(ts_contratos, QStringLiteral("Contratos Mensais"));
    pc_cliente->addTab(ts_equipamentos, QStringLiteral("Equipamentos (OS)"));

    montar(pc_cliente);
    // 620 x 496, or what this platform's fonts need so that no caption is cut
    const QSize minimo = layout()->totalMinimumSize();
    setFixedSize(qMax(620, minimo.width()), qMax(496, minimo.height()));

    connect(pc_cliente, &QTabWidget::currentChanged, this, &TCadCliForm::mostraraba);
    connect(cb_status, &QComboBox::currentTextChanged, this, [this] { regras(); });
    connect(cb_especie, &QComboBox::activated, this, &TCadCliForm::especieChange);
    connect(cb_condpagtodesc, &QComboBox::activated, this, &TCadCliForm::condpagtoChange);
    for (QObject *o : std::initializer_list<QObject *>{cb_ent_cidade, cb_ent_cidade->lineEdit(), ed_idvendedor,
                                                       ed_condpagto, cb_condpagtodesc})
        o->installEventFilter(this);

    // Creation: tab visibility, lookup lists, the city list.
    db::Dataset *cfg = DM->ConfigCliQuery;
    auto oculta = [cfg](const char *campo) {
        return cfg->active() && cfg->recNo() >= 0 && cfg->asInteger(QString::fromLatin1(campo)) == 2;
    };
    pc_cliente->setTabVisible(3, !oculta("VISIVELCAMPOS"));
    pc_cliente->setTabVisible(4, !oculta("VISIVELCONTRATO"));
    pc_cliente->setTabVisible(5, !oculta("VISIVELEQUIP"));
    for (int i = 0; i < 10; ++i)
        lb_campo[i]->setText(cfg->active() && cfg->recNo() >= 0 ? cfg->asString(QStringLiteral("CAMPO%1").arg(i + 1)) : QString());
    try {
        preencher(cb_categoria, cadcli::lista(QStringLiteral("catc")));
        preencher(cb_especie, cadcli::lista(QStringLiteral("ES")));
        preencher(cb_contratocategoria, cadcli::lista(QStringLiteral("catcr")));
        preencher(cb_marca, registros::grupofin(QStringLiteral("MARC")));
        reabrircidades(true);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadCliForm::montarcontratos()
{
    db::Dataset *ds = DM->ContratosCliQuery;
    ds->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("2"));
    ab_contratos = new TAbaDetalhe(ds, QStringLiteral("Dados do Contrato"));
    ab_contratos->setObjectName(QStringLiteral("ab_contratos"));
    ts_contratos = ab_contratos;
    ab_contratos->grid->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 90},
                                    {QStringLiteral("DATAINICIO"), QStringLiteral("Inicio"), 80},
                                    {QStringLiteral("DATAFINAL"), QStringLiteral("Encerramento"), 90},
                                    {QStringLiteral("DIAVENCTO"), QStringLiteral("Dia Vencto"), 70},
                                    {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
                                    {QStringLiteral("STATUS"), QStringLiteral("Status"), 100}});
    QWidget *g = ab_contratos->gb_dados;
    auto edit = [g, ds](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(ds, QString::fromLatin1(campo), g);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto *numero = edit("ed_ct_numero", "NUMERO");
    auto *descritivo = edit("ed_ct_descritivo", "DESCRITIVO");
    auto *valor = edit("ed_ct_valor", "VALOR");
    auto *dia = edit("ed_ct_diavencto", "DIAVENCTO");
    auto data = [g, ds](const char *nome, const char *campo) {
        auto *e = new ui::DBDateEdit(ds, QString::fromLatin1(campo), g);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto *inicio = data("ed_ct_inicio", "DATAINICIO");
    auto *final = data("ed_ct_final", "DATAFINAL");
    auto *vencto = data("ed_ct_vencto", "DATAVENCTO");
    auto *status = new ui::DBComboBox(ds, QStringLiteral("STATUS"),
                                      {QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")}, g);
    status->setObjectName(QStringLiteral("cb_ct_status"));
    cb_contratocategoria = new ui::DBComboBox(ds, QStringLiteral("CATEGORIA"), {}, g);
    cb_contratocategoria->setObjectName(QStringLiteral("cb_ct_categoria"));
    auto *anota = new ui::DBMemo(ds, QStringLiteral("ANOTA"), g);
    anota->setObjectName(QStringLiteral("mm_ct_anota"));
    anota->setMaximumHeight(60);
    ed_arq01 = edit("ed_ct_arq01", "ARQ01");
    ed_arq02 = edit("ed_ct_arq02", "ARQ02");
    ed_arq01->setReadOnly(true);
    ed_arq02->setReadOnly(true);
    bt_arq01 = new QToolButton(ab_contratos);
    bt_arq01->setObjectName(QStringLiteral("bt_arq01"));
    bt_arq01->setText(QStringLiteral("..."));
    bt_arq02 = new QToolButton(ab_contratos);
    bt_arq02->setObjectName(QStringLiteral("bt_arq02"));
    bt_arq02->setText(QStringLiteral("..."));
    ab_contratos->extras = {bt_arq01, bt_arq02};
    ab_contratos->primeiro = numero;
    auto *l = new QGridLayout(g);
    l->setVerticalSpacing(2);
    l->addWidget(new QLabel(QStringLiteral("Nº do Contrato"), g), 0, 0);
    l->addWidget(numero, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Descritivo"), g), 0, 2);
    l->addWidget(descritivo, 0, 3, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Valor Parcela"), g), 1, 0);
    l->addWidget(valor, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Dia de Vencimento"), g), 1, 2);
    l->addWidget(dia, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Vencimento"), g), 1, 4);
    l->addWidget(vencto, 1, 5);
    l->addWidget(new QLabel(QStringLiteral("Início Vigência"), g), 2, 0);
    l->addWidget(inicio, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("Encerramento"), g), 2, 2);
    l->addWidget(final, 2, 3);
    l->addWidget(new QLabel(QStringLiteral("Status Atual"), g), 2, 4);
    l->addWidget(status, 2, 5);
    l->addWidget(new QLabel(QStringLiteral("Categoria"), g), 3, 0);
    l->addWidget(cb_contratocategoria, 3, 1, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Arquivo 01"), g), 4, 0);
    auto *a1 = new QHBoxLayout;
    a1->addWidget(ed_arq01);
    a1->addWidget(bt_arq01);
    l->addLayout(a1, 4, 1, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Arquivo 02"), g), 4, 3);
    auto *a2 = new QHBoxLayout;
    a2->addWidget(ed_arq02);
    a2->addWidget(bt_arq02);
    l->addLayout(a2, 4, 4, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Observações"), g), 5, 0);
    l->addWidget(anota, 5, 1, 1, 5);

    ab_contratos->podeincluir = [this] {
        if (DM->CliQuery->state() != db::DatasetState::Insert)
            return true;
        ui::error(QStringLiteral("Atenção"),
                  QStringLiteral("Para incluir contratos ao cadastro do cliente, abra-o em modo de edição."), this);
        return false;
    };
    ab_contratos->novo = [](db::Dataset &d) { d.setValue(QStringLiteral("STATUS"), QStringLiteral("Em Andamento")); };
    ab_contratos->antesgravar = [](db::Dataset &d) {
        d.setValue(QStringLiteral("IDCLIENTE"), DM->CliQuery->value(QStringLiteral("IDCLIENTE")));
    };
    ab_contratos->pergunta = [](const db::Dataset &d) {
        return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: %1\nDescritivo: %2")
            .arg(d.asString(QStringLiteral("NUMERO")), d.asString(QStringLiteral("DESCRITIVO")));
    };
    auto arquivo = [this, ds](const char *campo) {
        const QString f = ui::openFileName(QStringLiteral("Abrir"), QString(), QString(), this);
        if (f.isEmpty())
            return;
        try {
            if (!ds->editing())
                ds->edit();
            ds->setValue(QString::fromLatin1(campo), QDir::toNativeSeparators(f));
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), this);
        }
    };
    connect(bt_arq01, &QToolButton::clicked, this, [arquivo] { arquivo("ARQ01"); });
    connect(bt_arq02, &QToolButton::clicked, this, [arquivo] { arquivo("ARQ02"); });
}

void TCadCliForm::montarequipamentos()
{
    db::Dataset *ds = DM->EquipCliQuery;
    ds->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("2"));
    ab_equipamentos = new TAbaDetalhe(ds, QStringLiteral("Dados do Equipamento"));
    ab_equipamentos->setObjectName(QStringLiteral("ab_equipamentos"));
    ts_equipamentos = ab_equipamentos;
    ab_equipamentos->grid->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
                                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260},
                                       {QStringLiteral("NSERIE"), QStringLiteral("Nº de Serie"), 110},
                                       {QStringLiteral("STATUS"), QStringLiteral("Status"), 70}});
    QWidget *g = ab_equipamentos->gb_dados;
    auto edit = [g, ds](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(ds, QString::fromLatin1(campo), g);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto *codigo = edit("ed_eq_codigo", "CODIGO");
    auto *descricao = edit("ed_eq_descricao", "DESCRICAO");
    auto *nserie = edit("ed_eq_nserie", "NSERIE");
    auto *valor = edit("ed_eq_valor", "VALOR");
    auto *garantia = new ui::DBDateEdit(ds, QStringLiteral("DATAGARANTIA"), g);
    garantia->setObjectName(QStringLiteral("ed_eq_garantia"));
    auto *voltagem = new ui::DBComboBox(ds, QStringLiteral("VOLTAGEM"),
                                        {QStringLiteral("110"), QStringLiteral("220"), QStringLiteral("380"), QStringLiteral("110/220")}, g);
    voltagem->setObjectName(QStringLiteral("cb_eq_voltagem"));
    auto *status = new ui::DBComboBox(ds, QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")}, g);
    status->setObjectName(QStringLiteral("cb_eq_status"));
    cb_marca = new ui::DBComboBox(ds, QStringLiteral("MARCA"), {}, g);
    cb_marca->setObjectName(QStringLiteral("cb_eq_marca"));
    for (ui::DBComboBox *c : {voltagem, cb_marca}) {
        const QSignalBlocker b(c);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    auto *anota = new ui::DBMemo(ds, QStringLiteral("ANOTA"), g);
    anota->setObjectName(QStringLiteral("mm_eq_anota"));
    anota->setMaximumHeight(60);
    ab_equipamentos->primeiro = codigo;
    auto *l = new QGridLayout(g);
    l->setVerticalSpacing(2);
    l->addWidget(new QLabel(QStringLiteral("Código"), g), 0, 0);
    l->addWidget(codigo, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Descrição"), g), 0, 2);
    l->addWidget(descricao, 0, 3, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Nº de Serie"), g), 1, 0);
    l->addWidget(nserie, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Voltagem"), g), 1, 2);
    l->addWidget(voltagem, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Valor"), g), 1, 4);
    l->addWidget(valor, 1, 5);
    l->addWidget(new QLabel(QStringLiteral("Garantia até:"), g), 2, 0);
    l->addWidget(garantia, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("Status Atual"), g), 2, 2);
    l->addWidget(status, 2, 3);
    l->addWidget(new QLabel(QStringLiteral("Marca"), g), 2, 4);
    l->addWidget(cb_marca, 2, 5);
    l->addWidget(new QLabel(QStringLiteral("Observações"), g), 3, 0);
    l->addWidget(anota, 3, 1, 1, 5);

    ab_equipamentos->podeincluir = [this] {
        if (DM->CliQuery->state() != db::DatasetState::Insert)
            return true;
        ui::error(QStringLiteral("Atenção"),
                  QStringLiteral("Para incluir equipamentos ao cadastro do cliente, abra-o em modo de edição."), this);
        return false;
    };
    ab_equipamentos->novo = [](db::Dataset &d) { d.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo")); };
    ab_equipamentos->antesgravar = [](db::Dataset &d) {
        const db::Dataset *cli = DM->CliQuery;
        if (d.asString(QStringLiteral("CODIGO")).trimmed().isEmpty())
            d.setValue(QStringLiteral("CODIGO"), proximonumero(d.transaction(), Numeracao(QStringLiteral("EQUIPCLI"), QStringLiteral("CODIGO"), 6),
                                                               cli->asInteger(QStringLiteral("EMPRESA"))));
        d.setValue(QStringLiteral("IDCLIENTE"), cli->value(QStringLiteral("IDCLIENTE")));
        d.setValue(QStringLiteral("CODCLI"), cli->value(QStringLiteral("COD")));
        d.setValue(QStringLiteral("EMPRESA"), cli->value(QStringLiteral("EMPRESA")));
    };
    ab_equipamentos->pergunta = [](const db::Dataset &d) {
        return QStringLiteral("Deseja excluir o registro selecionado?\nCódigo: %1\nDescrição: %2")
            .arg(d.asString(QStringLiteral("CODIGO")), d.asString(QStringLiteral("DESCRICAO")));
    };
}

void TCadCliForm::mostraraba(int index)
{
    QWidget *aba = pc_cliente->widget(index);
    if (aba != ts_contratos && aba != ts_equipamentos)
        return;
    const bool contratos = aba == ts_contratos;
    db::Dataset *ds = contratos ? DM->ContratosCliQuery : DM->EquipCliQuery;
    db::Dataset *cli = DM->CliQuery;
    try {
        ds->close();
        if (cli->state() == db::DatasetState::Insert || !cli->active() || cli->recNo() < 0)
            return;
        ds->setSQL(contratos ? QStringLiteral("select * from CONTRATOSCLI where IDCLIENTE = :id")
                             : QStringLiteral("select * from EQUIPCLI where IDCLIENTE = :id order by DESCRICAO"));
        ds->setParam(QStringLiteral("id"), cli->value(QStringLiteral("IDCLIENTE")));
        ds->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadCliForm::resizeEvent(QResizeEvent *event)
{
    FormPessoa::resizeEvent(event);
    ed_razao->setFocus();
}

void TCadCliForm::mostrar()
{
    FormPessoa::mostrar();
    // the payment conditions of the customer's kind, as the drop-down lists them
    db::Dataset *cli = DM->CliQuery;
    const QString cond = cli->active() && cli->recNo() >= 0 ? cli->asString(QStringLiteral("CONDPAGTODESC")) : QString();
    if (!cond.isEmpty() && cb_condpagtodesc->findText(cond) < 0) {
        const QSignalBlocker b(cb_condpagtodesc);
        cb_condpagtodesc->addItem(cond);
        emit cb_condpagtodesc->link()->changed();
    }
}

void TCadCliForm::regras()
{
    FormPessoa::regras();
    ed_motivo->setEnabled(cb_status->currentText() == QLatin1String("Bloqueado"));
}

bool TCadCliForm::eventFilter(QObject *watched, QEvent *event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::FocusIn && watched == cb_ent_cidade) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            entrarcidade(true);
    } else if (tipo == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && watched == ed_idvendedor) {
            vendedorEnter();
            return true;
        }
        if (enter && watched == ed_condpagto) {
            condpagtoEnter();
            return true;
        }
        // the condition drop-down takes no typing, only Enter
        if (watched == cb_condpagtodesc && !enter && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return FormPessoa::eventFilter(watched, event);
}

bool TCadCliForm::entrarcidade(bool entrega)
{
    db::Dataset *cli = DM->CliQuery;
    const QString uf = cli->active() && cli->recNo() >= 0
                           ? cli->asString(entrega ? QStringLiteral("ENT_UF") : QStringLiteral("UF"))
                           : QString();
    return entrega ? registros::entrarcidade(cb_ent_cidade, cb_ent_uf, uf, this, CidQuery)
                   : registros::entrarcidade(cb_cidade, cb_uf, uf, this);
}

void TCadCliForm::vendedorEnter()
{
    db::Dataset *cli = DM->CliQuery;
    ed_idvendedor->commitText();
    try {
        if (!cli->editing())
            cli->edit();
        cli->setValue(QStringLiteral("NOMEVENDEDOR"), QVariant());
        const QString codigo = ed_idvendedor->text().trimmed();
        if (codigo.isEmpty()) {
            ui::abrirtela(QStringLiteral("TBuscaFuncForm"), {}, this);
            return;
        }
        const QVariant nome = db::Query::scalar(DM->Transaction,
                                                QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa "
                                                               "and VENDEDOR = 'Sim' and IDFUNCIONARIO = :id"),
                                                {{QStringLiteral("pempresa"), empresaatual()},
                                                 {QStringLiteral("id"), codigo.toLongLong()}});
        if (nome.isValid())
            cli->setValue(QStringLiteral("NOMEVENDEDOR"), nome);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadCliForm::especieChange()
{
    db::Dataset *cli = DM->CliQuery;
    try {
        if (!cli->editing())
            cli->edit();
        cli->setValue(QStringLiteral("CONDPAGTO"), QVariant());
        cli->setValue(QStringLiteral("CONDPAGTODESC"), QVariant());
        CondPagtoQuery->close();
        CondPagtoQuery->setSQL(QStringLiteral(
            "select * from CODPAGTO where EMPRESA = :pempresa and (ESPECIE like :e escape '\\' "
            "or ESPECIE2 like :e escape '\\' or ESPECIE3 like :e escape '\\')"));
        CondPagtoQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        CondPagtoQuery->setParam(QStringLiteral("e"), ui::escaparlike(cb_especie->currentText()));
        CondPagtoQuery->open();
        const QSignalBlocker b(cb_condpagtodesc);
        cb_condpagtodesc->clear();
        for (int r = 0; r < CondPagtoQuery->recordCount(); ++r)
            cb_condpagtodesc->addItem(CondPagtoQuery->valueAt(r, QStringLiteral("DESCRICAO")).toString(),
                                      CondPagtoQuery->valueAt(r, QStringLiteral("IDCONDPAGTO")));
        if (!CondPagtoQuery->isEmpty()) {
            CondPagtoQuery->last();
            cli->setValue(QStringLiteral("CONDPAGTO"), CondPagtoQuery->value(QStringLiteral("CODIGO")));
            cli->setValue(QStringLiteral("CONDPAGTODESC"), CondPagtoQuery->value(QStringLiteral("DESCRICAO")));
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadCliForm::condpagtoChange(int index)
{
    const QVariant id = cb_condpagtodesc->itemData(index);
    if (!id.isValid() || !CondPagtoQuery->active())
        return;
    try {
        if (CondPagtoQuery->locate(QStringLiteral("IDCONDPAGTO"), id))
            DM->CliQuery->setValue(QStringLiteral("CONDPAGTO"), CondPagtoQuery->value(QStringLiteral("CODIGO")));
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadCliForm::condpagtoEnter()
{
    db::Dataset *cli = DM->CliQuery;
    ed_condpagto->commitText();
    try {
        if (!cli->editing())
            cli->edit();
        cli->setValue(QStringLiteral("CONDPAGTODESC"), QVariant());
        const QString codigo = ed_condpagto->text().trimmed();
        if (codigo.isEmpty())
            return;
        const QVariant desc = db::Query::scalar(
            DM->Transaction,
            QStringLiteral("select first 1 DESCRICAO from CODPAGTO where EMPRESA = :pempresa and CODIGO = :c and "
                           "(ESPECIE like :e escape '\\' or ESPECIE2 like :e escape '\\' or ESPECIE3 like :e escape '\\')"),
            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("c"), codigo},
             {QStringLiteral("e"), ui::escaparlike(cb_especie->currentText())}});
        if (desc.isValid()) {
            if (cb_condpagtodesc->findText(desc.toString()) < 0) {
                const QSignalBlocker b(cb_condpagtodesc);
                cb_condpagtodesc->addItem(desc.toString());
            }
            cli->setValue(QStringLiteral("CONDPAGTODESC"), desc);
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadCliForm::antesdegravar(db::Dataset &ds)
{
    FormPessoa::antesdegravar(ds);
    ds.setValue(QStringLiteral("DATAALT"), QDate::currentDate());
    registros::gravaridcidade(&ds, QStringLiteral("ENT_IDCIDADE"), cb_ent_cidade->currentText(),
                              ds.asString(QStringLiteral("ENT_UF")), CidQuery);
    ds.setValue(QStringLiteral("VAR_MOBILE"), QStringLiteral("N"));
}

void TCadCliForm::depoisdegravar()
{
    db::Dataset *cli = DM->CliQuery;
    const QVariant cod = cli->value(QStringLiteral("COD"));
    const QVariant razao = cli->value(QStringLiteral("RAZAO"));
    const struct {
        db::Dataset *ds;
        const char *nome;
    } documentos[] = {{DM->VendasQuery, "NOMECLI"}, {DM->PreVendaQuery, "NOMECLIENTE"}, {DM_OS->OSQuery, "NOMECLIENTE"}};
    for (const auto &d : documentos) {
        if (!d.ds->editing())
            continue;
        try {
            d.ds->setValue(QStringLiteral("IDCLIENTE"), cod);
            d.ds->setValue(QString::fromLatin1(d.nome), razao);
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
        }
    }
}
