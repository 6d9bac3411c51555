/*
 * Sets up the inherited list for the RECARGAS table and adds its own buttons, menu entries and
 * situation filter. The constructor hands a filled Config to configurar and then creates its
 * widgets; preparar fills the situation combo and aplicarDireitos enables or hides the actions by
 * the user's rights. Editing, deletion and the actions all work on the record where the list's
 * dataset stands, so they read its key before a step that can move or remove it. Billing, printing
 * and the receipt pass their work to localizar as a function.
 */
#include "FrmRecarga.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "CadRecarga.h"
#include "Contexto.h"
#include "DM.h"
#include "Faturamento.h"
#include "ImpRecarga.h"
#include "LancarRec.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "Recarga.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

namespace frmrecarga {

// The column name comes as a plain literal and the value goes back unconverted: preparar turns it
// into text, while abrirEdicao stores it in the dataset as it is.
QVariant config(const char *campo)
{
    return opcoesconfig::valor(QString::fromLatin1(campo));
}

} // namespace frmrecarga

// aplicarDireitos dereferences bt_faturar and the three menu actions, so it must not run before
// this constructor has created them.
TFrameRecarga::TFrameRecarga(QWidget *parent)
    : ListaPeriodo(parent)
{
    setObjectName(QStringLiteral("FrameRecarga"));
    Config c;
    c.tabela = QStringLiteral("RECARGAS");
    c.lista = DM_OS->RecargaQuery;
    c.campoChave = QStringLiteral("IDRECARGA");
    c.chaveGrade = QStringLiteral("RECARGA");
    c.titulo = QStringLiteral("Recarga");
    c.colunas = {
        {QStringLiteral("NRECARGA"), QStringLiteral("Nº da Recarga"), 110},
        {QStringLiteral("NCARTUCHO"), QStringLiteral("Nº do Cartucho"), 110},
        {QStringLiteral("DATACAD"), QStringLiteral("Cadastro"), 85},
        {QStringLiteral("DATAENTREGA"), QStringLiteral("Entrega"), 85},
        {QStringLiteral("MODELOIMPRESSORA"), QStringLiteral("Modelo Impressora"), 150},
        {QStringLiteral("MODELOCARTUCHO"), QStringLiteral("Modelo Cartucho"), 120},
        {QStringLiteral("PRETOCOLORIDO"), QStringLiteral("Preto/Colorido"), 105},
        {QStringLiteral("TIPODERECARGA"), QStringLiteral("Tipo da Recarga"), 115},
        {QStringLiteral("IDCLIENTE"), QStringLiteral("Cod. Cli."), 70},
        {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente"), 220},
        {QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), 130},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação Atual"), 120},
        {QStringLiteral("TECNICO"), QStringLiteral("Técnico"), 130},
        {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 130},
        {QStringLiteral("VALOR"), QStringLiteral("Valor Total"), 100},
    };
    c.colunaOrdem = 0;
    using T = ui::TipoPesquisa;
    c.tipos = {{QStringLiteral("por Nº de Recarga"), T::TerminaCom, {QStringLiteral("NRECARGA")}, {}},
               {QStringLiteral("por Nº do Cartucho"), T::TerminaCom, {QStringLiteral("NCARTUCHO")}, {}},
               {QStringLiteral("por Cliente"), T::Contem, {QStringLiteral("NOMECLIENTE")}, {}}};
    c.nomeExportacao = QStringLiteral("Lista de Recargas");
    c.direitoCadastrar = QStringLiteral("OS_RECA_CAD");
    c.direitoAlterar = QStringLiteral("OS_RECA_ALT");
    c.direitoExcluir = QStringLiteral("OS_RECA_DEL");
    c.direitoColunas.clear();
    configurar(c);
    DM_OS->RecargaQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    bt_cadastrar->setText(QStringLiteral("Nova Recarga"));
    bt_exportar->hide();
    bt_colunas->hide();
    bt_faturar = new QPushButton(QStringLiteral("Faturar"), this);
    bt_faturar->setObjectName(QStringLiteral("bt_faturar"));
    // bt_exportar is hidden but keeps its index in the row, so Faturar takes its place. The base
    // class must have built the layout by now; if its first item is not a horizontal row, the cast
    // gives null and the button gets no position.
    if (auto *topo = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout()))
        topo->insertWidget(topo->indexOf(bt_exportar), bt_faturar);
    ac_imprimir = menu_outros->addAction(QStringLiteral("Imprimir"));
    ac_imprimir->setObjectName(QStringLiteral("ac_imprimir"));
    ac_recibo = menu_outros->addAction(QStringLiteral("Gerar Recibo"));
    ac_recibo->setObjectName(QStringLiteral("ac_recibo"));
    ac_exportar = menu_outros->addAction(QStringLiteral("Exportar em Excel"));
    ac_exportar->setObjectName(QStringLiteral("ac_exportar"));
    connect(bt_faturar, &QPushButton::clicked, this, &TFrameRecarga::bt_faturarClick);
    connect(ac_imprimir, &QAction::triggered, this, &TFrameRecarga::ac_imprimirClick);
    connect(ac_recibo, &QAction::triggered, this, &TFrameRecarga::ac_reciboClick);
    // Stands in for the hidden bt_exportar and runs the base list's own export.
    connect(ac_exportar, &QAction::triggered, this, &FrameLista::exportarexcel);

    cb_situacao = new QComboBox(this);
    cb_situacao->setObjectName(QStringLiteral("cb_situacao"));
    cb_situacao->setMinimumWidth(140);
    // The combo goes in empty, as preparar fills it later. Each pair joins a caption with the date
    // column behind it.
    montarfiltros(QStringLiteral("por Situação:"), cb_situacao,
                  {{QStringLiteral("Cadastro"), QStringLiteral("DATACAD")},
                   {QStringLiteral("Entrega"), QStringLiteral("DATAENTREGA")}});
}

// Reloads the situations without losing the selection. The wanted text is taken before the combo
// can be cleared: on the first call it comes from RECA_STATUSINI, afterwards from what the combo
// shows.
void TFrameRecarga::preparar()
{
    // the company's situations; the user's choice stays, the setting's on the first showing
    const QString escolhida = m_situacaoinicial ? cb_situacao->currentText()
                                                : frmrecarga::config("RECA_STATUSINI").toString();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'RCSIT' and EMPRESA = :pempresa "
                            "order by DESCRICAO"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    QStringList itens{QStringLiteral("Todos")};
    for (; !q.eof(); q.next())
        itens << q.asString(QStringLiteral("DESCRICAO"));
    if (cb_situacao->count() != itens.size()
        || [&] {
               for (int i = 0; i < itens.size(); ++i)
                   if (cb_situacao->itemText(i) != itens[i])
                       return true;
               return false;
           }()) {
        cb_situacao->clear();
        cb_situacao->addItems(itens);
    }
    const int i = cb_situacao->findText(escolhida);
    cb_situacao->setCurrentIndex(i >= 0 ? i : 0);
    // Set even if the setting matched no situation, so later calls keep the combo's own text.
    m_situacaoinicial = true;
}

// The columns button is hidden after the base call, so whatever that call decides about it does
// not last. Without the right, billing stays visible but disabled, while the menu entries
// disappear.
void TFrameRecarga::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    bt_colunas->hide();
    bt_faturar->setEnabled(permitido(QStringLiteral("OS_RECA_FAT")));
    ac_imprimir->setVisible(permitido(QStringLiteral("OS_RECA_IMP")));
    ac_recibo->setVisible(permitido(QStringLiteral("OS_RECA_RECIBO")));
    ac_exportar->setVisible(permitido(QStringLiteral("OS_RECA_EXP")));
}

// The dataset's state on entry tells a new refill from a changed one, so it is read before the
// form runs. For a new refill id stays null.
void TFrameRecarga::abrirEdicao()
{
    db::Dataset *q = lista();
    const bool nova = q->state() == db::DatasetState::Insert;
    const QVariant id = nova ? QVariant() : q->value(QStringLiteral("IDRECARGA"));
    if (nova) {
        q->setValue(QStringLiteral("DATACAD"), agora().date());
        q->setValue(QStringLiteral("SITUACAO"), frmrecarga::config("RECA_STATUSINI"));
    }
    QVariant salva;
    // The key is taken at the moment the dialog is accepted; if it is cancelled, salva stays null.
    // The lambda writes to a local variable, so the dialog must be finished before this method
    // returns.
    ui::executar(CadRecargaForm, this, [&salva](TCadRecargaForm &f) {
        QObject::connect(&f, &QDialog::accepted, &f, [&salva] { salva = DM_OS->RecargaQuery->value(QStringLiteral("IDRECARGA")); });
    });
    // A form left without saving can leave the record pending; cancelling drops it together with
    // the date and situation filled in above.
    if (q->editing())
        q->cancel();
    // the list shows what was saved, on the refill saved
    mostrarsalvo(salva, id);
}

// Answers false to stop the deletion, after telling the user why. The lookup runs in the list's
// own transaction, the same one in which remover writes.
bool TFrameRecarga::antesExcluir()
{
    // the receivables of its billings go with the refill: money received stays until its receipt is reversed
    db::Dataset *q = lista();
    const QStringList r = faturamento::recebidas(q->transaction(), QStringLiteral("IDRECARGA"),
                                                 q->asInteger(QStringLiteral("IDRECARGA")),
                                                 int(q->asInteger(QStringLiteral("EMPRESA"))));
    if (r.isEmpty())
        return true;
    ui::warning(ui::ATENCAO,
                faturamento::recusarecebidas(r, QStringLiteral("A recarga"), QStringLiteral("A exclusão não foi realizada.")),
                this);
    return false;
}

QString TFrameRecarga::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: ") + lista()->asString(QStringLiteral("NRECARGA"));
}

// The financial entries are reversed first because that step needs the refill's key and company,
// which are read from the record that remove() then deletes. release() is reached only if both
// steps went through without an exception.
void TFrameRecarga::remover()
{
    db::Dataset *q = lista();
    db::Transaction *tra = q->transaction();
    db::SavepointGuard guarda(tra);
    // the receivables and cash movements of its billings go with it
    faturamento::estornarfinanceiro(tra, QStringLiteral("IDRECARGA"), q->asInteger(QStringLiteral("IDRECARGA")),
                                    int(q->asInteger(QStringLiteral("EMPRESA"))));
    q->remove();
    guarda.release();
}

// The list is refreshed after the form closes, whatever its result, since billing may have changed
// the refill.
void TFrameRecarga::bt_faturarClick()
{
    localizar(codigo, [this] {
        ui::executar(LancarRecForm, this);
        lista()->refresh();
    });
}

// The form object owns the queries that the report reads, so it has to live until the preview
// returns. The refill is loaded before the report is asked for.
void TFrameRecarga::ac_imprimirClick()
{
    localizar(codigo, [this] {
        TImpRecargaForm f;
        f.carregar(lista()->asInteger(QStringLiteral("IDRECARGA")));
        f.relatorio().preview(this);
    });
}

// The receipt screen is found by its registered name, so this class needs no header of it; if it
// is not registered, the user gets a notice and nothing opens.
void TFrameRecarga::ac_reciboClick()
{
    localizar(codigo, [this] {
        if (!ui::ScreenRegistry::contains(QStringLiteral("TReciboForm"))) {
            ui::screenNotAvailable(QStringLiteral("Recibo"), this);
            return;
        }
        // Both values are copied before the dialog opens, so filling it does not depend on where
        // the list stands by then.
        const QString nome = lista()->asString(QStringLiteral("NOMECLIENTE"));
        const double valor = lista()->asFloat(QStringLiteral("VALOR"));
        ui::runModal(
            QStringLiteral("TReciboForm"),
            [nome, valor](QDialog &d) {
                // The edits are found by object name, and one that is not found is simply left
                // out.
                if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                    e->setText(nome);
                if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("AdvEdit1"))) {
                    // Brazilian format with two decimals: 1234.5 becomes 1.234,50.
                    e->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2));
                    // setText does not emit editingFinished, so it is emitted here for the
                    // handlers that wait for the end of typing.
                    emit e->editingFinished();
                }
            },
            this);
    });
}
