/*
 * Turns the fields of one dialog into a receipt and sends it to a page report, a text printer or a
 * port. The first show loads the remembered texts, the model and today's date; the payer, the
 * amount and its purpose come from the caller or the user. Editing the amount rewrites its words
 * in sEdit2, and the generate button branches on the checked model. The two text models get their
 * lines from const methods that take the letterhead as an argument and touch no device, while the
 * page model builds its report directly. Ending the dialog through done writes the remembered
 * texts and the model back.
 */
#include "Recibo.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CampoValor.h"
#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "MovConta.h"
#include "TextPrint.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Report.h"

// The constructor does not set this, so whoever creates the dialog assigns it; the destructor
// takes it back.
TReciboForm *ReciboForm = nullptr;

namespace {

// FormShow and done both take the path from here, so that what one writes the other reads back.
QString reciboParametros()
{
    return QDir(appDir()).filePath(QStringLiteral("parametros.ini"));
}

// "R$ 1.234,56"
QString reciboMoeda(double valor)
{
    return formatarvalor(valor);
}

} // namespace

TReciboForm::TReciboForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReciboForm"));
    setWindowTitle(QStringLiteral("Recibo"));
    auto edit = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    // Qt's default tab order is the order of creation: focus runs from the payer through the
    // amount and the date, then to title and issuer, although the title stands at the top of the
    // grid.
    sEdit1 = edit("sEdit1");
    AdvEdit1 = new CampoValor(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    sEdit2 = edit("sEdit2");
    sEdit3 = edit("sEdit3");
    sEdit4 = edit("sEdit4");
    sEdit5 = edit("sEdit5");
    sEdit6 = edit("sEdit6");
    sEdit7 = edit("sEdit7");
    sEdit8 = edit("sEdit8");
    sEdit9 = edit("sEdit9");
    sEdit11 = edit("sEdit11");
    sEdit10 = edit("sEdit10");
    sEdit7->setMaximumWidth(40);
    sEdit9->setMaximumWidth(60);

    sRadioGroup1 = new QGroupBox(QStringLiteral("Vias"), this);
    sRadioGroup1->setObjectName(QStringLiteral("sRadioGroup1"));
    vias = new QButtonGroup(this);
    auto *lv = new QVBoxLayout(sRadioGroup1);
    int i = 0;
    // The ids follow the list: 0 for one copy and 1 for two, the value duasvias tests.
    for (const QString &t : {QStringLiteral("1 via"), QStringLiteral("2 vias")}) {
        auto *b = new QRadioButton(t, sRadioGroup1);
        vias->addButton(b, i++);
        lv->addWidget(b);
    }
    vias->button(0)->setChecked(true);
    sRadioGroup2 = new QGroupBox(QStringLiteral("Modelo"), this);
    sRadioGroup2->setObjectName(QStringLiteral("sRadioGroup2"));
    modelos = new QButtonGroup(this);
    auto *lm = new QVBoxLayout(sRadioGroup2);
    i = 0;
    // The order must match the enum Modelo: the ids 0, 1 and 2 are compared with its values and
    // stored as "modelopadrao", so a reordered list would also change the meaning of saved
    // settings.
    for (const QString &t : {QStringLiteral("Jato Tinta"), QStringLiteral("Matricial"), QStringLiteral("Cupom")}) {
        auto *b = new QRadioButton(t, sRadioGroup2);
        modelos->addButton(b, i++);
        lm->addWidget(b);
    }
    modelos->button(JatoTinta)->setChecked(true);
    // idClicked comes with a click and not with setChecked, which is why setModelo calls
    // modeloClick itself.
    connect(modelos, &QButtonGroup::idClicked, this, [this] { modeloClick(); });

    bt_gerar = new QPushButton(QStringLiteral("Gerar"), this);
    bt_gerar->setObjectName(QStringLiteral("bt_gerar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    connect(bt_gerar, &QPushButton::clicked, this, &TReciboForm::bt_gerarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvEdit1, &QLineEdit::editingFinished, this, &TReciboForm::AdvEdit1Exit);
    // textEdited is emitted for typing but not for setText. Code that fills in the amount has to
    // call AdvEdit1Exit if the words must be there before the field is edited or left.
    connect(AdvEdit1, &QLineEdit::textEdited, this, &TReciboForm::AdvEdit1Exit);

    auto *g = new QGridLayout;
    // r is the current grid row: a label uses it as it is and the field that closes the row
    // advances it, so a row can be inserted without renumbering the others.
    int r = 0;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Título:")), r, 0);
    g->addWidget(sEdit11, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Recebi(emos) do Sr(a):")), r, 0);
    g->addWidget(sEdit1, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("a quantia de:")), r, 0);
    auto *quantia = new QHBoxLayout;
    quantia->addWidget(rotulo(QStringLiteral("R$ ")));
    quantia->addWidget(AdvEdit1);
    quantia->addWidget(sEdit2, 3);
    g->addLayout(quantia, r++, 1, 1, 3);
    g->addWidget(sEdit3, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Correspondente a:")), r, 0);
    g->addWidget(sEdit4, r++, 1, 1, 3);
    g->addWidget(sEdit5, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("E para clareza firmamos o presente.")), r++, 1, 1, 3);
    auto *data = new QHBoxLayout;
    data->addWidget(sEdit6, 3);
    data->addWidget(rotulo(QStringLiteral(",")));
    data->addWidget(sEdit7);
    data->addWidget(rotulo(QStringLiteral("de")));
    data->addWidget(sEdit8, 2);
    data->addWidget(rotulo(QStringLiteral("de")));
    data->addWidget(sEdit9);
    g->addWidget(rotulo(QStringLiteral("Cidade, dia, mês (por extenso), ano:")), r, 0);
    g->addLayout(data, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Emitente:")), r, 0);
    g->addWidget(sEdit10, r++, 1, 1, 3);
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(sRadioGroup1);
    opcoes->addWidget(sRadioGroup2);
    opcoes->addStretch();
    auto *botoes = new QVBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gerar);
    botoes->addWidget(bt_fechar);
    opcoes->addLayout(botoes);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(opcoes);
    resize(720, sizeHint().height());
}

TReciboForm::~TReciboForm()
{
    // Cleared only when it points to this dialog; another instance may hold the global by now.
    if (ReciboForm == this)
        ReciboForm = nullptr;
}

// checkedId answers -1 when no button is checked; the maximum turns that into 0, JatoTinta.
int TReciboForm::modelo() const
{
    return std::max(0, modelos->checkedId());
}

// An id without a button, such as 5, leaves the selection as it was.
void TReciboForm::setModelo(int m)
{
    if (auto *b = modelos->button(m)) {
        b->setChecked(true);
        modeloClick();
    }
}

bool TReciboForm::duasvias() const
{
    return vias->checkedId() == 1;
}

// Months count from 1, so 3 reads nomes[2], "Março"; 0 or 13 gives an empty text instead of
// reading outside the table.
QString TReciboForm::nomemes(int mes)
{
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

// A dialog can be shown several times. The flag limits FormShow to the first one, so that hiding
// and showing again does not throw away what the user typed.
void TReciboForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Overwrites the city, title, issuer and date fields, so values a caller puts there before the
// first show are lost. Payer, amount and purpose are left alone.
void TReciboForm::FormShow()
{
    const IniFile ini(reciboParametros());
    const QString secao = QStringLiteral("recibo");
    sEdit6->setText(ini.readString(secao, QStringLiteral("cidade")));
    sEdit11->setText(ini.readString(secao, QStringLiteral("titulo")));
    sEdit10->setText(ini.readString(secao, QStringLiteral("emitente")));
    bool ok = false;
    const int m = ini.readString(secao, QStringLiteral("modelopadrao")).toInt(&ok);
    // A value that is no number or lies outside 0 to 2 keeps the model already checked.
    if (ok && m >= JatoTinta && m <= Cupom)
        setModelo(m);
    const QDate hoje = QDate::currentDate();
    sEdit7->setText(hoje.toString(QStringLiteral("dd")));
    sEdit9->setText(hoje.toString(QStringLiteral("yyyy")));
    sEdit8->setText(nomemes(hoje.month()));
}

void TReciboForm::AdvEdit1Exit()
{
    sEdit2->setText(valorextenso(AdvEdit1->valor()));
}

// The coupon has a single copy: the choice goes back to "1 via" before the group is disabled, so
// duasvias cannot stay true from another model. Leaving the coupon enables the group again but
// does not bring back an earlier "2 vias".
void TReciboForm::modeloClick()
{
    if (modelo() == Cupom) {
        vias->button(0)->setChecked(true);
        sRadioGroup1->setEnabled(false);
    } else {
        sRadioGroup1->setEnabled(true);
    }
}

// accept and reject both end here, so the texts and the model are stored even when no receipt was
// generated.
void TReciboForm::done(int r)
{
    IniFile ini(reciboParametros());
    const QString secao = QStringLiteral("recibo");
    ini.writeString(secao, QStringLiteral("cidade"), sEdit6->text());
    ini.writeString(secao, QStringLiteral("titulo"), sEdit11->text());
    ini.writeString(secao, QStringLiteral("emitente"), sEdit10->text());
    ini.writeString(secao, QStringLiteral("modelopadrao"), QString::number(modelo()));
    QDialog::done(r);
}

// Gives four lines, empty ones when the company has no CONFIG row. After a database error the user
// is told and the lines gathered so far are returned; the text models then print with a shorter
// heading or none.
QStringList TReciboForm::cabecalho()
{
    QStringList cab;
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select CAB1, CAB2, CAB3, CAB4, V_MOD_CUPOMCOL from CONFIG where EMPRESA = :e"));
        q.setParam(QStringLiteral("e"), empresaatual());
        q.open();
        for (const char *c : {"CAB1", "CAB2", "CAB3", "CAB4"})
            cab << (q.isEmpty() ? QString() : q.asString(QString::fromLatin1(c)));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message());
    }
    return cab;
}

// Only what goes through texto is wrapped at n columns; heading, title and issuer are centred as
// single lines. The amount in words is not part of this model.
QStringList TReciboForm::linhascupom(const QStringList &cab, int n, const QDateTime &quando) const
{
    textprint::Document d;
    for (const QString &linha : cab)
        d.println(0, CentralizarTexto(RemoverAcentos(linha), n));
    d.repeat(0, QLatin1Char('='), n, true);
    d.println(0, CentralizarTexto(sEdit11->text(), n));
    d.newLine();
    d.println(0, QStringLiteral("DATA: ") + quando.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                     + quando.toString(QStringLiteral("hh:mm")));
    auto texto = [&d, n](const QString &t) {
        for (const QString &l : textprint::quebrarpalavras(t, n))
            d.println(0, l);
    };
    texto(QStringLiteral("RECEBEMOS DE: ") + sEdit1->text());
    // QString::number always writes a point and no thousands separator, so 1234.5 becomes
    // "1234.50" and prints as "1234,50".
    texto(QStringLiteral("A QUANTIA DE: R$ ")
          + QString::number(AdvEdit1->valor(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    texto(QStringLiteral("CORRESPONDENTE: ") + sEdit4->text());
    texto(sEdit5->text());
    d.newLine(2);
    d.repeat(0, QLatin1Char('-'), n, true);
    d.println(0, CentralizarTexto(sEdit10->text(), n));
    d.newLine(9);
    return d.lines();
}

// Both copies go into one list, separated by blank lines, so they leave as one document.
QStringList TReciboForm::linhasmatricial(const QStringList &cab) const
{
    textprint::Document d;
    const int copias = duasvias() ? 2 : 1;
    for (int c = 0; c < copias; ++c) {
        if (c > 0)
            d.newLine(9); // ends the issuer's line, then eight empty lines
        for (const QString &linha : cab)
            d.println(0, linha);
        d.newLine();
        d.repeat(0, QLatin1Char('-'), 80, true);
        d.println(0, CentralizarTexto(sEdit11->text(), 80));
        d.repeat(0, QLatin1Char('-'), 80, true);
        d.newLine();
        // long texts go on to the next lines, broken between words
        auto texto = [&d](const QString &t) {
            for (const QString &l : textprint::quebrarpalavras(t, 80))
                d.println(0, l);
        };
        texto(QStringLiteral("Recebi(emos) do Sr(a) ") + sEdit1->text());
        d.newLine();
        // The figure comes from AdvEdit1 but the words are taken from sEdit2 as they stand, so
        // wording changed by hand is what prints.
        texto(QStringLiteral("a quantia de [ ") + reciboMoeda(AdvEdit1->valor()) + QStringLiteral(" ] ") + sEdit2->text());
        texto(sEdit3->text());
        texto(QStringLiteral("Correspondente a ") + sEdit4->text());
        texto(sEdit5->text());
        d.newLine();
        d.println(0, QStringLiteral("E para clareza firmo(amos) o presente."));
        d.newLine(4);
        d.println(0, CompletarEsquerda(sEdit6->text() + QStringLiteral(", ") + sEdit7->text() + QStringLiteral(" de ")
                                           + sEdit8->text() + QStringLiteral(" de ") + sEdit9->text(),
                                       80));
        d.newLine(2);
        d.println(0, CompletarEsquerda(QString(25, QLatin1Char('-')), 80));
        // print leaves this line open, and the newLine at the start of a second copy closes it.
        // With println here the gap between the copies would grow by one line.
        d.print(0, CompletarEsquerda(sEdit10->text(), 80));
    }
    return d.lines();
}

// The dialog stays open afterwards, so the same data can be generated again or in another model.
void TReciboForm::bt_gerarClick()
{
    switch (modelo()) {
    case Matricial: matricial(); break;
    case Cupom: cupom(); break;
    default: jatotinta(); break;
    }
}

void TReciboForm::cupom()
{
    // 40 columns apply unless CONFIG holds a positive number; null, zero and negative values keep
    // the 40. If the query fails nothing is sent to the port.
    int n = 40;
    try {
        const QVariant v = db::Query::scalar(DM->Transaction,
                                             QStringLiteral("select V_MOD_CUPOMCOL from CONFIG where EMPRESA = :e"),
                                             {{QStringLiteral("e"), empresaatual()}});
        if (v.toInt() > 0)
            n = v.toInt();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // The clock is read once, so the date and the time on the coupon belong to the same moment.
    const QDateTime quando = momento.isValid() ? momento : QDateTime::currentDateTime();
    textprint::writeToPort(textprint::portName(), linhascupom(cabecalho(), n, quando), windowTitle());
}

void TReciboForm::matricial()
{
    textprint::Printer vdo(windowTitle());
    vdo.readSettings(IniFile(configIniPath()));
    vdo.beginDoc();
    for (const QString &linha : linhasmatricial(cabecalho()))
        vdo.println(0, linha);
    vdo.endDoc(this);
}

void TReciboForm::jatotinta()
{
    // Rereads the configuration before the letterhead is taken, and only when the query is open
    // and stands on a row.
    if (DM->ConfigQuery->active() && DM->ConfigQuery->recNo() >= 0) {
        try {
            DM->ConfigQuery->refresh();
        } catch (const db::DbError &) {
            // the letterhead as last read
        }
    }
    const report::Letterhead cab = report::Letterhead::current();
    report::Report r(windowTitle());
    const double w = r.width();
    // Half a page less 2 units, so that two copies fit on one sheet: a height of 1000 gives bands
    // of 498, together 996.
    const double altura = r.height() / 2 - 2;
    const int copias = duasvias() ? 2 : 1;
    int copia = 0;
    report::Section &s = r.section();
    // times keeps the number of the running copy in copia, which beforePrint reads. It is a local
    // variable, so the report must be finished with before this method returns.
    s.rows = report::times(copias, &copia);
    report::Band &b = s.detail(altura);
    report::addLetterhead(b, cab, 0, 0, w, true);
    b.text(0, 80, w, 26, sEdit11->text()).bold().size(16).center();
    b.text(0, 120, 150, 18, QStringLiteral("Recebi(emos) do Sr(a)")).size(10);
    b.text(150, 120, w - 150, 18, sEdit1->text()).bold().size(10);
    b.text(0, 148, 150, 18, QStringLiteral("a quantia de")).size(10);
    const QString extenso = sEdit2->text();
    // When the words are just "zero", in upper or lower case, neither figure nor words print and
    // the first grey band stays empty.
    const bool zero = extenso.trimmed().compare(QStringLiteral("zero"), Qt::CaseInsensitive) == 0;
    // the words go on from the first band to the second, broken between words; what still does
    // not fit prints in a smaller font, never cut
    QString linha1 = zero ? QString()
                          : QStringLiteral("[ ") + reciboMoeda(AdvEdit1->valor()) + QStringLiteral(" ] ") + extenso;
    QString linha2 = sEdit3->text();
    report::Text &faixa1 = b.text(150, 148, w - 150, 18);
    faixa1.size(10).fit();
    // The font is read after size(10), so the measurement uses the size the band starts with.
    const QFontMetricsF medida(faixa1.font);
    // Keeps 5% in reserve: a band 600 wide takes text up to 570.
    const double cabe = (w - 150) * 0.95;
    if (medida.horizontalAdvance(linha1) > cabe) {
        // Steps back from space to space until the part before it fits. If "[ R$ 60,00 ] sessenta
        // reais" is too wide but its first 21 characters fit, corte is 21, "reais" moves to the
        // front of linha2 and linha1 ends at "sessenta". Testing corte > 0 first also keeps the
        // start position from becoming -1, which lastIndexOf would take as the end of the text.
        qsizetype corte = linha1.lastIndexOf(QLatin1Char(' '));
        while (corte > 0 && medida.horizontalAdvance(linha1.left(corte)) > cabe)
            corte = linha1.lastIndexOf(QLatin1Char(' '), corte - 1);
        if (corte > 0) {
            linha2 = linha1.mid(corte + 1) + (linha2.isEmpty() ? QString() : QStringLiteral(" ") + linha2);
            linha1.truncate(corte);
        }
    }
    faixa1.setText(linha1);
    faixa1.background = QColor(Qt::lightGray);
    report::Text &faixa2 = b.text(150, 170, w - 150, 18, linha2);
    faixa2.size(10).fit();
    faixa2.background = QColor(Qt::lightGray);
    b.text(0, 200, 150, 18, QStringLiteral("Correspondente a")).size(10);
    b.text(150, 200, w - 150, 18, sEdit4->text()).size(10);
    b.text(150, 220, w - 150, 18, sEdit5->text()).size(10);
    b.text(0, 252, w, 18, QStringLiteral("E para clareza firmo(amos) o presente.")).size(10);
    b.text(0, 290, w, 18,
           sEdit6->text() + QStringLiteral(", ") + sEdit7->text() + QStringLiteral(" de ") + sEdit8->text()
               + QStringLiteral(" de ") + sEdit9->text())
        .size(10)
        .right();
    b.hline(w / 2 - 150, 360, 300);
    b.text(w / 2 - 200, 364, 400, 18, sEdit10->text()).size(10).center();
    report::Line &corte = b.hline(0, altura - 6, w);
    corte.dotted();
    // Evaluated for each copy: the dotted cutting line shows under the first of two copies, not
    // under the second and not under a single one. Returning true lets the band print.
    b.beforePrint = [&corte, &copia, copias] {
        corte.enabled = copias == 2 && copia == 0;
        return true;
    };
    r.preview(this);
}
