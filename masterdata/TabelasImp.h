#pragma once

// Spreadsheet import "Importação de Tabelas": loads the active sheet of a spreadsheet into
// an editable grid (its first row as the header), then inserts one row per grid row into
// the current company's customers, suppliers, products or receivables, each field from the
// column the import settings name. One import is one whole action: a value that does not
// fit, a failure or "Cancelar" on its progress leaves nothing of that import behind; the end
// says how many rows went in.
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include "Planilha.h"
#include "TabelasImpConfig.h"
#include "db/Query.h"

// The sheet in the grid: the area's first row as the header, every further row one record,
// cells editable. Holds only the cells with a value and the ones the user changed.
class ModeloPlanilha : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void carregar(Planilha planilha);
    const Planilha &planilha() const { return m_planilha; }
    // The text of a record's cell as the grid shows it now (0-based record and column).
    QString texto(int linha, int coluna) const;
    // Columns painted as read by the import (0-based); the others are white.
    void marcar(const QSet<int> &colunas);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static qint64 chave(int linha, int coluna) { return (qint64(linha) << 20) | coluna; }
    Planilha m_planilha;
    QHash<qint64, QString> m_editados;
    QSet<int> m_marcadas;
};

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
    QTableView *grid;              // the sheet; its header row is the sheet's first row
    ModeloPlanilha *modelo;        // what the grid shows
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
};

extern TTabelasImpForm *TabelasImpForm;
