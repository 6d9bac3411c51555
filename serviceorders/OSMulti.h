#pragma once

// What the two batch-opening screens share ("Abertura de Multiplas OSs"): dates, salesman,
// technician, type, place and situation of the orders, and the writer of one order of the
// batch in DM_OS->OSQuery with the new-order defaults, its number and its history row.
#include <QDialog>
#include <QVariant>

class QComboBox;
namespace ui { class DateEdit; }
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

class OSMultiBase : public QDialog {
    Q_OBJECT
public:
    ui::DateEdit *ed_datacad;            // "Data de Cadastro:"
    QSpinBox *ed_prazo;               // "Prazo Conclusão (dias):"
    ui::DateEdit *ed_dataprevista;       // the promised date
    QLineEdit *sEdit3, *sEdit4;       // "Vendedor:" code and name
    QLineEdit *sEdit5, *sEdit6;       // "Técnico:" code and name
    QComboBox *cb_tipo, *cb_local;    // "Tipo de Atendimento:", "Local de Atendimento:"
    QComboBox *cb_situacao;           // "Situação Atual:"
    QPushButton *bt_cadastrar, *bt_fechar;

    // DESCRICAO of the company's GRUPOFIN rows of the list type, in order.
    static QStringList lista(const QString &tipo);

    // Enter in the salesman (tecnico false) or technician code field.
    void funcEnter(bool tecnico);

protected:
    OSMultiBase(QWidget *parent, const QString &tagVendedor, const QString &tagTecnico);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The fields above in a grid, from row `linha` on; answers the next free row.
    int montarcampos(QGridLayout *g, int linha);

    struct Ordem {
        QVariant codcli, nomecli, solicitante;
        QString descricao, nserie, marca, defeito;
    };
    // Writes one order of the batch and its history row (the caller commits). `protocolo`
    // is the number the pattern "Número da OS" gives it (empty: its own number).
    // Answers the order's number.
    QString gravarordem(const Ordem &o, const std::function<QString(const QString &nordem)> &protocolo);

private:
    QString m_tagVendedor, m_tagTecnico;
    bool m_mostrado = false;
    bool m_datas = false;
};

// Reads DM_OS->OSQuery again after a batch was undone (its buffer still held the orders).
void osmultireler();
