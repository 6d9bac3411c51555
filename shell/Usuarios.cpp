/*
 * Runs the user dialog over the shared dataset DM->UsuariosQuery, switching between browsing,
 * where the grid is live and the fields are locked, and editing, where it is the reverse. Some
 * fields are bound to the dataset; the passwords, profile, limit and company are not, so
 * carregarlinha fills them from the current row and bt_gravarClick writes them back. Adding or
 * altering puts the dataset into an edit state, and saving or cancelling leads back through
 * carregarlinha and navegando. Closing the dialog cancels an edit still open.
 */
#include "ui/Maiusculas.h"
#include "ui/Exclusao.h"
#include "Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "DM.h"
#include "Principal.h"
#include "Senha.h"
#include "ui/BotoesCadastro.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

// Null at start; registrarShellTelas passes this pointer to the screen registry together with the
// form's name.
TUsuariosForm *UsuariosForm = nullptr;

namespace {

using ui::ATENCAO;

// Turns letters into capitals as they are typed.
using ui::Maiusculas;

// The administrator is the user with IDUSUARIO 1, whatever its login. A closed dataset or one
// without a current row gives false.
bool administrador(const db::Dataset *q)
{
    return q->active() && q->recNo() >= 0 && q->value(QStringLiteral("IDUSUARIO")).toLongLong() == 1;
}

} // namespace

TUsuariosForm::TUsuariosForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UsuariosForm"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    db::Dataset *q = DM->UsuariosQuery;
    // Has this form as its parent and so goes away with it, unlike the users dataset, which
    // belongs to DM and is shared.
    EmpresasQuery = new db::Query(DM->Database, DM->Transaction, this);
    EmpresasQuery->setObjectName(QStringLiteral("EmpresasQuery"));

    grid_usuarios = new ui::DBGrid(this);
    grid_usuarios->setObjectName(QStringLiteral("grid_usuarios"));
    grid_usuarios->setDataset(q);
    grid_usuarios->setColumns({{QStringLiteral("LOGIN"), QStringLiteral("Login"), 150},
                               {QStringLiteral("ULTIMOACESSO"), QStringLiteral("Ultimo Acesso"), 130}});
    grid_usuarios->horizontalHeader()->setStretchLastSection(true);
    grid_usuarios->setMinimumWidth(300);

    const ui::BotoesCadastro botoes(this);
    bt_cadastrar = botoes.cadastrar;
    bt_alterar = botoes.alterar;
    bt_excluir = botoes.excluir;
    bt_gravar = botoes.gravar;
    bt_cancelar = botoes.cancelar;

    ed_login = new ui::DBEdit(q, QStringLiteral("LOGIN"), this);
    ed_login->setObjectName(QStringLiteral("ed_login"));
    ed_login->setMaxLength(20);
    ed_login->setValidator(new Maiusculas(ed_login));
    // Password boxes are plain line edits, not bound to the dataset, so the typed text never
    // enters the record; bt_gravarClick stores its hash. The capitals validator applies here too,
    // so the hash is made from the text as capitalised.
    auto senha = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setEchoMode(QLineEdit::Password);
        // The style property takes a character code; 42 is the asterisk.
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        e->setValidator(new Maiusculas(e));
        e->setMaxLength(20);
        return e;
    };
    ed_senha = senha("ed_senha");
    ed_confirmasenha = senha("ed_confirmasenha");
    ed_dica = new ui::DBEdit(q, QStringLiteral("DICA"), this);
    ed_dica->setObjectName(QStringLiteral("ed_dica"));
    ed_dica->setMaxLength(50);
    cb_perfil = new QComboBox(this);
    cb_perfil->setObjectName(QStringLiteral("cb_perfil"));
    // Editable so that a stored profile missing from the list can still be shown. NoInsert keeps
    // typed text from becoming a new entry, and bt_gravarClick checks the name against the table.
    cb_perfil->setEditable(true);
    cb_perfil->setInsertPolicy(QComboBox::NoInsert);
    cb_perfil->lineEdit()->setMaxLength(50);
    ed_codfunc = new ui::DBEdit(q, QStringLiteral("IDFUNC"), this);
    ed_codfunc->setObjectName(QStringLiteral("ed_codfunc"));
    // At most nine digits, so the largest code, 999999999, still fits a 32-bit integer. An empty
    // text is allowed and means no employee.
    ed_codfunc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), ed_codfunc));
    ed_codfunc->setFixedWidth(70);
    // Routes Enter in this box to the employee lookup; see eventFilter.
    ed_codfunc->installEventFilter(this);
    ed_funcionario = new ui::DBEdit(q, QStringLiteral("FUNCIONARIO"), this);
    ed_funcionario->setObjectName(QStringLiteral("ed_funcionario"));
    // Locked because the name follows from the employee code; typing it here could make the two
    // disagree.
    ed_funcionario->setReadOnly(true);
    ed_funcionario->setFocusPolicy(Qt::NoFocus);
    ck_limitar = new QCheckBox(QStringLiteral("Limitar a uma empresa"), this);
    ck_limitar->setObjectName(QStringLiteral("ck_limitar"));
    cb_empresa = new QComboBox(this);
    cb_empresa->setObjectName(QStringLiteral("cb_empresa"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(bt_cadastrar);
    topo->addWidget(bt_alterar);
    topo->addWidget(bt_excluir);
    topo->addStretch();
    auto *funcionario = new QHBoxLayout;
    funcionario->addWidget(ed_codfunc);
    funcionario->addWidget(ed_funcionario, 1);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Login"), ed_login);
    campos->addRow(QStringLiteral("Senha"), ed_senha);
    campos->addRow(QStringLiteral("Confirmar Senha"), ed_confirmasenha);
    campos->addRow(QStringLiteral("Dica de Senha"), ed_dica);
    campos->addRow(QStringLiteral("Perfil de Acesso"), cb_perfil);
    campos->addRow(QStringLiteral("Funcionário"), funcionario);
    campos->addRow(QString(), ck_limitar);
    campos->addRow(QStringLiteral("Empresa"), cb_empresa);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(bt_gravar);
    rodape->addWidget(bt_cancelar);
    auto *direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addLayout(campos);
    direita->addStretch();
    direita->addLayout(rodape);
    auto *l = new QHBoxLayout(this);
    l->addWidget(grid_usuarios);
    l->addLayout(direita, 1);
    setTabOrder(ed_login, ed_senha);
    setTabOrder(ed_senha, ed_confirmasenha);
    setTabOrder(ed_confirmasenha, ed_dica);
    setTabOrder(ed_dica, cb_perfil);
    setTabOrder(cb_perfil, ed_codfunc);
    setTabOrder(ed_codfunc, ck_limitar);
    setTabOrder(ck_limitar, cb_empresa);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TUsuariosForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TUsuariosForm::bt_alterarClick);
    connect(grid_usuarios, &ui::DBGrid::rowDoubleClicked, this, &TUsuariosForm::bt_alterarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TUsuariosForm::bt_excluirClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TUsuariosForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TUsuariosForm::bt_cancelarClick);
    // Uses clicked, not toggled, because clicked is not sent by setChecked; carregarlinha can then
    // set the box without running the handler.
    connect(ck_limitar, &QCheckBox::clicked, this, &TUsuariosForm::ck_limitarClick);
    // leaving the code empty clears the employee's name
    connect(ed_codfunc, &QLineEdit::editingFinished, this, [this] {
        db::Dataset *u = DM->UsuariosQuery;
        if (u->editing() && ed_codfunc->text().trimmed().isEmpty())
            u->setValue(QStringLiteral("FUNCIONARIO"), QVariant());
    });
    // Moving to another row or reloading the rows refreshes the unbound controls. During an edit
    // this must not happen, as carregarlinha would wipe the typed passwords and the choices not
    // yet saved.
    for (auto sinal : {&db::Query::currentChanged, &db::Query::rowsChanged})
        connect(q, sinal, this, [this] {
            if (!DM->UsuariosQuery->editing())
                carregarlinha();
        });

    navegando();
    // The size is fixed at the larger of hint and minimum, taken separately for width and height:
    // a hint of 700 by 300 gives 700 by 380.
    setFixedSize(sizeHint().expandedTo(QSize(640, 380)));
}

// Show events also arrive when a hidden or minimised window comes back, so the flag limits loading
// to the first one of this instance.
void TUsuariosForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Loads the users first, then the two lists the fields choose from. A database error stops the
// sequence at that point, but the controls are still brought into the browsing state afterwards.
void TUsuariosForm::FormShow()
{
    db::Dataset *q = DM->UsuariosQuery;
    try {
        q->close();
        q->setSQL(QStringLiteral("select * from usuarios order by login"));
        q->open();

        EmpresasQuery->close();
        EmpresasQuery->setSQL(QStringLiteral("select idempresa, razao from empresa order by idempresa"));
        EmpresasQuery->open();
        cb_empresa->clear();
        // Each entry carries its IDEMPRESA as data; carregarlinha finds the company by it and
        // bt_gravarClick stores it.
        for (int i = 0; i < EmpresasQuery->recordCount(); ++i)
            cb_empresa->addItem(EmpresasQuery->valueAt(i, QStringLiteral("RAZAO")).toString(),
                                EmpresasQuery->valueAt(i, QStringLiteral("IDEMPRESA")));

        db::Query niveis(DM->Database, DM->Transaction);
        niveis.setSQL(QStringLiteral("select descricao from nivelacesso order by descricao"));
        niveis.open();
        cb_perfil->clear();
        for (niveis.first(); !niveis.eof(); niveis.next())
            cb_perfil->addItem(niveis.asString(QStringLiteral("DESCRICAO")));
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // Needed after the lists are filled: a combo box selects its first entry when items are added
    // to an empty one, which would show a company and profile that are not the user's. A refresh
    // set off by opening the users would also have come before the lists existed.
    carregarlinha();
    navegando();
}

// The controls that are not bound to a field show the current row.
void TUsuariosForm::carregarlinha()
{
    db::Dataset *q = DM->UsuariosQuery;
    const bool linha = q->active() && q->recNo() >= 0;
    // The stored password is a hash and can't be shown, so both boxes are emptied for every row.
    ed_senha->clear();
    ed_confirmasenha->clear();
    cb_perfil->setEditText(linha ? q->asString(QStringLiteral("PERFILACESSO")) : QString());
    ck_limitar->setChecked(linha && q->value(QStringLiteral("RESTRINGEEMPR")).toInt() == 1);
    // No row, a null company or one missing from the list all give index -1, which leaves the box
    // blank.
    cb_empresa->setCurrentIndex(linha && !q->isNull(QStringLiteral("EMPRESA"))
                                    ? cb_empresa->findData(q->value(QStringLiteral("EMPRESA")))
                                    : -1);
}

// Browsing state: grid and record buttons on, fields and save buttons off. It touches only the
// widgets, not the dataset, so the constructor can call it before any query is open; ending an
// edit is up to the caller.
void TUsuariosForm::navegando()
{
    grid_usuarios->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_gravar, bt_cancelar, ed_login, ed_senha, ed_confirmasenha,
                                                        ed_dica, cb_perfil, ed_codfunc, ed_funcionario, ck_limitar,
                                                        cb_empresa})
        w->setEnabled(false);
}

void TUsuariosForm::bt_cadastrarClick()
{
    db::Dataset *q = DM->UsuariosQuery;
    try {
        q->append();
        // 2 means not limited to a company and 1 means limited, so a new user starts with the box
        // unticked.
        q->setValue(QStringLiteral("RESTRINGEEMPR"), 2);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // Called directly because the handler on the dataset's signals does nothing while a record is
    // being edited; without it the previous user's profile and company would stay on screen.
    carregarlinha();
    grid_usuarios->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir})
        w->setEnabled(false);
    // cb_empresa is left out on purpose, since ck_limitarClick below decides on it from the tick.
    for (QWidget *w : std::initializer_list<QWidget *>{bt_gravar, bt_cancelar, ed_login, ed_senha, ed_confirmasenha,
                                                        ed_dica, cb_perfil, ed_codfunc, ed_funcionario, ck_limitar})
        w->setEnabled(true);
    ck_limitarClick();
    ed_login->setFocus();
}

void TUsuariosForm::bt_alterarClick()
{
    db::Dataset *q = DM->UsuariosQuery;
    // Without a current row, or on one whose IDUSUARIO reads 0, there is no saved user to edit.
    // The double click on the grid arrives here as well.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDUSUARIO")) == 0)
        return;
    try {
        q->edit();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    carregarlinha();
    const bool admin = administrador(q);
    grid_usuarios->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir})
        w->setEnabled(false);
    // Login, limit and company are missing from this list because their state depends on whether
    // the row is the administrator.
    for (QWidget *w : std::initializer_list<QWidget *>{bt_gravar, bt_cancelar, ed_senha, ed_confirmasenha, ed_dica,
                                                        cb_perfil, ed_codfunc, ed_funcionario})
        w->setEnabled(true);
    // the administrator keeps its login and is never limited to a company
    ed_login->setEnabled(!admin);
    ck_limitar->setEnabled(!admin);
    cb_empresa->setEnabled(false);
    if (admin) {
        ed_senha->setFocus();
    } else {
        ck_limitarClick();
        ed_login->setFocus();
    }
}

void TUsuariosForm::ck_limitarClick()
{
    // The company can be chosen only when the limit is ticked, the tick box itself is enabled and
    // a record is being edited. Callers must therefore set the box's state first and call this
    // after.
    cb_empresa->setEnabled(ck_limitar->isEnabled() && ck_limitar->isChecked() && DM->UsuariosQuery->editing());
}

// Enter in the employee code starts the lookup and is swallowed; passed on, it would reach the
// dialog, where Enter presses the default button. Other keys and other widgets go the normal way.
bool TUsuariosForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_codfunc && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ed_codfuncEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUsuariosForm::ed_codfuncEnter()
{
    db::Dataset *q = DM->UsuariosQuery;
    if (!q->editing())
        return;
    const QString codigo = ed_codfunc->text().trimmed();
    try {
        // The code is put into the record first and the old name cleared next, so a lookup that
        // finds nobody does not leave the previous employee's name beside the new code.
        ed_codfunc->commitText();
        q->setValue(QStringLiteral("FUNCIONARIO"), QVariant());
        if (codigo.isEmpty()) {
            // the picker writes the chosen employee into the user being edited
            if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaFuncForm")))
                ui::screenNotAvailable(QStringLiteral("Localizar Funcionário"), this);
            else
                ui::runModal(QStringLiteral("TBuscaFuncForm"), {}, this);
            return;
        }
        // The employee is searched within the main window's current company, so a code that exists
        // only in another company finds nothing. Without a main window the company is 0.
        const QVariant nome = db::Query::scalar(
            DM->Transaction,
            QStringLiteral("select nome from funcionarios where idfuncionario = :codigo and empresa = :pempresa"),
            {{QStringLiteral("codigo"), codigo.toLongLong()},
             {QStringLiteral("pempresa"), PrincipalForm ? PrincipalForm->empresa() : 0}});
        if (nome.isValid())
            q->setValue(QStringLiteral("FUNCIONARIO"), nome);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TUsuariosForm::bt_excluirClick()
{
    db::Dataset *q = DM->UsuariosQuery;
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDUSUARIO")) == 0)
        return;
    // Tested before any question is put to the user, so the administrator's row never gets as far
    // as the confirmation.
    if (administrador(q)) {
        ui::error(ATENCAO, QStringLiteral("Usuário ADMIN não pode ser excluido."), this);
        return;
    }
    // the user's menu rows go with it
    ui::excluirregistro(q, QStringLiteral("Deseja excluir o registro selecionado?\n") + q->asString(QStringLiteral("LOGIN")),
                        this, QMessageBox::NoButton, [q] {
                            // Runs in the dataset's own transaction, so the menu rows and the user
                            // belong to the same unit of work. The id is read when the callback
                            // runs, hence q must still stand on the user being removed.
                            db::Query::exec(q->transaction(), QStringLiteral("delete from meumenu where idusuario = :idusuario"),
                                            {{QStringLiteral("idusuario"), q->value(QStringLiteral("IDUSUARIO"))}});
                        });
}

// Validates in steps and, where a message is shown, puts the focus on the field concerned and
// stays in edit mode. Only when every check has passed are the unbound controls written to the
// record, posted and committed.
void TUsuariosForm::bt_gravarClick()
{
    db::Dataset *q = DM->UsuariosQuery;
    if (!q->editing())
        return;
    // Moves text still pending in the bound boxes into the record; otherwise the login read just
    // below could be the one from before the last typing.
    for (ui::DBEdit *e : {ed_login, ed_dica, ed_codfunc})
        e->commitText();
    const QString login = q->asString(QStringLiteral("LOGIN")).trimmed();
    if (login.isEmpty())
        return;
    // Taken before post, which ends the insert state; the password, duplicate and administrator
    // rules below depend on it.
    const bool novo = q->state() == db::DatasetState::Insert;
    const bool admin = !novo && administrador(q);
    if (ed_senha->text() != ed_confirmasenha->text()) {
        ui::messageBox(ATENCAO, QStringLiteral("A senha e a confirmação da senha não conferem. Digite-as novamente."),
                       ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        ed_senha->clear();
        ed_confirmasenha->clear();
        ed_senha->setFocus();
        return;
    }
    const QString perfil = cb_perfil->currentText().trimmed();
    // The administrator's limit comes from the record, not from the tick box, which is locked for
    // that row.
    const bool limitado = admin ? q->value(QStringLiteral("RESTRINGEEMPR")).toInt() == 1 : ck_limitar->isChecked();
    if (!admin && limitado && cb_empresa->currentIndex() < 0) {
        ui::messageBox(ATENCAO, QStringLiteral("Escolha a empresa a que o usuário fica limitado."), ui::Icon::Warning,
                       QMessageBox::Ok, QMessageBox::NoButton, this);
        cb_empresa->setFocus();
        return;
    }
    try {
        // a name that matches no level would log the user in without any right checked
        const qint64 nivel = db::Query::scalar(DM->Transaction,
                                               QStringLiteral("select count(*) from nivelacesso where descricao = :perfil"),
                                               {{QStringLiteral("perfil"), perfil}})
                                 .toLongLong();
        // The profile box accepts free text, so the name is matched against the table and not the
        // list loaded at the start, which may be out of date.
        if (perfil.isEmpty() || nivel == 0) {
            ui::messageBox(ATENCAO, QStringLiteral("Escolha um perfil de acesso cadastrado para o usuário."),
                           ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
            cb_perfil->setFocus();
            return;
        }
        // "is distinct from" treats null as a comparable value. For a new user the id is null and
        // every saved row with that login counts; user 7 saving under an unchanged login skips its
        // own row and gets 0. A plain "<>" with null would match no row and let the duplicate
        // through.
        const qint64 iguais =
            db::Query::scalar(DM->Transaction,
                              QStringLiteral("select count(*) from usuarios where login = :login "
                                             "and idusuario is distinct from :idusuario"),
                              {{QStringLiteral("login"), login},
                               {QStringLiteral("idusuario"), novo ? QVariant() : q->value(QStringLiteral("IDUSUARIO"))}})
                .toLongLong();
        if (iguais > 0) {
            ui::messageBox(ATENCAO, QStringLiteral("Já existe um usuário com o login \"%1\".").arg(login),
                           ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
            ed_login->setFocus();
            return;
        }
        // Writes the trimmed login back, so the stored value is the one just checked for
        // duplicates.
        q->setValue(QStringLiteral("LOGIN"), login);
        // kept as a hash; an empty field keeps the password of a saved user
        if (novo || !ed_senha->text().isEmpty())
            q->setValue(QStringLiteral("SENHA"), hashsenha(ed_senha->text()));
        q->setValue(QStringLiteral("PERFILACESSO"), perfil);
        // The administrator's limit and company stay as stored. For others a selected company is
        // saved even when the limit is off, and with none selected the field keeps its value.
        if (!admin) {
            q->setValue(QStringLiteral("RESTRINGEEMPR"), limitado ? 1 : 2);
            if (cb_empresa->currentIndex() >= 0)
                q->setValue(QStringLiteral("EMPRESA"), cb_empresa->currentData());
        }
        q->post();
        // The retaining commit makes the change permanent but keeps the transaction context, so
        // work through DM->Transaction can go on.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        // Leaves before navegando, so the fields stay unlocked with what was typed and the user
        // can correct it or cancel.
        return;
    }
    carregarlinha();
    navegando();
}

void TUsuariosForm::bt_cancelarClick()
{
    db::Dataset *q = DM->UsuariosQuery;
    // The edit is cancelled before the controls are refilled, so that they show the stored row and
    // not the abandoned values.
    if (q->editing())
        q->cancel();
    carregarlinha();
    navegando();
}

// Accepting, rejecting, Escape and closing the window all end here. The dataset is shared through
// DM, so an edit left open would carry over to whatever uses it next.
void TUsuariosForm::done(int r)
{
    if (DM->UsuariosQuery->editing())
        DM->UsuariosQuery->cancel();
    QDialog::done(r);
}
