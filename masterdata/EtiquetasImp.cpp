/*
 * Keeps a queue of product labels in the database and prints it whole, either as one raw job for a
 * label printer or through the sheet report of TEtiquetasImp2Form. The form's handlers change the
 * queue through DM->EtiquetasQuery or through direct SQL on DM->Transaction, and commit with
 * commitRetaining. Printing does not take its rows from the grid: layout and fila read the layout
 * and the queue again, and pplb turns the two into printer commands. DM must exist before the form
 * is built, because the constructor binds the grid to its dataset.
 */
#include "EtiquetasImp.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DM.h"
#include "EtiquetasConf.h"
#include "EtiquetasImp2.h"
#include "IniFile.h"
#include "TextPrint.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "ui/AbrirTela.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TEtiquetasImpForm *EtiquetasImpForm = nullptr;

namespace etiquetas {

namespace {

// Copies the whole result into maps keyed by column name, so the rows outlive the query, which
// ends with this function. No rows give an empty list; database errors are not caught here but by
// the form's handlers.
QList<QVariantMap> linhas(db::Transaction *tra, const QString &sql)
{
    db::Query q(tra->database(), tra);
    q.setSQL(sql);
    q.open();
    QList<QVariantMap> l;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap m;
        for (const db::FieldDef &f : q.fields())
            m.insert(f.name, q.value(f.name));
        l << m;
    }
    return l;
}

// A text of a command: on one line (a line break or any other control character would start
// a command of its own), quotes and backslashes escaped as the printer language wants them,
// so that no text can end the command early.
QByteArray texto(const QString &t)
{
    QByteArray b = RemoverAcentos(linhaunica(t)).toLatin1();
    // Backslashes must be doubled before quotes are escaped: a"b becomes a\"b, whereas in the
    // other order the backslash just added would itself be doubled and the quote would end the
    // text.
    b.replace("\\", "\\\\");
    b.replace("\"", "\\\"");
    return '"' + b + '"';
}

// The barcode type of the layout as a parameter of the command: letters and digits only (the
// printer's type codes), so that a typed comma, quote or line break cannot add parameters or
// commands.
QByteArray tipobarras(const QString &tipo)
{
    QByteArray b;
    // Characters outside the three ranges are dropped, not replaced: 1a,5 gives 1a5, and a type
    // with no letter or digit leaves the parameter empty.
    for (const char c : RemoverAcentos(tipo.trimmed()).toLatin1())
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            b += c;
    return b;
}

} // namespace

// Takes the row with the lowest IDETIQUETASCONF if there are several. From the empty map of a
// missing row every number reads as 0 and every switch as off, so pplb then produces just its N
// and P1 lines.
QVariantMap layout(db::Transaction *tra)
{
    const QList<QVariantMap> l =
        linhas(tra, QStringLiteral("select first 1 * from ETIQUETASCONF order by IDETIQUETASCONF"));
    return l.isEmpty() ? QVariantMap() : l.first();
}

QList<QVariantMap> fila(db::Transaction *tra)
{
    // The order decides which label gets which position on the paper; abrirfila, which fills the
    // grid, asks for no order.
    return linhas(tra, QStringLiteral("select * from ETIQUETAS order by IDETIQUETA"));
}

// Composes the entire queue as one image. Each label's fields are the layout's positions plus two
// offsets: coluna, worked out anew for each label, and the running Campo::vert, which grows from
// row to row.
QByteArray pplb(const QVariantMap &conf, const QList<QVariantMap> &fila)
{
    // A missing, null or non-numeric column counts as 0.
    auto num = [&conf](const QString &c) { return conf.value(c).toInt(); };
    // A field is on only when the column named like its key holds 1; other numbers leave it off.
    auto liga = [&conf](const char *c) { return conf.value(QString::fromLatin1(c)).toInt() == 1; };
    const int colunas = num(QStringLiteral("ETQ_COLUNAS"));
    const int deslocamento = num(QStringLiteral("ETQ_VERT")); // sideways between label columns
    const int avanco = num(QStringLiteral("ETQ_HORIZ"));      // down between label rows
    struct Campo {
        // Names the switch column and, with _HORIZ, _VERT, _FONTE or _SUFIXO added, the field's
        // other columns.
        const char *chave;
        // Queue column with the value; empty for OUTRO, which prints its front text alone.
        const char *var;
        // Formatted as money; a null price reads as 0 and is still printed.
        bool preco;
        // Whether the _SUFIXO text goes in; despite the column's name it is put before the value.
        bool prefixo;
        // Starts at the _VERT column and moves down after each complete row of labels.
        int vert;
    };
    Campo campos[] = {
        {"CODIGO", "VAR1", false, true, 0},  {"REFERENCIA", "VAR2", false, true, 0},
        {"DESCRICAO", "VAR3", false, true, 0}, {"PRECO1", "VAR5", true, true, 0},
        {"PRECO2", "VAR6", true, true, 0},   {"PRECO3", "VAR7", true, true, 0},
        {"CODBARRAS", "VAR4", false, false, 0}, {"OUTRO", "", false, true, 0},
        {"OBS", "VAR8", false, false, 0},
    };
    for (Campo &c : campos)
        c.vert = num(QString::fromLatin1(c.chave) + QStringLiteral("_VERT"));

    QByteArray job = "N\r\n";
    int n = 0;
    for (const QVariantMap &etq : fila) {
        // Counting starts at 1, so n % colunas is 0 at the last label of a row.
        ++n;
        int coluna = 0;
        // With three columns and ETQ_VERT 270, labels 1, 2 and 3 are shifted by 0, 270 and 540,
        // and label 4 is back at 0. With two columns, odd labels get 0 and even ones 270.
        if (colunas == 2)
            coluna = n % 2 == 0 ? deslocamento : 0;
        else if (colunas == 3)
            coluna = (n % 3 == 1) ? 0 : (n % 3 == 2 ? deslocamento : 2 * deslocamento);
        for (const Campo &c : campos) {
            if (!liga(c.chave))
                continue;
            const QString chave = QString::fromLatin1(c.chave);
            const QByteArray h = QByteArray::number(num(chave + QStringLiteral("_HORIZ")) + coluna);
            const QByteArray v = QByteArray::number(c.vert);
            if (chave == QLatin1String("CODBARRAS")) {
                const QString codigo = etq.value(QStringLiteral("VAR4")).toString().trimmed();
                // Without a code the barcode command is left out; a text field, in contrast, is
                // sent even when its value is empty.
                if (codigo.isEmpty())
                    continue;
                job += "B" + h + "," + v + ",0," + tipobarras(conf.value(QStringLiteral("CODBARRAS_TIPO")).toString())
                       + "," + QByteArray::number(num(QStringLiteral("CODBARRAS_FINA"))) + ","
                       + QByteArray::number(num(QStringLiteral("CODBARRAS_LARGA"))) + ","
                       + QByteArray::number(num(QStringLiteral("CODBARRAS_ALTURA"))) + ",B," + texto(codigo) + "\r\n";
                continue;
            }
            QString valor = c.prefixo ? conf.value(chave + QStringLiteral("_SUFIXO")).toString() : QString();
            if (*c.var) {
                const QVariant x = etq.value(QString::fromLatin1(c.var));
                valor += c.preco ? formatfloat(QStringLiteral("R$ #,##0.00"), x.toDouble()) : x.toString();
            }
            // The cut counts the front text too: with 6 characters in front, 19 of the description
            // remain. It comes before texto adds its escapes, so it cannot split an escaped pair.
            if (chave == QLatin1String("DESCRICAO"))
                valor = valor.left(25);
            job += "A" + h + "," + v + ",0," + QByteArray::number(num(chave + QStringLiteral("_FONTE"))) + ",1,1,N,"
                   + texto(valor) + "\r\n";
        }
        // With two columns, CODIGO_VERT 10 and ETQ_HORIZ 200, the code of labels 1 and 2 is
        // printed at 10 and that of labels 3 and 4 at 210. The range test must stay in front,
        // since a column count of 0 would make the modulo divide by zero.
        if (colunas >= 1 && colunas <= 3 && n % colunas == 0)
            for (Campo &c : campos)
                c.vert += avanco;
    }
    // Stands after the loop because the labels share one image; inside it, the unfinished image
    // would be printed once per label.
    job += "P1\r\n";
    return job;
}

} // namespace etiquetas

namespace etiquetasimp_ {

QLineEdit *campo(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Caps the texts that bt_inserirClick and bt_inserirobsClick write to the queue.
    e->setMaxLength(100);
    return e;
}

QDoubleSpinBox *preco(QWidget *pai, const char *nome)
{
    auto *s = new QDoubleSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    // Makes the box read and show the decimal comma whatever the system's locale is.
    s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->setDecimals(2);
    s->setRange(0, 999999999.99);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    s->setMaximumWidth(130);
    return s;
}

} // namespace etiquetasimp_

TEtiquetasImpForm::TEtiquetasImpForm(QWidget *parent)
    : QDialog(parent)
{
    using namespace etiquetasimp_;
    setObjectName(QStringLiteral("EtiquetasImpForm"));
    setWindowTitle(QStringLiteral("Impressão de Etiquetas - Produtos"));

    tx_codigo = campo(this, "tx_codigo");
    tx_referencia = campo(this, "tx_referencia");
    tx_descricao = campo(this, "tx_descricao");
    tx_codbarras = campo(this, "tx_codbarras");
    tx_obs = campo(this, "tx_obs");
    ed_preco1 = preco(this, "ed_preco1");
    ed_preco2 = preco(this, "ed_preco2");
    ed_preco3 = preco(this, "ed_preco3");
    ed_qtde = new QSpinBox(this);
    ed_qtde->setObjectName(QStringLiteral("ed_qtde"));
    // 0 is allowed and makes bt_inserirClick add no rows.
    ed_qtde->setRange(0, 9999);
    ed_qtde->setValue(1);
    cb_porta = new QComboBox(this);
    cb_porta->setObjectName(QStringLiteral("cb_porta"));
    // The items are suggestions; another port can be typed, and currentText then returns the typed
    // text.
    cb_porta->setEditable(true);
    cb_porta->addItems({QStringLiteral("\\\\localhost\\zebra"), QStringLiteral("\\\\localhost\\argox"),
                        QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4")});
    cb_porta->setMinimumWidth(200);

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry
        // field would press one of them.
        b->setAutoDefault(false);
        return b;
    };
    bt_localizar = botao("bt_localizar", QStringLiteral("Localizar"));
    bt_inserir = botao("bt_inserir", QStringLiteral("Inserir"));
    bt_remover = botao("bt_remover", QStringLiteral("Remover Etiqueta"));
    bt_removertudo = botao("bt_removertudo", QStringLiteral("Remover Tudo"));
    bt_inserirobs = botao("bt_inserirobs", QStringLiteral("Inserir Observações"));
    bt_imprimir = botao("bt_imprimir", QStringLiteral("Imprimir"));
    bt_configuracoes = botao("bt_configuracoes", QStringLiteral("Configurações"));

    for (const char *preco : {"VAR5", "VAR6", "VAR7"})
        DM->EtiquetasQuery->setDisplayFormat(QString::fromLatin1(preco), QStringLiteral("2"));
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(DM->EtiquetasQuery);
    grid->setColumns({{QStringLiteral("VAR1"), QStringLiteral("Código"), 90},
                      {QStringLiteral("VAR2"), QStringLiteral("Referência"), 90},
                      {QStringLiteral("VAR3"), QStringLiteral("Descrição"), 260},
                      {QStringLiteral("VAR4"), QStringLiteral("Código de Barras"), 120},
                      {QStringLiteral("VAR5"), QStringLiteral("Preço 01"), 80},
                      {QStringLiteral("VAR6"), QStringLiteral("Preço 02"), 80},
                      {QStringLiteral("VAR7"), QStringLiteral("Preço 03"), 80},
                      {QStringLiteral("VAR8"), QStringLiteral("Observações"), 200}});

    auto *g = new QGridLayout;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Referência")), 0, 1);
    g->addWidget(rotulo(QStringLiteral("Descrição")), 0, 2);
    g->addWidget(rotulo(QStringLiteral("Código de Barras")), 0, 3);
    g->addWidget(tx_codigo, 1, 0);
    g->addWidget(tx_referencia, 1, 1);
    g->addWidget(tx_descricao, 1, 2);
    g->addWidget(tx_codbarras, 1, 3);
    g->addWidget(bt_localizar, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Preço 01")), 2, 0);
    g->addWidget(rotulo(QStringLiteral("Preço 02")), 2, 1);
    g->addWidget(rotulo(QStringLiteral("Preço 03")), 2, 2);
    g->addWidget(rotulo(QStringLiteral("Qtde de Etiquetas")), 2, 3);
    g->addWidget(ed_preco1, 3, 0);
    g->addWidget(ed_preco2, 3, 1);
    g->addWidget(ed_preco3, 3, 2);
    g->addWidget(ed_qtde, 3, 3);
    g->addWidget(bt_inserir, 3, 4);
    g->addWidget(rotulo(QStringLiteral("Observações")), 4, 0);
    g->addWidget(tx_obs, 5, 0, 1, 3);
    g->addWidget(bt_inserirobs, 5, 3);
    g->setColumnStretch(2, 2);

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(bt_remover);
    baixo->addWidget(bt_removertudo);
    baixo->addStretch();
    baixo->addWidget(rotulo(QStringLiteral("Porta:")));
    baixo->addWidget(cb_porta);
    baixo->addWidget(bt_configuracoes);
    baixo->addWidget(bt_imprimir);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(grid, 1);
    layout->addLayout(baixo);
    resize(1000, 560);

    connect(bt_localizar, &QPushButton::clicked, this, [this] { bt_localizarClick(); });
    connect(bt_inserir, &QPushButton::clicked, this, [this] { bt_inserirClick(); });
    connect(bt_remover, &QPushButton::clicked, this, [this] { bt_removerClick(); });
    connect(bt_removertudo, &QPushButton::clicked, this, [this] { bt_removertudoClick(); });
    connect(bt_inserirobs, &QPushButton::clicked, this, [this] { bt_inserirobsClick(); });
    connect(bt_imprimir, &QPushButton::clicked, this, [this] { bt_imprimirClick(); });
    connect(bt_configuracoes, &QPushButton::clicked, this, [this] { bt_configuracoesClick(); });
}

// Closes the dataset first so that the table is fetched anew. bt_removertudoClick and
// bt_inserirobsClick depend on this, as their SQL bypasses the dataset and the grid would go on
// showing the old rows.
void TEtiquetasImpForm::abrirfila()
{
    db::Dataset *q = DM->EtiquetasQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from ETIQUETAS"));
    q->open();
}

void TEtiquetasImpForm::showEvent(QShowEvent *event)
{
    // Set as edit text rather than by index, because the saved port need not be among the items.
    cb_porta->setEditText(IniFile(configIniPath()).readString(QStringLiteral("etiquetas"), QStringLiteral("porta")));
    // Runs at each showing, so layout and queue are reloaded every time. After a database error
    // the message appears and the window still opens, perhaps with the queue closed; inserting and
    // removing test active() for that case.
    try {
        db::Dataset *c = DM->EtiquetasConfQuery;
        c->close();
        c->setSQL(QStringLiteral("select * from ETIQUETASCONF"));
        c->open();
        abrirfila();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    QDialog::showEvent(event);
}

// Accepting, rejecting and closing the dialog all pass through here, so the port is saved
// whichever way the user leaves.
void TEtiquetasImpForm::done(int r)
{
    IniFile(configIniPath()).writeString(QStringLiteral("etiquetas"), QStringLiteral("porta"), cb_porta->currentText());
    QDialog::done(r);
}

void TEtiquetasImpForm::bt_localizarClick()
{
    // The property svar is all that is handed to the search screen, and nothing is read back here
    // after it returns.
    ui::abrirtela(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("etq")); },
                  this);
}

void TEtiquetasImpForm::bt_inserirClick()
{
    db::Dataset *q = DM->EtiquetasQuery;
    try {
        if (!q->active())
            abrirfila();
        // Each copy is a row of its own: a quantity of 3 posts three rows with the same values.
        // The entry fields keep their contents for the next insertion.
        for (int i = 0; i < ed_qtde->value(); ++i) {
            q->append();
            q->setValue(QStringLiteral("VAR1"), tx_codigo->text());
            q->setValue(QStringLiteral("VAR2"), tx_referencia->text());
            q->setValue(QStringLiteral("VAR3"), tx_descricao->text());
            q->setValue(QStringLiteral("VAR4"), tx_codbarras->text());
            q->setValue(QStringLiteral("VAR5"), ed_preco1->value());
            q->setValue(QStringLiteral("VAR6"), ed_preco2->value());
            q->setValue(QStringLiteral("VAR7"), ed_preco3->value());
            q->setValue(QStringLiteral("VAR8"), tx_obs->text());
            q->post();
        }
        // One commit covers all the copies, and the retaining kind keeps the transaction open for
        // the datasets that use it.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // A failed post can leave the new row pending, and cancel discards it. The test is needed
        // because the error may also come from opening or committing, when no row is being edited.
        if (q->editing())
            q->cancel();
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TEtiquetasImpForm::bt_removerClick()
{
    db::Dataset *q = DM->EtiquetasQuery;
    if (!q->active() || q->isEmpty())
        return;
    try {
        // Removes the dataset's current row, the one selected in the grid, without asking first.
        q->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TEtiquetasImpForm::bt_removertudoClick()
{
    // No is the default button, since the delete has no condition and empties the queue for
    // everybody.
    if (ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir todas as etiquetas?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        db::Query::exec(DM->Transaction, QStringLiteral("delete from ETIQUETAS"));
        DM->Transaction->commitRetaining();
        abrirfila();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TEtiquetasImpForm::bt_inserirobsClick()
{
    // Because of this return the button cannot be used to blank the observations already in the
    // queue.
    if (tx_obs->text().isEmpty())
        return;
    if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Deseja incluir as observações em todas as etiquetas?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        // Replaces VAR8 in every row, including rows that had observations of their own. The text
        // is bound as a parameter, so quotes typed by the user stay data.
        db::Query::exec(DM->Transaction, QStringLiteral("update ETIQUETAS set VAR8 = :obs"),
                        {{QStringLiteral("obs"), tx_obs->text()}});
        DM->Transaction->commitRetaining();
        abrirfila();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Puts the datasets into edit state before the dialog opens, as the dialog itself just posts or
// cancels them. If that fails, the dialog is not shown.
void TEtiquetasImpForm::bt_configuracoesClick()
{
    db::Dataset *c = DM->EtiquetasConfQuery;
    db::Dataset *cfg = DM->ConfigQuery;
    try {
        if (!c->active()) {
            c->setSQL(QStringLiteral("select * from ETIQUETASCONF"));
            c->open();
        }
        // With no layout row yet, a new one is started, so the first configuration can be saved
        // like later ones.
        if (c->isEmpty())
            c->append();
        else
            c->edit();
        // Editing needs a current row, so a closed or empty configuration dataset is left alone.
        if (cfg->active() && !cfg->isEmpty())
            cfg->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::executar(EtiquetasConfForm, this);
}

void TEtiquetasImpForm::bt_imprimirClick()
{
    QVariantMap conf;
    QList<QVariantMap> fila;
    try {
        // Refreshes the dataset that the configuration dialog edits; the layout to be printed
        // comes from the query in etiquetas::layout.
        DM->EtiquetasConfQuery->close();
        DM->EtiquetasConfQuery->setSQL(QStringLiteral("select * from ETIQUETASCONF"));
        DM->EtiquetasConfQuery->open();
        conf = etiquetas::layout(DM->Transaction);
        fila = etiquetas::fila(DM->Transaction);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Tested before the output is chosen, so neither printer gets a job without labels.
    if (fila.isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Nenhuma etiqueta para imprimir."), this);
        return;
    }
    if (DM->ConfigQuery->asString(QStringLiteral("ETQ_IMP")) == QLatin1String("Mini Impressoras")) {
        // Taken from the combo and not from config.ini, so a port just typed works before done has
        // saved it. Sheets need no port.
        const QString porta = cb_porta->currentText().trimmed();
        if (porta.isEmpty()) {
            ui::warning(ui::ATENCAO, QStringLiteral("Informe a porta da impressora de etiquetas."), this);
            return;
        }
        textprint::sendRaw(porta, etiquetas::pplb(conf, fila), windowTitle());
        return;
    }
    // Reached for any other ETQ_IMP value, an empty one included.
    TEtiquetasImp2Form folha(conf, fila);
    folha.preview(this);
}
