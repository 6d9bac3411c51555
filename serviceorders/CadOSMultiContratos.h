#pragma once

// "Abertura de Multiplas OSs" from contracts: one service order per running contract
// ("Em Andamento") of the company's active customers, optionally of one category.
#include "OSMulti.h"

class QCheckBox;
class QPlainTextEdit;

class TCadOSMultiContratosForm : public OSMultiBase {
    Q_OBJECT
public:
    explicit TCadOSMultiContratosForm(QWidget *parent = nullptr);

    QComboBox *cb_categoria;      // "Categoria do Contrato"
    QPlainTextEdit *mm_defeito;   // "Defeito Relatado:"
    QCheckBox *ck_obs;            // "Incluir no Defeito Relatado as Observações do contrato."

    void bt_cadastrarClick();
};

extern TCadOSMultiContratosForm *CadOSMultiContratosForm;
