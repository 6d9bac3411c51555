#pragma once

// "Movimentação de Estoque": a manual entry or exit of goods, edited in place in
// DM->ProdMovQuery (insert or edit state, set by the movement list) with its items in
// DM->IProdMovQuery. Items added here carry the form's provisional key until the movement
// is saved; they count in stock only once the movement is concluded.
#include <QDateTime>
#include <QDialog>

#include "ui/DBControls.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCadMovEstoqueForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadMovEstoqueForm(QWidget *parent = nullptr);

    QLabel *lb_titulo;           // ":: ENTRADA DE MERCADORIA"...
    ui::DBEdit *ed_codigo_mov, *ed_historico, *ed_numero, *ed_responsavel;
    ui::DBDateEdit *ed_data;
    ui::DBMemo *mm_obs;
    QLineEdit *ed_codbarras;     // "Qtde * Código de Barras"
    QLineEdit *ed_codigo;        // "Código"
    QLineEdit *ed_descricao;     // "Descrição"
    QDoubleSpinBox *ed_qtde;     // "Qtde"
    QPushButton *bt_localizar, *bt_adicionar, *bt_retirar;
    ui::DBGrid *grid_itens;      // "Produtos"
    QPushButton *bt_concluir, *bt_gravar, *bt_cancelar;

    // The provisional key of the items added in this showing.
    QString chave;

    void codbarrasEnter();
    void codigoSair();
    void bt_adicionarClick();
    void bt_retirarClick();
    void bt_gravarClick();
    void bt_concluirClick();
    void bt_localizarClick();
    // The items fixed (a concluded movement): only the header can be changed.
    void travaritens();

    void reject() override;

    // The provisional key: the adapter address without hyphens in three groups of four,
    // then the time as ddMMyyhhmmss.
    static QString chaveprovisoria(const QString &mac, const QDateTime &quando);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gravarcabecalho(bool concluir);
    void seriais();
    void adicionar(const QString &codbarras, const QString &nprod, const QString &descricao, double qtde);
};

extern TCadMovEstoqueForm *CadMovEstoqueForm;
