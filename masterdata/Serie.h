#pragma once

// Serial numbers of serial-controlled products (PRODUTOSSERIAL, one row per unit):
// TSerieEntradaForm registers the units of an entry, TSerieSaidaForm takes units out on an
// exit. The movement is the current row of DM->ProdMovQuery, left there by its writer.
//
//     // after the movement was written (and committed with its document):
//     const auto linhas = seriais::linhasmovimento(DM->Transaction, codigo, empresa);
//     if (!linhas.isEmpty())
//         ui::executar(SerieEntradaForm, this, [&](TSerieEntradaForm &f) { f.carregar(linhas); });
//
// "Gravar" writes and commits; closing the dialog any other way writes nothing.
#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace db { class Transaction; }

namespace seriais {

// A document line of a serial-controlled product.
struct Linha {
    QString nprod;
    QString descricao;
    double qtde = 0;
};

// The items of the movement (CODIGOMOVIMENTO, EMPRESA) whose product controls serials.
QList<Linha> linhasmovimento(db::Transaction *tra, const QString &codigo, int empresa);
// The number of grid rows a quantity gives: rounded to the nearest whole number, halves to even.
int unidades(double qtde);
// "Gerar": the prefix followed by the number left-padded with zeros to the digits; a longer
// number is written whole (cutting it would give several units one serial).
QString gerarserial(const QString &prefixo, qint64 numero, int digitos);

} // namespace seriais

class TSerieForm : public QDialog {
    Q_OBJECT
public:
    explicit TSerieForm(QWidget *parent = nullptr);

    // One row per unit (0-based): "Código", "Descrição", "Nº de Serie"; the title row is the header.
    QTableWidget *StringGrid1;
    QPushButton *bt_gravar;

    // One grid row per unit of each line.
    void carregar(const QList<seriais::Linha> &linhas);
    int linhas() const;
    QString codigo(int linha) const;
    QString serial(int linha) const;
    void definirserial(int linha, const QString &serial);
};

class TSerieEntradaForm : public TSerieForm {
    Q_OBJECT
public:
    explicit TSerieEntradaForm(QWidget *parent = nullptr);

    QLineEdit *ed_prefixo;     // "Prefixo:"
    QSpinBox *ed_inicio;       // "Iniciar em:"
    QSpinBox *ed_digitos;      // "Qtde de dígitos:"
    QLineEdit *ed_todos;       // "Usar todos o número de serie:"
    QPushButton *bt_gerar;

    void bt_gerarClick();
    void bt_gravarClick();
};

class TSerieSaidaForm : public TSerieForm {
    Q_OBJECT
public:
    explicit TSerieSaidaForm(QWidget *parent = nullptr);

    // The choices of a row: an empty entry, then the product's available serials, ascending.
    QStringList opcoes(int linha) const;
    void bt_gravarClick();
};

extern TSerieEntradaForm *SerieEntradaForm;
extern TSerieSaidaForm *SerieSaidaForm;
