/*
 * Sets up the shared list frame for the SERVICOS table of the current company. The constructor
 * describes the list in a Config, hands it to configurar, and only then trims the toolbar and adds
 * a group filter. preparar fills in what depends on the company, namely the price captions and the
 * group names, and condicoes turns the chosen group into a search condition. The rows come from
 * DM->ServQuery, so DM must exist before the frame is built.
 */
#include "FrmServicos.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "CadServ.h"
#include "DM.h"
#include "TabelasPreco.h"
#include "ui/DBControls.h"
#include "ui/ModalForm.h"

namespace {

// Grid columns of the three prices.
constexpr int FRMSERV_VALOR = 3;

} // namespace

TFrameServicos::TFrameServicos(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameServicos"));
    for (const char *campo : {"VALOR", "VALOR2", "VALOR3"})
        DM->ServQuery->setDisplayFormat(QString::fromLatin1(campo), QStringLiteral("2"));
    Config c;
    c.tabela = QStringLiteral("SERVICOS");
    c.lista = DM->ServQuery;
    c.campoChave = QStringLiteral("IDSERVICO");
    c.chaveGrade = QStringLiteral("SERVICOS");
    c.titulo = QStringLiteral("Serviços");
    // The column order is tied to preparar, which reaches the prices by position: VALOR, VALOR2
    // and VALOR3 must stay adjacent and start at index FRMSERV_VALOR (3).
    c.colunas = {
        {QStringLiteral("NSERVICO"), QStringLiteral("Código"), 70},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
        {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 60},
        {QStringLiteral("VALOR"), QStringLiteral("Valor 01"), 90},
        {QStringLiteral("VALOR2"), QStringLiteral("Valor 02"), 90},
        {QStringLiteral("VALOR3"), QStringLiteral("Valor 03"), 90},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 160},
        {QStringLiteral("OBS"), QStringLiteral("Observações Gerais"), 260},
    };
    c.colunaOrdem = 1;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("por Descrição"), T::Contem, {QStringLiteral("DESCRICAO")}},
        {QStringLiteral("por Código"), T::TerminaCom, {QStringLiteral("NSERVICO")}},
    };
    c.limite = false;
    c.nomeExportacao = QStringLiteral("Lista de Serviços");
    c.direitoCadastrar = QStringLiteral("CAD_SERV_CAD");
    c.direitoAlterar = QStringLiteral("CAD_SERV_ALT");
    c.direitoExcluir = QStringLiteral("CAD_SERV_DEL");
    c.direitoExportar = QStringLiteral("CAD_SERV_EXP");
    configurar(c);

    // a plain export button, no "Outros" menu, no column chooser
    bt_exportar->setMenu(nullptr);
    // With DelayedPopup a plain click emits clicked, which the connection below needs to start the
    // export.
    bt_exportar->setPopupMode(QToolButton::DelayedPopup);
    connect(bt_exportar, &QToolButton::clicked, this, &TFrameServicos::exportarexcel);
    bt_outros->hide();
    bt_colunas->hide();

    cb_grupo = new QComboBox(this);
    cb_grupo->setObjectName(QStringLiteral("cb_grupo"));
    cb_grupo->setMinimumContentsLength(18);
    filtros->addWidget(new QLabel(QStringLiteral("por Grupo:"), this));
    filtros->addWidget(cb_grupo);
}

void TFrameServicos::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    // Comes after the base call so that this frame has the last word on the button's visibility.
    bt_colunas->hide();
}

void TFrameServicos::preparar()
{
    const TabelasPreco t = tabelaspreco(QStringLiteral("SERV"));
    // With quantas = 2, columns 3 and 4 stay visible and column 5 is hidden; the hidden one still
    // gets its caption.
    for (int i = 0; i < 3; ++i) {
        grid->datasetModel()->setCaption(FRMSERV_VALOR + i, t.nomes[i]);
        grid->horizontalHeader()->setSectionHidden(FRMSERV_VALOR + i, i >= t.quantas);
    }

    // Refilling the combo changes its current entry several times; the blocker keeps those signals
    // quiet until the method returns.
    const QSignalBlocker bloqueio(cb_grupo);
    cb_grupo->clear();
    cb_grupo->addItem(QString());
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOSSERV where EMPRESA = :pempresa order by DESCRICAO"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    for (q.first(); !q.eof(); q.next())
        cb_grupo->addItem(q.asString(QStringLiteral("DESCRICAO")));
    // No entry is selected at first. currentText is then empty, so condicoes adds nothing, just as
    // with the blank first entry.
    cb_grupo->setCurrentIndex(-1);
}

void TFrameServicos::condicoes(ui::Condicoes &c) const
{
    // The group is matched by its description, since that is what the combo holds.
    const QString grupo = cb_grupo->currentText();
    if (!grupo.isEmpty())
        c.adicionar(QStringLiteral("SERVICOS.GRUPO = %1"), grupo);
}

void TFrameServicos::abrirEdicao()
{
    ui::executar(CadServForm, this);
}

QString TFrameServicos::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("DESCRICAO"));
}
