/*
 * Turns selected service orders of one client into NFe records, either one note per order or a
 * single note for them all. osnfe::exportar checks the selection, adds up the totals and runs the
 * dialog; its "Emitir" button leads to nota_individual or nota_agrupada. Both write the header
 * through rascunhonfe::cabecalho and then copy the OSPROD rows as product lines, in a transaction
 * of their own that is committed once at the end. The lists and lookups on the screen read through
 * the shared DM->Transaction instead.
 */
#include "OSNFe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Documento.h"
#include "NovosRegistros.h"
#include "RascunhoNFe.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"

TOSNFeForm *OSNFeForm = nullptr;

namespace {

QString osnfeMoeda(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

// "IDORDEM in (:i0, :i1, ...)" with its values bound, never spliced into the text.
QString osnfeLista(const QList<qint64> &ids, QVariantMap &params)
{
    QStringList marcas;
    for (int i = 0; i < ids.size(); ++i) {
        marcas << QStringLiteral(":i%1").arg(i);
        params.insert(QStringLiteral("i%1").arg(i), ids[i]);
    }
    // An empty "in ()" isn't valid SQL. "in (null)" is, and it matches no row, so an empty list
    // selects nothing.
    if (marcas.isEmpty())
        marcas << QStringLiteral("null");
    return QStringLiteral("IDORDEM in (%1)").arg(marcas.join(QStringLiteral(", ")));
}

} // namespace

// The fields are filled at the end of the constructor, but the orders come later through definir,
// which must run before the dialog is shown.
TOSNFeForm::TOSNFeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OSNFeForm"));
    setWindowTitle(QStringLiteral("Exportar p/ NFe"));
    const auto somenteLeitura = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    sListBox1 = new QListWidget(this);
    sListBox1->setObjectName(QStringLiteral("sListBox1"));
    sListBox1->setMaximumWidth(110);
    sEdit3 = somenteLeitura("sEdit3");
    sEdit3->setMaximumWidth(90);
    sEdit4 = somenteLeitura("sEdit4");
    AdvEdit1 = somenteLeitura("AdvEdit1");
    AdvEdit2 = somenteLeitura("AdvEdit2");
    AdvEdit3 = somenteLeitura("AdvEdit3");
    for (QLineEdit *e : {AdvEdit1, AdvEdit2, AdvEdit3})
        e->setAlignment(Qt::AlignRight);
    sDBLookupComboBox2 = new QComboBox(this);
    sDBLookupComboBox2->setObjectName(QStringLiteral("sDBLookupComboBox2"));
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    // The operator may type an operation that isn't in the list. NoInsert keeps Enter from adding
    // the typed text as a new entry.
    sComboBox1->setEditable(true);
    sComboBox1->setInsertPolicy(QComboBox::NoInsert);
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    // CFOP codes have four digits.
    sEdit1->setMaxLength(4);
    sEdit1->setMaximumWidth(70);
    sComboBox2 = new QComboBox(this);
    sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
    sComboBox2->addItems(rascunhonfe::formaspagto());
    // No form of payment is proposed. Until one is picked the current text is empty, and that is
    // what goes into FORMAPAGTO.
    sComboBox2->setCurrentIndex(-1);

    auto *itens = new QGroupBox(QStringLiteral("Itens"), this);
    rb_pecas = new QRadioButton(QStringLiteral("Somente Peças"), itens);
    rb_servicos = new QRadioButton(QStringLiteral("Somente Serviços"), itens);
    rb_ambos = new QRadioButton(QStringLiteral("Peças + Serviços"), itens);
    rb_pecas->setChecked(true);
    auto *li = new QVBoxLayout(itens);
    for (QRadioButton *r : {rb_pecas, rb_servicos, rb_ambos})
        li->addWidget(r);
    // The choice is shown but locked on parts only, in line with the notes written below: their
    // lines come from OSPROD and their service total is zero.
    itens->setEnabled(false);
    auto *tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    rb_individuais = new QRadioButton(QStringLiteral("Notas Individuais"), tipo);
    rb_individuais->setObjectName(QStringLiteral("rb_individuais"));
    rb_agrupada = new QRadioButton(QStringLiteral("Nota Única (Agrupada)"), tipo);
    rb_agrupada->setObjectName(QStringLiteral("rb_agrupada"));
    rb_individuais->setChecked(true);
    auto *lt = new QVBoxLayout(tipo);
    lt->addWidget(rb_individuais);
    lt->addWidget(rb_agrupada);
    lt->addStretch();
    sCheckBox1 = new QCheckBox(
        QStringLiteral("Após emissão preencher campos \"Nota Fiscal\" e \"Data de Emissão\" nas ordens de serviço. "), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    sBitBtn4 = new QPushButton(QStringLiteral("Emitir"), this);
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn1 = new QPushButton(QStringLiteral("Fechar Janela"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn4->setAutoDefault(false);
    sBitBtn1->setAutoDefault(false);

    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Cliente:")), r, 0);
    auto *cli = new QHBoxLayout;
    cli->addWidget(sEdit3);
    cli->addWidget(sEdit4, 1);
    g->addLayout(cli, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Total Serviços:")), r, 0);
    g->addWidget(AdvEdit1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Total Peças:")), r, 2);
    g->addWidget(AdvEdit2, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Valor Total:")), r, 0);
    g->addWidget(AdvEdit3, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Emitente (Certificado):")), r, 0);
    g->addWidget(sDBLookupComboBox2, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Natureza de Operação:")), r, 0);
    g->addWidget(sComboBox1, r, 1, 1, 2);
    auto *cf = new QHBoxLayout;
    cf->addWidget(new QLabel(QStringLiteral("CFOP:")));
    cf->addWidget(sEdit1);
    g->addLayout(cf, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Forma de Pagamento:")), r, 0);
    g->addWidget(sComboBox2, r++, 1, 1, 2);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(itens);
    grupos->addWidget(tipo);
    g->addLayout(grupos, r++, 0, 1, 4);
    g->addWidget(sCheckBox1, r++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sBitBtn4);
    botoes->addWidget(sBitBtn1);
    auto *direita = new QVBoxLayout;
    direita->addLayout(g);
    direita->addStretch();
    direita->addLayout(botoes);
    auto *l = new QHBoxLayout(this);
    l->addWidget(sListBox1);
    l->addLayout(direita, 1);
    resize(720, 420);

    // Connected before FormCreate fills the combo box, which is why FormCreate has to block its
    // signals.
    connect(sComboBox1, &QComboBox::currentTextChanged, this, &TOSNFeForm::sComboBox1Change);
    connect(sBitBtn4, &QPushButton::clicked, this, &TOSNFeForm::sBitBtn4Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    FormShow();
}

// Offers the company's operations that are marked for sales. A failure is shown, and the operation
// can still be typed by hand.
void TOSNFeForm::FormCreate()
{
    try {
        db::Query n(DM->Database, DM->Transaction);
        n.setSQL(QStringLiteral("select NATUREZAOP from CFOP where EMPRESA = :e and ADDVENDA = 'S' order by NATUREZAOP"));
        n.setParam(QStringLiteral("e"), empresaatual());
        n.open();
        // The first item added to an empty combo box becomes the current one and emits
        // currentTextChanged. Without the blocker, sComboBox1Change would query the CFOP for a
        // choice nobody made, before the issuers are loaded. It lasts until the end of the try
        // block, so the reset to -1 is silent too.
        const QSignalBlocker b(sComboBox1);
        for (n.first(); !n.eof(); n.next())
            sComboBox1->addItem(n.asString(QStringLiteral("NATUREZAOP")));
        sComboBox1->setCurrentIndex(-1);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

// Each entry shows number and name but carries IDNFEMITENTE as its data, which is what the CFOP
// lookup and both note writers read. The first issuer is preselected; with none in the table the
// index stays at -1 and sBitBtn4Click refuses to go on.
void TOSNFeForm::FormShow()
{
    try {
        db::Query e(DM->Database, DM->Transaction);
        e.setSQL(QStringLiteral("select IDNFEMITENTE, RAZAO from NFEMITENTE order by IDNFEMITENTE"));
        e.open();
        for (e.first(); !e.eof(); e.next())
            sDBLookupComboBox2->addItem(
                QStringLiteral("%1 - %2").arg(e.asString(QStringLiteral("IDNFEMITENTE")), e.asString(QStringLiteral("RAZAO"))),
                e.value(QStringLiteral("IDNFEMITENTE")));
        sDBLookupComboBox2->setCurrentIndex(sDBLookupComboBox2->count() > 0 ? 0 : -1);
    } catch (const std::exception &ex) {
        ui::error(ui::ERRO, Documento::texto(ex), this);
    }
}

// The numbers and the ids describe the same orders in two forms, so they must come from the same
// selection: nota_individual finds its orders by the numbers in the list, nota_agrupada by
// idordens. The parts total is also kept as a number in m_pecas, because the text boxes hold
// formatted currency that isn't meant to be read back.
void TOSNFeForm::definir(const QStringList &nordens, const QList<qint64> &ids, const QString &codcli,
                         const QString &nomecli, double pecas, double servicos)
{
    sListBox1->clear();
    sListBox1->addItems(nordens);
    idordens = ids;
    sEdit3->setText(codcli);
    sEdit4->setText(nomecli);
    m_pecas = pecas;
    AdvEdit1->setText(osnfeMoeda(servicos));
    AdvEdit2->setText(osnfeMoeda(pecas));
    AdvEdit3->setText(osnfeMoeda(pecas + servicos));
}

// Proposes the CFOP for the chosen operation by comparing the client's state with the issuer's. It
// runs on each change of the text, so also while the operator is typing; a text that matches no
// row leaves the CFOP as it is.
void TOSNFeForm::sComboBox1Change()
{
    const QString natureza = sComboBox1->currentText();
    if (natureza.isEmpty())
        return;
    try {
        db::Query c(DM->Database, DM->Transaction);
        // If several rows share the name, the one with the lowest IDCFOP counts, since only the
        // first row is read.
        c.setSQL(QStringLiteral("select CFOPDENTRO, CFOPFORA from CFOP where EMPRESA = :e and NATUREZAOP like :n "
                                "order by IDCFOP"));
        c.setParam(QStringLiteral("e"), empresaatual());
        c.setParam(QStringLiteral("n"), natureza);
        c.open();
        if (c.isEmpty())
            return;
        const QString uf = db::Query::scalar(DM->Transaction,
                                             QStringLiteral("select first 1 UF from CLIENTES where EMPRESA = :e and COD = :c"),
                                             {{QStringLiteral("e"), empresaatual()}, {QStringLiteral("c"), sEdit3->text()}})
                               .toString()
                               .trimmed();
        QString ufemitente;
        // Without a selected issuer the state stays empty, and any known client state then counts
        // as a different one.
        if (sDBLookupComboBox2->currentIndex() >= 0)
            ufemitente = db::Query::scalar(DM->Transaction,
                                           QStringLiteral("select UF from NFEMITENTE where IDNFEMITENTE = :i"),
                                           {{QStringLiteral("i"), sDBLookupComboBox2->currentData()}})
                             .toString()
                             .trimmed();
        // A client in SP with an issuer in SP gets CFOPDENTRO, and a client in RJ with the same
        // issuer gets CFOPFORA. A client without a state is treated as being in the issuer's own.
        // The box stays editable, so the operator can replace the proposal.
        sEdit1->setText(c.asString(uf.isEmpty() || uf == ufemitente ? QStringLiteral("CFOPDENTRO")
                                                                    : QStringLiteral("CFOPFORA")));
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

// An issuer is required because both writers load it by its key before anything else. Their
// exceptions end here: the message is shown and the return keeps the success notice from following
// it.
void TOSNFeForm::sBitBtn4Click()
{
    if (sListBox1->count() == 0)
        return;
    if (sDBLookupComboBox2->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione o emitente da nota."), this);
        return;
    }
    try {
        if (rb_agrupada->isChecked())
            nota_agrupada();
        else
            nota_individual();
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("NFe gerada com sucesso"), this);
}

namespace {

// Both kinds of note share this header and differ only in the remark and the parts total. Only
// parts are billed: an order with 300.00 in parts and 200.00 in services gives 300.00 as product
// total and as note total, and 0.00 for services. Long texts are cut here, the remark at 5000
// characters, which matters when a grouped note lists many orders.
QVariantMap osnfeCabecalho(const TOSNFeForm &f, const QString &nota, double pecas)
{
    return {{QStringLiteral("EMPRESA"), empresaatual()},
            {QStringLiteral("CODCLI"), f.sEdit3->text()},
            {QStringLiteral("NOMECLI"), f.sEdit4->text().left(150)},
            {QStringLiteral("DATAEMI"), agora().date()},
            {QStringLiteral("DATASAI"), agora().date()},
            {QStringLiteral("HORASAI"), agora().time().toString(QStringLiteral("hh:mm"))},
            {QStringLiteral("NATUREZAOP"), f.sComboBox1->currentText().left(100)},
            {QStringLiteral("CFOP"), f.sEdit1->text()},
            {QStringLiteral("INFOCOMPLEMENTARES"), nota.left(5000)},
            {QStringLiteral("FORMAPAGTO"), f.sComboBox2->currentText()},
            {QStringLiteral("TOTALSERV"), 0.0},
            {QStringLiteral("TOTALPROD"), pecas},
            {QStringLiteral("TOTALNOTA"), pecas}};
}

// Copies the parts chosen by filtro into the note, one product line per row and in the order the
// caller asks for. filtro is SQL text with placeholders whose values come in params; it must not
// use :e, which is bound here to the company. The reading goes through the same transaction as the
// writing.
void osnfeProdutos(db::Transaction *tra, const rascunhonfe::Nota &nf, const rascunhonfe::Emitente &em,
                   const QString &filtro, const QVariantMap &params, const QString &ordem)
{
    db::Query l(tra->database(), tra);
    l.setSQL(QStringLiteral("select NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL, OBS from OSPROD where EMPRESA = :e and ")
             + filtro + ordem);
    for (auto it = params.begin(); it != params.end(); ++it)
        l.setParam(it.key(), it.value());
    l.setParam(QStringLiteral("e"), empresaatual());
    l.open();
    for (l.first(); !l.eof(); l.next()) {
        // Declared inside the loop, so each row starts from a fresh line and nothing is carried
        // over from the one before.
        rascunhonfe::Linha li;
        li.nprod = l.asString(QStringLiteral("NPROD"));
        li.descricao = l.asString(QStringLiteral("DESCRICAO"));
        li.qtde = l.asFloat(QStringLiteral("QTDE"));
        li.valorprod = l.asFloat(QStringLiteral("VALOR"));
        li.valortotal = l.asFloat(QStringLiteral("VALORTOTAL"));
        li.infoadic = l.asString(QStringLiteral("OBS"));
        rascunhonfe::produto(tra, nf, em, li, empresaatual());
    }
}

} // namespace

// Writes one note for each number in the list, all in one transaction. The issuer and the form of
// payment are the same for the whole run, so they are read once, before the loop.
void TOSNFeForm::nota_individual()
{
    db::Transaction tra(DM->Database);
    const rascunhonfe::Emitente em = rascunhonfe::emitente(&tra, sDBLookupComboBox2->currentData().toLongLong());
    const bool avista = sComboBox2->currentText() == QString::fromUtf8(rascunhonfe::AVISTA);
    for (int i = 0; i < sListBox1->count(); ++i) {
        db::Query os(DM->Database, &tra);
        os.setSQL(QStringLiteral("select IDORDEM, NORDEM, VLPECAS from ORDEMSERVICO where EMPRESA = :e and NORDEM = :n"));
        os.setParam(QStringLiteral("e"), empresaatual());
        os.setParam(QStringLiteral("n"), sListBox1->item(i)->text());
        os.open();
        // A number that no longer finds an order in this company is passed over, and the others
        // still get their notes.
        if (os.isEmpty())
            continue;
        const qint64 id = os.asInteger(QStringLiteral("IDORDEM"));
        const QString nordem = os.asString(QStringLiteral("NORDEM"));
        // The header comes first because the product lines and the instalments are attached to the
        // note it returns, and the order is later marked with that note's number.
        const rascunhonfe::Nota nf = rascunhonfe::cabecalho(
            &tra, em,
            osnfeCabecalho(*this, QStringLiteral("Referente a Ordem de Serviço de nº ") + nordem,
                           os.asFloat(QStringLiteral("VLPECAS"))));
        osnfeProdutos(&tra, nf, em, QStringLiteral("IDORDEM = :id"), {{QStringLiteral("id"), id}},
                      QStringLiteral(" order by IDOSPROD"));
        // Unless the form of payment is the AVISTA one, the order's entries in FATOS become the
        // note's instalments. They are numbered by due date, starting again at 1 for each note:
        // entries due on 10 May and 10 June become 1 and 2. IDFATOS settles the order of equal
        // dates.
        if (!avista) {
            db::Query f(DM->Database, &tra);
            f.setSQL(QStringLiteral("select VENCTO, VALOR from FATOS where EMPRESA = :e and IDOS = :id "
                                    "order by VENCTO, IDFATOS"));
            f.setParam(QStringLiteral("e"), empresaatual());
            f.setParam(QStringLiteral("id"), id);
            f.open();
            int n = 0;
            for (f.first(); !f.eof(); f.next())
                rascunhonfe::parcela(&tra, nf, ++n, f.asDate(QStringLiteral("VENCTO")), f.asFloat(QStringLiteral("VALOR")));
        }
        // On request the order receives the note's number and today's date. This happens in the
        // same transaction, so an order isn't marked unless its note is committed too.
        if (sCheckBox1->isChecked())
            db::Query::exec(&tra,
                            QStringLiteral("update ORDEMSERVICO set NFISCALPROD = :nf, NFISCALDATAPROD = :d "
                                           "where IDORDEM = :id"),
                            {{QStringLiteral("nf"), nf.numero}, {QStringLiteral("d"), agora().date()}, {QStringLiteral("id"), id}});
    }
    // Reached only after the whole list went through. If the third order throws, control leaves
    // before this line, and the notes of the first two aren't committed here either.
    tra.commit();
}

// Writes a single note whose remark names all the orders, such as "101, 102", and whose total is
// the m_pecas that definir received. The product lines come from all the orders at once, grouped
// by order and sorted by description within each.
void TOSNFeForm::nota_agrupada()
{
    db::Transaction tra(DM->Database);
    const rascunhonfe::Emitente em = rascunhonfe::emitente(&tra, sDBLookupComboBox2->currentData().toLongLong());
    QStringList numeros;
    for (int i = 0; i < sListBox1->count(); ++i)
        numeros << sListBox1->item(i)->text();
    const rascunhonfe::Nota nf = rascunhonfe::cabecalho(
        &tra, em,
        osnfeCabecalho(*this, QStringLiteral("Referente a(s) Ordens(s) de Serviço de nº ") + numeros.join(QStringLiteral(", ")),
                       m_pecas));
    // osnfeLista fills params while it builds the text, so the two belong together and must be
    // passed on as a pair.
    QVariantMap params;
    const QString filtro = osnfeLista(idordens, params);
    osnfeProdutos(&tra, nf, em, filtro, params, QStringLiteral(" order by IDORDEM, DESCRICAO"));
    if (sCheckBox1->isChecked()) {
        // The filter is used a second time because ORDEMSERVICO has an IDORDEM column as well. The
        // copy takes the extra values of the update, while params keeps only those of the filter.
        QVariantMap p = params;
        p.insert(QStringLiteral("nf"), nf.numero);
        p.insert(QStringLiteral("d"), agora().date());
        p.insert(QStringLiteral("e"), empresaatual());
        db::Query::exec(&tra,
                        QStringLiteral("update ORDEMSERVICO set NFISCALPROD = :nf, NFISCALDATAPROD = :d where EMPRESA = :e and ")
                            + filtro,
                        p);
    }
    tra.commit();
}

namespace osnfe {

// Entry point for the order list. The orders must share one client, since a note has a single
// recipient; each is compared with the first, and a different one ends the export before the
// dialog opens.
void exportar(const QList<Ordem> &ordens, QWidget *parent)
{
    QStringList numeros;
    QList<qint64> ids;
    double pecas = 0, servicos = 0;
    for (const Ordem &o : ordens) {
        if (o.idcliente != ordens.first().idcliente) {
            ui::error(ui::ERRO, QStringLiteral("Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!"),
                      parent);
            return;
        }
        numeros << o.nordem;
        ids << o.idordem;
        pecas += o.vlpecas;
        servicos += o.vlservicos;
    }
    // An empty selection passes the loop untouched and is caught here, before ordens.first() is
    // needed for the client's data.
    if (ordens.isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Marque as OSs desejadas"), parent);
        return;
    }
    TOSNFeForm f(parent);
    // The form lives on the stack, so the global pointer is valid only while exec runs and is
    // cleared right after it. Code that uses OSNFeForm has to expect null outside that time.
    OSNFeForm = &f;
    f.definir(numeros, ids, ordens.first().idcliente, ordens.first().nomecliente, pecas, servicos);
    f.exec();
    OSNFeForm = nullptr;
}

} // namespace osnfe
