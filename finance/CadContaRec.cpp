/*
 * Extends the shared bill dialog with two extra groups, cheque data and slip account, of which at
 * most one is shown. The billing kind looked up for the chosen "Espécie" decides which, and the
 * visibility of gb_boleto then serves as the state the save steps rely on: conferir demands a slip
 * account while it is shown, and depoisdepostar creates the slip row after the receivable is
 * posted. The account list has no SQL until FormShow opens it for the current company.
 */
#include "CadContaRec.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Recebimento.h"
#include "boleto/Registro.h"
#include "ui/Messages.h"

TCadContaRecForm *CadContaRecForm = nullptr;

TCadContaRecForm::TCadContaRecForm(QWidget *parent)
    : FormConta(true, false, parent)
{
    setObjectName(QStringLiteral("CadContaRecForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas a Receber"));
    connect(cb_especie, &QComboBox::currentTextChanged, this, &TCadContaRecForm::especieChange);

    gb_cheque = new QGroupBox(QStringLiteral("Adicionais - Cheque"), this);
    gb_cheque->setObjectName(QStringLiteral("gb_cheque"));
    auto *gch = new QGridLayout(gb_cheque);
    gch->addWidget(rotulo(QStringLiteral("Número:")), 0, 0);
    gch->addWidget(campo("CH_NUMERO", 20), 0, 1);
    gch->addWidget(rotulo(QStringLiteral("Banco:")), 0, 2);
    gch->addWidget(cb_chbanco, 0, 3);
    gch->addWidget(rotulo(QStringLiteral("Agência:")), 1, 0);
    gch->addWidget(campo("CH_AGE", 10), 1, 1);
    gch->addWidget(rotulo(QStringLiteral("Conta:")), 1, 2);
    gch->addWidget(campo("CH_CONTA", 20), 1, 3);
    gch->addWidget(rotulo(QStringLiteral("Titular:")), 2, 0);
    gch->addWidget(campo("CH_FAV", 100), 2, 1);
    gch->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), 2, 2);
    gch->addWidget(campo("CH_FAVCPF", 20), 2, 3);
    gch->addWidget(rotulo(QStringLiteral("Obs:")), 3, 0);
    gch->addWidget(campo("CH_OBS", 200), 3, 1, 1, 3);
    acrescentar(gb_cheque);

    gb_boleto = new QGroupBox(QStringLiteral("Adicionais - Boleto Bancário"), this);
    gb_boleto->setObjectName(QStringLiteral("gb_boleto"));
    ContasBoletoQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasBoletoQuery->setObjectName(QStringLiteral("ContasBoletoQuery"));
    sDBLookupComboBox1 = new ui::DBLookupComboBox(documento(), QStringLiteral("BLT_CONTA"), ContasBoletoQuery,
                                                  QStringLiteral("IDCONTA"), QStringLiteral("NOME"), this);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    auto *gbl = new QHBoxLayout(gb_boleto);
    gbl->addWidget(rotulo(QStringLiteral("Conta:")));
    gbl->addWidget(sDBLookupComboBox1, 1);
    acrescentar(gb_boleto);
    resize(760, 640);
}

TCadContaRecForm::~TCadContaRecForm()
{
    if (CadContaRecForm == this)
        CadContaRecForm = nullptr;
}

void TCadContaRecForm::FormShow()
{
    try {
        ContasBoletoQuery->close();
        ContasBoletoQuery->setSQL(QStringLiteral("select IDCONTA, NOME, OBS from CONTAS where EMPRESA = :pempresa "
                                                 "and TIPO = 'C. Corrente com Boleto' order by NOME"));
        ContasBoletoQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ContasBoletoQuery->open();
        sDBLookupComboBox1->reloadList();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // Run by hand because the combo's signal fires only when its text changes, so a row with the
    // same "Espécie" as before would leave the groups as they were.
    especieChange();
    FormConta::FormShow();
}

void TCadContaRecForm::especieChange()
{
    // Hiding both first means that an empty "Espécie" or a failed lookup leaves neither group on
    // screen, and with gb_boleto hidden no slip account is asked for.
    gb_cheque->hide();
    gb_boleto->hide();
    const QString especie = cb_especie->currentText();
    if (especie.isEmpty())
        return;
    QString tipo;
    try {
        tipo = tipofaturamentoespecie(DM->Transaction, empresaatual(), especie);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    if (tipocheque(tipo))
        gb_cheque->show();
    else if (tipo == QLatin1String("Boleto (a Prazo)"))
        gb_boleto->show();
}

bool TCadContaRecForm::conferir()
{
    db::Dataset *q = documento();
    // isHidden tells whether the group itself was hidden, whereas isVisible would also be false
    // while a parent is not shown. Null and 0 both count as no account chosen.
    if (!gb_boleto->isHidden() && (q->isNull(QStringLiteral("BLT_CONTA")) || q->asInteger(QStringLiteral("BLT_CONTA")) == 0)) {
        ui::warning(ui::ATENCAO,
                    QStringLiteral("Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!"), this);
        sDBLookupComboBox1->setFocus();
        return false;
    }
    return true;
}

void TCadContaRecForm::depoisdepostar(db::Dataset *q)
{
    if (gb_boleto->isHidden())
        return;
    const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
    // Counting first keeps a receivable that is saved again from getting a second slip: with one
    // row in CONTASREC_BOLETOS the count is 1 and nothing is created. The count runs in
    // DM->Transaction, so it also sees rows written earlier in it.
    const qint64 existentes =
        db::Query::scalar(DM->Transaction, QStringLiteral("select count(*) from CONTASREC_BOLETOS where IDCONTAREC = :id"),
                          {{QStringLiteral("id"), id}})
            .toLongLong();
    if (existentes == 0)
        boleto::criarboleto(DM->Transaction, id, q->asInteger(QStringLiteral("BLT_CONTA")));
}
