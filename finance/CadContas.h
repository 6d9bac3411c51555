#pragma once

// "Cadastro de Contas": the accounts (cash boxes, bank accounts, cards) of the current
// company, kept in place through DM.ContasQuery, with the slip settings and counters of the
// accounts of type "C. Corrente com Boleto". Every control bound to a column has the column's
// name as objectName.
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "CadastroGrade.h"
#include "ui/DBControls.h"

class TCadContasForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TCadContasForm(QWidget *parent = nullptr);
    ~TCadContasForm() override;

    static inline const QString TIPO_BOLETO = QStringLiteral("C. Corrente com Boleto");
    static QStringList tipos();

    ui::DBGrid *DBGrid1;            // IDCONTA, NOME
    ui::DBEdit *ed_nome;            // "Identificação da Conta"
    ui::DBComboBox *cb_tipo;        // "Tipo"
    ui::DBComboBox *cb_banco;       // "Banco": the company's "BC" list
    QWidget *pn_campos;             // every field, enabled while editing
    QGroupBox *gb_boleto;           // "Dados Boleto Bancário"
    QWidget *pn_codbanco;           // "Cod. Banco"
    QToolButton *bt_diretorio;      // chooses DIRREMESSA

    // The slip fields, enabled only while editing an account of type "C. Corrente com Boleto".
    QList<QWidget *> camposboleto() const { return m_boleto; }

    void FormShow() override;
    void bt_diretorioClick();
    void cb_tipoChange();

protected:
    void mudoumodo(bool editando) override;

private:
    QList<QWidget *> m_boleto;
};

extern TCadContasForm *CadContasForm;
