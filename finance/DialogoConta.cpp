/*
 * Carries the shared course of the dialogs that act on one account of a list. A derived dialog
 * places the fields and buttons made here, reads the account with lerconta, and runs its action
 * through baixar or executar, which ask, act and commit. After that reabrir brings the list back
 * to the same account, using the key that lerconta stored.
 */
#include "DialogoConta.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "Baixa.h"
#include "DM.h"
#include "Recebimento.h"
#include "Parcelas.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

DialogoConta::DialogoConta(db::Dataset *lista, const QString &chave, const QString &nome, const QString &titulo,
                           const QString &confirmar, const char *nomeconfirmar, const QString &fechar,
                           const char *nomefechar, QWidget *parent)
    : QDialog(parent), m_lista(lista), m_chave(chave)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    ed_codigo = leitura("ed_codigo");
    ed_descricao = leitura("ed_descricao");
    ed_valor = leitura("ed_valor");
    ed_valor->setAlignment(Qt::AlignRight);
    bt_confirmar = new QPushButton(confirmar, this);
    bt_confirmar->setObjectName(QString::fromLatin1(nomeconfirmar));
    bt_cancelar = new QPushButton(fechar, this);
    bt_cancelar->setObjectName(QString::fromLatin1(nomefechar));
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogoConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown, so the flag limits FormShow to the first.
    // Waiting until then also lets abrirtela set sqll and its parameters after construction, and
    // lets the virtual call reach the derived class.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

QLineEdit *DialogoConta::leitura(const char *nome)
{
    return baixa::leitura(this, nome);
}

QLabel *DialogoConta::rotulo(const QString &texto)
{
    return new QLabel(texto, this);
}

// campo2 is required, while plano and campo4 may be null. Rows close up when there is no plan: the
// value is on row 3 with one and on row 2 without.
QGroupBox *DialogoConta::dadosconta(const QString &rotulo2, QWidget *campo2, QWidget *plano, const QString &rotulo4,
                                    QWidget *campo4)
{
    auto *dados = new QGroupBox(QStringLiteral("Dados da Conta"), this);
    auto *g = new QGridLayout(dados);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_codigo, r, 1);
    g->addWidget(rotulo(rotulo2), r, 2);
    g->addWidget(campo2, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Descrição")), r, 0);
    g->addWidget(ed_descricao, r++, 1, 1, 3);
    if (plano) {
        g->addWidget(rotulo(QStringLiteral("Plano de Conta")), r, 0);
        g->addWidget(plano, r++, 1, 1, 3);
    }
    g->addWidget(rotulo(QStringLiteral("Valor da Conta")), r, 0);
    g->addWidget(ed_valor, r, 1);
    if (campo4) {
        g->addWidget(rotulo(rotulo4), r, 2);
        g->addWidget(campo4, r, 3);
    }
    return dados;
}

QLayout *DialogoConta::botoes(QWidget *esquerda)
{
    auto *b = new QHBoxLayout;
    if (esquerda)
        b->addWidget(esquerda);
    b->addStretch();
    b->addWidget(bt_confirmar);
    b->addWidget(bt_cancelar);
    return b;
}

bool DialogoConta::lerconta()
{
    // On false the fields, m_id and m_valor keep what they had, so the caller must check the
    // result before acting.
    if (!m_lista->active() || m_lista->recNo() < 0)
        return false;
    m_id = m_lista->asInteger(m_chave);
    // Rounded once here, so the amount shown and the one used in later sums are the same.
    m_valor = arredondarvalor(m_lista->asFloat(QStringLiteral("VALOR")));
    ed_codigo->setText(QString::number(m_id));
    ed_descricao->setText(m_lista->asString(QStringLiteral("NOMECONTA")));
    ed_valor->setText(formatarvalor(m_valor));
    return true;
}

bool DialogoConta::baixar(const QString &oque, QComboBox *conta, const QDate &data, const QString &rotulovalor,
                          double valor, const QString &mais, const std::function<void()> &acao)
{
    // A combo index of -1 means that no billing account is selected.
    if (conta->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione uma conta para o lançamento."), this);
        return false;
    }
    // Only oque passes through arg; the account name is joined afterwards, so a "%1" inside it
    // stays as written. The extra text follows the value directly and must bring its own line
    // break.
    return executar(QStringLiteral("Confirma %1 da conta?\n\nConta p/ Faturamento: ").arg(oque) + conta->currentText()
                        + QStringLiteral("\nData: ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\n")
                        + rotulovalor + QStringLiteral(": ") + formatarvalor(valor) + mais,
                    acao);
}

bool DialogoConta::executar(const QString &pergunta, const std::function<void()> &acao)
{
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return false;
    try {
        // Drops unsaved changes to the list's row, so that the action starts from the stored
        // account.
        if (m_lista->editing())
            m_lista->cancel();
        acao();
        // The commit stands after the action in the same try block, so an exception from the
        // action skips it and the caller gets false.
        DM->Transaction->commitRetaining();
    } catch (const ErroRecebimento &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return false;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return false;
    }
    return true;
}

// Needs the key from an earlier successful lerconta. A database failure is caught here because the
// action itself is already committed by then.
void DialogoConta::reabrir()
{
    try {
        baixa::reabrir(m_lista, m_chave, sqll, sqllparams, m_id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parentWidget());
    }
}
