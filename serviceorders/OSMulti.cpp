/*
 * Builds and fills the fields that the batch-opening screens share, and writes one service order
 * at a time from them. The constructor creates the widgets and loads their lists, montarcampos
 * lays them out for the derived screen, and the first showEvent puts in the configured defaults
 * and the logged-in employee. The derived screen then calls gravarordem for each order; it works
 * through the shared DM_OS->OSQuery and leaves the commit to its caller. After a batch is rolled
 * back, osmultireler rebuilds that dataset's buffer from the database.
 */
#include "OSMulti.h"

#include <QComboBox>
#include "ui/DateEdit.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "Numeracao.h"
#include "OpcoesConfig.h"
#include "db/DbError.h"
#include "ui/AbrirTela.h"
#include "ui/Messages.h"

namespace osmulti_ {

QVariant config(const char *campo)
{
    return opcoesconfig::valor(QString::fromLatin1(campo));
}

// Reads a column of the current access record. With no open record it answers an invalid QVariant,
// whose text is empty, so comparisons with "Sim" fail and the caller needs no check of its own.
QVariant acesso(const char *campo)
{
    const db::Query *a = acessoatual();
    return a && a->active() && a->recNo() >= 0 ? a->value(QString::fromLatin1(campo)) : QVariant();
}

// Makes either an editable code box or a read-only name box. The name box takes no focus, so Tab
// and the focusNextChild in funcEnter step over it to the next field that can be edited.
QLineEdit *campo(QWidget *pai, const char *nome, bool leitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    } else {
        e->setMaximumWidth(90);
    }
    return e;
}

} // namespace osmulti_

// The two tags are only kept here; funcEnter hands one of them to the employee search so that it
// knows which field of which screen asked.
OSMultiBase::OSMultiBase(QWidget *parent, const QString &tagVendedor, const QString &tagTecnico)
    : QDialog(parent), m_tagVendedor(tagVendedor), m_tagTecnico(tagTecnico)
{
    using namespace osmulti_;
    setWindowTitle(QStringLiteral("Abertura de Multiplas OSs"));
    ed_datacad = new ui::DateEdit(QDate::currentDate(), this);
    ed_datacad->setObjectName(QStringLiteral("ed_datacad"));
    ed_dataprevista = new ui::DateEdit(QDate::currentDate(), this);
    ed_dataprevista->setObjectName(QStringLiteral("ed_dataprevista"));
    for (ui::DateEdit *d : {ed_datacad, ed_dataprevista}) {
    }
    ed_prazo = new QSpinBox(this);
    ed_prazo->setObjectName(QStringLiteral("ed_prazo"));
    ed_prazo->setRange(0, 50);
    sEdit3 = campo(this, "sEdit3", false);
    sEdit4 = campo(this, "sEdit4", true);
    sEdit5 = campo(this, "sEdit5", false);
    sEdit6 = campo(this, "sEdit6", true);
    // Only the two code boxes are watched, because Enter has a meaning of its own there (see
    // eventFilter).
    for (QLineEdit *e : {sEdit3, sEdit5})
        e->installEventFilter(this);
    cb_tipo = new QComboBox(this);
    cb_tipo->setObjectName(QStringLiteral("cb_tipo"));
    cb_local = new QComboBox(this);
    cb_local->setObjectName(QStringLiteral("cb_local"));
    cb_situacao = new QComboBox(this);
    cb_situacao->setObjectName(QStringLiteral("cb_situacao"));
    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar OSs"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // QDialog makes its push buttons auto-default, and Enter in a field would then press one of
    // them. Turning that off keeps Enter from registering or closing the batch by accident.
    for (QPushButton *b : {bt_cadastrar, bt_fechar})
        b->setAutoDefault(false);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);

    // A database error while the lists load is shown and the dialog is still built, with whatever
    // was loaded up to then. The connections below are therefore made in either case.
    try {
        cb_tipo->addItems(lista(QStringLiteral("OSTP")));
        cb_local->addItems(lista(QStringLiteral("OSLC")));
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select SITUACAO from OSTIPO where EMPRESA = :pempresa order by SITUACAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        for (q.first(); !q.eof(); q.next())
            cb_situacao->addItem(q.asString(QStringLiteral("SITUACAO")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }

    // the period and the promised date follow each other
    connect(ed_prazo, &QSpinBox::valueChanged, this, [this](int dias) {
        if (m_datas)
            return;
        m_datas = true;
        ed_dataprevista->setDate(ed_datacad->date().addDays(dias));
        m_datas = false;
    });
    // The opposite direction, under the same flag: picking 15 March against a registration date of
    // 10 March sets the period to 5.
    connect(ed_dataprevista, &ui::DateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_datas)
            return;
        m_datas = true;
        ed_prazo->setValue(int(qAbs(ed_datacad->date().daysTo(d))));
        m_datas = false;
    });
}

// Both kinds of list live in GRUPOFIN and differ only in TIPO, so the constructor calls this with
// "OSTP" for the types and "OSLC" for the places. Errors are left to the caller, which already has
// a handler around both calls.
QStringList OSMultiBase::lista(const QString &tipo)
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = :tipo and EMPRESA = :pempresa "
                            "order by DESCRICAO"));
    q.setParam(QStringLiteral("tipo"), tipo);
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << q.asString(QStringLiteral("DESCRICAO"));
    return l;
}

// The row counter moves on with the last widget of each row, so a row's label and first field must
// use l without the increment. The block takes seven rows: called with 0 it answers 7, where the
// derived screen can go on with its own widgets.
int OSMultiBase::montarcampos(QGridLayout *g, int l)
{
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Data de Cadastro:")), l, 0);
    g->addWidget(ed_datacad, l++, 1);
    g->addWidget(rotulo(QStringLiteral("Prazo Conclusão (dias):")), l, 0);
    g->addWidget(ed_prazo, l, 1);
    g->addWidget(ed_dataprevista, l++, 2);
    g->addWidget(rotulo(QStringLiteral("Vendedor:")), l, 0);
    g->addWidget(sEdit3, l, 1);
    g->addWidget(sEdit4, l++, 2);
    g->addWidget(rotulo(QStringLiteral("Técnico:")), l, 0);
    g->addWidget(sEdit5, l, 1);
    g->addWidget(sEdit6, l++, 2);
    g->addWidget(rotulo(QStringLiteral("Tipo de Atendimento:")), l, 0);
    g->addWidget(cb_tipo, l++, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Local de Atendimento:")), l, 0);
    g->addWidget(cb_local, l++, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Situação Atual:")), l, 0);
    g->addWidget(cb_situacao, l++, 1, 1, 2);
    g->setColumnStretch(2, 1);
    return l;
}

void OSMultiBase::showEvent(QShowEvent *event)
{
    using namespace osmulti_;
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog becomes visible again, for instance after being
    // hidden. The defaults go in on the first one only, so that later ones don't overwrite what
    // the user typed.
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The three date fields are set together from the same setting, so the handlers that link them
    // are held off until all have their values.
    m_datas = true;
    ed_datacad->setDate(QDate::currentDate());
    ed_prazo->setValue(config("OS_PRAZOPADRAO").toInt());
    ed_dataprevista->setDate(QDate::currentDate().addDays(config("OS_PRAZOPADRAO").toInt()));
    m_datas = false;
    // The settings decide whether the operator may change the registration date and the period.
    // The promised date is locked along with the period, since editing either one changes the
    // other.
    ed_datacad->setEnabled(config("OS_PERM_ALTDATACAD").toString() == QLatin1String("S"));
    const bool prazo = config("OS_PERM_ALT_PRAZO").toString() == QLatin1String("S");
    ed_prazo->setEnabled(prazo);
    ed_dataprevista->setEnabled(prazo);
    // The logged-in employee is proposed as salesman, as technician or as both, depending on the
    // marks in the access record. An employee with neither mark leaves the fields empty.
    if (acesso("VENDEDOR").toString() == QLatin1String("Sim")) {
        sEdit3->setText(acesso("IDFUNC").toString());
        sEdit4->setText(acesso("FUNCIONARIO").toString());
    }
    if (acesso("TECNICO").toString() == QLatin1String("Sim")) {
        sEdit5->setText(acesso("IDFUNC").toString());
        sEdit6->setText(acesso("FUNCIONARIO").toString());
    }
    // The combo box isn't editable, so setCurrentText selects the configured situation only if
    // OSTIPO supplied it; otherwise the selection stays where it was.
    cb_situacao->setCurrentText(config("OS_SITUACAO_CAD").toString());
}

// Handles both Return and the keypad's Enter. Answering true ends the event here, so neither the
// line edit nor the dialog acts on the same key.
bool OSMultiBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == sEdit3 || watched == sEdit5)) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            funcEnter(watched == sEdit5);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty code opens the employee search, while a typed one is looked up and its name shown
// beside it. The lookup asks for the company and the role too, so a technician's code isn't
// accepted as salesman unless that employee has both marks.
void OSMultiBase::funcEnter(bool tecnico)
{
    QLineEdit *cod = tecnico ? sEdit5 : sEdit3;
    QLineEdit *nome = tecnico ? sEdit6 : sEdit4;
    if (cod->text().trimmed().isEmpty()) {
        const int tipo = tecnico ? 2 : 1;
        const QString tag = tecnico ? m_tagTecnico : m_tagVendedor;
        // The search screen gets its instructions as dynamic properties: "tipo" is 1 for a
        // salesman and 2 for a technician, and "variavel" carries the tag given to the
        // constructor. The lambda captures copies of both.
        ui::abrirtela(QStringLiteral("TBuscaFuncForm"),
                      [tipo, tag](QDialog &d) {
                          d.setProperty("tipo", tipo);
                          d.setProperty("variavel", tag);
                      },
                      this);
        return;
    }
    bool ok = false;
    const qint64 id = cod->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    try {
        // A column name can't be a bound parameter, so it is put into the text, chosen from two
        // fixed words. The values the user typed are bound.
        const QVariant n = db::Query::scalar(
            DM->Transaction,
            QStringLiteral("select NOME from FUNCIONARIOS where IDFUNCIONARIO = :id and EMPRESA = :pempresa and %1 = "
                           "'Sim'")
                .arg(tecnico ? QStringLiteral("TECNICO") : QStringLiteral("VENDEDOR")),
            {{QStringLiteral("id"), id}, {QStringLiteral("pempresa"), empresaatual()}});
        // The focus moves on only when a name came back, so the operator stays on a code that
        // wasn't found.
        if (n.isValid()) {
            nome->setText(n.toString());
            focusNextChild();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Fills the new record with the defaults first and then overwrites them with the screen's fields
// and with what `o` brings. Everything runs in the dataset's own transaction, so the caller can
// commit or undo number, order and history together.
QString OSMultiBase::gravarordem(const Ordem &o, const std::function<QString(const QString &)> &protocolo)
{
    using namespace osmulti_;
    db::Dataset *os = DM_OS->OSQuery;
    novaordemservico(acessoatual(), AberturaOS::Varias);
    try {
        db::Transaction *tr = os->transaction();
        const int empresa = empresaatual();
        const QString nordem = proximonumero(
            tr, Numeracao(QStringLiteral("ORDEMSERVICO"), QStringLiteral("NORDEM"), config("OS_QTDEDIGNORDEM").toInt()),
            empresa);
        os->setValue(QStringLiteral("NORDEM"), nordem);
        os->setValue(QStringLiteral("EMPRESA"), empresa);
        // The callback is called only under this setting, and after the number is known, because
        // it may build the protocol from it.
        if (config("OS_PADRAOPROTOCOLO").toString() == QStringLiteral("Número da OS"))
            os->setValue(QStringLiteral("NPROTOCOLO"), protocolo(nordem));
        os->setValue(QStringLiteral("DATACADASTRO"), ed_datacad->date());
        os->setValue(QStringLiteral("SITUACAO"), cb_situacao->currentText());
        os->setValue(QStringLiteral("DATAPENTREGADIAS"), ed_prazo->value());
        os->setValue(QStringLiteral("DATAPENTREGA"), ed_dataprevista->date());
        // The new-order defaults may have put people in these fields. They are cleared first, so
        // an order gets a salesman or technician only when the screen shows a name for one.
        for (const char *c : {"IDVENDEDOR", "VENDEDOR", "IDTECNICO", "TECNICO"})
            os->setValue(QString::fromLatin1(c), QVariant());
        if (!sEdit4->text().isEmpty()) {
            os->setValue(QStringLiteral("IDVENDEDOR"), sEdit3->text().trimmed().toLongLong());
            os->setValue(QStringLiteral("VENDEDOR"), sEdit4->text());
        }
        if (!sEdit6->text().isEmpty()) {
            os->setValue(QStringLiteral("IDTECNICO"), sEdit5->text().trimmed().toLongLong());
            os->setValue(QStringLiteral("TECNICO"), sEdit6->text());
        }
        if (!o.nomecli.toString().isEmpty()) {
            os->setValue(QStringLiteral("IDCLIENTE"), o.codcli);
            os->setValue(QStringLiteral("NOMECLIENTE"), o.nomecli);
        }
        os->setValue(QStringLiteral("SOLICITANTE"), o.solicitante);
        os->setValue(QStringLiteral("TIPOATENDIMENTO"), cb_tipo->currentText());
        os->setValue(QStringLiteral("LOCALATENDIMENTO"), cb_local->currentText());
        os->setValue(QStringLiteral("DESCRICAO"), o.descricao);
        os->setValue(QStringLiteral("NSERIE"), o.nserie);
        os->setValue(QStringLiteral("MARCA"), o.marca);
        // a contract's long notes are cut to what the order's defect holds
        const db::FieldDef *defeito = os->fieldDef(QStringLiteral("DEFEITO"));
        os->setValue(QStringLiteral("DEFEITO"),
                     defeito && defeito->size > 0 ? o.defeito.left(defeito->size) : o.defeito);
        // The order has to be posted before the history row is inserted, since that row refers to
        // it by IDORDEM.
        os->post();
        // The clock is read once, so the history's date and hour belong to the same moment even
        // around midnight.
        const QDateTime momento = agora();
        db::Query::exec(tr,
                        QStringLiteral("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO, DATA, HORA, USUARIO) "
                                       "values (gen_id(GEN_OSHIST_ID, 1), :idordem, :empresa, :situacao, :data, :hora, "
                                       ":usuario)"),
                        {{QStringLiteral("idordem"), os->asInteger(QStringLiteral("IDORDEM"))},
                         {QStringLiteral("empresa"), empresa},
                         {QStringLiteral("situacao"), cb_situacao->currentText()},
                         {QStringLiteral("data"), momento.date()},
                         {QStringLiteral("hora"), momento.toString(QStringLiteral("hh:mm"))},
                         {QStringLiteral("usuario"), loginatual()}});
        return nordem;
    } catch (...) {
        if (os->editing())
            os->cancel();
        throw;
    }
}

// A rollback changes the database but not the rows the dataset already holds. Closing and
// reopening drops them, and a pending edit has to be cancelled before that.
void osmultireler()
{
    try {
        db::Dataset *os = DM_OS->OSQuery;
        if (os->editing())
            os->cancel();
        os->close();
        os->open();
    } catch (const db::DbError &) {
        // the list reads it again on its next search
    }
}
