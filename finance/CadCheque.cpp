/*
 * Shows one cheque receivable read-only and keeps its history of status entries. The constructor
 * copies the current row of DM->ContasRecChequeQuery into plain fields and remembers its key,
 * while the grid shows DM->HistoricoChequesQuery, which carregarhistorico loads for one cheque.
 * Adding or deleting an entry commits at once, so closing the form undoes nothing. On closing,
 * done can give the cheque query the SQL held in ssql and reopen it. Both queries are shared
 * through DM, so their state outlives the form.
 */
#include "CadCheque.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "DM.h"
#include "MovConta.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TCadChequeForm *CadChequeForm = nullptr;

QStringList TCadChequeForm::statuses()
{
    return {QStringLiteral("Devolvido 1ª vez"), QStringLiteral("Devolvido 2ª vez"),
            QStringLiteral("Reapresentado 1ª vez"), QStringLiteral("Reapresentado 2ª vez"),
            QStringLiteral("Repassado")};
}

// Points the shared history query at one cheque, oldest entry first. The query is closed before
// its SQL changes, and a database error goes to the caller.
void TCadChequeForm::carregarhistorico(qint64 idcheque)
{
    db::Dataset *h = DM->HistoricoChequesQuery;
    h->close();
    h->setSQL(QStringLiteral("select * from HISTORICOCHEQUES where IDCHEQUE = :id order by DATA"));
    h->setParam(QStringLiteral("id"), idcheque);
    h->open();
}

TCadChequeForm::TCadChequeForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CadChequeForm"));
    setWindowTitle(QStringLiteral("Cheque"));
    db::Dataset *q = DM->ContasRecChequeQuery;
    const bool linha = q->active() && q->recNo() >= 0;
    // The key is taken once, so new entries go to this cheque even if the query later moves; 0
    // means no current row and makes Incluir do nothing.
    m_id = linha ? q->asInteger(QStringLiteral("IDCONTAREC")) : 0;

    auto *dados = new QGroupBox(QStringLiteral("Dados do Cheque"), this);
    auto *gd = new QGridLayout(dados);
    int r = 0;
    // r is captured by reference, so each ++r below moves the next fields down a row. The label
    // sits in col and the field starts at col + 1: ed_obs, with col 0 and span 5, fills columns 1
    // to 5.
    auto campo = [&](const QString &rotulo, const QString &texto, const char *nome, int col, int span = 1) {
        auto *e = new QLineEdit(texto, dados);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        // Tab skips the read-only data and goes to the history inputs.
        e->setFocusPolicy(Qt::NoFocus);
        gd->addWidget(new QLabel(rotulo, dados), r, col);
        gd->addWidget(e, r, col + 1, 1, span);
    };
    auto valor = [&](const char *c) { return linha ? q->asString(QString::fromLatin1(c)) : QString(); };
    auto data = [&](const char *c) {
        return linha ? q->asDate(QString::fromLatin1(c)).toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    campo(QStringLiteral("Código (ID):"), valor("IDCONTAREC"), "ed_codigo", 0);
    campo(QStringLiteral("Emissão:"), data("DATACAD"), "ed_emissao", 2);
    campo(QStringLiteral("Vencimento (bom para):"), data("DATAVENCTO"), "ed_vencimento", 4);
    ++r;
    campo(QStringLiteral("Banco:"), valor("CH_BANCO"), "ed_banco", 0);
    campo(QStringLiteral("Agência:"), valor("CH_AGE"), "ed_agencia", 2);
    campo(QStringLiteral("Conta:"), valor("CH_CONTA"), "ed_conta", 4);
    ++r;
    campo(QStringLiteral("Número:"), valor("CH_NUMERO"), "ed_numero", 0);
    campo(QStringLiteral("Cliente:"), valor("IDCLIENTE") + QStringLiteral(" - ") + valor("CLIENTE"), "ed_cliente", 2, 3);
    ++r;
    campo(QStringLiteral("Titular:"), valor("CH_FAV"), "ed_titular", 0, 3);
    campo(QStringLiteral("CPF/CNPJ:"), valor("CH_FAVCPF"), "ed_cpfcnpj", 4);
    ++r;
    campo(QStringLiteral("Obs:"), valor("CH_OBS"), "ed_obs", 0, 5);

    auto *hist = new QGroupBox(QStringLiteral("Histórico de Transações"), this);
    dt_data = new QDateTimeEdit(QDateTime::currentDateTime(), hist);
    dt_data->setObjectName(QStringLiteral("dt_data"));
    dt_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    dt_data->setCalendarPopup(true);
    ed_historico = new QLineEdit(hist);
    ed_historico->setObjectName(QStringLiteral("ed_historico"));
    ed_historico->setMaxLength(150);
    cb_status = new QComboBox(hist);
    cb_status->setObjectName(QStringLiteral("cb_status"));
    cb_status->addItems(statuses());
    // No status is preselected: Incluir ignores the click until one is chosen.
    cb_status->setCurrentIndex(-1);
    bt_incluir = new QPushButton(QStringLiteral("Incluir"), hist);
    bt_incluir->setObjectName(QStringLiteral("bt_incluir"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), hist);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    grid = new ui::DBGrid(hist);
    grid->setObjectName(QStringLiteral("grid"));
    // The query is not opened here; if it is still closed, the first Incluir loads it.
    grid->setDataset(DM->HistoricoChequesQuery);
    grid->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 130},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Histórico"), 280},
                      {QStringLiteral("STATUS"), QStringLiteral("Status"), 150}});
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *gh = new QGridLayout(hist);
    gh->addWidget(new QLabel(QStringLiteral("Data:"), hist), 0, 0);
    gh->addWidget(dt_data, 0, 1);
    gh->addWidget(new QLabel(QStringLiteral("Status:"), hist), 0, 2);
    gh->addWidget(cb_status, 0, 3);
    gh->addWidget(new QLabel(QStringLiteral("Histórico:"), hist), 1, 0);
    gh->addWidget(ed_historico, 1, 1, 1, 3);
    auto *bh = new QHBoxLayout;
    bh->addWidget(bt_incluir);
    bh->addWidget(bt_excluir);
    bh->addStretch();
    gh->addLayout(bh, 2, 0, 1, 4);
    gh->addWidget(grid, 3, 0, 1, 4);

    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    ui::aoclicar(bt_incluir, this, &TCadChequeForm::bt_incluirClick);
    ui::aoclicar(bt_excluir, this, &TCadChequeForm::bt_excluirClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addWidget(dados);
    l->addWidget(hist, 1);
    auto *bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(bt_fechar);
    l->addLayout(bl);
    resize(760, 560);
}

TCadChequeForm::~TCadChequeForm()
{
    if (CadChequeForm == this)
        CadChequeForm = nullptr;
}

void TCadChequeForm::bt_incluirClick()
{
    if (cb_status->currentIndex() < 0 || m_id == 0)
        return;
    db::Dataset *h = DM->HistoricoChequesQuery;
    try {
        // An open history is used as it stands, so the opener must have loaded it for this same
        // cheque; a closed one is loaded here, before append.
        if (!h->active())
            carregarhistorico(m_id);
        h->append();
        h->setValue(QStringLiteral("IDCHEQUE"), m_id);
        h->setValue(QStringLiteral("DATA"), dt_data->dateTime());
        h->setValue(QStringLiteral("DESCRICAO"), ed_historico->text());
        h->setValue(QStringLiteral("STATUS"), cb_status->currentText());
        h->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // A failed post can leave the new row pending; cancelling drops it before the next append.
        // The inputs keep their content for another try.
        if (h->editing())
            h->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Reached only after the commit: the inputs are reset for the next entry, with the time moved
    // to now.
    dt_data->setDateTime(QDateTime::currentDateTime());
    ed_historico->clear();
    cb_status->setCurrentIndex(-1);
}

void TCadChequeForm::bt_excluirClick()
{
    db::Dataset *h = DM->HistoricoChequesQuery;
    if (!h->active() || h->recNo() < 0)
        return;
    if (ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        // Acts on the query's current row, the one tested above, and the commit makes the deletion
        // final.
        h->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadChequeForm::done(int r)
{
    // An empty ssql leaves the cheque query untouched. Otherwise the order matters: close, new
    // SQL, then parameters cleared and set again, so that none left from the former statement
    // reaches open.
    if (!ssql.isEmpty()) {
        try {
            db::Dataset *q = DM->ContasRecChequeQuery;
            q->close();
            q->setSQL(ssql);
            q->clearParams();
            for (auto it = ssqlparams.cbegin(); it != ssqlparams.cend(); ++it)
                q->setParam(it.key(), it.value());
            q->open();
        } catch (const db::DbError &e) {
            // A failed reload is reported but does not keep the form from closing.
            ui::error(ui::ERRO, e.message(), this);
        }
    }
    QDialog::done(r);
}
