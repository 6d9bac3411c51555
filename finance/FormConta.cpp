/*
 * Edits the current row of the receivables or payables dataset through widgets bound straight to
 * it, so typed values live in the row and not in the form. The receber flag picks columns, labels
 * and lists, and lancamento picks between a plain form and a tabbed one with linked accounts and
 * attachments. Searches for the counterparty and the plan of account also work on that row. Saving
 * validates, posts inside a savepoint and commits; leaving through reject() cancels the pending
 * edit.
 */
#include "FormConta.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AnexosConta.h"
#include "Baixa.h"
#include "Contexto.h"
#include "Contraparte.h"
#include "DM.h"
#include "LookupPlanoConta.h"
#include "Pagamento.h"
#include "Recebimento.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

// DM and its queries must exist before the form, since each bound widget takes m_q as it is
// created.
FormConta::FormConta(bool receber, bool lancamento, QWidget *parent)
    : ui::DialogoCadastro(parent), m_receber(receber), m_q(receber ? DM->ContasRecQuery : DM->ContasPagQuery)
{
    m_q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("2"));
    QWidget *principal = this;
    // The tabs are made only outside lancamento; further down the code tests the paginas pointer,
    // not the flag.
    if (!lancamento) {
        paginas = new QTabWidget(this);
        paginas->setObjectName(QStringLiteral("paginas"));
        tab_principal = new QWidget(paginas);
        principal = tab_principal;
    }

    ed_codigo = campo(receber ? "IDCONTAREC" : "IDCONTAPAG", 0);
    ed_codigo->setReadOnly(true);
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    ed_nomeconta = campo("NOMECONTA", 70);
    lk_plano = new TLookupPlanoConta(m_q, QStringLiteral("IDPLANOCONTA"), DM->PlanodecontaQuery, this);
    lk_plano->setObjectName(QStringLiteral("IDPLANOCONTA"));
    connect(lk_plano, &TLookupPlanoConta::enterPressed, this, &FormConta::lk_planoEnter);
    if (!receber) {
        cb_tipo = lista("FORNEORFUNC", {QStringLiteral("Fornecedor"), QStringLiteral("Funcionário")});
        // activated fires only on a choice by the user, so showing a row with another type does
        // not wipe its supplier.
        connect(cb_tipo, &QComboBox::activated, this, &FormConta::cb_tipoChange);
    }
    ed_cod = campo(receber ? "IDCLIENTE" : "IDFORNE", 20);
    ed_nome = campo(receber ? "CLIENTE" : "FORNECEDOR", 150);
    ed_nome->setReadOnly(true);
    ed_nome->setMinimumWidth(220);
    // Both fields are watched because Enter in them starts a search; see eventFilter().
    ed_cod->installEventFilter(this);
    ed_nome->installEventFilter(this);
    bt_localizar = new QPushButton(QStringLiteral("Localizar"), this);
    bt_localizar->setObjectName(QStringLiteral("bt_localizar"));
    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    connect(bt_localizar, &QPushButton::clicked, this, &FormConta::bt_localizarClick);
    connect(bt_cadastrar, &QPushButton::clicked, this, &FormConta::bt_cadastrarClick);
    ed_parcela = campo("PARCELA", 5);
    ed_ndoc = campo("NDOC", 20);
    cb_tipodoc = lista("TIPODOC");
    cb_especie = lista("ESPECIE");
    cb_centrocusto = lista("CENTROCUSTO");
    sDBDateEdit1 = new ui::DBDateEdit(m_q, QStringLiteral("DATACAD"), this);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    // Without this field bt_gravarClick does not demand a due date either.
    if (!lancamento) {
        sDBDateEdit2 = new ui::DBDateEdit(m_q, QStringLiteral("DATAVENCTO"), this);
        sDBDateEdit2->setObjectName(QStringLiteral("sDBDateEdit2"));
    }
    DBAdvEdit1 = campo("VALOR", 0, "DBAdvEdit1");
    DBAdvEdit1->setAlignment(Qt::AlignRight);
    mm_descricao = new ui::DBMemo(m_q, QStringLiteral("DESCRICAO"), this);
    mm_descricao->setObjectName(QStringLiteral("DESCRICAO"));
    mm_descricao->setTabChangesFocus(true);
    mm_descricao->setMaximumHeight(70);
    if (receber && !lancamento)
        cb_chbanco = lista("CH_BANCO");

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Push buttons in a dialog are auto-default, so Enter in a field could otherwise press Gravar
    // or Cancelar.
    bt_gravar->setAutoDefault(false);
    bt_cancelar->setAutoDefault(false);
    ui::aoclicar(bt_gravar, this, &FormConta::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &FormConta::reject);

    QFont negrito = font();
    negrito.setBold(true);
    auto *g = m_grade = new QGridLayout;
    int r = 1;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_codigo, r, 1);
    g->addWidget(rotulo(lancamento ? QStringLiteral("Descrição da Conta") : QStringLiteral("Histórico Lançamento")), r,
                 2);
    g->addWidget(ed_nomeconta, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Plano de Conta")), r, 0);
    auto *plano = new QHBoxLayout;
    plano->addWidget(lk_plano, 1);
    plano->addWidget(rotulo(QStringLiteral("[ENTER] ")));
    g->addLayout(plano, r++, 1, 1, 3);
    if (cb_tipo) {
        g->addWidget(rotulo(QStringLiteral("Tipo")), r, 0);
        g->addWidget(cb_tipo, r++, 1);
    }
    g->addWidget(rotulo(receber ? QStringLiteral("Cod. Cliente") : QStringLiteral("Cod.")), r, 0);
    g->addWidget(ed_cod, r, 1);
    g->addWidget(rotulo(receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor / Funcionário")), r, 2);
    auto *nome = new QHBoxLayout;
    nome->addWidget(ed_nome, 1);
    nome->addWidget(bt_localizar);
    nome->addWidget(bt_cadastrar);
    g->addLayout(nome, r++, 3);
    g->addWidget(rotulo(receber ? QStringLiteral("[ENTER] para localizar cliente ")
                                : QStringLiteral("[ENTER] para localizar")),
                 r++, 3);
    g->addWidget(rotulo(QStringLiteral("Parcela")), r, 0);
    g->addWidget(ed_parcela, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nº do Documento")), r, 2);
    g->addWidget(ed_ndoc, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo do Documento")), r, 0);
    g->addWidget(cb_tipodoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Espécie")), r, 2);
    g->addWidget(cb_especie, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), r, 0);
    g->addWidget(cb_centrocusto, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 2);
    g->addWidget(sDBDateEdit1, r++, 3);
    auto *lvalor = rotulo(QStringLiteral("Valor da Conta"));
    lvalor->setFont(negrito);
    g->addWidget(lvalor, r, 0);
    auto *valor = new QHBoxLayout;
    valor->addWidget(rotulo(QStringLiteral("R$ ")));
    valor->addWidget(DBAdvEdit1, 1);
    g->addLayout(valor, r, 1);
    if (sDBDateEdit2) {
        auto *lvenc = rotulo(QStringLiteral("Vencimento"));
        lvenc->setFont(negrito);
        g->addWidget(lvenc, r, 2);
        g->addWidget(sDBDateEdit2, r, 3);
    }
    // The amount row does not advance r itself, because its due date half is optional.
    ++r;
    g->addWidget(rotulo(QStringLiteral("Observações")), r++, 0);
    g->addWidget(mm_descricao, r++, 0, 1, 4);
    g->setColumnStretch(3, 1);
    // Keeps the next free row, where acrescentar() goes on adding boxes.
    m_linha = r;

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    if (paginas) {
        auto *lp = new QVBoxLayout(tab_principal);
        lp->addLayout(g);
        lp->addStretch();
        l->addWidget(paginas, 1);

        gb_anexos = new QGroupBox(QStringLiteral("Anexos (digitalizações)"), this);
        gb_anexos->setObjectName(QStringLiteral("gb_anexos"));
        // Created as a child of the form like any other field; adding it to the group box's layout
        // moves it there.
        auto *possui = campo("ANEXOS", 5);
        possui->setReadOnly(true);
        possui->setFocusPolicy(Qt::NoFocus);
        bt_anexos = new QPushButton(QStringLiteral("Visualizar / \nCadastrar"), gb_anexos);
        bt_anexos->setObjectName(QStringLiteral("bt_anexos"));
        auto *la = new QHBoxLayout(gb_anexos);
        la->addWidget(new QLabel(QStringLiteral("Possui Anexos"), gb_anexos));
        la->addWidget(possui);
        la->addWidget(bt_anexos);
        acrescentar(gb_anexos);

        // The linked accounts page needs the table, its open and settled situations and the
        // captions of the two totals, which differ between the two kinds of account.
        const QString tabela = receber ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG");
        vinculadas = receber ? new ContasVinculadas(tabela, contasrec::ARECEBER, contasrec::RECEBIDA,
                                                    QStringLiteral("Total a Receber"), QStringLiteral("Total Recebido"))
                             : new ContasVinculadas(tabela, contaspag::APAGAR, contaspag::PAGA,
                                                    QStringLiteral("Total a Pagar"), QStringLiteral("Total Pago"));
        anexos = new AnexosConta(receber ? QStringLiteral("rec") : QStringLiteral("pag"), m_q,
                                 receber ? QStringLiteral("IDCONTAREC") : QStringLiteral("IDCONTAPAG"));
        m_paginas = std::make_unique<PaginasConta>(paginas, tab_principal, m_q, vinculadas, anexos, bt_anexos);
        tab_vinculadas = m_paginas->vinculadas;
        tab_anexos = m_paginas->anexos;
    } else {
        l->addLayout(g);
        l->addStretch();
    }
    l->addLayout(botoes);

    // Runs last because it needs the combos to exist. cb_chbanco is created only for receivables
    // outside lancamento. On a database error the form stays usable with the lists incomplete.
    try {
        baixa::carregarlistas(cb_tipodoc, cb_centrocusto, cb_especie, cb_chbanco, lk_plano, tipoplano());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

FormConta::~FormConta() = default;

// A width of 0 sets no maximum length. The object name is the column's unless another is given.
ui::DBEdit *FormConta::campo(const char *coluna, int largura, const char *nome)
{
    auto *e = new ui::DBEdit(m_q, QString::fromLatin1(coluna), this);
    e->setObjectName(QString::fromLatin1(nome ? nome : coluna));
    if (largura)
        e->setMaxLength(largura);
    return e;
}

ui::DBComboBox *FormConta::lista(const char *coluna, const QStringList &itens)
{
    auto *c = new ui::DBComboBox(m_q, QString::fromLatin1(coluna), itens, this);
    c->setObjectName(QString::fromLatin1(coluna));
    return c;
}

QLabel *FormConta::rotulo(const QString &texto)
{
    return new QLabel(texto, this);
}

// Each box spans the four columns and moves m_linha on, so boxes appear in the order of the calls.
void FormConta::acrescentar(QWidget *caixa)
{
    m_grade->addWidget(caixa, m_linha++, 0, 1, 4);
}

// For payables the type is read from the row at each call, so it follows cb_tipo and can be empty.
QString FormConta::tipo() const
{
    return m_receber ? contraparte::CLIENTE : m_q->asString(QStringLiteral("FORNEORFUNC"));
}

QString FormConta::tipoplano() const
{
    return m_receber ? QStringLiteral("Receitas") : QStringLiteral("Despesas");
}

void FormConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag keeps FormShow() to the
    // first one.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void FormConta::FormShow()
{
    // Passes true only for a row being edited; a row being inserted gives false.
    if (m_paginas)
        m_paginas->mostrar(m_q->state() == db::DatasetState::Edit, gb_anexos);
    ed_nomeconta->setFocus();
}

// A code belongs to one type of counterparty, so changing the type clears both the code and the
// name.
void FormConta::cb_tipoChange()
{
    if (!m_q->editing())
        m_q->edit();
    m_q->setValue(QStringLiteral("IDFORNE"), QVariant());
    m_q->setValue(QStringLiteral("FORNECEDOR"), QVariant());
}

// Returning true consumes Enter, so it does not go on to the field or the dialog. The code field
// looks up what was typed, while the name field, being read-only, opens the search.
bool FormConta::eventFilter(QObject *watched, QEvent *event)
{
    if (contraparte::teclaenter(event)) {
        if (watched == ed_cod) {
            ed_codEnter();
            return true;
        }
        if (watched == ed_nome) {
            bt_localizarClick();
            return true;
        }
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

void FormConta::ed_codEnter()
{
    // The filter catches the key before the field handles it, so the typed text has to be
    // committed to the row here.
    ed_cod->commitText();
    const QString cod = ed_cod->text().trimmed();
    const QString t = tipo();
    if (!m_q->editing())
        m_q->edit();
    // The old name is cleared before the lookup, so a code that is not found cannot keep the
    // previous name beside it.
    m_q->setValue(m_receber ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR"), QVariant());
    if (t.isEmpty())
        return;
    // Enter on an empty code opens the search instead. With no type chosen the method has already
    // returned, since there is nothing to search in.
    if (cod.isEmpty()) {
        bt_localizarClick();
        return;
    }
    try {
        // Focus moves on only when the code was found; otherwise it stays for another try.
        if (contraparte::porcodigo(m_q, t, cod))
            focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void FormConta::bt_localizarClick()
{
    contraparte::localizar(tipo(), this);
}

void FormConta::bt_cadastrarClick()
{
    contraparte::cadastrar(tipo(), this);
}

void FormConta::lk_planoEnter()
{
    baixa::escolherplano(m_q, lk_plano, tipoplano(), this);
}

void FormConta::bt_gravarClick()
{
    // Commits text still held in the edits, so that the checks below and the snapshot see what is
    // on the screen.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    // The text is tested, not the id, because this same text is saved as GRUPO.
    if (lk_plano->currentText().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"), this);
        lk_plano->setFocus();
        return;
    }
    if (sDBDateEdit2 && m_q->isNull(QStringLiteral("DATAVENCTO"))) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!"), this);
        sDBDateEdit2->setFocus();
        return;
    }
    // Further checks run after the two built in here; a false result ends the save with the dialog
    // still open.
    if (!conferir())
        return;
    // the row as typed, given back when the save fails after posting it and is undone
    const db::Dataset::Snapshot antes = m_q->snapshot();
    try {
        // An exception before release() undoes the post and whatever the two hooks wrote in the
        // database.
        db::SavepointGuard guarda(DM->Transaction);
        if (!m_q->editing())
            m_q->edit();
        // GRUPO and EMPRESA are set at each save, so GRUPO follows the chosen plan and the row
        // takes the current company.
        m_q->setValue(QStringLiteral("GRUPO"), lk_plano->currentText());
        m_q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        antesdepostar(m_q);
        m_q->post();
        // Runs inside the savepoint, so an exception from it undoes the posted row as well.
        depoisdepostar(m_q);
        // Released before the commit, when there is nothing left to undo on its own.
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        m_q->restore(antes);
        const auto *erro = dynamic_cast<const db::DbError *>(&e);
        ui::error(ui::ERRO, erro ? erro->message() : QString::fromStdString(e.what()), this);
        return;
    }
    // Reached only after the commit, so an accepted dialog means a saved account.
    accept();
}

// Cancelar, Esc and closing the window all end up here, so none of them leaves the dataset in edit
// mode.
void FormConta::reject()
{
    if (m_q->editing())
        m_q->cancel();
    QDialog::reject();
}
