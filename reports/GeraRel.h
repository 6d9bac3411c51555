#pragma once

// The report dialogs: a modal dialog in which the user picks the company, the filters, the
// ordering and the title, and whose "Gerar" builds the query of a report form (RelForm.h)
// and previews it. The dialog stays open, so one opening gives as many reports as wanted.
//
// Every dialog shares the frame below: "Empresa" (sEdit1 code, digits only, empty for every
// company; sEdit2 the company's name, read-only, found when sEdit1 is left or Enter is
// pressed in it), "Título Relatório" (sEdit7), the group "Filtros" (gb_filtros), the radio
// group "Ordenar por" (rg_ordem), "Gerar" (sBitBtn1) and "Fechar" (sBitBtn2). The main window
// presets sEdit1/sEdit2 with the current company; a user restricted to one company
// (RESTRINGEEMPR = 1) finds both disabled. Every value of a filter, the company code too,
// travels as a query parameter (ui::Condicoes).
//
// Adding a member: a class over TGeraRelForm that lays out its filters in its constructor
// and builds its query in gerar(), and one line in the member table (TelasRelatorios.cpp),
// which registers the dialog under its class name so that the main window's command opens it:
//
//     class TGeraRelForneForm : public TGeraRelForm {
//     public:
//         QLineEdit *sEdit3;
//         explicit TGeraRelForneForm(QWidget *parent = nullptr)
//             : TGeraRelForm(parent, {"TGeraRelForneForm", "Relatório de Fornecedores",
//                                     "RELATÓRIO DE FORNECEDORES", {"Empresa", "Nome", "Cidade"}, 1})
//         {
//             sEdit3 = new QLineEdit(gb_filtros);
//             filtro("por Cidade", sEdit3);
//         }
//     protected:
//         void gerar() override {
//             ui::Condicoes c;
//             condicaoempresa(c, "empresa");
//             ui::TipoPesquisa{{}, ui::TipoPesquisa::Contem, {"cidade"}, {}}.aplicar(c, sEdit3->text());
//             auto rel = std::make_unique<TRelForneForm>(this);
//             abrir(*rel->ForneQuery, "select * from fornecedores where idfornecedor is not null", c,
//                   {"empresa, razao", "razao", "cidade"});
//             rel->setCaption("qrl_empresa", linhaempresa());
//             rel->setCaption("QRTitRep1", sEdit7->text());
//             rel->preview(1);
//         }
//     };
//
//     // TelasRelatorios.cpp, table membros():
//     membro<TGeraRelForneForm>("TGeraRelForneForm"),
//
// Its report form TRelForneForm is a TRelForm (RelForm.h): its query ForneQuery made with
// consulta("ForneQuery"), its design captions with rotulo(), its layout in construir().
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace db { class Query; }
namespace ui { class Condicoes; }

namespace gerarel {
// A date edit masked dd/mm/yyyy.
QLineEdit *editdata(QWidget *pai, const char *nome);
// The date it holds; invalid when incomplete.
QDate data(const QLineEdit *e);
// A drop-down list that starts with an empty item.
QComboBox *listavazia(QWidget *pai, const char *nome);
// Appends the first column of each row of the query to the list.
void preencher(QComboBox *lista, const QString &sql, const QVariantMap &parametros = {});
// The current company's GRUPOFIN descriptions of a type ("MARC", "LOCPR", "CC").
void preenchergrupofin(QComboBox *lista, const QString &tipo);
// The top-level product groups (common to all companies).
void preenchergrupos(QComboBox *lista);
} // namespace gerarel

// Salesman (or technician) filter: a code edit (digits only) and a read-only name edit.
// Enter in the code edit shows the employee's name, or, when the code is empty, opens the
// employee picker with the dialog's key in `variavel`; the picker writes the chosen
// employee into both edits.
struct CampoFuncionario {
    QLabel *rotulo = nullptr;
    QLineEdit *codigo = nullptr;
    QLineEdit *nome = nullptr;
    QString variavel;     // the picker's key: "relvenda"
    bool tecnico = false; // technician (TECNICO = 'Sim') instead of salesman
};

// Date range: two edits masked dd/mm/yyyy. In force only when the first holds a date.
struct Periodo {
    QLineEdit *de = nullptr;
    QLineEdit *ate = nullptr;
    bool emvigor() const;
    QDate inicio() const;
    QDate fim() const;
    void definir(const QDate &de, const QDate &ate);
    // "<prefixo>dd/mm/yyyy<juncao>dd/mm/yyyy", or empty when not in force.
    QString texto(const QString &prefixo, const QString &juncao = QStringLiteral(" à ")) const;
};

class TGeraRelForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString variavel MEMBER variavel)
public:
    // What a member tells the frame.
    struct Definicao {
        QString nome;          // the class name: the dialog's objectName and its open-form name
        QString caption;       // window title: "Relatório de Vendas"
        QString titulo;        // default report title; empty: no title edit
        QStringList ordens;    // "Ordenar por" items
        int ordem = 0;         // preset item
    };

    TGeraRelForm(QWidget *parent, const Definicao &definicao);
    ~TGeraRelForm() override;

    QString variavel; // set by the opener for members that serve several entries

    QLabel *sLabel1;
    QLineEdit *sEdit1;  // company code
    QLineEdit *sEdit2;  // company name
    QLabel *sLabel7 = nullptr;
    QLineEdit *sEdit7 = nullptr; // report title
    QGroupBox *gb_filtros;
    QGroupBox *rg_ordem;
    QPushButton *sBitBtn1; // "Gerar"
    QPushButton *sBitBtn2; // "Fechar"

    int ordem() const;
    void setOrdem(int indice);

    // "Gerar": builds the query and previews; a database error is shown and the dialog stays.
    void sBitBtn1Click();
    // Company lookup of sEdit1.
    void sEdit1Exit();
    // Enter in an employee code edit.
    void funcionarioEnter(CampoFuncionario &campo);

protected:
    virtual void gerar() = 0;
    // Once, when first shown: locks the company fields of a restricted user.
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;

    // Layout helpers for the members.
    // A row of the group "Filtros": caption and field(s).
    void filtro(const QString &caption, QWidget *campo, QWidget *campo2 = nullptr);
    CampoFuncionario vendedor(const char *codigo, const char *nome, const QString &chave,
                              const QString &caption = QStringLiteral("Vendedor"));
    Periodo periodo(const QString &caption, const char *de, const char *ate, const QString &juncao = QStringLiteral("a"));
    // A list of status items ("Todos", "Ativo"...) whose first item means no condition.
    QComboBox *lista(const QString &caption, const char *nome, const QStringList &itens, int preset);
    // A radio group of its own (beside the filters), answering its button group.
    QButtonGroup *radios(const QString &caption, const char *nome, const QStringList &itens, int preset,
                         QGroupBox **grupo = nullptr);
    // Widgets set beside "Gerar" / "Fechar" and groups placed above "Filtros".
    QBoxLayout *barra() const { return m_barra; }
    QVBoxLayout *corpo() const { return m_corpo; }

    // Query building.
    // "coluna = code" when sEdit1 is filled.
    void condicaoempresa(ui::Condicoes &c, const QString &coluna) const;
    // "coluna = code" when the employee code is filled.
    static void condicaofuncionario(ui::Condicoes &c, const QString &coluna, const CampoFuncionario &campo);
    // "coluna between first and second date" when the range is in force.
    static void condicaoperiodo(ui::Condicoes &c, const QString &coluna, const Periodo &p);
    // "coluna = item" unless the first item is chosen.
    static void condicaolista(ui::Condicoes &c, const QString &coluna, const QComboBox *lista);
    // Base query + " and " + conditions + grouping + the ordering of the chosen index, with the
    // parameters bound, opened. An ordering that is empty adds nothing.
    void abrir(db::Query &q, const QString &base, const ui::Condicoes &c, const QStringList &ordens,
               const QString &agrupamento = QString()) const;
    // "EMPRESA: code - name", or empty when sEdit2 is empty.
    QString linhaempresa() const;
    // Checks the dates of a range typed incompletely; false (after the message) to stop.
    bool validar(const Periodo &p);

private:
    QGridLayout *m_filtros;
    QButtonGroup *m_ordem;
    QBoxLayout *m_barra;
    QVBoxLayout *m_corpo;
    bool m_mostrado = false;
};
