#pragma once

// The finance lists of accounts (payables, receivables, cheques, slips): their filter rows,
// legend, row colours and search conditions, and the commands the payables and receivables
// lists share (totals, grouping by a column, "Baixa / Estorno").
#include <QButtonGroup>
#include <QColor>
#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariantMap>
#include <functional>

#include "ui/DateEdit.h"
#include "ui/FrameLista.h"

class FormConta;
class QHBoxLayout;
class QLayout;

namespace listaconta {

// A titled row of radio buttons, ids 0.. in the order given, the marked one checked; icone,
// when given, draws the button of each id.
QGroupBox *grupo(QWidget *pai, const QString &titulo, const QStringList &itens, QButtonGroup *&botoes, int marcado,
                 const std::function<QIcon(int)> &icone = {});

// A line of the colour legend.
QLabel *legenda(QWidget *pai, const QString &texto, const QColor &cor);
// The group "Legenda" with one line per text in its colour.
QGroupBox *legendas(QWidget *pai, const QList<QPair<QString, QColor>> &linhas);

// "por Data": "Nenhum", "Emissão", "Vencimento" and the payment's own word (`pagamento`),
// "Nenhum" checked.
QGroupBox *grupodatas(QWidget *pai, const QString &pagamento, QButtonGroup *&datas);
// The column of a date kind of "por Data" (DATACAD, DATAVENCTO, DATAPAG); empty for "Nenhum".
QString campodata(int tipo);
// The period's two dates, today, enabled only while a date kind other than "Nenhum" is
// chosen, and their rows "Período Inicial:" and "Período Final:".
QLayout *periodo(QWidget *pai, QButtonGroup *datas, ui::DateEdit *&inicial, ui::DateEdit *&final);
// The rows whose date of the kind (its column after `prefixo`) lies in the period, both ends in.
void filtrodata(ui::Condicoes &c, int tipo, const QString &prefixo, const QDate &inicio, const QDate &fim);

} // namespace listaconta

// A list of accounts with "por Status" ("Todos" and the states), "por Data" and the period in
// a row of their own under the search bar, the legend, and the rows coloured by state and due
// date. A frame calls montarfiltros after configurar.
class TFrameListaConta : public ui::FrameLista {
    Q_OBJECT
public:
    QGroupBox *rg_status = nullptr;
    QButtonGroup *status = nullptr;
    QGroupBox *rg_data = nullptr;
    QButtonGroup *datas = nullptr;
    ui::DateEdit *dt_inicial = nullptr, *dt_final = nullptr;

protected:
    struct Filtros {
        QString tituloStatus = QStringLiteral("por Status");
        // "Todos" and then the states (the SITUACAO of each choice); the first state checked
        QStringList status;
        QString pagamento;          // the last date kind, on DATAPAG
        QString prefixo;            // before the columns where the list joins other tables
        QList<QPair<QString, QColor>> legenda;
        // Colours: an open account (state `aberta`) overdue is red, due within `diasAVencer`
        // days purple, later black; due today counts as overdue when `hojeVencida`. The other
        // states take their colour in `cores`, or the grid's own.
        QString aberta;
        bool hojeVencida = true;
        int diasAVencer = 3;
        QHash<QString, QColor> cores;
    };

    explicit TFrameListaConta(QWidget *parent = nullptr) : ui::FrameLista(parent) {}

    void montarfiltros(const Filtros &filtros);
    // The row of the filters, the legend last before the closing stretch.
    QHBoxLayout *linhaFiltros() const { return m_linha; }
    // The state chosen in "por Status"; empty for "Todos".
    QString situacao() const;
    // The list's current parameters (to hand its query to a dialog).
    QVariantMap parametros() const;

    // Conditions of every search of the list, before the state and the dates.
    virtual void condicoesFixas(ui::Condicoes &c) const { Q_UNUSED(c) }
    // The frame's own filters between the state and the dates.
    virtual void condicoesFiltros(ui::Condicoes &c) const { Q_UNUSED(c) }
    void condicoes(ui::Condicoes &c) const override;
    QColor corLinha(int row) const override;

private:
    Filtros m_filtros;
    QHBoxLayout *m_linha = nullptr;
};

// The payables and receivables lists: "Plano de Conta:", the totals of every row the search
// lists, grouping by a column (a right click on its title) with the sum of "Valor da Conta"
// per group, "Baixa / Estorno", and the commands that find the selected row again.
class TFrameContaPagRec : public TFrameListaConta {
    Q_OBJECT
public:
    QPushButton *bt_baixa = nullptr;    // "Baixa / Estorno"
    QLineEdit *ed_plano = nullptr;      // "Plano de Conta:"
    QLineEdit *ed_total = nullptr;      // "Total": sum of VALOR
    QLineEdit *ed_pago = nullptr;       // sum of VALORPAG
    QLabel *lb_agrupado = nullptr;      // "..." while nothing is grouped
    QPushButton *bt_desagrupar = nullptr, *bt_expandir = nullptr, *bt_recolher = nullptr;
    QTreeWidget *arvore = nullptr;

    bool agrupado() const { return m_grupo >= 0; }
    // Grouped, the list holds every row; not by the key, "Vencimento", "Status" or "Valor da Conta".
    void agrupar(int coluna);
    // Back to the grid reading in blocks.
    void desagrupar();
    void bt_baixaClick();

protected:
    struct Contas : Filtros {
        QString direitoBaixa;       // "FIN_PAG_BAIXA"
        QString rotuloPago;         // "Total Pago"
        QString nomePago;           // the object name of ed_pago
    };

    // What the grid and the search of a list tell apart.
    struct Grade {
        QString tabela;             // CONTASPAG, CONTASREC
        QString chave;              // IDCONTAPAG, IDCONTAREC
        db::Dataset *lista = nullptr;
        QString titulo;             // "Contas a Pagar"
        QString direitos;           // prefix of the rights: "FIN_PAG" ("FIN_PAG_CAD"...)
        QList<ui::ColunaLista> pessoa;    // the counterpart's columns, after the description
        ui::TipoPesquisa busca;           // the first search kind, by the counterpart
        QList<ui::ColunaLista> atraso;    // after "Vencimento"
        QString pagamento, pago;          // titles of DATAPAG and VALORPAG
        QString centrocusto;              // title of CENTROCUSTO
    };
    // The configuration of a list of accounts: the grid sorted by "Vencimento", the searches by
    // the counterpart, description and document number, the rights, no search cap.
    static Config configconta(const Grade &g);

    explicit TFrameContaPagRec(QWidget *parent = nullptr) : TFrameListaConta(parent) {}

    // The filters, the totals, the grouping bar and "Baixa / Estorno"; after configurar.
    void montarcontas(const Contas &contas);
    // Readies the entry form on the list's row: a new row takes today, "01/01", the open state,
    // no attachments and `novos`; a row in one of the states `fechadas` shows `aviso` and
    // locks the value and the dates (true).
    bool prepararform(FormConta &f, const QVariantMap &novos, const QStringList &fechadas, const QString &aviso);
    // "Baixa / Estorno" on the current row, handed the list's query.
    virtual void baixa(const QString &sql, const QVariantMap &parametros) = 0;

    void aplicarDireitos() override;
    void condicoesFiltros(ui::Condicoes &c) const override;
    QString textoExclusao() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Runs the search, makes the row `codigo` current, read whole, and runs achou (as
    // localizar says).
    void naselecionada(const std::function<void()> &achou);

private:
    void totalizar();
    QString m_direitoBaixa;
    QString m_aberta;
    int m_grupo = -1;
};
