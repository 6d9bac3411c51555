#pragma once

// Celmora's main window: the list of the companies of the shared database, their edit
// dialog and the SQL console, on a connection and transaction of its own.
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace db {
class Database;
class Dataset;
class Transaction;
}
namespace ui { class DBGrid; }

namespace celmora {

class TPrincipalForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipalForm(QWidget *parent = nullptr);
    ~TPrincipalForm() override;

    db::Database *Database;
    db::Transaction *Transaction;
    db::Dataset *EmpresaQuery;   // every column of EMPRESA

    QLabel *sLabel1;             // "Lista de Empresas"
    QLabel *sImage1;
    ui::DBGrid *sDBGrid1;
    QPushButton *sBitBtn2;       // "Cadastrar"
    QPushButton *sBitBtn3;       // "Alterar"
    QPushButton *sBitBtn4;       // "Excluir"
    QPushButton *sBitBtn1;       // "Fechar"
    QToolButton *sSpeedButton1;  // "Outros"
    QMenu *PopupMenu1;
    QAction *Outros1;            // ":: Outros", a disabled heading
    QAction *ComandosSQL1;       // "Comandos SQL"

    // Start-up: connects to the database named in config.ini and lists the companies.
    void FormShow();
    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();
    void sBitBtn4Click();
    void ComandosSQL1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The code of the current row; 0 when there is none.
    qint64 codigoatual() const;
    bool m_shown = false;
};

} // namespace celmora
