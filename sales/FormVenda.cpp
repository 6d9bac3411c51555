#include "FormVenda.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NumerosVenda.h"
#include "Registros.h"
#include "TabelasPreco.h"
#include "db/Query.h"

// ---------------------------------------------------------------- TVendasCombo

TVendasCombo::TVendasCombo(db::Dataset *dataset, const QString &field, QWidget *parent)
    : QComboBox(parent), m_link(new ui::FieldLink(this, dataset, field))
{
    connect(m_link, &ui::FieldLink::changed, this, &TVendasCombo::recarregar);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_loading)
            return;
        m_loading = true;
        const bool ok = m_link->canModify() && m_link->dataset()->editing() && m_link->write(itemText(i));
        m_loading = false;
        if (ok)
            emit escolhido();
        else
            recarregar();
    });
}

void TVendasCombo::recarregar()
{
    if (m_loading)
        return;
    m_loading = true;
    ui::showComboValue(this, m_link->value().toString());
    m_loading = false;
}

// ---------------------------------------------------------------- TFormVenda

TFormVenda::TFormVenda(Dados dados, std::initializer_list<db::Query *> datasets, QWidget *parent)
    : QDialog(parent), m_dados(std::move(dados)), doc(datasets)
{
}

TFormVenda::~TFormVenda() = default;

void TFormVenda::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        Documento::traduzir(e, m_dados.emedicao);
    }
}

QString TFormVenda::config(const char *campo) const
{
    return linhasvenda::config(campo);
}

int TFormVenda::casas() const
{
    return linhasvenda::casas();
}

bool TFormVenda::nao(const char *campo) const
{
    return config(campo) == QLatin1String("N");
}

// ---------------------------------------------------------------- widgets

ui::DBEdit *TFormVenda::edit(const char *nome, const char *campo)
{
    auto *e = new ui::DBEdit(m_dados.cabecalho, QString::fromLatin1(campo), this);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLineEdit *TFormVenda::linhaedit(const char *nome)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

TVendasCombo *TFormVenda::combo(const char *nome, const char *campo)
{
    auto *c = new TVendasCombo(m_dados.cabecalho, QString::fromLatin1(campo), this);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QToolButton *TFormVenda::ferramenta(const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

QPushButton *TFormVenda::botao(const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QLabel *TFormVenda::rotulo(const QString &texto)
{
    return new QLabel(texto, this);
}

QHBoxLayout *TFormVenda::linha(std::initializer_list<QWidget *> ws, bool esticar)
{
    auto *l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : ws)
        l->addWidget(x);
    if (esticar)
        l->addStretch();
    return l;
}

namespace {

void validar(QLineEdit *e, double minimo, int casas)
{
    auto *val = new QDoubleValidator(minimo, 1e12, casas, e);
    val->setNotation(QDoubleValidator::StandardNotation);
    val->setLocale(numerosvenda::br());
    e->setValidator(val);
}

} // namespace

QLineEdit *TFormVenda::numerico(const char *nome, int casas)
{
    QLineEdit *e = linhaedit(nome);
    e->setAlignment(Qt::AlignRight);
    validar(e, -1e12, casas);
    e->setMaximumWidth(110);
    return e;
}

ui::DBEdit *TFormVenda::valor(const char *nome, const char *campo, bool editavel)
{
    ui::DBEdit *e = edit(nome, campo);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    if (editavel) {
        validar(e, 0, 2);
    } else {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QWidget *TFormVenda::pagina(const char *nome, const QString &titulo)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(nome));
    PageControl1->addTab(w, titulo);
    return w;
}

void TFormVenda::montarpaginas()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ts_itens = pagina("ts_itens", QStringLiteral("Itens"));
    ts_servicos = pagina("ts_servicos", QStringLiteral("Serviços"));
}

QList<ui::DatasetModel::Column> TFormVenda::colunas(std::initializer_list<std::pair<const char *, int>> larguras)
{
    static const struct {
        const char *campo, *titulo;
    } titulos[] = {{"NPROD", " Código"},     {"NSERV", " Código"},       {"DESCRICAO", "Descrição"},
                   {"QTDE", "Qtde."},        {"VALORPROD", "Unitário"},  {"VALORSERV", "Unitário"},
                   {"DESCP", "% / Desc."},   {"DESCV", "R$ / Desc."},    {"VALORTOTAL", "Total"},
                   {"IPI", "IPI"},           {"ICMSST", "ICMS ST"},      {"VIPI", "Total Final"},
                   {"OBS", "Obs"}};
    QList<ui::DatasetModel::Column> c;
    for (const auto &[campo, largura] : larguras) {
        QString titulo;
        for (const auto &t : titulos)
            if (qstrcmp(t.campo, campo) == 0)
                titulo = QString::fromUtf8(t.titulo);
        c.append({QString::fromLatin1(campo), titulo, largura});
    }
    return c;
}

ui::DBEdit *TFormVenda::codigo(const char *nome, const char *campo, int largura)
{
    ui::DBEdit *e = edit(nome, campo);
    e->setFixedWidth(largura);
    e->installEventFilter(this);
    return e;
}

void TFormVenda::negrito(QLabel *rotulo, QWidget *campo)
{
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    campo->setFont(f);
}

// ---------------------------------------------------------------- pages of the lines

namespace {

QComboBox *descricoes(QWidget *form, const char *nome)
{
    auto *c = new QComboBox(form);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(300);
    return c;
}

ui::DBGrid *grade(QWidget *form, const char *nome, const QList<ui::DatasetModel::Column> &colunas, db::Dataset *linhas)
{
    auto *g = new ui::DBGrid(form);
    g->setObjectName(QString::fromLatin1(nome));
    g->setColumns(colunas);
    g->setDataset(linhas);
    return g;
}

} // namespace

QLineEdit *TFormVenda::montaritens(const char *total, const char *cadastrar,
                                   const QList<ui::DatasetModel::Column> &colunas, QPushButton **botaoCadastrar)
{
    ed_codbarras = linhaedit("ed_codbarras");
    ed_codbarras->setPlaceholderText(QStringLiteral("(qtde * cod) "));
    ed_codprod = linhaedit("ed_codprod");
    ed_codprod->setMaxLength(20);
    ed_codprod->setMaximumWidth(110);
    cb_descprod = descricoes(this, "cb_descprod");
    // more decimals than the line keeps: the line rounds what is typed
    ed_qtde = numerico("ed_qtde", 6);
    ed_qtde->setMaximumWidth(80);
    ed_unitario = numerico("ed_unitario", 6);
    m_total = numerico(total, 2);
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    ed_descp = numerico("ed_descp", 2);
    ed_descp->setMaximumWidth(70);
    ed_descv = numerico("ed_descv", 6);
    ed_obs = linhaedit("ed_obs");
    ed_obs->setMaxLength(100);
    ed_obs->setMinimumWidth(380);
    bt_prod_loc = botao("bt_prod_loc", QStringLiteral("Localizar"));
    bt_prod_incluir = botao("bt_prod_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_prod_ret = botao("bt_prod_ret", QStringLiteral("Retirar"));
    QPushButton *cad = cadastrar ? botao(cadastrar, QStringLiteral("Cadastrar Produto")) : nullptr;
    if (botaoCadastrar)
        *botaoCadastrar = cad;
    grid_prod = grade(this, "grid_prod", colunas, m_dados.produtos);

    auto *l = new QVBoxLayout(ts_itens);
    auto *g = new QGridLayout;
    g->addWidget(rotulo(QStringLiteral("por Código de Barras:")), 0, 0);
    g->addLayout(linha({ed_codbarras, rotulo(QStringLiteral("(qtde * cod) "))}), 0, 1);
    g->addWidget(rotulo(QStringLiteral("por Código:")), 1, 0);
    QHBoxLayout *codigo = linha({ed_codprod, cb_descprod, bt_prod_loc});
    if (cad)
        codigo->insertWidget(3, cad);
    g->addLayout(codigo, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Qtde")), 2, 0);
    g->addLayout(linha({ed_qtde, rotulo(QStringLiteral("Unitário")), ed_unitario, rotulo(QStringLiteral("Total")),
                        m_total, rotulo(QStringLiteral("Desconto:")), ed_descp, rotulo(QStringLiteral("%")), ed_descv}),
                 2, 1);
    g->addWidget(rotulo(QStringLiteral("Observações:")), 3, 0);
    g->addLayout(linha({ed_obs, bt_prod_incluir, bt_prod_ret}, false), 3, 1);
    l->addLayout(g);
    l->addWidget(grid_prod, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_codbarras, ed_codprod, cb_descprod, ed_qtde, ed_unitario,
                                                       ed_descp, ed_descv, ed_obs})
        w->installEventFilter(this);
    return m_total;
}

TFormVenda::EntradaServico TFormVenda::montarservicos(const Servicos &s, const QList<ui::DatasetModel::Column> &colunas)
{
    ed_codserv = linhaedit("ed_codserv");
    ed_codserv->setMaxLength(20);
    ed_codserv->setMaximumWidth(110);
    cb_descserv = descricoes(this, "cb_descserv");
    ed_qtdeserv = numerico("ed_qtdeserv", 6);
    ed_qtdeserv->setMaximumWidth(80);
    ed_unitserv = numerico("ed_unitserv", 2);
    m_totalserv = numerico(s.total, 2);
    m_totalserv->setReadOnly(true);
    m_totalserv->setFocusPolicy(Qt::NoFocus);
    const auto nota = [&] {
        m_obsserv = linhaedit(s.obs);
        m_obsserv->setMaxLength(100);
        m_obsserv->setMinimumWidth(380);
    };
    if (s.obs && s.obsAntesTabela)
        nota();
    TVendasCombo *tabela = combo(s.tabela, "TABELAPRECOS");
    if (s.obs && !s.obsAntesTabela)
        nota();
    bt_serv_incluir = botao("bt_serv_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_serv_ret = botao("bt_serv_ret", QStringLiteral("Retirar"));
    grid_serv = grade(this, "grid_serv", colunas, m_dados.servicos);

    auto *l = new QVBoxLayout(ts_servicos);
    auto *g = new QGridLayout;
    QLabel *lbTabela = rotulo(QStringLiteral("Tabela de Preço:"));
    g->addWidget(rotulo(QString::fromUtf8(s.rotuloCodigo)), 0, 0);
    // the description takes the code row where the price table is not on it
    QHBoxLayout *codigo = linha({ed_codserv, cb_descserv}, !s.tabelaNaQtde);
    QHBoxLayout *qtde = linha({ed_qtdeserv, rotulo(QStringLiteral("Unitário")), ed_unitserv,
                               rotulo(QStringLiteral("Total")), m_totalserv});
    QHBoxLayout *comTabela = s.tabelaNaQtde ? qtde : codigo;
    comTabela->insertWidget(comTabela->count() - 1, lbTabela);
    comTabela->insertWidget(comTabela->count() - 1, tabela);
    if (!m_obsserv) {
        qtde->insertWidget(qtde->count() - 1, bt_serv_incluir);
        qtde->insertWidget(qtde->count() - 1, bt_serv_ret);
    }
    g->addLayout(codigo, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Qtde")), 1, 0);
    g->addLayout(qtde, 1, 1);
    if (m_obsserv) {
        g->addWidget(rotulo(QStringLiteral("Observações:")), 2, 0);
        g->addLayout(linha({m_obsserv, bt_serv_incluir, bt_serv_ret}, false), 2, 1);
    }
    l->addLayout(g);
    l->addWidget(grid_serv, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_codserv, cb_descserv, ed_qtdeserv, ed_unitserv})
        w->installEventFilter(this);
    if (m_obsserv)
        m_obsserv->installEventFilter(this);
    return {m_totalserv, tabela, m_obsserv};
}

ui::DBEdit *TFormVenda::rodape(QWidget *pagina, const char *nome, const char *campo)
{
    ui::DBEdit *e = valor(nome, campo);
    e->setMaximumWidth(140);
    auto *rod = new QHBoxLayout;
    rod->addStretch();
    rod->addWidget(rotulo(QStringLiteral("Total:")));
    rod->addWidget(e);
    static_cast<QVBoxLayout *>(pagina->layout())->addLayout(rod);
    return e;
}

void TFormVenda::montarlinhas(linhasvenda::Linhas::Documento d)
{
    d.doc = m_dados.cabecalho;
    d.produtos = m_dados.produtos;
    d.servicos = m_dados.servicos;
    d.executar = [this](const std::function<void()> &acao) { executar(acao); };
    d.somatotal = m_dados.somatotal;
    m_linhas = std::make_unique<linhasvenda::Linhas>(
        std::move(d),
        linhasvenda::Linhas::Produto{ed_codprod, cb_descprod, ed_obs, ed_codbarras, ed_qtde, ed_unitario, ed_descp,
                                     ed_descv, m_total, grid_prod, bt_prod_incluir, bt_prod_ret, bt_prod_loc},
        linhasvenda::Linhas::Servico{ed_codserv, cb_descserv, m_obsserv, ed_qtdeserv, ed_unitserv, m_totalserv,
                                     grid_serv, bt_serv_incluir, bt_serv_ret},
        this);
}

void TFormVenda::calcula_item() { m_linhas->calcularItem(); }
void TFormVenda::descpChange() { m_linhas->descontoPercentual(); }
void TFormVenda::descvChange() { m_linhas->descontoValor(); }
void TFormVenda::resetaitem() { m_linhas->limparItem(); }
void TFormVenda::resetaservico() { m_linhas->limparServico(); }
void TFormVenda::calcula_servico() { m_linhas->calcularServico(); }
void TFormVenda::ed_codprodEnter() { executar([this] { m_linhas->codigoProduto(); }); }
void TFormVenda::cb_descprodChange() { executar([this] { m_linhas->descricaoProduto(); }); }
void TFormVenda::bt_prod_incluirClick() { executar([this] { m_linhas->incluirProduto(); }); }
void TFormVenda::ed_codbarrasEnter() { executar([this] { m_linhas->codigoBarras(); }); }
void TFormVenda::bt_prod_retClick() { executar([this] { m_linhas->retirarProduto(); }); }
void TFormVenda::bt_prod_locClick() { executar([this] { m_linhas->localizarProduto(); }); }
void TFormVenda::ed_codservEnter() { executar([this] { m_linhas->codigoServico(); }); }
void TFormVenda::cb_descservChange() { executar([this] { m_linhas->descricaoServico(); }); }
void TFormVenda::bt_serv_incluirClick() { executar([this] { m_linhas->incluirServico(); }); }
void TFormVenda::bt_serv_retClick() { executar([this] { m_linhas->retirarServico(); }); }

// ---------------------------------------------------------------- set-up

void TFormVenda::registraraberto()
{
    m_aberto = std::make_unique<docaberto::Aberto>(m_dados.tela,
                                                   docaberto::Rotinas{{m_dados.rotina, [this] { m_dados.somatotal(); }}});
}

void TFormVenda::carregardescricoes()
{
    const struct {
        QComboBox *lista;
        const char *sql;
    } listas[] = {
        {cb_descprod, "select IDPRODUTO as ID, DESCRICAO from PRODUTOS where EMPRESA = :pempresa "
                      "and SITUACAO = 'Ativo' order by DESCRICAO"},
        {cb_descserv, "select IDSERVICO as ID, DESCRICAO from SERVICOS where EMPRESA = :pempresa order by DESCRICAO"},
    };
    for (const auto &x : listas) {
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QString::fromLatin1(x.sql));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.open();
        x.lista->clear();
        for (p.first(); !p.eof(); p.next())
            x.lista->addItem(p.asString(QStringLiteral("DESCRICAO")), p.value(QStringLiteral("ID")));
        x.lista->setCurrentIndex(-1);
    }
}

void TFormVenda::carregartabelas(TVendasCombo *c, const QString &tipo)
{
    const TabelasPreco t = tabelaspreco(tipo);
    c->clear();
    for (int i = 0; i < t.quantas; ++i)
        c->addItem(t.nomes[size_t(i)]);
    c->recarregar();
}

void TFormVenda::casasprecos()
{
    const int n = casas();
    for (QLineEdit *e : {ed_unitario, ed_descv})
        if (auto *val = qobject_cast<const QDoubleValidator *>(e->validator()))
            const_cast<QDoubleValidator *>(val)->setDecimals(n);
}

void TFormVenda::formatolinhas()
{
    const QString formato = QString::number(casas());
    m_dados.produtos->setDisplayFormat(QStringLiteral("VALORPROD"), formato);
    m_dados.produtos->setDisplayFormat(QStringLiteral("DESCV"), formato);
    m_dados.servicos->setDisplayFormat(QStringLiteral("VALORSERV"), QStringLiteral("2"));
    for (db::Dataset *d : {m_dados.produtos, m_dados.servicos})
        for (const char *f : {"VALORTOTAL", "DESCP"})
            d->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
}

void TFormVenda::permissoes(const char *altpreco, const char *desctot, std::initializer_list<QWidget *> desconto)
{
    if (nao(altpreco)) {
        ed_unitario->setReadOnly(true);
        ed_unitario->setCursor(Qt::ForbiddenCursor);
    }
    if (nao(desctot))
        for (QWidget *w : desconto)
            w->setVisible(false);
}

// ---------------------------------------------------------------- customer and salesman

void TFormVenda::bt_busca_cliClick()
{
    executar([this] { registros::buscacliente(this); });
}

void TFormVenda::bt_busca_funcClick()
{
    executar([this] { registros::buscafuncionario(1, this); });
}

void TFormVenda::bt_cli_cadClick()
{
    executar([this] { registros::cadastrarcliente(this); });
}

void TFormVenda::bt_cli_dadosClick()
{
    executar([this] {
        sDBEdit3->commitText();
        registros::dadoscliente(cabecalho()->asString(QStringLiteral("IDCLIENTE")).trimmed(), this);
    });
}

void TFormVenda::bt_cli_histcompClick()
{
    executar([this] {
        db::Dataset *q = cabecalho();
        const QString nome = q->asString(m_dados.nomecliente);
        if (nome.isEmpty())
            return;
        const QString cod = q->asString(QStringLiteral("IDCLIENTE"));
        registros::tela(QStringLiteral("THistComprasCliForm"), QStringLiteral("Histórico de Compras"), this,
                        [cod, nome](QDialog &d) {
                            if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel1")))
                                l->setText(cod);
                            if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel2")))
                                l->setText(nome);
                        });
    });
}

void TFormVenda::sDBEdit3KeyDown()
{
    executar([this] {
        db::Dataset *q = cabecalho();
        if (!q->editing())
            return;
        sDBEdit3->commitText();
        q->setValue(m_dados.nomecliente, QVariant());
        const QString cod = q->asString(QStringLiteral("IDCLIENTE")).trimmed();
        if (cod.isEmpty()) {
            bt_busca_cliClick();
            return;
        }
        db::Query c(DM->Database, DM->Transaction);
        if (!registros::localizarcliente(c, cod))
            return;
        q->setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("COD")));
        q->setValue(m_dados.nomecliente, c.value(QStringLiteral("RAZAO")));
        clienteescolhido(c);
        focusNextChild();
    });
}

void TFormVenda::clienteescolhido(const db::Query &) {}

void TFormVenda::sDBEdit5KeyDown()
{
    executar([this] {
        db::Dataset *q = cabecalho();
        if (q->editing()
            && registros::funcionario(q, sDBEdit5, QStringLiteral("IDVENDEDOR"), m_dados.nomevendedor,
                                      QStringLiteral("VENDEDOR"), 1, this))
            focusNextChild();
    });
}

// ---------------------------------------------------------------- totals

void TFormVenda::ligartotal(ui::DBEdit *porc, ui::DBEdit *valor, const char *subtotal, double teto)
{
    for (ui::DBEdit *e : {porc, valor})
        connect(e, &QLineEdit::textEdited, this, [=, this] { totaldigitado(e, porc, valor, subtotal, teto); });
}

void TFormVenda::totaldigitado(ui::DBEdit *e, ui::DBEdit *porc, ui::DBEdit *valor, const char *subtotal, double teto)
{
    executar([=, this] {
        db::Dataset *q = cabecalho();
        if (!q->editing())
            return;
        e->commitText();
        const QString p = porc->link()->field(), v = valor->link()->field();
        const double sub = q->asFloat(QString::fromLatin1(subtotal));
        if (e == porc) {
            double x = q->asFloat(p);
            if (x > teto) {
                x = teto;
                q->setValue(p, x);
                e->setText(QString::number(teto));
            }
            q->setValue(v, numerosvenda::centavos(sub * x / 100.0));
        } else {
            // no subtotal, no percentage to derive
            q->setValue(p, sub != 0 ? q->asFloat(v) / sub * 100.0 : 0.0);
        }
        m_dados.somatotal();
    });
}

void TFormVenda::ligarvalor(ui::DBEdit *e)
{
    connect(e, &QLineEdit::textEdited, this, [this, e] {
        executar([this, e] {
            if (!cabecalho()->editing())
                return;
            e->commitText();
            m_dados.somatotal();
        });
    });
}

void TFormVenda::numerarlinhas(const QString &campo, const QString &numero, const QVariant &empresa)
{
    for (db::Dataset *l : {m_dados.produtos, m_dados.servicos})
        for (int i = 0; i < l->recordCount(); ++i) {
            l->setRecNo(i);
            if (!l->asString(campo).isEmpty())
                continue;
            l->edit();
            l->setValue(campo, numero);
            l->setValue(QStringLiteral("EMPRESA"), empresa);
            l->post();
        }
}

// ---------------------------------------------------------------- keys

bool TFormVenda::enter(QObject *watched, QKeyEvent *k)
{
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    if (k->modifiers() & Qt::ControlModifier) {
        const QList<QObject *> prod = {ed_codprod, cb_descprod, ed_qtde, ed_unitario, ed_descp, ed_descv, ed_obs};
        const QList<QObject *> serv = {ed_codserv, cb_descserv, ed_qtdeserv, ed_unitserv, m_obsserv};
        if (prod.contains(watched)) {
            bt_prod_incluirClick();
            return true;
        }
        if (watched && serv.contains(watched)) {
            bt_serv_incluirClick();
            return true;
        }
    }
    if (watched == sDBEdit3)
        sDBEdit3KeyDown();
    else if (watched == sDBEdit5)
        sDBEdit5KeyDown();
    else if (watched == ed_codprod)
        ed_codprodEnter();
    else if (watched == ed_codbarras)
        ed_codbarrasEnter();
    else if (watched == ed_codserv)
        ed_codservEnter();
    else if (watched == cb_descprod)
        cb_descprodChange();
    else if (watched == cb_descserv)
        cb_descservChange();
    else
        return false;
    return true;
}

bool TFormVenda::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && enter(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormVenda::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
