/*
 * Builds the refill dialog with each input bound to a field of the shared record
 * DM_OS->RecargaQuery, and saves that record as one unit of work. The record must already be in
 * insert or edit state, because saving does nothing otherwise. Enter in a code box and the search
 * buttons lead to the lookup helpers, and those actions run inside executar, which hands
 * exceptions to Documento::traduzir. Saving first pushes pending text into the record, then lets
 * doc run the numbering and company stamp in its transaction, and closes the dialog only when doc
 * reports success.
 */
#include "CadRecarga.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CamposPessoa.h"
#include "Contexto.h"
#include "DM.h"
#include "Recarga.h"
#include "Registros.h"
#include "db/Dataset.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

// The constructor does not set this pointer and the destructor does not clear it, so the code that
// creates the form has to keep it in step with the form's lifetime.
TCadRecargaForm *CadRecargaForm = nullptr;

namespace cadrecarga {

// Reads the pointer from DM_OS on each call instead of keeping a copy, so the form and its lookups
// work on the same record.
db::Dataset *recarga() { return DM_OS->RecargaQuery; }

// Returns the descriptions of one TIPO for the current company in alphabetical order, or an empty
// list when there are none. The constructor calls it once per combo, so entries added while the
// dialog is open do not appear until it is created again.
QStringList lista(const char *tipo)
{
    QStringList r;
    // This local query runs on DM's transaction, not on doc's, so filling the lists takes no part
    // in the unit of work that saves the refill.
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = :t and EMPRESA = :pempresa order by DESCRICAO"));
    q.setParam(QStringLiteral("t"), QString::fromLatin1(tipo));
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.open();
    for (; !q.eof(); q.next())
        r << q.asString(QStringLiteral("DESCRICAO"));
    return r;
}

} // namespace cadrecarga

// Creates the widgets, lays them out and only then connects them, because the layout and the
// connections use the member pointers assigned in the first part. Base classes are built before
// members, so doc is passed on before its own constructor has run and is usable only after the
// initialiser list ends.
TCadRecargaForm::TCadRecargaForm(QWidget *parent)
    : DialogoDocumento(doc, parent), doc{DM_OS->RecargaQuery}
{
    setObjectName(QStringLiteral("CadRecargaForm"));
    setWindowTitle(QStringLiteral("Recarga de Cartucho"));
    db::Dataset *q = cadrecarga::recarga();
    q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    // The helpers below bind a widget to a field of q and give it an object name. Passing true as
    // the last argument makes the box display only; this is used for the refill number and for the
    // names that accompany the client, seller and technician codes.
    auto edit = [this, q](const char *nome, const char *campo, bool leitura = false) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(leitura);
        return e;
    };
    auto data = [this, q](const char *nome, const char *campo) {
        auto *e = new ui::DBDateEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(110);
        return e;
    };
    auto combo = [this, q](const char *nome, const char *campo, const QStringList &itens) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(campo), itens, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto busca = [this](const char *nome) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Localizar"));
        return b;
    };
    ed_nrecarga = edit("ed_nrecarga", "NRECARGA", true);
    ed_datacad = data("ed_datacad", "DATACAD");
    ed_ncartucho = edit("ed_ncartucho", "NCARTUCHO");
    ed_idcliente = edit("ed_idcliente", "IDCLIENTE");
    ed_idcliente->setMaximumWidth(90);
    ed_nomecliente = edit("ed_nomecliente", "NOMECLIENTE", true);
    bt_buscacli = busca("bt_buscacli");
    bt_cadcli = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadcli->setObjectName(QStringLiteral("bt_cadcli"));
    bt_cadcli->setAutoDefault(false);
    ed_solicitante = edit("ed_solicitante", "SOLICITANTE");
    ed_fonesolicitante = edit("ed_fonesolicitante", "FONESOLICITANTE");
    ed_fonesolicitante->setMaximumWidth(140);
    ed_dataentrega = data("ed_dataentrega", "DATAENTREGA");
    ed_idvendedor = edit("ed_idvendedor", "IDVENDEDOR");
    ed_idvendedor->setMaximumWidth(90);
    ed_vendedor = edit("ed_vendedor", "VENDEDOR", true);
    bt_buscavend = busca("bt_buscavend");
    ed_idtecnico = edit("ed_idtecnico", "IDTECNICO");
    ed_idtecnico->setMaximumWidth(90);
    ed_tecnico = edit("ed_tecnico", "TECNICO", true);
    bt_buscatec = busca("bt_buscatec");
    cb_modeloimpressora = combo("cb_modeloimpressora", "MODELOIMPRESSORA", cadrecarga::lista("RCIMP"));
    {
        // a model typed freely is kept too
        const QSignalBlocker bloqueio(cb_modeloimpressora);
        // Signals are blocked while the combo becomes editable, so that giving it a line edit
        // cannot send a text change that would be taken for user input. Typed models are limited
        // to 100 characters.
        cb_modeloimpressora->setEditable(true);
        cb_modeloimpressora->lineEdit()->setMaxLength(100);
    }
    // Raised by hand after the blocker is gone, so that whatever listens to the field link runs
    // again now that the combo has its line edit.
    emit cb_modeloimpressora->link()->changed();
    ed_modelocartucho = edit("ed_modelocartucho", "MODELOCARTUCHO");
    cb_pretocolorido = combo("cb_pretocolorido", "PRETOCOLORIDO", {QStringLiteral("Preto"), QStringLiteral("Colorido")});
    cb_tipoderecarga = combo("cb_tipoderecarga", "TIPODERECARGA", {QStringLiteral("Jato Tinta"), QStringLiteral("Toner")});
    cb_situacao = combo("cb_situacao", "SITUACAO", cadrecarga::lista("RCSIT"));
    for (QComboBox *cb : {static_cast<QComboBox *>(cb_pretocolorido), static_cast<QComboBox *>(cb_tipoderecarga),
                          static_cast<QComboBox *>(cb_situacao)})
        cb->setMinimumWidth(120);
    mm_obs = new ui::DBMemo(q, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    ed_valor = edit("ed_valor", "VALOR");
    ed_valor->setAlignment(Qt::AlignRight);
    ed_valor->setMaximumWidth(140);
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_gravar->setAutoDefault(false);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_cancelar->setAutoDefault(false);

    // Puts widgets side by side in one grid cell. The widget at index esticar takes the spare
    // width; with the default -1 none does, and a trailing stretch keeps them at the left. For the
    // client row, esticar is 1, so the name box (index 1) grows while the code box (index 0) and
    // the two buttons keep their size.
    auto linha = [this](std::initializer_list<QWidget *> ws, int esticar = -1) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        int i = 0;
        for (QWidget *x : ws)
            l->addWidget(x, i++ == esticar ? 1 : 0);
        if (esticar < 0)
            l->addStretch();
        return w;
    };
    auto *g = new QGridLayout;
    // The label of a row is added with r and its field with r++, so the field must come second; a
    // new row has to follow the same pattern or later rows overlap.
    int r = 0;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Nº da Recarga:")), r, 0);
    g->addWidget(linha({ed_nrecarga, rotulo(QStringLiteral("Data de Cadastro:")), ed_datacad,
                        rotulo(QStringLiteral("Nº do Cartucho:")), ed_ncartucho}),
                 r++, 1);
    g->addWidget(rotulo(QStringLiteral("Cliente:")), r, 0);
    g->addWidget(linha({ed_idcliente, ed_nomecliente, bt_buscacli, bt_cadcli}, 1), r++, 1);
    g->addWidget(rotulo(QStringLiteral("Solicitante:")), r, 0);
    g->addWidget(linha({ed_solicitante, rotulo(QStringLiteral("Fone:")), ed_fonesolicitante,
                        rotulo(QStringLiteral("Entregue:")), ed_dataentrega},
                       0),
                 r++, 1);
    g->addWidget(rotulo(QStringLiteral("Vendedor:")), r, 0);
    g->addWidget(linha({ed_idvendedor, ed_vendedor, bt_buscavend}, 1), r++, 1);
    g->addWidget(rotulo(QStringLiteral("Técnico:")), r, 0);
    g->addWidget(linha({ed_idtecnico, ed_tecnico, bt_buscatec}, 1), r++, 1);
    g->addWidget(rotulo(QStringLiteral("Modelo Impressora:")), r, 0);
    g->addWidget(cb_modeloimpressora, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Modelo do Cartucho/Toner:")), r, 0);
    g->addWidget(ed_modelocartucho, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Preto / Colorido:")), r, 0);
    g->addWidget(linha({cb_pretocolorido, rotulo(QStringLiteral("Tipo da Recarga:")), cb_tipoderecarga,
                        rotulo(QStringLiteral("Situação Atual:")), cb_situacao}),
                 r++, 1);
    g->addWidget(rotulo(QStringLiteral("Observações:")), r, 0, Qt::AlignTop);
    g->addWidget(mm_obs, r++, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Total:")), r, 0);
    g->addWidget(ed_valor, r++, 1);
    g->setColumnStretch(1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g, 1);
    l->addLayout(botoes);
    resize(760, 520);
    ed_ncartucho->setFocus();

    // Needs ed_idcliente to exist already. It receives executar as its runner, so the actions it
    // runs that way get the same exception handling as the form's own.
    m_cliente = new campospessoa::CodigoCliente(
        q, ed_idcliente, [this](const std::function<void()> &a) { executar(a); }, this);
    // The three Enter handlers call executar themselves, whereas the search and register handlers
    // below do not, which is why their connections wrap them.
    connect(ed_idcliente, &QLineEdit::returnPressed, this, &TCadRecargaForm::ed_idclienteEnter);
    connect(ed_idvendedor, &QLineEdit::returnPressed, this, &TCadRecargaForm::ed_idvendedorEnter);
    connect(ed_idtecnico, &QLineEdit::returnPressed, this, &TCadRecargaForm::ed_idtecnicoEnter);
    connect(bt_buscacli, &QToolButton::clicked, this, [this] { executar([this] { bt_buscacliClick(); }); });
    connect(bt_cadcli, &QPushButton::clicked, this, [this] { executar([this] { bt_cadcliClick(); }); });
    // The argument is the employee kind: 1 for the seller here, 2 for the technician below. The
    // Enter handlers pass the same numbers to registros::funcionario, so the two ways of choosing
    // must stay in agreement.
    connect(bt_buscavend, &QToolButton::clicked, this, [this] { executar([this] { buscafunc(1); }); });
    connect(bt_buscatec, &QToolButton::clicked, this, [this] { executar([this] { buscafunc(2); }); });
    ui::aoclicar(bt_gravar, this, &TCadRecargaForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TCadRecargaForm::~TCadRecargaForm() = default;

// Keeps exceptions from escaping into Qt's event loop, which must not receive them. Only types
// derived from std::exception are caught, and the lock message is supplied for traduzir to use.
void TCadRecargaForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        Documento::traduzir(e, QStringLiteral("Essa recarga já se encontra em edição em outro terminal."));
    }
}

void TCadRecargaForm::bt_buscacliClick()
{
    registros::buscacliente(this);
}

// Focus advances only when the client helper returns true; otherwise the cursor stays in the code
// box so the user can correct it.
void TCadRecargaForm::ed_idclienteEnter()
{
    executar([this] {
        if (m_cliente->enter())
            focusNextChild();
    });
}

// Passes both the code field and the name field, so the lookup has the pair it works on, and moves
// the focus only on a true result.
void TCadRecargaForm::ed_idvendedorEnter()
{
    executar([this] {
        if (registros::funcionario(cadrecarga::recarga(), ed_idvendedor, QStringLiteral("IDVENDEDOR"), QStringLiteral("VENDEDOR"),
                                  QStringLiteral("VENDEDOR"), 1, this))
            focusNextChild();
    });
}

void TCadRecargaForm::ed_idtecnicoEnter()
{
    executar([this] {
        if (registros::funcionario(cadrecarga::recarga(), ed_idtecnico, QStringLiteral("IDTECNICO"), QStringLiteral("TECNICO"),
                                  QStringLiteral("TECNICO"), 2, this))
            focusNextChild();
    });
}

void TCadRecargaForm::buscafunc(int tipo)
{
    registros::buscafuncionario(tipo, this);
}

void TCadRecargaForm::bt_cadcliClick()
{
    registros::cadastrarcliente(this);
}

// Saves the refill and leaves the dialog open unless the result is Gravado, so the user keeps what
// was typed after a failure.
void TCadRecargaForm::bt_gravarClick()
{
    db::Dataset *q = cadrecarga::recarga();
    if (!q->editing())
        return;
    // Text may still sit in a box that has not lost focus, so each editable box is told to commit
    // before the record is saved. The read-only boxes are left out. The date boxes are cast
    // because the list needs a single pointer type.
    for (ui::DBEdit *e : {ed_ncartucho, ed_idcliente, ed_solicitante, ed_fonesolicitante, ed_modelocartucho, ed_valor,
                          static_cast<ui::DBEdit *>(ed_datacad), static_cast<ui::DBEdit *>(ed_dataentrega),
                          ed_idvendedor, ed_idtecnico})
        e->commitText();
    // Read before doc.gravar starts, since posting the record takes it out of insert state.
    const bool novo = q->state() == db::DatasetState::Insert;
    const Documento::Resultado r = doc.gravar(
        q,
        [&] {
            // The number is taken at save time and in doc's transaction, so a dialog that is
            // cancelled without saving asks for none. A refill being edited keeps the number it
            // has.
            if (novo)
                q->setValue(QStringLiteral("NRECARGA"), recarga::proximonumero(doc.transacao(), empresaatual()));
            q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        },
        {},
        [](const std::exception &e) {
            Documento::traduzir(e, QStringLiteral("Essa recarga já se encontra em edição em outro terminal."));
        });
    if (r == Documento::Gravado)
        accept();
}

