#pragma once

// "Relacionamento (ST / UF / NCM)": the tax-substitution rates of the company per fiscal
// classification and state, searched by NCM or description and edited in place in
// DM.RelacionamentoSTQuery.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "CadastroGrade.h"

class TRelacionamentoSTForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TRelacionamentoSTForm(QWidget *parent = nullptr);

    QLineEdit *ed_localizar;
    QComboBox *cb_por;
    QPushButton *bt_pesquisar;
    QGroupBox *grupo;
    ui::DBEdit *ed_codigo, *ed_ncm, *ed_descricaoncm, *ed_aliqori, *ed_aliqdesti, *ed_mva;
    ui::DBComboBox *cb_uf;

    // On show: the search.
    void FormShow() override { Pesquisar(); }
    void Pesquisar();
    // Fills DESCRICAONCM from the NCM catalogue when the typed NCM has a description there.
    void buscarncm();
    // Sorts by the field of the header clicked, toggling the direction.
    void ordenar(int coluna);
    QString ordem() const { return m_ordem; }
    bool descendente() const { return m_desc; }

protected:
    void novalinha(db::Dataset &ds) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    QString m_ordem = QStringLiteral("NCM");
    bool m_desc = false;
};

extern TRelacionamentoSTForm *RelacionamentoSTForm;
