/*
 * Presents service orders in a list built on ui::FrameLista and starts, from its toolbar and
 * menus, the work on one order or on the ticked ones. The constructor configures the base list,
 * swaps several of its handlers for the frame's own and builds the filter panel; preparar() then
 * restores saved choices, with m_carregando set so that filling the controls does not write them
 * back. condicoes() turns the filter controls into SQL conditions for the search. Altering and
 * billing pass through naordematual(), which searches again and finds the order by IDORDEM before
 * and after the action. The reversal and the deletion change several things at once and therefore
 * work under a savepoint.
 */
#include "FrmOS.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLocale>
#include <cmath>
#include <iterator>

#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "EstornoOS.h"
#include "ImpressaoOS.h"
#include "OSNFe.h"
#include "IniFile.h"
#include "NovosRegistros.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/ColunasGrade.h"
#include "ui/Cores.h"
#include "ui/DBControls.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"
#include "ReciboOS.h"
#include "RelOS.h"

namespace frmos {

// The fixed filter kinds: caption, column, and whether the value is looked for inside the
// column (upper case) or must be the whole value.
struct Filtro {
    // Serves as caption and as key: condicoes() compares it with the combo's text,
    // prepararfiltro() repeats some of these captions, and the ini file stores the chosen one.
    // Rewording a title means changing it in both places, and saved choices of the old wording no
    // longer match.
    const char *titulo;
    const char *coluna;
    // True gives upper(column) like '%VALUE%'; false compares the whole value, case included.
    bool contem;
};
const Filtro FILTROS[] = {
    {"por Nº da OS", "NORDEM", false},
    {"por Protocolo", "NPROTOCOLO", false},
    {"por Equipamento", "DESCRICAO", true},
    {"por Nº de Serie", "NSERIE", false},
    {"por Marca", "MARCA", false},
    {"por Cod. Cliente", "IDCLIENTE", false},
    {"por Cliente", "NOMECLIENTE", true},
    {"por Solicitante", "SOLICITANTE", true},
    {"por Vendedor", "VENDEDOR", true},
    {"por Técnico", "TECNICO", true},
    {"por Tipo de Atendimento", "TIPOATENDIMENTO", false},
    {"por Local de Atendimento", "LOCALATENDIMENTO", false},
    {"por NF Serviço", "NFISCAL", false},
    {"por NF Produto", "NFISCALPROD", false},
    {"por Centro de Custo", "CENTROCUSTO", false},
    {"por Garantia Serviços", "GARANTIA", false},
};

// The position is the radio button's id, and from 1 on the text itself is compared with
// ORDEMSERVICO.PRIORIDADE. Entry 0 stands for no filter, so it has to stay first.
const char *const PRIORIDADES[] = {":: Todas", "Urgente", "Alta", "Normal", "Baixa"};
// Indexed by the id of the checked date button. Entry 0 has no column, and condicoes() does not
// read it because it asks for an id above 0.
const struct {
    const char *titulo;
    const char *coluna;
} DATAS[] = {{"Nenhum", nullptr},           {"Cadastro", "DATACADASTRO"}, {"Prazo de Entrega", "DATAPENTREGA"},
             {"Entrega", "DATAENTREGA"},    {"Conclusão", "DATACONCLUSAO"}, {"Última Alteração", "DATAALT"}};

// The ticks of the situation list have an ini file of their own, apart from the one that keeps the
// filter kinds.
QString situacoesIniPath()
{
    return appDir() + QStringLiteral("/situacoes.ini");
}

} // namespace frmos

TFrameOS::TFrameOS(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameOS"));
    db::Dataset *os = DM_OS->OSQuery;
    for (const char *f : {"VLPECAS", "VLSERVICOS", "VLTOTAL"})
        os->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));

    Config c;
    c.tabela = QStringLiteral("ORDEMSERVICO");
    c.lista = os;
    c.campoChave = QStringLiteral("IDORDEM");
    c.chaveGrade = QStringLiteral("OS");
    c.titulo = QStringLiteral("Ordem de Serviço");
    c.nomeExportacao = QStringLiteral("Lista de OSs");
    // The order matters beyond display: preparar() renames columns by position, 13 for DESCRICAO
    // and 16 to 18 for CAMPO1 to CAMPO3. Inserting a column before these means adjusting those
    // numbers.
    c.colunas = {
        {QStringLiteral("IDORDEM"), QString(), 24, {}},
        {QStringLiteral("NORDEM"), QStringLiteral("Número da OS"), 105, {}},
        {QStringLiteral("NPROTOCOLO"), QStringLiteral("Protocolo"), 100, {}},
        {QStringLiteral("DATACADASTRO"), QStringLiteral("Cadastro"), 80, {}},
        {QStringLiteral("DATAPENTREGA"), QStringLiteral("Prazo"), 80, {}},
        {QStringLiteral("DATAPENTREGADIAS"), QStringLiteral("Prazo (Dias)"), 85, {}},
        {QStringLiteral("DATACONCLUSAO"), QStringLiteral("Conclusão"), 80, {}},
        {QStringLiteral("DATAENTREGA"), QStringLiteral("Entrega"), 80, {}},
        {QStringLiteral("HORAINI"), QStringLiteral("Hora Inicial"), 70, {}},
        {QStringLiteral("HORAFIN"), QStringLiteral("Hora Final"), 70, {}},
        {QStringLiteral("IDCLIENTE"), QStringLiteral("Cod. Cli."), 70, {}},
        {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente"), 220, {}},
        {QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), 120, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 180, {}},
        {QStringLiteral("MARCA"), QStringLiteral("Marca"), 90, {}},
        {QStringLiteral("NSERIE"), QStringLiteral("Nº de Serie"), 90, {}},
        {QStringLiteral("CAMPO1"), QStringLiteral("Adicional 01"), 90, {}},
        {QStringLiteral("CAMPO2"), QStringLiteral("Adicional 02"), 90, {}},
        {QStringLiteral("CAMPO3"), QStringLiteral("Adicional 03"), 90, {}},
        {QStringLiteral("VOLTS"), QStringLiteral("Volts"), 50, {}},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação Atual"), 120, {}},
        {QStringLiteral("TECNICO"), QStringLiteral("Técnico"), 120, {}},
        {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 120, {}},
        {QStringLiteral("TIPOATENDIMENTO"), QStringLiteral("Tipo de Atendimento"), 120, {}},
        {QStringLiteral("LOCALATENDIMENTO"), QStringLiteral("Local de Atendimento"), 120, {}},
        {QStringLiteral("VLPECAS"), QStringLiteral("Total Produtos"), 90, {}},
        {QStringLiteral("VLSERVICOS"), QStringLiteral("Total Serviços"), 90, {}},
        {QStringLiteral("VLTOTAL"), QStringLiteral("Valor Total"), 90, {}},
        {QStringLiteral("FORMADEPAGTO"), QStringLiteral("Forma de Pagto"), 110, {}},
        {QStringLiteral("CENTROCUSTO"), QStringLiteral("Centro de Custo"), 110, {}},
        {QStringLiteral("PLANODECONTA"), QStringLiteral("Plano de Conta"), 130, {}},
    };
    // the remembered sort column, as the grid's index counting the row indicator as 0
    bool ok = false;
    const int ordem = IniFile(ui::tabelasIniPath()).readString(QStringLiteral("OS"), QStringLiteral("ORDEMGRID")).toInt(&ok);
    // The stored number is one above the column's position, so 12 selects column 11, NOMECLIENTE.
    // A missing or non-numeric entry, or one outside 2 to the number of columns, falls back to
    // column 1, NORDEM.
    c.colunaOrdem = ok && ordem >= 2 && ordem <= int(c.colunas.size()) ? ordem - 1 : 1;
    c.direitoCadastrar = QStringLiteral("OS_OS_CAD");
    c.direitoAlterar = QStringLiteral("OS_OS_ALT");
    c.direitoExcluir = QStringLiteral("OS_OS_DEL");
    configurar(c);

    marcados.configurar(QStringLiteral("IDORDEM"), COLUNA_MARCA);
    // ordenargrade() calls ordenar() itself, so with the base connection left in place one click
    // would sort twice.
    disconnect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrameLista::ordenar);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrameOS::ordenargrade);
    grid->horizontalHeader()->setSortIndicator(colunaOrdem(), Qt::AscendingOrder);

    // top bar
    bt_cadastrar->setText(QStringLiteral("Nova OS"));
    // The base handlers for new and alter are taken off before the frame's own go on; otherwise a
    // click would run both.
    disconnect(bt_cadastrar, &QPushButton::clicked, this, &FrameLista::cadastrar);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameOS::novaos);
    disconnect(bt_alterar, &QPushButton::clicked, this, &FrameLista::alterar);
    connect(bt_alterar, &QPushButton::clicked, this, &TFrameOS::alteraros);
    // The listing is exported from the "outros" menu instead, through exportarlistagem().
    bt_exportar->hide();
    bt_email = new QPushButton(QStringLiteral("Enviar por E-mail"), this);
    bt_email->setObjectName(QStringLiteral("bt_email"));
    connect(bt_email, &QPushButton::clicked, this, &TFrameOS::enviaremail);
    bt_variasos = new QToolButton(this);
    bt_variasos->setObjectName(QStringLiteral("bt_variasos"));
    bt_variasos->setText(QStringLiteral("Abrir várias OSs"));
    bt_variasos->setPopupMode(QToolButton::InstantPopup);
    auto *mv = new QMenu(bt_variasos);
    // A disabled entry serves as the heading of the menu; it cannot be triggered.
    mv->addAction(QStringLiteral("Cadastro Múltiplo"))->setEnabled(false);
    mv->addSeparator();
    // Opens a screen by its registered name, or reports that it is not available. The lambda is
    // copied into the two handlers below, since the local itself is gone when the constructor
    // ends.
    auto varias = [this](const QString &tela, const QString &legenda) {
        if (!ui::ScreenRegistry::contains(tela)) {
            ui::screenNotAvailable(legenda, this);
            return;
        }
        // the list is not searched again: the new orders show at the next search
        ui::runModal(tela, {}, this);
    };
    connect(mv->addAction(QStringLiteral("Abrir várias OSs")), &QAction::triggered, this,
            [varias] { varias(QStringLiteral("TCadOSMultiForm"), QStringLiteral("Abrir várias OSs")); });
    connect(mv->addAction(QStringLiteral("Abrir OSs de Contratos")), &QAction::triggered, this,
            [varias] { varias(QStringLiteral("TCadOSMultiContratosForm"), QStringLiteral("Abrir OSs de Contratos")); });
    bt_variasos->setMenu(mv);
    bt_faturar = new QPushButton(QStringLiteral("Faturar"), this);
    bt_faturar->setObjectName(QStringLiteral("bt_faturar"));
    ui::aoclicar(bt_faturar, this, &TFrameOS::faturaros);
    bt_faturarmultiplo = new QPushButton(QStringLiteral("Faturar Multiplo"), this);
    bt_faturarmultiplo->setObjectName(QStringLiteral("bt_faturarmultiplo"));
    bt_imprimir = new QToolButton(this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_imprimir->setText(QStringLiteral("Imprimir"));
    bt_imprimir->setPopupMode(QToolButton::InstantPopup);
    menu_imprimir = new QMenu(bt_imprimir);
    menu_imprimir->setObjectName(QStringLiteral("menu_imprimir"));
    menu_imprimir->addAction(QStringLiteral("Menu Impressão"))->setEnabled(false);
    menu_imprimir->addSeparator();
    const char *const modelos[] = {"Modelo 01", "Modelo 02", "Modelo 03", "Modelo 04 (Matricial)",
                                   "Modelo 05 (Matricial)", "Modelo 06 (Cupom)"};
    for (int i = 0; i < 6; ++i) {
        ac_modelo[i] = menu_imprimir->addAction(QString::fromLatin1(modelos[i]));
        ac_modelo[i]->setObjectName(QStringLiteral("ac_modelo%1").arg(i + 1));
        // i is captured by value, so the action keeps its own number. Models count from 1: the
        // fourth entry, with i = 3, calls imprimirmodelo(4).
        connect(ac_modelo[i], &QAction::triggered, this, [this, i] { imprimirmodelo(i + 1); });
    }
    menu_imprimir->addSeparator();
    ac_recibopagamento = menu_imprimir->addAction(QStringLiteral("Recibo de Pagamento"));
    ac_recibopagamento->setObjectName(QStringLiteral("ac_recibopagamento"));
    connect(ac_recibopagamento, &QAction::triggered, this, &TFrameOS::recibopagamento);
    ac_comprovante = menu_imprimir->addAction(QStringLiteral("Comprovante de Entrega"));
    ac_comprovante->setObjectName(QStringLiteral("ac_comprovante"));
    connect(ac_comprovante, &QAction::triggered, this, &TFrameOS::comprovanteentrega);
    // Captions and visibility are read from the settings at each opening of the menu, so a changed
    // setting shows without rebuilding the frame.
    connect(menu_imprimir, &QMenu::aboutToShow, this, &TFrameOS::prepararimpressao);
    bt_imprimir->setMenu(menu_imprimir);
    auto outro = [this](const char *nome, const char *titulo) {
        QAction *a = menu_outros->addAction(QString::fromUtf8(titulo));
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    ac_exportarexcel = outro("ac_exportarexcel", "Exportar p/ Excel (Listagem)");
    connect(ac_exportarexcel, &QAction::triggered, this, &TFrameOS::exportarlistagem);
    ac_exportarweb = outro("ac_exportarweb", "Exportar OSs p/ Web (Selecionadas)");
    connect(ac_exportarweb, &QAction::triggered, this, &TFrameOS::exportarweb);
    ac_exportarnfe = outro("ac_exportarnfe", "Exportar p/ NFe (Selecionadas)");
    connect(ac_exportarnfe, &QAction::triggered, this, &TFrameOS::exportarnfe);
    ac_importarorcamento = outro("ac_importarorcamento", "Importar Orçamento");
    connect(ac_importarorcamento, &QAction::triggered, this, &TFrameOS::importarorcamento);
    ac_estornar = outro("ac_estornar", "Estornar OS");
    connect(ac_estornar, &QAction::triggered, this, &TFrameOS::estornaros);
    ac_recibosimples = outro("ac_recibosimples", "Recibo Simples");
    connect(ac_recibosimples, &QAction::triggered, this, &TFrameOS::recibosimples);
    menu_outros->addSeparator();
    bt_marcartodos = marcados.criarbotaotodos();
    bt_marcartodos->setText(QStringLiteral("✔"));
    lb_qtde = new QLabel(QStringLiteral("Qtde. de Registros:"), this);
    lb_qtde->setObjectName(QStringLiteral("lb_qtde"));
    // Relies on the base's layout: a vertical box whose first item is the horizontal top bar. The
    // casts are unchecked, so a change of that structure in the base must be followed here.
    auto *l = static_cast<QVBoxLayout *>(layout());
    auto *topo = static_cast<QHBoxLayout *>(l->itemAt(0)->layout());
    // Insertion starts right after the delete button, and p advances with each widget, which keeps
    // them in the order of the list below.
    int p = topo->indexOf(bt_excluir) + 1;
    for (QWidget *w : std::initializer_list<QWidget *>{bt_email, bt_variasos, bt_faturar, bt_faturarmultiplo, bt_imprimir})
        topo->insertWidget(p++, w);
    bt_faturarmultiplo->hide(); // exists, hidden, and does nothing
    // Looked up anew, because the insertions above may have shifted the button's position.
    p = topo->indexOf(bt_outros) + 1;
    topo->insertWidget(p++, bt_marcartodos);
    topo->insertSpacing(p++, 12);
    topo->insertWidget(p++, lb_qtde);
    // the rows the search lists, read or not
    auto contar = [this] {
        // A closed list leaves the number blank, and so does a count that fails, after the error
        // has been shown.
        db::Dataset *q = lista();
        QString qtde;
        if (q->active()) {
            try {
                qtde = QString::number(agregar({QStringLiteral("count(*)")}).value(0).toLongLong());
            } catch (const db::DbError &e) {
                erro(e);
            }
        }
        lb_qtde->setText(QStringLiteral("Qtde. de Registros: ") + qtde);
    };
    // The label follows both events: a search fills it in and closing the list empties it.
    connect(os, &db::Query::opened, this, contar);
    connect(os, &db::Query::closed, this, contar);

    // situations beside the grid
    lb_situacoes = new QListWidget(this);
    lb_situacoes->setObjectName(QStringLiteral("lb_situacoes"));
    lb_situacoes->setMaximumWidth(260);
    // itemChanged also fires for changes made by code. Without the flag, filling the list in
    // carregarsituacoes() would save the ticks while they are still being set.
    connect(lb_situacoes, &QListWidget::itemChanged, this, [this] {
        if (!m_carregando)
            gravarsituacoes();
    });
    // The grid's place is remembered before it is taken out, so that the splitter holding it lands
    // in the same position.
    const int ig = l->indexOf(grid);
    l->removeWidget(grid);
    sp_situacoes = new QSplitter(this);
    sp_situacoes->setObjectName(QStringLiteral("sp_situacoes"));
    sp_situacoes->addWidget(lb_situacoes);
    sp_situacoes->addWidget(grid);
    // Index 1 is the grid: it takes the extra width when the window grows.
    sp_situacoes->setStretchFactor(1, 1);
    sp_situacoes->setSizes({170, 1000});
    l->insertWidget(ig, sp_situacoes, 1);

    // bottom panel: the frame's own filters replace the single search text
    cb_pesquisa->hide();
    ed_pesquisa->hide();
    // The base's label is recognised by its caption among the direct children, so it would
    // reappear if that caption were changed there.
    for (QLabel *r : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (r->text() == QLatin1String("Pesquisa:"))
            r->hide();
    // Builds a group of radio buttons whose ids equal the positions of the captions. condicoes()
    // uses those ids directly as indexes into the frmos tables, so both have to keep the same
    // order.
    auto radios = [this](const char *nome, const QString &titulo, QStringList itens, QButtonGroup *&grupo) {
        auto *g = new QGroupBox(titulo, this);
        g->setObjectName(QString::fromLatin1(nome));
        auto *lg = new QGridLayout(g);
        grupo = new QButtonGroup(g);
        for (int i = 0; i < itens.size(); ++i) {
            auto *r = new QRadioButton(itens[i], g);
            r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(nome)).arg(i));
            grupo->addButton(r, i);
            // Fills three rows and then moves to the next column: item 4 goes to row 1, column 1.
            lg->addWidget(r, i % 3, i / 3);
        }
        // The first entry, the one that filters nothing, is the default. itens must hold at least
        // one caption, or there is no button 0.
        grupo->button(0)->setChecked(true);
        return g;
    };
    QStringList prioridades, datas;
    for (const char *t : frmos::PRIORIDADES)
        prioridades << QString::fromUtf8(t);
    for (const auto &d : frmos::DATAS)
        datas << QString::fromUtf8(d.titulo);
    QGroupBox *gp = radios("rg_prioridade", QStringLiteral("Prioridade"), prioridades, rg_prioridade);
    QGroupBox *gd = radios("rg_data", QStringLiteral("por Data"), datas, rg_data);
    ed_dataini = new ui::DateEdit(QDate::currentDate(), this);
    ed_dataini->setObjectName(QStringLiteral("ed_dataini"));
    ed_datafim = new ui::DateEdit(QDate::currentDate(), this);
    ed_datafim->setObjectName(QStringLiteral("ed_datafim"));
    auto *gdatas = new QWidget(this);
    auto *ldatas = new QGridLayout(gdatas);
    ldatas->setContentsMargins(0, 0, 0, 0);
    ldatas->addWidget(new QLabel(QStringLiteral("Período Inicial:")), 0, 0);
    ldatas->addWidget(ed_dataini, 0, 1);
    ldatas->addWidget(new QLabel(QStringLiteral("Período Final:")), 1, 0);
    ldatas->addWidget(ed_datafim, 1, 1);
    // Matches the default "Nenhum": the period can be edited once a date kind is chosen.
    for (ui::DateEdit *e : {ed_dataini, ed_datafim}) {
        e->setEnabled(false);
    }
    connect(rg_data, &QButtonGroup::idClicked, this, [this](int id) {
        ed_dataini->setEnabled(id > 0);
        ed_datafim->setEnabled(id > 0);
    });
    auto *gf = new QGroupBox(QStringLiteral("Filtros"), this);
    gf->setObjectName(QStringLiteral("gb_filtros"));
    auto *lf = new QGridLayout(gf);
    for (int i = 0; i < 3; ++i) {
        cb_filtro[i] = new QComboBox(gf);
        cb_filtro[i]->setObjectName(QStringLiteral("cb_filtro%1").arg(i + 1));
        cb_filtro[i]->setMinimumWidth(170);
        ed_filtro[i] = new QComboBox(gf);
        ed_filtro[i]->setObjectName(QStringLiteral("ed_filtro%1").arg(i + 1));
        ed_filtro[i]->setEditable(true);
        ed_filtro[i]->setMinimumWidth(200);
        // Text typed by the user stays in the edit line and is not added to the list of values.
        ed_filtro[i]->setInsertPolicy(QComboBox::NoInsert);
        lf->addWidget(cb_filtro[i], i, 0);
        lf->addWidget(ed_filtro[i], i, 1);
        connect(ed_filtro[i]->lineEdit(), &QLineEdit::returnPressed, this, [this] { pesquisar(); });
        // A change by the user reloads the values offered for the new kind and saves the kind
        // under "filtro1" to "filtro3". While m_carregando is set, neither happens.
        connect(cb_filtro[i], &QComboBox::currentTextChanged, this, [this, i](const QString &t) {
            if (m_carregando)
                return;
            prepararfiltro(i);
            IniFile(configIniPath()).writeString(QStringLiteral("ordemservico"), QStringLiteral("filtro%1").arg(i + 1), t);
        });
    }
    ck_esconder = new QCheckBox(QStringLiteral("Esconder Lista de Situações"), this);
    ck_esconder->setObjectName(QStringLiteral("ck_esconder"));
    // clicked does not fire for setChecked(), so restoring the box in preparar() writes nothing.
    // The stored setting says whether the list is shown, which is why ticking "hide" saves "Nao".
    connect(ck_esconder, &QCheckBox::clicked, this, [this](bool esconder) {
        lb_situacoes->setVisible(!esconder);
        IniFile(configIniPath()).writeString(QStringLiteral("ordemservico"), QStringLiteral("ossituacoes"),
                                             esconder ? QStringLiteral("Nao") : QStringLiteral("Sim"));
    });
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(bt_pesquisar);
    botoes->addWidget(ck_esconder);
    botoes->addStretch();
    filtros->addWidget(gp);
    filtros->addWidget(gd);
    filtros->addWidget(gdatas);
    filtros->addWidget(gf);
    filtros->addLayout(botoes);

    // Filling a combo can emit currentTextChanged, which would run prepararfiltro() and overwrite
    // the saved kind before preparar() has read it.
    m_carregando = true;
    const QStringList tipos = tiposfiltro();
    for (QComboBox *k : cb_filtro) {
        // The blank first entry stands for an unused filter; condicoes() skips it.
        k->addItem(QString());
        k->addItems(tipos);
    }
    m_carregando = false;
}

QString TFrameOS::config(const char *campo) const
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

QStringList TFrameOS::tiposfiltro() const
{
    QStringList l;
    for (const auto &f : frmos::FILTROS)
        l << QString::fromUtf8(f.titulo);
    return l;
}

// The base's rights come first, then those of the buttons added here. The export and import
// entries disappear when not permitted, while the buttons and the reversal stay visible but
// disabled.
void TFrameOS::aplicarDireitos()
{
    FrameLista::aplicarDireitos();
    bt_variasos->setEnabled(permitido(QStringLiteral("OS_OS_CAD")));
    bt_email->setEnabled(permitido(QStringLiteral("OS_OS_MAIL")));
    bt_imprimir->setEnabled(permitido(QStringLiteral("OS_OS_IMP")));
    bt_faturar->setEnabled(permitido(QStringLiteral("OS_OS_FAT")));
    ac_exportarexcel->setVisible(permitido(QStringLiteral("OS_OS_EXP")));
    ac_exportarweb->setVisible(permitido(QStringLiteral("OS_OS_WEB")));
    ac_exportarnfe->setVisible(permitido(QStringLiteral("OS_OS_DEL")));
    ac_importarorcamento->setVisible(permitido(QStringLiteral("OS_OS_CAD")));
    // taking the billing back needs the billing right
    ac_estornar->setEnabled(permitido(QStringLiteral("OS_OS_FAT")));
}

// Can run more than once; svar counts the runs. The first one also extends the filter kinds and
// loads the colours and filter values, while later ones refresh the headers, the saved kinds and
// the situations.
void TFrameOS::preparar()
{
    m_carregando = true;
    // headers named by the settings
    const QString nomdesc = config("OS_NOMDESC");
    if (!nomdesc.isEmpty())
        grid->datasetModel()->setCaption(13, nomdesc);
    const char *campos[] = {"OS_CAMPO1", "OS_CAMPO2", "OS_CAMPO3"};
    // Positions 16 to 18 are CAMPO1 to CAMPO3 in the constructor's column list. A field without a
    // configured name keeps its "Adicional" caption.
    for (int i = 0; i < 3; ++i)
        if (!config(campos[i]).isEmpty())
            grid->datasetModel()->setCaption(16 + i, config(campos[i]));
    // The names the company gives to its own fields become filter kinds as well. They must be in
    // the combos before the saved kinds are looked up further down, or a saved one would not be
    // found.
    if (svar == 0) {
        QStringList extras;
        if (!nomdesc.isEmpty())
            extras << nomdesc;
        if (config("OS_CAMPOS") == QLatin1String("S"))
            for (const char *c : campos)
                if (!config(c).isEmpty())
                    extras << config(c);
        // findText() prevents doubles, for instance when two settings carry the same name.
        for (QComboBox *k : cb_filtro)
            for (const QString &e : extras)
                if (k->findText(e) < 0)
                    k->addItem(e);
    }
    const IniFile ini(configIniPath());
    for (int i = 0; i < 3; ++i) {
        const QString t = ini.readString(QStringLiteral("ordemservico"), QStringLiteral("filtro%1").arg(i + 1));
        // A saved kind that no longer exists, or was never saved, gives -1 and selects the blank
        // entry.
        const int k = cb_filtro[i]->findText(t);
        cb_filtro[i]->setCurrentIndex(k < 0 ? 0 : k);
    }
    // Raised here, between the two first-run blocks: the one above tests for 0 and the one below
    // for 1, and both mean the same run.
    ++svar;
    carregarsituacoes();
    if (ini.readString(QStringLiteral("ordemservico"), QStringLiteral("ossituacoes")) == QLatin1String("Nao")) {
        lb_situacoes->hide();
        ck_esconder->setChecked(true);
    }
    if (svar == 1) {
        carregarcores();
        // The combos were set while m_carregando was on, so their handler returned early and the
        // value lists still have to be filled.
        for (int i = 0; i < 3; ++i)
            prepararfiltro(i);
    }
    m_carregando = false;
}

// Rebuilds the checkable list from OSTIPO and takes the ticks from the ini file. If the company
// has no situations it returns before the clear(), leaving the list as it was.
void TFrameOS::carregarsituacoes()
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select SITUACAO from OSTIPO where EMPRESA = :pempresa order by SITUACAO"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    if (q.isEmpty())
        return;
    const IniFile ini(frmos::situacoesIniPath());
    // The flag may already be set, as it is when preparar() calls. Restoring the earlier value
    // instead of false keeps the caller's protection in force after the return.
    const bool antes = m_carregando;
    m_carregando = true;
    lb_situacoes->clear();
    for (q.first(); !q.eof(); q.next()) {
        const QString s = q.asString(QStringLiteral("SITUACAO"));
        auto *item = new QListWidgetItem(s, lb_situacoes);
        // Without the selectable flag an entry can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Anything but "Sim" leaves the box empty, including a situation that has no entry in the
        // file yet.
        item->setCheckState(ini.readString(QStringLiteral("listaos"), s) == QLatin1String("Sim") ? Qt::Checked
                                                                                              : Qt::Unchecked);
    }
    m_carregando = antes;
}

// Rewrites the whole list after a single change. The situation's text is the key, so a renamed
// situation starts out unticked.
void TFrameOS::gravarsituacoes()
{
    IniFile ini(frmos::situacoesIniPath());
    for (int i = 0; i < lb_situacoes->count(); ++i) {
        const QListWidgetItem *item = lb_situacoes->item(i);
        ini.writeString(QStringLiteral("listaos"), item->text(),
                        item->checkState() == Qt::Checked ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    }
}

// Keeps the situations and their colour texts in memory for corLinha(). The query stops at 20 rows
// by IDOSTIPO, so situations beyond these get no colour.
void TFrameOS::carregarcores()
{
    cores.clear();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select first 20 SITUACAO, COR from OSTIPO where EMPRESA = :pempresa order by IDOSTIPO"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    for (q.first(); !q.eof(); q.next())
        cores << Slot{q.asString(QStringLiteral("SITUACAO")), q.asString(QStringLiteral("COR"))};
}

// Works from the slots loaded by carregarcores(), without querying OSTIPO for the row. The result
// is an invalid QColor when the list is closed, the situation has no slot or its colour text does
// not convert.
QColor TFrameOS::corLinha(int row) const
{
    const db::Dataset *q = lista();
    if (!q || !q->active())
        return {};
    const QString situacao = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    for (const Slot &s : cores)
        if (s.situacao == situacao) {
            const auto c = ui::textoparacor(s.cor);
            return c ? *c : QColor();
        }
    return {};
}

// Offers the values that fit the kind chosen in filter i. The old value goes first, because it
// belonged to the previous kind and would otherwise be searched in the wrong column.
void TFrameOS::prepararfiltro(int i)
{
    const QString tipo = cb_filtro[i]->currentText();
    QComboBox *v = ed_filtro[i];
    v->clear();
    v->setEditText(QString());
    // Pairs a caption from FILTROS with the TIPO under which GRUPOFIN keeps its values. Kinds not
    // listed here are typed freely, except the warranty one below.
    const struct {
        const char *titulo, *grupo;
    } listas[] = {{"por Marca", "MARC"},
                  {"por Tipo de Atendimento", "OSTP"},
                  {"por Local de Atendimento", "OSLC"},
                  {"por Centro de Custo", "CC"}};
    for (const auto &l : listas)
        if (tipo == QString::fromUtf8(l.titulo)) {
            db::Query q(DM->Database, DM->Transaction);
            q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where EMPRESA = :pempresa and TIPO = :tipo "
                                    "order by DESCRICAO"));
            q.setParam(QStringLiteral("pempresa"), empresa());
            q.setParam(QStringLiteral("tipo"), QString::fromLatin1(l.grupo));
            q.open();
            for (q.first(); !q.eof(); q.next())
                v->addItem(q.asString(QStringLiteral("DESCRICAO")));
        }
    if (tipo == QStringLiteral("por Garantia Serviços"))
        v->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    // Adding to an empty combo selects the first item and copies it into the edit line. Left like
    // that, it would filter the next search without the user having chosen it.
    v->setCurrentIndex(-1);
    v->setEditText(QString());
}

// Translates the filter controls into conditions on ORDEMSERVICO. User input is handed to c as
// values, while the SQL text receives nothing but column names from the fixed tables.
void TFrameOS::condicoes(ui::Condicoes &c) const
{
    // situations: the ticked ones or none at all
    QStringList marcadas;
    for (int i = 0; i < lb_situacoes->count(); ++i)
        if (lb_situacoes->item(i)->checkState() == Qt::Checked)
            marcadas << c.parametro(lb_situacoes->item(i)->text());
    // A null, empty or blank situation counts as none. Such orders are found in both cases below:
    // by themselves when nothing is ticked, and together with the ticked situations otherwise, so
    // an order without a situation does not vanish from the list.
    const QString vazia = QStringLiteral("trim(coalesce(ORDEMSERVICO.SITUACAO, '')) = ''");
    if (marcadas.isEmpty())
        c.adicionar(vazia);
    else
        c.adicionar(QStringLiteral("(ORDEMSERVICO.SITUACAO in (%1) or %2)").arg(marcadas.join(QStringLiteral(", ")), vazia));

    const int data = rg_data->checkedId();
    // An id of 0 is "Nenhum", and -1 would mean no button is checked. between includes both the
    // first and the last date.
    if (data > 0 && data < int(std::size(frmos::DATAS))) {
        const QString col = QString::fromLatin1(frmos::DATAS[data].coluna);
        c.adicionar(QStringLiteral("ORDEMSERVICO.%1 between %2 and %3")
                        .arg(col, c.parametro(ed_dataini->date()), c.parametro(ed_datafim->date())));
    }
    const int prioridade = rg_prioridade->checkedId();
    if (prioridade > 0)
        c.adicionar(QStringLiteral("ORDEMSERVICO.PRIORIDADE = %1"), QString::fromUtf8(frmos::PRIORIDADES[prioridade]));

    // the free filters; a typed "%", "_" or quote finds itself
    const struct {
        const char *campo, *coluna;
        bool contem;
    } configurados[] = {{"OS_CAMPO1", "CAMPO1", false},
                        {"OS_CAMPO2", "CAMPO2", false},
                        {"OS_CAMPO3", "CAMPO3", false},
                        {"OS_NOMDESC", "DESCRICAO", true}};
    // A row counts when it has both a kind and a value; the conditions of the filled rows are
    // added one after another.
    for (int i = 0; i < 3; ++i) {
        const QString valor = ed_filtro[i]->currentText().trimmed();
        const QString tipo = cb_filtro[i]->currentText();
        if (valor.isEmpty() || tipo.isEmpty())
            continue;
        QString coluna;
        bool contem = false;
        // The first match wins, because coluna is no longer empty afterwards. The fixed kinds are
        // tried before the configured names, so a setting that repeats a fixed caption does not
        // take it over.
        for (const auto &f : frmos::FILTROS)
            if (coluna.isEmpty() && tipo == QString::fromUtf8(f.titulo)) {
                coluna = QString::fromLatin1(f.coluna);
                contem = f.contem;
            }
        // An unset setting gives an empty text and cannot match, since a blank kind was already
        // skipped above.
        for (const auto &f : configurados)
            if (coluna.isEmpty() && tipo == config(f.campo)) {
                coluna = QString::fromLatin1(f.coluna);
                contem = f.contem;
            }
        if (coluna.isEmpty())
            continue;
        // arg() fills in the column and puts a literal "%1" where the value belongs, which
        // adicionar() then replaces. For NOMECLIENTE the text becomes
        // upper(ORDEMSERVICO.NOMECLIENTE) like %1 with its escape clause, and "silva" is passed as
        // "%SILVA%". The other branch adds no wildcards, so like has to match the whole column.
        if (contem)
            c.adicionar(QStringLiteral("upper(ORDEMSERVICO.%1) like %2 escape '\\'").arg(coluna, QStringLiteral("%1")),
                        QStringLiteral("%") + ui::escaparlike(valor.toUpper()) + QStringLiteral("%"));
        else
            c.adicionar(QStringLiteral("ORDEMSERVICO.%1 like %2 escape '\\'").arg(coluna, QStringLiteral("%1")),
                        ui::escaparlike(valor));
    }
}

void TFrameOS::ordenargrade(int coluna)
{
    // Clicks up to and including the column of tick marks do not sort.
    if (coluna <= COLUNA_MARCA)
        return;
    ordenar(coluna);
    // The column is saved once colunaOrdem() confirms that the sort took effect. Column 11 is
    // written as 12, the form the constructor converts back with its minus one.
    if (colunaOrdem() == coluna)
        IniFile(ui::tabelasIniPath()).writeString(QStringLiteral("OS"), QStringLiteral("ORDEMGRID"),
                                                  QString::number(coluna + 1));
}

void TFrameOS::novaos()
{
    try {
        // The list is opened first if no search has been made yet; the search after the opening
        // screen then brings in what was added.
        if (!lista()->active())
            pesquisar();
        abrirnovaos(AberturaOS::Lista, this);
        pesquisar();
    } catch (const std::exception &e) {
        erro(e);
    }
}

// Runs an action on the current order against fresh data. It searches, finds the order again,
// calls acao with its key, and on a true result searches once more and returns to the same order.
// A false result means nothing was done, so the second search is spared.
void TFrameOS::naordematual(const std::function<bool(qint64)> &acao)
{
    // Taken before the search, which may leave another row current.
    const qint64 alvo = codigo.toLongLong();
    try {
        pesquisar();
        db::Dataset *q = lista();
        if (!q->active() || q->isEmpty())
            return;
        // The order may be gone or may no longer fit the filters; the action does not run on
        // whatever row happens to be current.
        if (!q->locate(QStringLiteral("IDORDEM"), alvo)) {
            ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), this);
            return;
        }
        if (!acao(alvo))
            return;
        pesquisar();
        // After the action the order may fall outside the filters, for example by a new situation.
        // locate() then finds nothing and no message is given.
        if (lista()->active())
            lista()->locate(QStringLiteral("IDORDEM"), alvo);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameOS::alteraros()
{
    // Returns true however the screen was left, so the list is read again in any case.
    naordematual([this](qint64 id) {
        abrirordemservico(id, this, true);
        return true;
    });
}

void TFrameOS::faturaros()
{
    naordematual([this](qint64) {
        if (!ui::ScreenRegistry::contains(QStringLiteral("TFaturarOSForm"))) {
            ui::screenNotAvailable(QStringLiteral("Faturar OS"), this);
            // False tells naordematual() that no screen opened and there is nothing to reload.
            return false;
        }
        ui::runModal(QStringLiteral("TFaturarOSForm"), {}, this);
        return true;
    });
}

void TFrameOS::exportarlistagem()
{
    try {
        // There must be an open list to export, so a search with the current filters runs first if
        // needed.
        if (!lista()->active())
            pesquisar();
        exportarexcel();
    } catch (const std::exception &e) {
        erro(e);
    }
}

// A non-empty text names the reason against deleting and stops it. The last argument is true for a
// deletion; estornaros() asks the same function with false.
bool TFrameOS::antesExcluir()
{
    db::Dataset *q = lista();
    const QString impedimento = estornoos::impedimento(q->transaction(), q->asInteger(QStringLiteral("IDORDEM")),
                                                       int(q->asInteger(QStringLiteral("EMPRESA"))), true);
    if (!impedimento.isEmpty()) {
        ui::warning(ui::ATENCAO, impedimento, this);
        return false;
    }
    return true;
}

QString TFrameOS::textoExclusao() const
{
    return FrameLista::textoExclusao() + QStringLiteral("\nNúmero: ") + lista()->asString(QStringLiteral("NORDEM"));
}

// Removes what belongs to the order and then the order itself as one step under a savepoint.
// release() is reached only if both went through.
void TFrameOS::remover()
{
    db::Dataset *q = lista();
    db::Transaction *t = q->transaction();
    db::SavepointGuard ponto(t);
    // Comes before q->remove(), while the dataset still stands on the order whose key and company
    // are needed here.
    estornoos::excluir(t, q->asInteger(QStringLiteral("IDORDEM")), int(q->asInteger(QStringLiteral("EMPRESA"))));
    q->remove();
    ponto.release();
}

// Undoes an order's billing. After confirmation and a check for impediments, the reversal, a
// history entry and the order's own row are written under one savepoint and committed together.
void TFrameOS::estornaros()
{
    // Asked again here, although aplicarDireitos() already disables the menu entry.
    if (!permitido(QStringLiteral("OS_OS_FAT")))
        return;
    const QString alvo = codigo;
    localizar(alvo, [this] {
        db::Dataset *q = lista();
        db::Transaction *t = q->transaction();
        const qint64 id = q->asInteger(QStringLiteral("IDORDEM"));
        const int empresa = int(q->asInteger(QStringLiteral("EMPRESA")));
        // The configured situation the order goes back to. The same text is shown in the question,
        // written to the history and stored in the order, so the three agree.
        const QString situacao = config("OS_SITUACAO_CAD");
        if (ui::messageBox(QStringLiteral("Excluir"),
                           QStringLiteral("Confirma o estorna da OS?\nNúmero: ") + q->asString(QStringLiteral("NORDEM"))
                               + QStringLiteral("\n\nCom isso os produtos voltarão para o estoque e o faturamento será "
                                                "excluído.\nA situação da OS voltará para: ")
                               + situacao,
                           ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        // Tested after the user has answered, immediately before the changes, so it judges the
        // order's state at that moment rather than before the wait.
        if (const QString impedimento = estornoos::impedimento(t, id, empresa, false); !impedimento.isEmpty()) {
            ui::warning(ui::ATENCAO, impedimento, this);
            return;
        }
        db::SavepointGuard ponto(t);
        try {
            estornoos::estornar(t, id, empresa);
            // The clock is read once, so DATA and HORA belong to the same instant; two readings
            // around midnight could pair the old date with the new time.
            const QDateTime agora_ = agora();
            db::Query::exec(t,
                            QStringLiteral("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO, DATA, HORA, USUARIO) "
                                           "values (gen_id(GEN_OSHIST_ID, 1), :pid, :pempresa, :psituacao, :pdata, :phora, "
                                           ":pusuario)"),
                            {{QStringLiteral("pid"), id},
                             {QStringLiteral("pempresa"), empresa},
                             {QStringLiteral("psituacao"), situacao},
                             {QStringLiteral("pdata"), agora_.date()},
                             {QStringLiteral("phora"), agora_.toString(QStringLiteral("hh:mm"))},
                             {QStringLiteral("pusuario"), loginatual()}});
            // the order's row last: the list shows what is stored
            q->edit();
            q->setValue(QStringLiteral("SITUACAO"), situacao);
            // With the billing undone, the balance is cleared together with the change of
            // situation.
            q->setValue(QStringLiteral("VLSALDO"), 0.0);
            q->post();
            ponto.release();
        } catch (...) {
            // The stored changes go back to the savepoint first, then the dataset leaves edit mode
            // so that it does not keep showing unposted values. The exception is passed on after
            // that, which also skips the commit below.
            ponto.rollback();
            if (q->editing())
                q->cancel();
            throw;
        }
        // Reached when the savepoint has been released, so a half-made reversal is not committed
        // here.
        t->commitRetaining();
        // corLinha() derives the row's colour from the situation that has just changed, so the
        // grid has to be painted again.
        grid->viewport()->update();
    });
}

// Runs just before the print menu opens. The position in the three tables is the model's number
// minus one, as in ac_modelo.
void TFrameOS::prepararimpressao()
{
    const char *const descricoes[] = {"OS_MOD1_DESC", "OS_MOD2_DESC", "OS_MOD3_DESC",
                                      "OS_MOD4_DESC", "OS_MOD5_DESC", "OS_MOD6_DESC"};
    const char *const ativas[] = {"OS_MOD1_ATIVA", "OS_MOD2_ATIVA", "OS_MOD3_ATIVA",
                                  "OS_MOD4_ATIVA", "OS_MOD5_ATIVA", "OS_MOD6_ATIVA"};
    const char *const padroes[] = {"Modelo 01", "Modelo 02", "Modelo 03", "Modelo 04 (Matricial)",
                                   "Modelo 05 (Matricial)", "Modelo 06 (Cupom)"};
    for (int i = 0; i < 6; ++i) {
        const QString desc = config(descricoes[i]);
        ac_modelo[i]->setText(desc.isEmpty() ? QString::fromLatin1(padroes[i]) : desc);
        // Only an explicit "N" hides a model; with an empty setting it stays in the menu.
        ac_modelo[i]->setVisible(config(ativas[i]) != QLatin1String("N"));
    }
}

void TFrameOS::imprimirmodelo(int modelo)
{
    try {
        // Models 4 to 6 are handed over before the checks on the current row, which apply to
        // models 1 to 3.
        if (modelo >= 4) {
            impressaoos::imprimir(modelo, this);
            return;
        }
        db::Dataset *q = lista();
        if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORDEM")) == 0)
            return;
        const qint64 id = q->asInteger(QStringLiteral("IDORDEM"));
        if (modelo == 1) {
            TRelOS1Form rel;
            rel.abrir(id);
            rel.relatorio().preview(this);
        } else if (modelo == 2) {
            // Closed and opened again so that model 2 is given freshly read items instead of those
            // from an earlier opening.
            DM_OS->ItensOSQuery->close();
            DM_OS->ItensOSQuery->open();
            TRelOS3Form rel;
            rel.abrir(id);
            rel.relatorio().preview(this);
        } else {
            const QString nordem = q->asString(QStringLiteral("NORDEM"));
            // Model 3 goes through a selection form. Both fields start with the current order's
            // number, so accepting them as they are names that one order.
            ui::executar(SelecionaOSForm, this, [&nordem](TSelecionaOSForm &f) {
                f.sEdit1->setText(nordem);
                f.sEdit2->setText(nordem);
            });
        }
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameOS::recibopagamento()
{
    db::Dataset *q = lista();
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORDEM")) == 0)
        return;
    // The receipt is refused when the setting is "N" and the order is not in the configured
    // concluded situation. With any other setting, including an empty one, the situation does not
    // matter.
    if (config("OS_PERM_IMPRESSAOREC") == QLatin1String("N")
        && q->asString(QStringLiteral("SITUACAO")) != config("OS_SITUACAO_CONC")) {
        ui::warning(QStringLiteral("Atenção"),
                    QStringLiteral("Erro na impressão do recibo, ordem de serviço ainda não foi concluida."), this);
        return;
    }
    try {
        TReciboOSForm rel;
        rel.abrir(q->asInteger(QStringLiteral("IDORDEM")));
        rel.relatorio().preview(this);
    } catch (const std::range_error &e) {
        // std::range_error derives from std::exception, so its handler must come before the
        // general one, which would otherwise catch it first.
        ui::error(ui::ERRO, QString::fromStdString(e.what()), this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameOS::comprovanteentrega()
{
    db::Dataset *q = lista();
    // Needs a current row with a key: a closed or empty list prints nothing and gives no message.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORDEM")) == 0)
        return;
    try {
        TRelOSCompForm rel;
        rel.abrir(q->asInteger(QStringLiteral("IDORDEM")));
        rel.relatorio().preview(this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

// Gives the row numbers of the ticked orders, opening the list first if necessary. They are
// positions in the current result, so callers read them with valueAt() before another search can
// renumber the rows.
QList<int> TFrameOS::linhasmarcadas()
{
    db::Dataset *q = lista();
    if (!q->active())
        pesquisar();
    return marcados.linhas();
}

namespace frmos {

// A modal screen of another subsystem, filled by its properties; "not available" until it is
// registered.
void abrirtela(const QString &nome, const QString &legenda, const QVariantMap &propriedades, QWidget *pai)
{
    if (!ui::ScreenRegistry::contains(nome)) {
        ui::screenNotAvailable(legenda, pai);
        return;
    }
    ui::runModal(
        nome,
        [&propriedades](QDialog &d) {
            // A name the dialog's class does not declare becomes a dynamic property, so a misspelt
            // key raises no error here.
            for (auto it = propriedades.begin(); it != propriedades.end(); ++it)
                d.setProperty(it.key().toLatin1().constData(), it.value());
        },
        pai);
}

} // namespace frmos

// Finds the order again through localizar(), then fills the receipt screen's fields by object
// name. The values are read from the row before the screen opens.
void TFrameOS::recibosimples()
{
    const QString alvo = codigo;
    localizar(alvo, [this] {
        db::Dataset *q = lista();
        const double total = q->asFloat(QStringLiteral("VLTOTAL"));
        const QString nome = q->asString(QStringLiteral("NOMECLIENTE"));
        const QString referencia = QStringLiteral("Ordem de Serviço Nº: ") + q->asString(QStringLiteral("NORDEM"));
        if (!ui::ScreenRegistry::contains(QStringLiteral("TReciboForm"))) {
            ui::screenNotAvailable(QStringLiteral("Recibo Simples"), this);
            return;
        }
        ui::runModal(
            QStringLiteral("TReciboForm"),
            [&](QDialog &d) {
                // A field that is not found is skipped, so a renamed input in that screen stays
                // empty without an error.
                auto texto = [&d](const char *nome_, const QString &t) {
                    if (auto *e = d.findChild<QLineEdit *>(QString::fromLatin1(nome_)))
                        e->setText(t);
                };
                texto("sEdit1", nome);
                // The Brazilian locale uses a point for thousands and a comma for decimals: 1234.5
                // becomes "1.234,50".
                texto("AdvEdit1", QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 2));
                texto("sEdit2", valorextenso(total));
                texto("sEdit4", referencia);
            },
            this);
    });
}

// Opens the mail form for the current order with the client's addresses, name and a subject
// already filled in. The client is looked up by the order's IDCLIENTE within the company.
void TFrameOS::enviaremail()
{
    try {
        db::Dataset *q = lista();
        if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORDEM")) == 0)
            return;
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select EMAIL1, EMAIL2 from CLIENTES where EMPRESA = :pempresa and COD = :pcod"));
        c.setParam(QStringLiteral("pempresa"), empresa());
        c.setParam(QStringLiteral("pcod"), q->asString(QStringLiteral("IDCLIENTE")));
        c.open();
        // A client that is not found gives two empty addresses, and the form still opens with its
        // own defaults for those fields.
        const QString email1 = c.isEmpty() ? QString() : c.asString(QStringLiteral("EMAIL1")).trimmed();
        const QString email2 = c.isEmpty() ? QString() : c.asString(QStringLiteral("EMAIL2")).trimmed();
        // Both addresses have been copied, so the query is closed before the modal form is shown.
        c.close();
        ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
            if (!email1.isEmpty())
                f.sEdit2->setText(email1);
            if (!email2.isEmpty())
                f.sListBox1->addItem(email2);
            // Read inside the callback, so q must still stand on the same order; nothing between
            // the check above and this line moves it.
            f.sEdit4->setText(q->asString(QStringLiteral("NOMECLIENTE")));
            f.sEdit1->setText(QStringLiteral("Ordem de Serviço nº ") + q->asString(QStringLiteral("NORDEM")));
            f.tipo = QStringLiteral("os");
        });
    } catch (const std::exception &e) {
        erro(e);
    }
}

// Passes the ticked orders on by their visible number, NORDEM, not by IDORDEM. Without a tick the
// screen is not opened and the user is asked to mark some.
void TFrameOS::exportarweb()
{
    try {
        QStringList ordens;
        for (int r : linhasmarcadas())
            ordens << lista()->valueAt(r, QStringLiteral("NORDEM")).toString();
        if (ordens.isEmpty()) {
            ui::error(ui::ERRO, QStringLiteral("Marque as OSs desejadas"), this);
            return;
        }
        frmos::abrirtela(QStringLiteral("TOSWebForm"), QStringLiteral("Exportar OSs p/ Web (Selecionadas)"),
                         {{QStringLiteral("ordens"), ordens}}, this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameOS::exportarnfe()
{
    try {
        db::Dataset *q = lista();
        QList<osnfe::Ordem> ordens;
        // valueAt() reads by row number and leaves the current record where it is, so the user's
        // selection in the grid survives the loop.
        for (int r : linhasmarcadas()) {
            osnfe::Ordem o;
            o.idordem = q->valueAt(r, QStringLiteral("IDORDEM")).toLongLong();
            o.nordem = q->valueAt(r, QStringLiteral("NORDEM")).toString();
            o.idcliente = q->valueAt(r, QStringLiteral("IDCLIENTE")).toString();
            o.nomecliente = q->valueAt(r, QStringLiteral("NOMECLIENTE")).toString();
            o.vlpecas = q->valueAt(r, QStringLiteral("VLPECAS")).toDouble();
            o.vlservicos = q->valueAt(r, QStringLiteral("VLSERVICOS")).toDouble();
            ordens << o;
        }
        // An empty selection is passed on as an empty list; unlike exportarweb(), no test is made
        // here.
        osnfe::exportar(ordens, this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameOS::importarorcamento()
{
    try {
        if (!lista()->active())
            pesquisar();
        // The property svar is set to "os" on the dialog, which lets the screen tell this caller
        // from others.
        frmos::abrirtela(QStringLiteral("TBuscaOrcamentoForm"), QStringLiteral("Importar Orçamento"),
                         {{QStringLiteral("svar"), QStringLiteral("os")}}, this);
    } catch (const std::exception &e) {
        erro(e);
    }
}
