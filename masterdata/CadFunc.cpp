/*
 * Builds and drives the form for one employee record, its editors bound by field name to the
 * dataset that config() selects. The constructor hands that configuration to the base class,
 * creates the controls, lays them out on a single tab and then loads the department and city lists
 * from the database. Each commission box governs one percentage field: mostrar() sets the enabled
 * state from the boxes as they stand, and comissaoClick() changes it when the user clicks. The
 * event filter gives Enter its own meaning inside the notes.
 */
#include "CadFunc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "Registros.h"
#include "db/DbError.h"
#include "ui/Maiusculas.h"
#include "ui/Messages.h"

TCadFuncForm *CadFuncForm = nullptr;

namespace cadfunc {

// A free function, because its result is needed to construct the base class, before any member of
// the form exists. The dataset is given as a pointer to a member of TDM, so building the
// configuration does not touch a TDM object.
registros::FormCadastro::Config config()
{
    registros::FormCadastro::Config c;
    c.dataset = &TDM::FuncionariosQuery;
    c.obrigatorio = QStringLiteral("NOME");
    c.mensagem = QStringLiteral("Campo \"Nome\" de preenchimento obrigatório!");
    c.datacad = true;
    // These defaults use the same stored values as the controls: 2 is the unticked value of both
    // commission boxes, and "Sim" is the ticked value of the technician and salesperson boxes.
    // They describe an active employee in both roles without commission. A value changed here must
    // also be changed where the constructor creates the control.
    c.padroes = {{QStringLiteral("STATUS"), QStringLiteral("Ativo")},
                 {QStringLiteral("TECNICO"), QStringLiteral("Sim")},
                 {QStringLiteral("VENDEDOR"), QStringLiteral("Sim")},
                 {QStringLiteral("COMS"), 2},
                 {QStringLiteral("COMP"), 2}};
    return c;
}

} // namespace cadfunc

TCadFuncForm::TCadFuncForm(QWidget *parent)
    : FormEndereco(cadfunc::config(), QStringLiteral("ESTADO"), parent)
{
    setObjectName(QStringLiteral("CadFuncForm"));
    setWindowTitle(QStringLiteral("Cadastro de Funcionario"));
    db::Dataset *f = dataset();
    // The display formats are set on the dataset by field name, not on the individual editors.
    f->setDisplayFormat(QStringLiteral("SALARIO"), QStringLiteral("currency"));
    f->setDisplayFormat(QStringLiteral("COMSERVICO"), QStringLiteral("1"));
    f->setDisplayFormat(QStringLiteral("COMVENDA"), QStringLiteral("1"));

    // The ticked and unticked values are passed as QVariant because the fields differ in type: the
    // commission boxes store the integers 1 and 2, the role boxes the texts "Sim" and "Não".
    auto caixa = [this, f](const QString &nome, const QString &campo, const QVariant &sim, const QVariant &nao,
                           const QString &texto) {
        auto *c = new ui::DBCheckBox(f, campo, sim, nao, texto, this);
        c->setObjectName(nome);
        return c;
    };
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    ed_id = edit(QStringLiteral("ed_id"), QStringLiteral("IDFUNCIONARIO"));
    ed_id->setEnabled(false);
    ed_nome = edit(QStringLiteral("ed_nome"), QStringLiteral("NOME"));
    ed_fone = edit(QStringLiteral("ed_fone"), QStringLiteral("FONE"));
    ed_celular = edit(QStringLiteral("ed_celular"), QStringLiteral("CELULAR"));
    ed_cpf = edit(QStringLiteral("ed_cpf"), QStringLiteral("CPF"));
    ed_rg = edit(QStringLiteral("ed_rg"), QStringLiteral("RG"));
    ed_email = edit(QStringLiteral("ed_email"), QStringLiteral("EMAIL"));
    ed_email->setValidator(new ui::Minusculas(ed_email));
    criarendereco(false);
    ed_datanasc = data(QStringLiteral("ed_datanasc"), QStringLiteral("DATANASC"));
    // Starts with an empty list; the entries come from the database at the end of the constructor,
    // so a failed load leaves the form usable with no departments to choose from.
    cb_cargo = combo(QStringLiteral("cb_cargo"), QStringLiteral("CARGO"), {}, true);
    ed_salario = edit(QStringLiteral("ed_salario"), QStringLiteral("SALARIO"));
    ed_admissao = data(QStringLiteral("ed_admissao"), QStringLiteral("DATAADMISSAO"));
    ed_demissao = data(QStringLiteral("ed_demissao"), QStringLiteral("DATADEMISSAO"));
    // A fixed list, which has to contain the "Ativo" that config() gives as the default.
    cb_status = combo(QStringLiteral("cb_status"), QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    ed_datacad = edit(QStringLiteral("ed_datacad"), QStringLiteral("DATACAD"));
    ed_datacad->setEnabled(false);
    ck_coms = caixa(QStringLiteral("ck_coms"), QStringLiteral("COMS"), 1, 2, QStringLiteral("Comissão Serviços (OSs):"));
    ed_comservico = edit(QStringLiteral("ed_comservico"), QStringLiteral("COMSERVICO"));
    ck_comp = caixa(QStringLiteral("ck_comp"), QStringLiteral("COMP"), 1, 2, QStringLiteral("Comissão Produtos (Vendas e OSs):"));
    ed_comvenda = edit(QStringLiteral("ed_comvenda"), QStringLiteral("COMVENDA"));
    ck_tecnico = caixa(QStringLiteral("ck_tecnico"), QStringLiteral("TECNICO"), QStringLiteral("Sim"), QStringLiteral("Não"),
                       QStringLiteral("Técnico - incluir nas ordens de serviços"));
    ck_vendedor = caixa(QStringLiteral("ck_vendedor"), QStringLiteral("VENDEDOR"), QStringLiteral("Sim"), QStringLiteral("Não"),
                        QStringLiteral("Vendedor - incluir nos pedidos de compra, venda e orçamentos"));
    ed_assinatura = edit(QStringLiteral("ed_assinatura"), QStringLiteral("ASSINATURA"));
    bt_assinatura = new QPushButton(QStringLiteral("..."), this);
    bt_assinatura->setObjectName(QStringLiteral("bt_assinatura"));
    bt_informacoes = new QPushButton(QStringLiteral("Informações"), this);
    bt_informacoes->setObjectName(QStringLiteral("bt_informacoes"));
    mm_anota = new ui::DBMemo(f, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));

    // Created without a parent: addTab() below hands the page to the tab widget. Widgets placed in
    // its grid are reparented to the page by the layout, although they are created with the form
    // as parent.
    auto *principal = new QWidget;
    auto *g = new QGridLayout(principal);
    g->setVerticalSpacing(3);
    // Running grid row. Each block uses r and then advances it, so a new row can be inserted
    // without renumbering those below.
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_id, r, 1);
    g->addWidget(rotulo(QStringLiteral("Nome")), r, 2);
    g->addWidget(ed_nome, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Tel. Residêncial")), r, 0);
    g->addWidget(ed_fone, r, 1);
    g->addWidget(rotulo(QStringLiteral("Celular")), r, 2);
    g->addWidget(ed_celular, r, 3);
    g->addWidget(rotulo(QStringLiteral("Cadastrado")), r, 4);
    g->addWidget(ed_datacad, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("CPF")), r, 0);
    g->addWidget(ed_cpf, r, 1);
    g->addWidget(rotulo(QStringLiteral("RG")), r, 2);
    g->addWidget(ed_rg, r, 3);
    g->addWidget(rotulo(QStringLiteral("Data de Nascimento")), r, 4);
    g->addWidget(ed_datanasc, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("E-mail")), r, 0);
    g->addWidget(ed_email, r, 1, 1, 5);
    ++r;
    // No ++r follows here, unlike the other rows: the department row starts at whatever value r
    // has after this call.
    linhasendereco(g, r);
    g->addWidget(rotulo(QStringLiteral("Departamento")), r, 0);
    g->addWidget(cb_cargo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Salário Base")), r, 2);
    // A nested layout keeps the currency label and the edit together in one grid cell; the
    // percentage fields below do the same with their "%" label.
    auto *salario = new QHBoxLayout;
    salario->addWidget(rotulo(QStringLiteral("R$")));
    salario->addWidget(ed_salario, 1);
    g->addLayout(salario, r, 3);
    g->addWidget(rotulo(QStringLiteral("Status")), r, 4);
    g->addWidget(cb_status, r, 5);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Data Admissão")), r, 0);
    g->addWidget(ed_admissao, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data Demissão")), r, 2);
    g->addWidget(ed_demissao, r, 3);
    ++r;
    g->addWidget(ck_coms, r, 0, 1, 2);
    auto *pcs = new QHBoxLayout;
    pcs->addWidget(ed_comservico, 1);
    pcs->addWidget(rotulo(QStringLiteral("%")));
    g->addLayout(pcs, r, 2);
    g->addWidget(ck_tecnico, r, 3, 1, 3);
    ++r;
    g->addWidget(ck_comp, r, 0, 1, 2);
    auto *pcv = new QHBoxLayout;
    pcv->addWidget(ed_comvenda, 1);
    pcv->addWidget(rotulo(QStringLiteral("%")));
    g->addLayout(pcv, r, 2);
    g->addWidget(ck_vendedor, r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Assinatura digitalizada")), r, 0, 1, 2);
    ++r;
    auto *ass = new QHBoxLayout;
    ass->addWidget(ed_assinatura, 1);
    ass->addWidget(bt_assinatura);
    ass->addWidget(bt_informacoes);
    g->addLayout(ass, r, 0, 1, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Anotações Gerais   (*Ctrl + Enter para pular a linha).")), r, 0, 1, 6);
    ++r;
    g->addWidget(mm_anota, r, 0, 1, 6);
    // r still points at the notes, so that row takes the spare height. Rows added after the notes
    // must not move r before this line.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    pc_func = new QTabWidget(this);
    pc_func->setObjectName(QStringLiteral("pc_func"));
    pc_func->addTab(principal, QStringLiteral("Dados Principais"));

    montar(pc_func);
    setFixedSize(860, 600);
    // The name is the first field that can be typed in, since ed_id before it is disabled and
    // cannot take focus.
    primeiro = ed_nome;

    connect(bt_assinatura, &QPushButton::clicked, this, &TCadFuncForm::assinaturaClick);
    connect(bt_informacoes, &QPushButton::clicked, this, &TCadFuncForm::informacoesClick);
    // clicked is used rather than toggled because it does not fire when code sets the box. Showing
    // a record therefore cannot run comissaoClick() and zero a stored percentage.
    connect(ck_coms, &QCheckBox::clicked, this, [this] { comissaoClick(ck_coms); });
    connect(ck_comp, &QCheckBox::clicked, this, [this] { comissaoClick(ck_comp); });
    mm_anota->installEventFilter(this);

    // Creation: the cost centres of the company, the city list as last loaded.
    try {
        // Both loads share one try block: if the departments fail, the cities are not attempted,
        // the error is shown and the form still opens.
        preencher(cb_cargo, registros::grupofin(QStringLiteral("CC")));
        reabrircidades(false);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Needed because the click handlers do not run when a record is merely shown; without it the
// percentage fields would keep the state left by the previous record or click.
void TCadFuncForm::mostrar()
{
    ed_comservico->setEnabled(ck_coms->isChecked());
    ed_comvenda->setEnabled(ck_comp->isChecked());
}

// Ticking a box only enables its percentage and leaves the value alone. Unticking disables it and
// writes zero: with COMSERVICO at 5, clearing ck_coms stores 0.0 there and leaves COMVENDA
// untouched.
void TCadFuncForm::comissaoClick(ui::DBCheckBox *caixa)
{
    db::Dataset *f = dataset();
    // Outside insert or edit state neither the field nor its enabled state is changed.
    if (!f->editing())
        return;
    // Any box other than ck_coms is taken to be ck_comp, so a third commission box would need its
    // own case here and in the field choice below.
    ui::DBEdit *percentual = caixa == ck_coms ? ed_comservico : ed_comvenda;
    percentual->setEnabled(caixa->isChecked());
    if (caixa->isChecked())
        return;
    try {
        f->setValue(caixa == ck_coms ? QStringLiteral("COMSERVICO") : QStringLiteral("COMVENDA"), 0.0);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadFuncForm::assinaturaClick()
{
    const QString arquivo = ui::openFileName(
        QStringLiteral("Assinatura digitalizada"),
        QStringLiteral("Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                       "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"),
        QString(), this);
    // With no file chosen, the path already in the record stays as it is.
    if (arquivo.isEmpty())
        return;
    // the file stays where it is; only its path is kept
    ed_assinatura->link()->write(arquivo);
}

void TCadFuncForm::informacoesClick()
{
    ui::information(QStringLiteral("Assinatura do funcionário"),
                    QStringLiteral("Localizando a imagem da assinatura do funcionário, a mesma pode ser utilizada na "
                                   "impressão das ordens de serviço e nas requisições de compra."),
                    this);
}

// Works only on the memo because the constructor installs the filter there; everything else goes
// on to the base class.
bool TCadFuncForm::eventFilter(QObject *watched, QEvent *event)
{
    // the notes: Enter moves on like everywhere in the form, Ctrl + Enter breaks the line
    if (event->type() == QEvent::KeyPress && watched == mm_anota) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the numeric keypad, so both must be
        // tested.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (k->modifiers() & Qt::ControlModifier)
                mm_anota->insertPlainText(QStringLiteral("\n"));
            else
                focusNextChild();
            // The key is consumed in both cases; otherwise the memo would also insert its own line
            // break.
            return true;
        }
    }
    return FormEndereco::eventFilter(watched, event);
}
