/*
 * Edits the current company's accounts beside a grid, with a block of slip settings that opens up
 * for one account type alone. The base class supplies the grid, the buttons and the switch between
 * browsing and editing, while the constructor binds the fields to DM->ContasQuery and arranges
 * them. Enabling works in two layers: pn_campos follows the edit mode, and inside it gb_boleto and
 * pn_codbanco follow both the mode and the type. A change of mode arrives through mudoumodo, a
 * change of type through the combo's signal, and both end in cb_tipoChange.
 */
#include "CadContas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TCadContasForm *CadContasForm = nullptr;

// The texts are stored in CONTAS.TIPO as they stand, so rewording one detaches existing rows. The
// slip type is also spelled out in the account query of TCadContaRecForm::FormShow and must match
// it there.
QStringList TCadContasForm::tipos()
{
    return {QStringLiteral("Dinheiro"), QStringLiteral("C. Corrente Simples"), TIPO_BOLETO,
            QStringLiteral("C. Poupança Simples"), QStringLiteral("C. Cartão de Crédito")};
}

TCadContasForm::TCadContasForm(QWidget *parent)
    : CadastroGrade({&TDM::ContasQuery, QStringLiteral("IDCONTA"), QString(), QStringLiteral("NOME"), true}, parent)
{
    setObjectName(QStringLiteral("CadContasForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas"));
    db::Dataset *q = DM->ContasQuery;
    q->setDisplayFormat(QStringLiteral("TARIFABANCARIA"), QStringLiteral("2"));

    // Another name for the grid the base class made, not a second grid; the buttons placed further
    // down are inherited too.
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("IDCONTA"), QStringLiteral(" "), 40},
                         {QStringLiteral("NOME"), QStringLiteral("Identificação"), 200}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(260);

    // Binds an edit to a column and names it after that column. A width of 0 sets no length limit,
    // which is how NOSSONUM, TARIFABANCARIA and NUMREMESSAGERAL are made.
    auto edit = [this, q](const char *coluna, int largura = 0) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(coluna));
        if (largura)
            e->setMaxLength(largura);
        return e;
    };
    ed_nome = edit("NOME", 100);
    cb_tipo = new ui::DBComboBox(q, QStringLiteral("TIPO"), tipos(), this);
    cb_tipo->setObjectName(QStringLiteral("TIPO"));
    cb_banco = new ui::DBComboBox(q, QStringLiteral("BANCO"), {}, this);
    cb_banco->setObjectName(QStringLiteral("BANCO"));
    // bound controls enable themselves with their row: panels keep them off in browse mode
    pn_campos = new QWidget(this);
    // The bank code sits next to "Banco", outside gb_boleto, so it needs a panel of its own to be
    // switched together with the slip group.
    pn_codbanco = new QWidget(this);
    auto *numeroBanco = edit("NUMEROBANCO", 5);
    auto *lcb = new QHBoxLayout(pn_codbanco);
    lcb->setContentsMargins(0, 0, 0, 0);
    lcb->addWidget(numeroBanco);

    gb_boleto = new QGroupBox(QStringLiteral("Dados Boleto Bancário"), this);
    auto *agencia = edit("AGENCIA", 10);
    auto *agenciaDig = edit("AGENCIADIG", 5);
    auto *conta = edit("NUMERO", 20);
    auto *contaDig = edit("NUMERODIG", 5);
    auto *favorecido = edit("NOMEFAVORECIDO", 50);
    auto *cpfcnpj = edit("CPFCNPJ", 20);
    auto *cedente = edit("CODCEDENTE", 20);
    auto *carteira = edit("CARTEIRA", 10);
    auto *modalidade = edit("MODALIDADE", 10);
    auto *convenio = edit("CONVENIO", 20);
    auto *cnab = new ui::DBComboBox(q, QStringLiteral("CNAB"), {QStringLiteral("240"), QStringLiteral("400")}, this);
    cnab->setObjectName(QStringLiteral("CNAB"));
    auto *obs = new ui::DBMemo(q, QStringLiteral("OBS"), this);
    obs->setObjectName(QStringLiteral("OBS"));
    obs->setTabChangesFocus(true);
    obs->setMaximumHeight(70);
    auto *nossonum = edit("NOSSONUM");
    auto *dirremessa = edit("DIRREMESSA", 150);
    bt_diretorio = new QToolButton(this);
    bt_diretorio->setObjectName(QStringLiteral("bt_diretorio"));
    bt_diretorio->setText(QStringLiteral("..."));
    connect(bt_diretorio, &QToolButton::clicked, this, &TCadContasForm::bt_diretorioClick);
    auto *tarifa = edit("TARIFABANCARIA");
    tarifa->setAlignment(Qt::AlignRight);
    auto *numremessa = edit("NUMREMESSAGERAL");
    // camposboleto() returns this list, so a new slip field has to be added here as well as to the
    // layout. It includes the bank code although that lies in pn_codbanco.
    m_boleto = {agencia, agenciaDig, conta,    contaDig,     favorecido, cpfcnpj,    cedente, carteira, modalidade,
                convenio, cnab,      obs,      nossonum,     numeroBanco, dirremessa, bt_diretorio, tarifa, numremessa};

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto *gb = new QGridLayout(gb_boleto);
    // r is the running grid row and advances with the last widget of a row: the agency digit takes
    // row 0 and moves r to 1, where "Conta:" begins.
    int r = 0;
    gb->addWidget(rotulo(QStringLiteral("Agência:")), r, 0);
    gb->addWidget(agencia, r, 1);
    gb->addWidget(rotulo(QStringLiteral("Digito:")), r, 2);
    gb->addWidget(agenciaDig, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Conta:")), r, 0);
    gb->addWidget(conta, r, 1);
    gb->addWidget(rotulo(QStringLiteral("Digito:")), r, 2);
    gb->addWidget(contaDig, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Favorecido")), r, 0);
    gb->addWidget(favorecido, r++, 1, 1, 3);
    gb->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), r, 0);
    gb->addWidget(cpfcnpj, r, 1);
    gb->addWidget(rotulo(QStringLiteral("Cod. Cedente:")), r, 2);
    gb->addWidget(cedente, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Carteira:")), r, 0);
    gb->addWidget(carteira, r, 1);
    gb->addWidget(rotulo(QStringLiteral("Modalidade:")), r, 2);
    gb->addWidget(modalidade, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Convênio:")), r, 0);
    gb->addWidget(convenio, r, 1);
    gb->addWidget(rotulo(QStringLiteral("CNAB (Remessa e Retorno):")), r, 2);
    gb->addWidget(cnab, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Observações Padrão:")), r++, 0, 1, 4);
    gb->addWidget(obs, r++, 0, 1, 4);
    gb->addWidget(rotulo(QStringLiteral("Próximo Nosso Número:")), r, 0);
    gb->addWidget(nossonum, r, 1);
    gb->addWidget(rotulo(QStringLiteral("Nº da Remessa")), r, 2);
    gb->addWidget(numremessa, r++, 3);
    gb->addWidget(rotulo(QStringLiteral("Diretório Remessa:")), r, 0);
    auto *dir = new QHBoxLayout;
    dir->addWidget(dirremessa, 1);
    dir->addWidget(bt_diretorio);
    gb->addLayout(dir, r++, 1, 1, 3);
    gb->addWidget(rotulo(QStringLiteral("Valor Tarifa Bancária:")), r, 0);
    auto *tar = new QHBoxLayout;
    tar->addWidget(rotulo(QStringLiteral("R$ ")));
    tar->addWidget(tarifa, 1);
    gb->addLayout(tar, r++, 1);

    connect(cb_tipo, &QComboBox::currentTextChanged, this, &TCadContasForm::cb_tipoChange);

    auto *campos = new QGridLayout(pn_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    r = 0;
    campos->addWidget(rotulo(QStringLiteral("Identificação da Conta")), r, 0);
    campos->addWidget(ed_nome, r++, 1, 1, 3);
    campos->addWidget(rotulo(QStringLiteral("Tipo")), r, 0);
    campos->addWidget(cb_tipo, r++, 1, 1, 3);
    campos->addWidget(rotulo(QStringLiteral("Banco")), r, 0);
    campos->addWidget(cb_banco, r, 1);
    campos->addWidget(rotulo(QStringLiteral("Cod. Banco")), r, 2);
    campos->addWidget(pn_codbanco, r++, 3);
    campos->addWidget(gb_boleto, r++, 0, 1, 4);
    campos->setColumnStretch(1, 3);
    campos->setColumnStretch(3, 1);
    auto *direita = new QVBoxLayout;
    direita->addWidget(pn_campos);
    auto *gc = new QHBoxLayout;
    gc->addStretch();
    gc->addWidget(bt_gravar);
    gc->addWidget(bt_cancelar);
    direita->addLayout(gc);
    direita->addStretch();

    auto *centro = new QHBoxLayout;
    centro->addWidget(DBGrid1, 1);
    centro->addLayout(direita, 2);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);

    // the banks of the "Banco" list: the company's "BC" entries
    try {
        // Read once, while the form is built, so banks added later appear only in a newly created
        // form. If the query fails, the message is shown and the form still opens with whatever
        // entries were loaded.
        db::Query bancos(DM->Database, DM->Transaction);
        bancos.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'BC' and EMPRESA = :pempresa "
                                     "order by DESCRICAO"));
        bancos.setParam(QStringLiteral("pempresa"), empresaatual());
        bancos.open();
        for (bancos.first(); !bancos.eof(); bancos.next())
            cb_banco->addItem(bancos.asString(QStringLiteral("DESCRICAO")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // gb_boleto and pn_codbanco are left out of this list because the edit mode alone does not
    // decide them; cb_tipoChange does.
    controles({pn_campos, bt_gravar, bt_cancelar}, ed_nome);
    // Computed after the layouts are filled, since the size hint depends on them. Each dimension
    // takes the larger value: a hint of 850 by 600 gives 900 by 600.
    setFixedSize(sizeHint().expandedTo(QSize(900, 560)));
}

TCadContasForm::~TCadContasForm()
{
    if (CadContasForm == this)
        CadContasForm = nullptr;
}

void TCadContasForm::FormShow()
{
    reabrir(QStringLiteral("select * from CONTAS where EMPRESA = :pempresa"));
}

void TCadContasForm::mudoumodo(bool editando)
{
    // The argument is not needed because cb_tipoChange asks editando() itself.
    Q_UNUSED(editando)
    cb_tipoChange();
}

void TCadContasForm::cb_tipoChange()
{
    // Browsing a slip account gives false, editing it gives true, and picking "Dinheiro" during
    // the edit gives false again. Disabling clears nothing, so values typed before the type
    // changed stay in the row.
    const bool boleto = editando() && cb_tipo->currentText() == TIPO_BOLETO;
    gb_boleto->setEnabled(boleto);
    pn_codbanco->setEnabled(boleto);
}

void TCadContasForm::bt_diretorioClick()
{
    const QString pasta = ui::directory(QStringLiteral("Diretório Remessa"),
                                        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), this);
    // An empty path means the chooser was cancelled. The button writes to the dataset directly,
    // not through a bound control, so the edit state has to be checked here.
    if (pasta.isEmpty() || !DM->ContasQuery->editing())
        return;
    DM->ContasQuery->setValue(QStringLiteral("DIRREMESSA"), pasta);
}
