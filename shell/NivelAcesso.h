#pragma once

// Access levels: named profiles of yes/no permissions (NIVELACESSO). Users name their level
// by its description; the login joins it into the main window's AcessoQuery.
#include <QDialog>
#include <QHash>
#include <QList>

class QCheckBox;
class QPushButton;
class QTabWidget;
namespace ui { class DBEdit; class DBGrid; }

struct FlagNivel {
    const char *pagina;  // page of the screen
    const char *caption; // caption of its check box
    const char *flag;    // NIVELACESSO column: 1 allowed, 2 denied
    bool sub;            // a finer right of the flag above it
};

// Every flag of a level, by page, each finer right after the flag it refines.
const QList<FlagNivel> &flagsnivel();

class TNivelAcessoForm : public QDialog {
    Q_OBJECT
public:
    explicit TNivelAcessoForm(QWidget *parent = nullptr);

    ui::DBGrid *grid_niveis;      // "Nível de Acesso"
    QPushButton *bt_cadastrar;    // "Cadastrar"
    QPushButton *bt_alterar;      // "Alterar"
    QPushButton *bt_excluir;      // "Excluir"
    ui::DBEdit *ed_descricao;     // "Descrição:"
    QTabWidget *pc_flags;         // "Geral", "Cadastros", "Financeiro", "Comercial", "Ordem de Serviço"
    QHash<QString, QCheckBox *> flags; // by flag name; each box is also named after its flag
    QPushButton *bt_gravar;       // "Gravar"
    QPushButton *bt_cancelar;     // "Cancelar"

    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void editando(bool sim);
    void carregarflags();
    bool m_mostrado = false;
};

extern TNivelAcessoForm *NivelAcessoForm;
