/*
 * Dialog that synchronises one company's data between the local database and the mobile ordering
 * server. Both buttons take the same path: verificarempresa turns the configured access code into
 * the tenant number, the user confirms, and exportar or importar runs with that number over the
 * shared m_conexao. Export pushes the ticked tables row by row and flags sent customers and
 * products locally. Import reads pending customers and orders into memory, writes them locally
 * under a savepoint, then marks them on the server. Cancellation and errors travel as exceptions
 * to the click handlers, while a completed run stamps its time on screen and in the ini file.
 */
#include "VendasMobile.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSqlRecord>
#include <QStatusBar>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "Numeracao.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TVendasMobileForm *VendasMobileForm = nullptr;

namespace vendasmobile {

// Ini section holding both time stamps, dtexp and dtimp. FormShow reads them and the two runs
// write them, so a different name here would make the dialog lose sight of stamps already saved.
const QString SECAO = QStringLiteral("vendasmobile");

// A decimal as text: point separator, no grouping, as many decimals as the value needs.
QString decimal(const QVariant &v)
{
    // An unset price or credit limit leaves as the number 0, not as an empty text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    // The fixed format gives every finite value a decimal point, and that point stops the zero
    // trimming before it reaches the integer part: 100 becomes 100.000000, then "100.", then 100,
    // while 12.5 becomes 12.500000 and then 12.5. Digits beyond the sixth decimal are rounded
    // away.
    QString t = QString::number(v.toDouble(), 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A tiny negative such as -0.0000001 is formatted as -0.000000 and trimmed to -0, so the sign
    // is dropped here.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// A text for the remote table: an unset local value goes as an empty text.
QVariant texto(const db::Query &q, const QString &campo)
{
    // Qt binds a null QString as SQL NULL, which is why a null string is swapped for an empty but
    // non-null one. A string that is already empty needs no change and passes through.
    const QString s = q.asString(campo);
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Strips dot, dash and slash from a customer document, so 11.222.333/4444-55 becomes
// 11222333444455. Other characters, spaces included, stay. The customer lookup in importar removes
// the same three characters from CNPJCPF in SQL; the two lists must change together or known
// customers stop matching and are inserted again.
QString somentedigitos(QString s)
{
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    return s;
}

// Text of the moment a run finished, date first and then time. The clock is read once, so the two
// halves cannot fall on different sides of midnight.
QString momento()
{
    const QDateTime t = agora();
    return t.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + t.toString(QStringLiteral("hh:mm:ss"));
}

// Copies the current row into a map keyed by lower-cased column name, so lookups do not depend on
// the case the driver reports. If two columns share a name the later one replaces the earlier, so
// a joined column needs an alias of its own, as cod_do_cliente has in importar.
QVariantMap registro(const QSqlQuery &q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toLower(), q.value(i));
    return m;
}

// Runs a query and drains its whole result into memory. The caller can then issue further
// statements on the same connection while it walks the list, which importar does for the items of
// each order.
QList<QVariantMap> linhas(remoto::Conexao &c, const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = c.executar(sql, params);
    QList<QVariantMap> r;
    while (q.next())
        r << registro(q);
    return r;
}

// Local text of a remote value: unset stays unset.
QVariant txt(const QVariantMap &m, const QString &coluna)
{
    // A column absent from the map gives the same null as a column that is NULL, so a misspelt
    // name raises no error and simply stores NULL. This is the counterpart of texto, which works
    // in the other direction and turns null into an empty text.
    const QVariant v = m.value(coluna);
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

// The states a sales order can be in; anything else comes in as an unbilled order.
// A handheld device, drawn: the screen's picture.
QPixmap ilustracao()
{
    QPixmap p(72, 110);
    // A new QPixmap has undefined contents, so it must be filled before drawing. Transparent lets
    // the window background show around the rounded corners.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 40), 2));
    g.setBrush(QColor(60, 60, 60));
    g.drawRoundedRect(QRectF(6, 2, 60, 104), 9, 9);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(120, 180, 230));
    g.drawRect(QRectF(12, 14, 48, 76));
    g.setBrush(QColor(255, 255, 255, 200));
    // Four bars start at y = 22, 38, 54 and 70. The last one ends at 79, inside the screen area
    // that runs from 14 to 90; a fifth would start at 86 and spill over its lower edge.
    for (int i = 0; i < 4; ++i)
        g.drawRect(QRectF(17, 22 + i * 16, 38, 9));
    g.setBrush(QColor(200, 200, 200));
    g.drawEllipse(QPointF(36, 98), 4, 4);
    return p;
}

// The user stopped a run at its progress bar.
struct Cancelado {};

// Maps a remote status to one of the three accepted texts. Surrounding spaces are ignored but case
// counts: " Faturado " gives "Faturado", whereas "faturado", an empty text or a null falls back to
// "a Faturar".
QString statusvenda(const QVariant &v)
{
    const QString s = v.toString().trimmed();
    for (const char *conhecido : {"a Faturar", "Faturado", "Estornado"})
        if (s == QLatin1String(conhecido))
            return s;
    return QStringLiteral("a Faturar");
}

} // namespace vendasmobile


// Builds the window in code without touching the database or the server; the connection object is
// created here but gets its settings only in verificarempresa. Widgets are created without a
// parent, and Qt gives them to the dialog or to their group box once the layouts are installed,
// which also makes Qt delete them.
TVendasMobileForm::TVendasMobileForm(QWidget *parent)
    : QDialog(parent), m_conexao(std::make_unique<remoto::Conexao>(QStringLiteral("vendasmobile")))
{
    setObjectName(QStringLiteral("VendasMobileForm"));
    setWindowTitle(QStringLiteral("Integração com Pedidos Mobile"));
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;

    auto *ilustracao = new QLabel;
    ilustracao->setObjectName(QStringLiteral("Image1"));
    ilustracao->setPixmap(vendasmobile::ilustracao());
    ilustracao->setAlignment(Qt::AlignCenter);
    ilustracao->setMinimumWidth(110);
    topo->addWidget(ilustracao);

    auto *grupos = new QVBoxLayout;
    auto *gexp = new QGroupBox(QStringLiteral("Exportação de Dados - Tarvel p/ Mobile"));
    gexp->setObjectName(QStringLiteral("sGroupBox1"));
    auto *le = new QVBoxLayout(gexp);
    bt_exportar = new QPushButton(QStringLiteral("Exportar Agora"));
    bt_exportar->setObjectName(QStringLiteral("bt_exportar"));
    ck_clientes = new QCheckBox(QStringLiteral("Tabela de Clientes"));
    ck_clientes->setObjectName(QStringLiteral("ck_clientes"));
    ck_produtos = new QCheckBox(QStringLiteral("Tabela de Produtos"));
    ck_produtos->setObjectName(QStringLiteral("ck_produtos"));
    ck_usuarios = new QCheckBox(QStringLiteral("Tabela de Usuários"));
    ck_usuarios->setObjectName(QStringLiteral("ck_usuarios"));
    le->addWidget(bt_exportar);
    le->addWidget(ck_clientes);
    le->addWidget(ck_produtos);
    le->addWidget(ck_usuarios);
    grupos->addWidget(gexp);

    auto *gimp = new QGroupBox(QStringLiteral("Importação de Dados - Mobile p/ Tarvel"));
    gimp->setObjectName(QStringLiteral("sGroupBox2"));
    auto *li = new QVBoxLayout(gimp);
    bt_importar = new QPushButton(QStringLiteral("Importar Agora"));
    bt_importar->setObjectName(QStringLiteral("bt_importar"));
    li->addWidget(bt_importar);
    grupos->addWidget(gimp);
    topo->addLayout(grupos, 1);
    raiz->addLayout(topo);

    memo_datas = new QPlainTextEdit;
    memo_datas->setObjectName(QStringLiteral("memo_datas"));
    memo_datas->setReadOnly(true);
    memo_datas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_datas->setPlainText(QStringLiteral("\n"));
    // Room for two lines of text plus 14 pixels; with a line spacing of 15 that makes 44. It has
    // to follow setFont, because the metrics depend on the font in use.
    memo_datas->setFixedHeight(memo_datas->fontMetrics().lineSpacing() * 2 + 14);
    memo_datas->setLineWrapMode(QPlainTextEdit::NoWrap);
    raiz->addWidget(memo_datas);

    auto *barra = new QStatusBar;
    barra->setSizeGripEnabled(false);
    lb_status = new QLabel(QStringLiteral("Módulo de integração do sistema de gestão com o pedidos mobile."));
    barra->addWidget(lb_status, 1);
    raiz->addWidget(barra);

    ui::aoclicar(bt_exportar, this, &TVendasMobileForm::bt_exportarClick);
    ui::aoclicar(bt_importar, this, &TVendasMobileForm::bt_importarClick);
    resize(520, 330);
}

TVendasMobileForm::~TVendasMobileForm() = default;

void TVendasMobileForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog appears, not just the first time. The flag limits
    // loading the stamps to the first one; later changes reach the box through definirlinha.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Loads the stamps left by earlier runs. The saved values are complete sentences with their label,
// so they are joined as they stand, export before import, in the order that definirlinha expects.
void TVendasMobileForm::FormShow()
{
    const IniFile ini(configIniPath());
    memo_datas->setPlainText(ini.readString(vendasmobile::SECAO, QStringLiteral("dtexp")) + QLatin1Char('\n')
                             + ini.readString(vendasmobile::SECAO, QStringLiteral("dtimp")));
}

void TVendasMobileForm::definirlinha(int linha, const QString &texto)
{
    QStringList l = memo_datas->toPlainText().split(QLatin1Char('\n'));
    while (l.size() < 2)
        l << QString();
    l[linha] = texto;
    memo_datas->setPlainText(l.mid(0, 2).join(QLatin1Char('\n')));
}

// Finds the tenant number, cod_controle, that belongs to the configured access code and the
// current company. Zero means that the run must not start, and by then the user has already been
// told why, so callers just return. The connection is opened and closed again within the call,
// which leaves only the settings in m_conexao for the run that follows.
qint64 TVendasMobileForm::verificarempresa()
{
    const QString acesso = opcoesconfig::texto(QStringLiteral("V_MOBILE_ACESSO"));
    if (acesso.trimmed().isEmpty()) {
        ui::messageBox(ui::ATENCAO, QStringLiteral("Preencha o código de acesso nas configurações."), ui::Icon::Error,
                       QMessageBox::Ok, QMessageBox::NoButton, this);
        return 0;
    }
    qint64 controle = 0;
    try {
        const remoto::Parametros p = remoto::parametrosmobile();
        // A missing host is raised as a connection error, so it takes the same cleanup and message
        // path as a server that cannot be reached.
        if (p.host.isEmpty())
            throw remoto::Erro(QStringLiteral("servidor dos pedidos mobile não configurado (Configurações, "
                                              "Integração Web)."));
        // A previous run that ended in an error may have left its session open. It is closed
        // before the settings are replaced, so that the new session uses the current ones.
        m_conexao->desconectar();
        m_conexao->configurar(p);
        m_conexao->conectar();
        // Access code and company must both match. A result that does not convert to a number
        // yields 0, the value treated below as not found.
        controle = m_conexao
                       ->valor(QStringLiteral("select cod_controle from tb_empresas "
                                              "where codigodeacesso = :acesso and empresa = :empresa"),
                               {{QStringLiteral("acesso"), acesso}, {QStringLiteral("empresa"), empresaatual()}})
                       .toLongLong();
        // The session is not held while the confirmation question waits for the user; exportar and
        // importar connect again themselves.
        m_conexao->desconectar();
    } catch (const remoto::Erro &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
        controle = 0;
    }
    if (controle == 0) {
        ui::error(ui::ERRO, QStringLiteral("Empresa não localizada."), this);
        return 0;
    }
    return controle;
}

// ---------------------------------------------------------------- export

void TVendasMobileForm::bt_exportarClick()
{
    // The company is checked before the question is asked, so the user is never asked to confirm a
    // run that cannot start. The number is passed on as an argument and not stored in the form.
    const qint64 controle = verificarempresa();
    if (controle == 0)
        return;
    // No is the default button, so a stray Enter key does not start the transfer.
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma exportação dos dados?"), ui::Icon::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        exportar(controle);
    } catch (const vendasmobile::Cancelado &) {
        // The exception skipped the desconectar at the end of exportar, so the session is closed
        // here. Rows are sent one by one without a remote transaction opened by this code, which
        // is why the message says that they remain on the server.
        m_conexao->desconectar();
        ui::warning(ui::ATENCAO, QStringLiteral("Exportação interrompida. O que já foi enviado permanece no servidor."),
                    this);
    } catch (const remoto::Erro &e) {
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.message(), this);
    }
}

// Sends data in a fixed order: price table names, then users, customers and products as ticked.
// Each customer or product is looked up remotely, updated or inserted, and then flagged locally,
// so the next export skips it. A remote error leaves by exception before the flag of the current
// row is set. The argument controle is the non-zero number from verificarempresa and limits the
// remote statements to this tenant.
void TVendasMobileForm::exportar(qint64 controle)
{
    remoto::Conexao &c = *m_conexao;
    const int empresa = empresaatual();
    int cliadd = 0, cliatu = 0, prodadd = 0, prodatu = 0;
    c.conectar();

    db::Dataset *config = DM->ConfigQuery;
    // The three price table names go out on every export, whatever is ticked. With no box ticked
    // this is the only data sent, and the run still ends as a success with four zero counters.
    c.executar(QStringLiteral("update tb_empresas set desc_preco1 = :p1, desc_preco2 = :p2, desc_preco3 = :p3 "
                              "where cod_controle = :controle and empresa = :empresa"),
               {{QStringLiteral("p1"), vendasmobile::texto(*config, QStringLiteral("EST_TAB01"))},
                {QStringLiteral("p2"), vendasmobile::texto(*config, QStringLiteral("EST_TAB02"))},
                {QStringLiteral("p3"), vendasmobile::texto(*config, QStringLiteral("EST_TAB03"))},
                {QStringLiteral("controle"), controle}, {QStringLiteral("empresa"), empresa}});

    db::Query q(DM->Database, DM->Transaction);

    if (ck_usuarios->isChecked()) {
        // every company's users go to this company's tenant; SENHA holds the password's hash,
        // and the hash is what travels
        q.setSQL(QStringLiteral("select IDUSUARIO, LOGIN, SENHA, IDFUNC, FUNCIONARIO from USUARIOS order by LOGIN"));
        q.open();
        for (; !q.eof(); q.next()) {
            const qint64 id = q.asInteger(QStringLiteral("IDUSUARIO"));
            // The lookup is made per tenant, so the same user number may exist under another
            // cod_controle without blocking this insert.
            const qint64 existe = c.valor(QStringLiteral("select codusuario from tb_usuarios "
                                                         "where codusuario = :id and cod_controle = :controle"),
                                          {{QStringLiteral("id"), id}, {QStringLiteral("controle"), controle}})
                                      .toLongLong();
            // A user already on the server is left as it is; this part only adds new ones. They
            // are not counted, so the final message does not mention them.
            if (existe != 0)
                continue;
            c.executar(QStringLiteral("insert into tb_usuarios (cod_controle, codvendedor, nomevendedor, codusuario, "
                                      "login, senha) values (:controle, :codvendedor, :nomevendedor, :codusuario, "
                                      ":login, :senha)"),
                       {{QStringLiteral("controle"), controle},
                        {QStringLiteral("codvendedor"), vendasmobile::texto(q, QStringLiteral("IDFUNC"))},
                        {QStringLiteral("nomevendedor"), vendasmobile::texto(q, QStringLiteral("FUNCIONARIO"))},
                        {QStringLiteral("codusuario"), id}, {QStringLiteral("login"), vendasmobile::texto(q, QStringLiteral("LOGIN"))},
                        {QStringLiteral("senha"), vendasmobile::texto(q, QStringLiteral("SENHA"))}});
        }
        q.close();
    }

    if (ck_clientes->isChecked()) {
        // Only customers that are not inactive and not yet flagged as sent are picked. In SQL a
        // null never satisfies <>, so a row needs a value in both BLOQUEADO and VAR_MOBILE to be
        // selected.
        q.setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and BLOQUEADO <> 'Inativo' "
                                "and VAR_MOBILE <> 'S' order by RAZAO"));
        q.setParam(QStringLiteral("pempresa"), empresa);
        q.open();
        ui::Progress progresso(QStringLiteral("Exportando clientes..."), q.recordCount(), this);
        int n = 0;
        for (; !q.eof(); q.next()) {
            // setValue returning false means that the user stopped the run. The test comes before
            // the row is touched, so a customer is never left half processed by a cancellation.
            if (!progresso.setValue(n++))
                throw vendasmobile::Cancelado{};
            const qint64 id = q.asInteger(QStringLiteral("IDCLIENTE"));
            // The keys serve as parameter names in the statements below and, apart from controle,
            // match the remote column names. The credit limit is sent as text through decimal,
            // while the seller goes as an integer.
            QVariantMap v{
                {QStringLiteral("tipo"), vendasmobile::texto(q, QStringLiteral("TIPO"))},
                {QStringLiteral("cod"), vendasmobile::texto(q, QStringLiteral("COD"))},
                {QStringLiteral("razao"), vendasmobile::texto(q, QStringLiteral("RAZAO"))},
                {QStringLiteral("fantasia"), vendasmobile::texto(q, QStringLiteral("FANTASIA"))},
                {QStringLiteral("cnpj"), vendasmobile::texto(q, QStringLiteral("CNPJCPF"))},
                {QStringLiteral("ie"), vendasmobile::texto(q, QStringLiteral("IE"))},
                {QStringLiteral("rg"), vendasmobile::texto(q, QStringLiteral("RG"))},
                {QStringLiteral("telefone1"), vendasmobile::texto(q, QStringLiteral("FONE1"))},
                {QStringLiteral("telefone2"), vendasmobile::texto(q, QStringLiteral("FONE2"))},
                {QStringLiteral("endereco"), vendasmobile::texto(q, QStringLiteral("ENDERECO"))},
                {QStringLiteral("numero"), vendasmobile::texto(q, QStringLiteral("NUMERO"))},
                {QStringLiteral("bairro"), vendasmobile::texto(q, QStringLiteral("BAIRRO"))},
                {QStringLiteral("cidade"), vendasmobile::texto(q, QStringLiteral("CIDADE"))},
                {QStringLiteral("uf"), vendasmobile::texto(q, QStringLiteral("UF"))},
                {QStringLiteral("cep"), vendasmobile::texto(q, QStringLiteral("CEP"))},
                {QStringLiteral("complemento"), vendasmobile::texto(q, QStringLiteral("COMPLEMENTO"))},
                {QStringLiteral("contato"), vendasmobile::texto(q, QStringLiteral("CONTATO"))},
                {QStringLiteral("limite"), vendasmobile::decimal(q.value(QStringLiteral("LIMITECRED")))},
                {QStringLiteral("status"), vendasmobile::texto(q, QStringLiteral("BLOQUEADO"))},
                {QStringLiteral("motivo"), vendasmobile::texto(q, QStringLiteral("MOTIVOBLOQUEIO"))},
                {QStringLiteral("codvendedor"), q.asInteger(QStringLiteral("IDVENDEDOR"))},
                {QStringLiteral("socio1"), vendasmobile::texto(q, QStringLiteral("SOCIO1"))},
                {QStringLiteral("socio2"), vendasmobile::texto(q, QStringLiteral("SOCIO2"))},
                {QStringLiteral("socio1cpf"), vendasmobile::texto(q, QStringLiteral("SOCIO1CPF"))},
                {QStringLiteral("socio2cpf"), vendasmobile::texto(q, QStringLiteral("SOCIO2CPF"))},
                {QStringLiteral("email"), vendasmobile::texto(q, QStringLiteral("EMAIL1"))},
                {QStringLiteral("controle"), controle},
                {QStringLiteral("codcliente"), id},
            };
            // The customer is found by its local IDCLIENTE, stored remotely as codcliente, and not
            // by its document. A customer whose document was corrected locally therefore still
            // updates the same remote row.
            const qint64 achado = c.valor(QStringLiteral("select codcliente from tb_clientes "
                                                         "where codcliente = :codcliente and cod_controle = :controle"),
                                          {{QStringLiteral("codcliente"), id}, {QStringLiteral("controle"), controle}})
                                      .toLongLong();
            // One column list feeds both the update and the insert. A name added here also needs
            // an entry with the same key in the map above, otherwise its parameter has no value.
            static const QString colunas = QStringLiteral(
                "tipo cod razao fantasia cnpj ie rg telefone1 telefone2 endereco numero bairro cidade uf cep "
                "complemento contato limite status motivo codvendedor socio1 socio2 socio1cpf socio2cpf email");
            const QStringList cols = colunas.split(QLatin1Char(' '));
            if (achado != 0) {
                // Each column becomes an assignment to the parameter of the same name: "tipo" and
                // "cod" give "tipo = :tipo, cod = :cod".
                QStringList sets;
                for (const QString &col : cols)
                    sets << col + QStringLiteral(" = :") + col;
                // Setting var_import to 1 marks the row as known locally. importar reads rows with
                // 0, so without this the customers just sent would come back as new arrivals.
                c.executar(QStringLiteral("update tb_clientes set ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(", var_import = 1 where cod_controle = :controle and codcliente = :codcliente"),
                           v);
                ++cliatu;
            } else {
                // The company is added for the insert alone, because the update has no :empresa
                // parameter. This keeps the map equal to the parameters of whichever statement
                // runs.
                v.insert(QStringLiteral("empresa"), q.asInteger(QStringLiteral("EMPRESA")));
                // The text before the join supplies the colon of the first parameter and the
                // separator supplies the others, so columns and values stay in the same order. As
                // in the update, var_import starts at 1.
                c.executar(QStringLiteral("insert into tb_clientes (cod_controle, codcliente, empresa, var_import, ")
                               + cols.join(QStringLiteral(", "))
                               + QStringLiteral(") values (:controle, :codcliente, :empresa, 1, :")
                               + cols.join(QStringLiteral(", :")) + QLatin1Char(')'),
                           v);
                ++cliadd;
            }
            // The flag follows the remote write, never the reverse: if the write fails, the
            // exception passes this line and the customer stays due for the next export.
            db::Query::exec(DM->Transaction, QStringLiteral("update CLIENTES set VAR_MOBILE = 'S' where IDCLIENTE = :id"),
                            {{QStringLiteral("id"), id}});
        }
        q.close();
    }

    if (ck_produtos->isChecked()) {
        // Same selection as for customers, limited to products of this company with SITUACAO
        // 'Ativo' and a VAR_MOBILE that is set but not 'S'.
        q.setSQL(QStringLiteral("select IDPRODUTO, NPROD, DESCRICAO, QTDEDISP, UNVENDA, GRUPO, PRECOVENDA, PRECOVENDA2, "
                                "PRECOVENDA3, EMPRESA from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                                "and VAR_MOBILE <> 'S' order by DESCRICAO"));
        q.setParam(QStringLiteral("pempresa"), empresa);
        q.open();
        ui::Progress progresso(QStringLiteral("Exportando produtos..."), q.recordCount(), this);
        int n = 0;
        for (; !q.eof(); q.next()) {
            if (!progresso.setValue(n++))
                throw vendasmobile::Cancelado{};
            const qint64 id = q.asInteger(QStringLiteral("IDPRODUTO"));
            QVariantMap v{
                {QStringLiteral("nprod"), vendasmobile::texto(q, QStringLiteral("NPROD"))},
                {QStringLiteral("descricao"), vendasmobile::texto(q, QStringLiteral("DESCRICAO"))},
                {QStringLiteral("qtdedisp"), q.asFloat(QStringLiteral("QTDEDISP"))},
                {QStringLiteral("un"), vendasmobile::texto(q, QStringLiteral("UNVENDA"))},
                {QStringLiteral("grupo"), vendasmobile::texto(q, QStringLiteral("GRUPO"))},
                {QStringLiteral("preco1"), vendasmobile::decimal(q.value(QStringLiteral("PRECOVENDA")))},
                {QStringLiteral("preco2"), vendasmobile::decimal(q.value(QStringLiteral("PRECOVENDA2")))},
                {QStringLiteral("preco3"), vendasmobile::decimal(q.value(QStringLiteral("PRECOVENDA3")))},
                {QStringLiteral("controle"), controle},
            };
            // Products are matched by their code, NPROD, within the tenant, unlike customers,
            // which are matched by their local key. What comes back is the server's own row key,
            // and the update below addresses the row by it.
            const qint64 idremoto = c.valor(QStringLiteral("select id_produto from tb_produtos "
                                                         "where nprod = :nprod and cod_controle = :controle"),
                                          {{QStringLiteral("nprod"), v.value(QStringLiteral("nprod"))},
                                           {QStringLiteral("controle"), controle}})
                                      .toLongLong();
            if (idremoto != 0) {
                // the row found by its code is the one updated, whatever product key it carries
                v.insert(QStringLiteral("id"), idremoto);
                c.executar(QStringLiteral("update tb_produtos set nprod = :nprod, descricao = :descricao, "
                                          "qtdedisp = :qtdedisp, un = :un, grupo = :grupo, preco1 = :preco1, "
                                          "preco2 = :preco2, preco3 = :preco3 "
                                          "where cod_controle = :controle and id_produto = :id"),
                           v);
                ++prodatu;
            } else {
                // The local product key is stored only when the row is created. The update neither
                // changes codproduto nor receives it as a parameter.
                v.insert(QStringLiteral("empresa"), q.asInteger(QStringLiteral("EMPRESA")));
                v.insert(QStringLiteral("codproduto"), id);
                c.executar(QStringLiteral("insert into tb_produtos (cod_controle, nprod, descricao, qtdedisp, un, grupo, "
                                          "preco1, preco2, preco3, empresa, codproduto) values (:controle, :nprod, "
                                          ":descricao, :qtdedisp, :un, :grupo, :preco1, :preco2, :preco3, :empresa, "
                                          ":codproduto)"),
                           v);
                ++prodadd;
            }
            db::Query::exec(DM->Transaction, QStringLiteral("update PRODUTOS set VAR_MOBILE = 'S' where IDPRODUTO = :id"),
                            {{QStringLiteral("id"), id}});
        }
        q.close();
    }

    // the flags of what was sent are kept now, not left to another screen's save
    DM->Transaction->commitRetaining();

    ui::messageBox(QStringLiteral("OK"),
                   QStringLiteral("Dados exportados com sucesso!\n\nClientes Adicionados: %1\nClientes Atualizados: %2\n"
                                  "Produtos Adicionados: %3\nProdutos Atualizados: %4")
                       .arg(cliadd)
                       .arg(cliatu)
                       .arg(prodadd)
                       .arg(prodatu),
                   ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    c.desconectar();
    // Reached only by a run that went through to the end, since cancellation and errors leave
    // earlier by exception. One text goes to the screen and to the ini file, so both show the same
    // second.
    const QString linha = QStringLiteral("Ultima Exportação: ") + vendasmobile::momento();
    definirlinha(0, linha);
    IniFile(configIniPath()).writeString(vendasmobile::SECAO, QStringLiteral("dtexp"), linha);
}

// ---------------------------------------------------------------- import

void TVendasMobileForm::bt_importarClick()
{
    const qint64 controle = verificarempresa();
    if (controle == 0)
        return;
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma importação dos pedidos?"), ui::Icon::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        importar(controle);
    } catch (const vendasmobile::Cancelado &) {
        // Cancellation is possible only while the local rows are being written, before the remote
        // transaction starts. The savepoint has undone those rows by the time this handler runs,
        // so closing the session is all that remains.
        m_conexao->desconectar();
        ui::warning(ui::ATENCAO, QStringLiteral("Importação cancelada. Nenhum pedido foi importado."), this);
    } catch (const remoto::Erro &e) {
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.message(), this);
    }
}

namespace vendasmobile {

// One remote order held in memory between reading and marking. The first three fields are raw
// remote rows, filled while reading.
struct Venda {
    // Header row from tb_vendas, together with the joined cod_do_cliente. Its id_vendas ties the
    // items to it and later finds the remote rows to mark.
    QVariantMap cab;
    QList<QVariantMap> itens;
    QList<QVariantMap> flex;
    // Local order number, empty until the local insert assigns it. The remote update writes it
    // back, so both sides can be matched by it.
    QString nvenda;
};

// Reads the company's CIDADES of one state once; ID by the upper-cased name.
class Cidades {
public:
    // Returns the ID of a city, or a null that is stored as an empty IDCIDADE when the name is
    // unknown. Both sides are upper-cased, so "Santos" finds "SANTOS", but accents are not folded
    // and uf is compared exactly as given.
    QVariant id(const QString &nome, const QString &uf)
    {
        // The test is on the state and not on its content, so a state without cities is also
        // queried just once. The query filters by UF alone.
        if (!m_porUf.contains(uf)) {
            // The index operator creates the entry for the state, and the reference fills it in
            // place. If a name occurs twice in one state, the row read last wins.
            QHash<QString, qint64> &h = m_porUf[uf];
            db::Query q(DM->Database, DM->Transaction);
            q.setSQL(QStringLiteral("select ID, NOME from CIDADES where UF = :uf"));
            q.setParam(QStringLiteral("uf"), uf);
            q.open();
            for (; !q.eof(); q.next())
                h.insert(q.asString(QStringLiteral("NOME")).toUpper(), q.asInteger(QStringLiteral("ID")));
        }
        const auto &h = m_porUf[uf];
        const auto it = h.constFind(nome.toUpper());
        return it == h.constEnd() ? QVariant() : QVariant(*it);
    }

private:
    QHash<QString, QHash<QString, qint64>> m_porUf;
};

} // namespace vendasmobile

// Brings pending customers and orders in, in four steps whose order matters: read everything,
// write locally under a savepoint, mark remotely in an open transaction, then commit local before
// remote. Customers go before orders because an order needs the local code its customer receives
// in the same run. The argument controle is the non-zero number from verificarempresa.
void TVendasMobileForm::importar(qint64 controle)
{
    remoto::Conexao &c = *m_conexao;
    const int empresa = empresaatual();
    const QVariantMap filtro{{QStringLiteral("controle"), controle}, {QStringLiteral("empresa"), empresa}};
    c.conectar();

    // 1. everything not yet taken, read before anything is written
    const QList<QVariantMap> clientes = vendasmobile::linhas(
        c, QStringLiteral("select * from tb_clientes where var_import = 0 and cod_controle = :controle "
                          "and empresa = :empresa order by id_cliente"),
        filtro);
    QList<vendasmobile::Venda> vendas;
    // The left join keeps orders whose customer row is missing; their cod_do_cliente is then null.
    // The join also supplies the local code of customers imported in an earlier run, which are no
    // longer in the list read above.
    for (const QVariantMap &cab :
         vendasmobile::linhas(c, QStringLiteral("select v.*, c.cod as cod_do_cliente from tb_vendas v "
                                  "left join tb_clientes c on c.id_cliente = v.idcliente "
                                  "where v.var_import = 0 and v.cod_controle = :controle and v.empresa = :empresa "
                                  "order by v.id_vendas"),
                filtro)) {
        vendasmobile::Venda v;
        v.cab = cab;
        // The common filter is copied and extended with this order's key, so items are read under
        // the same tenant and company as their header.
        QVariantMap p = filtro;
        p.insert(QStringLiteral("idvenda"), cab.value(QStringLiteral("id_vendas")));
        v.itens = vendasmobile::linhas(c, QStringLiteral("select * from tb_ivendas where var_import = 0 and cod_controle = :controle "
                                           "and empresa = :empresa and idvenda = :idvenda"),
                         p);
        v.flex = vendasmobile::linhas(c, QStringLiteral("select * from tb_ivendas_flex where var_import = 0 "
                                          "and cod_controle = :controle and empresa = :empresa and idvenda = :idvenda"),
                        p);
        vendas << v;
    }

    db::Transaction *tra = DM->Transaction;
    db::Dataset *config = DM->ConfigQuery;
    const QString hoje = agora().date().toString(QStringLiteral("yyyy/MM/dd"));
    // Filled for each customer of this run, whether found locally or newly created. Orders use it
    // to name their customer, and the remote update sends the code back.
    QHash<qint64, QString> codigos; // remote id_cliente -> local COD
    // Tells the handler below whether there is a remote transaction to roll back; an error in the
    // local step happens before one exists.
    bool remotoaberto = false;
    try {
        // 2. the local rows, undone as a whole on any error
        db::SavepointGuard unidade(tra);
        vendasmobile::Cidades cidades;
        // Customers and orders share one bar and one counter. With 3 customers and 5 orders the
        // total is 8: customers report 0 to 2 and orders continue from 3 to 7.
        ui::Progress progresso(QStringLiteral("Importando pedidos..."), int(clientes.size() + vendas.size()), this);
        int n = 0;
        for (const QVariantMap &r : clientes) {
            if (!progresso.setValue(n++))
                throw vendasmobile::Cancelado{};
            const QString cnpj = vendasmobile::somentedigitos(r.value(QStringLiteral("cnpj")).toString());
            QString cod;
            // an empty document identifies nobody: such a customer is always a new one
            if (!cnpj.isEmpty())
                cod = db::Query::scalar(tra,
                                        QStringLiteral("select first 1 COD from CLIENTES where EMPRESA = :e and "
                                                       "replace(replace(replace(CNPJCPF, '.', ''), '/', ''), '-', '') = :c "
                                                       "order by IDCLIENTE"),
                                        {{QStringLiteral("e"), empresa}, {QStringLiteral("c"), cnpj}})
                          .toString();
            // A customer found above is only linked by its code; none of its local data is
            // overwritten with what came from the server.
            if (cod.isEmpty()) {
                cod = proximonumero(tra, Numeracao(QStringLiteral("CLIENTES"), QStringLiteral("COD"), 4), empresa);
                const QString fone1 = r.value(QStringLiteral("telefone1")).toString();
                const QString fone2 = r.value(QStringLiteral("telefone2")).toString();
                const QString cidade = r.value(QStringLiteral("cidade")).toString();
                const QString uf = r.value(QStringLiteral("uf")).toString();
                // The keys are column names of CLIENTES, because the insert below is built from
                // them.
                QVariantMap v{
                    {QStringLiteral("COD"), cod},
                    {QStringLiteral("EMPRESA"), r.value(QStringLiteral("empresa")).toLongLong()},
                    {QStringLiteral("TIPO"), vendasmobile::txt(r, QStringLiteral("tipo"))},
                    {QStringLiteral("RAZAO"), vendasmobile::txt(r, QStringLiteral("razao"))},
                    {QStringLiteral("FANTASIA"), vendasmobile::txt(r, QStringLiteral("fantasia"))},
                    {QStringLiteral("CNPJCPF"), vendasmobile::txt(r, QStringLiteral("cnpj"))},
                    {QStringLiteral("IE"), vendasmobile::txt(r, QStringLiteral("ie"))},
                    {QStringLiteral("RG"), vendasmobile::txt(r, QStringLiteral("rg"))},
                    {QStringLiteral("FONE1"), vendasmobile::txt(r, QStringLiteral("telefone1"))},
                    {QStringLiteral("FONE1TIPO"), fone1.isEmpty() ? QVariant() : QVariant(QStringLiteral("Comercial"))},
                    {QStringLiteral("FONE2"), vendasmobile::txt(r, QStringLiteral("telefone2"))},
                    {QStringLiteral("FONE2TIPO"), fone2.isEmpty() ? QVariant() : QVariant(QStringLiteral("Comercial"))},
                    {QStringLiteral("ENDERECO"), vendasmobile::txt(r, QStringLiteral("endereco"))},
                    {QStringLiteral("NUMERO"), vendasmobile::txt(r, QStringLiteral("numero"))},
                    {QStringLiteral("BAIRRO"), vendasmobile::txt(r, QStringLiteral("bairro"))},
                    {QStringLiteral("CIDADE"), vendasmobile::txt(r, QStringLiteral("cidade"))},
                    {QStringLiteral("UF"), vendasmobile::txt(r, QStringLiteral("uf"))},
                    {QStringLiteral("CEP"), vendasmobile::txt(r, QStringLiteral("cep"))},
                    {QStringLiteral("COMPLEMENTO"), vendasmobile::txt(r, QStringLiteral("complemento"))},
                    {QStringLiteral("CONTATO"), vendasmobile::txt(r, QStringLiteral("contato"))},
                    {QStringLiteral("LIMITECRED"), 0.0},
                    {QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo")},
                    {QStringLiteral("IDVENDEDOR"), r.value(QStringLiteral("codvendedor")).isNull()
                                                       ? QVariant()
                                                       : QVariant(r.value(QStringLiteral("codvendedor")).toLongLong())},
                    {QStringLiteral("DATACAD"), agora().date()},
                    {QStringLiteral("SOCIO1"), vendasmobile::txt(r, QStringLiteral("socio1"))},
                    {QStringLiteral("SOCIO1CPF"), vendasmobile::txt(r, QStringLiteral("socio1cpf"))},
                    {QStringLiteral("SOCIO2"), vendasmobile::txt(r, QStringLiteral("socio2"))},
                    {QStringLiteral("SOCIO2CPF"), vendasmobile::txt(r, QStringLiteral("socio2cpf"))},
                    {QStringLiteral("IDCIDADE"), cidades.id(cidade, uf)},
                };
                // The key list is used for both columns and parameters, so the two stay aligned:
                // COD and EMPRESA give "COD, EMPRESA" and ":COD, :EMPRESA". IDCLIENTE comes from
                // the generator and must not be a key of the map.
                const QStringList cols = v.keys();
                db::Query::exec(tra,
                                QStringLiteral("insert into CLIENTES (IDCLIENTE, %1) values (gen_id(GEN_CLIENTES_ID, 1), :%2)")
                                    .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                                v);
            }
            codigos.insert(r.value(QStringLiteral("id_cliente")).toLongLong(), cod);
        }

        // The account plan comes from the configuration and is the same for all orders of the run,
        // so its description is read once. An id of 0 counts as not configured and is stored as
        // null.
        const qint64 idplano = config->asInteger(QStringLiteral("V_PLANOCONTA"));
        const QVariant plano = db::Query::scalar(tra, QStringLiteral("select DESCRICAO from PLANODECONTA where IDPLANOCONTA = :id"),
                                                 {{QStringLiteral("id"), idplano}});
        // The reference is deliberately not const: the number assigned inside the loop must
        // survive in the list until the remote marks are written.
        for (vendasmobile::Venda &v : vendas) {
            if (!progresso.setValue(n++))
                throw vendasmobile::Cancelado{};
            const QVariantMap &r = v.cab;
            const qint64 empresavenda = r.value(QStringLiteral("empresa")).toLongLong();
            // The number is drawn in the transaction that inserts the order, and the condition
            // treats a null OPERADOR like an empty one.
            v.nvenda = proximonumero(tra, Numeracao(QStringLiteral("VENDAS"), QStringLiteral("NVENDA"), 6,
                                                    QStringLiteral("coalesce(OPERADOR, '') = ''")),
                                     empresa);
            const qint64 idcli = r.value(QStringLiteral("idcliente")).toLongLong();
            // a customer brought in by this run has its code here; earlier ones carry it remotely
            const QString codcli = codigos.contains(idcli) ? codigos.value(idcli)
                                                           : r.value(QStringLiteral("cod_do_cliente")).toString();
            // A missing date stays null instead of becoming an invalid date value.
            const QVariant data = r.value(QStringLiteral("data"));
            // Header of the local order. Despite its name, IDCLIENTE receives the customer's COD
            // text and not the numeric key, and an order without a customer gets an empty text.
            // The totals are taken from the server and not recalculated: TOTALSUB repeats
            // totalprod, and discounts, freight, taxes and surcharges are set to 0.
            const QVariantMap cab{
                {QStringLiteral("NVENDA"), v.nvenda},
                {QStringLiteral("DATAVENDA"), data.isNull() ? QVariant() : QVariant(data.toDate())},
                {QStringLiteral("HORAVENDA"), vendasmobile::txt(r, QStringLiteral("hora"))},
                {QStringLiteral("IDCLIENTE"), codcli.isNull() ? QStringLiteral("") : codcli},
                {QStringLiteral("NOMECLI"), vendasmobile::txt(r, QStringLiteral("nomecli"))},
                {QStringLiteral("IDVENDEDOR"), r.value(QStringLiteral("idvendedor")).isNull()
                                                   ? QVariant()
                                                   : QVariant(r.value(QStringLiteral("idvendedor")).toLongLong())},
                {QStringLiteral("VENDEDOR"), vendasmobile::txt(r, QStringLiteral("vendedor"))},
                {QStringLiteral("TOTALPROD"), r.value(QStringLiteral("totalprod")).toDouble()},
                {QStringLiteral("TOTALSUB"), r.value(QStringLiteral("totalprod")).toDouble()},
                {QStringLiteral("TOTALVENDA"), r.value(QStringLiteral("totalvenda")).toDouble()},
                {QStringLiteral("TOTALDESC"), 0.0},
                {QStringLiteral("TOTALDESCP"), 0.0},
                {QStringLiteral("TOTALFRETE"), 0.0},
                {QStringLiteral("TOTALIPI"), 0.0},
                {QStringLiteral("TOTALICMSST"), 0.0},
                {QStringLiteral("TOTALACR"), 0.0},
                {QStringLiteral("TOTALACRP"), 0.0},
                {QStringLiteral("TOTALSERV"), 0.0},
                {QStringLiteral("ANOTA"), vendasmobile::txt(r, QStringLiteral("obs"))},
                {QStringLiteral("TABELAPRECO"), vendasmobile::txt(r, QStringLiteral("tabelapreco"))},
                {QStringLiteral("STATUS"), vendasmobile::statusvenda(r.value(QStringLiteral("status")))},
                {QStringLiteral("EMPRESA"), empresavenda},
                {QStringLiteral("IDPLANOCONTA"), idplano == 0 ? QVariant() : QVariant(idplano)},
                {QStringLiteral("PLANOCONTA"), plano},
                {QStringLiteral("TABELAPRECOS"), vendasmobile::texto(*config, QStringLiteral("SERV_TAB01"))},
                {QStringLiteral("IDNFEMITENTE"), 1},
            };
            const QStringList cols = cab.keys();
            db::Query::exec(tra,
                            QStringLiteral("insert into VENDAS (IDVENDA, %1) values (gen_id(GEN_VENDAS_ID, 1), :%2)")
                                .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                            cab);

            for (const QVariantMap &i : v.itens) {
                // The purchase and cost prices are taken from the local product, found by company
                // and code, with the lowest IDPRODUTO winning if a code is repeated. They are the
                // prices at the time of import.
                db::Query custo(DM->Database, tra);
                custo.setSQL(QStringLiteral("select first 1 PRECOCOMPRA, PRECOCUSTO from PRODUTOS "
                                            "where EMPRESA = :e and NPROD = :nprod order by IDPRODUTO"));
                custo.setParam(QStringLiteral("e"), empresavenda);
                custo.setParam(QStringLiteral("nprod"), i.value(QStringLiteral("nprod")).toString());
                custo.open();
                // An item whose code matches no local product is still imported, with both costs
                // at 0, so an unknown product does not block the order.
                const bool temproduto = !custo.eof();
                // Items are tied to their order by NVENDA and EMPRESA, not by the generated
                // IDVENDA, so both must equal the header's values. Quantity, price and total are
                // stored as sent, without checking that they multiply out.
                const QVariantMap linha{
                    {QStringLiteral("NPROD"), vendasmobile::txt(i, QStringLiteral("nprod"))},
                    {QStringLiteral("DESCRICAO"), vendasmobile::txt(i, QStringLiteral("descricao"))},
                    {QStringLiteral("QTDE"), i.value(QStringLiteral("qtde")).toDouble()},
                    {QStringLiteral("VALORPROD"), i.value(QStringLiteral("valor")).toDouble()},
                    {QStringLiteral("VALORTOTAL"), i.value(QStringLiteral("valortot")).toDouble()},
                    {QStringLiteral("DESCP"), 0.0},
                    {QStringLiteral("DESCV"), 0.0},
                    {QStringLiteral("NVENDA"), v.nvenda},
                    {QStringLiteral("EMPRESA"), empresavenda},
                    {QStringLiteral("TOTALIPI"), 0.0},
                    {QStringLiteral("TOTALICMSST"), 0.0},
                    {QStringLiteral("OBS"), QStringLiteral("")},
                    {QStringLiteral("PRECOCOMPRA"), temproduto ? custo.asFloat(QStringLiteral("PRECOCOMPRA")) : 0.0},
                    {QStringLiteral("PRECOCUSTO"), temproduto ? custo.asFloat(QStringLiteral("PRECOCUSTO")) : 0.0},
                };
                const QStringList lc = linha.keys();
                db::Query::exec(tra,
                                QStringLiteral("insert into IVENDAS (IDIVENDA, %1) values (gen_id(GEN_IVENDAS_ID, 1), :%2)")
                                    .arg(lc.join(QStringLiteral(", ")), lc.join(QStringLiteral(", :"))),
                                linha);
            }
            for (const QVariantMap &f : v.flex) {
                // These rows are tied to the order in the same way as the items, by number and
                // company. COD_EXTERNO keeps the server's own key of the row, so a local row can
                // be traced back to its source.
                const QVariantMap linha{
                    {QStringLiteral("NVENDA"), v.nvenda},
                    {QStringLiteral("EMPRESA"), empresavenda},
                    {QStringLiteral("NPROD"), vendasmobile::txt(f, QStringLiteral("nprod"))},
                    {QStringLiteral("DESCRICAO"), vendasmobile::txt(f, QStringLiteral("descricao"))},
                    {QStringLiteral("QTDE"), f.value(QStringLiteral("qtde")).toDouble()},
                    {QStringLiteral("VALORUN"), f.value(QStringLiteral("valorun")).toDouble()},
                    {QStringLiteral("VALORTOT"), f.value(QStringLiteral("valortot")).toDouble()},
                    {QStringLiteral("VALORUNORIGI"), f.value(QStringLiteral("valorunorigi")).toDouble()},
                    {QStringLiteral("VALORTOTORIGI"), f.value(QStringLiteral("valortotorigi")).toDouble()},
                    {QStringLiteral("VALORFLEX"), f.value(QStringLiteral("valorflex")).toDouble()},
                    {QStringLiteral("IDVENDEDOR"), f.value(QStringLiteral("idvendedor")).isNull()
                                                       ? QVariant()
                                                       : QVariant(f.value(QStringLiteral("idvendedor")).toLongLong())},
                    {QStringLiteral("EXCLUIDO"), 0},
                    {QStringLiteral("COD_EXTERNO"), f.value(QStringLiteral("id_ivendas_flex")).toLongLong()},
                };
                const QStringList lc = linha.keys();
                db::Query::exec(tra,
                                QStringLiteral("insert into IVENDASFLEX (IDIVENDASFLEX, %1) "
                                               "values (gen_id(GEN_IVENDASFLEX_ID, 1), :%2)")
                                    .arg(lc.join(QStringLiteral(", ")), lc.join(QStringLiteral(", :"))),
                                linha);
            }
        }

        // 3. the remote marks, in a transaction that commits only after the local rows did
        c.iniciartransacao();
        remotoaberto = true;
        // Each customer gets its local code along with the mark. Later orders of that customer
        // depend on it: the customer will no longer be among the pending rows, and the join in
        // step 1 is then the source of the code.
        for (const QVariantMap &r : clientes)
            c.executar(QStringLiteral("update tb_clientes set var_import = 1, data_import = :hoje, cod = :cod "
                                      "where cod_controle = :controle and empresa = :empresa and id_cliente = :id"),
                       {{QStringLiteral("hoje"), hoje},
                        {QStringLiteral("cod"), codigos.value(r.value(QStringLiteral("id_cliente")).toLongLong())},
                        {QStringLiteral("controle"), controle},
                        {QStringLiteral("empresa"), r.value(QStringLiteral("empresa"))},
                        {QStringLiteral("id"), r.value(QStringLiteral("id_cliente"))}});
        for (const vendasmobile::Venda &v : vendas) {
            // One parameter set serves the three updates below. The header is addressed by
            // id_vendas and the two detail tables by idvenda, both with the same value, so an
            // order and its rows are marked in one transaction and carry the same local number.
            const QVariantMap p{{QStringLiteral("hoje"), hoje},
                                {QStringLiteral("nvenda"), v.nvenda},
                                {QStringLiteral("controle"), controle},
                                {QStringLiteral("empresa"), v.cab.value(QStringLiteral("empresa"))},
                                {QStringLiteral("id"), v.cab.value(QStringLiteral("id_vendas"))}};
            c.executar(QStringLiteral("update tb_vendas set var_import = 1, data_import = :hoje, nvenda = :nvenda "
                                      "where cod_controle = :controle and empresa = :empresa and id_vendas = :id"),
                       p);
            c.executar(QStringLiteral("update tb_ivendas set var_import = 1, data_import = :hoje, nvenda = :nvenda "
                                      "where cod_controle = :controle and empresa = :empresa and idvenda = :id"),
                       p);
            c.executar(QStringLiteral("update tb_ivendas_flex set var_import = 1, data_import = :hoje, nvenda = :nvenda "
                                      "where cod_controle = :controle and empresa = :empresa and idvenda = :id"),
                       p);
        }

        // 4. local first, then remote
        unidade.release();
        // The local commit comes first because of what a failure would cost. If it throws, the
        // remote marks are rolled back and the orders remain pending on the server; in the
        // opposite order they could be marked as taken without existing locally.
        tra->commitRetaining();
    } catch (...) {
        // The savepoint guard has already left scope here, so the local rows are handled before
        // the remote ones. The exception is then passed on, and the click handler chooses the
        // message.
        if (remotoaberto)
            c.desfazer();
        throw;
    }
    // This commit stands outside the block above because the local rows can no longer be undone; a
    // failure here needs its own message instead of a rollback.
    try {
        c.confirmar();
    } catch (const remoto::Erro &e) {
        // the orders are in: say so, or the next run would bring them in again unnoticed
        ui::error(ui::ERRO,
                  QStringLiteral("Erro ao conectar: %1\nOs pedidos foram importados, mas não foram marcados como "
                                 "importados no servidor mobile. Não importe novamente antes de verificar.")
                      .arg(e.mensagem()),
                  this);
        // Leaves without the success message and without a new stamp, so the last import shown
        // stays that of the previous completed run.
        return;
    }

    ui::messageBox(QStringLiteral("OK"), QStringLiteral("Dados importados com sucesso!"), ui::Icon::Information,
                   QMessageBox::Ok, QMessageBox::NoButton, this);
    c.desconectar();
    const QString linha = QStringLiteral("Ultima Importação: ") + vendasmobile::momento();
    definirlinha(1, linha);
    IniFile(configIniPath()).writeString(vendasmobile::SECAO, QStringLiteral("dtimp"), linha);
}
