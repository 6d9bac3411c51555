/*
 * Shows a bank return next to the open slips it pays and settles them on confirmation. The titles
 * read go into the first grid, which then serves as the input store: on the first show the keys
 * and fees are read back from its cells, matched by boletos::conferirretorno and listed in the
 * second grid. That step also fills the receivable ids, the total and the suggested fee. The
 * confirm button hands those ids, the chosen date and the fee as edited to
 * boletos::faturarretorno. The titles and the account number must therefore be in place before the
 * dialog is shown.
 */
#include "BoletoRetorno.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Boletos.h"
#include "CampoValor.h"
#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TBoletoRetornoForm *BoletoRetornoForm = nullptr;

namespace {

const QString kRetornoTransacoes = QStringLiteral("Transações presentes no retorno");
const QString kRetornoBoletos = QStringLiteral("Boletos presentes no retorno");

// Builds an empty, read-only grid with one column per title. The parent given here owns it, and
// the rows come later through setRowCount.
QTableWidget *retornoGrade(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The item has no owner until setItem places it in a grid, which then deletes it, so each result
// must go into a cell.
QTableWidgetItem *retornoCelula(const QString &texto, bool direita = false)
{
    auto *i = new QTableWidgetItem(texto);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// An invalid date, as when a title or slip has none, gives an empty cell.
QString retornoData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TBoletoRetornoForm::TBoletoRetornoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BoletoRetornoForm"));
    setWindowTitle(QStringLiteral("Retorno - Baixa de Boletos"));

    lb_transacoes = new QLabel(kRetornoTransacoes, this);
    lb_transacoes->setObjectName(QStringLiteral("lb_transacoes"));
    sg_transacoes = retornoGrade(this, "sg_transacoes",
                                 {QStringLiteral("Nosso Número"), QStringLiteral("Pagamento"),
                                  QStringLiteral("Valor Pago"), QStringLiteral("Taxa")});
    sg_transacoes->setColumnWidth(0, 170);
    lb_boletos = new QLabel(kRetornoBoletos, this);
    lb_boletos->setObjectName(QStringLiteral("lb_boletos"));
    sg_boletos = retornoGrade(this, "sg_boletos",
                              {QStringLiteral("Cliente (Sacado)"), QStringLiteral("Cód."),
                               QStringLiteral("Nosso Num. Compl."), QStringLiteral("Nosso Num."),
                               QStringLiteral("Vencimento"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago")});
    sg_boletos->setColumnWidth(0, 230);
    sg_boletos->setColumnWidth(2, 150);
    QFont negrito = lb_transacoes->font();
    negrito.setBold(true);
    lb_transacoes->setFont(negrito);
    lb_boletos->setFont(negrito);

    auto *baixa = new QGroupBox(QStringLiteral("Baixa"), this);
    baixa->setObjectName(QStringLiteral("gb_baixa"));
    dt_baixa = new QDateEdit(QDate::currentDate(), baixa);
    dt_baixa->setObjectName(QStringLiteral("dt_baixa"));
    dt_baixa->setCalendarPopup(true);
    dt_baixa->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ed_total = new QLineEdit(baixa);
    ed_total->setObjectName(QStringLiteral("ed_total"));
    ed_total->setReadOnly(true);
    ed_total->setAlignment(Qt::AlignRight);
    ed_taxas = new CampoValor(baixa);
    ed_taxas->setObjectName(QStringLiteral("ed_taxas"));
    ed_conta = new QLineEdit(baixa);
    ed_conta->setObjectName(QStringLiteral("ed_conta"));
    ed_conta->setReadOnly(true);
    ed_conta->setMinimumWidth(230);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar Faturamento"), baixa);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    auto *fl = new QFormLayout;
    fl->addRow(QStringLiteral("Data da Baixa:"), dt_baixa);
    fl->addRow(QStringLiteral("Valor Total dos Boletos:"), ed_total);
    fl->addRow(QStringLiteral("Total de Taxas:"), ed_taxas);
    fl->addRow(QStringLiteral("Conta:"), ed_conta);
    auto *bl = new QVBoxLayout(baixa);
    bl->addLayout(fl);
    bl->addWidget(bt_confirmar);
    bl->addStretch();

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(lb_transacoes);
    esquerda->addWidget(sg_transacoes, 1);
    auto *topo = new QHBoxLayout;
    topo->addLayout(esquerda, 1);
    topo->addWidget(baixa);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo, 2);
    l->addWidget(lb_boletos);
    l->addWidget(sg_boletos, 3);
    resize(1000, 620);

    ui::aoclicar(bt_confirmar, this, &TBoletoRetornoForm::bt_confirmarClick);
}

TBoletoRetornoForm::~TBoletoRetornoForm() = default;

// Rows keep the position of the titles in the list. A title with nothing paid keeps its row but
// gets no items, and FormShow recognises it by that. The count in the label takes in those rows
// too: 5 titles with 2 unpaid show "(5)" above 3 filled rows.
void TBoletoRetornoForm::carregartitulos(const QList<boleto::TituloRetorno> &titulos)
{
    sg_transacoes->setRowCount(int(titulos.size()));
    for (int r = 0; r < titulos.size(); ++r) {
        const boleto::TituloRetorno &t = titulos.at(r);
        if (t.valorRecebido <= 0)
            continue;
        sg_transacoes->setItem(r, 0, retornoCelula(t.chave));
        sg_transacoes->setItem(r, 1, retornoCelula(retornoData(t.dataOcorrencia)));
        sg_transacoes->setItem(r, 2, retornoCelula(formatarvalor(t.valorRecebido), true));
        sg_transacoes->setItem(r, 3, retornoCelula(QString::number(t.valorDespesaCobranca, 'f', 2), true));
    }
    lb_transacoes->setText(kRetornoTransacoes + QStringLiteral(" (%1)").arg(titulos.size()));
}

void TBoletoRetornoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt can send a show event more than once in a dialog's life. Without this flag a later one
    // would match again and overwrite a fee the user has already typed.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Turns the first grid into keys and fees, has them matched, and rebuilds the second grid, m_ids
// and m_total from the result. Nothing is written to the database here.
void TBoletoRetornoForm::FormShow()
{
    sg_transacoes->setColumnHidden(3, true);
    const qint64 idconta = numeroconta.toLongLong();
    QList<boletos::TituloConferido> titulos;
    for (int r = 0; r < sg_transacoes->rowCount(); ++r) {
        const QTableWidgetItem *chave = sg_transacoes->item(r, 0);
        // No item in the key column marks a title without payment, and an empty key could not be
        // matched.
        if (!chave || chave->text().isEmpty())
            continue;
        const QTableWidgetItem *taxa = sg_transacoes->item(r, 3);
        // Only key and fee go on to the matching. The amounts of the second grid come from the
        // receivables, not from the amount paid in the first grid.
        titulos << boletos::TituloConferido{chave->text(), taxa ? taxa->text().toDouble() : 0.0};
    }
    // Both are declared outside the try block so that a failure leaves the result empty: the
    // message appears, and the form then shows no slips and totals of zero.
    boletos::Conferencia c;
    double tarifa = 0;
    try {
        tarifa = boletos::lerconta(DM->Transaction, idconta).tarifabancaria;
        c = boletos::conferirretorno(DM->Transaction, idconta, titulos);
    } catch (const boleto::Erro &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    m_ids.clear();
    m_total = 0;
    double taxasarquivo = 0;
    sg_boletos->setRowCount(int(c.boletos.size()));
    for (int r = 0; r < c.boletos.size(); ++r) {
        const boletos::BoletoRetorno &b = c.boletos.at(r);
        sg_boletos->setItem(r, 0, retornoCelula(b.cliente));
        sg_boletos->setItem(r, 1, retornoCelula(QString::number(b.idcontarec)));
        sg_boletos->setItem(r, 2, retornoCelula(b.nossonumcompleto));
        sg_boletos->setItem(r, 3, retornoCelula(QString::number(b.nossonumero)));
        sg_boletos->setItem(r, 4, retornoCelula(retornoData(b.vencimento)));
        sg_boletos->setItem(r, 5, retornoCelula(retornoData(b.datapagto)));
        sg_boletos->setItem(r, 6, retornoCelula(formatarvalor(b.valor), true));
        // Pushed in the same pass as the grid rows, so index r in m_ids is the receivable shown in
        // row r.
        m_ids << b.idcontarec;
        // Rounding at each addition keeps binary residue from building up in the total shown and
        // confirmed.
        m_total = arredondarvalor(m_total + b.valor);
        taxasarquivo += b.taxa;
    }
    lb_boletos->setText(kRetornoBoletos + QStringLiteral(" (%1)").arg(c.boletos.size()));
    ed_total->setText(formatarvalor(m_total));
    // The account's own tariff comes first, charged per matched slip: 1.50 with 4 slips suggests
    // 6.00. Only when that gives zero are the fees reported in the file summed instead. The user
    // may still change the figure.
    double taxas = arredondarvalor(tarifa * c.boletos.size());
    if (taxas == 0)
        taxas = arredondarvalor(taxasarquivo);
    ed_taxas->setValor(taxas);
    // Ambiguous keys are absent from the grid and from m_ids, so confirming leaves their
    // receivables open. The warning comes last, when the form is already filled in.
    if (!c.ambiguas.isEmpty())
        ui::warning(ui::ATENCAO,
                    QStringLiteral("O(s) nosso(s) número(s) abaixo corresponde(m) a mais de um boleto em aberto da "
                                   "conta e não será(ão) baixado(s). Corrija o \"Nosso Número Completo\" dos boletos "
                                   "e leia o retorno novamente.\r\r")
                        + c.ambiguas.join(QStringLiteral("\r")),
                    this);
}

// Validates the fee, asks, and settles the ids collected by FormShow. A failure shows its message
// and leaves the dialog open for another try.
void TBoletoRetornoForm::bt_confirmarClick()
{
    const double taxas = ed_taxas->valor();
    if (taxas < 0) {
        ui::warning(ui::ATENCAO, QStringLiteral("O total de taxas não pode ser negativo."), this);
        return;
    }
    const QString texto = QStringLiteral("Confirma faturamento?\r\rTotal dos Boletos: %1\rTotal dos Taxas: %2")
                              .arg(formatarvalor(m_total), formatarvalor(taxas));
    // "No" is the default button, so a stray Enter does not settle anything.
    if (ui::messageBox(QStringLiteral("Atenção"), texto, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        boletos::faturarretorno(DM->Transaction, numeroconta.toLongLong(), m_ids, dt_baixa->date(), taxas,
                                empresaatual());
    } catch (const boleto::Erro &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Faturamento ocorrido com sucesso!"), this);
    // Reached only after the settlement returned without an exception, so an accepted result tells
    // the opener that it went through.
    accept();
}
