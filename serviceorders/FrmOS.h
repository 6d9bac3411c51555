#pragma once

// "Ordem de Serviço": the service-order list of the current company in DM_OS->OSQuery,
// filtered by the ticked situations (situacoes.ini [listaos]), priority, a date kind and
// three free filters whose kinds config.ini [ordemservico] "filtro1".."filtro3" remembers;
// sorted in the database by a clicked header (tabelas.ini [OS] "ORDEMGRID", the grid's
// column index counting the row indicator as 0); rows in the colour of their situation
// (the first 20 situations of the company by IDOSTIPO); check marks that the list's
// commands take.
#include "ui/DateEdit.h"
#include <QListWidget>
#include <QRadioButton>
#include <QVector>

#include "ui/FrameLista.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QSplitter;

class TFrameOS : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameOS(QWidget *parent = nullptr);

    // The number of times the frame has been laid out.
    int svar = 0;

    QPushButton *bt_email, *bt_faturar;
    QPushButton *bt_faturarmultiplo; // "Faturar Multiplo": hidden, no action
    QToolButton *bt_variasos, *bt_imprimir, *bt_marcartodos;
    QAction *ac_exportarexcel, *ac_exportarweb, *ac_exportarnfe, *ac_importarorcamento, *ac_estornar,
        *ac_recibosimples;
    // The print menu: "Modelo 01" to "Modelo 06 (Cupom)", "Recibo de Pagamento",
    // "Comprovante de Entrega".
    QMenu *menu_imprimir;
    QAction *ac_modelo[6];
    QAction *ac_recibopagamento, *ac_comprovante;
    QLabel *lb_qtde;
    QListWidget *lb_situacoes;
    QSplitter *sp_situacoes;
    QCheckBox *ck_esconder;
    QButtonGroup *rg_prioridade, *rg_data;
    ui::DateEdit *ed_dataini, *ed_datafim;
    QComboBox *cb_filtro[3];   // kinds
    QComboBox *ed_filtro[3];   // values (typed or chosen)

    // The grid column of the check marks (marcados, keyed by IDORDEM).
    static constexpr int COLUNA_MARCA = 0;

    // Header click on a grid column (model index); the check column changes nothing.
    void ordenargrade(int coluna);
    void novaos();
    void alteraros();
    void faturaros();
    void exportarlistagem();
    // "Estornar OS": the order's billing and stock-out taken back, its situation that of a new
    // order, one history row.
    void estornaros();
    // The print menu on opening: captions and switches of the six models.
    void prepararimpressao();
    // The entries of the print menu (1 to 6: the models).
    void imprimirmodelo(int modelo);
    void recibopagamento();
    void comprovanteentrega();
    void recibosimples();
    void enviaremail();
    void exportarweb();
    void exportarnfe();
    void importarorcamento();
    // The ticked rows, in grid order (the list searched first when closed).
    QList<int> linhasmarcadas();

    // The 20 colour slots: situation name and colour text.
    struct Slot {
        QString situacao;
        QString cor;
    };
    QVector<Slot> cores;

    // The kinds a filter row offers.
    QStringList tiposfiltro() const;

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    QColor corLinha(int row) const override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void remover() override;

private:
    // Searches again, makes the current order current again and runs acao on it; when acao
    // answers true, searches again and returns to the order.
    void naordematual(const std::function<bool(qint64)> &acao);
    void carregarsituacoes();
    void gravarsituacoes();
    void prepararfiltro(int i);
    void carregarcores();
    QString config(const char *campo) const;
    bool m_carregando = false;
};
