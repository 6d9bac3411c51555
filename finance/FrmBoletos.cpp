/*
 * Lists the receivables that have a bank slip, for one bank account at a time, and runs the work
 * on the ticked ones: print, PDF, e-mail, remittance, settling, cancelling and reading the bank's
 * return file. The constructor builds the grid and panels, then preparar() fills the account box
 * and runs the first search. From there condicoes() turns the chosen account, status and dates
 * into the filter of a search. An action takes the ticked keys from exigirmarcados(), hands them
 * to the boletos and boleto functions on DM->Transaction, and calls pesquisar() where slips may
 * have changed state. Failures come up as exceptions and are shown here, most through
 * frmboletos::avisar().
 */
#include "FrmBoletos.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include "BoletoRetorno.h"
#include "Boletos.h"
#include "CadBoleto.h"
#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "ListaConta.h"
#include "Query.h"
#include "boleto/BoletoPagina.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace frmboletos {

// Positions in Config::colunas, counted from 0: the ticks are drawn over IDBOLETO and the state
// picture over SITUACAO2. ordenargrade() relies on these two being the leftmost columns, so keep
// them first when adding others.
const int COLUNA_MARCA = 0;
const int COLUNA_ESTADO = 1;

// The state pictures: a new slip, a slip sent to the bank, a paid one and a cancelled one.
QIcon estado(const QString &situacao)
{
    QPixmap p(16, 16);
    // A new QPixmap has undefined content, so it must be filled before anything is drawn on it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (situacao == boletos::NOVO) {
        g.setPen(QPen(QColor(40, 90, 170), 1));
        g.setBrush(QColor(200, 220, 250));
        g.drawRect(2, 1, 11, 14);
        g.drawLine(4, 5, 11, 5);
        g.drawLine(4, 8, 11, 8);
        g.drawLine(4, 11, 9, 11);
    } else if (situacao == boletos::REMESSA) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(230, 140, 20));
        const QPointF seta[] = {{1, 6}, {9, 6}, {9, 2}, {15, 8}, {9, 14}, {9, 10}, {1, 10}};
        g.drawPolygon(seta, 7);
    } else if (situacao == boletos::LIQUIDADO) {
        g.setPen(QPen(QColor(0, 140, 0), 3));
        g.drawLine(2, 8, 6, 13);
        g.drawLine(6, 13, 14, 3);
    } else if (situacao == boletos::CANCELADO) {
        g.setPen(QPen(QColor(200, 0, 0), 3));
        g.drawLine(3, 3, 13, 13);
        g.drawLine(13, 3, 3, 13);
    } else {
        // A situation that matches none of the four gives a null icon, which the grid's icone
        // callback turns into an empty value, so the cell gets no picture.
        return QIcon();
    }
    return QIcon(p);
}

// Gives the ids as one comma-separated text for the confirmation messages: 4, 9 and 12 become
// "4,9,12", and an empty list becomes an empty string.
QString juntar(const QList<qint64> &ids)
{
    QStringList l;
    for (qint64 id : ids)
        l << QString::number(id);
    return l.join(QStringLiteral(","));
}

// Picks the message by the exception's dynamic type, so callers must catch by reference; a copy as
// std::exception would lose the type. A boleto::Erro is shown as a warning, a db::DbError as an
// error with its own message, and anything else as an error with what() read in the local 8-bit
// encoding.
void avisar(const std::exception &e, QWidget *pai)
{
    if (const auto *b = dynamic_cast<const boleto::Erro *>(&e))
        ui::warning(ui::ATENCAO, b->mensagem(), pai);
    else if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        ui::error(ui::ERRO, d->message(), pai);
    else
        ui::error(ui::ERRO, QString::fromLocal8Bit(e.what()), pai);
}

} // namespace frmboletos

// Asks for a date in a modal dialog. Returns true and writes data only when the dialog is
// accepted; on Cancel or Escape data keeps what the caller had in it.
bool perguntadata(const QString &titulo, const QString &pergunta, QDate &data, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("perguntadata"));
    d.setWindowTitle(titulo);
    auto *l = new QVBoxLayout(&d);
    auto *texto = new QLabel(pergunta, &d);
    texto->setWordWrap(true);
    l->addWidget(texto);
    // The field starts at today, so pressing Ok without touching it returns the current date.
    auto *campo = new ui::DateEdit(QDate::currentDate(), &d);
    campo->setObjectName(QStringLiteral("dt_data"));
    l->addWidget(campo);
    auto *botoes = new QDialogButtonBox(&d);
    QPushButton *ok = botoes->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bt_cancelar"));
    // A button box does not close its dialog by itself; these two connections turn its signals
    // into the result that exec() returns.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(botoes);
    // The width follows the longer of the two texts, with 260 pixels as the floor. For a
    // 29-character question and an average character of 7 pixels, 7 * 29 + 40 is 243, so 260 is
    // used; at 8 pixels it is 272.
    d.setMinimumWidth(qMax(d.fontMetrics().averageCharWidth() * qMax(int(pergunta.size()), int(titulo.size())) + 40, 260));
    if (d.exec() != QDialog::Accepted)
        return false;
    data = campo->date();
    return true;
}

TFrameBoletos::TFrameBoletos(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameBoletos"));
    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));

    Config c;
    c.tabela = QStringLiteral("CONTASREC");
    // The inner join keeps out receivables that have no row in CONTASREC_BOLETOS, and an account
    // with two such rows would be listed twice.
    c.origem = QStringLiteral("CONTASREC join CONTASREC_BOLETOS B on B.IDCONTAREC = CONTASREC.IDCONTAREC");
    c.selecao = QStringLiteral(
        "CONTASREC.*, B.IDBOLETO, B.ESPECIE2, B.NOSSONUMERO, B.NOSSONUMERODIG, B.MORADIARIAP, B.MORADIARIA, "
        "B.MULTA, B.INSTRUCAO, B.DATAPAGTO, B.SITUACAO2, B.ACEITE, B.DATAGERA, B.HISTORICO, B.NOSSONUMCOMPLETO, "
        "B.DEMONSTRATIVO");
    // the slip's columns the grid shows (the list reads these and the account's own)
    for (const char *f : {"IDBOLETO", "SITUACAO2", "NOSSONUMERO", "DATAGERA", "HISTORICO"})
        c.expressoes.insert(QString::fromLatin1(f), QStringLiteral("B.") + QString::fromLatin1(f));
    c.lista = DM->ContasRecBoletosQuery;
    c.campoChave = QStringLiteral("IDCONTAREC");
    c.chaveGrade = QStringLiteral("BOLETOS");
    c.titulo = QStringLiteral("Boletos Bancários");
    c.colunas = {{QStringLiteral("IDBOLETO"), QString(), 24, QStringLiteral("B.IDBOLETO")},
                 {QStringLiteral("SITUACAO2"), QString(), 24, QStringLiteral("B.SITUACAO2")},
                 {QStringLiteral("IDCONTAREC"), QStringLiteral("Cód."), 55, QStringLiteral("CONTASREC.IDCONTAREC")},
                 {QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 90, QStringLiteral("CONTASREC.DATACAD")},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 75, QStringLiteral("CONTASREC.IDCLIENTE")},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente (Sacado)"), 230, QStringLiteral("CONTASREC.CLIENTE")},
                 {QStringLiteral("NDOC"), QStringLiteral("Nº do Documento"), 125, QStringLiteral("CONTASREC.NDOC")},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 100, QStringLiteral("CONTASREC.DATAVENCTO")},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 95, QStringLiteral("CONTASREC.VALOR")},
                 {QStringLiteral("NOSSONUMERO"), QStringLiteral("Nosso Num."), 95, QStringLiteral("B.NOSSONUMERO")},
                 {QStringLiteral("DATAGERA"), QStringLiteral("Gerado em"), 90, QStringLiteral("B.DATAGERA")},
                 {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 260, QStringLiteral("B.HISTORICO")}};
    // Counted from 0, entry 7 of colunas is DATAVENCTO, the due date. Inserting or removing a
    // column before it means changing this number too.
    c.colunaOrdem = 7;
    // Each entry pairs a caption with a way of matching and the columns searched. The casts in the
    // last two turn the column into text, so the search compares it as a string.
    c.tipos = {{QStringLiteral("por Cliente (Sacado)"), ui::TipoPesquisa::Contem, {QStringLiteral("CONTASREC.CLIENTE")}},
               {QStringLiteral("por Cód. Cliente"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("CONTASREC.IDCLIENTE")}},
               {QStringLiteral("por Número de Documento"), ui::TipoPesquisa::Igual, {QStringLiteral("CONTASREC.NDOC")}},
               {QStringLiteral("por Nosso Número"), ui::TipoPesquisa::Igual,
                {QStringLiteral("cast(B.NOSSONUMERO as varchar(20))")}},
               {QStringLiteral("por Cód."), ui::TipoPesquisa::Igual,
                {QStringLiteral("cast(CONTASREC.IDCONTAREC as varchar(20))")}}};
    c.limite = false;
    configurar(c);
    DM->ContasRecBoletosQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    // state pictures, then the ticks
    grid->datasetModel()->icone = [](const db::Query &q, int row, const QString &campo) -> QVariant {
        // The value is read by row index instead of through the current record, so painting the
        // grid does not move the dataset's cursor.
        if (campo == QLatin1String("SITUACAO2")) {
            const QIcon i = frmboletos::estado(q.valueAt(row, QStringLiteral("SITUACAO2")).toString());
            return i.isNull() ? QVariant() : QVariant(i);
        }
        return QVariant();
    };
    // Ticks are identified by IDCONTAREC, so the keys handed to the boletos functions are
    // receivable ids, not slip ids, although the ticks sit in the IDBOLETO column.
    marcados.configurar(QStringLiteral("IDCONTAREC"), frmboletos::COLUNA_MARCA);
    // The base class's sort handler has to go before ordenargrade() is connected. With both
    // attached, a click on the tick or state header would still sort, and a click on another
    // header would be handled twice.
    disconnect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrameLista::ordenar);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrameBoletos::ordenargrade);

    // top bar
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_exportar})
        w->hide();
    bt_dados = new QPushButton(QStringLiteral("Dados Boleto"), this);
    bt_dados->setObjectName(QStringLiteral("bt_dados"));
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    cb_layout = new QComboBox(this);
    cb_layout->setObjectName(QStringLiteral("cb_layout"));
    // The chosen caption itself is passed to boleto::layoutPorNome(), so changing one of these
    // texts also means checking what that function accepts.
    cb_layout->addItems({QStringLiteral("Folha Inteira (c/ comp. entrega)"), QStringLiteral("Meia Folha"),
                         QStringLiteral("Folha Inteira (c/ demonstrativo)")});
    bt_marcartodos = marcados.criarbotaotodos();
    bt_marcartodos->setIcon(ui::MarcasLista::caixa(true));
    // Adds an entry to the "outros" menu and gives it an object name, so entries appear in the
    // order of the calls below.
    auto acao = [this](const char *nome, const QString &texto) {
        QAction *a = menu_outros->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    ac_remessa = acao("ac_remessa", QStringLiteral("Gerar Remessa"));
    ac_retorno = acao("ac_retorno", QStringLiteral("Ler Retorno"));
    menu_outros->addSeparator();
    ac_liquidar = acao("ac_liquidar", QStringLiteral("Liquidar"));
    ac_cancelar = acao("ac_cancelar", QStringLiteral("Cancelar"));
    menu_outros->addSeparator();
    ac_email = acao("ac_email", QStringLiteral("Enviar por E-mail"));
    ac_salvarpdf = acao("ac_salvarpdf", QStringLiteral("Salvar em PDF"));
    // The new controls go in just before bt_outros. If bt_outros is at position 4, they take 4 to
    // 7 in this order and bt_outros moves to 8. When the first layout item is not a box layout,
    // nothing is placed.
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        int i = topo->indexOf(bt_outros);
        topo->insertWidget(i++, bt_dados);
        topo->insertWidget(i++, bt_imprimir);
        topo->insertWidget(i++, cb_layout);
        topo->insertWidget(i++, bt_marcartodos);
    }
    connect(bt_dados, &QPushButton::clicked, this, &TFrameBoletos::bt_dadosClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &TFrameBoletos::bt_dadosClick);
    connect(bt_imprimir, &QPushButton::clicked, this, &TFrameBoletos::bt_imprimirClick);
    connect(ac_remessa, &QAction::triggered, this, &TFrameBoletos::gerarremessa);
    connect(ac_retorno, &QAction::triggered, this, &TFrameBoletos::lerretorno);
    connect(ac_liquidar, &QAction::triggered, this, &TFrameBoletos::liquidar);
    connect(ac_cancelar, &QAction::triggered, this, &TFrameBoletos::cancelar);
    connect(ac_email, &QAction::triggered, this, &TFrameBoletos::enviaremail);
    connect(ac_salvarpdf, &QAction::triggered, this, &TFrameBoletos::salvarpdf);

    // left panel: the account
    auto *painel = new QGroupBox(QStringLiteral("Conta"), this);
    painel->setObjectName(QStringLiteral("pn_conta"));
    cb_conta = new QComboBox(painel);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    cb_conta->setMinimumWidth(200);
    auto *fl = new QFormLayout;
    // Adds a caption and an empty value label to the form layout and returns the value label. The
    // text can be selected with the mouse for copying; contaescolhidaChange() fills it in.
    auto rotulo = [painel, fl](const char *nome, const QString &texto) {
        auto *l = new QLabel(painel);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fl->addRow(texto, l);
        return l;
    };
    lb_banco = rotulo("lb_banco", QStringLiteral("Banco:"));
    lb_favorecido = rotulo("lb_favorecido", QStringLiteral("Favorecido:"));
    lb_cnpj = rotulo("lb_cnpj", QStringLiteral("CNPJ:"));
    lb_agencia = rotulo("lb_agencia", QStringLiteral("Agência:"));
    lb_conta = rotulo("lb_conta", QStringLiteral("Conta:"));
    lb_codcedente = rotulo("lb_codcedente", QStringLiteral("Cod. Cedente:"));
    lb_carteira = rotulo("lb_carteira", QStringLiteral("Carteira:"));
    lb_cnab = rotulo("lb_cnab", QStringLiteral("CNAB:"));
    auto *pl = new QVBoxLayout(painel);
    pl->addWidget(cb_conta);
    pl->addLayout(fl);
    pl->addStretch();
    // Two signals on purpose: currentIndexChanged also fires when code changes the index and
    // refreshes just the labels, while activated fires only when the user picks an entry and is
    // what runs the search.
    connect(cb_conta, &QComboBox::currentIndexChanged, this, &TFrameBoletos::contaescolhidaChange);
    connect(cb_conta, &QComboBox::activated, this, [this] { pesquisar(); });
    // the grid goes right of the panel
    if (auto *principal = qobject_cast<QBoxLayout *>(layout())) {
        // The grid's position is read before it is removed, since indexOf() no longer finds it
        // afterwards. The row holding the panel and the grid then takes that same place, with the
        // stretch on the grid.
        const int i = principal->indexOf(grid);
        principal->removeWidget(grid);
        auto *meio = new QHBoxLayout;
        meio->addWidget(painel);
        meio->addWidget(grid, 1);
        principal->insertLayout(i, meio, 1);
    }

    // bottom panel
    rg_data = listaconta::grupodatas(this, QStringLiteral("Recebimento"), datas);
    // The order matters: the position of a caption is the button id that condicoes() switches on,
    // 0 for "Novo" up to 3 for "Cancelado".
    const QStringList estados{QStringLiteral("Novo"), QStringLiteral("Em Aberto"), QStringLiteral("Liquidado"),
                              QStringLiteral("Cancelado")};
    // "Em Aberto" covers two situations and has no picture of its own, so it borrows the one for
    // REMESSA. For the other three the caption is used as the situation, so it must equal the
    // matching constant in boletos or the button gets no picture. The callback holds estados by
    // reference and may not be called after this constructor ends.
    rg_status = listaconta::grupo(this, QStringLiteral("Filtro por Status"), estados, status, 0, [&estados](int i) {
        return frmboletos::estado(i == 1 ? boletos::REMESSA : estados.at(i));
    });
    rg_status->setObjectName(QStringLiteral("rg_status"));
    QLayout *periodo = listaconta::periodo(this, datas, dt_inicial, dt_final);
    // idClicked comes from a user's click and not from checking a button in code, so building the
    // panel does not start a search before preparar() has filled the accounts.
    connect(status, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    auto *linha = new QHBoxLayout;
    linha->addWidget(rg_data);
    linha->addLayout(periodo);
    linha->addWidget(rg_status);
    linha->addStretch();
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->addLayout(linha);
}

TFrameBoletos::~TFrameBoletos() = default;

// Brings the frame to its starting state: reads the accounts again, selects the first one and
// searches. An account chosen earlier is not restored. Errors from reading the accounts are not
// caught here and reach the caller.
void TFrameBoletos::preparar()
{
    try {
        DM->EmailQuery->close();
        DM->EmailQuery->open();
    } catch (const db::DbError &) {
        // the e-mail accounts are only needed to mail; the e-mail dialog reopens them
    }
    ContasQuery->close();
    // Only the current company's accounts of this exact TIPO can be chosen; with none, the box
    // stays empty and contaescolhida() gives 0.
    ContasQuery->setSQL(QStringLiteral(
        "select * from CONTAS where TIPO = 'C. Corrente com Boleto' and EMPRESA = :pempresa order by NOME"));
    ContasQuery->setParam(QStringLiteral("pempresa"), empresa());
    ContasQuery->open();
    {
        // Filling the box would emit currentIndexChanged while it is still incomplete. The signals
        // are blocked for this block alone, and contaescolhidaChange() is called once after it.
        const QSignalBlocker b(cb_conta);
        cb_conta->clear();
        // Entry r of the box is record r of ContasQuery. contaescolhidaChange() uses the box's
        // index as a record number, so the box must not be sorted or filtered on its own.
        for (int r = 0; r < ContasQuery->recordCount(); ++r)
            cb_conta->addItem(ContasQuery->valueAt(r, QStringLiteral("NOME")).toString(),
                              ContasQuery->valueAt(r, QStringLiteral("IDCONTA")));
        cb_conta->setCurrentIndex(cb_conta->count() > 0 ? 0 : -1);
    }
    contaescolhidaChange();
    pesquisar();
}

// Returns the IDCONTA kept as the entry's data, or 0 when nothing is selected. In the list's
// filter 0 simply becomes a comparison with BLT_CONTA.
qint64 TFrameBoletos::contaescolhida() const
{
    return cb_conta->currentIndex() >= 0 ? cb_conta->currentData().toLongLong() : 0;
}

// Moves ContasQuery to the chosen account and shows its details. With no selection, or an index
// beyond the records, the cursor stays where it is and the labels are emptied, so no earlier
// account's data remains on screen.
void TFrameBoletos::contaescolhidaChange()
{
    const int i = cb_conta->currentIndex();
    auto campo = [this, i](const char *nome) {
        return i >= 0 && i < ContasQuery->recordCount() ? ContasQuery->valueAt(i, QString::fromLatin1(nome)).toString()
                                                        : QString();
    };
    if (i >= 0 && i < ContasQuery->recordCount())
        ContasQuery->setRecNo(i);
    lb_banco->setText(campo("BANCO"));
    lb_favorecido->setText(campo("NOMEFAVORECIDO"));
    lb_cnpj->setText(campo("CPFCNPJ"));
    lb_agencia->setText(campo("AGENCIA"));
    lb_conta->setText(campo("NUMERO"));
    lb_codcedente->setText(campo("CODCEDENTE"));
    lb_carteira->setText(campo("CARTEIRA"));
    lb_cnab->setText(campo("CNAB"));
}

void TFrameBoletos::condicoes(ui::Condicoes &c) const
{
    // The receivable's ESPECIE must be registered in GRUPOFIN, for the same company, as a kind of
    // type 'Boleto (a Prazo)'. A receivable whose ESPECIE changes to another kind leaves this list
    // even though its slip row still exists. Using exists instead of a join avoids repeated rows
    // when GRUPOFIN has duplicates.
    c.adicionar(QStringLiteral(
        "exists (select 1 from GRUPOFIN G where G.TIPO = 'ES' and G.DESCRICAO = CONTASREC.ESPECIE and "
        "G.EMPRESA = CONTASREC.EMPRESA and G.TIPO2 = 'Boleto (a Prazo)')"));
    c.adicionar(QStringLiteral("CONTASREC.BLT_CONTA = %1"), contaescolhida());
    switch (status->checkedId()) {
    case 0:
        c.adicionar(QStringLiteral("B.SITUACAO2 = %1"), boletos::NOVO);
        break;
    case 1:
        // "Em Aberto" takes both new slips and those already sent. Two values are needed in one
        // condition, so each is registered through parametro() and its result put into the text;
        // the parentheses keep the "or" from spreading over the other conditions.
        c.adicionar(QStringLiteral("(B.SITUACAO2 = %1 or B.SITUACAO2 = %2)")
                        .arg(c.parametro(boletos::NOVO), c.parametro(boletos::REMESSA)));
        break;
    case 2:
        c.adicionar(QStringLiteral("B.SITUACAO2 = %1"), boletos::LIQUIDADO);
        break;
    // Button 3, "Cancelado", and also the case of no button being checked, where checkedId() is
    // -1.
    default:
        c.adicionar(QStringLiteral("B.SITUACAO2 = %1"), boletos::CANCELADO);
        break;
    }
    listaconta::filtrodata(c, datas->checkedId(), QStringLiteral("CONTASREC."), dt_inicial->date(), dt_final->date());
}

// Replaces the base class's sort on header clicks: columns 0 and 1 do nothing, and from column 2
// on the click is passed to ordenar().
void TFrameBoletos::ordenargrade(int coluna)
{
    if (coluna <= frmboletos::COLUNA_ESTADO)
        return;
    ordenar(coluna);
}

QList<qint64> TFrameBoletos::marcadosemordem() const
{
    return marcados.chaves();
}

// Returns the ticked keys. When there are none it has already shown mensagem, so a caller just
// returns on an empty list without a message of its own.
QList<qint64> TFrameBoletos::exigirmarcados(const QString &mensagem)
{
    const QList<qint64> ids = marcadosemordem();
    if (ids.isEmpty())
        ui::warning(ui::ATENCAO, mensagem, this);
    return ids;
}

// Asks boletos::recusarencerrados() whether the slips may be changed; a refusal arrives as an
// exception, is shown here and becomes false. acao is the participle handed over for the refusal,
// such as "liquidados". liquidar() and cancelar() call it before asking anything, so the user is
// not led through the questions for nothing.
bool TFrameBoletos::podem(const QList<qint64> &ids, const QString &acao)
{
    try {
        boletos::recusarencerrados(DM->Transaction, ids, acao);
        return true;
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
        return false;
    }
}

// Reads the chosen account and builds the titles to be drawn for the given receivables. Use
// titulos only when this returns true; on false the reason has already been shown.
bool TFrameBoletos::carregar(const QList<qint64> &ids, QList<boleto::Titulo> &titulos)
{
    try {
        const boletos::Conta conta = boletos::lerconta(DM->Transaction, contaescolhida());
        // Loading is treated as something that may write: it runs in a savepoint, and release()
        // and the commit are reached only if carregaboletos() did not throw. commitRetaining()
        // commits but keeps the transaction's context, so the list's open query goes on working.
        db::SavepointGuard guarda(DM->Transaction);
        titulos = boletos::carregaboletos(DM->Transaction, conta, ids, empresa());
        guarda.release();
        DM->Transaction->commitRetaining();
        return true;
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
        return false;
    }
}

// Loads the slips and writes them all to the one file named by boleto::arquivoPdf(), in the layout
// chosen at that moment. Both salvarpdf() and enviaremail() go through here; false means the
// message has been shown.
bool TFrameBoletos::gerarpdfmarcados(const QList<qint64> &ids)
{
    QList<boleto::Titulo> titulos;
    if (!carregar(ids, titulos))
        return false;
    const QString arquivo = boleto::arquivoPdf();
    try {
        // The folder must exist before the PDF is written; mkpath() creates missing parents too
        // and accepts a folder that is already there.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        boleto::gerarPdf(arquivo, titulos, boleto::layoutPorNome(cb_layout->currentText()));
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
        return false;
    }
    return true;
}

// Works on the current row, not on the ticked ones, and also serves the grid's double click. With
// no open list, no current row or a key of 0 it does nothing.
void TFrameBoletos::bt_dadosClick()
{
    db::Dataset *q = lista();
    if (!q || !q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDCONTAREC")) == 0)
        return;
    // The key is kept before the dialog opens, because the list's cursor may be elsewhere when it
    // closes; the locate() at the end returns to the same receivable.
    const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
    try {
        // This dataset belongs to DM and is shared, so its SQL is set again on each call. It is
        // already on the slip's row and in edit state when CadBoletoForm opens. If the slip row no
        // longer exists, no dialog is shown.
        db::Dataset *b = DM->ContasRec_BoletosQuery;
        b->close();
        b->setSQL(QStringLiteral("select * from CONTASREC_BOLETOS where IDCONTAREC = :id"));
        b->setParam(QStringLiteral("id"), id);
        b->open();
        if (b->isEmpty())
            return;
        b->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::executar(CadBoletoForm, this);
    q->locate(QStringLiteral("IDCONTAREC"), id);
}

void TFrameBoletos::bt_imprimirClick()
{
    const QList<qint64> ids = exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder imprimi-los."));
    if (ids.isEmpty())
        return;
    const boleto::Layout layout = boleto::layoutPorNome(cb_layout->currentText());
    QList<boleto::Titulo> titulos;
    if (!carregar(ids, titulos))
        return;
    // A4 with zero margins, which leaves the spacing to the drawing code.
    QPageLayout pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    QString falha;
    // The slips are loaded once, before the preview, and the callback just draws them. A
    // boleto::Erro is caught inside it so that it does not unwind through the preview; its text is
    // kept in falha and shown after the preview has returned.
    ui::printPreview(QStringLiteral("Boletos"), pagina,
                     [&titulos, layout, &falha](QPrinter *printer) {
                         try {
                             boleto::desenhar(printer, titulos, layout);
                             return true;
                         } catch (const boleto::Erro &e) {
                             falha = e.mensagem();
                             return false;
                         }
                     },
                     this);
    if (!falha.isEmpty())
        ui::warning(ui::ATENCAO, falha, this);
}

void TFrameBoletos::salvarpdf()
{
    const QList<qint64> ids = exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder salvar em PDF."));
    // The order of the test matters: the PDF is attempted only when something is ticked, and
    // either failure has already shown its own message.
    if (ids.isEmpty() || !gerarpdfmarcados(ids))
        return;
    ui::messageBox(QStringLiteral("OK"), QStringLiteral("Arquivo gerado em: ") + QDir::toNativeSeparators(boleto::arquivoPdf()),
                   ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TFrameBoletos::enviaremail()
{
    db::Dataset *q = lista();
    if (!q || !q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDCONTAREC")) == 0)
        return;
    const QList<qint64> ids =
        exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder enviar por e-mail."));
    if (ids.isEmpty())
        return;
    // One message goes to one customer: the ticked slips must all be of the same customer.
    QString codcli, cliente;
    for (int r : marcados.linhas()) {
        // The code is compared, not the name, since two customers may have the same name. Ticked
        // rows with codes 12, 12 and 15 stop at the third, before a PDF is written.
        const QString cod = q->valueAt(r, QStringLiteral("IDCLIENTE")).toString();
        if (cliente.isNull()) {
            codcli = cod;
            cliente = q->valueAt(r, QStringLiteral("CLIENTE")).toString();
        } else if (cod != codcli) {
            ui::warning(ui::ATENCAO,
                        QStringLiteral("Os boletos marcados são de clientes diferentes.\r"
                                       "Marque os boletos de um cliente por vez para enviar por e-mail."),
                        this);
            return;
        }
    }
    // The PDF is written before the e-mail dialog opens, so a failure here means no dialog. The
    // code below passes the form no path, only the tipo "boleto".
    if (!gerarpdfmarcados(ids))
        return;
    QString email1, email2;
    try {
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select EMAIL1, EMAIL2 from CLIENTES where COD = :cod and EMPRESA = :pempresa"));
        c.setParam(QStringLiteral("cod"), codcli);
        c.setParam(QStringLiteral("pempresa"), empresa());
        c.open();
        // A customer that is not found, or has no addresses, is no obstacle: both texts stay empty
        // and the dialog opens without them being filled in.
        if (!c.isEmpty()) {
            email1 = c.asString(QStringLiteral("EMAIL1")).trimmed();
            email2 = c.asString(QStringLiteral("EMAIL2")).trimmed();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
        if (!email1.isEmpty())
            f.sEdit2->setText(email1);
        if (!email2.isEmpty())
            f.sListBox1->addItem(email2);
        f.sEdit4->setText(cliente);
        f.sEdit1->setText(QStringLiteral("Boleto Bancário"));
        f.tipo = QStringLiteral("boleto");
    });
}

// Settles the ticked slips in a fixed order: ticks, the podem() check, a confirmation whose
// default is No, then the date. Nothing is settled until all four have passed.
void TFrameBoletos::liquidar()
{
    const QList<qint64> ids = exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder liquidar."));
    if (ids.isEmpty() || !podem(ids, QStringLiteral("liquidados")))
        return;
    // The chained arg() calls fill the lowest marker still left, so the count goes to %1 and the
    // ids to %2. Ticking 4, 9 and 12 shows 3 as the number and "4,9,12" as the codes.
    const QString texto = QStringLiteral("Confirma o faturamento dos boletos selecionados?\r"
                                         "Com isso as contas a receber pertencentes aos boletos serão também faturadas."
                                         "\r\rNº de boleto selecionados: %1\rCód: %2")
                              .arg(ids.size())
                              .arg(frmboletos::juntar(ids));
    if (ui::messageBox(QStringLiteral("Faturamento"), texto, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    QDate data;
    if (!perguntadata(QStringLiteral("Data de Faturamento"), QStringLiteral("Digite a data de faturamento:"), data, this))
        return;
    try {
        boletos::liquidarboletos(DM->Transaction, contaescolhida(), ids, data, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
    }
    // Reached after a failure as well as after success, so the list shows what the database holds
    // in either case.
    pesquisar();
}

void TFrameBoletos::cancelar()
{
    const QList<qint64> ids = exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder cancelar."));
    if (ids.isEmpty() || !podem(ids, QStringLiteral("cancelados")))
        return;
    const QString texto = QStringLiteral("Confirma o cancelamento dos boletos selecionados?\r"
                                         "Com isso as contas a receber pertencentes aos boletos serão também canceladas."
                                         "\r\rCód: %1")
                              .arg(frmboletos::juntar(ids));
    if (ui::messageBox(QStringLiteral("Cancelamento"), texto, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    QString motivo;
    // Closing this question without accepting it leaves before any slip is touched; an accepted
    // reason is passed on with the cancellation.
    if (!ui::inputBox(QStringLiteral("Cancelamento"), QStringLiteral("Digite o motivo do cancelamento:"), motivo, false,
                      this))
        return;
    try {
        boletos::cancelarboletos(DM->Transaction, ids, motivo, QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
        return;
    }
    pesquisar();
}

// Unlike liquidar() and cancelar(), it neither asks for confirmation nor calls podem(), so a
// refusal has to come as an exception from boletos::gerarremessa(). In that case the list is not
// reloaded.
void TFrameBoletos::gerarremessa()
{
    const QList<qint64> ids =
        exigirmarcados(QStringLiteral("Marque o(s) boleto(s) desejados para poder gerar a remessa."));
    if (ids.isEmpty())
        return;
    boletos::ResultadoRemessa r;
    try {
        r = boletos::gerarremessa(DM->Transaction, contaescolhida(), ids, empresa(), QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        frmboletos::avisar(e, this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"),
                    QStringLiteral("Arquivo de remessa gerado com sucesso.\r") + QDir::toNativeSeparators(r.arquivo),
                    this);
    // The list is read again because a slip whose situation changed may no longer fit the chosen
    // status.
    pesquisar();
}

void TFrameBoletos::lerretorno()
{
    const qint64 idconta = contaescolhida();
    // The return file is read against the account's cedente data, so without a chosen account the
    // file is not even asked for.
    if (idconta == 0)
        return;
    const QString arquivo = ui::openFileName(QStringLiteral("Abrir"), QString(), QString(), this);
    if (arquivo.isEmpty())
        return;
    boletos::Conta conta;
    boleto::Retorno retorno;
    // The account is read first because lerRetorno() needs its cedente. Here a boleto::Erro is
    // shown as an error, not as the warning avisar() would give.
    try {
        conta = boletos::lerconta(DM->Transaction, idconta);
        retorno = boleto::lerRetorno(arquivo, conta.cedente);
    } catch (const boleto::Erro &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Nothing from the file is written to the database in this method: the titles read, the
    // account's name and its id as text are handed to BoletoRetornoForm, where the user goes on.
    ui::executar(BoletoRetornoForm, this, [&](TBoletoRetornoForm &f) {
        f.carregartitulos(retorno.titulos);
        f.ed_conta->setText(conta.nome);
        f.numeroconta = QString::number(conta.idconta);
    });
}
