#pragma once

// "Matérias-primas para produção": the bill of materials of one product (DM->IProdupQuery)
// with its batch size and the choice flag of the product (DM->ProdQuery). The product list
// puts the product in edit state and opens its bill before it shows the form. Everything the
// form does is one unit of work: "Gravar" commits it, closing by any other way undoes it.
#include <QDialog>
#include <QPushButton>
#include <memory>

#include "DialogoDocumento.h"
#include "ui/DBControls.h"

class TCadProdProducaoForm : public DialogoDocumento {
    Q_OBJECT
public:
    explicit TCadProdProducaoForm(QWidget *parent = nullptr);
    ~TCadProdProducaoForm() override;

    ui::DBEdit *ed_nprod, *ed_descricao, *ed_qtdeproducao;
    ui::DBCheckBox *ck_producaoescolha;
    ui::DBGrid *grid_materias;
    QPushButton *bt_localizar, *bt_retirar, *bt_gravar, *bt_cancelar;

    void bt_localizarClick();
    void bt_retirarClick();
    void bt_gravarClick();
    void bt_cancelarClick();

private:
    Documento doc;
};

extern TCadProdProducaoForm *CadProdProducaoForm;
