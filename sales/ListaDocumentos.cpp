/*
 * Adds the period and text filters to a sales document list, turns what is typed there into
 * conditions of the list's query, and deletes a document together with its lines. montarfiltros
 * has to run before the rest: it creates the five edits and keeps the column and table names in
 * m_campos, which condicoes and remover read. Enter in one of the three texts reaches pesquisar
 * through eventFilter.
 */
#include "ListaDocumentos.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "NovosRegistros.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace listadocumentos {

// The input mask leaves the slashes in an unfilled edit, so a blank or half-typed date does not
// parse and comes back invalid; so does 31/02/2024. condicoes reads an invalid date as no limit.
QDate data(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace listadocumentos

void ListaDocumentos::montarfiltros(const Campos &campos, bool hoje)
{
    m_campos = campos;
    auto campodata = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        return e;
    };
    ed_data1 = campodata("ed_data1");
    ed_data2 = campodata("ed_data2");
    auto texto = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(150);
        // Brings the edit's key presses to eventFilter, where Enter starts the search; the date
        // edits have no such filter.
        e->installEventFilter(this);
        return e;
    };
    ed_cliente = texto("ed_cliente");
    ed_vendedor = texto("ed_vendedor");
    ed_numero = texto("ed_numero");
    // these lists have filters of their own, not the one search text
    cb_pesquisa->hide();
    ed_pesquisa->hide();
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    if (hoje) {
        const QString d = agora().date().toString(QStringLiteral("dd/MM/yyyy"));
        ed_data1->setText(d);
        ed_data2->setText(d);
    }
    for (const auto &[rotulo, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Período Inicial:", ed_data1}, {"Período Final:", ed_data2}, {"por Cliente:", ed_cliente},
             {"por Vendedor:", ed_vendedor}, {"por Número:", ed_numero}}) {
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        filtros->addWidget(w);
    }
}

bool ListaDocumentos::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ed_cliente || watched == ed_vendedor || watched == ed_numero) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pesquisar();
            // Enter is used up here, so it does not also press a default button of the window
            // around the list.
            return true;
        }
    }
    return FrameLista::eventFilter(watched, event);
}

void ListaDocumentos::condicoes(ui::Condicoes &c) const
{
    const QString tabela = config().tabela;
    const QDate inicio = listadocumentos::data(ed_data1);
    // The end date counts just when the start is valid: 01/03/2024 with a blank end lists from
    // that day on.
    if (inicio.isValid()) {
        c.adicionar(tabela + QStringLiteral(".DATA >= %1"), inicio);
        const QDate fim = listadocumentos::data(ed_data2);
        if (fim.isValid())
            c.adicionar(tabela + QStringLiteral(".DATA <= %1"), fim);
    }
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {m_campos.vendedor}}.aplicar(c, ed_vendedor->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {m_campos.cliente}}.aplicar(c, ed_cliente->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {m_campos.numero}}.aplicar(c, ed_numero->text());
}

void ListaDocumentos::remover()
{
    db::Dataset *q = lista();
    // The number is read before anything is deleted, while the dataset still stands on the
    // document's row.
    const QVariantMap p = {{QStringLiteral("pempresa"), empresa()},
                           {QStringLiteral("pnum"), q->asString(m_campos.numero)}};
    // The savepoint makes the deletes one step: an exception before release() leaves the guard to
    // undo the lines already removed.
    db::SavepointGuard guarda(q->transaction());
    // the tables and columns are the list's own, never typed text
    for (const QString &t : m_campos.linhas)
        db::Query::exec(q->transaction(),
                        QStringLiteral("delete from %1 where EMPRESA = :pempresa and %2 = :pnum").arg(t, m_campos.numeroLinhas),
                        p);
    q->remove();
    guarda.release();
}
