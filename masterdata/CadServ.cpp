/*
 * Binds a dialog's boxes straight to the current row of DM->ServQuery, so typing changes that row
 * and the dialog holds no copy of it. The row must already be in insert or edit state, since both
 * the group lookup and the save return at once otherwise. Leaving the group code box, or Enter in
 * it, looks up the group's name and falls back to the picker. Saving posts the row under a
 * savepoint and commits; each other way out cancels the pending edit.
 */
#include "CadServ.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "BuscaGrupoServ.h"
#include "Contexto.h"
#include "DM.h"
#include "GruposServ.h"
#include "Numeracao.h"
#include "OpcoesConfig.h"
#include "TabelasPreco.h"
#include "db/Transaction.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TCadServForm *CadServForm = nullptr;

namespace {

int cadserv_empresa()
{
    return empresaatual();
}

} // namespace

// DM and its ServQuery must exist before the form is built, because the boxes take the dataset
// pointer here. Labels and prices stay unnamed and all visible until FormShow runs.
TCadServForm::TCadServForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CadServForm"));
    setWindowTitle(QStringLiteral("Cadastro de Serviço"));
    db::Dataset *s = DM->ServQuery;
    auto edit = [this, s](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(s, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };

    ed_nservico = edit("ed_nservico", "NSERVICO");
    // Digits only, but the pattern also accepts an empty box, which is how the user asks
    // bt_gravarClick for an automatic number.
    ed_nservico->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_nservico));
    ed_nservico->setMaxLength(20);
    ed_descricao = edit("ed_descricao", "DESCRICAO");
    ed_descricao->setMaxLength(500);
    ed_unidade = edit("ed_unidade", "UNIDADE");
    ed_unidade->setMaxLength(3);
    const char *valores[] = {"VALOR", "VALOR2", "VALOR3"};
    for (int i = 0; i < 3; ++i) {
        s->setDisplayFormat(QString::fromLatin1(valores[i]), QStringLiteral("2"));
        // The index ties box to field: i = 0 gives "ed_valor1" on VALOR, i = 2 gives "ed_valor3"
        // on VALOR3. The temporary name lives until the call ends, and edit() copies it.
        ed_valor[i] = edit(QStringLiteral("ed_valor%1").arg(i + 1).toLatin1().constData(), valores[i]);
        ed_valor[i]->setAlignment(Qt::AlignRight);
        lb_valor[i] = rotulo(QString());
        lb_valor[i]->setObjectName(QStringLiteral("lb_valor%1").arg(i + 1));
    }
    ed_grupocod = edit("ed_grupocod", "GRUPOCOD");
    ed_grupocod->setMaxLength(20);
    ed_grupo = edit("ed_grupo", "GRUPO");
    // Neither typing nor tabbing reaches this box: the name follows from the group code, so a
    // hand-typed one could contradict it.
    ed_grupo->setReadOnly(true);
    ed_grupo->setFocusPolicy(Qt::NoFocus);
    bt_localizargrupo = new QPushButton(QStringLiteral("Localizar Grupo"), this);
    bt_localizargrupo->setObjectName(QStringLiteral("bt_localizargrupo"));
    bt_grupos = new QPushButton(QStringLiteral("..."), this);
    bt_grupos->setObjectName(QStringLiteral("bt_grupos"));
    bt_grupos->setToolTip(QStringLiteral("Grupos de Serviço"));
    bt_grupos->setFixedWidth(30);
    mm_obs = new ui::DBMemo(s, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setFixedHeight(70);

    gb_notafiscal = new QGroupBox(QStringLiteral("Nota Fiscal"), this);
    gb_notafiscal->setObjectName(QStringLiteral("gb_notafiscal"));
    ed_coditem = edit("ed_coditem", "CODITEM");
    ed_coditem->setMaxLength(10);
    ed_bciss = edit("ed_bciss", "BCISS");
    ed_aliqiss = edit("ed_aliqiss", "ALIQISS");
    cb_tributacao = new ui::DBComboBox(s, QStringLiteral("TRIBUTACAO"),
                                       {QStringLiteral("Normal "), QStringLiteral("Retida"), QStringLiteral("Substituta"),
                                        QStringLiteral("Isenta")},
                                       this);
    cb_tributacao->setObjectName(QStringLiteral("cb_tributacao"));
    bt_pdf = new QPushButton(QStringLiteral("Consultar códigos em arquivo PDF"), gb_notafiscal);
    bt_pdf->setObjectName(QStringLiteral("bt_pdf"));
    auto *gn = new QGridLayout(gb_notafiscal);
    gn->addWidget(rotulo(QStringLiteral("Item Lista de Serviços")), 0, 0);
    gn->addWidget(rotulo(QStringLiteral("Base de Calculo ISS")), 0, 1);
    gn->addWidget(rotulo(QStringLiteral("Alíq. ISS")), 0, 2);
    gn->addWidget(rotulo(QStringLiteral("Situação Tributária")), 0, 3);
    gn->addWidget(ed_coditem, 1, 0);
    gn->addWidget(ed_bciss, 1, 1);
    gn->addWidget(ed_aliqiss, 1, 2);
    gn->addWidget(cb_tributacao, 1, 3);
    gn->addWidget(bt_pdf, 2, 0, 1, 2, Qt::AlignLeft);

    auto *g = new QGridLayout;
    g->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Descrição do Serviço")), 0, 1, 1, 3);
    g->addWidget(ed_nservico, 1, 0);
    g->addWidget(ed_descricao, 1, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Unidade")), 2, 0);
    for (int i = 0; i < 3; ++i)
        g->addWidget(lb_valor[i], 2, 1 + i);
    g->addWidget(ed_unidade, 3, 0);
    for (int i = 0; i < 3; ++i)
        g->addWidget(ed_valor[i], 3, 1 + i);
    g->addWidget(rotulo(QStringLiteral("Grupo")), 4, 0);
    auto *grupo = new QHBoxLayout;
    grupo->addWidget(ed_grupocod);
    grupo->addWidget(bt_localizargrupo);
    grupo->addWidget(ed_grupo, 1);
    grupo->addWidget(bt_grupos);
    g->addLayout(grupo, 5, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Anotações Gerais")), 6, 0, 1, 4);
    g->addWidget(mm_obs, 7, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        g->setColumnMinimumWidth(c, 130);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar [ESC]"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // In a QDialog push buttons are auto-default, so without this Enter in a text box could click
    // one of them.
    for (QPushButton *b : {bt_gravar, bt_cancelar, bt_localizargrupo, bt_grupos, bt_pdf})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(gb_notafiscal);
    l->addLayout(botoes);
    // The window follows the layout's size hint, so it adapts by itself when FormShow hides price
    // rows or sets longer labels.
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(bt_gravar, &QPushButton::clicked, this, &TCadServForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadServForm::reject);
    connect(bt_localizargrupo, &QPushButton::clicked, this, &TCadServForm::localizargrupo);
    connect(bt_grupos, &QPushButton::clicked, this, &TCadServForm::gruposClick);
    connect(bt_pdf, &QPushButton::clicked, this, &TCadServForm::pdfClick);
    ed_grupocod->installEventFilter(this);
}

// Covers a form destroyed without passing through reject; after a save or a cancel the row is no
// longer being edited and this does nothing.
TCadServForm::~TCadServForm()
{
    cancelarpendentes();
}

void TCadServForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a minimised window is restored; the flag keeps that from
    // running FormShow again and moving the focus.
    if (m_mostrado)
        return;
    m_mostrado = true;
    FormShow();
}

void TCadServForm::FormShow()
{
    // Labels and price boxes show for the first t.quantas tables: with 2, indexes 0 and 1 show and
    // 2 is hidden. All three names are read even so, so nomes needs three entries.
    const TabelasPreco t = tabelaspreco(QStringLiteral("SERV"));
    for (int i = 0; i < 3; ++i) {
        lb_valor[i]->setText(t.nomes[i]);
        lb_valor[i]->setVisible(i < t.quantas);
        ed_valor[i]->setVisible(i < t.quantas);
    }
    ed_descricao->setFocus();
}

// Enter is swallowed after the lookup, so the dialog never sees it and the focus stays in the box.
// FocusOut is passed on, because the box still has to handle it itself.
bool TCadServForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_grupocod) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                grupocodExit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // leaving the window for a message box or the picker is no exit from the box
            const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                grupocodExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the name of the typed group into GRUPO. An unknown code clears the name, warns and opens
// the picker; a database error only shows its message.
void TCadServForm::grupocodExit()
{
    db::Dataset *s = DM->ServQuery;
    if (m_buscandogrupo || !s->editing())
        return;
    // Stays set through the message box and the picker below, whose focus changes could otherwise
    // start a second lookup inside this one. It is restored on each way out, exceptions included.
    const QScopedValueRollback<bool> guarda(m_buscandogrupo, true);
    // An event filter runs before the box gets its own FocusOut, so the typed text has to be
    // committed here before it is used.
    ed_grupocod->commitText();
    const QString codigo = ed_grupocod->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        // among the groups of every company, the first one found
        db::Query q(DM->Database, DM->Transaction);
        // A code shared by groups with IDGRUPO 12 and 40 gives the description of 12.
        q.setSQL(QStringLiteral("select first 1 DESCRICAO from GRUPOSSERV where CODIGO = :codigo order by IDGRUPO"));
        q.setParam(QStringLiteral("codigo"), codigo);
        q.open();
        if (!q.isEmpty()) {
            s->setValue(QStringLiteral("GRUPO"), q.value(QStringLiteral("DESCRICAO")));
            return;
        }
        // Without this the former group's name would stay beside a code it does not belong to. The
        // typed code itself is kept.
        s->setValue(QStringLiteral("GRUPO"), QVariant());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Placed after the try block so that the query is already destroyed while the modal windows
    // are open.
    ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Grupo não localizado"), ui::Icon::Warning,
                   QMessageBox::Ok, QMessageBox::Ok, this);
    localizargrupo();
}

void TCadServForm::localizargrupo()
{
    ui::executar(BuscaGrupoServForm, this);
}

void TCadServForm::gruposClick()
{
    ui::executar(GruposServForm, this);
}

void TCadServForm::pdfClick()
{
    // Looked up beside the executable, so the working directory the program was started from does
    // not matter.
    const QString arquivo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("clistaservicos.pdf"));
    if (!QFileInfo::exists(arquivo)) {
        ui::warning(ui::ATENCAO, QStringLiteral("Arquivo não localizado:\n%1").arg(QDir::toNativeSeparators(arquivo)), this);
        return;
    }
    ui::openDocument(arquivo);
}

// Numbering, posting and committing succeed together or the dialog stays open with the row still
// at hand. The order matters: boxes first, then the number, then the post.
void TCadServForm::bt_gravarClick()
{
    db::Dataset *s = DM->ServQuery;
    if (!s->editing())
        return;
    // The search is recursive, so it also reaches the boxes that the layout moved into
    // gb_notafiscal, and the hidden prices. It must come before the NSERVICO test, which reads the
    // row and not the box.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    const int empresa = cadserv_empresa();
    // Opened before the number is taken, so a failed post undoes the numbering too, without
    // discarding earlier work in the shared transaction.
    db::SavepointGuard guarda(DM->Transaction);
    bool numerou = false;
    try {
        // A typed number such as 15 is kept as it is; an empty or blank one is replaced by the
        // company's next number.
        if (s->asString(QStringLiteral("NSERVICO")).trimmed().isEmpty()) {
            const int digitos = int(opcoesconfig::inteiro(QStringLiteral("SERV_QTDEDIGCODPROD")));
            s->setValue(QStringLiteral("NSERVICO"),
                        proximonumero(DM->Transaction, Numeracao(QStringLiteral("SERVICOS"), QStringLiteral("NSERVICO"), digitos),
                                      empresa));
            numerou = true;
        }
        // Written on edits as well as inserts, so a saved service always carries the current
        // company.
        s->setValue(QStringLiteral("EMPRESA"), empresa);
        s->post();
        guarda.release();
        // Commits everything pending in DM->Transaction, not just this row, and keeps the
        // transaction context open for the other datasets.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        // the number went back with the savepoint: the next "Gravar" takes a new one
        if (numerou && s->editing())
            s->setValue(QStringLiteral("NSERVICO"), QVariant());
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

// May be called repeatedly: once the edit is cancelled or posted, editing() is false and nothing
// happens. A null DM is tolerated.
void TCadServForm::cancelarpendentes()
{
    if (DM && DM->ServQuery->editing())
        DM->ServQuery->cancel();
}

// Esc, the window's close button and "Cancelar" all arrive here. The row is cancelled before the
// dialog closes, so the opener does not get the dataset back in the middle of an edit.
void TCadServForm::reject()
{
    cancelarpendentes();
    QDialog::reject();
}
