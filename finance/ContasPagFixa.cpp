/*
 * Edits the fixed payables of the current company and, on request, turns them into payables of the
 * current month. Row editing follows the CadastroGrade cycle, with the overrides here adding a
 * default day, the account plan's text and the lock on the launch button. Enter in the plan or
 * party fields opens a picker. Launching asks for confirmation, counts what was already launched
 * this month, asks again if there is any, and then creates the payables and commits them in the
 * data module's transaction.
 */
#include "ContasPagFixa.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

#include "Baixa.h"
#include "Contraparte.h"
#include "LookupPlanoConta.h"
#include "Contexto.h"
#include "DM.h"
#include "EscolhaPlanoConta.h"
#include "Pagamento.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TContasPagFixaForm *ContasPagFixaForm = nullptr;

TContasPagFixaForm::TContasPagFixaForm(QWidget *parent)
    : CadastroGrade({&TDM::ContasPagFixaQuery, QStringLiteral("IDCONTAPAGFIXA"), QStringLiteral("NOMECONTA"), QString(),
                     true},
                    parent)
{
    setObjectName(QStringLiteral("ContasPagFixaForm"));
    setWindowTitle(QStringLiteral("Contas a Pagar - Fixas"));
    db::Dataset *q = DM->ContasPagFixaQuery;
    q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("DIAVENCTO"), QStringLiteral("Dia"), 40},
                         {QStringLiteral("NOMECONTA"), QStringLiteral("Histórico de Lançamento"), 280},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                         {QStringLiteral("GRUPO"), QStringLiteral("Plano de Conta"), 200}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    // The object name is the column name, so a control can be found by the column it edits. A
    // largura of 0 sets no length limit, as for VALOR.
    auto edit = [this, q](const char *coluna, int largura) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(coluna));
        if (largura)
            e->setMaxLength(largura);
        return e;
    };
    auto combo = [this, q](const char *coluna, const QStringList &itens = {}) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(coluna), itens, this);
        c->setObjectName(QString::fromLatin1(coluna));
        return c;
    };
    gb_campos = new QGroupBox(this);
    gb_campos->setObjectName(QStringLiteral("gb_campos"));
    ed_nomeconta = edit("NOMECONTA", 70);
    lk_plano = new TLookupPlanoConta(q, QStringLiteral("IDPLANOCONTA"), DM->PlanodecontaQuery, this);
    lk_plano->setObjectName(QStringLiteral("IDPLANOCONTA"));
    // The picker gets the same "Despesas" that carregarlistas receives below; change both together
    // so that the picker and the lookup list deal with the same kind of plan.
    connect(lk_plano, &TLookupPlanoConta::enterPressed, this, [this, q] {
        baixa::escolherplano(q, lk_plano, QStringLiteral("Despesas"), this);
    });
    // These texts are stored in FORNEORFUNC and later passed to contraparte::localizar, which
    // compares with "Fornecedor" exactly and takes any other text but "Cliente" as an employee.
    // Rewording them would open the wrong picker.
    cb_tipo = combo("FORNEORFUNC", {QStringLiteral("Fornecedor"), QStringLiteral("Funcionário")});
    ed_idforne = edit("IDFORNE", 20);
    ed_fornecedor = edit("FORNECEDOR", 150);
    for (ui::DBEdit *e : {ed_idforne, ed_fornecedor}) {
        // Code and name are not typed here but come from the picker. A read-only line edit still
        // takes focus and key presses, so the event filter can catch Enter on it.
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    ed_ndoc = edit("NDOC", 20);
    ed_valor = edit("VALOR", 0);
    ed_valor->setAlignment(Qt::AlignRight);
    ed_dia = edit("DIAVENCTO", 2);
    // The range is the same for every month, so 31 is accepted here whatever month the account is
    // later launched in.
    ed_dia->setValidator(new QIntValidator(1, 31, ed_dia));
    cb_especie = combo("ESPECIE");
    cb_tipodoc = combo("TIPODOC");
    cb_centrocusto = combo("CENTROCUSTO");
    mm_descricao = new ui::DBMemo(q, QStringLiteral("DESCRICAO"), this);
    mm_descricao->setObjectName(QStringLiteral("DESCRICAO"));
    // Tab moves on to the next control instead of entering a tab character in the notes.
    mm_descricao->setTabChangesFocus(true);
    mm_descricao->setMaximumHeight(60);

    bt_lancar = new QPushButton(QStringLiteral("Lançar Contas"), this);
    bt_lancar->setObjectName(QStringLiteral("bt_lancar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // In a QDialog an auto-default button can be pressed by Enter from another field. Enter opens
    // the pickers on this form, so it must not launch accounts or close the window.
    for (QPushButton *b : {bt_lancar, bt_fechar})
        b->setAutoDefault(false);
    ui::aoclicar(bt_lancar, this, &TContasPagFixaForm::bt_lancarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    // Adding a control to this layout moves it from the form to gb_campos, its new parent.
    // Enabling or disabling the group box therefore governs all the fields at once.
    auto *g = new QGridLayout(gb_campos);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Histórico Lançamento")), r, 0);
    g->addWidget(ed_nomeconta, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Plano de Conta")), r, 0);
    g->addWidget(lk_plano, r, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("[ENTER] ")), r++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo")), r, 0);
    g->addWidget(cb_tipo, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Cod.")), r, 0);
    g->addWidget(ed_idforne, r, 1);
    g->addWidget(rotulo(QStringLiteral("Fornecedor / Funcionário")), r, 2);
    g->addWidget(ed_fornecedor, r++, 3);
    g->addWidget(rotulo(QStringLiteral("[ENTER] para localizar")), r++, 3);
    g->addWidget(rotulo(QStringLiteral("Nº do Documento")), r, 0);
    g->addWidget(ed_ndoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Espécie")), r, 2);
    g->addWidget(cb_especie, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo do Documento")), r, 0);
    g->addWidget(cb_tipodoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Centro de Custo")), r, 2);
    g->addWidget(cb_centrocusto, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Valor da Conta")), r, 0);
    g->addWidget(ed_valor, r, 1);
    g->addWidget(rotulo(QStringLiteral("Dia de Vencimento")), r, 2);
    g->addWidget(ed_dia, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Observações")), r++, 0);
    g->addWidget(mm_descricao, r++, 0, 1, 4);
    g->setColumnStretch(3, 1);
    auto *acoes = new QHBoxLayout;
    acoes->addWidget(bt_cadastrar);
    acoes->addWidget(bt_alterar);
    acoes->addWidget(bt_excluir);
    acoes->addStretch();
    acoes->addWidget(bt_gravar);
    acoes->addWidget(bt_cancelar);
    auto *base = new QHBoxLayout;
    base->addWidget(bt_lancar);
    base->addStretch();
    base->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addWidget(gb_campos);
    l->addLayout(acoes);
    l->addLayout(base);

    // A failure to load the lists is shown and does not leave the constructor, so the form still
    // opens and the grid can be used.
    try {
        baixa::carregarlistas(cb_tipodoc, cb_centrocusto, cb_especie, nullptr, lk_plano, QStringLiteral("Despesas"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    controles({gb_campos, bt_gravar, bt_cancelar}, ed_nomeconta);
    resize(760, 640);
}

TContasPagFixaForm::~TContasPagFixaForm()
{
    // A newer form may already be the global one, in which case the pointer is left alone.
    if (ContasPagFixaForm == this)
        ContasPagFixaForm = nullptr;
}

void TContasPagFixaForm::FormShow()
{
    reabrir(QStringLiteral("select * from CONTASPAGFIXA where EMPRESA = :pempresa order by NOMECONTA"));
}

void TContasPagFixaForm::mudoumodo(bool editando)
{
    // Launching commits the transaction, so it is not offered while a row is half edited. The
    // fields and the save buttons were handed to the base class through controles and need nothing
    // here.
    bt_lancar->setEnabled(!editando);
}

// The kind is read from the row and not from the combo. Enter is consumed even when no kind is
// chosen yet, so it does nothing then instead of travelling on to the dialog; all other events go
// to the base class.
bool TContasPagFixaForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ed_idforne || watched == ed_fornecedor) && contraparte::teclaenter(event)) {
        const QString tipo = DM->ContasPagFixaQuery->asString(QStringLiteral("FORNEORFUNC"));
        if (!tipo.isEmpty())
            contraparte::localizar(tipo, this);
        return true;
    }
    return CadastroGrade::eventFilter(watched, event);
}

void TContasPagFixaForm::novalinha(db::Dataset &ds)
{
    // Gives a row whose day is never touched a value inside the validator's range.
    ds.setValue(QStringLiteral("DIAVENCTO"), QStringLiteral("1"));
}

// The row holds the plan twice, as the key IDPLANOCONTA and as the text GRUPO that the grid shows.
// Copying the text at each save keeps it matching the plan selected at that moment. Nothing is
// checked here, so the save is never refused.
bool TContasPagFixaForm::antesdegravar(db::Dataset &ds)
{
    ds.setValue(QStringLiteral("GRUPO"), lk_plano->currentText());
    return true;
}

void TContasPagFixaForm::excluido()
{
    // Queries the list again after a deletion, so the grid shows what the database now holds.
    FormShow();
}

void TContasPagFixaForm::bt_lancarClick()
{
    if (ui::messageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Confirma lançamento das contas fixas no contas a pagar desse mês?"),
                       ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    // Taken once, so the count and the launch use the same day even if midnight passes while the
    // second question is open.
    const QDate hoje = QDate::currentDate();
    try {
        const int ja = fixasjalancadas(DM->Transaction, empresaatual(), hoje);
        // With ja = 0 the second question is skipped. With ja = 3 it warns about 3 accounts and
        // has "No" as its default button, because going on creates them a second time.
        if (ja > 0
            && ui::messageBox(QStringLiteral("Atenção"),
                              QStringLiteral("%1 conta(s) fixa(s) já foi(ram) lançada(s) no contas a pagar deste mês.\n"
                                             "Lançar novamente duplicará essas contas. Deseja continuar?")
                                  .arg(ja),
                              ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                   != QMessageBox::Yes)
            return;
        lancarcontasfixas(DM->Transaction, empresaatual(), hoje);
        // Reached only when the launch raised nothing. The retaining commit makes the new payables
        // permanent and keeps the transaction going for further work.
        DM->Transaction->commitRetaining();
    } catch (const ErroRecebimento &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Contas lançadas com sucesso no contas a pagar!"), this);
}
