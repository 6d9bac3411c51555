/*
 * Bills one month of running contracts into CONTASREC, with an optional slip for each receivable.
 * The two checks and the billing itself build their SQL from one common clause and one category
 * filter, so they look at the same set of contracts. The form gathers the choices into a
 * FaturamentoContratos and calls contratosemvencimento, then contratosjalancados, then
 * lancarcontratos, on DM->Transaction. The checks must come first, because the billing commits
 * contract by contract and cannot be undone as a whole.
 */
#include "FatContratos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Recebimento.h"
#include "boleto/Registro.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TFatContratosForm *FatContratosForm = nullptr;

namespace {

// Begins at "from" so that each caller puts its own select list in front. The company is tested on
// the customer, not on the contract.
const QString fatcontratosRodando = QStringLiteral(
    "from CONTRATOSCLI K join CLIENTES C on C.IDCLIENTE = K.IDCLIENTE "
    "where K.STATUS = 'Em Andamento' and C.BLOQUEADO = 'Ativo' and C.EMPRESA = :empresa");

// Returns the parameters and writes the matching extra condition to filtro. With no category
// filtro is left as it came, so :categoria is in the SQL exactly when it is bound.
QVariantMap fatcontratosParams(const FaturamentoContratos &f, QString &filtro)
{
    QVariantMap p{{QStringLiteral("empresa"), f.empresa}};
    if (!f.categoria.isEmpty()) {
        filtro = QStringLiteral(" and K.CATEGORIA = :categoria");
        p.insert(QStringLiteral("categoria"), f.categoria);
    }
    return p;
}

// The order matters: the form takes the combo index plus 1 as the month number.
const QStringList &fatcontratosMeses()
{
    static const QStringList meses{QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                   QStringLiteral("Abril"),    QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),    QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"),  QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return meses;
}

} // namespace

// Day "31" gives 30 April in April and 28 February in 2023 (29 in 2024). An empty text, "abc" or
// "0" gives an invalid date, which the callers test for.
QDate vencimentocontrato(const QString &diavencto, int mes, int ano)
{
    bool ok = false;
    const int dia = diavencto.trimmed().toInt(&ok);
    // The first of the month supplies the month's length and also exposes an impossible month or
    // year.
    const QDate inicio(ano, mes, 1);
    if (!ok || dia < 1 || !inicio.isValid())
        return {};
    return QDate(ano, mes, qMin(dia, inicio.daysInMonth()));
}

// Counts contracts, not receivables: a contract billed twice in the month still counts once,
// because of the exists.
int contratosjalancados(db::Transaction *tr, const FaturamentoContratos &f)
{
    QString filtro;
    QVariantMap p = fatcontratosParams(f, filtro);
    const QDate inicio(f.ano, f.mes, 1);
    p.insert(QStringLiteral("inicio"), inicio);
    // First day plus one month minus one day is the last day: for February 2024, 1 March less a
    // day is 29 February. Both ends belong to the "between".
    p.insert(QStringLiteral("fim"), inicio.addMonths(1).addDays(-1));
    // No key links a receivable to its contract, so it is recognised by customer code, number cut
    // to 20 characters, parcel 'XX/XX' and IDCREDIARIO 0. lancarcontratos writes exactly these
    // values; change one side and the other must follow, or billed contracts stop being found.
    return db::Query::scalar(
               tr, QStringLiteral("select count(*) ") + fatcontratosRodando + filtro
                       + QStringLiteral(" and exists (select 1 from CONTASREC R where R.EMPRESA = :empresa "
                                        "and R.IDCLIENTE = C.COD and R.NDOC = substring(K.NUMERO from 1 for 20) "
                                        "and R.PARCELA = 'XX/XX' and R.IDCREDIARIO = 0 "
                                        "and R.DATAVENCTO between :inicio and :fim)"),
               p)
        .toInt();
}

QString contratosemvencimento(db::Transaction *tr, const FaturamentoContratos &f)
{
    QString filtro;
    const QVariantMap p = fatcontratosParams(f, filtro);
    db::Query q(tr->database(), tr);
    q.setSQL(QStringLiteral("select K.NUMERO, K.DIAVENCTO ") + fatcontratosRodando + filtro);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // Stops at the first bad contract. A blank number is replaced by a text because an empty
    // answer means that every due day is valid.
    for (q.first(); !q.eof(); q.next())
        if (!vencimentocontrato(q.asString(QStringLiteral("DIAVENCTO")), f.mes, f.ano).isValid())
            return q.asString(QStringLiteral("NUMERO")).isEmpty() ? QStringLiteral("(sem número)")
                                                                   : q.asString(QStringLiteral("NUMERO"));
    return {};
}

// Does not look for receivables already made for the month, so a second run adds a second set; the
// caller has to ask first.
int lancarcontratos(db::Transaction *tr, const FaturamentoContratos &f)
{
    QString filtro;
    const QVariantMap p = fatcontratosParams(f, filtro);
    db::Query q(tr->database(), tr);
    q.setSQL(QStringLiteral("select K.NUMERO, K.DESCRITIVO, K.VALOR, K.DIAVENCTO, K.CATEGORIA, C.COD, C.RAZAO ")
             + fatcontratosRodando + filtro);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    int total = 0;
    for (q.first(); !q.eof(); q.next()) {
        // A contract with no valid due day is passed over and not counted. The form refuses to
        // start when there is one, so this matters to a caller that skips that check.
        const QDate vencto = vencimentocontrato(q.asString(QStringLiteral("DIAVENCTO")), f.mes, f.ano);
        if (!vencto.isValid())
            continue;
        const QString categoria = q.asString(QStringLiteral("CATEGORIA"));
        QString nome = q.asString(QStringLiteral("DESCRITIVO"));
        // Category "Suporte" and description "Mensal" become "Suporte - Mensal"; the insert cuts
        // the result to 70 characters.
        if (!categoria.isEmpty())
            nome = categoria + QStringLiteral(" - ") + nome;
        // The key is drawn before the insert because criarboleto needs it too. Generator values
        // are not given back on rollback, so a failed insert leaves a gap in the numbering.
        const qint64 id =
            db::Query::scalar(tr, QStringLiteral("select gen_id(GEN_CONTASREC_ID, 1) from RDB$DATABASE")).toLongLong();
        // NDOC, PARCELA and IDCREDIARIO are what contratosjalancados searches by. ESPECIE and
        // BLT_CONTA stay null when no slip was asked for.
        db::Query::exec(
            tr,
            QStringLiteral("insert into CONTASREC (IDCONTAREC, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, "
                           "VALOR, IDCLIENTE, CLIENTE, EMPRESA, CENTROCUSTO, IDPLANOCONTA, GRUPO, ANEXOS, IDCREDIARIO, "
                           "ESPECIE, BLT_CONTA) values (:id, :nome, :ndoc, 'XX/XX', :sit, :hoje, :vencto, :valor, :cod, "
                           ":razao, :empresa, :cc, :plano, :grupo, 'Não', 0, :especie, :conta)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("nome"), nome.left(70)},
             {QStringLiteral("ndoc"), q.asString(QStringLiteral("NUMERO")).left(20)},
             {QStringLiteral("sit"), contasrec::ARECEBER},
             {QStringLiteral("hoje"), QDate::currentDate()},
             {QStringLiteral("vencto"), vencto},
             {QStringLiteral("valor"), q.value(QStringLiteral("VALOR"))},
             {QStringLiteral("cod"), q.value(QStringLiteral("COD"))},
             {QStringLiteral("razao"), q.value(QStringLiteral("RAZAO"))},
             {QStringLiteral("empresa"), f.empresa},
             {QStringLiteral("cc"), f.centrocusto},
             {QStringLiteral("plano"), f.idplanoconta},
             {QStringLiteral("grupo"), f.grupo},
             {QStringLiteral("especie"), f.boleto ? QVariant(QStringLiteral("Boleto Bancário")) : QVariant()},
             {QStringLiteral("conta"), f.boleto ? QVariant(f.contaboleto) : QVariant()}});
        // The slip is made after its receivable and before the commit, so both are saved together
        // or neither is.
        if (f.boleto)
            boleto::criarboleto(tr, id, f.contaboleto);
        // The retaining commit keeps the transaction context, so the loop can go on reading q. If
        // the fifth of ten contracts fails, the first four stay billed and the exception goes to
        // the caller.
        tr->commitRetaining();
        ++total;
    }
    return total;
}

TFatContratosForm::TFatContratosForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FatContratosForm"));
    setWindowTitle(QStringLiteral("Lançamento de Contratos Mensais"));
    cb_mes = new QComboBox(this);
    cb_mes->setObjectName(QStringLiteral("cb_mes"));
    cb_mes->addItems(fatcontratosMeses());
    ed_ano = new QLineEdit(this);
    ed_ano->setObjectName(QStringLiteral("ed_ano"));
    ed_ano->setMaxLength(4);
    // The validator restricts typing but still lets the field be left empty, which is why
    // bt_lancarClick tests the year again.
    ed_ano->setValidator(new QIntValidator(1, 9999, ed_ano));
    ed_ano->setMaximumWidth(60);
    cb_categoria = new QComboBox(this);
    cb_categoria->setObjectName(QStringLiteral("cb_categoria"));
    // Index 0 stands for no filter; bt_lancarClick tests the index, not this text.
    cb_categoria->addItem(QStringLiteral(":: Todos"));
    cb_plano = new QComboBox(this);
    cb_plano->setObjectName(QStringLiteral("cb_plano"));
    cb_centrocusto = new QComboBox(this);
    cb_centrocusto->setObjectName(QStringLiteral("cb_centrocusto"));
    // The blank entry lets the receivables go out with no cost centre.
    cb_centrocusto->addItem(QString());
    ck_boleto = new QCheckBox(QStringLiteral("Boleto Bancário"), this);
    ck_boleto->setObjectName(QStringLiteral("ck_boleto"));
    cb_conta = new QComboBox(this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    cb_conta->setEnabled(false);
    connect(ck_boleto, &QCheckBox::toggled, cb_conta, &QWidget::setEnabled);
    bt_lancar = new QPushButton(QStringLiteral("Lançar Contratos"), this);
    bt_lancar->setObjectName(QStringLiteral("bt_lancar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    ui::aoclicar(bt_lancar, this, &TFatContratosForm::bt_lancarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Mês"), this), r, 0);
    g->addWidget(cb_mes, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Ano"), this), r, 2);
    g->addWidget(ed_ano, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Categoria do Contrato"), this), r, 0);
    g->addWidget(cb_categoria, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this), r, 0);
    g->addWidget(cb_plano, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Centro de Custo:"), this), r, 0);
    g->addWidget(cb_centrocusto, r++, 1, 1, 3);
    g->addWidget(ck_boleto, r, 0);
    g->addWidget(new QLabel(QStringLiteral("Conta:"), this), r, 1, Qt::AlignRight);
    g->addWidget(cb_conta, r++, 2, 1, 2);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_lancar);
    b->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(b);
    setMinimumWidth(480);

    // A database error here is shown and the window still opens, with whatever lists were filled
    // before it.
    try {
        const int empresa = empresaatual();
        db::Query q(DM->Transaction->database(), DM->Transaction);
        // One query fills two combos: 'CC' rows go to the cost centres and 'catcr' rows to the
        // categories.
        q.setSQL(QStringLiteral("select TIPO, DESCRICAO from GRUPOFIN where EMPRESA = :empresa "
                                "and TIPO in ('CC', 'catcr') order by DESCRICAO"));
        q.setParam(QStringLiteral("empresa"), empresa);
        q.open();
        for (q.first(); !q.eof(); q.next())
            (q.asString(QStringLiteral("TIPO")) == QLatin1String("CC") ? cb_centrocusto : cb_categoria)
                ->addItem(q.asString(QStringLiteral("DESCRICAO")));
        // The same query object is used three times, so it is closed before it gets new SQL.
        q.close();
        q.setSQL(QStringLiteral("select IDPLANOCONTA, DESCRICAO from PLANODECONTA where TIPO = 'Receitas' "
                                "order by DESCRICAO"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            cb_plano->addItem(q.asString(QStringLiteral("DESCRICAO")), q.value(QStringLiteral("IDPLANOCONTA")));
        q.close();
        q.setSQL(QStringLiteral("select IDCONTA, NOME from CONTAS where EMPRESA = :empresa "
                                "and TIPO = 'C. Corrente com Boleto' order by NOME"));
        q.setParam(QStringLiteral("empresa"), empresa);
        q.open();
        for (q.first(); !q.eof(); q.next())
            cb_conta->addItem(q.asString(QStringLiteral("NOME")), q.value(QStringLiteral("IDCONTA")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

TFatContratosForm::~TFatContratosForm()
{
    if (FatContratosForm == this)
        FatContratosForm = nullptr;
}

void TFatContratosForm::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not overwrite the chosen month. Each show made by the program goes back to today: in
    // March, month 3 selects index 2.
    if (!event->spontaneous()) {
        const QDate hoje = QDate::currentDate();
        cb_mes->setCurrentIndex(hoje.month() - 1);
        ed_ano->setText(QString::number(hoje.year()));
    }
    QDialog::showEvent(event);
}

void TFatContratosForm::bt_lancarClick()
{
    FaturamentoContratos f;
    f.empresa = empresaatual();
    f.mes = cb_mes->currentIndex() + 1;
    // An empty or non-numeric text converts to 0, which the next test rejects.
    f.ano = ed_ano->text().toInt();
    if (f.ano < 1 || !QDate(f.ano, f.mes, 1).isValid()) {
        ui::warning(QStringLiteral("Atenção"), QStringLiteral("Informe um ano válido."), this);
        ed_ano->setFocus();
        return;
    }
    if (ui::messageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Confirma lançamento dos contratos mensais ?\nMês: ") + cb_mes->currentText()
                           + QStringLiteral("\nAno: ") + ed_ano->text(),
                       ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    // At index 0 the category stays empty, which fatcontratosParams reads as all categories.
    if (cb_categoria->currentIndex() > 0)
        f.categoria = cb_categoria->currentText();
    if (cb_plano->count() > 0) {
        // With nothing selected the index is -1; qMax then falls back to the first item.
        const int i = qMax(0, cb_plano->currentIndex());
        f.idplanoconta = cb_plano->itemData(i);
        f.grupo = cb_plano->itemText(i);
    }
    f.centrocusto = cb_centrocusto->currentText();
    f.boleto = ck_boleto->isChecked();
    if (f.boleto) {
        // A slip needs an account to be issued on, so the run stops here, before anything is
        // written.
        if (cb_conta->count() == 0) {
            ui::warning(QStringLiteral("Atenção"), QStringLiteral("Nenhuma conta com boleto cadastrada para a empresa."),
                        this);
            return;
        }
        f.contaboleto = cb_conta->itemData(qMax(0, cb_conta->currentIndex())).toLongLong();
    }
    try {
        // Checked over all contracts before the first insert, since lancarcontratos would pass
        // over a bad one without a word.
        const QString invalido = contratosemvencimento(DM->Transaction, f);
        if (!invalido.isEmpty()) {
            ui::warning(QStringLiteral("Atenção"),
                        QStringLiteral("O contrato %1 não tem um dia de vencimento válido. Corrija o contrato antes "
                                       "de lançar.")
                            .arg(invalido),
                        this);
            return;
        }
        // Answering yes bills every contract again, including those already billed, so No is the
        // default button. The count replaces %1 first, then month and year go in together as %2
        // and %3.
        const int jalancados = contratosjalancados(DM->Transaction, f);
        if (jalancados > 0
            && ui::messageBox(QStringLiteral("Atenção"),
                              QStringLiteral("%1 contrato(s) já possuem lançamento em %2/%3 no contas a receber.\n"
                                             "Deseja lançar todos os contratos novamente?")
                                  .arg(jalancados)
                                  .arg(cb_mes->currentText(), ed_ano->text()),
                              ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                   != QMessageBox::Yes)
            return;
        setCursor(Qt::WaitCursor);
        const int total = lancarcontratos(DM->Transaction, f);
        unsetCursor();
        // Zero means that no running contract matched the company and category.
        if (total > 0)
            ui::information(QStringLiteral("Sucesso"),
                            QStringLiteral("Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: ")
                                + QString::number(total),
                            this);
        else
            ui::warning(QStringLiteral("Atenção"), QStringLiteral("Nenhum contrato foi localizado!"), this);
    } catch (const std::exception &e) {
        unsetCursor();
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        ui::error(ui::ERRO, dbe ? dbe->message() : QString::fromUtf8(e.what()), this);
    }
}
