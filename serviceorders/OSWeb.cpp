/*
 * Sends the service orders listed in a dialog to a remote MySQL database, or deletes them there,
 * and records the outcome on the local rows. Posting reads each order from the local database,
 * inserts or updates its web row, then replaces its parts, services and status history according
 * to three check boxes. One connection object, owned by the dialog, serves all of this: each
 * handler configures and opens it before the first statement and closes it afterwards, and the
 * export helpers count on it being open. Local stamping comes last, outside the remote work, from
 * lists of orders gathered along the way.
 */
#include "OSWeb.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "NovosRegistros.h"
#include "Segredo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"

// Starts null, and the constructor does not assign it, so test it before use.
TOSWebForm *OSWebForm = nullptr;

namespace osweb {

// Built anew for each post or removal. Company values come from the CONFIG row held by
// DM->ConfigQuery, workstation values from config.ini. Both button handlers call it inside their
// try, so an unreadable password reaches the user as a connection error.
remoto::Parametros parametros()
{
    db::Dataset *config = DM->ConfigQuery;
    remoto::Parametros p;
    p.host = config->asString(QStringLiteral("OSWHOST")).trimmed();
    // toInt() yields 0 for blank or non-numeric text, and zero or a negative number falls back to
    // MySQL's usual port: "3307" gives 3307, "" and "abc" give 3306.
    const int porta = config->asString(QStringLiteral("OSPORTA")).trimmed().toInt();
    p.porta = porta > 0 ? porta : 3306;
    p.usuario = config->asString(QStringLiteral("OSWUSUARIO"));
    p.banco = config->asString(QStringLiteral("OSWBANCODADOS"));
    const QString guardada = config->asString(QStringLiteral("OSWSENHA"));
    // An empty stored password is not an error: p.senha keeps its default and the connection is
    // tried that way. Only a stored value that cannot be decrypted throws.
    if (!guardada.isEmpty()) {
        const std::optional<QString> senha = segredo::decifrar(guardada);
        if (!senha)
            throw remoto::Erro(QStringLiteral("a senha do banco de dados da web não pode ser lida nesta instalação; "
                                              "digite-a novamente nas configurações."));
        p.senha = *senha;
    }
    const IniFile ini(configIniPath());
    p.tls = remoto::lertls(ini.readString(QStringLiteral("ordemservico"), QStringLiteral("osweb_tls")),
                           remoto::TLS_PADRAO);
    p.certificado = ini.readString(QStringLiteral("ordemservico"), QStringLiteral("osweb_certificado")).trimmed();
    return p;
}

} // namespace osweb

namespace oswebform {

// A decimal with a point, as many decimals as it needs.
QString ponto(double v)
{
    // Fixed notation with six decimals avoids exponents and the locale's separator; anything finer
    // is rounded. The zeros go first, then a bare point: 1.5 gives "1.500000" and then "1.5"; 10
    // gives "10.000000", "10." and then "10". The point stops the loop, so the zero of 10
    // survives.
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0", which is
    // sent as plain "0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// The number as the workstation writes it: decimal comma.
QString virgula(double v)
{
    return ponto(v).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Reduces a formatted CPF or CNPJ to the bare number: "000.111.222-33" becomes "00011122233".
// Other characters, spaces included, stay.
QString semformato(QString s)
{
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    return s;
}

// Turns a null string into an empty, non-null one, so a field without a value, such as the name of
// an order whose customer is not found, reaches the web statements as "".
QVariant texto(const db::Query &q, const QString &campo)
{
    const QString s = q.asString(campo);
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Shared by opcao(), which reads the box states, and done(), which writes them; both must use the
// same section or the choices are lost between openings.
const QString SECAO = QStringLiteral("ordemservico");

// Only "0" and "false" (in any case) uncheck a box; "-1", which done() writes for a checked one,
// and any other text leave it checked.
bool opcao(const IniFile &ini, const QString &chave)
{
    const QString v = ini.readString(SECAO, chave).trimmed();
    // a missing or unreadable key keeps the box checked, as the dialog is designed
    return v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

} // namespace oswebform


// Only creates the connection object; nothing is opened until a post or a removal. The widgets are
// created without a parent and get one when their layout is attached to the dialog, which then
// deletes them.
TOSWebForm::TOSWebForm(QWidget *parent)
    : QDialog(parent), m_conexao(std::make_unique<remoto::Conexao>(QStringLiteral("osweb")))
{
    setObjectName(QStringLiteral("OSWebForm"));
    setWindowTitle(QStringLiteral("OS Web - Exportação"));
    auto *raiz = new QVBoxLayout(this);

    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Adicionar OS:")));
    ed_os = new QLineEdit;
    ed_os->setObjectName(QStringLiteral("ed_os"));
    linha->addWidget(ed_os, 1);
    bt_adicionar = new QPushButton(QStringLiteral("Adicionar"));
    bt_adicionar->setObjectName(QStringLiteral("bt_adicionar"));
    // In a QDialog, Enter presses an auto-default button. It is turned off on all four buttons so
    // that Enter in ed_os only adds the number through returnPressed, and never starts a posting
    // or a removal.
    bt_adicionar->setAutoDefault(false);
    linha->addWidget(bt_adicionar);
    bt_removerlista = new QPushButton(QStringLiteral("Remover"));
    bt_removerlista->setObjectName(QStringLiteral("bt_removerlista"));
    bt_removerlista->setAutoDefault(false);
    linha->addWidget(bt_removerlista);
    raiz->addLayout(linha);

    lb_ordens = new QListWidget;
    lb_ordens->setObjectName(QStringLiteral("lb_ordens"));
    raiz->addWidget(lb_ordens, 1);

    auto *grupo = new QGroupBox(QStringLiteral("Exportar"));
    auto *lg = new QHBoxLayout(grupo);
    ck_produtos = new QCheckBox(QStringLiteral("Produtos / Peças"));
    ck_produtos->setObjectName(QStringLiteral("ck_produtos"));
    ck_servicos = new QCheckBox(QStringLiteral("Serviços"));
    ck_servicos->setObjectName(QStringLiteral("ck_servicos"));
    ck_historico = new QCheckBox(QStringLiteral("Histórico de Situações"));
    ck_historico->setObjectName(QStringLiteral("ck_historico"));
    // All three start checked, the same default opcao() gives for a missing key; FormShow() then
    // applies the saved states.
    for (QCheckBox *c : {ck_produtos, ck_servicos, ck_historico}) {
        c->setChecked(true);
        lg->addWidget(c);
    }
    raiz->addWidget(grupo);

    auto *botoes = new QHBoxLayout;
    bt_postar = new QPushButton(QStringLiteral("Postar / Atualizar"));
    bt_postar->setObjectName(QStringLiteral("bt_postar"));
    bt_postar->setAutoDefault(false);
    bt_remover = new QPushButton(QStringLiteral("Remover"));
    bt_remover->setObjectName(QStringLiteral("bt_remover"));
    bt_remover->setAutoDefault(false);
    botoes->addWidget(bt_postar);
    botoes->addStretch();
    botoes->addWidget(bt_remover);
    raiz->addLayout(botoes);

    connect(bt_adicionar, &QPushButton::clicked, this, &TOSWebForm::bt_adicionarClick);
    connect(ed_os, &QLineEdit::returnPressed, this, &TOSWebForm::bt_adicionarClick);
    connect(bt_removerlista, &QPushButton::clicked, this, &TOSWebForm::bt_removerlistaClick);
    connect(bt_postar, &QPushButton::clicked, this, &TOSWebForm::bt_postarClick);
    connect(bt_remover, &QPushButton::clicked, this, &TOSWebForm::bt_removerClick);
    resize(460, 420);
}

TOSWebForm::~TOSWebForm() = default;

// Runs FormShow() on the first show only. Show events also come when a hidden or minimized window
// returns, and reloading then would discard the boxes the user has changed since.
void TOSWebForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TOSWebForm::FormShow()
{
    const IniFile ini(configIniPath());
    ck_produtos->setChecked(oswebform::opcao(ini, QStringLiteral("osweb_prod")));
    ck_servicos->setChecked(oswebform::opcao(ini, QStringLiteral("osweb_serv")));
    ck_historico->setChecked(oswebform::opcao(ini, QStringLiteral("osweb_hist")));
}

// Accepting, rejecting and closing a visible dialog all end here, so this one place saves the box
// states and drops the connection. The handlers have usually disconnected already, so
// desconectar() must go on accepting a repeated call.
void TOSWebForm::done(int r)
{
    IniFile ini(configIniPath());
    const auto gravar = [&ini](const QString &chave, const QCheckBox *c) {
        ini.writeString(oswebform::SECAO, chave, c->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    };
    gravar(QStringLiteral("osweb_prod"), ck_produtos);
    gravar(QStringLiteral("osweb_serv"), ck_servicos);
    gravar(QStringLiteral("osweb_hist"), ck_historico);
    m_conexao->desconectar();
    QDialog::done(r);
}

// Ignores an empty number but keeps duplicates. A number listed twice is posted twice: the first
// pass inserts it, the second finds that row and updates it, so the local order gets both date
// stamps.
void TOSWebForm::adicionar(const QString &nordem)
{
    if (!nordem.isEmpty())
        lb_ordens->addItem(nordem);
}

// Replaces the whole list rather than adding to it. As the writer of the "ordens" property, it
// lets a caller fill the form by property name; empty entries are dropped by adicionar().
void TOSWebForm::definirordens(const QStringList &ordens)
{
    lb_ordens->clear();
    for (const QString &n : ordens)
        adicionar(n);
}

// Serves both the button and Enter. The field is cleared and focused again so that several numbers
// can be typed in a row.
void TOSWebForm::bt_adicionarClick()
{
    adicionar(ed_os->text());
    ed_os->clear();
    ed_os->setFocus();
}

void TOSWebForm::bt_removerlistaClick()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    delete lb_ordens->currentItem();
}

// Returns a copy in display order, so the handlers loop over a fixed list whatever happens to the
// widget meanwhile.
QStringList TOSWebForm::numeros() const
{
    QStringList l;
    for (int i = 0; i < lb_ordens->count(); ++i)
        l << lb_ordens->item(i)->text();
    return l;
}

// Works in two stages: the remote posting, which sorts the numbers into criadas, atualizadas and
// ausentes, then the local stamping from those lists. The lists and the company live outside the
// first try because the second stage needs them even when the first ends in an exception.
void TOSWebForm::bt_postarClick()
{
    // The clock is read once, so every order of the run carries the same text, on the web and in
    // the local stamp columns alike.
    const QDateTime quando = agora();
    const QString momento = quando.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                            + quando.toString(QStringLiteral("hh:mm"));
    const QStringList lista = numeros();
    if (lista.isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Nenhuma ordem de serviço para exportação."), this);
        return;
    }
    QStringList criadas, atualizadas, ausentes;
    const int empresa = empresaatual();
    try {
        // Configured again on each click, so the connection follows the settings as they are at
        // that moment. This has to precede conectar().
        m_conexao->configurar(osweb::parametros());
        m_conexao->conectar();
        remoto::Conexao &c = *m_conexao;
        ui::Progress progresso(QStringLiteral("Postando ordens de serviço..."), int(lista.size()), this);
        int n = 0;
        for (const QString &nordem : lista) {
            // Receives the number of orders already passed, 0 for the first. A false result ends
            // the loop before the next order is touched; those already written stay on the web and
            // are still stamped below.
            if (!progresso.setValue(n++))
                break;
            // Decides between update and insert by what the web table holds now, not by the local
            // stamps, so an order deleted on the web by other means is simply inserted again.
            const bool naweb = c.valor(QStringLiteral("select count(*) from ordemservico where nordem = :nordem"),
                                       {{QStringLiteral("nordem"), nordem}})
                                   .toLongLong()
                               > 0;
            // The left join keeps an order whose customer is missing; its name and document then
            // come back empty. Customer codes are matched together with the company, and the CLI_
            // aliases keep these columns apart from those of o.*.
            db::Query os(DM->Database, DM->Transaction);
            os.setSQL(QStringLiteral("select o.*, c.RAZAO as CLI_RAZAO, c.CNPJCPF as CLI_CNPJCPF from ORDEMSERVICO o "
                                     "left join CLIENTES c on c.COD = o.IDCLIENTE and c.EMPRESA = o.EMPRESA "
                                     "where o.EMPRESA = :pempresa and o.NORDEM = :nordem"));
            os.setParam(QStringLiteral("pempresa"), empresa);
            os.setParam(QStringLiteral("nordem"), nordem);
            os.open();
            if (os.eof()) {
                // not an order of this company: nothing of it goes to the web
                ausentes << nordem;
                continue;
            }
            // Holds the values common to both statements; the insert branch adds the two it alone
            // uses. A new column must be added here and in both SQL texts.
            QVariantMap v{
                {QStringLiteral("nordem"), nordem},
                {QStringLiteral("nomecli"), oswebform::texto(os, QStringLiteral("CLI_RAZAO"))},
                {QStringLiteral("descricao"), oswebform::texto(os, QStringLiteral("DESCRICAO"))},
                {QStringLiteral("nserie"), oswebform::texto(os, QStringLiteral("NSERIE"))},
                {QStringLiteral("solicitante"), oswebform::texto(os, QStringLiteral("SOLICITANTE"))},
                {QStringLiteral("situacao"), oswebform::texto(os, QStringLiteral("SITUACAO"))},
                {QStringLiteral("defeito"), oswebform::texto(os, QStringLiteral("DEFEITO"))},
                {QStringLiteral("reparos"), oswebform::texto(os, QStringLiteral("REPARO"))},
                {QStringLiteral("observacoes"), oswebform::texto(os, QStringLiteral("ANOTA"))},
                {QStringLiteral("cpf"), oswebform::semformato(os.asString(QStringLiteral("CLI_CNPJCPF")))},
                {QStringLiteral("dataatualiza"), momento},
                {QStringLiteral("vldesconto"), oswebform::ponto(os.asFloat(QStringLiteral("VLDESCONTO")))},
                {QStringLiteral("total"), oswebform::ponto(os.asFloat(QStringLiteral("VLTOTAL")))},
            };
            // The update leaves dataentrada and datapost alone, so a web row keeps the entry date
            // and first posting time from its insert; only dataatualiza moves on.
            if (naweb) {
                c.executar(QStringLiteral("update ordemservico set nomecli = :nomecli, descricao = :descricao, "
                                          "nserie = :nserie, solicitante = :solicitante, situacao = :situacao, "
                                          "defeito = :defeito, reparos = :reparos, observacoes = :observacoes, cpf = :cpf, "
                                          "dataatualiza = :dataatualiza, vldesconto = :vldesconto, total = :total "
                                          "where nordem = :nordem"),
                           v);
                atualizadas << nordem;
            } else {
                const QDate entrada = os.asDate(QStringLiteral("DATACADASTRO"));
                // An order without a valid registration date is sent with an empty text in place
                // of the date.
                v.insert(QStringLiteral("dataentrada"),
                         entrada.isValid() ? entrada.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(""));
                v.insert(QStringLiteral("datapost"), momento);
                c.executar(QStringLiteral("insert into ordemservico (nordem, nomecli, descricao, nserie, solicitante, "
                                          "dataentrada, situacao, defeito, reparos, observacoes, cpf, datapost, "
                                          "dataatualiza, vldesconto, total) values (:nordem, :nomecli, :descricao, "
                                          ":nserie, :solicitante, :dataentrada, :situacao, :defeito, :reparos, "
                                          ":observacoes, :cpf, :datapost, :dataatualiza, :vldesconto, :total)"),
                           v);
                // Noted as soon as the main row is written, before the items. If an item export
                // then fails, the order still counts as posted and gets its stamp.
                criadas << nordem;
            }
            // Local items hang on the internal IDORDEM, web items on the order number, so the
            // helpers need both. An unchecked box skips its helper entirely: rows of that kind
            // from an earlier posting stay on the web as they are.
            const qint64 idordem = os.asInteger(QStringLiteral("IDORDEM"));
            if (ck_produtos->isChecked())
                exporta_produtos(idordem, nordem);
            if (ck_servicos->isChecked())
                exporta_servicos(idordem, nordem);
            if (ck_historico->isChecked())
                exporta_historico(idordem, nordem);
        }
        // Closed before the message box, which blocks until answered, so the remote connection is
        // not held open while the user reads it.
        m_conexao->desconectar();
        ui::messageBox(QStringLiteral("Informação"), QStringLiteral("Ordens de Serviço postada(s) com sucesso!"),
                       ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    } catch (const remoto::Erro &e) {
        // Neither catch returns: control goes on to the stamping, which covers the orders written
        // before the failure.
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    } catch (const db::DbError &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.message(), this);
    }

    // the orders handled are stamped, also after an error
    try {
        // The column name is put in with arg() because SQL cannot bind an identifier as a
        // parameter; the two calls below pass fixed names only. The values themselves are bound.
        const auto carimbar = [&](const QStringList &numeros, const QString &coluna) {
            for (const QString &nordem : numeros)
                db::Query::exec(DM->Transaction,
                                QStringLiteral("update ORDEMSERVICO set VAR_OSWEB = 'S', %1 = :momento "
                                               "where EMPRESA = :pempresa and NORDEM = :nordem")
                                    .arg(coluna),
                                {{QStringLiteral("momento"), momento},
                                 {QStringLiteral("pempresa"), empresa},
                                 {QStringLiteral("nordem"), nordem}});
        };
        // A first posting fills WEBDATAPOST and a later one WEBDATAATUALIZA, matching datapost and
        // dataatualiza on the web. Orders in ausentes get no stamp.
        carimbar(criadas, QStringLiteral("WEBDATAPOST"));
        carimbar(atualizadas, QStringLiteral("WEBDATAATUALIZA"));
        // One commit covers the stamps of both lists.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    if (!ausentes.isEmpty())
        ui::warning(ui::ATENCAO,
                    QStringLiteral("OS não localizada nesta empresa, não enviada: %1").arg(ausentes.join(QStringLiteral(", "))),
                    this);
}

// Needs the connection opened by bt_postarClick(). The order's web parts are deleted and inserted
// anew, so parts removed or changed locally do not linger. The delete filters on tipo because
// services share the itensos table and must survive it.
void TOSWebForm::exporta_produtos(qint64 idordem, const QString &nordem)
{
    remoto::Conexao &c = *m_conexao;
    c.executar(QStringLiteral("delete from itensos where nordem = :nordem and tipo = :tipo"),
               {{QStringLiteral("nordem"), nordem}, {QStringLiteral("tipo"), QStringLiteral("Produto")}});
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select * from OSPROD where IDORDEM = :id order by IDOSPROD"));
    q.setParam(QStringLiteral("id"), idordem);
    q.open();
    // posicao counts from 1 in IDOSPROD order, which lets a reader of the web table restore the
    // local sequence. Quantities go with a decimal comma and money with a point: 1.5 is sent as
    // "1,5" in qtde but as "1.5" in valor.
    for (int posicao = 1; !q.eof(); q.next(), ++posicao)
        c.executar(QStringLiteral("insert into itensos (nordem, codigo, descricao, qtde, valor, valortot, posicao, tipo) "
                                  "values (:nordem, :codigo, :descricao, :qtde, :valor, :valortot, :posicao, :tipo)"),
                   {{QStringLiteral("nordem"), nordem},
                    {QStringLiteral("codigo"), oswebform::texto(q, QStringLiteral("NPROD"))},
                    {QStringLiteral("descricao"), oswebform::texto(q, QStringLiteral("DESCRICAO"))},
                    {QStringLiteral("qtde"), oswebform::virgula(q.asFloat(QStringLiteral("QTDE")))},
                    {QStringLiteral("valor"), oswebform::ponto(q.asFloat(QStringLiteral("VALOR")))},
                    {QStringLiteral("valortot"), oswebform::ponto(q.asFloat(QStringLiteral("VALORTOTAL")))},
                    {QStringLiteral("posicao"), posicao},
                    {QStringLiteral("tipo"), QStringLiteral("Produto")}});
}

// Same replace scheme as exporta_produtos(), for the rows marked "Serviço". The text in the delete
// and in the insert must stay identical, or a repeated posting would pile up duplicates.
void TOSWebForm::exporta_servicos(qint64 idordem, const QString &nordem)
{
    remoto::Conexao &c = *m_conexao;
    c.executar(QStringLiteral("delete from itensos where nordem = :nordem and tipo = :tipo"),
               {{QStringLiteral("nordem"), nordem}, {QStringLiteral("tipo"), QStringLiteral("Serviço")}});
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select * from OSSERV where IDORDEM = :id order by IDOSSERV"));
    q.setParam(QStringLiteral("id"), idordem);
    q.open();
    // Numbering restarts at 1 for services, so posicao identifies an item only together with
    // nordem and tipo.
    for (int posicao = 1; !q.eof(); q.next(), ++posicao)
        c.executar(QStringLiteral("insert into itensos (nordem, codigo, descricao, qtde, valor, valortot, posicao, tipo) "
                                  "values (:nordem, :codigo, :descricao, :qtde, :valor, :valortot, :posicao, :tipo)"),
                   {{QStringLiteral("nordem"), nordem},
                    {QStringLiteral("codigo"), oswebform::texto(q, QStringLiteral("NSERVICO"))},
                    {QStringLiteral("descricao"), oswebform::texto(q, QStringLiteral("DESCRICAO"))},
                    {QStringLiteral("qtde"), oswebform::virgula(q.asFloat(QStringLiteral("QTDE")))},
                    {QStringLiteral("valor"), oswebform::ponto(q.asFloat(QStringLiteral("VALOR")))},
                    {QStringLiteral("valortot"), oswebform::ponto(q.asFloat(QStringLiteral("VALORTOTAL")))},
                    {QStringLiteral("posicao"), posicao},
                    {QStringLiteral("tipo"), QStringLiteral("Serviço")}});
}

// histsit holds a single kind of row, so the delete needs no tipo filter and clears the order's
// whole history before it is rebuilt in IDOSHIST order.
void TOSWebForm::exporta_historico(qint64 idordem, const QString &nordem)
{
    remoto::Conexao &c = *m_conexao;
    c.executar(QStringLiteral("delete from histsit where nordem = :nordem"), {{QStringLiteral("nordem"), nordem}});
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select * from OSHIST where IDORDEM = :id order by IDOSHIST"));
    q.setParam(QStringLiteral("id"), idordem);
    q.open();
    for (int posicao = 1; !q.eof(); q.next(), ++posicao) {
        // An entry without a valid date is still sent, with an empty text for the date, so the
        // numbering has no gaps.
        const QDate data = q.asDate(QStringLiteral("DATA"));
        c.executar(QStringLiteral("insert into histsit (nordem, data, situacao, posicao) "
                                  "values (:nordem, :data, :situacao, :posicao)"),
                   {{QStringLiteral("nordem"), nordem},
                    {QStringLiteral("data"), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("")},
                    {QStringLiteral("situacao"), oswebform::texto(q, QStringLiteral("SITUACAO"))},
                    {QStringLiteral("posicao"), posicao}});
    }
}

// Deletes the listed orders from the three web tables, whichever boxes are checked, then clears
// the local date stamps. A number that is not on the web deletes no rows and still counts as
// removed.
void TOSWebForm::bt_removerClick()
{
    const QStringList lista = numeros();
    QStringList removidas;
    try {
        m_conexao->configurar(osweb::parametros());
        m_conexao->conectar();
        for (const QString &nordem : lista) {
            const QVariantMap p{{QStringLiteral("nordem"), nordem}};
            m_conexao->executar(QStringLiteral("delete from ordemservico where nordem = :nordem"), p);
            m_conexao->executar(QStringLiteral("delete from itensos where nordem = :nordem"), p);
            m_conexao->executar(QStringLiteral("delete from histsit where nordem = :nordem"), p);
            // Reached only after all three deletes succeed. An order whose removal fails midway is
            // left out, so its local dates stay and it can be removed again.
            removidas << nordem;
        }
        m_conexao->desconectar();
        ui::messageBox(QStringLiteral("Informação"), QStringLiteral("Ordens de Serviço removida(s) com sucesso!"),
                       ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    } catch (const remoto::Erro &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    }
    // Runs after a remote error too, so the orders removed before the failure lose their web dates
    // while the rest keep theirs.
    try {
        for (const QString &nordem : removidas)
            db::Query::exec(DM->Transaction,
                            QStringLiteral("update ORDEMSERVICO set WEBDATAPOST = null, WEBDATAATUALIZA = null "
                                           "where EMPRESA = :pempresa and NORDEM = :nordem"),
                            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("nordem"), nordem}});
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}
