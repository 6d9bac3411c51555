/*
 * Prepares database rows for the edit screens: it puts a shared dataset of the data modules into
 * insert or edit state, fills in the defaults and leaves saving to the screen. Opening a service
 * order checks that the screen exists, then lets ui::runModal create the form and call back to
 * prepare the row. OSQuery is shared, so both openers cancel whatever the form left unsaved.
 * Defaults come from the company's configuration, the logged-in user's row and agora, whose clock
 * can be replaced.
 */
#include "NovosRegistros.h"

#include <tuple>

#include <QAbstractButton>
#include <QDialog>

#include "DM.h"
#include "Contexto.h"
#include "OpcoesConfig.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace {

// Holds the replacement clock; while it is empty, agora uses the system time.
std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> r;
    return r;
}

QVariant config(const char *campo)
{
    return opcoesconfig::valor(QString::fromLatin1(campo));
}

// Gives an invalid QVariant when there is no user query, it is closed, it has no current row or it
// lacks the column. As text that is empty, so the tests for "Sim" simply fail.
QVariant acessoValor(const db::Query *acesso, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    if (!acesso || !acesso->active() || acesso->recNo() < 0 || !acesso->hasField(nome))
        return QVariant();
    return acesso->value(nome);
}

// An open dataset is left alone, with its rows and position.
void abrirsefechado(db::Dataset *ds)
{
    if (!ds->active())
        ds->open();
}

} // namespace

QDateTime agora()
{
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

void definirrelogio(std::function<QDateTime()> r)
{
    relogio() = std::move(r);
}

// For 5 March 2024 at 14:07 the first pattern gives 050320241407 and the second 202403051407.
// Without an AM/PM mark, hh counts 24 hours.
QString nprotocolo(const QString &padrao, const QDateTime &quando)
{
    if (padrao == QLatin1String("DD.MM.AAAA.HH.MM"))
        return quando.toString(QStringLiteral("ddMMyyyyhhmm"));
    if (padrao == QLatin1String("AAAA.MM.DD.HH.MM"))
        return quando.toString(QStringLiteral("yyyyMMddhhmm"));
    return QString();
}

namespace {

// The order's lines of the edit form, reloaded on the order (0: none).
void carregaritensos(qint64 idordem)
{
    const struct {
        db::Dataset *ds;
        const char *tabela;
    } filhos[] = {{DM_OS->OSProdQuery, "OSPROD"},
                  {DM_OS->OSServQuery, "OSSERV"},
                  {DM_OS->OSServTercQuery, "OSSERVTERC"},
                  {DM_OS->OSHorasQuery, "OSHORAS"}};
    // The table name cannot be a bound parameter, so it comes from the fixed list above; the order
    // number is bound.
    for (const auto &f : filhos) {
        f.ds->close();
        f.ds->setSQL(QStringLiteral("select * from %1 where IDORDEM = :idordem").arg(QLatin1String(f.tabela)));
        f.ds->setParam(QStringLiteral("idordem"), idordem);
        f.ds->open();
    }
}

// The data module's text selects every company's orders: a closed OSQuery opens on none.
void abrirosvazia(db::Dataset *os)
{
    if (os->active())
        return;
    // Only the untouched default text is replaced. A query that some screen has already narrowed
    // is reopened with its own text.
    if (os->sql().trimmed().compare(QStringLiteral("select * from ORDEMSERVICO"), Qt::CaseInsensitive) == 0) {
        os->setSQL(QStringLiteral("select * from ORDEMSERVICO where IDORDEM = 0"));
        os->clearParams();
    }
    os->open();
}

bool direitoos(const char *flag)
{
    return permitidoatual(QString::fromLatin1(flag));
}

} // namespace

// Leaves the row in insert state, unsaved; the caller posts or cancels it. codcli and nomecli are
// used only for AberturaOS::Cliente.
void novaordemservico(const db::Query *acesso, AberturaOS origem, const QVariant &codcli, const QVariant &nomecli)
{
    // The clock is read once, so that the dates, the protocol and the start time agree even when
    // midnight passes meanwhile.
    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    db::Dataset *os = DM_OS->OSQuery;
    abrirosvazia(os);
    // recNo is negative when there is no current row; a row whose IDORDEM is 0 does not count as
    // an existing order either.
    if (os->recNo() >= 0 && os->asInteger(QStringLiteral("IDORDEM")) != 0)
        os->append();
    else
        os->insert();
    const bool comVlkm = origem == AberturaOS::Lista || origem == AberturaOS::Cliente || origem == AberturaOS::Orcamento;
    const bool comHora = origem == AberturaOS::Lista || origem == AberturaOS::Principal || origem == AberturaOS::Orcamento;
    try {
        if (origem == AberturaOS::Cliente) {
            os->setValue(QStringLiteral("IDCLIENTE"), codcli);
            os->setValue(QStringLiteral("NOMECLIENTE"), nomecli);
        }
        // With 5 days, an order of 10 March is due on 15 March. A blank setting counts as 0 and
        // makes it due today.
        const qint64 prazo = config("OS_PRAZOPADRAO").toLongLong();
        os->setValue(QStringLiteral("DATACADASTRO"), hoje);
        os->setValue(QStringLiteral("SITUACAO"), config("OS_SITUACAO_CAD"));
        os->setValue(QStringLiteral("DATAPENTREGADIAS"), config("OS_PRAZOPADRAO"));
        os->setValue(QStringLiteral("DATAPENTREGA"), hoje.addDays(prazo));
        const QString protocolo = nprotocolo(config("OS_PADRAOPROTOCOLO").toString(), momento);
        // With an unknown or blank pattern NPROTOCOLO is left unset rather than written as an
        // empty text.
        if (!protocolo.isEmpty())
            os->setValue(QStringLiteral("NPROTOCOLO"), protocolo);
        os->setValue(QStringLiteral("TABELAPRECO"), config("OS_TABELAVENDA"));
        os->setValue(QStringLiteral("TABELAPRECOS"), config("OS_TABELASERVICO"));
        os->setValue(QStringLiteral("IDPLANODECONTA"), config("OS_PLANOCONTA"));
        os->setValue(QStringLiteral("DATACAD"), hoje);
        os->setValue(QStringLiteral("USUARIOCAD"), acessoValor(acesso, "LOGIN"));
        // Tested apart from VENDEDOR below, so a user marked as both fills both pairs of fields.
        if (acessoValor(acesso, "TECNICO").toString() == QLatin1String("Sim")) {
            os->setValue(QStringLiteral("IDTECNICO"), acessoValor(acesso, "IDFUNC"));
            os->setValue(QStringLiteral("TECNICO"), acessoValor(acesso, "FUNCIONARIO"));
        }
        if (acessoValor(acesso, "VENDEDOR").toString() == QLatin1String("Sim")) {
            os->setValue(QStringLiteral("IDVENDEDOR"), acessoValor(acesso, "IDFUNC"));
            os->setValue(QStringLiteral("VENDEDOR"), acessoValor(acesso, "FUNCIONARIO"));
        }
        if (comVlkm)
            os->setValue(QStringLiteral("VLKM"), config("OS_VLKM"));
        os->setValue(QStringLiteral("PRIORIDADE"), QStringLiteral("Normal"));
        for (const char *v : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL",
                              "VLSALDO"})
            os->setValue(QString::fromLatin1(v), 0.0);
        if (comHora)
            os->setValue(QStringLiteral("HORAINI"), momento.toString(QStringLiteral("hh:mm")));
        // Order 0 has no lines, so this clears what a previously shown order left in the four line
        // queries. The other openers leave those queries untouched.
        if (origem == AberturaOS::Lista || origem == AberturaOS::Principal || origem == AberturaOS::Cliente)
            carregaritensos(0);
    } catch (...) {
        // Takes the half-filled row out of the shared dataset before the error goes on to the
        // caller.
        os->cancel();
        throw;
    }
}

// The right and the screen are checked before OSQuery is touched, so a refusal leaves it as it
// was.
bool abrirnovaos(AberturaOS origem, QWidget *parent, const QVariant &codcli, const QVariant &nomecli)
{
    if (!direitoos("OS_OS_CAD")) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), parent);
        return false;
    }
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadOSForm"))) {
        ui::screenNotAvailable(QStringLiteral("Ordem de Serviço"), parent);
        return false;
    }
    db::Dataset *os = DM_OS->OSQuery;
    const db::Query *acesso = acessoatual();
    bool ok = true;
    try {
        // the form is created before the row enters insert state and shown after the defaults
        ui::runModal(QStringLiteral("TCadOSForm"),
                     [&](QDialog &) { novaordemservico(acesso, origem, codcli, nomecli); }, parent);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
        ok = false;
    }
    // Reached after a normal close and after a database error alike; a row the form has saved is
    // no longer in edit state.
    if (os->editing())
        os->cancel();
    return ok;
}

// OSQuery keeps the text for this single order after the form closes, so a caller that showed a
// list in it must set its own query again. The result tells whether the order was found: a later
// database error shows its message and still returns true.
bool abrirordemservico(qint64 idordem, QWidget *parent, bool atribuir)
{
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadOSForm"))) {
        ui::screenNotAvailable(QStringLiteral("Ordem de Serviço"), parent);
        return false;
    }
    db::Dataset *os = DM_OS->OSQuery;
    bool achou = false;
    try {
        os->close();
        os->setSQL(QStringLiteral("select * from ORDEMSERVICO where IDORDEM = :idordem"));
        os->setParam(QStringLiteral("idordem"), idordem);
        os->open();
        achou = !os->isEmpty();
        if (!achou)
            return false;
        ui::runModal(
            QStringLiteral("TCadOSForm"),
            [&](QDialog &d) {
                // The row enters edit state before any value is set. An employee filled in below
                // is saved only if the form saves the order.
                os->edit();
                if (atribuir && os->asString(QStringLiteral("SITUACAO")) != config("OS_SITUACAO_CONC").toString()) {
                    const db::Query *acesso = acessoatual();
                    // The first name is a flag in the user's row, the other two are fields of the
                    // order; TECNICO exists in both with different meanings. A name already on the
                    // order is kept.
                    for (const auto &[flag, id, nome] : {std::tuple{"TECNICO", "IDTECNICO", "TECNICO"},
                                                         std::tuple{"VENDEDOR", "IDVENDEDOR", "VENDEDOR"}})
                        if (acessoValor(acesso, flag).toString() == QLatin1String("Sim")
                            && os->asString(QString::fromLatin1(nome)).trimmed().isEmpty()) {
                            os->setValue(QString::fromLatin1(id), acessoValor(acesso, "IDFUNC"));
                            os->setValue(QString::fromLatin1(nome), acessoValor(acesso, "FUNCIONARIO"));
                        }
                }
                carregaritensos(idordem);
                // findChild gives null when the form has no such button, and the step is then
                // skipped.
                if (auto *b = d.findChild<QAbstractButton *>(QStringLiteral("sBitBtn2")))
                    b->setEnabled(true);
                // Keeps the situation the order had on opening, readable from the dialog even
                // after the field is edited.
                d.setProperty("situacao_atual", os->asString(QStringLiteral("SITUACAO")));
                if (auto *b = d.findChild<QAbstractButton *>(QStringLiteral("sBitBtn3"))) {
                    const db::Query *usuario = acessoatual();
                    // Anything but exactly 1, or a missing user row or column, leaves the button
                    // disabled.
                    b->setEnabled(usuario && usuario->active()
                                  && usuario->hasField(QStringLiteral("OS_OS_HIST"))
                                  && usuario->asInteger(QStringLiteral("OS_OS_HIST")) == 1);
                }
            },
            parent);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
    if (os->editing())
        os->cancel();
    return achou;
}

namespace {

// Shared start of receivables and payables. The entries of valores are set last, so they would
// override DATACAD or PARCELA if they named them.
void novaconta(db::Dataset *ds, const QList<QPair<const char *, QVariant>> &valores)
{
    abrirsefechado(ds);
    // a list may have read only what it shows; the form binds every field
    ds->addRefreshFields();
    ds->append();
    try {
        ds->setValue(QStringLiteral("DATACAD"), agora().date());
        ds->setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
        for (const auto &v : valores)
            ds->setValue(QString::fromLatin1(v.first), v.second);
    } catch (...) {
        // An error after append must not leave the shared dataset in insert state; the steps
        // before append have nothing to undo.
        ds->cancel();
        throw;
    }
}

} // namespace

void novacontareceber()
{
    novaconta(DM->ContasRecQuery, {{"IDCREDIARIO", 0}});
}

void novacontapagar()
{
    novaconta(DM->ContasPagQuery,
              {{"ANEXOS", QStringLiteral("Não")}, {"FORNEORFUNC", QStringLiteral("Fornecedor")}});
}

// Closing first forces a fresh read of the stored settings. The row is left in edit or insert
// state for the caller to save.
void prepararimportacao()
{
    db::Dataset *q = DM->ImportaQuery;
    q->close();
    q->open();
    if (q->recNo() >= 0 && q->asInteger(QStringLiteral("IDIMPORTACAO")) != 0)
        q->edit();
    else
        q->append();
}

// Replaces the text and rows of the shared lookup query, so the last tipo and empresa loaded apply
// to whatever uses it.
void carregargrupofin(const QString &tipo, int empresa)
{
    db::Dataset *q = DM->GrupoFinQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from GRUPOFIN where TIPO = :tipo and EMPRESA = :pempresa order by DESCRICAO"));
    q->setParam(QStringLiteral("tipo"), tipo);
    q->setParam(QStringLiteral("pempresa"), empresa);
    q->open();
}
