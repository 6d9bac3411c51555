#pragma once

// "Exportar p/ NFe": electronic-invoice drafts from service orders of one customer, one per
// order ("Notas Individuais") or one for all ("Nota Única (Agrupada)"). The opener fills the
// orders with definir() (or calls osnfe::exportar, which refuses an empty choice and orders
// of different customers first) and shows the form.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

class TOSNFeForm : public QDialog {
    Q_OBJECT
public:
    explicit TOSNFeForm(QWidget *parent = nullptr);

    // The chosen orders: their numbers (shown), keys, customer and sums.
    void definir(const QStringList &nordens, const QList<qint64> &ids, const QString &codcli, const QString &nomecli,
                 double pecas, double servicos);

    QListWidget *sListBox1;
    QLineEdit *sEdit3, *sEdit4;                // customer code and name
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3; // "Total Serviços:", "Total Peças:", "Valor Total:"
    QComboBox *sDBLookupComboBox2;             // emitter (item data: IDNFEMITENTE)
    QComboBox *sComboBox1;                     // nature of operation
    QLineEdit *sEdit1;                         // CFOP
    QComboBox *sComboBox2;                     // payment form
    QRadioButton *rb_pecas, *rb_servicos, *rb_ambos; // "Itens" (fixed on parts)
    QRadioButton *rb_individuais, *rb_agrupada;      // "Tipo"
    QCheckBox *sCheckBox1;
    QPushButton *sBitBtn4, *sBitBtn1;         // "Emitir", "Fechar Janela"

    QList<qint64> idordens;

    void sComboBox1Change();
    void sBitBtn4Click();

private:
    void FormCreate();
    void FormShow();
    void nota_individual();
    void nota_agrupada();
    double m_pecas = 0;
};

extern TOSNFeForm *OSNFeForm;

namespace osnfe {

struct Ordem {
    qint64 idordem = 0;
    QString nordem, idcliente, nomecliente;
    double vlpecas = 0, vlservicos = 0;
};

// The list's "Exportar p/ NFe (Selecionadas)": with no order, "Marque as OSs desejadas";
// orders of two customers, "Não foi possível exportar as OSs p/ a NFe pois são de clientes
// diferentes!"; otherwise the form for them, shown modally.
void exportar(const QList<Ordem> &ordens, QWidget *parent);

} // namespace osnfe
