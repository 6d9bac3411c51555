#pragma once

// Purchase quotations: "Cotação para Compra" edits a quotation in place in DM.CotacaoQuery
// with its products (DM.CotacaoItensQuery) and the suppliers asked (DM.CotacaoForneQuery);
// "Cotação p/ Compra" lists them; TRelCotacaoForm is the printed request sent to suppliers.
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/DBControls.h"
#include "ui/FrameLista.h"

class QButtonGroup;
class QGroupBox;
namespace db { class SavepointGuard; }
namespace report { class Report; }

class TCotacaoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCotacaoForm(QWidget *parent = nullptr);
    ~TCotacaoForm() override;

    ui::DBEdit *ed_ncotacao, *ed_idfuncionario, *ed_funcionario;
    ui::DBDateEdit *ed_dataemissao, *ed_dataprazo;
    ui::DBComboBox *cb_status;
    QTabWidget *PageControl;
    // "Itens"
    QLineEdit *sEdit3;          // "por Código de Barras:" ("qtde * cod")
    QLineEdit *sEdit4;          // "por Código:"
    QComboBox *sComboBox1;      // the description (item data: IDPRODUTO)
    QLineEdit *sEdit5;          // "UN"
    QDoubleSpinBox *ed_qtde;    // "Qtde"
    QPushButton *bt_localizar, *bt_incluir, *bt_retirar;
    ui::DBGrid *gr_itens;
    // "Fornecedores"
    QLineEdit *sEdit1, *sEdit2; // supplier code and name (written by the supplier picker)
    QPushButton *bt_localizarforne, *bt_incluirforne, *bt_retirarforne;
    ui::DBGrid *gr_fornecedores;
    // "Observações"
    ui::DBMemo *mm_obs;
    QPushButton *bt_gravar, *bt_cancelar;

    void codbarrasEnter();
    void codigoEnter();
    void descricaoMudou(const QString &texto);
    void bt_incluirClick();
    void bt_retirarClick();
    void funcionarioEnter();
    void bt_incluirforneClick();
    void bt_retirarforneClick();
    void bt_gravarClick();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Adds qtde of the product to its line (a new line when it has none).
    void somarlinha(const QString &nprod, const QString &descricao, double qtde, const QString &un);
    void cancelarpendentes();
    std::unique_ptr<db::SavepointGuard> m_guarda;  // what this opening posted, undone by "Cancelar"
    bool m_gravou = false;
};

class TFrameCotacao : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameCotacao(QWidget *parent = nullptr);

    QLineEdit *ed_data1, *ed_data2;   // "Período Inicial:", "Período Final:" (empty by default)
    QButtonGroup *bg_status;          // "Todos", "Pendente", "Concluído"
    QPushButton *bt_imprimir, *bt_email;

    void imprimir();
    void enviaremail();

protected:
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;
};

// The printed request for the quotation current in DM.CotacaoQuery.
class TRelCotacaoForm {
public:
    TRelCotacaoForm();
    ~TRelCotacaoForm();
    db::Query *CotacaoQuery;   // the header
    db::Query *ItensQuery;     // its lines
    // Opens both queries on the quotation.
    void abrir(qint64 idcotacao, const QString &ncotacao);
    report::Report &relatorio();

private:
    std::unique_ptr<report::Report> m_rel;
};

extern TCotacaoForm *CotacaoForm;

// The "cotacao" target of the product picker and the document e-mail of the quotation.
void registrarcotacao();
