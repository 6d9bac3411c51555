/*
 * Edits one slip row through controls bound to DM->ContasRec_BoletosQuery, beside read-only facts
 * of the receivable taken from DM->ContasRecBoletosQuery. The constructor binds and lays out the
 * controls, and the first show copies the receivable's data into the plain fields. Typing in
 * either daily interest field writes the other's column, with the receivable's value as the base.
 * Gravar posts and commits before closing, while leaving without it makes done cancel the pending
 * edit. Both queries are shared through DM, so they must be positioned before the form is shown.
 */
#include "CadBoleto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "DM.h"
#include "MovConta.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TCadBoletoForm *CadBoletoForm = nullptr;

namespace {

// Reads a typed number in Brazilian notation: "R$ 1.234,56" gives 1234.56 and "0,5 %" gives 0.5.
// Empty or half-typed text that does not parse counts as 0, so the handlers can run at each
// keystroke.
double cadBoletoNumero(const QString &texto)
{
    QString t = texto;
    t.remove(QStringLiteral("R$")).remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    return ok ? v : 0.0;
}

} // namespace

TCadBoletoForm::TCadBoletoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CadBoletoForm"));
    setWindowTitle(QStringLiteral("Boleto"));
    db::Dataset *b = DM->ContasRec_BoletosQuery;
    for (const char *c : {"MORADIARIAP", "MORADIARIA", "MULTA"})
        b->setDisplayFormat(QString::fromLatin1(c), QStringLiteral("2"));

    // Plain line edits, not bound to a dataset: FormShow fills them and nothing in them is written
    // back.
    auto fixo = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    ed_sacado = fixo("ed_sacado");
    ed_ndoc = fixo("ed_ndoc");
    ed_parcela = fixo("ed_parcela");
    ed_emissao = fixo("ed_emissao");
    ed_vencimento = fixo("ed_vencimento");
    ed_valor = fixo("ed_valor");
    ed_valor->setAlignment(Qt::AlignRight);

    auto edit = [this, b](const char *coluna, const char *nome) {
        auto *e = new ui::DBEdit(b, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    ed_nossonumero = edit("NOSSONUMERO", "ed_nossonumero");
    cb_especie = new ui::DBComboBox(b, QStringLiteral("ESPECIE2"),
                                    {QStringLiteral("DM"), QStringLiteral("DS"), QStringLiteral("NP"),
                                     QStringLiteral("DV"), QStringLiteral("PD")},
                                    this);
    cb_especie->setObjectName(QStringLiteral("cb_especie"));
    // Editable, so a kind outside the listed codes can be typed too.
    cb_especie->setEditable(true);
    cb_aceite = new ui::DBComboBox(b, QStringLiteral("ACEITE"), {QStringLiteral("Sim"), QStringLiteral("Não")}, this);
    cb_aceite->setObjectName(QStringLiteral("cb_aceite"));
    ed_morap = edit("MORADIARIAP", "ed_morap");
    ed_mora = edit("MORADIARIA", "ed_mora");
    ed_multa = edit("MULTA", "ed_multa");
    for (ui::DBEdit *e : {ed_morap, ed_mora, ed_multa})
        e->setAlignment(Qt::AlignRight);
    mm_instrucao = new ui::DBMemo(b, QStringLiteral("INSTRUCAO"), this);
    mm_instrucao->setObjectName(QStringLiteral("mm_instrucao"));
    mm_demonstrativo = new ui::DBMemo(b, QStringLiteral("DEMONSTRATIVO"), this);
    mm_demonstrativo->setObjectName(QStringLiteral("mm_demonstrativo"));
    ed_nossonumcompleto = edit("NOSSONUMCOMPLETO", "ed_nossonumcompleto");
    // textEdited fires for the user's typing and not for setText, so a field refreshed by program
    // does not start its own handler and the two do not chase each other.
    connect(ed_morap, &QLineEdit::textEdited, this, &TCadBoletoForm::ed_morapChange);
    connect(ed_mora, &QLineEdit::textEdited, this, &TCadBoletoForm::ed_moraChange);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Push buttons in a QDialog are auto-default; without this, Enter in a field could press
    // Gravar.
    for (QPushButton *bt : {bt_gravar, bt_cancelar})
        bt->setAutoDefault(false);
    ui::aoclicar(bt_gravar, this, &TCadBoletoForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto com = [this, &rotulo](const QString &antes, QWidget *campo, const QString &depois) {
        auto *l = new QHBoxLayout;
        if (!antes.isEmpty())
            l->addWidget(rotulo(antes));
        l->addWidget(campo, 1);
        if (!depois.isEmpty())
            l->addWidget(rotulo(depois));
        return l;
    };
    auto *g = new QGridLayout;
    // Grid row counter: the last widget of a row advances it with r++, so a field added to a row
    // goes before that one.
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Sacado")), r, 0);
    g->addWidget(ed_sacado, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Número do Documento")), r, 0);
    g->addWidget(ed_ndoc, r, 1);
    g->addWidget(rotulo(QStringLiteral("Parcela")), r, 2);
    g->addWidget(ed_parcela, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 0);
    g->addWidget(ed_emissao, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Vencimento")), r, 2);
    g->addWidget(ed_vencimento, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Valor")), r, 0);
    g->addWidget(ed_valor, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Nosso Número")), r, 0);
    g->addWidget(ed_nossonumero, r, 1);
    g->addWidget(rotulo(QStringLiteral("Espécie Doc.")), r, 2);
    g->addWidget(cb_especie, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Aceite")), r, 0);
    g->addWidget(cb_aceite, r, 1);
    g->addWidget(rotulo(QStringLiteral("Multa")), r, 2);
    g->addLayout(com(QString(), ed_multa, QStringLiteral(" %")), r++, 3);
    g->addWidget(rotulo(QStringLiteral("Valor Mora Diária")), r, 0);
    g->addLayout(com(QString(), ed_morap, QStringLiteral(" %")), r, 1);
    g->addLayout(com(QStringLiteral("R$ "), ed_mora, QString()), r++, 3);
    g->addWidget(rotulo(QStringLiteral("Instruções:")), r++, 0, 1, 4);
    g->addWidget(mm_instrucao, r++, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Demonstrativo")), r++, 0, 1, 4);
    g->addWidget(mm_demonstrativo, r++, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Nosso Número Completo (p/ Retorno)")), r, 0, 1, 2);
    g->addWidget(ed_nossonumcompleto, r++, 2, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(botoes);
    resize(640, 560);
}

TCadBoletoForm::~TCadBoletoForm()
{
    // Clears the global only when it points here, so destroying one form leaves a pointer to
    // another intact.
    if (CadBoletoForm == this)
        CadBoletoForm = nullptr;
}

void TCadBoletoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can repeat, for example after hide and show; the receivable's data is copied
    // just once.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadBoletoForm::FormShow()
{
    const db::Dataset *r = DM->ContasRecBoletosQuery;
    if (!r->active() || r->recNo() < 0)
        return;
    auto texto = [r](const char *c) { return r->asString(QString::fromLatin1(c)); };
    auto data = [r](const char *c) { return r->asDate(QString::fromLatin1(c)).toString(QStringLiteral("dd/MM/yyyy")); };
    ed_sacado->setText(texto("IDCLIENTE") + QStringLiteral(" - ") + texto("CLIENTE"));
    ed_ndoc->setText(texto("NDOC"));
    ed_parcela->setText(texto("PARCELA"));
    ed_emissao->setText(data("DATACAD"));
    ed_vencimento->setText(data("DATAVENCTO"));
    ed_valor->setText(formatarvalor(valorreceber()));
}

// Base of both interest conversions; 0 stands for no current row as well as for a zero value.
double TCadBoletoForm::valorreceber() const
{
    const db::Dataset *r = DM->ContasRecBoletosQuery;
    return r->active() && r->recNo() >= 0 ? r->asFloat(QStringLiteral("VALOR")) : 0.0;
}

void TCadBoletoForm::ed_morapChange()
{
    db::Dataset *b = DM->ContasRec_BoletosQuery;
    if (!b->editing())
        return;
    const double percentual = cadBoletoNumero(ed_morap->text());
    // A receivable of 300.00 at 0.5 % gives 300 * 0.5 / 100 = 1.50 a day. Text that does not parse
    // stores 0.
    b->setValue(QStringLiteral("MORADIARIA"), arredondarvalor(valorreceber() * percentual / 100.0));
}

void TCadBoletoForm::ed_moraChange()
{
    db::Dataset *b = DM->ContasRec_BoletosQuery;
    const double valor = valorreceber();
    // A zero value would be the divisor below; the percentage column then keeps what it had.
    if (!b->editing() || valor == 0)
        return;
    // The reverse step: 1.50 on 300.00 gives 1.50 / 300 * 100 = 0.5. Unlike the amount, the
    // percentage does not go through arredondarvalor.
    b->setValue(QStringLiteral("MORADIARIAP"), cadBoletoNumero(ed_mora->text()) / valor * 100.0);
}

void TCadBoletoForm::bt_gravarClick()
{
    db::Dataset *b = DM->ContasRec_BoletosQuery;
    try {
        // Posting ends the edit state, so done finds nothing to cancel after accept. A database
        // error in post or commit is shown and the form stays open.
        if (b->editing())
            b->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

// accept, reject and the window's close button all end here, so this one place covers them.
void TCadBoletoForm::done(int r)
{
    // closing without "Gravar" leaves the slip as it was
    if (DM->ContasRec_BoletosQuery->editing())
        DM->ContasRec_BoletosQuery->cancel();
    QDialog::done(r);
}
