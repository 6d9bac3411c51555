#pragma once

// What the paying, receiving and duplicating dialogs share: they stand on the current account
// of a payables or receivables list (its dataset on the row), show its data read-only, write
// after a question, and reopen the list on the account.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QDate;

namespace db { class Dataset; }

class DialogoConta : public QDialog {
    Q_OBJECT
public:
    // lista: the list's dataset; chave: its key (IDCONTAPAG, IDCONTAREC). The buttons' captions
    // and object names: the action's, and the one that closes.
    DialogoConta(db::Dataset *lista, const QString &chave, const QString &nome, const QString &titulo,
                 const QString &confirmar, const char *nomeconfirmar, const QString &fechar, const char *nomefechar,
                 QWidget *parent);

    // The list's query and its parameters: the list is reopened on them after the action
    // (empty: the account's row is only reloaded).
    QString sqll;
    QVariantMap sqllparams;

    QLineEdit *ed_codigo, *ed_descricao, *ed_valor; // read-only
    QPushButton *bt_confirmar, *bt_cancelar;

    // When first shown.
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent *event) override;
    QLineEdit *leitura(const char *nome);
    QLabel *rotulo(const QString &texto);
    // "Dados da Conta": "Código" and a field beside it, "Descrição", "Plano de Conta" when
    // given, "Valor da Conta" and a field beside it when given.
    QGroupBox *dadosconta(const QString &rotulo2, QWidget *campo2, QWidget *plano, const QString &rotulo4,
                          QWidget *campo4);
    // The buttons' row, with a widget on its left when given.
    QLayout *botoes(QWidget *esquerda = nullptr);

    // Reads the list's account into m_id, m_valor (to the cent) and the read-only fields; false
    // when the list stands on none.
    bool lerconta();
    // A payment or receipt: the billing account required, then the question with the account,
    // the date, the value (and the further lines), then executar().
    bool baixar(const QString &oque, QComboBox *conta, const QDate &data, const QString &rotulovalor, double valor,
                const QString &mais, const std::function<void()> &acao);
    // Asks; on "Sim" runs the action with the list's row out of edit state and commits. A
    // refusal or a database failure is shown and writes nothing. True when written.
    bool executar(const QString &pergunta, const std::function<void()> &acao);
    // After the action: reopens the list on the account (a failure is shown over the list).
    void reabrir();

    db::Dataset *m_lista;
    QString m_chave;
    qint64 m_id = 0;
    double m_valor = 0;

private:
    bool m_mostrado = false;
};

// Runs the dialog of the list's account, it being the one the global points to while it runs.
template <typename Tela>
void abrirtela(Tela *&atual, QWidget *parent, const QString &sqll, const QVariantMap &params)
{
    Tela f(parent);
    atual = &f;
    f.sqll = sqll;
    f.sqllparams = params;
    f.exec();
}
