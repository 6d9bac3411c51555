#pragma once

// Spreadsheet import "Importação de Tabelas": loads the active sheet of a spreadsheet into
// an editable grid (its first row as the header), then inserts one row per grid row into
// the current company's customers, suppliers, products or receivables, each field from the
// column the import settings name. One import is one whole action: a value that does not
// fit leaves nothing of that import behind and names the row and column.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "Planilha.h"
#include "TabelasImpConfig.h"
#include "db/Query.h"

class TTabelasImpForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabelasImpForm(QWidget *parent = nullptr);
    ~TTabelasImpForm() override;

    QComboBox *cb_tabela;          // "Tabela": the four destinations
    QPushButton *bt_previsualizar; // "Pré-Visualizar"
    QLabel *lb_qtde;               // "Qtde de Registros:"
    QCheckBox *ck_baixado;         // "Lançar lançamento baixado na movimentação de conta"
    QComboBox *cb_conta;           // the company's accounts (IDCONTA as item data)
    QTableWidget *grid;            // the sheet; its header row is the sheet's first row
    QProgressBar *pb_progresso;    // shown while importing
    QPushButton *bt_importar;      // "Importar"
    db::Query *ContasQuery;

    Destino destino() const { return Destino(cb_tabela->currentIndex()); }

    void FormShow();
    void cb_tabelaChange();
    void bt_previsualizarClick();
    void bt_importarClick();
    void done(int r) override;

    // Shows a spreadsheet already read (what "Pré-Visualizar" does after the file dialog).
    void carregar(const Planilha &planilha);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pintar();
    bool m_mostrado = false;
    Planilha m_planilha;
};

extern TTabelasImpForm *TabelasImpForm;
