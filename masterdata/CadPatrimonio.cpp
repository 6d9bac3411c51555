/*
 * Builds the edit form for one asset row and fills in the person behind a typed code. The
 * constructor hands FormCadastro a Config with the dataset and the required field, binds the
 * controls to fields of that dataset, lays them out and loads two lists last. After that,
 * eventFilter turns Enter in the employee code into funcionarioEnter and Enter in the supplier
 * code into localizarfornecedor. The methods share the dataset's current row, and nothing here
 * posts it.
 */
#include "CadPatrimonio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "BuscaForne.h"
#include "BuscaFunc.h"
#include "DM.h"
#include "Registros.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TCadPatrimonioForm *CadPatrimonioForm = nullptr;

namespace cadpatrimonio {

// The dataset is named by a pointer to a member of TDM, so building the Config touches no TDM
// object. The base class is constructed from it before the constructor body below runs, which is
// why that body can call dataset() at once.
registros::FormCadastro::Config config()
{
    registros::FormCadastro::Config c;
    c.dataset = &TDM::FerramentasQuery;
    // no description, no save, and nothing to say
    c.obrigatorio = QStringLiteral("DESCRICAO");
    // Enter has its own meaning in the employee and supplier codes: eventFilter runs a lookup
    // there, and funcionarioEnter moves the focus itself once it has found a name.
    c.enterAvanca = false;
    return c;
}

} // namespace cadpatrimonio

TCadPatrimonioForm::TCadPatrimonioForm(QWidget *parent)
    : FormCadastro(cadpatrimonio::config(), parent)
{
    setObjectName(QStringLiteral("CadPatrimonioForm"));
    setWindowTitle(QStringLiteral("Cadastro de Patrimônio"));
    db::Dataset *f = dataset();
    f->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    ed_id = edit(QStringLiteral("ed_id"), QStringLiteral("IDFERRAMENTA"));
    ed_id->setEnabled(false);
    ed_codigo = edit(QStringLiteral("ed_codigo"), QStringLiteral("CODIGO"));
    ed_descricao = edit(QStringLiteral("ed_descricao"), QStringLiteral("DESCRICAO"));
    ed_nserie = edit(QStringLiteral("ed_nserie"), QStringLiteral("NSERIE"));
    cb_localizaint = combo(QStringLiteral("cb_localizaint"), QStringLiteral("LOCALIZAINT"), {}, true);
    ed_localizaext = edit(QStringLiteral("ed_localizaext"), QStringLiteral("LOCALIZAEXT"));
    ed_qtde = edit(QStringLiteral("ed_qtde"), QStringLiteral("QTDE"));
    ed_valor = edit(QStringLiteral("ed_valor"), QStringLiteral("VALOR"));
    cb_departamento = combo(QStringLiteral("cb_departamento"), QStringLiteral("DEPARTAMENTO"), {}, true);
    ed_idfuncionario = edit(QStringLiteral("ed_idfuncionario"), QStringLiteral("IDFUNCIONARIO"));
    ed_funcionario = edit(QStringLiteral("ed_funcionario"), QStringLiteral("FUNCIONARIO"));
    // Not typed by the user: funcionarioEnter writes FUNCIONARIO from the code in the field beside
    // it.
    ed_funcionario->setEnabled(false);
    ed_datacad = edit(QStringLiteral("ed_datacad"), QStringLiteral("DATACAD"));
    ed_datacad->setEnabled(false);
    rg_status = new ui::DBRadioGroup(f, QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")},
                                     QStringLiteral("Status"), 1, {}, this);
    rg_status->setObjectName(QStringLiteral("rg_status"));
    ed_notafiscal = edit(QStringLiteral("ed_notafiscal"), QStringLiteral("NOTAFISCAL"));
    ed_nfserie = edit(QStringLiteral("ed_nfserie"), QStringLiteral("NFSERIE"));
    ed_idfornecedor = edit(QStringLiteral("ed_idfornecedor"), QStringLiteral("IDFORNECEDOR"));
    // Without a context menu the mouse offers no Paste, which would get past the key check in
    // eventFilter.
    ed_idfornecedor->setContextMenuPolicy(Qt::NoContextMenu);
    ed_fornecedor = edit(QStringLiteral("ed_fornecedor"), QStringLiteral("FORNECEDOR"));
    ed_fornecedor->setEnabled(false);
    bt_localizarforne = new QPushButton(QStringLiteral("Localizar"), this);
    bt_localizarforne->setObjectName(QStringLiteral("bt_localizarforne"));
    bt_localizarforne->setAutoDefault(false);
    mm_anota = new ui::DBMemo(f, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));

    auto *g = new QGridLayout;
    g->setVerticalSpacing(3);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("ID")), r, 0);
    g->addWidget(ed_id, r, 1);
    g->addWidget(rotulo(QStringLiteral("Código / Nº de Controle")), r, 2);
    g->addWidget(ed_codigo, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Descrição")), r, 0);
    g->addWidget(ed_descricao, r, 1, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Nº de Serie")), r, 0);
    g->addWidget(ed_nserie, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Cadastro")), r, 2);
    g->addWidget(ed_datacad, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Localização Interna")), r, 0);
    g->addWidget(cb_localizaint, r, 1);
    g->addWidget(rotulo(QStringLiteral("Localização Externa")), r, 2);
    g->addWidget(ed_localizaext, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Qtde.")), r, 0);
    g->addWidget(ed_qtde, r, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Total")), r, 2);
    auto *valor = new QHBoxLayout;
    valor->addWidget(rotulo(QStringLiteral("R$")));
    valor->addWidget(ed_valor, 1);
    g->addLayout(valor, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Centro de Custo / Departamento")), r, 0);
    g->addWidget(cb_departamento, r, 1, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Funcionário Responsável")), r, 0);
    auto *func = new QHBoxLayout;
    func->addWidget(ed_idfuncionario);
    func->addWidget(ed_funcionario, 3);
    g->addLayout(func, r, 1, 1, 3);
    ++r;
    auto *nf = new QGroupBox(QStringLiteral("Nota Fiscal de Compra Relacionada"), this);
    auto *gn = new QGridLayout(nf);
    gn->addWidget(new QLabel(QStringLiteral("Nº da Nota Fiscal"), nf), 0, 0);
    gn->addWidget(ed_notafiscal, 0, 1);
    gn->addWidget(new QLabel(QStringLiteral("Serie"), nf), 0, 2);
    gn->addWidget(ed_nfserie, 0, 3);
    gn->addWidget(new QLabel(QStringLiteral("Fornecedor"), nf), 1, 0);
    // This layout has no parent while it is filled. Adding it to gn below moves its three widgets
    // from the form into the group box nf.
    auto *forne = new QHBoxLayout;
    forne->addWidget(ed_idfornecedor);
    forne->addWidget(ed_fornecedor, 3);
    forne->addWidget(bt_localizarforne);
    gn->addLayout(forne, 1, 1, 1, 3);
    g->addWidget(nf, r, 0, 1, 3);
    g->addWidget(rg_status, r, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Anotações Gerais")), r, 0, 1, 4);
    ++r;
    g->addWidget(mm_anota, r, 0, 1, 4);
    // r is 9 here, the row of the notes. It is the one row with a stretch factor, so spare height
    // goes to the memo and the rows above keep their size.
    g->setRowStretch(r, 1);

    montar(g);
    setFixedSize(640, 520);

    connect(bt_localizarforne, &QPushButton::clicked, this, &TCadPatrimonioForm::localizarfornecedor);
    ed_idfuncionario->installEventFilter(this);
    ed_idfornecedor->installEventFilter(this);

    // Creation: stock locations and cost centres of the company.
    try {
        // Loaded last, inside the try, so a database error shows a message and leaves a form that
        // is already built and connected. If the first list fails, the second is not attempted.
        preencher(cb_localizaint, registros::grupofin(QStringLiteral("LOCPR")));
        preencher(cb_departamento, registros::grupofin(QStringLiteral("CC")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Enter is consumed in the two code fields, so neither the dialog nor the base class acts on the
// same key again. Events that are not handled here go on to FormCadastro, whose own handling
// depends on that last call.
bool TCadPatrimonioForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == ed_idfuncionario) {
                funcionarioEnter();
                return true;
            }
            if (watched == ed_idfornecedor) {
                localizarfornecedor();
                return true;
            }
        }
        // the supplier comes from the picker only
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Tab and Escape carry a control character as their text, so they must be let through by
        // name or the user could not leave the field or the form. Keys without text, such as the
        // arrows, pass as well; Delete has no text and is therefore blocked by name.
        if (watched == ed_idfornecedor && (!tecla->text().isEmpty() || k == Qt::Key_Delete || k == Qt::Key_Backspace)
            && k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Escape)
            return true;
    }
    return FormCadastro::eventFilter(watched, event);
}

// The old name is cleared before the lookup, so a code that matches nobody leaves an empty name
// and not that of the previous employee. An empty code opens the picker instead of querying. The
// focus moves on only when a name was found; otherwise it stays for another try.
void TCadPatrimonioForm::funcionarioEnter()
{
    db::Dataset *f = dataset();
    ed_idfuncionario->commitText();
    try {
        if (!f->editing())
            f->edit();
        f->setValue(QStringLiteral("FUNCIONARIO"), QVariant());
        const QString codigo = ed_idfuncionario->text().trimmed();
        if (codigo.isEmpty()) {
            ui::executar(BuscaFuncForm, this);
            return;
        }
        // any employee of the company, active or not
        const QVariant nome = db::Query::scalar(DM->Transaction,
                                                QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa "
                                                               "and IDFUNCIONARIO = :id"),
                                                {{QStringLiteral("pempresa"), registros::empresa()},
                                                 {QStringLiteral("id"), codigo.toLongLong()}});
        if (nome.isValid()) {
            f->setValue(QStringLiteral("FUNCIONARIO"), nome);
            focusNextChild();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadPatrimonioForm::localizarfornecedor()
{
    ui::executar(BuscaForneForm, this);
}
