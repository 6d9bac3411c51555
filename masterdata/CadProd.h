#pragma once

// "Cadastro de Produto": edits one product in place in DM.ProdQuery, which its opener has put
// into insert state (with the new-product defaults, novoproduto()) or edit state. Three sale
// prices follow the cost and a margin per table; the picture is copied into the products'
// folder under a scrambled name; the supplier codes of the product are kept in
// DM.ProdForneQuery. "Gravar" numbers a new product within the company.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class QGroupBox;
class QLineEdit;
class QWidget;

// Fills the new-product defaults into the product row being inserted.
void novoproduto(db::Dataset *prod);

class TCadProdForm : public ui::DialogoCadastro {
    Q_OBJECT
    Q_PROPERTY(QString svar MEMBER svar)
    Q_PROPERTY(QString prodforne_apertou MEMBER prodforne_apertou)
public:
    explicit TCadProdForm(QWidget *parent = nullptr);
    ~TCadProdForm() override;

    QString svar;               // "compra": a new product for the purchase order
    QString prodforne_apertou;  // "s" once a supplier-code row was written during this opening

    QTabWidget *PageControl;
    // "Dados Principais"
    ui::DBEdit *ed_nprod, *ed_descricao, *ed_reforigi, *ed_codbarras;
    ui::DBComboBox *cb_marca, *cb_localiza, *cb_classe, *cb_situacao;
    ui::DBEdit *ed_grupocod, *ed_grupo, *ed_subgrupocod, *ed_subgrupo;
    QPushButton *bt_localizargrupo, *bt_grupos, *bt_localizarsubgrupo;
    ui::DBMemo *mm_anota;
    QLabel *lb_datacad;
    ui::DBCheckBox *ck_controlaestoque, *ck_controlaserial;
    QLabel *lb_precocompra, *lb_precocusto;
    ui::DBEdit *ed_precocompra, *ed_precocusto;
    QLabel *lb_tabela[3], *lb_margem[3], *lb_preco[3];
    ui::DBEdit *ed_plucro[3], *ed_preco[3];
    ui::DBEdit *ed_qtdemin, *ed_qtdedisp;
    QLabel *im_imagem;
    QToolButton *bt_localizarimagem;
    QAction *ac_computador, *ac_webcam;
    QPushButton *bt_gravarimagem, *bt_excluirimagem;
    // "Dados Fiscais"
    ui::DBEdit *ed_csticms, *ed_icms, *ed_bcicms, *ed_cstipi, *ed_ipi, *ed_cstcofins, *ed_cofins, *ed_cstpis, *ed_pis;
    ui::DBEdit *ed_ncmsh, *ed_cnpjprod, *ed_descricaogeral, *ed_cfopestado, *ed_cfopforaestado;
    ui::DBEdit *ed_pesob, *ed_pesol, *ed_fatconversao;
    ui::DBComboBox *cb_idst, *cb_prodprop, *cb_unvenda, *cb_uncompra, *cb_origem;
    QPushButton *bt_infoidst, *bt_cfopestado, *bt_cfopforaestado;
    // "Seriais"
    QWidget *ts_seriais;
    ui::DBGrid *gr_seriais;
    db::Query *SerialQuery;
    // "Fornecedores"
    QWidget *ts_fornecedores;
    ui::DBGrid *gr_fornecedores;
    QPushButton *bt_cadforne, *bt_altforne, *bt_excforne;
    QGroupBox *pn_forne;
    QLineEdit *sEdit1;          // "Código do Produto" (the supplier's code)
    QLineEdit *sEdit2, *sEdit3; // supplier code and name (written by the supplier picker)
    QLineEdit *sEdit4;          // "Valor Unitário"
    QPushButton *bt_localizarforne, *bt_novoforne, *bt_confirmaforne, *bt_cancelaforne;
    // "Estatísticas"
    QWidget *ts_estatisticas;
    QLabel *lb_ultvenda, *lb_cliente, *lb_vendedor, *lb_precovenda, *lb_vendidosmes, *lb_vendidos90;
    QLabel *lb_ultcompra, *lb_fornecedor, *lb_nota, *lb_precocompraest, *lb_compradosmes;
    // bottom bar
    QPushButton *bt_gravar, *bt_cancelar;
    ui::DBEdit *ed_empresa;

    void FormShow();
    void bt_gravarClick();
    void reject() override;

    // Prices from the cost as typed / the margin of table n typed / the price of table n typed.
    void custoDigitado(const QString &texto);
    void margemDigitada(int tabela, const QString &texto);
    void precoDigitado(int tabela, const QString &texto);

    void controlaEstoqueClick();
    void controlaSerialClick();
    void grupocodExit(bool enter);
    void subgrupocodExit();
    void localizargrupo();
    void localizarsubgrupo();

    // Picture
    QString arquivoImagem() const;   // the stored picture's path (empty without one)
    QString imagemEscolhida() const { return m_imagemEscolhida; }
    void computadorClick();
    void gravarImagemClick();
    void excluirImagemClick();

    // Supplier codes
    void abrirFornecedores();
    void cadForneClick();
    void altForneClick();
    void excForneClick();
    void confirmaForneClick();
    void cancelaForneClick();

    void abrirSeriais();
    void abrirEstatisticas();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregarImagem();
    void painelForne(bool visivel);
    void cancelarpendentes();
    void descartarFornecedoresNovos();
    int casasDecimais() const;
    bool m_mostrado = false;
    bool m_buscando = false;
    bool m_gravou = false;
    QString m_modoForne;        // "cad" or "alt"
    QString m_imagemEscolhida;
};

extern TCadProdForm *CadProdForm;
