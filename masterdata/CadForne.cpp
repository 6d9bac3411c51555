/*
 * Builds the supplier form on top of the shared person form: a small configuration tells the base
 * which dataset, required field, numbering and defaults to use, and the constructor supplies the
 * widgets and their layout. Each field widget is bound by column name, so the code here copies no
 * values between screen and record. Construction runs in a fixed order: widgets first, then the
 * three tab pages that arrange them, then the assembled tabs go to the base, and last the
 * drop-down lists are filled from the database.
 */
#include "CadForne.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Registros.h"
#include "db/DbError.h"
#include "ui/Maiusculas.h"
#include "ui/Messages.h"

TCadForneForm *CadForneForm = nullptr;

namespace cadforne {

// A free function because its result is needed in the constructor's initializer list, before the
// base part of the form exists.
registros::FormCadastro::Config config()
{
    registros::FormCadastro::Config c;
    // Names the dataset as a member of TDM, not a particular object's dataset.
    c.dataset = &TDM::ForneQuery;
    c.obrigatorio = QStringLiteral("RAZAO");
    c.mensagem = QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!");
    c.cancelar = QStringLiteral("Cancelar");
    c.numeracao = QStringLiteral("FORNECEDORES");
    c.datacad = true;
    // Column and value pairs. "Ativo" must stay spelled exactly like the entry in the cb_status
    // list below, or the default would match none of its choices.
    c.padroes = {{QStringLiteral("TIPO"), QStringLiteral("J")}, {QStringLiteral("STATUS"), QStringLiteral("Ativo")}};
    return c;
}

} // namespace cadforne

TCadForneForm::TCadForneForm(QWidget *parent)
    : FormPessoa(cadforne::config(), QStringLiteral("FORNECEDORES"),
                 QStringLiteral("Já possui um fornecedor com esse mesmo CPF/CNPJ cadastrado!"), parent)
{
    setObjectName(QStringLiteral("CadForneForm"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedor"));
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };

    // ---- Dados Principais
    criaridentificacao();
    ed_cnpjcpf->setMinimumWidth(150);
    ed_datacad->setMinimumWidth(90);
    ed_ie = edit(QStringLiteral("ed_ie"), QStringLiteral("IE"));
    ed_im = edit(QStringLiteral("ed_im"), QStringLiteral("IM"));
    ed_suframa = edit(QStringLiteral("ed_suframa"), QStringLiteral("SUFRAMA"));
    // Must follow the creation of ed_suframa, since the list stores the pointer as it is at this
    // moment. The assignment replaces the list's earlier content.
    juridica = {ed_suframa};
    ed_site = edit(QStringLiteral("ed_site"), QStringLiteral("SITE"));
    criarendereco(true);
    cb_cidade->setMinimumContentsLength(18);
    criaremails();
    ed_datanasc = data(QStringLiteral("ed_datanasc"), QStringLiteral("DATANASC"));
    cb_status = combo(QStringLiteral("cb_status"), QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    QGroupBox *fones = criartelefones();

    auto *principal = new QWidget;
    auto *g = new QGridLayout(principal);
    g->setVerticalSpacing(3);
    // Row counter shared with the base's linhas... helpers, which move it past the rows they fill.
    // Rows added here must increment it themselves, or the next widgets land on top of them.
    int r = 0;
    linhasidentificacao(g, r);
    g->addWidget(rotulo(QStringLiteral("Inscrição Estadual")), r, 0);
    g->addWidget(ed_ie, r, 1);
    g->addWidget(rotulo(QStringLiteral("Inscrição Municipal")), r, 2);
    g->addWidget(ed_im, r, 3);
    g->addWidget(rotulo(QStringLiteral("Suframa")), r, 4);
    g->addWidget(ed_suframa, r, 5);
    ++r;
    g->addWidget(fones, r, 0, 1, 6);
    ++r;
    linhasendereco(g, r);
    linhaemails(g, r);
    g->addWidget(rotulo(QStringLiteral("Site")), r, 0);
    g->addWidget(ed_site, r, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nascimento")), r, 3);
    g->addWidget(ed_datanasc, r, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Status:")), r, 0);
    g->addWidget(cb_status, r, 1);
    // r still points at the Status row, so r + 1 is an empty row that takes the spare height and
    // keeps the fields packed at the top.
    g->setRowStretch(r + 1, 1);
    // The field columns 1, 3 and 5 share the width 3:3:2, while the label columns have no stretch.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    // ---- Outros Dados
    auto *contatos = new QGroupBox(QStringLiteral("Contatos"), this);
    auto *gc = new QGridLayout(contatos);
    gc->addWidget(new QLabel(QStringLiteral("Nome"), contatos), 0, 0);
    gc->addWidget(new QLabel(QStringLiteral("Departamento"), contatos), 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("E-mail"), contatos), 0, 2);
    // Columns are numbered from 1 and the array from 0: i = 0 gives ed_cont1nome on CONT1NOME,
    // placed in grid row 1 because row 0 holds the headings.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        ed_contnome[i] = edit(QStringLiteral("ed_cont%1nome").arg(n), QStringLiteral("CONT%1NOME").arg(n));
        // Created with an empty list; the entries arrive at the end of the constructor.
        cb_contdep[i] = combo(QStringLiteral("cb_cont%1dep").arg(n), QStringLiteral("CONT%1DEP").arg(n), {});
        cb_contdep[i]->setMinimumContentsLength(16);
        ed_contemail[i] = edit(QStringLiteral("ed_cont%1email").arg(n), QStringLiteral("CONT%1EMAIL").arg(n));
        // The validator is a child of its edit, which therefore deletes it.
        ed_contemail[i]->setValidator(new ui::Minusculas(ed_contemail[i]));
        gc->addWidget(ed_contnome[i], i + 1, 0);
        gc->addWidget(cb_contdep[i], i + 1, 1);
        gc->addWidget(ed_contemail[i], i + 1, 2);
    }
    // These two edits come from criaremails(), so that call has to come earlier.
    ed_email1->setValidator(new ui::Minusculas(ed_email1));
    ed_email2->setValidator(new ui::Minusculas(ed_email2));
    auto *banco = new QGroupBox(QStringLiteral("Dados Bancários"), this);
    auto *gb = new QGridLayout(banco);
    cb_banco = combo(QStringLiteral("cb_banco"), QStringLiteral("BCBANCO"), {}, true);
    ed_agencia = edit(QStringLiteral("ed_agencia"), QStringLiteral("BCAG"));
    ed_conta = edit(QStringLiteral("ed_conta"), QStringLiteral("BCONTA"));
    ed_tipoconta = edit(QStringLiteral("ed_tipoconta"), QStringLiteral("BCTIPO"));
    gb->addWidget(new QLabel(QStringLiteral("Banco"), banco), 0, 0);
    gb->addWidget(cb_banco, 0, 1, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Agência"), banco), 1, 0);
    gb->addWidget(ed_agencia, 1, 1);
    gb->addWidget(new QLabel(QStringLiteral("Conta"), banco), 1, 2);
    gb->addWidget(ed_conta, 1, 3);
    gb->addWidget(new QLabel(QStringLiteral("Tipo"), banco), 2, 0);
    gb->addWidget(ed_tipoconta, 2, 1, 1, 3);
    auto *outros = new QWidget;
    auto *vo = new QVBoxLayout(outros);
    vo->addWidget(contatos);
    vo->addWidget(banco);
    vo->addStretch();

    // ---- Observações
    mm_anotacoes = new ui::DBMemo(dataset(), QStringLiteral("ANOTACOES"), this);
    mm_anotacoes->setObjectName(QStringLiteral("mm_anotacoes"));
    auto *obs = new QWidget;
    (new QVBoxLayout(obs))->addWidget(mm_anotacoes);

    pc_forne = new QTabWidget(this);
    pc_forne->setObjectName(QStringLiteral("pc_forne"));
    pc_forne->addTab(principal, QStringLiteral("Dados Principais"));
    pc_forne->addTab(outros, QStringLiteral("Outros Dados"));
    pc_forne->addTab(obs, QStringLiteral("Observações"));
    // Handed over only once all three pages are in place.
    montar(pc_forne);
    setFixedSize(820, 540);

    // Creation: the city list as last loaded, the banks and cost centres of the company.
    try {
        // One try covers all the lists, so the first failure skips the rest: if the "BC" read
        // throws, the departments stay empty too. The exception ends here, so the form is still
        // constructed.
        reabrircidades(false);
        preencher(cb_banco, registros::grupofin(QStringLiteral("BC")));
        // Read once and reused for the three contact rows.
        const QStringList centros = registros::grupofin(QStringLiteral("CC"));
        for (ui::DBComboBox *c : cb_contdep)
            preencher(c, centros);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}
