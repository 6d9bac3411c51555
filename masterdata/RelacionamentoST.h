#pragma once

// "Relacionamento (ST / UF / NCM)": the tax-substitution rates of the company per fiscal
// classification and state, searched by NCM or description and edited in place in
// DM.RelacionamentoSTQuery.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DBControls.h"

class TRelacionamentoSTForm : public QDialog {
    Q_OBJECT
public:
    explicit TRelacionamentoSTForm(QWidget *parent = nullptr);
    ~TRelacionamentoSTForm() override;

    QLineEdit *ed_localizar;
    QComboBox *cb_por;
    QPushButton *bt_pesquisar;
    ui::DBGrid *grid;
    QGroupBox *grupo;
    ui::DBEdit *ed_codigo, *ed_ncm, *ed_descricaoncm, *ed_aliqori, *ed_aliqdesti, *ed_mva;
    ui::DBComboBox *cb_uf;
    QPushButton *bt_gravar, *bt_cancelar, *bt_cadastrar, *bt_alterar, *bt_excluir;

    void Pesquisar();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    // Fills DESCRICAONCM from the NCM catalogue when the typed NCM has a description there.
    void buscarncm();
    // Sorts by the field of the header clicked, toggling the direction.
    void ordenar(int coluna);
    bool editando() const { return m_editando; }
    QString ordem() const { return m_ordem; }
    bool descendente() const { return m_desc; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void modo(bool editando);
    bool temlinha() const;
    void cancelarpendentes();
    bool m_editando = false;
    bool m_mostrado = false;
    QString m_ordem = QStringLiteral("NCM");
    bool m_desc = false;
};

extern TRelacionamentoSTForm *RelacionamentoSTForm;
