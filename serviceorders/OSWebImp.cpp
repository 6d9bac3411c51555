/*
 * Moves data both ways between the local database and the web one, one button handler for each
 * direction. Both handlers follow the same path: configure and open m_conexao, read the source
 * rows, write them one at a time under a progress window, report, and disconnect. Either kind of
 * exception, remote or local, leaves the loop for a catch that disconnects and shows the message.
 * The import has the stricter order: a savepoint around the local insert, a local commit, and only
 * then the mark on the web order.
 */
#include "OSWebImp.h"

#include <QHBoxLayout>
#include <QSqlRecord>

#include "Contexto.h"
#include "DM.h"
#include "Numeracao.h"
#include "NovosRegistros.h"
#include "OSWeb.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"

// Null until a form is assigned to it, so test it before use.
TOSWebImpForm *OSWebImpForm = nullptr;

namespace oswebimp {

// Keeps "no value" apart from an empty text: a null gives an invalid QVariant, so the column gets
// no value, while an empty text passes through as a text.
QVariant valortexto(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

// Keeps only the day, so 2026-03-05 14:30 becomes 2026-03-05. A value that is not a real date
// gives an invalid QVariant, the same as a null, instead of reaching the insert as a bad date.
QVariant valordata(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    const QDate d = v.toDate();
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace oswebimp

// Creates the connection object without opening it; each click configures, opens and closes it for
// itself.
TOSWebImpForm::TOSWebImpForm(QWidget *parent)
    : QDialog(parent), m_conexao(std::make_unique<remoto::Conexao>(QStringLiteral("oswebimp")))
{
    setObjectName(QStringLiteral("OSWebImpForm"));
    setWindowTitle(QStringLiteral("OS Web - Importação"));
    auto *l = new QHBoxLayout(this);
    bt_exportarclientes = new QPushButton(QStringLiteral("Exportar Clientes"));
    bt_exportarclientes->setObjectName(QStringLiteral("bt_exportarclientes"));
    bt_importar = new QPushButton(QStringLiteral("Importar OSs"));
    bt_importar->setObjectName(QStringLiteral("bt_importar"));
    for (QPushButton *b : {bt_exportarclientes, bt_importar}) {
        // In a QDialog a push button is auto-default, so Enter could start an export or an import
        // by accident.
        b->setAutoDefault(false);
        b->setMinimumSize(150, 48);
        // The layout belongs to the dialog, so adding a button makes the dialog its parent and
        // owner; no delete is needed.
        l->addWidget(b);
    }
    connect(bt_exportarclientes, &QPushButton::clicked, this, &TOSWebImpForm::bt_exportarclientesClick);
    connect(bt_importar, &QPushButton::clicked, this, &TOSWebImpForm::bt_importarClick);
}

TOSWebImpForm::~TOSWebImpForm() = default;

// Sends only customers whose IDCLIENTE is not on the web yet. Rows already there are skipped, not
// updated, so the export can be repeated without doubling anybody, but a changed name does not
// travel.
void TOSWebImpForm::bt_exportarclientesClick()
{
    try {
        // The parameters are asked for again at each click, before conectar uses them.
        m_conexao->configurar(osweb::parametros());
        m_conexao->conectar();
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select IDCLIENTE, RAZAO, CNPJCPF from CLIENTES where EMPRESA = :pempresa order by RAZAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        ui::Progress progresso(QStringLiteral("Exportando clientes..."), q.recordCount(), this);
        // q.next() stands in the loop header so that the continue for an existing customer still
        // moves on to the next row.
        for (int n = 0; !q.eof(); q.next()) {
            if (!progresso.setValue(n++))
                break;
            const qint64 id = q.asInteger(QStringLiteral("IDCLIENTE"));
            // One count on the web for each local customer; anything above 0 means the id is
            // already taken there.
            if (m_conexao->valor(QStringLiteral("select count(*) from morvane_clientes where idcliente = :id"),
                                 {{QStringLiteral("id"), id}})
                    .toLongLong()
                > 0)
                continue;
            const QString razao = q.asString(QStringLiteral("RAZAO"));
            const QString cpf = q.asString(QStringLiteral("CNPJCPF"));
            // A null QString would be bound as NULL, so both texts are made non-null before they
            // are sent.
            m_conexao->executar(QStringLiteral("insert into morvane_clientes (idcliente, nome, cpf) values (:id, :nome, :cpf)"),
                                {{QStringLiteral("id"), id},
                                 {QStringLiteral("nome"), razao.isNull() ? QStringLiteral("") : razao},
                                 {QStringLiteral("cpf"), cpf.isNull() ? QStringLiteral("") : cpf}});
        }
        ui::messageBox(QStringLiteral("OK"), QStringLiteral("Clientes exportados com sucesso!"), ui::Icon::Information,
                       QMessageBox::Ok, QMessageBox::NoButton, this);
        m_conexao->desconectar();
    } catch (const remoto::Erro &e) {
        // Also reached when conectar itself failed, so desconectar has to accept a connection that
        // never opened.
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    } catch (const db::DbError &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.message(), this);
    }
}

// Reads the pending web orders into memory, then handles each one alone: look up customer and
// technician, insert, commit, mark. An exception stops the run, but the orders committed before it
// stay imported.
void TOSWebImpForm::bt_importarClick()
{
    try {
        m_conexao->configurar(osweb::parametros());
        m_conexao->conectar();
        // Left joins keep an order whose customer or technician has no web row; cli_id or tec_id
        // is then null. Sorting by date and then id makes local numbers follow the order in which
        // the web orders were opened.
        QSqlQuery w = m_conexao->executar(
            QStringLiteral("select o.id, o.idcliente, o.tecnico, o.datacadastro, o.dataentrega, o.defeito, o.nserie, "
                           "o.localatendimento, o.anota, o.reparo, o.solicitante, o.fonesolicitante, o.tipoatendimento, "
                           "o.situacao, c.nome as cli_nome, c.idcliente as cli_id, f.nome as tec_nome, "
                           "f.idfuncionario as tec_id from morvane_os o "
                           "left join morvane_clientes c on c.idcliente = o.idcliente "
                           "left join morvane_funcionarios f on f.idfuncionario = o.tecnico "
                           "where o.baixada = 'N' order by o.datacadastro, o.id"));
        // The rows are copied out first because the loop runs updates on the same connection, and
        // because the progress window needs the total.
        QList<QVariantMap> ordens;
        while (w.next()) {
            QVariantMap m;
            // Field names are lowered so that the lookups below match whatever case the driver
            // reports.
            for (int i = 0; i < w.record().count(); ++i)
                m.insert(w.record().fieldName(i).toLower(), w.value(i));
            ordens << m;
        }
        if (ordens.isEmpty()) {
            m_conexao->desconectar();
            ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Nenhum OS nova a ser importada!"), ui::Icon::Warning,
                           QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }

        const int empresa = empresaatual();
        db::Transaction *tra = DM->Transaction;
        db::Dataset *config = DM->ConfigQuery;
        ui::Progress progresso(QStringLiteral("Importando ordens de serviço..."), int(ordens.size()), this);
        int n = 0;
        for (const QVariantMap &o : ordens) {
            // Stopping here falls between two orders: those done are committed and marked, and the
            // rest keep baixada 'N' for the next run.
            if (!progresso.setValue(n++))
                break;
            {
                // one order whole: nothing of it stays pending when it fails
                db::SavepointGuard unidade(tra);
                // customer and technician only when they are this company's
                QVariant codcli, nomecli, idtecnico, tecnico;
                // Tests the id from the joined customer row, not o.idcliente, so an order pointing
                // at a missing web customer counts as having none.
                if (!o.value(QStringLiteral("cli_id")).isNull()) {
                    // The web knows a customer by IDCLIENTE, as the export sent it, but the new
                    // order stores the customer's COD in its own IDCLIENTE column. Do not pass
                    // cli_id straight through.
                    const QVariant cod = db::Query::scalar(
                        tra, QStringLiteral("select COD from CLIENTES where IDCLIENTE = :id and EMPRESA = :pempresa"),
                        {{QStringLiteral("id"), o.value(QStringLiteral("cli_id")).toLongLong()},
                         {QStringLiteral("pempresa"), empresa}});
                    if (cod.isValid()) {
                        codcli = cod;
                        nomecli = oswebimp::valortexto(o.value(QStringLiteral("cli_nome")));
                    }
                }
                // Same check for the technician, except that here the id found is also the one
                // stored. The name is taken only together with the id, so the two never disagree.
                if (!o.value(QStringLiteral("tec_id")).isNull()) {
                    const QVariant id = db::Query::scalar(
                        tra, QStringLiteral("select IDFUNCIONARIO from FUNCIONARIOS where IDFUNCIONARIO = :id "
                                            "and EMPRESA = :pempresa"),
                        {{QStringLiteral("id"), o.value(QStringLiteral("tec_id")).toLongLong()},
                         {QStringLiteral("pempresa"), empresa}});
                    if (id.isValid()) {
                        idtecnico = id;
                        tecnico = oswebimp::valortexto(o.value(QStringLiteral("tec_nome")));
                    }
                }
                // Read once, so that the protocol and DATACAD come from the same instant even
                // around midnight.
                const QDateTime momento = agora();
                const QString protocolo = nprotocolo(config->asString(QStringLiteral("OS_PADRAOPROTOCOLO")), momento);
                const QVariant plano = config->value(QStringLiteral("OS_PLANOCONTA"));
                // The keys are the column names of ORDEMSERVICO, and the insert is built from
                // them: a new column needs only a new entry here. The web's defeito fills both
                // DESCRICAO and DEFEITO, and dataentrega becomes DATACONCLUSAO. The amounts start
                // at 0 because no parts or services come with a web order.
                const QVariantMap v{
                    {QStringLiteral("NORDEM"), proximonumero(tra, Numeracao(QStringLiteral("ORDEMSERVICO"),
                                                                            QStringLiteral("NORDEM"), 6),
                                                             empresa)},
                    {QStringLiteral("NPROTOCOLO"), protocolo.isEmpty() ? QVariant() : QVariant(protocolo)},
                    {QStringLiteral("EMPRESA"), empresa},
                    {QStringLiteral("IDPLANODECONTA"), plano},
                    {QStringLiteral("TABELAPRECO"), config->value(QStringLiteral("OS_TABELAVENDA"))},
                    {QStringLiteral("TABELAPRECOS"), config->value(QStringLiteral("OS_TABELASERVICO"))},
                    {QStringLiteral("DESCRICAO"), oswebimp::valortexto(o.value(QStringLiteral("defeito")))},
                    {QStringLiteral("NSERIE"), oswebimp::valortexto(o.value(QStringLiteral("nserie")))},
                    {QStringLiteral("LOCALATENDIMENTO"), oswebimp::valortexto(o.value(QStringLiteral("localatendimento")))},
                    {QStringLiteral("DEFEITO"), oswebimp::valortexto(o.value(QStringLiteral("defeito")))},
                    {QStringLiteral("ANOTA"), oswebimp::valortexto(o.value(QStringLiteral("anota")))},
                    {QStringLiteral("REPARO"), oswebimp::valortexto(o.value(QStringLiteral("reparo")))},
                    {QStringLiteral("SOLICITANTE"), oswebimp::valortexto(o.value(QStringLiteral("solicitante")))},
                    {QStringLiteral("FONESOLICITANTE"), oswebimp::valortexto(o.value(QStringLiteral("fonesolicitante")))},
                    {QStringLiteral("DATACADASTRO"), oswebimp::valordata(o.value(QStringLiteral("datacadastro")))},
                    {QStringLiteral("DATACONCLUSAO"), oswebimp::valordata(o.value(QStringLiteral("dataentrega")))},
                    {QStringLiteral("TIPOATENDIMENTO"), oswebimp::valortexto(o.value(QStringLiteral("tipoatendimento")))},
                    {QStringLiteral("SITUACAO"), oswebimp::valortexto(o.value(QStringLiteral("situacao")))},
                    {QStringLiteral("IDTECNICO"), idtecnico},
                    {QStringLiteral("TECNICO"), tecnico},
                    {QStringLiteral("NOMECLIENTE"), nomecli},
                    {QStringLiteral("IDCLIENTE"), codcli},
                    {QStringLiteral("DATACAD"), momento.date()},
                    {QStringLiteral("USUARIOCAD"), loginatual()},
                    {QStringLiteral("VLKM"), config->value(QStringLiteral("OS_VLKM"))},
                    {QStringLiteral("PRIORIDADE"), QStringLiteral("Normal")},
                    {QStringLiteral("VLPECAS"), 0.0},
                    {QStringLiteral("VLSERVICOS"), 0.0},
                    {QStringLiteral("VLDESLOCAMENTO"), 0.0},
                    {QStringLiteral("VLDESCONTO"), 0.0},
                    {QStringLiteral("VLACRESCIMO"), 0.0},
                    {QStringLiteral("VLTOTAL"), 0.0},
                    {QStringLiteral("VLSALDO"), 0.0},
                };
                // Columns and placeholders come from the same list, so they line up. With EMPRESA
                // and NORDEM alone the text would be "(IDORDEM, EMPRESA, NORDEM) values
                // (gen_id(...), :EMPRESA, :NORDEM)"; the first colon is in the template, the
                // others come from the join.
                const QStringList cols = v.keys();
                db::Query::exec(tra,
                                QStringLiteral("insert into ORDEMSERVICO (IDORDEM, %1) values (gen_id(GEN_ORDEMSERVICO_ID, 1), :%2)")
                                    .arg(cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
                                v);
                // Reached only when the insert worked; an exception before it leaves the guard
                // unreleased, and the order's work is undone.
                unidade.release();
            }
            // Commits order by order, so a later failure cannot take back this one, and keeps the
            // transaction usable for the next.
            tra->commitRetaining();
            // Comes after the commit on purpose: the other way round, a failed commit would leave
            // a web order marked as taken with no local order behind it.
            m_conexao->executar(QStringLiteral("update morvane_os set baixada = 'S' where id = :id"),
                                {{QStringLiteral("id"), o.value(QStringLiteral("id"))}});
        }
        ui::messageBox(QStringLiteral("OK"), QStringLiteral("Ordens de serviço importadas com sucesso!"),
                       ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
        m_conexao->desconectar();
    } catch (const remoto::Erro &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.mensagem(), this);
    } catch (const db::DbError &e) {
        m_conexao->desconectar();
        ui::error(ui::ERRO, QStringLiteral("Erro ao conectar: ") + e.message(), this);
    }
}
