#pragma once

// "Integração com Frente de Caixa (ECF)": the fixed-width files the fiscal-printer front end
// reads (cliente.txt, produto.txt, vendedor.txt: "LIMPAR", then one record per line,
// Windows-1252 with CR LF) and the front end's sale files (*.djm, "DOC" coupons and "DIT"
// lines split at "|") turned into billed orders "X000000X" of operator "ECF".
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

namespace db { class Query; class Transaction; }

namespace pafecf {

// A value that does not fit its field: the message names the record.
struct CampoInvalido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first `largura` characters of the value; a shorter value filled to the width with "0"
// on the left (zeros) or blanks on the right.
QString formatarcampo(const QString &valor, int largura, bool zeros);
// The digits of a number in a mask of `inteiros` integer and `decimais` decimal digits
// ("000000000.000": 9 and 3, 12 digits). Empty when the value is negative or too large.
QString digitos(double valor, int inteiros, int decimais);
// ddMMyyyy; an empty date is 30/12/1899.
QString data(const QDate &d);

// One record of each file from the current row of its selection (the columns the export
// selects). Throws CampoInvalido when a value does not fit. A product's negative stock, which
// the file cannot carry, goes as 0 and is noted in `avisos`.
QString registrocliente(const db::Query &q);
QString registroproduto(const db::Query &q, QStringList *avisos = nullptr);
QString registrovendedor(const db::Query &q);

enum Tabela { Clientes, Produtos, Vendedores };
// Writes one file into the folder ("LIMPAR" and the records, replaced whole only when it is
// complete); a selection without rows leaves an earlier file as it is. `desde` invalid: every
// row; otherwise those changed from that day to today. Answers the records written; what was
// written differently from the register is added to `avisos`.
int exportar(db::Transaction *tra, Tabela tabela, const QString &pasta, int empresa, const QDate &desde,
             QStringList *avisos = nullptr);

// The fields of a sale-file line: cut at "|" outside quotes; quotes removed; an empty field
// or one of blanks reads as a blank.
QStringList dividir(const QString &linha);
// "||" widened to "| |" until none is left.
QString ajustarseparadores(QString linha);

// Imports one sale file in the transaction (uncommitted) and appends what it read to the log.
// Coupons cancelled, of another type than "Venda" or already imported are logged and
// skipped with their lines. Throws with the file's line number on a malformed record.
void importararquivo(db::Transaction *tra, const QString &caminho, int empresa, QStringList &log);

} // namespace pafecf

class TPafEcfForm : public QDialog {
    Q_OBJECT
public:
    explicit TPafEcfForm(QWidget *parent = nullptr);

    QLineEdit *ed_direxporta, *ed_dirimporta;
    QToolButton *bt_direxporta, *bt_dirimporta;
    QPushButton *bt_exportar, *bt_carregar, *bt_importar;
    QCheckBox *ck_clientes, *ck_produtos, *ck_vendedores, *ck_formas, *ck_condicoes;
    QRadioButton *rb_cli_todos, *rb_cli_atualizados, *rb_prod_todos, *rb_prod_atualizados;
    QDateEdit *dt_clientes, *dt_produtos;
    QProgressBar *pb_progresso;
    QPlainTextEdit *mm_datas;
    QListWidget *lb_arquivos, *lb_log;

    void exportaragora();
    void carregararquivos();
    void importaragora();

private:
    void escolherpasta(QLineEdit *campo, const char *chave);
    void gravardata(int linha, const char *chave, const QString &texto);
};

extern TPafEcfForm *PafEcfForm;

// "PDV - Venda Rápida": the counter-sale screen, shown as under development.
class TPDVForm : public QDialog {
    Q_OBJECT
public:
    explicit TPDVForm(QWidget *parent = nullptr);
    QPushButton *bt_fechar;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TPDVForm *PDVForm;
