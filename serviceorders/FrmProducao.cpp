/*
 * Lists the production orders of a period and lets the user create, change, delete and conclude
 * them. The constructor describes the table, columns and searches to the base list and swaps its
 * create and change handlers for local ones. Both lead to abrirform, which runs the modal form and
 * then shows the saved order. Concluding turns the order's lines into two stock movements tied to
 * its IDPRODUCAO, and deleting uses the same tie to reverse them. Row actions work on the current
 * row of the shared DM->ProducaoQuery, so changing and concluding go through localizar first.
 */
#include "FrmProducao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "CadProducao.h"
#include "Contexto.h"
#include "DM.h"
#include "MovEstoque.h"
#include "NovosRegistros.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace frmproducao {

// These texts are the values stored in SITUACAO as well as the entries of the status filter. They
// are compared exactly, accents included, so rewording one would stop existing rows from matching.
const QString EM_ANDAMENTO = QStringLiteral("Em Andamento");
const QString CONCLUIDO = QStringLiteral("Concluído");
const QString CANCELADO = QStringLiteral("Cancelado");

// One movement of the conclusion: the order's lines of `tabela` (IPRODU or IPRODU2).
void frmproducaoMovimento(db::Transaction *tra, const QString &tipo, const QString &tabela, qint64 idproducao,
                          const QString &nproducao, int empresa, const QDate &hoje)
{
    estoque::Movimento m;
    m.tipo = tipo;
    m.historico = QStringLiteral("Produção");
    m.empresa = empresa;
    m.data = hoje;
    m.numeropedido = nproducao;
    m.totalitens = 0.0;
    m.responsavel = QStringLiteral("");
    // The link name and id are the only tie between the movement and the order. remover passes the
    // same pair to estoque::estornarmovimento, so the two places must stay in step.
    m.vinculo = QStringLiteral("IDPRODUCAO");
    m.idvinculo = idproducao;
    db::Query linhas(tra->database(), tra);
    // A table name cannot be a bound parameter, so it is inserted into the text; the callers pass
    // fixed literals. The sort is by NPROD, the first selected column.
    linhas.setSQL(QStringLiteral("select NPROD, DESCRICAO, QTDE from %1 where EMPRESA = :e and NPRODUCAO = :n "
                                 "order by 1")
                      .arg(tabela));
    linhas.setParam(QStringLiteral("e"), empresa);
    linhas.setParam(QStringLiteral("n"), nproducao);
    linhas.open();
    for (; !linhas.eof(); linhas.next())
        m.itens << estoque::Item{linhas.asString(QStringLiteral("NPROD")), linhas.asString(QStringLiteral("DESCRICAO")),
                                 linhas.asFloat(QStringLiteral("QTDE")), 0, 0};
    linhas.close();
    estoque::gravarmovimento(tra, m);
}

} // namespace frmproducao

TFrameProducao::TFrameProducao(QWidget *parent)
    : ListaPeriodo(parent)
{
    setObjectName(QStringLiteral("FrameProducao"));
    Config c;
    c.tabela = QStringLiteral("PRODUCAO");
    c.lista = DM->ProducaoQuery;
    c.campoChave = QStringLiteral("IDPRODUCAO");
    c.chaveGrade = QStringLiteral("PRODUCAO");
    c.titulo = QStringLiteral("Produção");
    c.colunas = {
        {QStringLiteral("NPRODUCAO"), QStringLiteral("Número"), 90},
        {QStringLiteral("DATA"), QStringLiteral("Cadastro"), 100},
        {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 130},
        {QStringLiteral("DATACONCLUSAO"), QStringLiteral("Conclusão"), 100},
        {QStringLiteral("VLCUSTOTOTAL"), QStringLiteral("Custo Total"), 120},
    };
    c.colunaOrdem = 0;
    using T = ui::TipoPesquisa;
    c.tipos = {{QStringLiteral("por Número"), T::TerminaCom, {QStringLiteral("NPRODUCAO")}, {}},
               {QStringLiteral("por Observações"), T::ContemDigitado, {QStringLiteral("ANOTA")}, {}}};
    c.direitoColunas.clear();
    configurar(c);
    DM->ProducaoQuery->setDisplayFormat(QStringLiteral("VLCUSTOTOTAL"), QStringLiteral("currency"));

    bt_cadastrar->setText(QStringLiteral("Nova Produção"));
    // The inherited slot is disconnected first, otherwise one click would run both the base
    // handler and the local one. The change button below gets the same treatment.
    disconnect(bt_cadastrar, &QPushButton::clicked, this, &FrameLista::cadastrar);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameProducao::novaproducao);
    disconnect(bt_alterar, &QPushButton::clicked, this, &FrameLista::alterar);
    connect(bt_alterar, &QPushButton::clicked, this, &TFrameProducao::alterarproducao);
    bt_exportar->hide();
    bt_outros->hide();
    bt_colunas->hide();
    bt_concluir = new QPushButton(QStringLiteral("Concluir Produção"), this);
    bt_concluir->setObjectName(QStringLiteral("bt_concluir"));
    // The new button takes the position of the hidden export button. If the first layout item is
    // not a horizontal layout, the button still exists but is placed in no layout.
    if (auto *topo = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout()))
        topo->insertWidget(topo->indexOf(bt_exportar), bt_concluir);
    ui::aoclicar(bt_concluir, this, &TFrameProducao::bt_concluirClick);

    cb_status = new QComboBox(this);
    cb_status->setObjectName(QStringLiteral("cb_status"));
    cb_status->addItems({QStringLiteral("Todos"), frmproducao::EM_ANDAMENTO, frmproducao::CANCELADO,
                         frmproducao::CONCLUIDO});
    cb_status->setCurrentIndex(1);
    montarfiltros(QStringLiteral("por Status"), cb_status,
                  {{QStringLiteral("Cadastro"), QStringLiteral("DATA")},
                   {QStringLiteral("Conclusão"), QStringLiteral("DATACONCLUSAO")}});
}

void TFrameProducao::aplicarDireitos()
{
    // the production list has no access flags of its own
}

QColor TFrameProducao::corLinha(int row) const
{
    const QString s = lista()->valueAt(row, QStringLiteral("SITUACAO")).toString();
    if (s == frmproducao::CANCELADO)
        return Qt::red;
    if (s == frmproducao::CONCLUIDO)
        return QColor(128, 128, 128);
    return Qt::black;
}

void TFrameProducao::abrirform(bool nova)
{
    db::Dataset *q = lista();
    // The key is read before the form runs, while the row to return to is still current. A new
    // order has none, so it stays null.
    const QVariant id = nova ? QVariant() : q->value(QStringLiteral("IDPRODUCAO"));
    QVariant salvo;
    ui::executar(CadProducaoForm, this, [&](TCadProducaoForm &f) {
        if (nova)
            f.abrirnova();
        else
            f.abrirexistente();
        // The key is captured at the moment of acceptance, when the query stands on the saved
        // order. After a cancel salvo stays null, and mostrarsalvo has only id to go by.
        QObject::connect(&f, &QDialog::accepted, &f, [&salvo] { salvo = DM->ProducaoQuery->value(QStringLiteral("IDPRODUCAO")); });
    });
    // the list shows what was saved, on the order saved
    mostrarsalvo(salvo, id);
}

void TFrameProducao::novaproducao()
{
    try {
        if (!lista()->active())
            pesquisar();
        abrirform(true);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameProducao::alterarproducao()
{
    // The copy keeps the target fixed even if codigo changes while localizar runs.
    const QString alvo = codigo;
    localizar(alvo, [this] { abrirform(false); });
}

QString TFrameProducao::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: ")
           + lista()->asString(QStringLiteral("NPRODUCAO"));
}

void TFrameProducao::remover()
{
    db::Dataset *q = lista();
    db::Transaction *tra = q->transaction();
    const qint64 id = q->asInteger(QStringLiteral("IDPRODUCAO"));
    // The keys differ by table: IPRODU and IPRODU2 are matched by NPRODUCAO, IPRODU3 by ID, which
    // is a separate column from IDPRODUCAO. All are read before the row is removed.
    const QVariantMap p{{QStringLiteral("e"), empresaatual()},
                        {QStringLiteral("n"), q->value(QStringLiteral("NPRODUCAO"))},
                        {QStringLiteral("id"), q->value(QStringLiteral("ID"))}};
    // The line deletions, the stock reversal and the removal of the order form one unit, and
    // release() is reached only when all have succeeded.
    db::SavepointGuard guarda(tra);
    db::Query::exec(tra, QStringLiteral("delete from IPRODU where EMPRESA = :e and NPRODUCAO = :n"), p);
    db::Query::exec(tra, QStringLiteral("delete from IPRODU2 where EMPRESA = :e and NPRODUCAO = :n"), p);
    db::Query::exec(tra, QStringLiteral("delete from IPRODU3 where EMPRESA = :e and ID = :id"), p);
    // The reversal runs whatever the order's status, not just for concluded ones.
    estoque::estornarmovimento(tra, QStringLiteral("IDPRODUCAO"), id, empresaatual());
    q->remove();
    guarda.release();
}

void TFrameProducao::bt_concluirClick()
{
    const QString alvo = codigo;
    localizar(alvo, [this] {
        db::Dataset *q = lista();
        // Only an open order passes, which keeps a concluded one from moving stock a second time.
        if (q->asString(QStringLiteral("SITUACAO")) != frmproducao::EM_ANDAMENTO) {
            ui::error(ui::ERRO,
                      QStringLiteral("O procedimento de conclusão só pode ser feito com a produção de status EM "
                                     "ANDAMENTO."),
                      this);
            return;
        }
        if (ui::messageBox(QStringLiteral("Atenção"),
                           QStringLiteral("Confirma a conclusão da produção?\nCom isso haverá movimentação de estoque. "
                                          "(Entrada e Saída de itens)"),
                           ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        db::Transaction *tra = q->transaction();
        const qint64 id = q->asInteger(QStringLiteral("IDPRODUCAO"));
        const QString nproducao = q->asString(QStringLiteral("NPRODUCAO"));
        const int empresa = int(q->asInteger(QStringLiteral("EMPRESA")));
        const QDate hoje = agora().date();
        try {
            // The guard lives inside the try block, so on an exception it is destroyed before the
            // catch block touches the dataset.
            db::SavepointGuard guarda(tra);
            // the order's row first: a second workstation concluding it meets the row in use
            q->edit();
            q->setValue(QStringLiteral("SITUACAO"), frmproducao::CONCLUIDO);
            q->setValue(QStringLiteral("DATACONCLUSAO"), hoje);
            q->post();
            // IPRODU lines enter stock and IPRODU2 lines leave it. With one IPRODU line of 10 and
            // two IPRODU2 lines of 4 and 6, the first call records an entry of 10 and the second
            // an exit with two items, 4 and 6.
            frmproducao::frmproducaoMovimento(tra, estoque::ENTRADA, QStringLiteral("IPRODU"), id, nproducao, empresa,
                                              hoje);
            frmproducao::frmproducaoMovimento(tra, estoque::SAIDA, QStringLiteral("IPRODU2"), id, nproducao, empresa,
                                              hoje);
            guarda.release();
            tra->commitRetaining();
        } catch (const std::exception &e) {
            // A failure before post() completes can leave the row in edit mode, while one in the
            // movements comes after it, so cancel() is conditional. The refresh then replaces the
            // "Concluído" shown in the list with what the database holds.
            if (q->editing())
                q->cancel();
            q->refresh();
            erro(e);
        }
    });
}
