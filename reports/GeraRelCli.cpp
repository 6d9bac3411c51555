/*
 * Lists customers in three ways: by general filters, by month of birth, and by whether they bought
 * within the last days. All three fill a TRelCliForm; the first two open its CliQuery with the
 * same columns, the third its CliVendQuery with one of two statements chosen by variavel. The
 * filters are read again at each click, the query is opened through abrir(), and the captions are
 * set before preview(), whose argument is 2 for the first two dialogs and 3 for the third.
 */
#include "GeraRelCli.h"

#include "NovosRegistros.h"
#include "RelCli.h"
#include "db/Query.h"
#include "ui/Maiusculas.h"
#include "ui/Pesquisa.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gerarelcli {

// These texts are also the values compared with the column bloqueado, so rewording an item changes
// what the query finds. Index 0 adds no condition; the dialogs here preset index 1, "Ativo".
const QStringList STATUS = {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo"),
                            QStringLiteral("Bloqueado")};

// Shared by the two dialogs that open CliQuery, so the report form finds the same fields whichever
// of them created it. A column dropped here is lost to both.
const QString COLUNAS = QStringLiteral("empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, nomevendedor, bloqueado, "
                                       "limitecred, datacad, dataalt, datanasc");

QLineEdit *edit(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLineEdit *editUF(QWidget *pai, const char *nome)
{
    QLineEdit *e = edit(pai, nome);
    e->setValidator(new ui::Maiusculas(e));
    e->setMaxLength(2);
    e->setMaximumWidth(50);
    return e;
}

// UF equal, city contains: the customer conditions shared by the dialogs.
void cidadeuf(ui::Condicoes &c, const QString &prefixo, const QLineEdit *uf, const QLineEdit *cidade)
{
    // prefixo is the table alias with its dot: "c." gives "c.uf" and "c.cidade" in the joined
    // query, and empty text gives the bare names. The state comes before the city in the
    // arguments, and as both are line edits the compiler would not notice a swap.
    if (!uf->text().trimmed().isEmpty())
        c.adicionar(prefixo + QStringLiteral("uf = %1"), uf->text().trimmed());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {prefixo + QStringLiteral("cidade")}, {}}.aplicar(c, cidade->text());
}

} // namespace gerarelcli

// ------------------------------------------------------------------ 1.1. Listagem

TGeraRelCliForm::TGeraRelCliForm(QWidget *parent)
    : TGeraRelForm(parent,
                   {QStringLiteral("TGeraRelCliForm"), QStringLiteral("Relatório de Clientes"),
                    QStringLiteral("RELATÓRIO DE CLIENTES"),
                    {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"),
                     QStringLiteral("Fantasia"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                     QStringLiteral("Vendedor"), QStringLiteral("Cadastrado"), QStringLiteral("Atualizado")},
                    2})
{
    // "relcli" is the key under which the picker answers this dialog. tecnico stays false, so the
    // lookup accepts employees marked as VENDEDOR.
    funcionario = vendedor("sEdit3", "sEdit4", QStringLiteral("relcli"));
    funcionario.rotulo->setObjectName(QStringLiteral("sLabel3"));
    connect(funcionario.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(funcionario); });
    sEdit5 = gerarelcli::edit(gb_filtros, "sEdit5");
    filtro(QStringLiteral("por Cidade"), sEdit5);
    sEdit6 = gerarelcli::editUF(gb_filtros, "sEdit6");
    filtro(QStringLiteral("por UF"), sEdit6);
    cb_status = lista(QStringLiteral("por Status"), "cb_status", gerarelcli::STATUS, 1);
    QGroupBox *g = nullptr;
    rg_data = radios(QStringLiteral("por Data"), "rg_data",
                     {QStringLiteral("de Cadastro"), QStringLiteral("de Última Alteração")}, 0, &g);
    // radios() leaves the group as a child of the dialog and outside any layout, so it is moved
    // into "Filtros" and given a row. That row and the date row below have no caption because the
    // group's own title, "por Data", introduces both.
    g->setParent(gb_filtros);
    filtro(QString(), g);
    datas = periodo(QString(), "sDateEdit1", "sDateEdit2");
}

void TGeraRelCliForm::gerar()
{
    // A range with an incomplete date stops here, before the report form is created.
    if (!validar(datas))
        return;
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaolista(c, QStringLiteral("bloqueado"), cb_status);
    gerarelcli::cidadeuf(c, QString(), sEdit6, sEdit5);
    condicaofuncionario(c, QStringLiteral("idvendedor"), funcionario);
    // One date range serves two columns: id 1, "de Última Alteração", filters dataalt, and
    // otherwise datacad is used. While the range is blank the radio choice has no effect.
    condicaoperiodo(c, rg_data->checkedId() == 1 ? QStringLiteral("dataalt") : QStringLiteral("datacad"), datas);

    auto rel = std::make_unique<TRelCliForm>(this);
    // The nine orderings stand in the order of the constructor's captions, so preset 2, "Nome",
    // sorts by razao.
    abrir(*rel->CliQuery, QStringLiteral("select ") + gerarelcli::COLUNAS + QStringLiteral(" from clientes where idcliente is not null"),
          c,
          {QStringLiteral("empresa, razao"), QStringLiteral("cod"), QStringLiteral("razao"), QStringLiteral("fantasia"),
           QStringLiteral("cidade"), QStringLiteral("uf"), QStringLiteral("nomevendedor"), QStringLiteral("datacad"),
           QStringLiteral("dataalt")});
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
    rel->preview(2);
}

// ------------------------------------------------------------------ 1.2. Aniversariantes

TGeraRelAniForm::TGeraRelAniForm(QWidget *parent)
    : TGeraRelForm(parent,
                   {QStringLiteral("TGeraRelAniForm"), QStringLiteral("Relatório de Clientes Aniversariantes"),
                    QStringLiteral("RELATÓRIO DE ANIVERSARIANTES"),
                    {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"),
                     QStringLiteral("Fantasia"), QStringLiteral("Nascimento")},
                    2})
{
    cb_status = lista(QStringLiteral("por Status"), "cb_status", gerarelcli::STATUS, 1);
    // There is no item for all months: index 0 is January. condicaolista() would skip it, so
    // gerar() builds the month condition itself.
    cb_mes = lista(QStringLiteral("por Mês"), "cb_mes",
                   {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                    QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"),
                    QStringLiteral("Agosto"), QStringLiteral("Setembro"), QStringLiteral("Outubro"),
                    QStringLiteral("Novembro"), QStringLiteral("Dezembro")},
                   0);
}

void TGeraRelAniForm::FormShow()
{
    // The base version has to be called, or a user restricted to one company would find the
    // company fields enabled.
    TGeraRelForm::FormShow();
    // Months count from 1 and items from 0: in March month() is 3 and index 2 is chosen. This runs
    // at the first show, so a month picked later is kept.
    cb_mes->setCurrentIndex(agora().date().month() - 1);
}

void TGeraRelAniForm::gerar()
{
    ui::Condicoes c;
    // Added on every run, with the index turned back into a month number: "Março" is index 2 and
    // gives 3. The day and year of birth play no part, and a customer without a birth date never
    // matches, since extracting from null gives null.
    c.adicionar(QStringLiteral("extract(month from datanasc) = %1"), cb_mes->currentIndex() + 1);
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaolista(c, QStringLiteral("bloqueado"), cb_status);

    auto rel = std::make_unique<TRelCliForm>(this);
    abrir(*rel->CliQuery, QStringLiteral("select ") + gerarelcli::COLUNAS + QStringLiteral(" from clientes where idcliente is not null"),
          c,
          {QStringLiteral("empresa, razao"), QStringLiteral("cod"), QStringLiteral("razao"), QStringLiteral("fantasia"),
           QStringLiteral("datanasc")});
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
    // The report form of the general listing is reused here; these two captions give the heading
    // NASCIM. and the column name DATANASC. They must be set before preview().
    rel->setCaption(QStringLiteral("QRLabel14"), QStringLiteral("NASCIM."));
    rel->setCaption(QStringLiteral("QRDBText21"), QStringLiteral("DATANASC"));
    rel->preview(2);
}

// ------------------------------------------------------------------ 1.3 / 1.4

TGeraCliVendForm::TGeraCliVendForm(QWidget *parent)
    : TGeraRelForm(parent,
                   {QStringLiteral("TGeraCliVendForm"), QStringLiteral("Relatório de Clientes"),
                    QStringLiteral("CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS"),
                    {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"),
                     QStringLiteral("Fantasia"), QStringLiteral("Cidade"), QStringLiteral("UF")},
                    2})
{
    // The value used when the opener sets none. As the opener assigns the property after
    // construction, "naocompram" can still replace it before the first show.
    variavel = QStringLiteral("compram");
    auto *dias = new QGroupBox(QStringLiteral("Dias"), this);
    dias->setObjectName(QStringLiteral("gb_dias"));
    auto *h = new QHBoxLayout(dias);
    sSpinEdit1 = new QSpinBox(dias);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    // The minimum of 1 keeps the window from shrinking to today alone or starting in the future.
    sSpinEdit1->setRange(1, 99999);
    sSpinEdit1->setValue(1);
    h->addWidget(sSpinEdit1);
    h->addStretch();
    corpo()->addWidget(dias);

    funcionario = vendedor("sEdit3", "sEdit4", QStringLiteral("relclivend"));
    funcionario.rotulo->setObjectName(QStringLiteral("sLabel3"));
    connect(funcionario.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(funcionario); });
    sEdit5 = gerarelcli::edit(gb_filtros, "sEdit5");
    filtro(QStringLiteral("por Cidade"), sEdit5);
    sEdit6 = gerarelcli::editUF(gb_filtros, "sEdit6");
    filtro(QStringLiteral("por UF"), sEdit6);
    cb_status = lista(QStringLiteral("por Status"), "cb_status", gerarelcli::STATUS, 1);
}

void TGeraCliVendForm::FormShow()
{
    TGeraRelForm::FormShow();
    // The salesman fields are hidden for customers who did not buy because that branch of gerar()
    // does not filter by salesman. The check waits for the first show, when variavel has its final
    // value.
    if (variavel == QLatin1String("naocompram"))
        for (QWidget *w : {static_cast<QWidget *>(funcionario.rotulo), static_cast<QWidget *>(funcionario.codigo),
                           static_cast<QWidget *>(funcionario.nome)})
            w->setVisible(false);
}

void TGeraCliVendForm::gerar()
{
    const QDate hoje = agora().date();
    // The window includes both its ends: with 30 days on 31 March 2024 it runs from 1 March to 31
    // March, and with 1 day it covers yesterday and today. The day is read once, so both ends rest
    // on the same date.
    const QDate desde = hoje.addDays(-sSpinEdit1->value());
    // Anything other than "naocompram" counts as the report of customers who bought, matching the
    // test in FormShow().
    const bool compram = variavel != QLatin1String("naocompram");
    auto rel = std::make_unique<TRelCliForm>(this);
    ui::Condicoes c;
    if (compram) {
        // This limits the sales before they are grouped, so max(v.datavenda) is the customer's
        // latest sale inside the window.
        c.adicionar(QStringLiteral("v.datavenda between %1 and %2").arg(c.parametro(desde), c.parametro(hoje)));
        // clientes and vendas both have the column empresa, so the alias is required here; the
        // other customer columns take it too for the same joined query.
        condicaoempresa(c, QStringLiteral("c.empresa"));
        condicaolista(c, QStringLiteral("c.bloqueado"), cb_status);
        gerarelcli::cidadeuf(c, QStringLiteral("c."), sEdit6, sEdit5);
        condicaofuncionario(c, QStringLiteral("c.idvendedor"), funcionario);
        // every sale of the window counts, also one whose customer code matches no customer
        abrir(*rel->CliVendQuery,
              QStringLiteral("select c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf, "
                             "max(v.datavenda) as ultimavenda from clientes c right join vendas v "
                             "on (v.idcliente = c.cod and v.empresa = c.empresa) where v.idvenda is not null"),
              c,
              {QStringLiteral("c.empresa, c.razao"), QStringLiteral("c.cod"), QStringLiteral("c.razao"),
               QStringLiteral("c.fantasia"), QStringLiteral("c.cidade"), QStringLiteral("c.uf")},
              QStringLiteral("c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf"));
    } else {
        // A customer without sales has a null ultimavenda. In SQL "not between" on null is neither
        // true nor false and would drop that customer, hence the separate test for null.
        c.adicionar(QStringLiteral("ultimavenda is null or ultimavenda not between %1 and %2")
                        .arg(c.parametro(desde), c.parametro(hoje)));
        condicaoempresa(c, QStringLiteral("empresa"));
        condicaolista(c, QStringLiteral("bloqueado"), cb_status);
        gerarelcli::cidadeuf(c, QString(), sEdit6, sEdit5);
        // ultimavenda is read as a ready column of viclivend, so no grouping is passed and the
        // column names need no alias.
        abrir(*rel->CliVendQuery,
              QStringLiteral("select idcliente, cod, empresa, razao, fantasia, cnpjcpf, cidade, uf, ultimavenda "
                             "from viclivend where idcliente is not null"),
              c,
              {QStringLiteral("empresa, razao"), QStringLiteral("cod"), QStringLiteral("razao"),
               QStringLiteral("fantasia"), QStringLiteral("cidade"), QStringLiteral("uf")});
    }
    QString titulo = sEdit7->text();
    // Works on a copy, so sEdit7 keeps its [x] and a later run with another number of days gets
    // the right title. With 30 days the default ends in "NOS ÚLTIMOS 30 DIAS". The brackets are
    // escaped because unescaped they would match each letter x alone; [X] is accepted too, and a
    // title without the mark stays as typed.
    titulo.replace(QRegularExpression(QStringLiteral("\\[x\\]"), QRegularExpression::CaseInsensitiveOption),
                   QString::number(sSpinEdit1->value()));
    rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep3"), titulo);
    rel->preview(3);
}
