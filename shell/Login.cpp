/*
 * Signs a user in to one company and prepares the main window for the session. When first shown,
 * the dialog fills the company and user lists from the database and preselects the pair remembered
 * in config.ini. "Entrar", or Enter in the password edit, runs the checks, stores the choice,
 * hands user and company to PrincipalForm, records the access time and closes with accept(). A
 * failed check or a database error leaves the dialog open for another try. List positions double
 * as row numbers of the two queries, which therefore stay open with their rows unchanged while the
 * dialog is in use.
 */
#include "ui/Maiusculas.h"
#include "Login.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QValidator>
#include <QVBoxLayout>

#include "DM.h"
#include "IniFile.h"
#include "Principal.h"
#include "Senha.h"
#include "ui/Messages.h"

TLoginForm *LoginForm = nullptr;

namespace {

using ui::ATENCAO;

// Turns letters into capitals as they are typed.
using ui::Maiusculas;

} // namespace

// DM must already exist, because both queries are bound to its database and transaction here. No
// data is read yet; that waits for the first show.
TLoginForm::TLoginForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Vexa Vadedizi"));
    setFixedSize(800, 600);

    EmpresasQuery = new db::Query(DM->Database, DM->Transaction, this);
    EmpresasQuery->setObjectName(QStringLiteral("EmpresasQuery"));
    UsuariosQuery = new db::Query(DM->Database, DM->Transaction, this);
    UsuariosQuery->setObjectName(QStringLiteral("UsuariosQuery"));

    cb_empresa = new QComboBox(this);
    cb_empresa->setObjectName(QStringLiteral("cb_empresa"));
    cb_usuario = new QComboBox(this);
    cb_usuario->setObjectName(QStringLiteral("cb_usuario"));
    ed_senha = new QLineEdit(this);
    ed_senha->setObjectName(QStringLiteral("ed_senha"));
    ed_senha->setEchoMode(QLineEdit::Password);
    ed_senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // every character shows as "*"
    // The text handed to conferesenha is therefore in capitals, whatever the state of Caps Lock.
    ed_senha->setValidator(new Maiusculas(ed_senha));
    ed_senha->installEventFilter(this);
    bt_fechar = new QPushButton(QStringLiteral("Fechar Sistema"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    bt_entrar = new QPushButton(QStringLiteral("Entrar"), this);
    bt_entrar->setObjectName(QStringLiteral("bt_entrar"));
    bt_lembrete = new QPushButton(QStringLiteral("Lembrete de Senha"), this);
    bt_lembrete->setObjectName(QStringLiteral("bt_lembrete"));
    bt_lembrete->setFlat(true);
    for (QComboBox *c : {cb_empresa, cb_usuario})
        c->setMinimumContentsLength(30);

    auto *titulo = new QLabel(QStringLiteral("Vexa Vadedizi"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Empresa:"), cb_empresa);
    campos->addRow(QStringLiteral("Usuário:"), cb_usuario);
    campos->addRow(QStringLiteral("Senha:"), ed_senha);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_fechar);
    botoes->addStretch();
    botoes->addWidget(bt_entrar);

    auto *caixa = new QWidget(this);
    caixa->setObjectName(QStringLiteral("pn_login"));
    // The dialog paints a gradient behind its children; without its own filled background this
    // panel would let it show through the labels.
    caixa->setAutoFillBackground(true);
    caixa->setFixedWidth(420);
    auto *lc = new QVBoxLayout(caixa);
    lc->setContentsMargins(24, 24, 24, 16);
    lc->addWidget(titulo);
    lc->addSpacing(16);
    lc->addLayout(campos);
    lc->addSpacing(8);
    lc->addLayout(botoes);
    lc->addWidget(bt_lembrete, 0, Qt::AlignRight);

    auto *l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(caixa, 0, Qt::AlignHCenter);
    l->addStretch();

    setTabOrder(cb_empresa, cb_usuario);
    setTabOrder(cb_usuario, ed_senha);
    setTabOrder(ed_senha, bt_fechar);
    setTabOrder(bt_fechar, bt_entrar);
    setTabOrder(bt_entrar, bt_lembrete);
    // Enter belongs to the password edit alone.
    for (QPushButton *b : {bt_fechar, bt_entrar, bt_lembrete})
        b->setAutoDefault(false);

    connect(bt_entrar, &QPushButton::clicked, this, &TLoginForm::bt_entrarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &TLoginForm::bt_fecharClick);
    connect(bt_lembrete, &QPushButton::clicked, this, &TLoginForm::bt_lembreteClick);

    // The fixed size set above makes rect() valid before the first show. On a 1920x1080 available
    // area the centres are (959,539) and (399,299), so the window goes to (560,240).
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog reappears. The flag keeps a later one from
    // reloading the lists and losing what the user had chosen.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TLoginForm::FormShow()
{
    const IniFile ini(configIniPath());
    const QString loginUsuario = ini.readString(QStringLiteral("GERAL"), QStringLiteral("login_usuario"));
    const QString loginEmpresa = ini.readString(QStringLiteral("GERAL"), QStringLiteral("login_empresa"));
    // With company and user normally preselected, the password is the one thing left to type.
    ed_senha->setFocus();

    // Fills one list from one query, adding rows in query order so that item i is always row i.
    // bt_entrarClick and bt_lembreteClick rely on this to read further columns by list index, so
    // items must not be sorted, filtered or inserted by hand.
    auto carregar = [](db::Query *q, QComboBox *lista, const QString &sql, const QString &chave,
                       const QString &texto, const QString &escolhido) {
        lista->clear();
        q->close();
        q->setSQL(sql);
        q->open();
        for (int i = 0; i < q->recordCount(); ++i)
            lista->addItem(q->valueAt(i, texto).toString(), q->valueAt(i, chave));
        // With nothing remembered, or a value that matches no row, the list stands on its
        // first row: the row "Entrar" applies to, shown chosen.
        int indice = q->recordCount() > 0 ? 0 : -1;
        // The key is compared as text because config.ini holds text. With keys 3, 7, 9 and "7"
        // remembered, the list stands on index 1; with "8" it stays on 0. An empty query gives -1,
        // which escolhido later reports.
        for (int i = 0; i < q->recordCount(); ++i)
            if (!escolhido.isEmpty() && q->valueAt(i, chave).toString() == escolhido) {
                indice = i;
                break;
            }
        lista->setCurrentIndex(indice);
    };
    try {
        // All columns are fetched because signing in also reads the password, company restriction,
        // access level and hint from this row.
        carregar(UsuariosQuery, cb_usuario, QStringLiteral("select * from usuarios order by login"),
                 QStringLiteral("IDUSUARIO"), QStringLiteral("LOGIN"), loginUsuario);
        carregar(EmpresasQuery, cb_empresa, QStringLiteral("select idempresa, razao from empresa order by idempresa"),
                 QStringLiteral("IDEMPRESA"), QStringLiteral("RAZAO"), loginEmpresa);
    } catch (const db::DbError &e) {
        // A failure in the first load skips the second, so a list may stay empty; escolhido then
        // stops the sign-in.
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Returns whether the list has a current row. If not, it shows the message and moves the focus to
// that list, so callers just return.
bool TLoginForm::escolhido(QComboBox *lista, const QString &mensagem)
{
    if (lista->currentIndex() >= 0)
        return true;
    ui::messageBox(ATENCAO, mensagem, ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
    lista->setFocus();
    return false;
}

// A blank profile counts as missing without asking the database. Otherwise the level is looked up
// by its description, not by an id, so the user's PERFILACESSO must match a DESCRICAO.
bool TLoginForm::nivelexiste(const QVariant &perfil)
{
    if (perfil.toString().trimmed().isEmpty())
        return false;
    return db::Query::scalar(DM->Transaction,
                             QStringLiteral("select count(*) from nivelacesso where descricao = :perfil"),
                             {{QStringLiteral("perfil"), perfil}})
               .toLongLong()
           > 0;
}

// Checks run from selection to company restriction, password and access level, and each one
// returns before config.ini, the main window or the database is touched.
void TLoginForm::bt_entrarClick()
{
    if (!escolhido(cb_empresa, QStringLiteral("Selecione a empresa."))
        || !escolhido(cb_usuario, QStringLiteral("Selecione o usuário.")))
        return;
    const int u = cb_usuario->currentIndex();
    const int e = cb_empresa->currentIndex();
    auto usuario = [this, u](const char *campo) { return UsuariosQuery->valueAt(u, QString::fromLatin1(campo)); };
    const QVariant idempresa = EmpresasQuery->valueAt(e, QStringLiteral("IDEMPRESA"));
    const QString razao = EmpresasQuery->valueAt(e, QStringLiteral("RAZAO")).toString();
    const bool restrito = usuario("RESTRINGEEMPR").toInt() == 1;

    // The user's own company matters only when RESTRINGEEMPR is 1. Such a user with EMPRESA 2 is
    // refused company 3, while a null or 0 flag lets any company through.
    if (restrito && usuario("EMPRESA").toLongLong() != idempresa.toLongLong()) {
        ui::error(ATENCAO, QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada."), this);
        return;
    }
    if (!conferesenha(ed_senha->text(), usuario("SENHA").toString())) {
        ui::error(ATENCAO, QStringLiteral("Senha incorreta."), this);
        return;
    }
    try {
        // A level that no longer exists would leave every flag empty, and empty flags allow.
        if (!nivelexiste(usuario("PERFILACESSO"))) {
            ui::error(ATENCAO,
                      QStringLiteral("O nível de acesso deste usuário não está cadastrado. Peça ao administrador "
                                     "do sistema que defina um nível de acesso válido para o usuário."),
                      this);
            return;
        }

        // Written only where the choice differs from what config.ini holds: a file that
        // cannot be written is told about only when the remembered values would change.
        IniFile ini(configIniPath());
        // The first failed write ends the attempts, so one warning covers both values, and sign-in
        // goes on regardless. If config.ini holds user 7 and company 1, and user 7 enters company
        // 2, only login_empresa is written.
        bool gravado = true;
        const struct {
            QString chave, valor;
        } lembrar[] = {{QStringLiteral("login_usuario"), usuario("IDUSUARIO").toString()},
                       {QStringLiteral("login_empresa"), idempresa.toString()}};
        for (const auto &l : lembrar)
            if (gravado && ini.readString(QStringLiteral("GERAL"), l.chave) != l.valor)
                gravado = ini.writeString(QStringLiteral("GERAL"), l.chave, l.valor);
        if (!gravado)
            ui::warning(ATENCAO,
                        QStringLiteral("Não foi possível gravar a empresa e o usuário deste acesso em %1. "
                                       "No próximo início eles não virão escolhidos.")
                            .arg(QDir::toNativeSeparators(ini.path())),
                        this);

        TPrincipalForm *p = PrincipalForm;
        // A restricted user must not change company from the main window after passing the check
        // above.
        if (restrito)
            p->bt_empresa->setEnabled(false);
        p->StatusUsuario->setText(QStringLiteral("Usuário: ") + usuario("LOGIN").toString());
        p->carregaracesso(usuario("IDUSUARIO"));
        p->definirempresa(idempresa.toInt(), razao);

        db::Query::exec(DM->Transaction,
                        QStringLiteral("update usuarios set ultimoacesso = :ultimo where idusuario = :idusuario"),
                        {{QStringLiteral("ultimo"),
                          QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm"))},
                         {QStringLiteral("idusuario"), usuario("IDUSUARIO")}});
        // The retaining form keeps the transaction active for the queries that share it.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &err) {
        ui::error(QStringLiteral("ERRO"), err.message(), this);
        // Skips accept(), so the dialog stays open after a database error.
        return;
    }
    accept();
}

void TLoginForm::bt_fecharClick()
{
    done(QDialog::Rejected);
}

// Needs a chosen user but no company; the hint comes from the row already loaded.
void TLoginForm::bt_lembreteClick()
{
    if (!escolhido(cb_usuario, QStringLiteral("Selecione o usuário.")))
        return;
    ui::information(QStringLiteral("Dica de Senha"),
                    UsuariosQuery->valueAt(cb_usuario->currentIndex(), QStringLiteral("DICA")).toString(), this);
}

// Sees the password edit's keys before the edit does. Returning true consumes Enter, main or
// keypad, so neither the edit nor the dialog handles it a second time.
bool TLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_senha && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bt_entrarClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would treat Escape as a rejection. Returning without passing the key on leaves the
    // event accepted and the dialog open.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && event->modifiers() & Qt::AltModifier))
        return;
    QDialog::keyPressEvent(event);
}

void TLoginForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x0b, 0x1f, 0x33));
    p.fillRect(rect(), g);
}

void TLoginForm::mousePressEvent(QMouseEvent *event)
{
    // The frameless window has no title bar to drag, so the offset from its corner to the cursor
    // is kept. With the window at (560,240), a press at (600,300) stores (40,60).
    if (event->button() == Qt::LeftButton)
        m_arrasto = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TLoginForm::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry no single button, hence buttons(). Continuing that drag to (650,320) puts
    // the window at (610,260), keeping the same point under the cursor.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_arrasto);
    QDialog::mouseMoveEvent(event);
}
