/*
 * Prints the commission on service orders for one employee, who is either the salesman or the
 * technician. gerar insists on exactly one of the two names and on two valid dates, then runs
 * relos for concluded orders or relreceber for received receivables. Both share condicoes,
 * colunafuncionario and linhafiltro, which each decide between salesman and technician by testing
 * whether the salesman's name is empty, so they agree only because gerar has already ruled out
 * both and neither. After that each path opens its query, totals the rows, fills the captions and
 * previews its own layout.
 */
#include "GeraRelComissaoOS.h"

#include "GeraRelComissao.h"
#include "GeraRelOSs.h"
#include "NovosRegistros.h"
#include "RelComissaoOS.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

TGeraRelComissaoOSForm::TGeraRelComissaoOSForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelComissaoOSForm"), QStringLiteral("Relatório de Comissão (OSs)"),
                            QStringLiteral("RELATÓRIO DE COMISSÃO (OS)"),
                            {QStringLiteral("Empresa"), QStringLiteral("Nº da OS"), QStringLiteral("Data"),
                             QStringLiteral("Cliente")},
                            1})
{
    vendedor_ = vendedor("tx_id_func", "tx_nome_func", QStringLiteral("relcomios"));
    gerarelcomissao::ligarnome(vendedor_);
    connect(vendedor_.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(vendedor_); });
    tecnico = vendedor("tx_id_func2", "tx_nome_func2", QStringLiteral("relcomios2"), QStringLiteral("Técnico"));
    tecnico.tecnico = true;
    gerarelcomissao::ligarnome(tecnico);
    connect(tecnico.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(tecnico); });
    // leaving an emptied code clears its name
    for (CampoFuncionario *f : {&vendedor_, &tecnico}) {
        // f changes on each turn of the loop, so the two edits are copied into locals for the
        // lambda to capture.
        QLineEdit *codigo = f->codigo;
        QLineEdit *nome = f->nome;
        // Complements ligarnome, which reacts to typing only: a code emptied by setText emits no
        // textEdited, and its old name would otherwise remain and count as a chosen employee in
        // gerar.
        connect(codigo, &QLineEdit::editingFinished, this, [codigo, nome] {
            if (codigo->text().trimmed().isEmpty())
                nome->clear();
        });
    }

    datas = periodo(QStringLiteral("por Data"), "sDateEdit1", "sDateEdit2");
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);

    sCheckListBox1 = new QListWidget(gb_filtros);
    sCheckListBox1->setObjectName(QStringLiteral("sCheckListBox1"));
    sCheckListBox1->setMinimumHeight(110);
    filtro(QStringLiteral("Situação"), sCheckListBox1);
    sCheckBox1 = new QCheckBox(QStringLiteral("Marcar / Desmarcar Tudo"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    filtro(QString(), sCheckBox1);
    // clicked is emitted for the user's action and not for setChecked, so changing the box from
    // code leaves the marks in the list alone.
    connect(sCheckBox1, &QCheckBox::clicked, this, [this](bool b) { gerarelos::marcar(sCheckListBox1, b); });

    QGroupBox *g = nullptr;
    // Id 0 leads to relos and the other to relreceber, so the order of the texts matters.
    sRadioGroup1 = radios(QStringLiteral("Origem"), "sRadioGroup1",
                          {QStringLiteral("OS (Data de Conclusão)"), QStringLiteral("Contas a Receber (Data de Pagto)")},
                          0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
}

void TGeraRelComissaoOSForm::FormShow()
{
    TGeraRelForm::FormShow();
    // The situations are loaded on each show rather than in the constructor.
    gerarelos::preenchersituacoes(sCheckListBox1);
}

void TGeraRelComissaoOSForm::gerar()
{
    // The names decide, not the codes: a code typed without a lookup has had its name cleared and
    // counts as not filled in. With only such a code present, the first message appears.
    const bool semvendedor = vendedor_.nome->text().isEmpty();
    const bool semtecnico = tecnico.nome->text().isEmpty();
    if (semvendedor && semtecnico) {
        ui::error(ui::ATENCAO, QStringLiteral("Vendedor ou Técnico de preenchimento obrigatório!"), this);
        return;
    }
    if (!semvendedor && !semtecnico) {
        ui::error(ui::ATENCAO, QStringLiteral("Não é permitido preencher o Vendedor e o Técnico, escolhe um!"), this);
        return;
    }
    // the period always applies
    for (QLineEdit *e : {datas.de, datas.ate})
        if (!gerarel::data(e).isValid()) {
            ui::warning(ui::ATENCAO, QStringLiteral("Informe uma data válida."), this);
            e->setFocus();
            return;
        }
    // From here on exactly one employee name is filled in and both dates are valid, which relos,
    // relreceber and their helpers take for granted.
    if (sRadioGroup1->checkedId() == 0)
        relos();
    else
        relreceber();
}

// The result is spliced into the SQL as a column name, in the condition and in the FUNCIONARIOS
// join alike. It can be only one of two constants, so no typed text reaches the statement this
// way.
QString TGeraRelComissaoOSForm::colunafuncionario() const
{
    return vendedor_.nome->text().isEmpty() ? QStringLiteral("IDTECNICO") : QStringLiteral("IDVENDEDOR");
}

void TGeraRelComissaoOSForm::condicoes(ui::Condicoes &c) const
{
    // Must follow the same test as colunafuncionario, or the code of one employee would be
    // compared with the column of the other.
    const CampoFuncionario &f = vendedor_.nome->text().isEmpty() ? tecnico : vendedor_;
    // The code is converted to a number, and text that is not one becomes 0.
    c.adicionar(QStringLiteral("o.") + colunafuncionario() + QStringLiteral(" = %1"), f.codigo->text().trimmed().toLongLong());
    condicaoempresa(c, QStringLiteral("o.EMPRESA"));
    gerarelos::condicaosituacoes(c, QStringLiteral("o.SITUACAO"), sCheckListBox1);
}

// Builds the line under the title, such as "TÉCNICO: name - DATA DE CONCLUSÃO: start À end"; the
// prefix tells which date the period refers to.
QString TGeraRelComissaoOSForm::linhafiltro(const QString &prefixo) const
{
    const QString quem = vendedor_.nome->text().isEmpty() ? QStringLiteral("TÉCNICO: ") + tecnico.nome->text()
                                                          : QStringLiteral("VENDEDOR: ") + vendedor_.nome->text();
    return quem + datas.texto(prefixo, QStringLiteral(" À "));
}

void TGeraRelComissaoOSForm::relos()
{
    ui::Condicoes c;
    condicoes(c);
    // An order without DATACONCLUSAO never satisfies the between, so orders still open stay out
    // whatever situations are marked.
    c.adicionar(QStringLiteral("o.DATACONCLUSAO between %1 and %2")
                    .arg(c.parametro(datas.inicio()), c.parametro(datas.fim())));
    auto rel = std::make_unique<TRelComissaoOSForm>(this);
    // Parts and services earn at different percentages, hence two columns: parts of 200 at a
    // COMVENDA of 5% give a VLCOMP of 10, and services of 300 at a COMSERVICO of 10% give a VLCOMS
    // of 30. The sort keys run parallel to the labels in the constructor.
    abrir(*rel->ComissaoQuery,
          QStringLiteral("select o.EMPRESA, o.NORDEM, o.DATACONCLUSAO, o.VLSERVICOS, o.VLPECAS, o.DESCRICAO, "
                         "o.DATACADASTRO, f.COMVENDA, f.COMSERVICO, f.COMS, f.COMP, f.IDFUNCIONARIO, f.NOME, "
                         "%1 as VLCOMP, %2 as VLCOMS "
                         "from ORDEMSERVICO o "
                         "left join FUNCIONARIOS f on f.IDFUNCIONARIO = o.%3 "
                         "where o.IDORDEM is not null")
              .arg(gerarelcomissao::comissao(QStringLiteral("o.VLPECAS"), QStringLiteral("f.COMVENDA")),
                   gerarelcomissao::comissao(QStringLiteral("o.VLSERVICOS"), QStringLiteral("f.COMSERVICO")),
                   colunafuncionario()),
          c,
          {QStringLiteral("o.EMPRESA, o.NORDEM"), QStringLiteral("o.NORDEM"), QStringLiteral("o.DATACONCLUSAO"),
           QStringLiteral("o.NOMECLIENTE")});
    const db::Query &q = *rel->ComissaoQuery;
    const QString moeda = QStringLiteral("R$ #,##0.00");
    // A commission is null when its percentage is null, and such rows add 0 to these totals.
    rel->setCaption(QStringLiteral("qrl_total_serv"), formatfloat(moeda, gerarelcomissao::soma(q, QStringLiteral("VLCOMS"))));
    rel->setCaption(QStringLiteral("qrl_total_prod"), formatfloat(moeda, gerarelcomissao::soma(q, QStringLiteral("VLCOMP"))));
    rel->setCaption(QStringLiteral("QRLabel10"), linhafiltro(QStringLiteral(" - DATA DE CONCLUSÃO: ")));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}

void TGeraRelComissaoOSForm::relreceber()
{
    ui::Condicoes c;
    condicoes(c);
    // A payment date alone is not enough: the receivable must also have the situation "Recebida".
    c.adicionar(QStringLiteral("r.SITUACAO = %1"), QStringLiteral("Recebida"));
    c.adicionar(QStringLiteral("r.DATAPAG between %1 and %2").arg(c.parametro(datas.inicio()), c.parametro(datas.fim())));
    auto rel = std::make_unique<TRelComissaoOSForm>(this);
    // Each receivable of an order is a row of its own, and its whole VALORPAG earns at COMSERVICO,
    // with no split between parts and services. An order of 900 received in three instalments of
    // 300 at 10% gives three rows of 30: commission 90, orders total 900. The third sort key is
    // the payment date here, where relos uses the conclusion date.
    abrir(*rel->ComissaoRecQuery,
          QStringLiteral("select o.IDORDEM, o.EMPRESA, o.NORDEM, o.DATACONCLUSAO, o.DESCRICAO, o.IDCLIENTE, "
                         "o.NOMECLIENTE, o.DATACADASTRO, o.VLTOTAL, f.COMSERVICO, f.COMS, f.IDFUNCIONARIO, f.NOME, "
                         "%1 as VLCOMI, r.VALOR, r.VALORPAG, r.SITUACAO, r.DATAVENCTO, r.DATAPAG "
                         "from ORDEMSERVICO o "
                         "join CONTASREC r on r.IDOS = o.IDORDEM and r.EMPRESA = o.EMPRESA "
                         "left join FUNCIONARIOS f on f.IDFUNCIONARIO = o.%2 and f.EMPRESA = o.EMPRESA "
                         "where o.IDORDEM is not null")
              .arg(gerarelcomissao::comissao(QStringLiteral("r.VALORPAG"), QStringLiteral("f.COMSERVICO")),
                   colunafuncionario()),
          c,
          {QStringLiteral("o.EMPRESA, o.NORDEM"), QStringLiteral("o.NORDEM"), QStringLiteral("r.DATAPAG"),
           QStringLiteral("o.NOMECLIENTE")});
    const db::Query &q = *rel->ComissaoRecQuery;
    const QString moeda = QStringLiteral("R$ #,##0.00");
    // an order received in several instalments counts once in the orders total
    rel->setCaption(QStringLiteral("qrl_total_os2"),
                    formatfloat(moeda, gerarelcomissao::somapordocumento(q, QStringLiteral("IDORDEM"),
                                                                         QStringLiteral("VLTOTAL"))));
    rel->setCaption(QStringLiteral("qrl_total_comissao2"),
                    formatfloat(moeda, gerarelcomissao::soma(q, QStringLiteral("VLCOMI"))));
    rel->setCaption(QStringLiteral("QRLabel18"), linhafiltro(QStringLiteral(" - DATA DE PAGAMENTO: ")));
    rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
    rel->preview(2);
}
