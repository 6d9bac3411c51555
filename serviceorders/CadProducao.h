#pragma once

// "Ordem de Produção": one production order (DM->ProducaoQuery) with its products to make
// (DM->IProduQuery), raw materials (DM->IProdu2Query) and other materials (DM->IProdu3Query),
// all in one unit of work (Documento.h). The production list opens it through
// abrirnova/abrirexistente and runs it modally; the product picker adds lines and calls
// soma and carrega_iprod2_agrupado on the open form.
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "DialogoDocumento.h"
#include "DocumentosAbertos.h"
#include "ui/DBControls.h"

class TCadProducaoForm : public DialogoDocumento {
    Q_OBJECT
public:
    explicit TCadProducaoForm(QWidget *parent = nullptr);
    ~TCadProducaoForm() override;

    ui::DBEdit *ed_nproducao;
    ui::DBDateEdit *ed_data;
    ui::DBComboBox *cb_situacao;
    ui::DBMemo *mm_anota;
    ui::DBGrid *grid_produtos, *grid_materias, *grid_agrupado, *grid_outros;
    QTabWidget *pc_materiais, *pc_visao;
    ui::DBEdit *ed_vlcustomat, *ed_vlcustoout, *ed_vlcustototal, *ed_maoobra;
    QPushButton *bt_localizar1, *bt_retirar1, *bt_localizar2, *bt_retirar2;
    QPushButton *bt_gravar, *bt_cancelar;
    db::Query *IProdu2AgrupadoQuery;

    // The list's openers, run on the created form before it is shown.
    void abrirnova();
    void abrirexistente();

    void soma();
    void carrega_iprod2_agrupado();

    void bt_localizar1Click();
    void bt_retirar1Click();
    void bt_localizar2Click();
    void bt_retirar2Click();
    void bt_gravarClick();
    void bt_cancelarClick();

private:
    Documento doc;
    std::unique_ptr<docaberto::Aberto> m_aberto;
    void formatos();
    void localizar(const QString &svar, int decimais);
    bool perguntarqtde(double proposta, double &qtde);
    void executar(const std::function<QString()> &acao);
};

extern TCadProducaoForm *CadProducaoForm;
