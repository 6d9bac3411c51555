#include "CadCFOP.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TCadCFOPForm *CadCFOPForm = nullptr;

TCadCFOPForm::TCadCFOPForm(QWidget *parent)
    : CadastroGrade({&TDM::CFOPQuery, QStringLiteral("IDCFOP"), QStringLiteral("NATUREZAOP"), QStringLiteral("CFOPDENTRO")},
                    parent)
{
    setObjectName(QStringLiteral("CadCFOPForm"));
    setWindowTitle(QStringLiteral("Cadastro de CFOP"));
    db::Dataset *t = DM->CFOPQuery;

    grid->setColumns({{QStringLiteral("NATUREZAOP"), QStringLiteral("Natureza da Operação"), 240}});
    grid->horizontalHeader()->setStretchLastSection(true);

    auto edit = [this, t](const QString &nome, const QString &campo, int tamanho) {
        auto *e = new ui::DBEdit(t, campo, this);
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        return e;
    };
    ed_cfopdentro = edit(QStringLiteral("ed_cfopdentro"), QStringLiteral("CFOPDENTRO"), 4);
    ed_cfopfora = edit(QStringLiteral("ed_cfopfora"), QStringLiteral("CFOPFORA"), 4);
    ed_naturezaop = edit(QStringLiteral("ed_naturezaop"), QStringLiteral("NATUREZAOP"), 60);
    mm_anotacoes = new ui::DBMemo(t, QStringLiteral("ANOTACOESNFE"), this);
    mm_anotacoes->setObjectName(QStringLiteral("mm_anotacoes"));
    ck_addvenda = new ui::DBCheckBox(t, QStringLiteral("ADDVENDA"), QStringLiteral("S"), QStringLiteral("N"),
                                     QStringLiteral("Incluir no pedido de venda"), this);
    ck_addvenda->setObjectName(QStringLiteral("ck_addvenda"));
    ck_addcompra = new ui::DBCheckBox(t, QStringLiteral("ADDCOMPRA"), QStringLiteral("S"), QStringLiteral("N"),
                                      QStringLiteral("Incluir no pedido de compra"), this);
    ck_addcompra->setObjectName(QStringLiteral("ck_addcompra"));
    // the notes column holds 2000 characters
    connect(mm_anotacoes, &QPlainTextEdit::textChanged, this, [this] {
        const QString s = mm_anotacoes->toPlainText();
        if (s.size() > 2000) {
            QTextCursor c = mm_anotacoes->textCursor();
            mm_anotacoes->setPlainText(s.left(2000));
            c.movePosition(QTextCursor::End);
            mm_anotacoes->setTextCursor(c);
        }
    });

    // the data fields sit on one panel, enabled only while editing (bound controls enable themselves)
    pn_campos = new QWidget(this);
    pn_campos->setObjectName(QStringLiteral("pn_campos"));
    auto *campos = new QGridLayout(pn_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    int r = 0;
    campos->addWidget(rotulo(QStringLiteral("CFOP dentro do estado:")), r, 0);
    campos->addWidget(ed_cfopdentro, r, 1);
    campos->addWidget(rotulo(QStringLiteral("CFOP fora do estado:")), r, 2);
    campos->addWidget(ed_cfopfora, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Natureza da Operação:")), r, 0, 1, 4);
    ++r;
    campos->addWidget(ed_naturezaop, r, 0, 1, 4);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Info Complementares:")), r, 0, 1, 4);
    ++r;
    campos->addWidget(mm_anotacoes, r, 0, 1, 4);
    campos->setRowStretch(r, 1);
    ++r;
    campos->addWidget(ck_addvenda, r, 0, 1, 2);
    campos->addWidget(ck_addcompra, r, 2, 1, 2);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *x : {bt_gravar, bt_cancelar})
        botoes->addWidget(x);
    botoes->addStretch();
    for (QPushButton *x : {bt_cadastrar, bt_alterar, bt_excluir})
        botoes->addWidget(x);
    auto *direita = new QVBoxLayout;
    direita->addWidget(pn_campos, 1);
    direita->addLayout(botoes);
    auto *l = new QHBoxLayout(this);
    l->addWidget(grid, 2);
    l->addLayout(direita, 3);
    resize(860, 420);

    controles({bt_gravar, bt_cancelar, pn_campos}, ed_cfopdentro);
}

void TCadCFOPForm::FormShow()
{
    reabrir(QStringLiteral("select * from CFOP where EMPRESA = :pempresa order by NATUREZAOP"));
}

void TCadCFOPForm::novalinha(db::Dataset &ds)
{
    ds.setValue(QStringLiteral("ADDVENDA"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("ADDCOMPRA"), QStringLiteral("N"));
}
