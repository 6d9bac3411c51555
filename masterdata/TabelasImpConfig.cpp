/*
 * Ties each import setting to the destination column it feeds, and edits those settings in a
 * dialog bound to one database row. The binding list drives the screen: grupo() creates one edit
 * per entry, so an entry added to the list appears in the dialog by itself, and the importacao
 * table needs a column of that name. All edits share DM->ImportaQuery. prepararlinha() puts that
 * dataset in edit or append state, bt_gravarClick() posts and commits it, and done() cancels what
 * is left.
 */
#include "TabelasImpConfig.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DM.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

// Goes back to null in the destructor of the dialog it points to.
TTabelasImpConfigForm *TabelasImpConfigForm = nullptr;

// The list is built on the first call and then kept until the program ends, so callers may hold
// the returned reference and pointers into it. The order of the entries matters: the dialog lays
// its rows out in this order.
const QList<CampoImportacao> &camposimportacao()
{
    static const QList<CampoImportacao> campos = [] {
        QList<CampoImportacao> l;
        // Adds the fields that customers and suppliers have in common. The setting's name is the
        // prefix plus the field: "CLI_" and "RAZAO" give CLI_RAZAO, while "FORNE_" gives
        // FORNE_RAZAO, both feeding a column RAZAO in their own destination.
        const auto cadastro = [&l](Destino d, const QString &prefixo, bool cliente) {
            const struct {
                const char *campo, *coluna, *caption;
                // True only for CONTATO and DATANASC, so customers get all 24 entries and
                // suppliers 22.
                bool soCliente;
            } base[] = {
                {"COD", "COD", "Código:", false},
                {"RAZAO", "RAZAO", "Nome / Razão:", false},
                {"FANTASIA", "FANTASIA", "Apelido:", false},
                {"CONTATO", "CONTATO", "Contato:", true},
                {"FONE1", "FONE1", "Fone 1:", false},
                {"FONE2", "FONE2", "Fone 2:", false},
                {"FONE3", "FONE3", "Fone 3:", false},
                {"CNPJCPF", "CNPJCPF", "CPF / CNPJ:", false},
                {"IE", "IE", "IE:", false},
                {"RG", "RG", "RG:", false},
                {"IM", "IM", "IM:", false},
                {"SUFRAMA", "SUFRAMA", "SUFRAMA:", false},
                {"EMAIL1", "EMAIL1", "E-mail 01:", false},
                {"EMAIL2", "EMAIL2", "E-mail 02:", false},
                {"SITE", "SITE", "Site:", false},
                {"ENDERECO", "ENDERECO", "Endereço:", false},
                {"NUMERO", "NUMERO", "Número:", false},
                {"BAIRRO", "BAIRRO", "Bairro:", false},
                {"CIDADE", "CIDADE", "Cidade:", false},
                {"UF", "UF", "UF:", false},
                {"CEP", "CEP", "CEP:", false},
                {"COMPLEMENTO", "COMPLEMENTO", "Complemento:", false},
                {"ANOTACOES", "ANOTACOES", "Anotações:", false},
                {"DATANASC", "DATANASC", "Data Nascimento:", true},
            };
            for (const auto &b : base)
                if (cliente || !b.soCliente)
                    l << CampoImportacao{d, prefixo + QString::fromLatin1(b.campo), QString::fromLatin1(b.coluna),
                                         QString::fromUtf8(b.caption)};
        };
        cadastro(Destino::Clientes, QStringLiteral("CLI_"), true);
        cadastro(Destino::Fornecedores, QStringLiteral("FORNE_"), false);
        // These settings are written in full because name and destination column often differ by
        // more than a prefix: REC_NOME feeds NOMECONTA, REC_PLANOCONTA feeds GRUPO and REC_VENCTO
        // feeds DATAVENCTO. Deriving one from the other would bind the wrong column.
        const struct {
            Destino d;
            const char *ajuste, *coluna, *caption;
        } outros[] = {
            {Destino::Produtos, "PROD_NPROD", "NPROD", "Código:"},
            {Destino::Produtos, "PROD_REFORIGI", "REFORIGI", "Ref. Ogirinal:"},
            {Destino::Produtos, "PROD_CODBARRAS", "CODBARRAS", "Cod. Barras:"},
            {Destino::Produtos, "PROD_DESCRICAO", "DESCRICAO", "Descrição:"},
            {Destino::Produtos, "PROD_MARCA", "MARCA", "Marca:"},
            {Destino::Produtos, "PROD_GRUPO", "GRUPO", "Grupo:"},
            {Destino::Produtos, "PROD_SUBGRUPO", "SUBGRUPO", "Sub-grupo:"},
            {Destino::Produtos, "PROD_LOCALIZA", "LOCALIZA", "Localização:"},
            {Destino::Produtos, "PROD_UNVENDA", "UNVENDA", "UN (Unidade):"},
            {Destino::Produtos, "PROD_PRECOCOMPRA", "PRECOCOMPRA", "Preço Compra:"},
            {Destino::Produtos, "PROD_PRECOCUSTO", "PRECOCUSTO", "Preço Custo:"},
            {Destino::Produtos, "PROD_PRECOVENDA", "PRECOVENDA", "Preço Venda 01:"},
            {Destino::Produtos, "PROD_PRECOVENDA2", "PRECOVENDA2", "Preço Venda 02:"},
            {Destino::Produtos, "PROD_PRECOVENDA3", "PRECOVENDA3", "Preço Venda 03:"},
            {Destino::Produtos, "PROD_QTDEDISP", "QTDEDISP", "Qtde Disponível:"},
            {Destino::Produtos, "PROD_QTDEMIN", "QTDEMIN", "Qtde Mínima:"},
            {Destino::Produtos, "PROD_ANOTA", "ANOTA", "Anotações:"},
            {Destino::Produtos, "PROD_NCMSH", "NCMSH", "NCM:"},
            {Destino::Produtos, "PROD_CSTICMS", "CSTICMS", "CST / CSOSN:"},
            {Destino::ContasReceber, "REC_NOME", "NOMECONTA", "Histórico Lanc.:"},
            {Destino::ContasReceber, "REC_PLANOCONTA", "GRUPO", "Plano de Conta:"},
            {Destino::ContasReceber, "REC_CODCLI", "IDCLIENTE", "Cod. Cliente:"},
            {Destino::ContasReceber, "REC_NOMECLI", "CLIENTE", "Cliente:"},
            {Destino::ContasReceber, "REC_PARCELA", "PARCELA", "Parcela:"},
            {Destino::ContasReceber, "REC_NDOC", "NDOC", "Nº do Documento:"},
            {Destino::ContasReceber, "REC_TIPODOC", "TIPODOC", "Tipo do Doc.:"},
            {Destino::ContasReceber, "REC_ESPECIE", "ESPECIE", "Espécie:"},
            {Destino::ContasReceber, "REC_DATACAD", "DATACAD", "Data de Emissão:"},
            {Destino::ContasReceber, "REC_VENCTO", "DATAVENCTO", "Vencimento:"},
            {Destino::ContasReceber, "REC_VALOR", "VALOR", "Valor da Conta:"},
            {Destino::ContasReceber, "REC_CENTROCUSTO", "CENTROCUSTO", "Centro de Custo:"},
            {Destino::ContasReceber, "REC_DESCRICAO", "DESCRICAO", "Observações:"},
            {Destino::ContasReceber, "REC_VALORPAG", "VALORPAG", "Valor Recebido:"},
            {Destino::ContasReceber, "REC_DATAPAGTO", "DATAPAG", "Data Recebimento:"},
            {Destino::ContasReceber, "REC_SITUACAO", "SITUACAO", "Status:"},
            {Destino::ContasReceber, "REC_OBSFAT", "OBSFATURAMENTO", "Obs. Faturamento:"},
        };
        // Column names are plain ASCII, so Latin-1 reads them correctly; the captions hold
        // accented letters and must be decoded as UTF-8.
        for (const auto &o : outros)
            l << CampoImportacao{o.d, QString::fromLatin1(o.ajuste), QString::fromLatin1(o.coluna),
                                 QString::fromUtf8(o.caption)};
        return l;
    }();
    return campos;
}

// Returns a filtered copy that the caller owns, in the order of the full list. A value outside the
// enum matches no entry and gives an empty list.
QList<CampoImportacao> camposimportacao(Destino destino)
{
    QList<CampoImportacao> l;
    for (const CampoImportacao &c : camposimportacao())
        if (c.destino == destino)
            l << c;
    return l;
}

QString nomedestino(Destino destino)
{
    switch (destino) {
    case Destino::Clientes: return QStringLiteral("Clientes");
    case Destino::Fornecedores: return QStringLiteral("Fornecedores");
    case Destino::Produtos: return QStringLiteral("Produtos");
    case Destino::ContasReceber: return QStringLiteral("Contas a Receber / Recebidas");
    }
    // Reached only by a value outside the enum, such as Destino(-1) cast from a combo box with
    // nothing selected.
    return QString();
}

// Static, so an opener can prepare the row before the dialog exists. Database errors are not
// caught here; the caller has to handle db::DbError.
void TTabelasImpConfigForm::prepararlinha()
{
    db::Dataset *q = DM->ImportaQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from importacao"));
    q->open();
    // A key that reads as 0 means there is no stored row yet. Saving writes the key as 1, so the
    // next call takes the edit branch.
    if (q->asInteger(QStringLiteral("IDIMPORTACAO")) != 0)
        q->edit();
    else
        q->append();
}

namespace {

// Builds one destination's box from the binding list. Each edit is bound to the IMPORTACAO column
// named by the setting and carries that same name as its object name. The layout makes the box the
// parent of the labels and edits; the box itself has no parent until pagina() places it.
QGroupBox *grupo(const QString &titulo, Destino destino, const QList<QPair<QString, QString>> &notas = {})
{
    auto *g = new QGroupBox(titulo);
    auto *l = new QGridLayout(g);
    l->setVerticalSpacing(2);
    l->addWidget(new QLabel(QStringLiteral("Informação")), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Nº Coluna")), 0, 1);
    // Row 0 holds the two headings, so the fields start at row 1.
    int linha = 1;
    for (const CampoImportacao &c : camposimportacao(destino)) {
        auto *e = new ui::DBEdit(DM->ImportaQuery, c.ajuste);
        e->setObjectName(c.ajuste);
        e->setAlignment(Qt::AlignCenter);
        e->setMaximumWidth(50);
        l->addWidget(new QLabel(c.caption), linha, 0);
        l->addWidget(e, linha, 1);
        ++linha;
    }
    // A note takes two rows: a bold title, then its text across both columns. For receivables, 17
    // fields fill rows 1 to 17, "Status" takes 18 and 19, "Datas" 20 and 21, and linha ends at 22.
    for (const auto &[titulo_, texto] : notas) {
        auto *t = new QLabel(titulo_);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        l->addWidget(t, linha, 0);
        l->addWidget(new QLabel(texto), linha + 1, 0, 1, 2);
        linha += 2;
    }
    // The empty row after the last one takes any spare height, which keeps the fields close
    // together at the top.
    l->setRowStretch(linha, 1);
    return g;
}

// Puts two boxes side by side at equal width inside a scroll area, since the dialog has a fixed
// size and a long field list may not fit. Ownership passes from the boxes to the page widget, then
// to the scroll area, and to the tab widget once the page is added.
QWidget *pagina(QGroupBox *a, QGroupBox *b)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->addWidget(a, 1, Qt::AlignTop);
    l->addWidget(b, 1, Qt::AlignTop);
    auto *s = new QScrollArea;
    s->setWidget(w);
    // Lets the page widget grow to the width of the scroll area instead of staying at its size
    // hint.
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    return s;
}

} // namespace

TTabelasImpConfigForm::TTabelasImpConfigForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TabelasImpConfigForm"));
    setWindowTitle(QStringLiteral("Importação de Tabelas - Configurações"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(585, 581);
    // A dataset that is already open and in edit state is left alone, so an opener that called
    // prepararlinha() beforehand keeps its row. On failure the message is shown and the dialog is
    // still built; if the dataset stayed closed, "Gravar" then does nothing.
    try {
        // the row is prepared here too, so that every opener finds it ready
        if (!DM->ImportaQuery->active() || !DM->ImportaQuery->editing())
            prepararlinha();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(
        pagina(grupo(QStringLiteral("Clientes"), Destino::Clientes),
               grupo(QStringLiteral("Contas a Receber / Recebidas"), Destino::ContasReceber,
                     {{QStringLiteral("Status"), QStringLiteral("a Receber / Recebida")},
                      {QStringLiteral("Datas"), QStringLiteral("Padrão: dd/mm/aaaa")}})),
        QStringLiteral("Contas a Receber / Clientes"));
    PageControl1->addTab(pagina(grupo(QStringLiteral("Fornecedores"), Destino::Fornecedores),
                                grupo(QStringLiteral("Produtos"), Destino::Produtos)),
                         QStringLiteral("Fornecedores / Produtos"));

    bt_gravar = new QPushButton(QStringLiteral("Gravar"));
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Without this, Enter in one of the number fields would press a button, because a QDialog
    // makes its push buttons auto-default.
    bt_gravar->setAutoDefault(false);
    bt_cancelar->setAutoDefault(false);
    connect(bt_gravar, &QPushButton::clicked, this, &TTabelasImpConfigForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addLayout(botoes);
}

TTabelasImpConfigForm::~TTabelasImpConfigForm()
{
    // Cleared only when it points to this dialog, so destroying another instance does not lose the
    // current one.
    if (TabelasImpConfigForm == this)
        TabelasImpConfigForm = nullptr;
}

void TTabelasImpConfigForm::bt_gravarClick()
{
    db::Dataset *q = DM->ImportaQuery;
    if (!q->active())
        return;
    try {
        // The field that still has the focus writes its text to the dataset before the post. With
        // the focus on anything else the cast gives null and this step is skipped.
        if (QWidget *f = focusWidget())
            if (auto *e = qobject_cast<ui::DBEdit *>(f))
                e->commitText();
        if (!q->editing())
            q->edit();
        // The key is forced to 1 for a new row and an edited one alike, which keeps the settings
        // in a single row.
        q->setValue(QStringLiteral("IDIMPORTACAO"), 1);
        q->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        // Leaves the dialog open after a failed save, so that it does not close as if the settings
        // had been stored.
        return;
    }
    accept();
}

// accept(), reject() and the window's close button all end here, so the cancel needs no copy in
// each path.
void TTabelasImpConfigForm::done(int r)
{
    // closing by any means drops an edit still pending (after "Gravar" there is none)
    if (DM->ImportaQuery->active())
        DM->ImportaQuery->cancel();
    QDialog::done(r);
}
