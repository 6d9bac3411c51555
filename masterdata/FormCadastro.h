#pragma once

// The edit forms of the registers (customers, suppliers, employees, assets): one row of a
// data-module dataset that the opener has put into insert or edit state, edited in place.
//
// FormCadastro: "Gravar" and the cancel button at the bottom; the first show writes the
// defaults of a new row and applies the form's rules; "Gravar" takes what is being typed,
// refuses an empty required field (with its message, or silently), numbers a new row left
// without a code, stamps the company, posts and commits-retaining as one action, then
// closes; Escape, the cancel button or closing cancel the pending edits. Enter moves to the
// next field as Tab does unless the form says otherwise.
// FormEndereco: the address with the postal-code lookup, the map link and the city
// drop-down over the cities of the state (Enter opens the city picker); the save keeps the
// chosen city's id.
// FormPessoa: a customer or supplier: code, name, person type, trade name, CPF / CNPJ
// checked as it is left, registrations, three phones, and the rules of the person type and
// of a foreign address.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVariantMap>

#include "Cep.h"
#include "DM.h"
#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class QGridLayout;
class QHBoxLayout;
class QLayout;

namespace registros {

class FormCadastro : public ui::DialogoCadastro {
    Q_OBJECT
public:
    struct Config {
        db::Dataset *TDM::*dataset;
        QString obrigatorio;                         // the field a save needs: "RAZAO"
        QString mensagem;                            // said when it is empty (empty: nothing said)
        QString cancelar = QStringLiteral("Cancelar [ESC]");
        QString numeracao;                           // a new row without COD takes the table's next code
        bool datacad = false;                        // a new row is registered today (DATACAD)
        QVariantMap padroes;                         // the other values of a new row
        QList<db::Dataset *TDM::*> tambem;           // further datasets whose edits closing cancels
        bool enterAvanca = true;
    };

    ~FormCadastro() override;

    QPushButton *bt_gravar = nullptr, *bt_cancelar = nullptr;

    // The first show: the defaults of a new row, the form's rules, the focus on its first field.
    void FormShow();
    void bt_gravarClick();
    void reject() override;

protected:
    FormCadastro(const Config &config, QWidget *parent);

    db::Dataset *dataset() const;
    ui::DBEdit *edit(const QString &nome, const QString &campo);
    ui::DBDateEdit *data(const QString &nome, const QString &campo);
    ui::DBComboBox *combo(const QString &nome, const QString &campo, const QStringList &itens, bool editavel = false);
    // Fills a drop-down's list; the row keeps its value.
    static void preencher(ui::DBComboBox *c, const QStringList &itens);
    // The form's body over "Gravar" and the cancel button, made here after the fields: tabs (a
    // widget, narrow margins) or a grid (a layout).
    void montar(QWidget *corpo);
    void montar(QLayout *corpo);

    // The form's own rules at show (after the defaults).
    virtual void mostrar() {}
    // The form's own writes of a save, after the code and the company, before the post.
    virtual void antesdegravar(db::Dataset &ds) { Q_UNUSED(ds) }
    // After the commit, before closing.
    virtual void depoisdegravar() {}

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QWidget *primeiro = nullptr; // the field the focus goes to at show

private:
    void cancelarpendentes();
    QHBoxLayout *botoes();
    Config m_cfg;
    bool m_mostrado = false;
};

class FormEndereco : public FormCadastro {
    Q_OBJECT
public:
    ~FormEndereco() override;

    ui::DBEdit *ed_endereco = nullptr, *ed_numero = nullptr, *ed_bairro = nullptr, *ed_cep = nullptr;
    QPushButton *bt_localizarcep = nullptr, *bt_mapa = nullptr;
    ui::DBComboBox *cb_uf = nullptr, *cb_cidade = nullptr;
    // With the complement and the country (shown only for "EX").
    ui::DBEdit *ed_complemento = nullptr, *ed_pais = nullptr, *ed_paiscod = nullptr;
    QLabel *lb_pais = nullptr, *lb_paiscod = nullptr;

    // The postal-code lookup and map link over the row's address.
    TConsultaCep *consultacep = nullptr;

    // "Localizar CEP" and "Visualizar Mapa".
    void localizarcepClick();
    void mapaClick();
    // Enter in the city drop-down: the city picker on the row's state.
    void localizarcidade();

protected:
    // `uf`: the row's state field ("UF", "ESTADO").
    FormEndereco(const Config &config, const QString &uf, QWidget *parent);

    // Creates the address controls in the order Enter visits them: street, number, district,
    // CEP with its buttons, state, city, and, when asked, complement and country.
    void criarendereco(bool complemento);
    // The rows of the address in a grid of six columns, from row r on (complement and country
    // when criarendereco made them).
    void linhasendereco(QGridLayout *g, int &r);
    // Reopens the city list: every city, or the statement it holds (the state last chosen).
    static void reabrircidades(bool todas);
    // A foreign address ("EX") shows the country.
    void regraexterior();

    void antesdegravar(db::Dataset &ds) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString campoUf;
};

class FormPessoa : public FormEndereco {
    Q_OBJECT
public:
    ui::DBEdit *ed_cod = nullptr, *ed_razao = nullptr, *ed_fantasia = nullptr, *ed_cnpjcpf = nullptr, *ed_rg = nullptr,
               *ed_datacad = nullptr, *ed_ie = nullptr, *ed_im = nullptr;
    ui::DBComboBox *cb_tipo = nullptr;
    ui::DBComboBox *cb_fonetipo[3] = {}, *cb_foneop[3] = {};
    ui::DBEdit *ed_fone[3] = {};
    ui::DBDateEdit *ed_datanasc = nullptr;
    ui::DBEdit *ed_email1 = nullptr, *ed_email2 = nullptr;

    // The checks when the focus leaves "CPF / CNPJ".
    void verificarcnpjcpf();
    // The person-type rule and the foreign rule.
    virtual void regras();

protected:
    // `tabela`: the register's table, where a new row's document is looked for; `aviso`: the
    // warning of a duplicate.
    FormPessoa(const Config &config, const QString &tabela, const QString &aviso, QWidget *parent);

    // "Código" (digits only), "Razão Social", "Tipo", "Nome Fantasia", "CPF / CNPJ", "RG",
    // "Cadastrado" (read-only).
    void criaridentificacao();
    // Their rows in a grid of six columns, from row r on.
    void linhasidentificacao(QGridLayout *g, int &r);
    // The group "Telefones": three rows of type, number and carrier.
    QGroupBox *criartelefones();
    // "E-mail 01" and "E-mail 02", and their row in a grid of six columns.
    void criaremails();
    void linhaemails(QGridLayout *g, int &r);

    // The code is typed only for a new row; then the rules.
    void mostrar() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The fields only a company has (disabled for a person): besides the trade name and the
    // registrations.
    QList<QWidget *> juridica;

private:
    QString m_tabela, m_aviso;
};

} // namespace registros
