/*
 * Builds a read-only list of receivables paid by cheque, each row extended with the date and
 * status of its latest history entry. The constructor fills a Config for the inherited list, hides
 * the inherited editing buttons, adds the history button and sets up the status and colour
 * filters. The inherited list does the searching, and condicoesFixas narrows it to the cheque
 * payment kinds. The list dataset is the shared DM->ContasRecChequeQuery, and opening a history
 * hands that query's SQL and parameters to the history dialog, then puts the cursor back on the
 * same cheque.
 */
#include "FrmCheques.h"

#include <QBoxLayout>
#include <QLabel>

#include "CadCheque.h"
#include "DM.h"
#include "ui/DBControls.h"
#include "Recebimento.h"
#include "ui/Messages.h"

// Config has to be complete before configurar takes it, and the widgets added afterwards are
// placed in the layout that the inherited frame already owns.
TFrameCheques::TFrameCheques(QWidget *parent)
    : TFrameListaConta(parent)
{
    setObjectName(QStringLiteral("FrameCheques"));
    Config c;
    c.tabela = QStringLiteral("CONTASREC");
    // the cheque's last history entry
    const QString histStatus = QStringLiteral("(select first 1 H.STATUS from HISTORICOCHEQUES H where H.IDCHEQUE = "
                                              "CONTASREC.IDCONTAREC order by H.DATA desc, H.CODIGO desc)");
    // Goes with histStatus: both come from the newest date, and CODIGO breaks a tie in the status.
    // With entries 11 and 12 on the same day, the status is that of 12 and the date is the one
    // they share. A cheque without history gets null in both columns.
    const QString histData = QStringLiteral("(select max(H.DATA) from HISTORICOCHEQUES H where H.IDCHEQUE = CONTASREC.IDCONTAREC)");
    c.selecao = QStringLiteral("CONTASREC.*, %1 as HIST_STATUS, %2 as HIST_DATA").arg(histStatus, histData);
    // SQL does not let a where clause refer to a select alias, so each computed column is given
    // here with its full expression. The alias must match the one in selecao.
    c.expressoes = {{QStringLiteral("HIST_STATUS"), histStatus}, {QStringLiteral("HIST_DATA"), histData}};
    c.lista = DM->ContasRecChequeQuery;
    c.campoChave = QStringLiteral("IDCONTAREC");
    c.chaveGrade = QStringLiteral("CHEQUESREC");
    c.titulo = QStringLiteral("Cheques Recebidos");
    c.colunas = {{QStringLiteral("IDCONTAREC"), QStringLiteral("Cód."), 50},
                 {QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CH_NUMERO"), QStringLiteral("Número do Cheque"), 125},
                 {QStringLiteral("CH_BANCO"), QStringLiteral("Banco"), 120},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 70},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 220},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Status da Conta"), 105},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 90},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                 {QStringLiteral("DATAPAG"), QStringLiteral("Data de Baixa"), 95},
                 {QStringLiteral("HIST_DATA"), QStringLiteral("Data Ultimo Hist."), 120},
                 {QStringLiteral("HIST_STATUS"), QStringLiteral("Status Ultimo Hist."), 140}};
    // Counted from zero this is DATAVENCTO, so a column inserted before it in colunas shifts the
    // index.
    c.colunaOrdem = 7;
    // The code is cast to varchar so that it is compared as text with what was typed. The customer
    // code is matched by its ending, the other two codes in full.
    c.tipos = {{QStringLiteral("por Nome do Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("CONTASREC.CLIENTE")}},
               {QStringLiteral("por Cód. Cliente"), ui::TipoPesquisa::TerminaCom,
                {QStringLiteral("CONTASREC.IDCLIENTE")}},
               {QStringLiteral("por Número do Cheque"), ui::TipoPesquisa::Igual,
                {QStringLiteral("CONTASREC.CH_NUMERO")}},
               {QStringLiteral("por Cód."), ui::TipoPesquisa::Igual,
                {QStringLiteral("cast(CONTASREC.IDCONTAREC as varchar(20))")}}};
    c.limite = false;
    configurar(c);
    DM->ContasRecChequeQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    // Hidden, not deleted: aplicarDireitos still works on bt_alterar.
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_exportar, bt_outros})
        w->hide();
    bt_historico = new QPushButton(QStringLiteral("Histórico do Cheque"), this);
    bt_historico->setObjectName(QStringLiteral("bt_historico"));
    connect(bt_historico, &QPushButton::clicked, this, &TFrameCheques::bt_historicoClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &TFrameCheques::bt_historicoClick);
    auto *dica = new QLabel(QStringLiteral("* Para cadastrar, alterar, excluir ou dar baixa\n"
                                           "no cheque vá até o menu de contas a receber."),
                            this);
    dica->setObjectName(QStringLiteral("lb_dica"));
    QPalette p = dica->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    dica->setPalette(p);
    // The positions 5 and 6 depend on the order of the inherited top bar. The cast gives null when
    // the first layout item is not a box layout, and then the button and the hint are not placed.
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        topo->insertWidget(5, bt_historico);
        topo->insertWidget(6, dica);
    }

    Filtros f;
    f.tituloStatus = QStringLiteral("por Status da Conta");
    f.status = {QStringLiteral("Todos"), contasrec::ARECEBER, contasrec::RECEBIDA};
    f.pagamento = QStringLiteral("Recebimento");
    f.prefixo = QStringLiteral("CONTASREC.");
    f.legenda = {{QStringLiteral("Conta Vencida"), Qt::red},
                 {QStringLiteral("Conta a Vencer (0 a 2 dias)"), QColor(128, 0, 128)},
                 {QStringLiteral("Conta a Receber"), Qt::black},
                 {QStringLiteral("Conta Recebida"), QColor(0, 128, 0)},
                 {QStringLiteral("Cancelada"), QColor(128, 128, 0)}};
    // a cheque due today is still to be deposited: purple, not red; a cancelled one keeps
    // the grid's colour
    f.aberta = contasrec::ARECEBER;
    f.hojeVencida = false;
    f.diasAVencer = 2;
    f.cores = {{contasrec::RECEBIDA, QColor(0, 128, 0)}};
    montarfiltros(f);
}

// The inherited rights are applied first, because they may enable bt_alterar again; the last line
// then keeps it disabled whatever the user's rights are.
void TFrameCheques::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    bt_alterar->setEnabled(false);
}

void TFrameCheques::preparar()
{
    pesquisar();
}

// Keeps a receivable when its ESPECIE is the description of a cheque kind of the same company.
// With exists, a receivable appears once even if several GRUPOFIN rows match, which a join would
// not guarantee. A null ESPECIE matches nothing and stays out.
void TFrameCheques::condicoesFixas(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral(
        "exists (select 1 from GRUPOFIN G where G.EMPRESA = CONTASREC.EMPRESA and G.TIPO = 'ES' and "
        "G.DESCRICAO = CONTASREC.ESPECIE and G.TIPO2 in ('Cheque (a Prazo)', 'Cheque (a Vista)'))"));
}

// Serves both the button and a double click on a row, so it checks for an open dataset and a
// current row itself.
void TFrameCheques::bt_historicoClick()
{
    db::Dataset *q = lista();
    if (!q->active() || q->recNo() < 0)
        return;
    const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
    try {
        // Loaded before the dialog is built, so a database error ends here with a message and no
        // dialog opens.
        TCadChequeForm::carregarhistorico(id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    TCadChequeForm f(this);
    CadChequeForm = &f;
    f.ssql = q->sql();
    f.ssqlparams = parametros();
    f.exec();
    // The id was read before the dialog opened, so the cursor returns to this cheque even if the
    // dataset was moved meanwhile.
    q->locate(QStringLiteral("IDCONTAREC"), id);
}
