#pragma once

// "Ordem de Serviço": edits the service order on which DM_OS->OSQuery stands, in insert state
// (a new order, see abrirnovaos in NovosRegistros.h) or in edit state (abrirordemservico),
// with its lines in the item datasets of DM_OS. The order and its lines are one document
// (Documento.h): "Gravar" numbers, stamps and commits them, "Cancelar" and closing the
// window undo them.
#include <QDialog>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Documento.h"
#include "ui/DBControls.h"

namespace db { class Query; }
namespace campospessoa { class CodigoCliente; }

// The chart of accounts as an indented tree in a drop-down: item data is IDPLANOCONTA, the
// item text DESCRICAO; choosing an entry writes its key into the bound field.
class TPlanoContaCombo : public QComboBox {
    Q_OBJECT
public:
    TPlanoContaCombo(db::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    // Fills the tree from the rows of a query with IDPLANOCONTA, IDCONTAMAE and DESCRICAO.
    void carregar(db::Query *plano);
    // The description of the entry shown; empty when none.
    QString descricao() const;

private:
    void reload();
    ui::FieldLink *m_link;
    bool m_loading = false;
};

class TCadOSForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString situacao_atual MEMBER situacao_atual)
public:
    explicit TCadOSForm(QWidget *parent = nullptr);
    ~TCadOSForm() override;

    // The order's situation when the form was opened; empty for a new order.
    QString situacao_atual;

    QTabWidget *PageControl1;
    QWidget *ts_informacoes, *ts_itens, *ts_outras, *ts_terceirizados;

    // "Informações da OS"
    ui::DBEdit *ed_nordem, *ed_nprotocolo;
    ui::DBDateEdit *ed_datacadastro;
    ui::DBEdit *ed_idcliente, *ed_nomecliente;
    QToolButton *bt_buscacli;
    QPushButton *bt_cadcli, *bt_dadoscli, *bt_histcli;
    ui::DBEdit *ed_solicitante, *ed_fonesolicitante;
    QLabel *lb_descricao;
    ui::DBEdit *ed_descricao, *ed_nserie;
    QToolButton *bt_equip;
    ui::DBComboBox *cb_marca, *cb_volts, *cb_situacao;
    ui::DBEdit *ed_idvendedor, *ed_vendedor, *ed_idtecnico, *ed_tecnico;
    QToolButton *bt_buscavend, *bt_buscatec;
    QSpinBox *sp_prazo;
    ui::DBDateEdit *ed_datapentrega, *ed_dataconclusao, *ed_dataentrega;
    ui::DBEdit *ed_horaini, *ed_horafin;
    ui::DBComboBox *cb_prioridade, *cb_tipoatendimento, *cb_localatendimento;
    ui::DBEdit *ed_nfiscal, *ed_nfiscalprod;
    ui::DBDateEdit *ed_nfiscaldata, *ed_nfiscaldataprod;
    ui::DBComboBox *cb_garantia;
    ui::DBDateEdit *ed_garantiadata;
    ui::DBMemo *mm_defeito, *mm_reparo;
    QGroupBox *gb_orcamento;
    ui::DBEdit *ed_vlpecas, *ed_vlservicos, *ed_vldescontoporc, *ed_vldesconto, *ed_vlacrescimoporc,
        *ed_vlacrescimo, *ed_kmtotal, *ed_vlkm, *ed_vldeslocamento, *ed_vltotal, *ed_condpagto, *ed_vlsaldo;
    ui::DBComboBox *cb_formadepagto;
    QGroupBox *gb_adicionais;
    QLabel *lb_campo1, *lb_campo2, *lb_campo3;
    ui::DBEdit *ed_campo1, *ed_campo2, *ed_campo3;

    // "Outras Informações"
    QGroupBox *gb_faturamento, *gb_comissao, *gb_controlehoras;
    TPlanoContaCombo *cb_planoconta;
    ui::DBComboBox *cb_centrocusto;
    ui::DBEdit *ed_comos, *ed_comprod;
    QLabel *lb_garantiaanota, *lb_anota;
    ui::DBMemo *mm_garantiaanota, *mm_anota;

    // "Produtos e Peças Utilizadas / Serviços Executados"
    ui::DBComboBox *cb_tabelapreco, *cb_tabelaprecos;
    QLineEdit *ed_codbarras;
    QPushButton *bt_retirarprod, *bt_retirarserv;
    ui::DBGrid *DBGridProd, *DBGridServ;

    // "Controle de Horas"
    ui::DBGrid *DBGridHoras;
    QPushButton *bt_retirarhoras, *bt_lancarhoras;
    ui::DBEdit *ed_horatotal, *ed_vltothoras;

    // "Serviços Terceirizados"
    ui::DBGrid *DBGridTerc;
    QPushButton *bt_retirarterc;
    ui::DBEdit *ed_vlterceirizado;
    QGroupBox *gb_faturamentoterc;
    TPlanoContaCombo *cb_planocontaterc;
    ui::DBComboBox *cb_centrocustoterc;

    // Bottom bar
    QPushButton *sBitBtn2; // "Imagens / Arquivos"
    QPushButton *sBitBtn3; // "Históricos da OS"
    QPushButton *sBitBtn4; // "Gravar"
    QPushButton *sBitBtn1; // "Cancelar"

    // The expense accounts of the outsourced services.
    db::Query *PlanodecontaPagQuery;

    void FormShow();
    // "Gravar": true when the order was saved (the form then closes).
    bool sBitBtn4Click();
    // "Cancelar": undoes the order and its lines and closes.
    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();

    // Lookups of the first page.
    void ed_idclienteEnter();
    void ed_idvendedorEnter();
    void ed_idtecnicoEnter();
    void bt_buscacliClick();
    void bt_buscavendClick();
    void bt_buscatecClick();
    void bt_equipClick();
    void bt_cadcliClick();
    void bt_dadoscliClick();
    void horaExit(ui::DBEdit *campo);
    void sp_prazoChange();
    void ed_datapentregaExit();

    // Amounts of the order.
    void calculartotal();
    void descontoporcChange();
    void descontoChange();
    void acrescimoporcChange();
    void acrescimoChange();
    void deslocamentoChange();

    // Disables "Gravar" and what adds or removes lines.
    void travaritens();
    // The same for a row held by another workstation, given back once it is free.
    void travarconflito(const std::exception &e);
    bool conflitoliberado();
    void destravarconflito();

    // Lines of the order.
    void ed_codbarrasEnter();
    void retirar(db::Dataset *itens);
    void bt_lancarhorasClick();
    // VLPECAS and VLSERVICOS from the lines, then the order's total.
    void somaritens();
    void somaterceirizados();
    // HORATOTAL and VLTOTHORAS from the hours lines.
    void somahoras();
    // The unit prices of a product and a service by the order's price tables.
    double precoproduto(const QVariantMap &produto) const;
    double precoservico(const QVariantMap &servico) const;

    // Every error of the form's handlers reaches the user through here.
    void ApplicationEvents1Exception(const std::exception &e);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void carregarlistas();
    void montaritens();
    void carregartabelas();
    void itemAlterado(db::Dataset *itens, const QString &campo);
    void horaAlterada(const QString &campo);
    void abrirpicker(db::Dataset *itens, const QString &texto);
    void novalinha(ui::DBGrid *grade);
    bool m_travado = false;
    bool m_calculando = false;
    campospessoa::CodigoCliente *m_cliente = nullptr;
    void percentual(const char *campoPorc, const char *campoValor, bool doPercentual);
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;

    Documento doc;
    bool m_mostrado = false;
    struct {
        bool ativo = false;
        bool gravar = false;   // what the lock took away, to give it back
        bool travado = false;
        QHash<QWidget *, bool> habilitados;
        qint64 titular = 0;    // the other workstation's transaction
        QTimer *espera = nullptr;
    } m_conflito;
};

extern TCadOSForm *CadOSForm;
