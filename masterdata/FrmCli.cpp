#include "FrmCli.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "DM.h"
#include "EnvioEmail.h"
#include "NovosRegistros.h"
#include "Contexto.h"
#include "ui/AbrirTela.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

namespace frmcli {


// Contracts in progress of the customer, also the sort expression of "Contrato Ativos".
const QString TOTCONTRATOS = QStringLiteral(
    "(select count(*) from CONTRATOSCLI K where K.IDCLIENTE = CLIENTES.IDCLIENTE and K.STATUS = 'Em Andamento')");

} // namespace frmcli
using namespace frmcli;

TFrameCli::TFrameCli(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameCli"));
    Config c;
    c.tabela = QStringLiteral("CLIENTES");
    c.selecao = QStringLiteral("CLIENTES.*, %1 as TOTCONTRATOS").arg(TOTCONTRATOS);
    c.expressoes = {{QStringLiteral("TOTCONTRATOS"), TOTCONTRATOS}};
    c.lista = DM->CliQuery;
    c.campoChave = QStringLiteral("IDCLIENTE");
    c.campos = {QStringLiteral("EMAIL1"), QStringLiteral("EMAIL2")}; // read by the frame's commands
    c.chaveGrade = QStringLiteral("CLIENTES");
    c.titulo = QStringLiteral("Clientes");
    c.colunas = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40},
        {QStringLiteral("COD"), QStringLiteral("Código"), 60},
        {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 260},
        {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia"), 180},
        {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF"), 130},
        {QStringLiteral("FONE1"), QStringLiteral("Fone 01"), 100},
        {QStringLiteral("FONE2"), QStringLiteral("Fone 02"), 100},
        {QStringLiteral("FONE3"), QStringLiteral("Fone 03"), 100},
        {QStringLiteral("BLOQUEADO"), QStringLiteral("Status"), 70},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 220},
        {QStringLiteral("NUMERO"), QStringLiteral("Nº"), 50},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 130},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 140},
        {QStringLiteral("UF"), QStringLiteral("UF"), 35},
        {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 130},
        {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 110},
        {QStringLiteral("TOTCONTRATOS"), QStringLiteral("Contrato Ativos"), 100, TOTCONTRATOS},
    };
    c.colunaOrdem = 2;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("Razão Social"), T::Contem, {QStringLiteral("RAZAO")}},
        {QStringLiteral("Nome Fantasia"), T::Contem, {QStringLiteral("FANTASIA")}},
        {QStringLiteral("Telefones"), T::ContemDigitado, {QStringLiteral("FONE1"), QStringLiteral("FONE2"), QStringLiteral("FONE3")}},
        {QStringLiteral("Endereço"), T::Contem, {QStringLiteral("ENDERECO")}},
        {QStringLiteral("Cidade"), T::Contem, {QStringLiteral("CIDADE")}},
        {QStringLiteral("UF"), T::Igual, {QStringLiteral("UF")}},
        {QStringLiteral("CEP"), T::Digitos, {QStringLiteral("CEP")}, {QStringLiteral("-")}},
        {QStringLiteral("Contatos"), T::Contem, {QStringLiteral("CONTATO")}},
        {QStringLiteral("CPF/CNPJ"), T::Digitos, {QStringLiteral("CNPJCPF")},
         {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/")}},
    };
    c.campoLetra = QStringLiteral("RAZAO");
    c.nomeExportacao = QStringLiteral("Lista de Clientes");
    c.tituloRelatorio = QStringLiteral("Relatório de Clientes");
    c.direitoCadastrar = QStringLiteral("CAD_CLI_CAD");
    c.direitoAlterar = QStringLiteral("CAD_CLI_ALT");
    c.direitoExcluir = QStringLiteral("CAD_CLI_DEL");
    c.direitoExportar = QStringLiteral("CAD_CLI_EXP");
    c.direitoOutros = QStringLiteral("CAD_CLI_OUT");
    configurar(c);

    ck_inativos = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    ck_inativos->setObjectName(QStringLiteral("ck_inativos"));
    cb_categoria = new QComboBox(this);
    cb_categoria->setObjectName(QStringLiteral("cb_categoria"));
    cb_categoria->setMinimumContentsLength(16);
    filtros->addWidget(ck_inativos);
    filtros->addSpacing(8);
    filtros->addWidget(new QLabel(QStringLiteral("Categoria:"), this));
    filtros->addWidget(cb_categoria);
    connect(cb_categoria, &QComboBox::currentIndexChanged, this, [this] { pesquisar(); });

    ac_emails = menu_exportar->addAction(QStringLiteral("Somente E-mails em Excel"));
    ac_emails->setObjectName(QStringLiteral("ac_emails"));
    connect(ac_emails, &QAction::triggered, this, &TFrameCli::exportaremails);

    ac_configuracoes = menu_outros->addAction(QStringLiteral("Configurações"));
    ac_configuracoes->setObjectName(QStringLiteral("ac_configuracoes"));
    ac_email = menu_outros->addAction(QStringLiteral("Enviar E-mail"));
    ac_email->setObjectName(QStringLiteral("ac_email"));
    menu_outros->addAction(QStringLiteral("Imprimir Ficha Cadastral"))->setEnabled(false);
    menu_outros->addAction(QStringLiteral("Histórico de Vendas"))->setEnabled(false);
    ac_histprodutos = menu_outros->addAction(QStringLiteral("Histórico de Vendas (Produtos)"));
    ac_histprodutos->setObjectName(QStringLiteral("ac_histprodutos"));
    menu_outros->addAction(QStringLiteral("Histórico de Serviços (OSs)"))->setEnabled(false);
    menu_outros->addAction(QStringLiteral("Histórico de Pagamentos"))->setEnabled(false);
    menu_outros->addAction(QStringLiteral("Histórico Geral"))->setEnabled(false);
    connect(ac_configuracoes, &QAction::triggered, this, &TFrameCli::configuracoes);
    connect(ac_email, &QAction::triggered, this, &TFrameCli::enviaremail);
    connect(ac_histprodutos, &QAction::triggered, this, &TFrameCli::historicoprodutos);

    menu_comercial = new QMenu(this);
    menu_comercial->setObjectName(QStringLiteral("menu_comercial"));
    menu_comercial->addAction(QStringLiteral("Comercial"))->setEnabled(false);
    menu_comercial->addSeparator();
    ac_pedido = menu_comercial->addAction(QStringLiteral("Realizar Pedido de Venda"));
    ac_pedido->setObjectName(QStringLiteral("ac_pedido"));
    ac_orcamento = menu_comercial->addAction(QStringLiteral("Realizar Orçamento"));
    ac_orcamento->setObjectName(QStringLiteral("ac_orcamento"));
    ac_os = menu_comercial->addAction(QStringLiteral("Ordem de Serviço"));
    ac_os->setObjectName(QStringLiteral("ac_os"));
    connect(ac_pedido, &QAction::triggered, this, &TFrameCli::pedidovenda);
    connect(ac_orcamento, &QAction::triggered, this, &TFrameCli::orcamento);
    connect(ac_os, &QAction::triggered, this, &TFrameCli::ordemservico);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menu_comercial->popup(grid->viewport()->mapToGlobal(p)); });
}

void TFrameCli::preparar()
{
    DM->ConfigCliQuery->close();
    DM->ConfigCliQuery->open();

    const QSignalBlocker bloqueio(cb_categoria);
    cb_categoria->clear();
    cb_categoria->addItem(QStringLiteral("Todos"));
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'catc' and EMPRESA = :pempresa order by DESCRICAO"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    for (q.first(); !q.eof(); q.next())
        cb_categoria->addItem(q.asString(QStringLiteral("DESCRICAO")));
    cb_categoria->setCurrentIndex(0);
}

void TFrameCli::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    // the commercial entries check the same rights as the ribbon's commands
    ac_pedido->setEnabled(permitido(QStringLiteral("COM_VENDAS_CAD")));
    ac_orcamento->setEnabled(permitido(QStringLiteral("COM_ORC_CAD")));
    ac_os->setEnabled(permitido(QStringLiteral("OS_OS_CAD")));
}

void TFrameCli::condicoes(ui::Condicoes &c) const
{
    if (!ck_inativos->isChecked())
        c.adicionar(QStringLiteral("CLIENTES.BLOQUEADO is null or CLIENTES.BLOQUEADO <> 'Inativo'"));
    if (cb_categoria->currentIndex() > 0)
        c.adicionar(QStringLiteral("CLIENTES.CATEGORIA like %1 escape '\\'"), ui::escaparlike(cb_categoria->currentText()));
}

QColor TFrameCli::corLinha(int row) const
{
    const QString status = lista()->valueAt(row, QStringLiteral("BLOQUEADO")).toString();
    if (status == QLatin1String("Bloqueado"))
        return Qt::red;
    if (status == QLatin1String("Ativo"))
        return Qt::black;
    if (status == QLatin1String("Inativo"))
        return QColor(128, 128, 128);
    return {};
}

bool TFrameCli::temcliente() const
{
    db::Dataset *q = lista();
    return q && q->active() && q->recNo() >= 0 && q->asInteger(QStringLiteral("IDCLIENTE")) != 0;
}

void TFrameCli::abrirEdicao()
{
    ui::abrirtela(QStringLiteral("TCadCliForm"), {}, this);
}

bool TFrameCli::antesExcluir()
{
    const qint64 oss = db::Query::scalar(DM->Transaction,
                                         QStringLiteral("select count(*) from ORDEMSERVICO where EMPRESA = :pempresa "
                                                        "and IDCLIENTE = :cod"),
                                         {{QStringLiteral("pempresa"), empresa()},
                                          {QStringLiteral("cod"), lista()->value(QStringLiteral("COD"))}})
                           .toLongLong();
    if (oss > 0)
        ui::error(ui::ATENCAO, QStringLiteral("O cliente possui histórico de OSs.\nÉ aconselhável inativar o cliente ao "
                                          "invés de excluir."));
    return true;
}

QString TFrameCli::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("RAZAO"));
}

void TFrameCli::gerarpdf(const QString &titulo, const QString &arquivo)
{
    const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(QStringLiteral("TRelCliForm"));
    if (!s || !s->dialog) {
        ui::telaindisponivel(this);
        return;
    }
    std::unique_ptr<QDialog> rel(s->dialog(this));
    rel->setProperty("titulo", titulo);
    bool ok = false;
    QMetaObject::invokeMethod(rel.get(), "exportarpdf", Q_RETURN_ARG(bool, ok), Q_ARG(QString, arquivo));
}

void TFrameCli::exportaremails()
{
    exportarcsv(QStringLiteral("separados por ponto-e-virgula (*.csv)"), QStringLiteral("E-mails de clientes;"),
                {QStringLiteral("EMAIL1"), QStringLiteral("EMAIL2")});
}

void TFrameCli::configuracoes()
{
    ui::abrirtela(QStringLiteral("TConfigCliForm"), {}, this);
}

void TFrameCli::enviaremail()
{
    if (!temcliente())
        return;
    db::Dataset *q = lista();
    const QString razao = q->asString(QStringLiteral("RAZAO"));
    const QString email1 = q->asString(QStringLiteral("EMAIL1"));
    const QString email2 = q->asString(QStringLiteral("EMAIL2"));
    // a plain message: no document
    ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
        f.sEdit4->setText(razao);
        f.sEdit2->setText(email1);
        if (!email2.isEmpty())
            f.sListBox1->addItem(email2);
    });
}

void TFrameCli::historicoprodutos()
{
    if (!temcliente())
        return;
    const QString cod = lista()->asString(QStringLiteral("COD"));
    const QString razao = lista()->asString(QStringLiteral("RAZAO"));
    ui::abrirtela(QStringLiteral("THistComprasCliForm"), [&](QDialog &d) {
        if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel1")))
            l->setText(cod);
        if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel2")))
            l->setText(razao);
    }, this);
}

void TFrameCli::pedidovenda()
{
    if (!temcliente() || !permitido(QStringLiteral("COM_VENDAS_CAD")))
        return;
    const QString cod = lista()->asString(QStringLiteral("COD"));
    const QString razao = lista()->asString(QStringLiteral("RAZAO"));
    ui::abrirtela(QStringLiteral("TVendasForm"), [&](QDialog &d) {
        d.setProperty("codcli", cod);
        d.setProperty("cli", razao);
    }, this);
}

void TFrameCli::orcamento()
{
    if (!temcliente() || !permitido(QStringLiteral("COM_ORC_CAD")))
        return;
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadOrcamentoForm"))) {
        ui::telaindisponivel(this);
        return;
    }
    const QString cod = lista()->asString(QStringLiteral("COD"));
    const QString razao = lista()->asString(QStringLiteral("RAZAO"));
    db::Dataset *orc = DM->OrcamentosQuery;
    try {
        if (!orc->active())
            orc->open();
        if (orc->recNo() >= 0 && orc->asInteger(QStringLiteral("IDORCAMENTO")) != 0)
            orc->append();
        else
            orc->insert();
        db::Dataset *config = DM->ConfigQuery;
        orc->setValue(QStringLiteral("DATA"), QDate::currentDate());
        orc->setValue(QStringLiteral("EMPRESA"), empresa());
        orc->setValue(QStringLiteral("STATUS"), QStringLiteral("Aguard. Aprovação"));
        orc->setValue(QStringLiteral("INTRO"), config->value(QStringLiteral("O_INTRO")));
        orc->setValue(QStringLiteral("ANOTA"), config->value(QStringLiteral("O_ANOTA")));
        orc->setValue(QStringLiteral("TABELAPRECO"), config->value(QStringLiteral("O_TABELAVENDA")));
        orc->setValue(QStringLiteral("TABELAPRECOS"), config->value(QStringLiteral("O_TABELASERVICO")));
        orc->setValue(QStringLiteral("IDCLIENTE"), cod);
        orc->setValue(QStringLiteral("NOMECLI"), razao);
        for (db::Dataset *itens : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
            itens->close();
            itens->setSQL(QStringLiteral("select * from %1 where %2 = 0").arg(itens->updateTable(), itens->keyField()));
            itens->open();
        }
    } catch (const std::exception &e) {
        if (orc->editing())
            orc->cancel();
        erro(e);
        return;
    }
    ui::abrirtela(QStringLiteral("TCadOrcamentoForm"), {}, this);
}

void TFrameCli::ordemservico()
{
    // runs also on an empty list: the customer fields stay empty
    const bool tem = temcliente();
    abrirnovaos(AberturaOS::Cliente, this, tem ? lista()->value(QStringLiteral("COD")) : QVariant(),
                tem ? lista()->value(QStringLiteral("RAZAO")) : QVariant());
}
