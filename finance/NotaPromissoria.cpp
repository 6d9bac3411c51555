/*
 * Collects the data of a promissory note in a dialog and lays it out as a one-page report. The
 * dialog's preencher can seed the fields from a receivable and its customer, and the user may then
 * edit them; the database is only read. On bt_gerarClick the field values are copied into a
 * TNotaPromissoria2Form, whose visualizar draws the page from that copy alone. The layout uses
 * fixed offsets, so neighbouring numbers depend on each other.
 */
#include "NotaPromissoria.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CampoValor.h"
#include "DM.h"
#include "MovConta.h"
#include "Recibo.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Report.h"

TNotaPromissoriaForm *NotaPromissoriaForm = nullptr;

TNotaPromissoriaForm::TNotaPromissoriaForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NotaPromissoriaForm"));
    setWindowTitle(QStringLiteral("Nota Promissória"));
    auto data = [this](const char *nome) {
        auto *d = new ui::DateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    auto edit = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    dt_emissao = data("dt_emissao");
    dt_vencimento = data("dt_vencimento");
    ed_documento = edit("ed_documento");
    ed_valor = new CampoValor(this);
    ed_valor->setObjectName(QStringLiteral("ed_valor"));
    ed_credor = edit("ed_credor");
    ed_credorcpf = edit("ed_credorcpf");
    ed_pagavel = edit("ed_pagavel");
    ed_emitente = edit("ed_emitente");
    ed_emitentecpf = edit("ed_emitentecpf");
    ed_endereco = edit("ed_endereco");
    mm_obs = new QPlainTextEdit(this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    // Without this, Tab would insert a tab character in the notes instead of moving to the next
    // field.
    mm_obs->setTabChangesFocus(true);
    mm_obs->setMaximumHeight(70);
    bt_gerar = new QPushButton(QStringLiteral("Gerar"), this);
    bt_gerar->setObjectName(QStringLiteral("bt_gerar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    connect(bt_gerar, &QPushButton::clicked, this, &TNotaPromissoriaForm::bt_gerarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto *g = new QGridLayout;
    // The last widget placed in a row raises r, so a field added to that row must go before the
    // one that carries r++. ed_pagavel and ed_endereco span the three columns after their label.
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 0);
    g->addWidget(dt_emissao, r, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento")), r, 2);
    g->addWidget(dt_vencimento, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Documento:")), r, 0);
    g->addWidget(ed_documento, r, 1);
    g->addWidget(rotulo(QStringLiteral("Valor:")), r, 2);
    g->addWidget(ed_valor, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Nome do Credor:")), r, 0);
    g->addWidget(ed_credor, r, 1);
    g->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), r, 2);
    g->addWidget(ed_credorcpf, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Pagável em:")), r, 0);
    g->addWidget(ed_pagavel, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Emitente:")), r, 0);
    g->addWidget(ed_emitente, r, 1);
    g->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), r, 2);
    g->addWidget(ed_emitentecpf, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Endereço:")), r, 0);
    g->addWidget(ed_endereco, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Observações:")), r++, 0);
    g->addWidget(mm_obs, r++, 0, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_gerar);
    b->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(b);
    resize(640, sizeHint().height());
}

TNotaPromissoriaForm::~TNotaPromissoriaForm()
{
    // The pointer may refer to another instance by now, and destroying this one must not clear it.
    if (NotaPromissoriaForm == this)
        NotaPromissoriaForm = nullptr;
}

QString TNotaPromissoriaForm::endereco(const QString &endereco, const QString &numero, const QString &bairro,
                                       const QString &cep, const QString &cidade, const QString &uf)
{
    QString e = endereco.trimmed();
    // Each part brings its own leading separator, so a blank one leaves no stray mark. "Rua A",
    // "10", blank, blank, "Recife" and "PE" give "Rua A, nº 10 - Recife / PE".
    auto parte = [&e](const QString &antes, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            e += antes + valor.trimmed();
    };
    parte(QStringLiteral(", nº "), numero);
    parte(QStringLiteral(" - "), bairro);
    parte(QStringLiteral(" - CEP: "), cep);
    parte(QStringLiteral(" - "), cidade);
    parte(QStringLiteral(" / "), uf);
    return e;
}

// Leaving early keeps whatever the fields already hold: an unknown receivable changes nothing, and
// one without a customer code or a matching customer fills only the fields taken from the
// receivable itself. The creditor, place of payment, issue date and notes are not touched here.
void TNotaPromissoriaForm::preencher(qint64 idcontarec)
{
    try {
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select DATAVENCTO, NDOC, VALOR, CLIENTE, IDCLIENTE, EMPRESA from CONTASREC "
                                "where IDCONTAREC = :id"));
        c.setParam(QStringLiteral("id"), idcontarec);
        c.open();
        if (c.isEmpty())
            return;
        // A null due date keeps the date already in the field, which is today's on a new form.
        if (!c.isNull(QStringLiteral("DATAVENCTO")))
            dt_vencimento->setDate(c.asDate(QStringLiteral("DATAVENCTO")));
        ed_documento->setText(c.asString(QStringLiteral("NDOC")));
        ed_valor->setValor(c.asFloat(QStringLiteral("VALOR")));
        ed_emitente->setText(c.asString(QStringLiteral("CLIENTE")));
        // the issuer is the customer the receivable names by its code, never one with a similar name
        const QString cod = c.asString(QStringLiteral("IDCLIENTE")).trimmed();
        if (cod.isEmpty())
            return;
        db::Query cli(DM->Database, DM->Transaction);
        cli.setSQL(QStringLiteral("select CNPJCPF, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF from CLIENTES "
                                  "where EMPRESA = :empresa and COD = :cod"));
        // Company and code both have to match, so a customer of another company with the same code
        // is not picked.
        cli.setParam(QStringLiteral("empresa"), c.value(QStringLiteral("EMPRESA")));
        cli.setParam(QStringLiteral("cod"), cod);
        cli.open();
        if (cli.isEmpty())
            return;
        ed_emitentecpf->setText(cli.asString(QStringLiteral("CNPJCPF")));
        ed_endereco->setText(endereco(cli.asString(QStringLiteral("ENDERECO")), cli.asString(QStringLiteral("NUMERO")),
                                      cli.asString(QStringLiteral("BAIRRO")), cli.asString(QStringLiteral("CEP")),
                                      cli.asString(QStringLiteral("CIDADE")), cli.asString(QStringLiteral("UF"))));
    } catch (const db::DbError &e) {
        // A database error is reported and ends here; fields set before it keep their new values.
        ui::error(ui::ERRO, e.message(), this);
    }
}

QString TNotaPromissoriaForm::promessa() const
{
    const QDate v = dt_vencimento->date();
    // The format dd pads the day, so the 5th prints as 05. The month name comes from nomemes,
    // since Qt's own month names are not bound to Portuguese.
    return QStringLiteral("Aos ") + v.toString(QStringLiteral("dd")) + QStringLiteral(" dias do mes de ")
           + TReciboForm::nomemes(v.month()) + QStringLiteral(" de ") + v.toString(QStringLiteral("yyyy"))
           + QStringLiteral(", pagarei por esta única via de NOTA PROMISSÓRIA à ") + ed_credor->text()
           + QStringLiteral(" - CPF /CNPJ: ") + ed_credorcpf->text() + QStringLiteral(" ou a sua ordem a quantia de:");
}

void TNotaPromissoriaForm::bt_gerarClick()
{
    // A new object for each click, so the page shows the fields as they are at that moment.
    TNotaPromissoria2Form nota;
    nota.preencher(*this);
    nota.visualizar(this);
}

void TNotaPromissoria2Form::preencher(const TNotaPromissoriaForm &form)
{
    documento = form.ed_documento->text();
    vencimento = form.dt_vencimento->date();
    emissao = form.dt_emissao->date();
    valor = form.ed_valor->valor();
    // The sentence is copied ready-made with the creditor's name and number inside it. The printed
    // note has no creditor fields of its own, so they reach the page only this way.
    promessa = form.promessa();
    pagavel = form.ed_pagavel->text();
    emitente = form.ed_emitente->text();
    emitentecpf = form.ed_emitentecpf->text();
    endereco = form.ed_endereco->text();
    observacoes = form.mm_obs->toPlainText();
}

void TNotaPromissoria2Form::visualizar(QWidget *parent) const
{
    report::Report r(QStringLiteral("Nota Promissória"));
    r.setPage(report::paperMm(210, 150));
    const double w = r.width();
    const QColor sombra(220, 220, 220);
    report::Band &b = r.titleBand(r.height() - 4);
    b.text(0, 0, w, 30, QStringLiteral("NOTA PROMISSÓRIA")).bold().size(16).center();
    // Three boxes share the width with two gaps of 10 between them: for w = 320 each is 100 wide,
    // at x 0, 110 and 220.
    const double caixa = (w - 20) / 3;
    const QStringList rotulos{QStringLiteral("Nº:"), QStringLiteral("Vencimento:"), QStringLiteral("Valor:")};
    const QStringList valores{documento, vencimento.toString(QStringLiteral("dd/MM/yyyy")), formatarvalor(valor)};
    for (int i = 0; i < 3; ++i) {
        const double x = i * (caixa + 10);
        report::Box &bx = b.box(x, 40, caixa, 26);
        bx.fill = sombra;
        b.text(x + 6, 44, 90, 18, rotulos.at(i)).bold().size(10);
        // The value starts where the 90-wide label ends (6 + 90) and stops 6 short of the box's
        // right edge, hence caixa - 102.
        b.text(x + 96, 44, caixa - 102, 18, valores.at(i)).size(10);
    }
    b.text(0, 80, w, 40, promessa).size(10).wrap();
    // The amount in words is followed by a full stop and a run of # marks that takes up the rest
    // of the strip, leaving no blank space where words could be added.
    QString filler = QStringLiteral(".   ");
    for (int i = 0; i < 115; ++i)
        filler += QStringLiteral("# ");
    report::Text &faixa = b.text(0, 124, w, 20, valorextenso(valor) + filler);
    faixa.size(10);
    faixa.background = sombra;
    b.text(0, 148, w, 18, QStringLiteral("em moeda corrente nacional.")).size(10);
    b.text(0, 172, w, 18, QStringLiteral("Pagável em: ") + pagavel).size(10);
    report::Box &painel = b.box(0, 196, w, 110);
    painel.fill = sombra;
    const double esquerda = w * 0.6;
    b.text(8, 204, esquerda, 18, QStringLiteral("Emitente: ") + emitente).size(10);
    b.text(8, 226, esquerda, 18, QStringLiteral("CPF/CNPJ: ") + emitentecpf).size(10);
    b.text(8, 248, 70, 18, QStringLiteral("Endereço:")).size(10);
    // The address may wrap over a height of 54 and so ends at 302, just inside the panel's lower
    // edge at 306 (196 + 110).
    b.text(78, 248, esquerda - 78, 54, endereco).size(9).wrap();
    b.text(esquerda + 10, 214, w - esquerda - 18, 18,
           emissao.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + TReciboForm::nomemes(emissao.month())
               + QStringLiteral(" de ") + emissao.toString(QStringLiteral("yyyy")))
        .size(10)
        .center();
    b.hline(esquerda + 20, 276, w - esquerda - 38);
    b.text(esquerda + 10, 280, w - esquerda - 18, 16, QStringLiteral("Assinatura")).size(9).center();
    // The notes start 10 below the panel and end at r.height() - 14, which is 10 above the end of
    // the band.
    b.text(0, 316, w, r.height() - 330, observacoes).size(9).wrap();
    r.preview(parent);
}
