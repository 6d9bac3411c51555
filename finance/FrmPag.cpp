/*
 * Turns the shared accounts list of TFrameContaPagRec into the payables list. The constructor
 * fills two descriptions, first the grid with its table, key and columns, then the statuses,
 * colours and totals, and the base sets up the screen from them. Menu actions that work on one
 * account run through naselecionada and read its row from lista().
 */
#include "FrmPag.h"

#include <QMenu>

#include "BaixaPag.h"
#include "CadContaPag.h"
#include "ContasPagFixa.h"
#include "DM.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "VexaUtils.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TFramePag::TFramePag(QWidget *parent)
    : TFrameContaPagRec(parent)
{
    setObjectName(QStringLiteral("FramePag"));
    Grade g;
    g.tabela = QStringLiteral("CONTASPAG");
    g.chave = QStringLiteral("IDCONTAPAG");
    g.lista = DM->ContasPagQuery;
    g.titulo = QStringLiteral("Contas a Pagar");
    g.direitos = QStringLiteral("FIN_PAG");
    g.pessoa = {{QStringLiteral("FORNEORFUNC"), QStringLiteral("* Tipo"), 80},
                {QStringLiteral("IDFORNE"), QStringLiteral("* Cod. "), 60},
                {QStringLiteral("FORNECEDOR"), QStringLiteral("* Fornecedor / Funcionário"), 200}};
    g.busca = {QStringLiteral("por Forne. / Func."), ui::TipoPesquisa::Contem, {QStringLiteral("FORNECEDOR")}};
    g.pagamento = QStringLiteral("* Pagamento");
    g.pago = QStringLiteral("* Valor Pago");
    g.centrocusto = QStringLiteral("Centro de Custo");
    configurar(configconta(g));

    Contas f;
    f.status = {QStringLiteral("Todos"), contaspag::APAGAR, contaspag::PAGA};
    f.pagamento = QStringLiteral("Pagamento");
    f.legenda = {{QStringLiteral("Vencida / Vencendo Hoje"), Qt::red},
                 {QStringLiteral("Conta a Vencer (1 a 3 dias)"), QColor(128, 0, 128)},
                 {QStringLiteral("Conta a Pagar"), Qt::black},
                 {QStringLiteral("Conta Paga"), QColor(0, 128, 0)}};
    f.aberta = contaspag::APAGAR;
    // Only the paid status has a fixed colour here. For an open account the legend gives red,
    // purple or black by how near the due date is. This green has to stay equal to the legend's.
    f.cores = {{contaspag::PAGA, QColor(0, 128, 0)}};
    f.direitoBaixa = QStringLiteral("FIN_PAG_BAIXA");
    f.rotuloPago = QStringLiteral("Total Pago");
    f.nomePago = QStringLiteral("ed_totalpago");
    montarcontas(f);
    // A second name for the base's ed_pago, not another widget; it is taken only after
    // montarcontas has run.
    ed_totalpago = ed_pago;

    ac_produtos = menu_outros->addAction(QStringLiteral("Produtos da Compra"));
    ac_produtos->setEnabled(false);
    ac_duplicar = menu_outros->addAction(QStringLiteral("Duplicar Lançamentos"));
    menu_outros->addSeparator();
    ac_fixas = menu_outros->addAction(QStringLiteral("Lista de Contas Fixas"));
    ac_fixar = menu_outros->addAction(QStringLiteral("Fixar Conta"));
    ac_duplicar->setObjectName(QStringLiteral("ac_duplicar"));
    ac_fixas->setObjectName(QStringLiteral("ac_fixas"));
    ac_fixar->setObjectName(QStringLiteral("ac_fixar"));
    connect(ac_duplicar, &QAction::triggered, this, &TFramePag::ac_duplicarClick);
    connect(ac_fixas, &QAction::triggered, this, &TFramePag::ac_fixasClick);
    connect(ac_fixar, &QAction::triggered, this, &TFramePag::ac_fixarClick);
}

void TFramePag::abrirEdicao()
{
    TCadContaPagForm f(this);
    // The global is set before the form is prepared, so code that reaches the form through it
    // finds this instance. PAGA is the status to which the message about locked values and dates
    // belongs.
    CadContaPagForm = &f;
    prepararform(f, {{QStringLiteral("FORNEORFUNC"), QStringLiteral("Fornecedor")}}, {contaspag::PAGA},
                 QStringLiteral("Conta já foi paga. Não poderá alterar valores e datas."));
    f.exec();
}

void TFramePag::baixa(const QString &sql, const QVariantMap &parametros)
{
    baixaestornocontapag(this, sql, parametros);
}

void TFramePag::ac_duplicarClick()
{
    naselecionada([this] {
        TDuplicarPForm f(this);
        DuplicarPForm = &f;
        f.preencher();
        // The SQL text and its parameter values travel together, because a text with named
        // parameters cannot be opened again without them.
        f.sqll = lista()->sql();
        f.sqllparams = parametros();
        f.exec();
    });
}

void TFramePag::ac_fixasClick()
{
    TContasPagFixaForm f(this);
    ContasPagFixaForm = &f;
    f.exec();
}

void TFramePag::ac_fixarClick()
{
    naselecionada([this] {
        db::Dataset *q = lista();
        // The pattern dd keeps only the day, in two digits: a due date of 5 March shows as 05.
        const QString pergunta = QStringLiteral("Deseja fixar a conta selecionada?\n\nDescrição: ")
                                 + q->asString(QStringLiteral("NOMECONTA")) + QStringLiteral("\nValor: ")
                                 + formatarvalor(q->asFloat(QStringLiteral("VALOR")))
                                 + QStringLiteral("\nDia de Vencimento: ")
                                 + q->asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd"));
        // Closing the box, like any answer but Yes, leaves without touching the data.
        if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton, this)
            != QMessageBox::Yes)
            return;
        try {
            // commitRetaining makes the change permanent but keeps the transaction context, so
            // datasets open on it stay open. A DbError in either call skips the success message.
            fixarconta(DM->Transaction, q->asInteger(QStringLiteral("IDCONTAPAG")));
            DM->Transaction->commitRetaining();
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
            return;
        }
        ui::information(QStringLiteral("Sucesso"), QStringLiteral("Conta fixada com sucesso!"), this);
    });
}
