/*
 * Sends one e-mail from a dialog and holds what that needs: a registry of functions that render
 * documents, the paths of their files, and the translation of an account row into SMTP settings.
 * The dialog loads the accounts into the combo box and moves DM->EmailQuery to the chosen one; the
 * message text, the sender and the connection are then read from that current row. Sending renders
 * the document, builds the message on the window's thread and hands the blocking SMTP call to a
 * worker, while a local event loop keeps the window alive. Closing during a send raises m_abortar,
 * and the click handler still finishes its own clean-up afterwards.
 */
#include "EnvioEmail.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

#include <exception>
#include <thread>

#include "DM.h"
#include "IniFile.h"
#include "Segredo.h"
#include "VexaUtils.h"
#include "boleto/BoletoPagina.h"
#include "ui/Messages.h"

TEnvioEmailForm *EnvioEmailForm = nullptr;

namespace {

// Built on first use, so a registration made while other static objects are being constructed
// already finds the table.
QHash<QString, RenderizarDocumento> &documentos()
{
    static QHash<QString, RenderizarDocumento> d;
    return d;
}

// The types that need a registered renderer. "boleto" is absent because anexardocumento handles it
// before looking here; a type found in neither place sends without a document.
const QStringList TIPOS_DOCUMENTO = {QStringLiteral("venda"), QStringLiteral("orcamento"), QStringLiteral("compra"),
                                     QStringLiteral("cotacao"), QStringLiteral("os")};

// Only a capital "S", with or without surrounding blanks, counts as yes; an empty field or a
// lower-case "s" is no.
bool sim(const db::Query &q, const char *campo)
{
    return q.asString(QString::fromLatin1(campo)).trimmed() == QLatin1String("S");
}

} // namespace

void registrardocumentoemail(const QString &tipo, RenderizarDocumento renderizar)
{
    // Registering a type a second time replaces its renderer.
    if (renderizar)
        documentos().insert(tipo, std::move(renderizar));
    else
        documentos().remove(tipo);
}

bool documentoemailregistrado(const QString &tipo)
{
    return documentos().contains(tipo);
}

// Only builds the path; nothing here creates the folder or checks that the file exists. "boleto"
// ignores the number, and an unknown type gives a null string.
QString arquivodocumentoemail(const QString &tipo, const QString &numero)
{
    QString n = numero.trimmed();
    // Each other character becomes "_", so a separator in the number cannot change the folder: "
    // 12/A " gives "12_A". The limit of 128 is needed because isLetterOrNumber also accepts
    // accented letters, which are replaced too.
    for (QChar &c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    // The trailing slash matters: the folder names below are appended as plain text.
    const QString base = QDir(appDir()).filePath(QStringLiteral("arquivos/"));
    if (tipo == QLatin1String("venda"))
        return base + QStringLiteral("anexos_pedidos/pedido_") + n + QStringLiteral(".pdf");
    if (tipo == QLatin1String("orcamento"))
        return base + QStringLiteral("anexos_orcamentos/orcamento_") + n + QStringLiteral(".pdf");
    // Purchases share the "pedido_" prefix with sales, so only the folder keeps purchase 15 apart
    // from sale 15.
    if (tipo == QLatin1String("compra"))
        return base + QStringLiteral("anexos_compras/pedido_") + n + QStringLiteral(".pdf");
    if (tipo == QLatin1String("cotacao"))
        return base + QStringLiteral("anexos_cotacoes/cotacao_") + n + QStringLiteral(".pdf");
    if (tipo == QLatin1String("os"))
        return base + QStringLiteral("anexos_oss/os_") + n + QStringLiteral(".pdf");
    if (tipo == QLatin1String("boleto"))
        return boleto::arquivoPdf();
    return QString();
}

QString senhacontaemail(const db::Query &conta)
{
    // No value means the stored text did not decrypt. It becomes an smtp::Error so that the
    // sending code shows it like a connection failure, with the account's name in the text.
    const std::optional<QString> senha = segredo::decifrar(conta.asString(QStringLiteral("SENHA")));
    if (!senha)
        throw smtp::Error(QStringLiteral("A senha da conta de e-mail \"%1\" não pôde ser lida: digite-a novamente "
                                         "nas configurações (a chave de segredos do config.ini está ausente ou é "
                                         "outra).")
                              .arg(conta.asString(QStringLiteral("IDENTIFICA"))));
    return *senha;
}

// The file is read on each call, so a changed setting takes effect with the next message.
QString certificadoemail(qint64 idemail)
{
    return IniFile(configIniPath())
        .readString(QStringLiteral("email"), QStringLiteral("certificado_%1").arg(idemail))
        .trimmed();
}

bool gravarcertificadoemail(qint64 idemail, const QString &arquivo)
{
    // A blank path is stored as an empty value, which certificadoemail reads back as no private
    // authority. The result is that of the write, so the caller can tell when the setting was not
    // saved.
    IniFile ini(configIniPath());
    return ini.writeString(QStringLiteral("email"), QStringLiteral("certificado_%1").arg(idemail), arquivo.trimmed());
}

// Reads the row the query stands on and does not move it. The steps depend on each other: the
// flags choose the security, the login may raise it, and the password is fetched last.
smtp::Account contaemail(const db::Query &conta, bool rotacomponente)
{
    smtp::Account a;
    a.host = conta.asString(QStringLiteral("HOST")).trimmed();
    const QString porta = conta.asString(QStringLiteral("PORTA")).trimmed();
    bool ok = false;
    // An empty or non-numeric PORTA stops here instead of going on as port 0, the value toInt
    // returns on failure.
    a.port = porta.toInt(&ok);
    if (!ok)
        throw smtp::Error(QStringLiteral("\"%1\" não é um número de porta válido.").arg(porta));
    a.user = conta.asString(QStringLiteral("USUARIO"));
    const bool ssl = sim(conta, "USASSL");
    const bool tls = sim(conta, "USATSL");
    // The same two flags mean different things on the two routes. With only USASSL set, this
    // branch gives ImplicitTls and the other StartTls; this one also keeps the port as stored, so
    // 25 stays 25.
    if (rotacomponente) {
        a.security = ssl ? smtp::Security::ImplicitTls : tls ? smtp::Security::StartTls : smtp::Security::None;
        a.login = !a.user.trimmed().isEmpty();
    } else {
        if (tls && !ssl)
            throw smtp::Error(QStringLiteral("A conta de e-mail usa TLS sem SSL: marque também \"SSL\" ou desmarque "
                                             "\"TLS\" na configuração da conta."));
        // Both flags with port 25 give ImplicitTls on 465; with any other port, say 587, the
        // number is kept. With neither flag the security stays at what smtp::Account starts with.
        if (ssl && tls) {
            a.security = smtp::Security::ImplicitTls;
            if (a.port == 25)
                a.port = 465;
        } else if (ssl) {
            a.security = smtp::Security::StartTls;
        }
        a.login = sim(conta, "AUTENTICA");
    }
    // Has to follow both branches, since each sets login in its own way. An account with neither
    // flag that logs in ends up with StartTls, while one that does not log in keeps None.
    if (a.login && a.security == smtp::Security::None)
        a.security = smtp::Security::StartTls;
    // Decrypted only when it will be used, so an unreadable password does not stop an account that
    // sends without logging in.
    if (a.login)
        a.password = senhacontaemail(conta);
    a.caFile = certificadoemail(conta.asInteger(QStringLiteral("IDEMAIL")));
    return a;
}

TEnvioEmailForm::TEnvioEmailForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("EnvioEmailForm"));
    setWindowTitle(QStringLiteral("Envio de E-mail"));

    auto nomear = [](QWidget *w, const char *nome) { w->setObjectName(QString::fromLatin1(nome)); };
    DBLookupComboBox1 = new QComboBox(this);
    nomear(DBLookupComboBox1, "DBLookupComboBox1");
    // eventFilter watches the combo box to fill in the message when the focus leaves it.
    DBLookupComboBox1->installEventFilter(this);
    sEdit4 = new QLineEdit(this);
    nomear(sEdit4, "sEdit4");
    sEdit2 = new QLineEdit(this);
    nomear(sEdit2, "sEdit2");
    sEdit1 = new QLineEdit(this);
    nomear(sEdit1, "sEdit1");
    sMemo1 = new QPlainTextEdit(this);
    nomear(sMemo1, "sMemo1");
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sListBox1 = new QListWidget(this);
    nomear(sListBox1, "sListBox1");
    sListBox2 = new QListWidget(this);
    nomear(sListBox2, "sListBox2");
    auto botao = [this, &nomear](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        nomear(b, nome);
        // Push buttons in a QDialog are auto-default; without this, Enter in a text field would
        // click one of them, possibly the one that sends.
        b->setAutoDefault(false);
        return b;
    };
    sSpeedButton1 = botao(QStringLiteral("+"), "sSpeedButton1");
    sSpeedButton1->setToolTip(QStringLiteral("Adicionar e-mail"));
    sSpeedButton2 = botao(QStringLiteral("-"), "sSpeedButton2");
    sSpeedButton2->setToolTip(QStringLiteral("Remover e-mail"));
    sSpeedButton3 = botao(QStringLiteral("+"), "sSpeedButton3");
    sSpeedButton3->setToolTip(QStringLiteral("Adicionar anexo"));
    sSpeedButton4 = botao(QStringLiteral("-"), "sSpeedButton4");
    sSpeedButton4->setToolTip(QStringLiteral("Remover anexo"));
    for (QPushButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4})
        b->setFixedWidth(28);
    sBitBtn1 = botao(QStringLiteral("Enviar"), "sBitBtn1");
    sBitBtn2 = botao(QStringLiteral("Fechar Janela"), "sBitBtn2");
    sStatusBar1 = new QStatusBar(this);
    nomear(sStatusBar1, "sStatusBar1");
    sStatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(sStatusBar1);
    nomear(StatusPanel, "StatusPanel");
    sStatusBar1->addWidget(StatusPanel, 1);

    auto *campos = new QGridLayout;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    campos->addWidget(rotulo(QStringLiteral("Conta de E-mail (Remetente)")), 0, 0);
    campos->addWidget(rotulo(QStringLiteral("Destinatário")), 0, 1);
    campos->addWidget(DBLookupComboBox1, 1, 0);
    campos->addWidget(sEdit4, 1, 1);
    campos->addWidget(rotulo(QStringLiteral("E-mail destinatário")), 2, 0);
    campos->addWidget(rotulo(QStringLiteral("Assunto")), 2, 1);
    campos->addWidget(sEdit2, 3, 0);
    campos->addWidget(sEdit1, 3, 1);
    campos->addWidget(rotulo(QStringLiteral("Mensagem")), 4, 0, 1, 2);
    campos->addWidget(sMemo1, 5, 0, 1, 2);

    auto lista = [this, &rotulo](const QString &titulo, QListWidget *l, QPushButton *mais, QPushButton *menos) {
        auto *v = new QVBoxLayout;
        v->addWidget(rotulo(titulo));
        auto *h = new QHBoxLayout;
        h->addWidget(l);
        auto *b = new QVBoxLayout;
        b->addWidget(mais);
        b->addWidget(menos);
        b->addStretch();
        h->addLayout(b);
        v->addLayout(h);
        return v;
    };
    auto *listas = new QHBoxLayout;
    listas->addLayout(lista(QStringLiteral("Cópia para"), sListBox1, sSpeedButton1, sSpeedButton2));
    listas->addLayout(lista(QStringLiteral("Anexos"), sListBox2, sSpeedButton3, sSpeedButton4));
    sListBox1->setMaximumHeight(70);
    sListBox2->setMaximumHeight(70);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sBitBtn1);
    botoes->addWidget(sBitBtn2);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 0);
    l->addLayout(campos);
    l->addLayout(listas);
    l->addLayout(botoes);
    l->addWidget(sStatusBar1);
    // Fixed at the larger of the layout's hint and 519x349, taken per dimension: a hint of 480x400
    // gives 519x400. It must come after the layout is filled, or the hint would not count the
    // fields.
    setFixedSize(sizeHint().expandedTo(QSize(519, 349)));

    // Keeps the dataset on the account shown, because the later steps read its current row and not
    // the combo's index. Index -1, as after clear(), moves nothing.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && DM->EmailQuery->active())
            DM->EmailQuery->locate(QStringLiteral("IDEMAIL"), DBLookupComboBox1->itemData(i));
    });
    // setText emits textChanged again, but by then the text equals its lower-case form, so the
    // second pass does nothing. The cursor is put back because setText moves it to the end, which
    // would disturb typing in the middle.
    connect(sEdit2, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QString minusculo = t.toLower();
        if (minusculo != t) {
            const int cursor = sEdit2->cursorPosition();
            sEdit2->setText(minusculo);
            sEdit2->setCursorPosition(cursor);
        }
    });
    connect(sBitBtn1, &QPushButton::clicked, this, &TEnvioEmailForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(sSpeedButton1, &QPushButton::clicked, this, &TEnvioEmailForm::sSpeedButton1Click);
    connect(sSpeedButton2, &QPushButton::clicked, this, &TEnvioEmailForm::sSpeedButton2Click);
    connect(sSpeedButton3, &QPushButton::clicked, this, &TEnvioEmailForm::sSpeedButton3Click);
    connect(sSpeedButton4, &QPushButton::clicked, this, &TEnvioEmailForm::sSpeedButton4Click);
}

TEnvioEmailForm::~TEnvioEmailForm()
{
    // The override cursor belongs to the whole application, so one left behind would outlive the
    // form. After done() m_cursor is already false and nothing is restored twice.
    m_abortar = true;
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void TEnvioEmailForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events; loading again would clear the account already
    // chosen.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

bool TEnvioEmailForm::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the combo's own drop-down also takes the focus away, with PopupFocusReason; that is
    // not leaving the field. The event is only observed and goes on to the base class.
    if (watched == DBLookupComboBox1 && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        DBLookupComboBox1Exit();
    return QDialog::eventFilter(watched, event);
}

// Replaces the SQL of the shared DM->EmailQuery and leaves no account selected, so the user has to
// choose one. If the query fails, the sending step refuses for lack of a sender.
void TEnvioEmailForm::FormShow()
{
    DBLookupComboBox1->clear();
    try {
        db::Dataset *q = DM->EmailQuery;
        q->close();
        q->setSQL(QStringLiteral("select * from EMAIL"));
        q->open();
        // The first item added to an empty combo box becomes current; unblocked, that would signal
        // a choice nobody made.
        QSignalBlocker bloqueio(DBLookupComboBox1);
        for (int i = 0; i < q->recordCount(); ++i)
            DBLookupComboBox1->addItem(q->valueAt(i, QStringLiteral("IDENTIFICA")).toString(),
                                       q->valueAt(i, QStringLiteral("IDEMAIL")));
        DBLookupComboBox1->setCurrentIndex(-1);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Rebuilds the message from the account's standard text, replacing what sMemo1 held. For "os" with
// a current service order, the order's details follow; in other cases the standard text stands
// alone.
void TEnvioEmailForm::DBLookupComboBox1Exit()
{
    db::Dataset *conta = DM->EmailQuery;
    if (!conta->active() || conta->isEmpty())
        return;
    QStringList texto{conta->asString(QStringLiteral("MENSAGEMPADRAO"))};
    // DM_OS may be null, so it is tested before its query is touched.
    db::Query *os = DM_OS ? DM_OS->OSQuery : nullptr;
    if (tipo == QLatin1String("os") && os && os->active() && !os->isEmpty()) {
        auto campo = [os](const char *nome) { return os->asString(QString::fromLatin1(nome)); };
        auto data = [os](const char *nome) {
            return os->asDate(QString::fromLatin1(nome)).toString(QStringLiteral("dd/MM/yyyy"));
        };
        auto valor = [os](const char *nome) {
            return formatfloat(QStringLiteral("R$ #,##0.00"), os->asFloat(QString::fromLatin1(nome)));
        };
        // Each list element becomes one line: QString() leaves a blank line, "+" keeps a value
        // beside its label, and "<<" after a label, as with the defect and the repair, puts the
        // value on the next line.
        texto << QStringLiteral("ORDEM DE SERVIÇO") << QString()
              << QStringLiteral("Nome do Cliente: ") + campo("NOMECLIENTE")
              << QStringLiteral("Nº da OS: ") + campo("NORDEM")
              << QStringLiteral("Data de Entrada: ") + data("DATACADASTRO")
              << QStringLiteral("Prazo p/ Entrega: ") + data("DATAPENTREGA") << QString()
              << QStringLiteral("Descrição do Equipamento: ") + campo("DESCRICAO")
              << QStringLiteral("Marca: ") + campo("MARCA") << QStringLiteral("Nº de Serie: ") + campo("NSERIE")
              << QStringLiteral("Tipo de Atendimento: ") + campo("TIPOATENDIMENTO")
              << QStringLiteral("Local de Atendimento: ") + campo("LOCALATENDIMENTO") << QString()
              << QStringLiteral("Defeito Reclamado: ") << campo("DEFEITO") << QString()
              << QStringLiteral("Reparos/Manutenção: ") << campo("REPARO") << QString()
              << QStringLiteral("ORÇAMENTO") << QStringLiteral("Peças: ") + valor("VLPECAS")
              << QStringLiteral("Mão de Obra: ") + valor("VLSERVICOS")
              << QStringLiteral("Deslocamento: ") + valor("VLDESLOCAMENTO")
              << QStringLiteral("Total: ") + valor("VLTOTAL") << QString()
              << QStringLiteral("Situação da OS: ") + campo("SITUACAO");
    }
    sMemo1->setPlainText(texto.join(QLatin1Char('\n')));
}

void TEnvioEmailForm::sSpeedButton1Click()
{
    QString email;
    if (ui::inputBox(QStringLiteral("Digite um e-mail"), QStringLiteral("E-mail:"), email, false, this)
        && !email.trimmed().isEmpty())
        sListBox1->addItem(email.trimmed());
}

void TEnvioEmailForm::sSpeedButton2Click()
{
    // Deleting a QListWidgetItem also takes it out of its list; with no current item this deletes
    // a null pointer, which does nothing.
    delete sListBox1->currentItem();
}

void TEnvioEmailForm::sSpeedButton3Click()
{
    const QString arquivo = ui::openFileName(QStringLiteral("Anexar arquivo"), QString(), QString(), this);
    if (!arquivo.isEmpty())
        sListBox2->addItem(QFileInfo(arquivo).absoluteFilePath());
}

void TEnvioEmailForm::sSpeedButton4Click()
{
    delete sListBox2->currentItem();
}

// Has three outcomes: true with a path to attach, true with an empty path when the type has no
// document, and false when sending must stop.
bool TEnvioEmailForm::anexardocumento(QString &arquivo)
{
    arquivo.clear();
    if (tipo == QLatin1String("boleto")) {
        // The slip is not rendered here; only its path is passed on.
        arquivo = arquivodocumentoemail(tipo);
        return true;
    }
    if (!TIPOS_DOCUMENTO.contains(tipo))
        return true;
    const auto it = documentos().constFind(tipo);
    if (it == documentos().constEnd()) {
        ui::messageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Este documento ainda não pode ser gerado para ser anexado ao e-mail."),
                       ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs the subsystem's renderer on the caller's current record. Each exit restores the
        // cursor, and the catches do so before the error box opens, so the box does not appear
        // under the wait cursor.
        arquivo = (*it)();
        QApplication::restoreOverrideCursor();
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return false;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ui::error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()), this);
        return false;
    }
    if (arquivo.isEmpty()) // cancelled while it rendered
        return false;
    return true;
}

// Override cursors form a stack, so m_cursor remembers whether this form pushed one. Repeated
// calls with the same value change nothing on the stack, which lets done() and sBitBtn1Click both
// call aguardar(false) for a single send.
void TEnvioEmailForm::aguardar(bool on)
{
    sBitBtn1->setEnabled(!on);
    if (on && !m_cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && m_cursor)
        QApplication::restoreOverrideCursor();
    m_cursor = on;
}

void TEnvioEmailForm::sBitBtn1Click()
{
    // The event loop further down still delivers events, so this method can be entered again while
    // a send is under way.
    if (m_enviando)
        return;
    if (DBLookupComboBox1->currentIndex() < 0 || !DM->EmailQuery->active() || DM->EmailQuery->isEmpty()) {
        ui::messageBox(QStringLiteral("ATENÇÃO"), QStringLiteral("Selecione o e-mail do remetente."), ui::Icon::Error,
                       QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (sEdit2->text().trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("ATENÇÃO"), QStringLiteral("Selecione o e-mail do destinatário."),
                       ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }

    QString documento;
    // Comes before the sending state is set, so a failure here leaves nothing to undo;
    // anexardocumento has already reported any error.
    if (!anexardocumento(documento))
        return;
    smtp::Message m;
    if (!documento.isEmpty())
        m.attachments << documento;
    for (int i = 0; i < sListBox2->count(); ++i)
        m.attachments << sListBox2->item(i)->text();

    const db::Dataset &conta = *DM->EmailQuery;
    // One setting decides both how contaemail reads the flags and whether the sender's display
    // name is used.
    const bool componente = IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("tipoemail"))
                                .trimmed() == QLatin1String("1");
    m.from = conta.asString(QStringLiteral("EMAIL")).trimmed();
    if (componente)
        m.fromName = conta.asString(QStringLiteral("NOMEREMETENTE"));
    // Commas separate several recipients: "a, ,b" gives a and b, because the empty parts are
    // skipped and the blank one fails the trimmed test.
    for (const QString &a : sEdit2->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            m.to << a.trimmed();
    for (int i = 0; i < sListBox1->count(); ++i)
        m.bcc << sListBox1->item(i)->text().trimmed();
    m.subject = sEdit1->text();
    m.text = sMemo1->toPlainText();

    m_enviando = true;
    // Cleared before the worker starts, or an abort left from before would stop this send too.
    m_abortar = false;
    aguardar(true);
    StatusPanel->setText(QStringLiteral("Aguarde..."));
    QString erro;
    try {
        // Done on this thread because it reads the dataset, and inside the try because a bad port
        // or an unreadable password is reported like a failed send.
        const smtp::Account a = contaemail(conta, componente);
        // the network calls block: they run aside while the window keeps answering
        QEventLoop espera;
        std::exception_ptr falha;
        std::thread envio([&] {
            // An exception that left the thread's function would end the program, so it is carried
            // over in falha and thrown again on the window's thread.
            try {
                smtp::send(a, m, &m_abortar);
            } catch (...) {
                falha = std::current_exception();
            }
            // Queued, so quit runs in the thread that owns espera. If the send ends before exec()
            // starts, the call waits in the queue and ends the loop as soon as it runs.
            QMetaObject::invokeMethod(&espera, "quit", Qt::QueuedConnection);
        });
        espera.exec();
        // The worker uses a, m, falha and espera by reference, so it must have ended before they
        // go out of scope; the join also makes falha ready to read here.
        envio.join();
        if (falha)
            std::rethrow_exception(falha);
    } catch (const smtp::Error &e) {
        erro = e.message();
    }
    m_enviando = false;
    aguardar(false);
    // The window was closed during the send: neither the status nor an error is shown, whatever
    // the result.
    if (m_fechando)
        return;
    if (erro.isEmpty()) {
        StatusPanel->setText(QStringLiteral("Concluído!"));
    } else {
        StatusPanel->setText(QStringLiteral("Não enviado."));
        ui::error(QStringLiteral("ERRO"), erro, this);
    }
}

// The handler in sBitBtn1Click is still waiting when this runs during a send, so the form must
// stay alive until that handler returns. m_abortar asks the send to stop, and m_fechando keeps the
// handler quiet afterwards.
void TEnvioEmailForm::done(int result)
{
    if (m_enviando) {
        m_fechando = true;
        m_abortar = true;
    }
    aguardar(false);
    // aguardar(false) has just enabled the button again, but the worker may still be running.
    if (m_enviando)
        sBitBtn1->setEnabled(false);
    QDialog::done(result);
}
