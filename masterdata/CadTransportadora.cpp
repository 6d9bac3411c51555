/*
 * Lays out a list of carriers beside the boxes for the selected one, all bound to the same
 * dataset, so moving in the list changes what the boxes show. The constructor builds the form's
 * own boxes, arranges them with the grid and buttons inherited from CadastroGrade, and finally
 * hands them to the base class through controles(). FormShow then supplies the query that fills
 * the list.
 */
#include "CadTransportadora.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Registros.h"

// The constructor does not set this pointer, so it stays null until it is assigned elsewhere.
TCadTransportadoraForm *CadTransportadoraForm = nullptr;

// The base class receives the dataset as a member pointer of TDM, while the boxes below use
// DM->TransportadorQuery directly. Both must name the same dataset, or the grid and the boxes
// would show different rows.
TCadTransportadoraForm::TCadTransportadoraForm(QWidget *parent)
    : CadastroGrade({&TDM::TransportadorQuery, QStringLiteral("IDTRANSPORTADOR"), QStringLiteral("RAZAOSOCIAL"),
                     QStringLiteral("RAZAOSOCIAL")},
                    parent)
{
    setObjectName(QStringLiteral("CadTransportadoraForm"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadoras"));
    db::Dataset *t = DM->TransportadorQuery;

    grid->setColumns({{QStringLiteral("IDTRANSPORTADOR"), QString(), 50},
                      {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Transportadora"), 240}});
    // The last column takes the spare width, so the 240 given above is only a starting size.
    grid->horizontalHeader()->setStretchLastSection(true);

    auto edit = [this, t](const QString &nome, const QString &campo) {
        auto *e = new ui::DBEdit(t, campo, this);
        e->setObjectName(nome);
        return e;
    };
    // Both state boxes share one list of choices but write separate fields: UF for the address,
    // UFPLACA for the vehicle's plate.
    auto uf = [this, t](const QString &nome, const QString &campo) {
        auto *c = new ui::DBComboBox(t, campo, registros::ufs(), this);
        c->setObjectName(nome);
        return c;
    };
    ed_id = edit(QStringLiteral("ed_id"), QStringLiteral("IDTRANSPORTADOR"));
    ed_razao = edit(QStringLiteral("ed_razao"), QStringLiteral("RAZAOSOCIAL"));
    ed_cnpj = edit(QStringLiteral("ed_cnpj"), QStringLiteral("CNPJ"));
    ed_ie = edit(QStringLiteral("ed_ie"), QStringLiteral("IE"));
    ed_endereco = edit(QStringLiteral("ed_endereco"), QStringLiteral("ENDERECO"));
    ed_municipio = edit(QStringLiteral("ed_municipio"), QStringLiteral("MUNICIPIO"));
    cb_uf = uf(QStringLiteral("cb_uf"), QStringLiteral("UF"));
    ed_placa = edit(QStringLiteral("ed_placa"), QStringLiteral("PLACA"));
    cb_ufplaca = uf(QStringLiteral("cb_ufplaca"), QStringLiteral("UFPLACA"));
    ed_antt = edit(QStringLiteral("ed_antt"), QStringLiteral("ANTT"));
    ed_fone1 = edit(QStringLiteral("ed_fone1"), QStringLiteral("FONE1"));
    ed_fone2 = edit(QStringLiteral("ed_fone2"), QStringLiteral("FONE2"));
    mm_obs = new ui::DBMemo(t, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));

    auto *campos = new QGridLayout;
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    // Running row number, so a line can be inserted without renumbering the rest. It starts at 0
    // with the code and ends at 9 with the notes memo.
    int r = 0;
    campos->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    campos->addWidget(ed_id, r, 1);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Razão Social")), r, 0);
    campos->addWidget(ed_razao, r, 1, 1, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("CNPJ")), r, 0);
    campos->addWidget(ed_cnpj, r, 1);
    campos->addWidget(rotulo(QStringLiteral("Inscrição Estadual")), r, 2);
    campos->addWidget(ed_ie, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Endereço")), r, 0);
    campos->addWidget(ed_endereco, r, 1, 1, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Cidade")), r, 0);
    campos->addWidget(ed_municipio, r, 1);
    campos->addWidget(rotulo(QStringLiteral("UF")), r, 2);
    campos->addWidget(cb_uf, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Placa do Veículo")), r, 0);
    campos->addWidget(ed_placa, r, 1);
    campos->addWidget(rotulo(QStringLiteral("UF")), r, 2);
    campos->addWidget(cb_ufplaca, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Código ANTT")), r, 0);
    campos->addWidget(ed_antt, r, 1);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Telefone 01")), r, 0);
    campos->addWidget(ed_fone1, r, 1);
    campos->addWidget(rotulo(QStringLiteral("Telefone 02")), r, 2);
    campos->addWidget(ed_fone2, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Observações")), r, 0, 1, 4);
    ++r;
    campos->addWidget(mm_obs, r, 0, 1, 4);
    // Here r is still the memo's row, 9, so the notes take the extra height and the single-line
    // boxes keep theirs.
    campos->setRowStretch(r, 1);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bt_cadastrar, bt_alterar, bt_excluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *corpo = new QHBoxLayout;
    // Stretch factors 2 and 3 share the width: of 900 pixels the list gets roughly 360 and the
    // fields 540, less margins and spacing.
    corpo->addWidget(grid, 2);
    corpo->addLayout(campos, 3);
    auto *l = new QVBoxLayout(this);
    l->addLayout(botoes);
    l->addLayout(corpo, 1);
    resize(900, 460);

    // Has to follow the creation of the boxes, since the pointers are passed by value. ed_id is
    // left out of the first list and passed separately in the last one; a new input box needs
    // adding here as well.
    controles({bt_gravar, bt_cancelar, ed_razao, ed_cnpj, ed_ie, ed_endereco, ed_municipio, cb_uf, ed_placa, cb_ufplaca,
               ed_antt, ed_fone1, ed_fone2, mm_obs},
              ed_razao, {ed_id});
}

// The SQL leaves :pempresa open for reabrir to deal with, and sorts by name so the list reads
// alphabetically.
void TCadTransportadoraForm::FormShow()
{
    reabrir(QStringLiteral("select * from TRANSPORTADOR where EMPRESA = :pempresa order by RAZAOSOCIAL"));
}
