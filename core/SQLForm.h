#pragma once

// The free SQL console "Comandos SQL", one implementation for Brevant and Celmora, on the
// program's connection. A select reads in a read-only transaction of the console's own and
// shows its rows as the grid scrolls; a command runs and commits in a transaction of its own.
#include <QDialog>

class QCompleter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace db {
class Database;
class Query;
class Transaction;
}

class TSQLForm : public QDialog {
    Q_OBJECT
public:
    // On the data module's connection and transaction (Brevant).
    explicit TSQLForm(QWidget *parent = nullptr);
    // On a program's own connection and transaction (Celmora).
    TSQLForm(db::Database *database, db::Transaction *transaction, QWidget *parent = nullptr);

    QTabWidget *sPageControl1;
    QWidget *sTabSheet1;           // "SQL"
    QWidget *sTabSheet2;           // "Histórico"
    QPlainTextEdit *AdvMemo1;      // the SQL editor
    QPlainTextEdit *edHistorico;   // what ran while the form is open
    QTableView *DBAdvGrid1;        // the rows of the last query
    QPushButton *sBitBtn1;         // "Executar SQL"
    QPushButton *sBitBtn2;         // "Exportar p/ Excel"
    QPushButton *sBitBtn3;         // "Fechar Janela"
    db::Query *IBQuery1;

    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adicionarhistorico(const QString &sql);
    void completar();

    QCompleter *m_completer;
    db::Transaction *m_leitura;
    bool m_centred = false;
};
