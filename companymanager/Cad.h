#pragma once

// Celmora's edit dialog "Cadastro": name, tax number and trade name of the current row of
// the main window's company dataset, which the opener has put into insert or edit state.
#include <QDialog>

class QPushButton;

namespace db { class Dataset; }
namespace ui { class DBEdit; }

namespace celmora {

class TCadForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadForm(db::Dataset *empresaQuery, QWidget *parent = nullptr);

    ui::DBEdit *sDBEdit1;     // "Razão Social:"
    ui::DBEdit *sDBEdit2;     // "CNPJ:"
    ui::DBEdit *sDBEdit3;     // "Fantasia:"
    QPushButton *sBitBtn1;    // "Gravar"
    QPushButton *sBitBtn2;    // "Cancelar"

    void sBitBtn1Click();
    void sBitBtn2Click();
    // Every way out of the dialog discards what is still pending in the dataset.
    void FormClose();

    void done(int result) override;

private:
    db::Dataset *m_empresa;
};

} // namespace celmora
