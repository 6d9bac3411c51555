/*
 * Edits one product in DM->ProdQuery, together with its prices, picture, supplier codes, serials
 * and sales figures. The constructor builds the controls, the first show adapts them to settings,
 * permissions and the row, and tab changes load the lists behind the tabs. Supplier codes are
 * committed as soon as they are confirmed; for a product not yet saved they carry product id 0,
 * and prodforne_apertou records that such rows may exist. bt_gravarClick saves the row, gives
 * those codes the real id and may also fill a purchase item, while cancelarpendentes undoes what
 * was left unsaved on the other ways out.
 */
#include "CadProd.h"

#include <QDate>
#include <QDateTime>
#include <QSignalBlocker>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>

#include "BuscaGrupo.h"
#include "Contexto.h"
#include "DM.h"
#include "Grupos.h"
#include "Numeracao.h"
#include "Precos.h"
#include "Registros.h"
#include "VexaUtils.h"
#include "db/Transaction.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

TCadProdForm *CadProdForm = nullptr;

namespace {

// Both arrays are indexed by price table, 0 to 2, in step with lb_tabela, ed_plucro and ed_preco.
// Entry i of one belongs to entry i of the other: index 1 pairs PRECOVENDA2 with PLUCRO2. Changing
// the order in one place alone would link a margin to the wrong price.
const char *const cadprodPrecos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
const char *const cadprodMargens[] = {"PLUCRO", "PLUCRO2", "PLUCRO3"};

QString cadprodS(const char *s)
{
    return QString::fromLatin1(s);
}

// A number typed the Brazilian way ("1.234,56", "R$ 10,5"); ok tells whether it was one.
double cadprodNumero(QString texto, bool *ok)
{
    // Points are dropped as thousands marks before the comma becomes the decimal point, so the
    // order matters: "R$ 1.234,56" turns into "1234,56" and then 1234.56. A point is never read as
    // a decimal mark here: "10.5" gives 105. Empty text fails the conversion, so callers that
    // accept an empty field test for it first.
    texto.remove(QStringLiteral("R$")).remove(QLatin1Char('%')).remove(QLatin1Char('.'));
    texto = texto.trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return texto.toDouble(ok);
}

// Scales, rounds to a whole number and scales back: 10.126 with 2 places becomes 1012.6, then
// 1013, then 10.13. std::round takes halves away from zero, for negative values too.
double cadprodArredondar(double v, int casas)
{
    const double f = std::pow(10.0, casas);
    return std::round(v * f) / f;
}

// Quantity that enters stock: QTDE x FATCONVERSAO, or QTDE when the factor is empty or 0.
double cadprodQtdeEntrada(double qtde, const QVariant &fator)
{
    // A purchase of 3 boxes with a factor of 12 enters stock as 36 units. With an empty or zero
    // factor the 3 is kept, since multiplying would lose the quantity.
    const double f = fator.toDouble();
    return !fator.isValid() || f == 0 ? qtde : qtde * f;
}

} // namespace

// Fills the defaults of a new product. It neither appends nor posts, so the caller must already
// have the dataset in a state that accepts values, and the row remains unsaved afterwards.
void novoproduto(db::Dataset *p)
{
    p->setValue(QStringLiteral("QTDEDISP"), 0.0);
    p->setValue(QStringLiteral("QTDEMIN"), 0.0);
    p->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    p->setValue(QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
    p->setValue(QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
    p->setValue(QStringLiteral("PRODPROP"), QStringLiteral("Não"));
    p->setValue(QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
    p->setValue(QStringLiteral("CLASSE"), QStringLiteral("Mercadoria para Revenda"));
    const char *margens[] = {"EST_TAB01MG", "EST_TAB02MG", "EST_TAB03MG"};
    for (int i = 0; i < 3; ++i) {
        const QString m = precos::config(margens[i]);
        bool ok = false;
        const double v = m.toDouble(&ok);
        p->setValue(cadprodS(cadprodMargens[i]), ok ? QVariant(v) : QVariant());
    }
    p->setValue(QStringLiteral("EMPRESA"), empresaatual());
    // The field holds the whole text and not just the digit. It must stay equal to the first item
    // of cb_origem, a list that cannot be typed into; the same goes for CLASSE above and the items
    // of cb_classe.
    p->setValue(QStringLiteral("ORIGEM"), QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"));
    p->setValue(QStringLiteral("PRODUCAOESCOLHA"), QStringLiteral("N"));
}

// Binds the controls to DM->ProdQuery, so DM must exist before the form is created. Edits and
// buttons are first made as children of the form, and the layouts then move them into their tab or
// group box. What depends on settings, permissions or the state of the row is left to FormShow.
TCadProdForm::TCadProdForm(QWidget *parent)
    : ui::DialogoCadastro(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CadProdForm"));
    setWindowTitle(QStringLiteral("Cadastro de Produto"));
    db::Dataset *p = DM->ProdQuery;
    // A length of 0 means that no limit is set, which suits the numeric fields and the names that
    // are looked up. The object name matters as well: the alignment loop below selects edits by
    // it.
    auto edit = [this, p](const char *nome, const char *campo, int tamanho = 0) {
        auto *e = new ui::DBEdit(p, cadprodS(campo), this);
        e->setObjectName(cadprodS(nome));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    auto combo = [this, p](const char *nome, const char *campo, const QStringList &itens, bool editavel) {
        auto *c = new ui::DBComboBox(p, cadprodS(campo), itens, this);
        c->setObjectName(cadprodS(nome));
        c->setEditable(editavel);
        return c;
    };
    auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(cadprodS(nome));
        // Push buttons in a QDialog are auto-default, so Enter in a field could click one of them.
        // Switching that off leaves Enter free for the lookups in eventFilter.
        b->setAutoDefault(false);
        return b;
    };
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // ---- "Dados Principais"
    ed_nprod = edit("ed_nprod", "NPROD", 20);
    ed_descricao = edit("ed_descricao", "DESCRICAO", 300);
    ed_reforigi = edit("ed_reforigi", "REFORIGI", 30);
    ed_codbarras = edit("ed_codbarras", "CODBARRAS", 30);
    cb_marca = combo("cb_marca", "MARCA", {}, true);
    cb_marca->setMinimumContentsLength(14);
    ed_grupocod = edit("ed_grupocod", "GRUPOCOD", 20);
    ed_grupocod->setToolTip(QStringLiteral("[ENTER] para localizar o grupo "));
    ed_grupo = edit("ed_grupo", "GRUPO");
    // Read-only, not disabled, so the field still takes the focus and Enter in it can open the
    // group picker through eventFilter. The name itself is written by grupocodExit once the code
    // is found.
    ed_grupo->setReadOnly(true);
    ed_grupo->setToolTip(QStringLiteral("[ENTER] para localizar o grupo "));
    bt_localizargrupo = botao(QStringLiteral("Localizar Grupo"), "bt_localizargrupo");
    bt_grupos = botao(QStringLiteral("..."), "bt_grupos");
    bt_grupos->setToolTip(QStringLiteral("Grupos"));
    bt_grupos->setFixedWidth(30);
    ed_subgrupocod = edit("ed_subgrupocod", "SUBGRUPOCOD", 20);
    ed_subgrupocod->setToolTip(QStringLiteral("[ENTER] para localizar o subgrupo "));
    ed_subgrupo = edit("ed_subgrupo", "SUBGRUPO");
    ed_subgrupo->setReadOnly(true);
    ed_subgrupo->setToolTip(QStringLiteral("[ENTER] para localizar o subgrupo "));
    bt_localizarsubgrupo = botao(QStringLiteral("Localizar Subgrupo"), "bt_localizarsubgrupo");
    cb_localiza = combo("cb_localiza", "LOCALIZA", {}, true);
    cb_classe = combo("cb_classe", "CLASSE",
                      {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("Matéria-Prima"), QStringLiteral("Produto Acabado"),
                       QStringLiteral("Material de Uso e Consumo")},
                      false);
    mm_anota = new ui::DBMemo(p, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));
    mm_anota->setFixedHeight(60);
    lb_datacad = rotulo(QString());
    lb_datacad->setObjectName(QStringLiteral("lb_datacad"));
    cb_situacao = combo("cb_situacao", "SITUACAO", {QStringLiteral("Ativo"), QStringLiteral("Inativo")}, false);
    ck_controlaestoque = new ui::DBCheckBox(p, QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"), QStringLiteral("Não"),
                                            QStringLiteral("Controla Estoque"), this);
    ck_controlaestoque->setObjectName(QStringLiteral("ck_controlaestoque"));
    ck_controlaserial = new ui::DBCheckBox(p, QStringLiteral("CONTROLASERIAL"), QStringLiteral("Sim"), QStringLiteral("Não"),
                                           QStringLiteral("Controla Serial"), this);
    ck_controlaserial->setObjectName(QStringLiteral("ck_controlaserial"));

    auto *gb_precos = new QGroupBox(QStringLiteral("Preços"), this);
    lb_precocompra = new QLabel(QStringLiteral("Preço Atual de Compra:"), gb_precos);
    lb_precocusto = new QLabel(QStringLiteral("Preço Real de Custo:"), gb_precos);
    ed_precocompra = edit("ed_precocompra", "PRECOCOMPRA");
    ed_precocusto = edit("ed_precocusto", "PRECOCUSTO");
    auto *gp = new QGridLayout(gb_precos);
    gp->addWidget(lb_precocompra, 0, 0);
    gp->addWidget(ed_precocompra, 0, 1);
    gp->addWidget(lb_precocusto, 0, 2);
    gp->addWidget(ed_precocusto, 0, 3);
    // All three price rows are built whatever the settings say; FormShow hides those beyond the
    // number of tables in use. The loop also keeps widget, field and label of a table at the same
    // index.
    for (int i = 0; i < 3; ++i) {
        lb_tabela[i] = new QLabel(gb_precos);
        lb_tabela[i]->setObjectName(QStringLiteral("lb_tabela%1").arg(i + 1));
        QFont f = lb_tabela[i]->font();
        f.setBold(true);
        lb_tabela[i]->setFont(f);
        lb_margem[i] = new QLabel(QStringLiteral("Marg. de Lucro:"), gb_precos);
        lb_preco[i] = new QLabel(QStringLiteral("Preço:"), gb_precos);
        // The byte array behind constData() lives until the end of the whole statement, and edit
        // copies the name into a QString before that, so the pointer does not outlive its data.
        ed_plucro[i] = edit(QStringLiteral("ed_plucro%1").arg(i + 1).toLatin1().constData(), cadprodMargens[i]);
        ed_preco[i] = edit(QStringLiteral("ed_preco%1").arg(i + 1).toLatin1().constData(), cadprodPrecos[i]);
        // Three places match the rounding in precoDigitado, so a margin worked out from a price is
        // shown with all the digits that are stored.
        p->setDisplayFormat(cadprodS(cadprodMargens[i]), QStringLiteral("3"));
        gp->addWidget(lb_tabela[i], 1 + i, 0);
        gp->addWidget(lb_margem[i], 1 + i, 1);
        auto *m = new QHBoxLayout;
        m->addWidget(ed_plucro[i]);
        auto *pct = new QLabel(QStringLiteral("%"), gb_precos);
        // The percent sign has no member of its own. FormShow finds it by this name to hide it
        // together with its margin, so the name and the lookup there must change together.
        pct->setObjectName(QStringLiteral("lb_pct%1").arg(i + 1));
        m->addWidget(pct);
        gp->addLayout(m, 1 + i, 2);
        gp->addWidget(lb_preco[i], 1 + i, 3);
        gp->addWidget(ed_preco[i], 1 + i, 4);
    }
    // The prefixes also catch ed_precocompra and ed_precocusto, so eight edits are right-aligned.
    // findChildren searches nested widgets as well, which matters because the layouts have already
    // moved these edits into the group box.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        if (e->objectName().startsWith(QLatin1String("ed_preco")) || e->objectName().startsWith(QLatin1String("ed_plucro")))
            e->setAlignment(Qt::AlignRight);

    auto *gb_estoque = new QGroupBox(QStringLiteral("Estoque"), this);
    ed_qtdemin = edit("ed_qtdemin", "QTDEMIN");
    ed_qtdedisp = edit("ed_qtdedisp", "QTDEDISP");
    ed_qtdedisp->setEnabled(false);
    auto *ge = new QFormLayout(gb_estoque);
    ge->addRow(QStringLiteral("Mínimo:"), ed_qtdemin);
    ge->addRow(QStringLiteral("Disponível:"), ed_qtdedisp);

    auto *gb_imagem = new QGroupBox(QStringLiteral("Imagem"), this);
    im_imagem = new QLabel(gb_imagem);
    im_imagem->setObjectName(QStringLiteral("im_imagem"));
    im_imagem->setFixedSize(160, 120);
    im_imagem->setAlignment(Qt::AlignCenter);
    im_imagem->setFrameShape(QFrame::StyledPanel);
    bt_localizarimagem = new QToolButton(gb_imagem);
    bt_localizarimagem->setObjectName(QStringLiteral("bt_localizarimagem"));
    bt_localizarimagem->setText(QStringLiteral("Localizar Imagem"));
    bt_localizarimagem->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(bt_localizarimagem);
    ac_computador = menu->addAction(QStringLiteral("Computador"));
    ac_computador->setObjectName(QStringLiteral("ac_computador"));
    ac_webcam = menu->addAction(QStringLiteral("Webcam"));
    ac_webcam->setObjectName(QStringLiteral("ac_webcam"));
    ac_webcam->setEnabled(false);
    bt_localizarimagem->setMenu(menu);
    bt_gravarimagem = new QPushButton(QStringLiteral("Gravar"), gb_imagem);
    bt_gravarimagem->setObjectName(QStringLiteral("bt_gravarimagem"));
    bt_excluirimagem = new QPushButton(QStringLiteral("Excluir"), gb_imagem);
    bt_excluirimagem->setObjectName(QStringLiteral("bt_excluirimagem"));
    for (QPushButton *b : {bt_gravarimagem, bt_excluirimagem})
        b->setAutoDefault(false);
    auto *gi = new QVBoxLayout(gb_imagem);
    gi->addWidget(im_imagem, 0, Qt::AlignHCenter);
    gi->addWidget(bt_localizarimagem);
    auto *gib = new QHBoxLayout;
    gib->addWidget(bt_gravarimagem);
    gib->addWidget(bt_excluirimagem);
    gi->addLayout(gib);

    auto *tab1 = new QWidget(this);
    auto *g1 = new QGridLayout(tab1);
    g1->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    g1->addWidget(rotulo(QStringLiteral("Descrição")), 0, 1, 1, 3);
    g1->addWidget(ed_nprod, 1, 0);
    g1->addWidget(ed_descricao, 1, 1, 1, 3);
    g1->addWidget(rotulo(QStringLiteral("Referência")), 2, 0);
    g1->addWidget(rotulo(QStringLiteral("Código de Barras")), 2, 1);
    g1->addWidget(rotulo(QStringLiteral("Marca")), 2, 2);
    g1->addWidget(rotulo(QStringLiteral("Localização")), 2, 3);
    g1->addWidget(ed_reforigi, 3, 0);
    g1->addWidget(ed_codbarras, 3, 1);
    g1->addWidget(cb_marca, 3, 2);
    g1->addWidget(cb_localiza, 3, 3);
    g1->addWidget(rotulo(QStringLiteral("Grupo")), 4, 0);
    auto *lgrupo = new QHBoxLayout;
    ed_grupocod->setFixedWidth(60);
    lgrupo->addWidget(ed_grupocod);
    lgrupo->addWidget(ed_grupo, 1);
    lgrupo->addWidget(bt_localizargrupo);
    lgrupo->addWidget(bt_grupos);
    g1->addLayout(lgrupo, 5, 0, 1, 4);
    g1->addWidget(rotulo(QStringLiteral("Subgrupo")), 6, 0);
    auto *lsub = new QHBoxLayout;
    ed_subgrupocod->setFixedWidth(60);
    lsub->addWidget(ed_subgrupocod);
    lsub->addWidget(ed_subgrupo, 1);
    lsub->addWidget(bt_localizarsubgrupo);
    g1->addLayout(lsub, 7, 0, 1, 4);
    g1->addWidget(rotulo(QStringLiteral("Classe")), 8, 0);
    g1->addWidget(rotulo(QStringLiteral("Status")), 8, 1);
    g1->addWidget(rotulo(QStringLiteral("Cadastrado em:")), 8, 2);
    g1->addWidget(cb_classe, 9, 0);
    g1->addWidget(cb_situacao, 9, 1);
    g1->addWidget(lb_datacad, 9, 2);
    auto *lck = new QHBoxLayout;
    lck->addWidget(ck_controlaestoque);
    lck->addWidget(ck_controlaserial);
    g1->addLayout(lck, 9, 3);
    g1->addWidget(rotulo(QStringLiteral("Anotações Gerais")), 10, 0, 1, 4);
    g1->addWidget(mm_anota, 11, 0, 1, 4);
    g1->addWidget(gb_precos, 12, 0, 1, 4);
    auto *lbaixo = new QHBoxLayout;
    lbaixo->addWidget(gb_estoque);
    lbaixo->addStretch();
    g1->addLayout(lbaixo, 13, 0, 1, 4);
    // Column 4 is used by nothing else, and the box spans rows 0 to 11, so the picture stands
    // beside the fields and does not stretch any single row of them.
    g1->addWidget(gb_imagem, 0, 4, 12, 1, Qt::AlignTop);
    PageControl->addTab(tab1, QStringLiteral("Dados Principais"));

    // ---- "Dados Fiscais"
    auto *tab2 = new QWidget(this);
    auto *gb_impostos = new QGroupBox(QStringLiteral("Impostos"), tab2);
    ed_csticms = edit("ed_csticms", "CSTICMS", 5);
    ed_icms = edit("ed_icms", "ICMS");
    ed_bcicms = edit("ed_bcicms", "BCICMS");
    ed_cstipi = edit("ed_cstipi", "CSTIPI", 5);
    ed_ipi = edit("ed_ipi", "IPI");
    ed_cstcofins = edit("ed_cstcofins", "CSTCOFINS", 5);
    ed_cofins = edit("ed_cofins", "ALIQ_COFINS");
    ed_cstpis = edit("ed_cstpis", "CSTPIS", 5);
    ed_pis = edit("ed_pis", "ALIQ_PIS");
    for (const char *campo : {"ICMS", "BCICMS", "IPI", "ALIQ_COFINS", "ALIQ_PIS"})
        p->setDisplayFormat(cadprodS(campo), QStringLiteral("2"));
    auto *gf = new QGridLayout(gb_impostos);
    const QList<QPair<QString, QWidget *>> impostos = {
        {QStringLiteral("CST / CSOSN ICMS:"), ed_csticms}, {QStringLiteral("Alíquota ICMS:"), ed_icms},
        {QStringLiteral("Base:"), ed_bcicms},               {QStringLiteral("CST IPI:"), ed_cstipi},
        {QStringLiteral("Alíquota IPI:"), ed_ipi},          {QStringLiteral("CST Cofins:"), ed_cstcofins},
        {QStringLiteral("Alíq. Cofins:"), ed_cofins},       {QStringLiteral("CST PIS:"), ed_cstpis},
        {QStringLiteral("Alíq. PIS:"), ed_pis},
    };
    // Three label and edit pairs go in each row, two columns to a pair. Index 4, the IPI rate,
    // lands in row 1 at columns 2 and 3.
    for (int i = 0; i < impostos.size(); ++i) {
        gf->addWidget(new QLabel(impostos[i].first, gb_impostos), i / 3, (i % 3) * 2);
        gf->addWidget(impostos[i].second, i / 3, (i % 3) * 2 + 1);
    }
    ed_ncmsh = edit("ed_ncmsh", "NCMSH", 10);
    // The pattern accepts digits or nothing at all, so the code can be typed without punctuation
    // and the field can be emptied again. The length is limited by edit, to 10.
    ed_ncmsh->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_ncmsh));
    ed_cnpjprod = edit("ed_cnpjprod", "CNPJPROD", 20);
    cb_idst = combo("cb_idst", "IDST", {QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("T"),
                                        QStringLiteral("S")},
                    false);
    bt_infoidst = botao(QStringLiteral("?"), "bt_infoidst");
    bt_infoidst->setFixedWidth(30);
    cb_prodprop = combo("cb_prodprop", "PRODPROP", {QStringLiteral("Sim"), QStringLiteral("Não")}, false);
    ed_descricaogeral = edit("ed_descricaogeral", "DESCRICAOGERAL", 500);
    ed_cfopestado = edit("ed_cfopestado", "CFOPESTADO", 4);
    ed_cfopforaestado = edit("ed_cfopforaestado", "CFOPFORAESTADO", 4);
    bt_cfopestado = botao(QStringLiteral("..."), "bt_cfopestado");
    bt_cfopforaestado = botao(QStringLiteral("..."), "bt_cfopforaestado");
    for (QPushButton *b : {bt_cfopestado, bt_cfopforaestado}) {
        b->setFixedWidth(30);
        b->setToolTip(QStringLiteral("CFOP"));
    }
    ed_pesob = edit("ed_pesob", "PESOB");
    ed_pesol = edit("ed_pesol", "PESOL");
    ed_fatconversao = edit("ed_fatconversao", "FATCONVERSAO");
    for (const char *campo : {"PESOB", "PESOL", "FATCONVERSAO"})
        p->setDisplayFormat(cadprodS(campo), QStringLiteral("3"));
    // Both unit lists start empty and are filled near the end of the constructor. They cannot be
    // typed into, so a unit has to be in the company's list to be chosen.
    cb_unvenda = combo("cb_unvenda", "UNVENDA", {}, false);
    cb_uncompra = combo("cb_uncompra", "UNCOMPRA", {}, false);
    cb_origem = combo("cb_origem", "ORIGEM",
                      {QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"),
                       QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6"),
                       QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7"),
                       QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%"),
                       QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos..."),
                       QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"),
                       QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução CAMEX"),
                       QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista de Resolução CAMEX")},
                      false);
    auto *g2 = new QGridLayout(tab2);
    g2->addWidget(gb_impostos, 0, 0, 1, 4);
    g2->addWidget(rotulo(QStringLiteral("Classificação Fiscal (NCM):")), 1, 0);
    g2->addWidget(ed_ncmsh, 1, 1);
    g2->addWidget(rotulo(QStringLiteral("CNPJ do Produtor:")), 1, 2);
    g2->addWidget(ed_cnpjprod, 1, 3);
    g2->addWidget(rotulo(QStringLiteral("Situação Tributária:")), 2, 0);
    auto *lidst = new QHBoxLayout;
    lidst->addWidget(cb_idst);
    lidst->addWidget(bt_infoidst);
    g2->addLayout(lidst, 2, 1);
    g2->addWidget(rotulo(QStringLiteral("Produção Própria:")), 2, 2);
    g2->addWidget(cb_prodprop, 2, 3);
    g2->addWidget(rotulo(QStringLiteral("Descrição Geral (p/ NFe)")), 3, 0);
    g2->addWidget(ed_descricaogeral, 3, 1, 1, 3);
    g2->addWidget(rotulo(QStringLiteral("CFOP dentro do estado:")), 4, 0);
    auto *lc1 = new QHBoxLayout;
    lc1->addWidget(ed_cfopestado);
    lc1->addWidget(bt_cfopestado);
    g2->addLayout(lc1, 4, 1);
    g2->addWidget(rotulo(QStringLiteral("CFOP fora do estado:")), 4, 2);
    auto *lc2 = new QHBoxLayout;
    lc2->addWidget(ed_cfopforaestado);
    lc2->addWidget(bt_cfopforaestado);
    g2->addLayout(lc2, 4, 3);
    g2->addWidget(rotulo(QStringLiteral("Peso Bruto:")), 5, 0);
    auto *lpb = new QHBoxLayout;
    lpb->addWidget(ed_pesob);
    lpb->addWidget(rotulo(QStringLiteral("kg")));
    g2->addLayout(lpb, 5, 1);
    g2->addWidget(rotulo(QStringLiteral("Peso Líquido:")), 5, 2);
    auto *lpl = new QHBoxLayout;
    lpl->addWidget(ed_pesol);
    lpl->addWidget(rotulo(QStringLiteral("kg")));
    g2->addLayout(lpl, 5, 3);
    g2->addWidget(rotulo(QStringLiteral("Unidade de Estoque / Venda:")), 6, 0);
    g2->addWidget(cb_unvenda, 6, 1);
    g2->addWidget(rotulo(QStringLiteral("Unidade de Compra:")), 6, 2);
    g2->addWidget(cb_uncompra, 6, 3);
    g2->addWidget(rotulo(QStringLiteral("Fator de Conversão:")), 7, 0);
    g2->addWidget(ed_fatconversao, 7, 1);
    g2->addWidget(rotulo(QStringLiteral("Origem Mercadoria:")), 8, 0);
    g2->addWidget(cb_origem, 8, 1, 1, 3);
    g2->setRowStretch(9, 1);
    PageControl->addTab(tab2, QStringLiteral("Dados Fiscais"));

    // ---- "Seriais"
    ts_seriais = new QWidget(this);
    ts_seriais->setObjectName(QStringLiteral("ts_seriais"));
    // A query of the form's own, deleted with it as its child, so reading serials does not disturb
    // a dataset shared through DM. It runs in the shared transaction and so sees work there that
    // is not yet committed.
    SerialQuery = new db::Query(DM->Database, DM->Transaction, this);
    SerialQuery->setObjectName(QStringLiteral("SerialQuery"));
    gr_seriais = new ui::DBGrid(ts_seriais);
    gr_seriais->setObjectName(QStringLiteral("gr_seriais"));
    gr_seriais->setColumns({{QStringLiteral("SERIAL"), QStringLiteral("Número de Serial"), 260},
                            {QStringLiteral("QTDE"), QStringLiteral("Quantidade"), 90}});
    gr_seriais->setDataset(SerialQuery);
    auto *ls = new QVBoxLayout(ts_seriais);
    ls->addWidget(new QLabel(QStringLiteral("Número de Seriais Disponíveis"), ts_seriais));
    ls->addWidget(gr_seriais);
    PageControl->addTab(ts_seriais, QStringLiteral("Seriais"));

    // ---- "Fornecedores"
    ts_fornecedores = new QWidget(this);
    ts_fornecedores->setObjectName(QStringLiteral("ts_fornecedores"));
    gr_fornecedores = new ui::DBGrid(ts_fornecedores);
    gr_fornecedores->setObjectName(QStringLiteral("gr_fornecedores"));
    gr_fornecedores->setColumns({{QStringLiteral("CODIGOFORNE"), QStringLiteral("Código"), 120},
                                 {QStringLiteral("IDFORNECEDOR"), QStringLiteral("Cod. Forne."), 80},
                                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 260},
                                 {QStringLiteral("PRECO"), QStringLiteral("Preço"), 90},
                                 {QStringLiteral("DATAATUALIZA"), QStringLiteral("Ultima Atualização"), 110}});
    gr_fornecedores->setDataset(DM->ProdForneQuery);
    bt_cadforne = botao(QStringLiteral("Cadastrar"), "bt_cadforne");
    bt_altforne = botao(QStringLiteral("Alterar"), "bt_altforne");
    bt_excforne = botao(QStringLiteral("Excluir"), "bt_excforne");
    pn_forne = new QGroupBox(ts_fornecedores);
    pn_forne->setObjectName(QStringLiteral("pn_forne"));
    auto linha = [this](const char *nome, int tamanho) {
        auto *e = new QLineEdit(pn_forne);
        e->setObjectName(cadprodS(nome));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    sEdit1 = linha("sEdit1", 30);
    sEdit2 = linha("sEdit2", 20);
    sEdit3 = linha("sEdit3", 150);
    sEdit4 = linha("sEdit4", 0);
    // The supplier's id and name are meant to come from the picker, so both edits are read-only.
    // They remain focusable for the sake of Enter, which eventFilter passes on to the Localizar
    // button.
    for (QLineEdit *e : {sEdit2, sEdit3}) {
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("[ENTER] para localizar fornecedor "));
        e->installEventFilter(this);
    }
    sEdit2->setFixedWidth(70);
    sEdit4->setAlignment(Qt::AlignRight);
    bt_localizarforne = botao(QStringLiteral("Localizar"), "bt_localizarforne");
    bt_novoforne = botao(QStringLiteral("Cadastrar"), "bt_novoforne");
    bt_confirmaforne = botao(QStringLiteral("Confirmar"), "bt_confirmaforne");
    bt_cancelaforne = botao(QStringLiteral("Cancelar"), "bt_cancelaforne");
    // botao makes its buttons children of the form. As children of the panel these four appear and
    // disappear with it.
    for (QPushButton *b : {bt_localizarforne, bt_novoforne, bt_confirmaforne, bt_cancelaforne})
        b->setParent(pn_forne);
    auto *gpf = new QGridLayout(pn_forne);
    gpf->addWidget(new QLabel(QStringLiteral("Código do Produto"), pn_forne), 0, 0);
    gpf->addWidget(sEdit1, 0, 1, 1, 3);
    gpf->addWidget(new QLabel(QStringLiteral("Fornecedor"), pn_forne), 1, 0);
    gpf->addWidget(sEdit2, 1, 1);
    gpf->addWidget(sEdit3, 1, 2);
    gpf->addWidget(bt_localizarforne, 1, 3);
    gpf->addWidget(bt_novoforne, 1, 4);
    gpf->addWidget(new QLabel(QStringLiteral("Valor Unitário"), pn_forne), 2, 0);
    gpf->addWidget(sEdit4, 2, 1);
    auto *lpfb = new QHBoxLayout;
    lpfb->addStretch();
    lpfb->addWidget(bt_confirmaforne);
    lpfb->addWidget(bt_cancelaforne);
    gpf->addLayout(lpfb, 3, 0, 1, 5);
    pn_forne->hide();
    auto *lf = new QVBoxLayout(ts_fornecedores);
    auto *lfb = new QHBoxLayout;
    lfb->addWidget(bt_cadforne);
    lfb->addWidget(bt_altforne);
    lfb->addWidget(bt_excforne);
    lfb->addStretch();
    lf->addLayout(lfb);
    lf->addWidget(gr_fornecedores, 1);
    lf->addWidget(pn_forne);
    PageControl->addTab(ts_fornecedores, QStringLiteral("Fornecedores"));

    // ---- "Estatísticas"
    ts_estatisticas = new QWidget(this);
    ts_estatisticas->setObjectName(QStringLiteral("ts_estatisticas"));
    auto valor = [this](const char *nome) {
        auto *l = new QLabel(ts_estatisticas);
        l->setObjectName(cadprodS(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lb_ultvenda = valor("lb_ultvenda");
    lb_cliente = valor("lb_cliente");
    lb_vendedor = valor("lb_vendedor");
    lb_precovenda = valor("lb_precovenda");
    lb_vendidosmes = valor("lb_vendidosmes");
    lb_vendidos90 = valor("lb_vendidos90");
    lb_ultcompra = valor("lb_ultcompra");
    lb_fornecedor = valor("lb_fornecedor");
    lb_nota = valor("lb_nota");
    lb_precocompraest = valor("lb_precocompraest");
    lb_compradosmes = valor("lb_compradosmes");
    auto *gv = new QGroupBox(QStringLiteral("Estatísticas Venda (Saída)"), ts_estatisticas);
    auto *fv = new QFormLayout(gv);
    fv->addRow(QStringLiteral("Data da última venda:"), lb_ultvenda);
    fv->addRow(QStringLiteral("Cliente:"), lb_cliente);
    fv->addRow(QStringLiteral("Vendedor:"), lb_vendedor);
    fv->addRow(QStringLiteral("Preço:"), lb_precovenda);
    fv->addRow(QStringLiteral("Total de itens vendidos no mês:"), lb_vendidosmes);
    fv->addRow(QStringLiteral("Total de itens vendidos nos últimos 90 dias:"), lb_vendidos90);
    auto *gc = new QGroupBox(QStringLiteral("Estatísticas Compra (Entrada)"), ts_estatisticas);
    auto *fc = new QFormLayout(gc);
    fc->addRow(QStringLiteral("Data última compra:"), lb_ultcompra);
    fc->addRow(QStringLiteral("Fornecedor:"), lb_fornecedor);
    fc->addRow(QStringLiteral("Número da Nota:"), lb_nota);
    fc->addRow(QStringLiteral("Preço:"), lb_precocompraest);
    fc->addRow(QStringLiteral("Total de itens comprados no mês:"), lb_compradosmes);
    auto *lv = new QVBoxLayout(ts_estatisticas);
    lv->addWidget(gv);
    lv->addWidget(gc);
    lv->addStretch();
    PageControl->addTab(ts_estatisticas, QStringLiteral("Estatísticas"));

    // ---- bottom bar
    bt_gravar = botao(QStringLiteral("Gravar"), "bt_gravar");
    bt_cancelar = botao(QStringLiteral("Cancelar [ESC]"), "bt_cancelar");
    ed_empresa = edit("ed_empresa", "EMPRESA");
    ed_empresa->setFixedWidth(50);
    auto *barra = new QHBoxLayout;
    barra->addWidget(rotulo(QStringLiteral("Empresa:")));
    barra->addWidget(ed_empresa);
    barra->addStretch();
    barra->addWidget(bt_gravar);
    barra->addWidget(bt_cancelar);

    auto *l = new QVBoxLayout(this);
    l->addWidget(PageControl);
    l->addLayout(barra);
    // The dialog keeps to the size its contents ask for. It therefore grows and shrinks when
    // FormShow hides price rows or painelForne opens the supplier panel, and the user cannot
    // resize it.
    l->setSizeConstraint(QLayout::SetFixedSize);

    // The typed lookup lists of the company.
    cb_marca->addItems(registros::grupofin(QStringLiteral("MARC")));
    cb_localiza->addItems(registros::grupofin(QStringLiteral("LOCPR")));
    const QStringList unidades = registros::grupofin(QStringLiteral("UNID"));
    cb_unvenda->addItems(unidades);
    cb_uncompra->addItems(unidades);
    // Adding items to an empty QComboBox makes the first one current, whatever the row holds.
    // Setting the field's own value again afterwards stops the form from showing a brand or unit
    // the product does not have.
    for (ui::DBComboBox *c : {cb_marca, cb_localiza, cb_unvenda, cb_uncompra})
        c->setCurrentText(c->link()->value().toString());

    connect(bt_gravar, &QPushButton::clicked, this, &TCadProdForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadProdForm::reject);
    // textEdited fires for typing and not for text set by the program. That keeps cost, margin and
    // price from chasing each other: a price calculated from a margin does not come back as a
    // newly typed price and alter that margin through rounding.
    connect(ed_precocusto, &QLineEdit::textEdited, this, &TCadProdForm::custoDigitado);
    for (int i = 0; i < 3; ++i) {
        connect(ed_plucro[i], &QLineEdit::textEdited, this, [this, i](const QString &t) { margemDigitada(i, t); });
        connect(ed_preco[i], &QLineEdit::textEdited, this, [this, i](const QString &t) { precoDigitado(i, t); });
    }
    connect(ck_controlaestoque, &QCheckBox::clicked, this, &TCadProdForm::controlaEstoqueClick);
    connect(ck_controlaserial, &QCheckBox::clicked, this, &TCadProdForm::controlaSerialClick);
    connect(bt_localizargrupo, &QPushButton::clicked, this, &TCadProdForm::localizargrupo);
    connect(bt_grupos, &QPushButton::clicked, this, [this] { ui::executar(GruposForm, this); });
    connect(bt_localizarsubgrupo, &QPushButton::clicked, this, &TCadProdForm::localizarsubgrupo);
    connect(ac_computador, &QAction::triggered, this, &TCadProdForm::computadorClick);
    connect(bt_gravarimagem, &QPushButton::clicked, this, &TCadProdForm::gravarImagemClick);
    connect(bt_excluirimagem, &QPushButton::clicked, this, &TCadProdForm::excluirImagemClick);
    connect(bt_infoidst, &QPushButton::clicked, this, [this] {
        ui::information(QStringLiteral("Identificação da Situação Tributária (p/ ECF)"),
                        QStringLiteral("I – Isento\nN - Não Tributado\nF - Substituição Tributária\n"
                                       "T - Tributada pelo ICMS\nS - Tributada pelo ISSQN"),
                        this);
    });
    for (QPushButton *b : {bt_cfopestado, bt_cfopforaestado})
        connect(b, &QPushButton::clicked, this, [this] {
            if (ui::ScreenRegistry::contains(QStringLiteral("TCadCFOPForm")))
                ui::runModal(QStringLiteral("TCadCFOPForm"), {}, this);
            else
                ui::screenNotAvailable(QStringLiteral("CFOP"), this);
        });
    connect(bt_cadforne, &QPushButton::clicked, this, &TCadProdForm::cadForneClick);
    connect(bt_altforne, &QPushButton::clicked, this, &TCadProdForm::altForneClick);
    connect(bt_excforne, &QPushButton::clicked, this, &TCadProdForm::excForneClick);
    connect(bt_confirmaforne, &QPushButton::clicked, this, &TCadProdForm::confirmaForneClick);
    connect(bt_cancelaforne, &QPushButton::clicked, this, &TCadProdForm::cancelaForneClick);
    // The picker is told who called it through the sparam property, which is set in the
    // preparation step passed to runModal.
    connect(bt_localizarforne, &QPushButton::clicked, this, [this] {
        ui::runModal(QStringLiteral("TBuscaForneForm"), [](QDialog &d) { d.setProperty("sparam", QStringLiteral("cadprod")); }, this);
    });
    connect(bt_novoforne, &QPushButton::clicked, this, [this] {
        // a new supplier row for the supplier edit form
        db::Dataset *f = DM->ForneQuery;
        try {
            if (!f->active()) {
                // The condition 1 = 0 matches no row, so the query opens with the columns of the
                // table but without loading any supplier. That is enough for append to have a row
                // to work on. A dataset that is already open keeps its current query.
                f->setSQL(QStringLiteral("select * from FORNECEDORES where 1 = 0"));
                f->open();
            }
            f->append();
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
            return;
        }
        ui::runModal(QStringLiteral("TCadForneForm"), {}, this);
    });
    // The lists are queried again on every visit to their tab, so they follow changes made in the
    // meantime, and a form whose tabs are never opened does not pay for them. Pages are compared
    // by pointer, so reordering the tabs does no harm here.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget *w = PageControl->widget(i);
        if (w == ts_seriais)
            abrirSeriais();
        else if (w == ts_fornecedores)
            abrirFornecedores();
        else if (w == ts_estatisticas)
            abrirEstatisticas();
    });
    // eventFilter sees only objects it is installed on. The two supplier edits were registered
    // where they were created; these are the four group and subgroup fields.
    for (QWidget *w : {static_cast<QWidget *>(ed_grupocod), static_cast<QWidget *>(ed_grupo),
                       static_cast<QWidget *>(ed_subgrupocod), static_cast<QWidget *>(ed_subgrupo)})
        w->installEventFilter(this);
}

// Covers a form that is destroyed without passing through reject. After reject it finds nothing
// left to undo, and after a save m_gravou keeps the supplier codes from being discarded.
TCadProdForm::~TCadProdForm()
{
    cancelarpendentes();
}

// Number of decimal places for product prices. Anything but a whole number from 0 to 10 falls back
// to 2, which also covers a setting that is missing. The same value drives both display and
// rounding, so a stored price and the price shown agree.
int TCadProdForm::casasDecimais() const
{
    bool ok = false;
    const int c = precos::config("CASASDEC_PROD").toInt(&ok);
    return ok && c >= 0 && c <= 10 ? c : 2;
}

void TCadProdForm::showEvent(QShowEvent *event)
{
    ui::DialogoCadastro::showEvent(event);
    // A dialog gets a show event each time it is shown again. FormShow must run once only, or it
    // would jump back to the first tab and reload the fields in the middle of editing.
    if (m_mostrado)
        return;
    m_mostrado = true;
    FormShow();
}

// Adapts the finished controls to the number of price tables, the cost permission and the current
// row. The row must already be in its edit or insert state, since that state decides whether the
// product code is open.
void TCadProdForm::FormShow()
{
    db::Dataset *p = DM->ProdQuery;
    const int tabelas = precos::qtdetabelas();
    for (int i = 0; i < 3; ++i) {
        lb_tabela[i]->setText(precos::nometabela(i + 1));
        // With two tables in use, indexes 0 and 1 stay visible and the row at index 2 disappears.
        for (QWidget *w : {static_cast<QWidget *>(lb_tabela[i]), static_cast<QWidget *>(lb_margem[i]),
                           static_cast<QWidget *>(ed_plucro[i]), static_cast<QWidget *>(lb_preco[i]),
                           static_cast<QWidget *>(ed_preco[i])})
            w->setVisible(i < tabelas);
    }
    const bool custo = permitidoatual(QStringLiteral("CAD_PROD_PRECOCUSTO"));
    for (QWidget *w : {static_cast<QWidget *>(lb_precocompra), static_cast<QWidget *>(lb_precocusto),
                       static_cast<QWidget *>(ed_precocompra), static_cast<QWidget *>(ed_precocusto)})
        w->setVisible(custo);
    // Without the cost permission the margins go too, because price and margin together give the
    // cost: 130 at a margin of 30% means 100. This loop comes after the one for the tables and
    // only hides, so it cannot bring back an unused table.
    for (int i = 0; i < 3; ++i) {
        if (!custo) {
            ed_plucro[i]->setVisible(false);
            lb_margem[i]->setVisible(false);
        }
        if (auto *pct = findChild<QLabel *>(QStringLiteral("lb_pct%1").arg(i + 1)))
            pct->setVisible(ed_plucro[i]->isVisibleTo(this));
    }
    // An existing product keeps its code. Sales, purchases and serials are found through NPROD in
    // the queries below, so changing it here would cut the product off from them.
    const bool novo = p->state() == db::DatasetState::Insert;
    ed_nprod->setEnabled(novo);
    if (!novo)
        carregarImagem();
    // Serial numbers are possible only for a product whose stock is controlled, the rule that
    // controlaEstoqueClick applies while editing. The tab follows CONTROLASERIAL in the same way.
    ck_controlaserial->setEnabled(p->asString(QStringLiteral("CONTROLAESTOQUE")) == QLatin1String("Sim"));
    PageControl->setTabVisible(PageControl->indexOf(ts_seriais), p->asString(QStringLiteral("CONTROLASERIAL")) == QLatin1String("Sim"));
    const QString casas = QString::number(casasDecimais());
    for (const char *campo : {"PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"})
        p->setDisplayFormat(cadprodS(campo), casas);
    DM->ProdForneQuery->setDisplayFormat(QStringLiteral("PRECO"), casas);
    const QDate cad = p->value(QStringLiteral("DATACAD")).toDate();
    lb_datacad->setText(cad.isValid() ? cad.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>()) {
        // reload with the display formats just set
        const QSignalBlocker b(e);
        e->link()->changed();
    }
    PageControl->setCurrentIndex(0);
    ed_descricao->setFocus();
}

// ---------------------------------------------------------------- prices

void TCadProdForm::custoDigitado(const QString &texto)
{
    // A new cost moves the prices of all three tables, hidden ones included, and leaves the
    // margins alone. The price is the cost plus its margin: a cost of 80 with a margin of 25 gives
    // 25 / 100 * 80 + 80 = 100. The typed text is used directly, because it may not have reached
    // the row yet.
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    bool ok = false;
    // An empty field counts as a cost of 0. ok stays false in that case, which is why the next
    // test looks at the text again. Input that is not a number yet, such as a lone comma, leaves
    // the prices as they are.
    const double custo = texto.trimmed().isEmpty() ? 0.0 : cadprodNumero(texto, &ok);
    if (!ok && !texto.trimmed().isEmpty())
        return;
    const int casas = casasDecimais();
    for (int i = 0; i < 3; ++i) {
        const double margem = p->asFloat(cadprodS(cadprodMargens[i]));
        p->setValue(cadprodS(cadprodPrecos[i]), cadprodArredondar(margem / 100.0 * custo + custo, casas));
    }
}

// Works out the price of one table from its margin and the current cost, with the formula used in
// custoDigitado. The other tables are not touched. An emptied margin counts as 0, which makes the
// price equal to the cost.
void TCadProdForm::margemDigitada(int tabela, const QString &texto)
{
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    bool ok = false;
    const double margem = texto.trimmed().isEmpty() ? 0.0 : cadprodNumero(texto, &ok);
    if (!ok && !texto.trimmed().isEmpty())
        return;
    ed_plucro[tabela]->commitText();
    // The cost is read from the row two lines down, so text still waiting in its edit has to be
    // committed first, or the price would be based on the previous cost.
    ed_precocusto->commitText();
    const double custo = p->asFloat(QStringLiteral("PRECOCUSTO"));
    p->setValue(cadprodS(cadprodPrecos[tabela]), cadprodArredondar(margem / 100.0 * custo + custo, casasDecimais()));
}

// The reverse of margemDigitada: the margin is the gain as a percentage of the cost. A price of
// 100 on a cost of 80 gives 20 / 80 * 100 = 25, and a price of 60 gives -25. Empty text, text that
// is no number and zero leave the margin unchanged.
void TCadProdForm::precoDigitado(int tabela, const QString &texto)
{
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    bool ok = false;
    const double preco = cadprodNumero(texto, &ok);
    if (!ok || preco == 0)
        return;
    ed_precocusto->commitText();
    const double custo = p->asFloat(QStringLiteral("PRECOCUSTO"));
    // without a cost there is no margin to take: it stays as it is
    if (custo == 0)
        return;
    // Rounding to 3 places does not disturb the typed price, as the price is not calculated back
    // from the margin: a cost of 30 and a price of 40 store 33.333 and the price remains 40.
    p->setValue(cadprodS(cadprodMargens[tabela]), cadprodArredondar((preco - custo) / custo * 100.0, 3));
}

// ---------------------------------------------------------------- stock flags

void TCadProdForm::controlaEstoqueClick()
{
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    // Switching stock control back on merely makes the serial box available again. CONTROLASERIAL
    // was set to "Não" when it went off, so the user has to tick it anew.
    if (ck_controlaestoque->isChecked()) {
        ck_controlaserial->setEnabled(true);
        return;
    }
    p->setValue(QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
    // The serial box changes through the row here and not by a click, so controlaSerialClick does
    // not run and the tab must be hidden explicitly.
    PageControl->setTabVisible(PageControl->indexOf(ts_seriais), false);
    ck_controlaserial->setEnabled(false);
}

void TCadProdForm::controlaSerialClick()
{
    PageControl->setTabVisible(PageControl->indexOf(ts_seriais), ck_controlaserial->isChecked());
}

// ---------------------------------------------------------------- group and subgroup

bool TCadProdForm::eventFilter(QObject *watched, QEvent *event)
{
    // The key is read only from a key press. For other events k remains 0, so the tests for Enter
    // below fail without casting the event to a type it does not have.
    const bool tecla = event->type() == QEvent::KeyPress;
    const int k = tecla ? static_cast<QKeyEvent *>(event)->key() : 0;
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    bool saiu = false;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        // Losing the focus to another window or to a popup does not count as leaving the field,
        // since the user comes back to it. Without this, switching programs with a half-typed code
        // would run the lookup and raise a warning.
        saiu = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    }
    if (watched == ed_grupocod) {
        if (enter) {
            // Returning true ends the handling of the key here, so the dialog does not act on the
            // same Enter.
            grupocodExit(true);
            return true;
        }
        if (saiu)
            grupocodExit(false);
    } else if (watched == ed_grupo && enter) {
        localizargrupo();
        return true;
    } else if (watched == ed_subgrupocod) {
        if (enter) {
            subgrupocodExit();
            return true;
        }
        if (saiu)
            subgrupocodExit();
    } else if (watched == ed_subgrupo && enter) {
        localizarsubgrupo();
        return true;
    } else if ((watched == sEdit2 || watched == sEdit3) && enter) {
        bt_localizarforne->click();
        return true;
    }
    return ui::DialogoCadastro::eventFilter(watched, event);
}

// Looks up the name of the typed main group and writes it to GRUPO. If no row matches, it warns
// and opens the group picker. enter tells a deliberate Enter from simply leaving the field: an
// empty code is ignored on leaving, but Enter still carries on to the search.
void TCadProdForm::grupocodExit(bool enter)
{
    db::Dataset *p = DM->ProdQuery;
    if (m_buscando || !p->editing())
        return;
    // The warning and the picker take the focus from the code field and can lead back here. The
    // flag blocks a second lookup meanwhile, shared with subgrupocodExit, and is restored on every
    // way out, the early returns included.
    const QScopedValueRollback<bool> guarda(m_buscando, true);
    ed_grupocod->commitText();
    const QString codigo = ed_grupocod->text().trimmed();
    if (codigo.isEmpty() && !enter)
        return;
    try {
        db::Query q(DM->Database, DM->Transaction);
        // GRUPOS holds both levels: SUBGRUPO is 'nao' for a main group and 'sim' for a subgroup,
        // which points to its main group by PRINCIPALCOD. The name is in the GRUPO column at
        // either level.
        q.setSQL(QStringLiteral("select first 1 GRUPO from GRUPOS where SUBGRUPO = 'nao' and COD = :cod and EMPRESA = :e"));
        q.setParam(QStringLiteral("cod"), codigo);
        q.setParam(QStringLiteral("e"), empresaatual());
        q.open();
        if (!q.isEmpty()) {
            p->setValue(QStringLiteral("GRUPO"), q.value(QStringLiteral("GRUPO")));
            return;
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::warning(QStringLiteral("Atenção"), enter ? QStringLiteral("Grupo não localizado") : QStringLiteral("Grupo não localizado!"),
                this);
    ui::executar(BuscaGrupoForm, this);
}

// Works like grupocodExit for the second level. A subgroup code is looked up within its main
// group, so if either code is empty there is nothing to search for and the method ends in silence.
void TCadProdForm::subgrupocodExit()
{
    db::Dataset *p = DM->ProdQuery;
    if (m_buscando || !p->editing())
        return;
    const QScopedValueRollback<bool> guarda(m_buscando, true);
    ed_subgrupocod->commitText();
    // The group code comes from the row below, so whatever is still pending in its edit is
    // committed first. Otherwise the subgroup would be searched under the previous group.
    ed_grupocod->commitText();
    const QString codigo = ed_subgrupocod->text().trimmed();
    const QString grupo = p->asString(QStringLiteral("GRUPOCOD")).trimmed();
    if (codigo.isEmpty() || grupo.isEmpty())
        return;
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select first 1 GRUPO from GRUPOS where SUBGRUPO = 'sim' and COD = :cod "
                                "and PRINCIPALCOD = :grupo and EMPRESA = :e"));
        q.setParam(QStringLiteral("cod"), codigo);
        q.setParam(QStringLiteral("grupo"), grupo);
        q.setParam(QStringLiteral("e"), empresaatual());
        q.open();
        if (!q.isEmpty()) {
            p->setValue(QStringLiteral("SUBGRUPO"), q.value(QStringLiteral("GRUPO")));
            return;
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::warning(QStringLiteral("Atenção"), QStringLiteral("Subgrupo não localizado"), this);
    // The main group's code is handed to the picker through sLabel2 in the preparation step, so
    // the picker knows which group the subgroup is wanted for.
    ui::executar(BuscaSubgrupoForm, this, [grupo](TBuscaSubgrupoForm &f) { f.sLabel2->setText(grupo); });
}

void TCadProdForm::localizargrupo()
{
    ui::executar(BuscaGrupoForm, this);
}

// Unlike subgrupocodExit, which does nothing without a main group, this is a direct request and
// therefore says why the picker does not open.
void TCadProdForm::localizarsubgrupo()
{
    ed_grupocod->commitText();
    const QString grupo = DM->ProdQuery->asString(QStringLiteral("GRUPOCOD")).trimmed();
    if (grupo.isEmpty()) {
        ui::warning(QStringLiteral("Atenção"), QStringLiteral("Obrigatório preenchimento do grupo principal"), this);
        return;
    }
    ui::executar(BuscaSubgrupoForm, this, [grupo](TBuscaSubgrupoForm &f) { f.sLabel2->setText(grupo); });
}

// ---------------------------------------------------------------- picture

QString TCadProdForm::arquivoImagem() const
{
    // The path is the attachment folder, then IMAGEM followed directly by IMAGEMEXT. The extension
    // is stored with its point, so "abc" and ".jpg" give "abc.jpg". An empty result means the row
    // has no picture; whether the file exists is for the caller to check.
    db::Dataset *p = DM->ProdQuery;
    const QString imagem = p->asString(QStringLiteral("IMAGEM"));
    if (imagem.isEmpty())
        return QString();
    return QDir(precos::config("DIRETORIOANEXOS_PROD")).filePath(imagem + p->asString(QStringLiteral("IMAGEMEXT")));
}

void TCadProdForm::carregarImagem()
{
    const QString arquivo = arquivoImagem();
    // A missing file leaves the label as it is, without a message. The picture is fitted inside
    // 160 by 120 with its proportions kept, so one of 800 by 800 is shown at 120 by 120.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        im_imagem->setPixmap(QPixmap(arquivo).scaled(im_imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Shows the chosen file and remembers its path, nothing more. Neither the attachment folder nor
// the row changes until gravarImagemClick, and cancelling the file dialog keeps the earlier
// choice.
void TCadProdForm::computadorClick()
{
    const QString arquivo =
        ui::openFileName(QStringLiteral("Localizar Imagem"),
                         QStringLiteral("Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                                        "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"),
                         QString(), this);
    if (arquivo.isEmpty())
        return;
    m_imagemEscolhida = arquivo;
    im_imagem->setPixmap(QPixmap(arquivo).scaled(im_imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Copies the chosen file into the attachment folder and then notes its name in the row. The copy
// comes first, so when it fails the row does not refer to a file that was not written. The two
// fields become permanent with the product's own save.
void TCadProdForm::gravarImagemClick()
{
    if (m_imagemEscolhida.isEmpty())
        return;
    db::Dataset *p = DM->ProdQuery;
    const QString nome = criptografar(QStringLiteral("C"), QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")));
    const QString extensao = QFileInfo(m_imagemEscolhida).suffix().isEmpty()
                                 ? QString()
                                 : QStringLiteral(".") + QFileInfo(m_imagemEscolhida).suffix();
    const QString destino = QDir(precos::config("DIRETORIOANEXOS_PROD")).filePath(nome + extensao);
    // QFile::copy refuses to overwrite, so a file already at the destination has to be removed
    // beforehand.
    if (QFileInfo::exists(destino))
        QFile::remove(destino);
    // The name is tested before the copy in the same condition, so an empty name never reaches
    // QFile::copy and ends in the error message.
    if (nome.isEmpty() || !QFile::copy(m_imagemEscolhida, destino)) {
        ui::error(QStringLiteral("ERRO)"), QStringLiteral("Erro ao copiar ") + m_imagemEscolhida + QStringLiteral(" para ") + destino,
                  this);
        return;
    }
    try {
        if (!p->editing())
            p->edit();
        p->setValue(QStringLiteral("IMAGEMEXT"), extensao);
        p->setValue(QStringLiteral("IMAGEM"), nome);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // With the choice forgotten, another click on Gravar does nothing until a new file is picked.
    m_imagemEscolhida.clear();
    ui::information(QStringLiteral("OK"), QStringLiteral("OK"), this);
}

void TCadProdForm::excluirImagemClick()
{
    // The path comes from the row and not from the last file chosen. A picture that was picked but
    // not recorded is therefore not affected, and the file on the user's computer stays where it
    // is.
    const QString arquivo = arquivoImagem();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    if (!ui::question(QStringLiteral("Atenção"), QStringLiteral("Confirma ?"), this))
        return;
    QFile::remove(arquivo);
    db::Dataset *p = DM->ProdQuery;
    try {
        if (!p->editing())
            p->edit();
        p->setValue(QStringLiteral("IMAGEM"), QVariant());
        p->setValue(QStringLiteral("IMAGEMEXT"), QVariant());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    im_imagem->clear();
}

// ---------------------------------------------------------------- supplier codes

void TCadProdForm::abrirFornecedores()
{
    db::Dataset *f = DM->ProdForneQuery;
    db::Dataset *p = DM->ProdQuery;
    // A product still being inserted has no id of its own, so its codes are kept under product id
    // 0. Listing id 0 shows the codes just entered for it, which bt_gravarClick later moves to the
    // real id.
    const qint64 id = p->state() == db::DatasetState::Insert ? 0 : p->asInteger(QStringLiteral("IDPRODUTO"));
    try {
        // An unfinished edit in this shared dataset is dropped before it is closed. The parameters
        // of the previous product are cleared too, ahead of the new statement.
        if (f->editing())
            f->cancel();
        f->close();
        f->clearParams();
        f->setSQL(QStringLiteral("select * from PRODUTOSFORNE where IDEMPRESA = :e and IDPRODUTO = :id order by DATAATUALIZA"));
        f->setParam(QStringLiteral("e"), empresaatual());
        f->setParam(QStringLiteral("id"), id);
        f->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Panel and list exclude each other. While the panel is open the grid and its buttons are
// disabled, so the current row cannot change between altForneClick, which reads it, and
// confirmaForneClick, which edits it.
void TCadProdForm::painelForne(bool visivel)
{
    pn_forne->setVisible(visivel);
    for (QWidget *w : {static_cast<QWidget *>(bt_cadforne), static_cast<QWidget *>(bt_altforne),
                       static_cast<QWidget *>(bt_excforne), static_cast<QWidget *>(gr_fornecedores)})
        w->setEnabled(!visivel);
}

void TCadProdForm::cadForneClick()
{
    m_modoForne = QStringLiteral("cad");
    for (QLineEdit *e : {sEdit1, sEdit2, sEdit3, sEdit4})
        e->clear();
    // altForneClick may have disabled these three on an earlier use of the panel. A new entry
    // needs a supplier, so they are enabled again.
    sEdit2->setEnabled(true);
    sEdit3->setEnabled(true);
    bt_localizarforne->setEnabled(true);
    painelForne(true);
    sEdit1->setFocus();
}

// Copies the current row into the panel, whose edits are not bound to the dataset; the row itself
// is put into edit only on confirmation. The supplier is fixed for an existing entry, leaving the
// product code and the price to change.
void TCadProdForm::altForneClick()
{
    db::Dataset *f = DM->ProdForneQuery;
    if (!f->active() || f->recNo() < 0)
        return;
    m_modoForne = QStringLiteral("alt");
    sEdit1->setText(f->asString(QStringLiteral("CODIGOFORNE")));
    sEdit2->setText(f->asString(QStringLiteral("IDFORNECEDOR")));
    sEdit3->setText(f->asString(QStringLiteral("FORNECEDOR")));
    // The Brazilian format groups thousands with points, which are taken out for plain editing:
    // 1234.5 with 2 places goes from "1.234,50" to "1234,50". The comma stays, as cadprodNumero
    // expects it.
    sEdit4->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f->asFloat(QStringLiteral("PRECO")), 'f', casasDecimais()).remove(QLatin1Char('.')));
    sEdit2->setEnabled(false);
    sEdit3->setEnabled(false);
    bt_localizarforne->setEnabled(false);
    painelForne(true);
    sEdit1->setFocus();
}

// Writes the panel to PRODUTOSFORNE, editing the current row in mode "alt" and appending one
// otherwise. The price is checked before the dataset is touched, so a bad number leaves no
// half-edited row. After a database error the panel stays open with the input still there.
void TCadProdForm::confirmaForneClick()
{
    db::Dataset *f = DM->ProdForneQuery;
    db::Dataset *p = DM->ProdQuery;
    // Starts as true so that an empty price passes as 0. cadprodNumero sets it to false only when
    // there is text that is no number.
    bool ok = true;
    const double preco = sEdit4->text().trimmed().isEmpty() ? 0.0 : cadprodNumero(sEdit4->text(), &ok);
    if (!ok) {
        ui::warning(ui::ATENCAO, QStringLiteral("Valor Unitário inválido."), this);
        sEdit4->setFocus();
        return;
    }
    try {
        if (!f->active())
            abrirFornecedores();
        if (m_modoForne == QLatin1String("alt")) {
            if (f->recNo() < 0)
                return;
            f->edit();
        } else {
            f->append();
        }
        const qint64 id = p->state() == db::DatasetState::Insert ? 0 : p->asInteger(QStringLiteral("IDPRODUTO"));
        // CODIGO is taken from the row, so a product code still waiting in its edit must be
        // committed first. For a new product it may be empty at this point; bt_gravarClick writes
        // the final code later.
        ed_nprod->commitText();
        f->setValue(QStringLiteral("IDPRODUTO"), id);
        f->setValue(QStringLiteral("CODIGO"), p->value(QStringLiteral("NPROD")));
        f->setValue(QStringLiteral("CODIGOFORNE"), sEdit1->text());
        f->setValue(QStringLiteral("IDFORNECEDOR"), sEdit2->text());
        f->setValue(QStringLiteral("FORNECEDOR"), sEdit3->text());
        f->setValue(QStringLiteral("PRECO"), preco);
        f->setValue(QStringLiteral("DATAATUALIZA"), QDate::currentDate());
        f->setValue(QStringLiteral("IDEMPRESA"), empresaatual());
        f->post();
        // The supplier code is permanent from here on, whatever becomes of the product. Cancelling
        // the form cannot roll it back, which is why descartarFornecedoresNovos deletes such rows
        // explicitly. The commit covers everything pending in the shared transaction, not just
        // this row.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        if (f->editing())
            f->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Tells the save and cancel paths that supplier codes may exist under id 0. It is set only
    // after the commit, so a failed attempt does not trigger either step.
    prodforne_apertou = QStringLiteral("s");
    painelForne(false);
}

// Nothing has been written before Confirmar and the panel's edits are not bound to data, so hiding
// the panel is all the undoing needed.
void TCadProdForm::cancelaForneClick()
{
    painelForne(false);
}

void TCadProdForm::excForneClick()
{
    db::Dataset *f = DM->ProdForneQuery;
    if (!f->active() || f->recNo() < 0)
        return;
    if (!ui::question(QStringLiteral("Excluir"),
                      QStringLiteral("Deseja excluir o registro selecionado?\n") + f->asString(QStringLiteral("FORNECEDOR")), this))
        return;
    try {
        // As with a confirmed entry, the removal is committed right away and cancelling the
        // product form does not bring the row back.
        f->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// ---------------------------------------------------------------- serials and statistics

void TCadProdForm::abrirSeriais()
{
    // Lists the serials of this product that are still available, one line per serial with the
    // number of rows that carry it. Two rows with the same serial show as a single line with
    // quantity 2. The aliases must keep matching the column names given to gr_seriais.
    try {
        SerialQuery->close();
        SerialQuery->clearParams();
        SerialQuery->setSQL(QStringLiteral("select SERIAL, count(*) as QTDE from PRODUTOSSERIAL where STATUS = :s "
                                           "and CODIGO = :c and EMPRESA = :e group by SERIAL"));
        SerialQuery->setParam(QStringLiteral("s"), QStringLiteral("Disponível"));
        SerialQuery->setParam(QStringLiteral("c"), DM->ProdQuery->asString(QStringLiteral("NPROD")));
        SerialQuery->setParam(QStringLiteral("e"), empresaatual());
        SerialQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Fills the sales and purchase figures in two similar halves: the latest document first, then
// counts over date ranges. Labels are set as each query returns, so an error midway leaves the
// remaining ones with their previous text.
void TCadProdForm::abrirEstatisticas()
{
    const QString nprod = DM->ProdQuery->asString(QStringLiteral("NPROD"));
    const int empresa = empresaatual();
    const QDate hoje = QDate::currentDate();
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    // Going to the first of the next month and one day back gives the last day of this one, for
    // any month length and across the end of the year.
    const QDate fimMes = inicioMes.addMonths(1).addDays(-1);
    const QDate menos90 = hoje.addDays(-90);
    // The 90-day period is widened to the first day of the month it begins in. On 15 May, 90 days
    // back falls in mid-February, so counting starts on 1 February and ends today.
    const QDate inicio90(menos90.year(), menos90.month(), 1);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    auto data = [](const QVariant &v) { return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    auto dinheiro = [&br, this](const QVariant &v) {
        return v.isValid() ? formatarmoeda(v.toDouble(), casasDecimais()) : QString();
    };
    try {
        // This fragment is shared by the last-sale query and both counts, so they agree on what a
        // sale is: invoiced, in this company, with this product. The join matches the company as
        // well as the number, so a sale of another company with the same number is not mixed in.
        const QString vendas = QStringLiteral("from IVENDAS i join VENDAS v on v.NVENDA = i.NVENDA and v.EMPRESA = i.EMPRESA "
                                              "where i.NPROD = :n and v.EMPRESA = :e and v.STATUS = :st");
        const QVariantMap pv = {{QStringLiteral("n"), nprod}, {QStringLiteral("e"), empresa}, {QStringLiteral("st"), QStringLiteral("Faturado")}};
        db::Query q(DM->Database, DM->Transaction);
        // The latest sale is the one with the highest IDVENDA, which need not be the one with the
        // latest date.
        q.setSQL(QStringLiteral("select first 1 v.DATAVENDA, v.VENDEDOR, i.VALORPROD, v.IDCLIENTE, v.NOMECLI ") + vendas
                 + QStringLiteral(" order by v.IDVENDA desc"));
        for (auto it = pv.begin(); it != pv.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const bool venda = !q.isEmpty();
        lb_ultvenda->setText(venda ? data(q.value(QStringLiteral("DATAVENDA"))) : QString());
        lb_vendedor->setText(venda ? q.asString(QStringLiteral("VENDEDOR")) : QString());
        lb_precovenda->setText(venda ? dinheiro(q.value(QStringLiteral("VALORPROD"))) : QString());
        lb_cliente->setText(venda ? q.asString(QStringLiteral("IDCLIENTE")) + QStringLiteral(" - ") + q.asString(QStringLiteral("NOMECLI"))
                                  : QString());
        QVariantMap pm = pv;
        pm.insert(QStringLiteral("ini"), inicioMes);
        pm.insert(QStringLiteral("fim"), fimMes);
        // count(*) counts item lines and not quantities: a line for 5 units adds 1.
        lb_vendidosmes->setText(db::Query::scalar(DM->Transaction,
                                                  QStringLiteral("select count(*) ") + vendas
                                                      + QStringLiteral(" and v.DATAVENDA between :ini and :fim"),
                                                  pm)
                                    .toString());
        // Inserting under a key that already exists replaces its value, so the product, company
        // and status carry over and only the range changes for the second count.
        pm.insert(QStringLiteral("ini"), inicio90);
        pm.insert(QStringLiteral("fim"), hoje);
        lb_vendidos90->setText(db::Query::scalar(DM->Transaction,
                                                 QStringLiteral("select count(*) ") + vendas
                                                     + QStringLiteral(" and v.DATAVENDA between :ini and :fim"),
                                                 pm)
                                   .toString());

        // Purchases count unless they are pending. In SQL a null compared with <> is neither true
        // nor false and would drop the row; coalesce turns it into an empty text, so purchases
        // without a situation are included.
        const QString compras = QStringLiteral("from ICOMPRA i join COMPRAS c on c.NCOMPRA = i.NCOMPRA and c.EMPRESA = i.EMPRESA "
                                               "where i.NPROD = :n and c.EMPRESA = :e and coalesce(c.SITUACAO, '') <> :st");
        const QVariantMap pc = {{QStringLiteral("n"), nprod}, {QStringLiteral("e"), empresa}, {QStringLiteral("st"), QStringLiteral("Pendente")}};
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select first 1 c.DATAPEDIDO, c.NFENTRADA, i.VALORPROD, c.CODFORNECEDOR, c.FORNECEDOR ") + compras
                 + QStringLiteral(" order by c.IDCOMPRA desc"));
        for (auto it = pc.begin(); it != pc.end(); ++it)
            c.setParam(it.key(), it.value());
        c.open();
        const bool compra = !c.isEmpty();
        lb_ultcompra->setText(compra ? data(c.value(QStringLiteral("DATAPEDIDO"))) : QString());
        lb_nota->setText(compra ? c.asString(QStringLiteral("NFENTRADA")) : QString());
        lb_precocompraest->setText(compra ? dinheiro(c.value(QStringLiteral("VALORPROD"))) : QString());
        lb_fornecedor->setText(compra ? c.asString(QStringLiteral("CODFORNECEDOR")) + QStringLiteral(" - ")
                                            + c.asString(QStringLiteral("FORNECEDOR"))
                                      : QString());
        // A fresh copy of the purchase parameters, limited to the current month by DATAPEDIDO. The
        // ranges put into pm belong to the sales and are not carried over.
        QVariantMap cm = pc;
        cm.insert(QStringLiteral("ini"), inicioMes);
        cm.insert(QStringLiteral("fim"), fimMes);
        lb_compradosmes->setText(db::Query::scalar(DM->Transaction,
                                                   QStringLiteral("select count(*) ") + compras
                                                       + QStringLiteral(" and c.DATAPEDIDO between :ini and :fim"),
                                                   cm)
                                     .toString());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// ---------------------------------------------------------------- save and close

void TCadProdForm::bt_gravarClick()
{
    // Saves in one unit: check the code, number the product if needed, post it, update the
    // purchase, then move the supplier codes. The order matters, since the later steps need the
    // final NPROD and IDPRODUTO. The form closes only if all of it succeeds; each refusal or error
    // leaves it open with the row still at hand.
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    // Text can still be sitting in an edit when Gravar is triggered. It is brought into the row
    // before NPROD and EMPRESA are read, so the checks below work on what the user sees.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    const bool novo = p->state() == db::DatasetState::Insert;
    const QString nprod = p->asString(QStringLiteral("NPROD")).trimmed();
    const QVariant empresa = p->value(QStringLiteral("EMPRESA"));
    // The transaction is shared and may hold other work. The savepoint limits a failed save to
    // undoing its own statements.
    db::SavepointGuard guarda(DM->Transaction);
    bool numerou = false;
    try {
        // Only a new product with a typed code is checked. An existing one would find itself and
        // be refused, and an empty code is numbered further down.
        if (novo && !nprod.isEmpty() && empresa.isValid()) {
            db::Query q(DM->Database, DM->Transaction);
            q.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO from PRODUTOS where EMPRESA = :e and NPROD = :n"));
            q.setParam(QStringLiteral("e"), empresa);
            q.setParam(QStringLiteral("n"), p->value(QStringLiteral("NPROD")));
            q.open();
            if (!q.isEmpty()) {
                // The savepoint is closed before the message appears, so it does not stay open
                // while the user reads it.
                guarda.rollback();
                ui::warning(QStringLiteral("Código já em uso!"),
                            QStringLiteral("Escolha outro código.\n") + q.asString(QStringLiteral("NPROD")) + QStringLiteral(" - ")
                                + q.asString(QStringLiteral("DESCRICAO")),
                            this);
                return;
            }
        }
        if (!empresa.isValid() || empresa.toString().trimmed().isEmpty()) {
            guarda.rollback();
            ui::error(ui::ERRO, QStringLiteral("Campo \"Empresa\" de preenchimento obrigatório."), this);
            return;
        }
        // An empty code means the next number is drawn for the row's company, padded or sized by
        // the digits setting. The check for the company comes earlier because the numbering needs
        // it.
        if (nprod.isEmpty()) {
            const int digitos = int(precos::config("EST_QTDEDIGCODPROD").toInt());
            p->setValue(QStringLiteral("NPROD"),
                        proximonumero(DM->Transaction, Numeracao(QStringLiteral("PRODUTOS"), QStringLiteral("NPROD"), digitos),
                                      empresa.toLongLong()));
            numerou = true;
        }
        p->setValue(QStringLiteral("DATAALT"), QDate::currentDate());
        p->setValue(QStringLiteral("VAR_MOBILE"), QStringLiteral("N"));
        p->post();
        // Read after post, when the new row is expected to have its id; the supplier codes are
        // attached to it below.
        const qint64 idproduto = p->asInteger(QStringLiteral("IDPRODUTO"));

        // the purchase order's item that had no product
        db::Dataset *item = DM->ICompraQuery;
        // An item already in edit is completed with the product just saved. Its quantity was
        // entered in the purchase unit, so QTDEENT is converted: a QTDE of 3 with a factor of 12
        // gives 36. The item is not posted here.
        if (item->state() == db::DatasetState::Edit) {
            item->setValue(QStringLiteral("NPROD"), p->value(QStringLiteral("NPROD")));
            item->setValue(QStringLiteral("DESCRICAO"), p->value(QStringLiteral("DESCRICAO")));
            item->setValue(QStringLiteral("UNENT"), p->value(QStringLiteral("UNVENDA")));
            item->setValue(QStringLiteral("QTDEENT"),
                           cadprodQtdeEntrada(item->asFloat(QStringLiteral("QTDE")), p->value(QStringLiteral("FATCONVERSAO"))));
        }
        if (svar == QLatin1String("compra")) {
            QString texto = QStringLiteral("1");
            // The quantity starts at "1". If the user cancels, the purchase is left alone and
            // saving the product goes on.
            if (ui::inputBox(QStringLiteral("Incluir Produto"), QStringLiteral("Deseja incluir o produto na compra?\nDigite a qtde: "),
                             texto, false, this)) {
                bool ok = false;
                const double qtde = cadprodNumero(texto, &ok);
                // The product has been posted by now, so a bad quantity does not stop the save; it
                // only leaves the purchase without the item.
                if (!ok) {
                    ui::warning(ui::ATENCAO, QStringLiteral("Quantidade inválida: o produto não foi incluído na compra."), this);
                } else {
                    // If the current row is an item with an id of its own, the new one is appended
                    // after the existing items; otherwise insert opens it at the current position.
                    if (item->recNo() >= 0 && item->asInteger(QStringLiteral("IDICOMPRA")) != 0)
                        item->append();
                    else
                        item->insert();
                    const double compra = p->asFloat(QStringLiteral("PRECOCOMPRA"));
                    const double total = cadprodArredondar(compra * qtde, 2);
                    item->setValue(QStringLiteral("NPROD"), p->value(QStringLiteral("NPROD")));
                    item->setValue(QStringLiteral("DESCRICAO"), p->value(QStringLiteral("DESCRICAO")));
                    item->setValue(QStringLiteral("QTDE"), qtde);
                    item->setValue(QStringLiteral("VALORPROD"), compra);
                    item->setValue(QStringLiteral("VALORTOTAL"), total);
                    // UN and QTDE keep the purchase unit, UNENT and QTDEENT the stock unit. The
                    // total is price times the purchased quantity, without the conversion factor:
                    // 3 boxes at 20 come to 60, even if 36 units enter stock.
                    item->setValue(QStringLiteral("UN"), p->value(QStringLiteral("UNCOMPRA")));
                    item->setValue(QStringLiteral("UNENT"), p->value(QStringLiteral("UNVENDA")));
                    item->setValue(QStringLiteral("QTDEENT"), cadprodQtdeEntrada(qtde, p->value(QStringLiteral("FATCONVERSAO"))));
                    db::Dataset *c = DM->ComprasQuery;
                    if (c->editing()) {
                        auto v = [c](const char *campo) { return c->asFloat(cadprodS(campo)); };
                        const double vlprod = cadprodArredondar(v("VLPROD") + total, 2);
                        c->setValue(QStringLiteral("VLPROD"), vlprod);
                        // The total is rebuilt from its parts and not just raised by the new item.
                        // With products at 120, a discount of 10, freight of 15 and the rest 0, it
                        // is 125. This happens only while the purchase itself is being edited.
                        c->setValue(QStringLiteral("VLTOTAL"),
                                    cadprodArredondar(vlprod - v("DESCONTO") + v("VLFRETE") + v("VLSEGURO") + v("VLOUTRO") + v("VLII")
                                                          + v("ICMSST") + v("IPI"),
                                                      2));
                    }
                }
            }
        }
        if (prodforne_apertou == QLatin1String("s")) {
            // the supplier codes written while the product was new
            db::Query::exec(DM->Transaction,
                            QStringLiteral("update PRODUTOSFORNE set IDPRODUTO = :id, CODIGO = :n where IDPRODUTO = 0 and IDEMPRESA = :e"),
                            {{QStringLiteral("id"), idproduto}, {QStringLiteral("n"), p->value(QStringLiteral("NPROD"))},
                             {QStringLiteral("e"), empresaatual()}});
        }
        // release ends the savepoint and keeps its work, and the commit then makes it permanent. A
        // retaining commit leaves the transaction usable, so the datasets open in it carry on.
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        // A number drawn during the failed attempt is taken out again, so the next click draws a
        // new one. A code typed by the user stays, and a row that has already been posted is not
        // touched.
        if (numerou && p->editing())
            p->setValue(QStringLiteral("NPROD"), QVariant());
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Set before accept, so that the clean-up in the destructor knows the supplier codes now
    // belong to a saved product.
    m_gravou = true;
    accept();
}

// These rows were already committed by confirmaForneClick, so cancelling the product does not
// remove them and they need a delete and a commit of their own. Left behind, they would appear in
// abrirFornecedores for the next new product of the company, which also lists id 0.
void TCadProdForm::descartarFornecedoresNovos()
{
    // supplier codes written for a new product that was not saved belong to no product
    if (prodforne_apertou != QLatin1String("s"))
        return;
    try {
        db::Query::exec(DM->Transaction, QStringLiteral("delete from PRODUTOSFORNE where IDPRODUTO = 0 and IDEMPRESA = :e"),
                        {{QStringLiteral("e"), empresaatual()}});
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadProdForm::cancelarpendentes()
{
    // The destructor calls this as well, and the form may outlive the data module when the program
    // closes.
    if (!DM)
        return;
    db::Dataset *p = DM->ProdQuery;
    // Taken before cancel, which ends the insert state. Asking afterwards would treat a discarded
    // new product as an existing one and leave its supplier codes behind.
    const bool novo = p->state() == db::DatasetState::Insert;
    try {
        if (DM->ProdForneQuery->editing())
            DM->ProdForneQuery->cancel();
        if (p->editing()) {
            p->cancel();
            // After the cancel there may be no current row, for instance when the only one was the
            // insert just dropped, so refresh runs only if one is left.
            if (p->active() && p->recNo() >= 0)
                p->refresh();
        }
    } catch (const db::DbError &) {
        // the row may be gone meanwhile; nothing left to undo here
    }
    if (novo && !m_gravou)
        descartarFornecedoresNovos();
    // With the flag cleared, a second call, such as the destructor's after reject, does not delete
    // anything again.
    prodforne_apertou.clear();
}

// The pending changes are dropped before the dialog closes, so whoever opened it gets the dataset
// back out of its edit or insert state.
void TCadProdForm::reject()
{
    cancelarpendentes();
    ui::DialogoCadastro::reject();
}
