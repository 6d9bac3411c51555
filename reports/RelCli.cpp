#include "RelCli.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "DM.h"
#include "ui/Messages.h"

TRelCliForm *RelCliForm = nullptr;

TRelCliForm::TRelCliForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RelCliForm"));
}

bool TRelCliForm::exportarpdf(const QString &arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(titulo);
    QPainter p;
    if (!p.begin(&pdf)) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
        return false;
    }
    const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const int largura = area.width();
    QFont normal(QStringLiteral("Sans Serif"), 8);
    QFont negrito = normal;
    negrito.setBold(true);
    QFont grande = negrito;
    grande.setPointSize(12);
    p.setFont(normal);
    const int linha = p.fontMetrics().height() + 6;

    const db::Dataset *cfg = DM->ConfigQuery;
    QStringList cabecalho;
    for (const char *c : {"CAB1", "CAB2", "CAB3", "CAB4"})
        if (cfg->active() && cfg->recNo() >= 0 && !cfg->asString(QString::fromLatin1(c)).isEmpty())
            cabecalho << cfg->asString(QString::fromLatin1(c));
    // columns: share of the width
    const struct {
        QString titulo;
        double parte;
    } colunas[] = {{QStringLiteral("Código"), 0.06}, {QStringLiteral("Razão Social (Nome Fantasia)"), 0.28},
                   {QStringLiteral("Telefones"), 0.22}, {QStringLiteral("CPF / CNPJ"), 0.12},
                   {QStringLiteral("Cidade / UF"), 0.16}, {QStringLiteral("Contato"), 0.16}};
    auto desenharlinha = [&](int y, const QStringList &textos) {
        int x = 0;
        for (int i = 0; i < textos.size(); ++i) {
            const int w = int(largura * colunas[i].parte);
            p.drawText(QRect(x, y, w - 10, linha), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(textos[i], Qt::ElideRight, w - 10));
            x += w;
        }
    };
    int pagina = 0;
    int y = 0;
    auto novapagina = [&] {
        if (pagina > 0)
            pdf.newPage();
        ++pagina;
        y = 0;
        p.setFont(negrito);
        for (const QString &c : cabecalho) {
            p.drawText(QRect(0, y, largura, linha), Qt::AlignLeft | Qt::AlignVCenter, c);
            y += linha;
        }
        p.setFont(grande);
        const int alto = p.fontMetrics().height() + 10;
        p.drawText(QRect(0, y, largura, alto), Qt::AlignHCenter | Qt::AlignVCenter, titulo);
        p.setFont(normal);
        p.drawText(QRect(0, y, largura, alto), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página: %1").arg(pagina));
        y += alto;
        p.setFont(negrito);
        QStringList t;
        for (const auto &c : colunas)
            t << c.titulo;
        desenharlinha(y, t);
        y += linha;
        p.drawLine(0, y, largura, y);
        y += 4;
        p.setFont(normal);
    };
    novapagina();
    const db::Dataset *q = DM->CliQuery;
    const int linhas = q->active() ? q->recordCount() : 0;
    for (int r = 0; r < linhas; ++r) {
        if (y + linha > area.height())
            novapagina();
        auto v = [q, r](const char *campo) { return q->valueAt(r, QString::fromLatin1(campo)).toString(); };
        QString nome = v("RAZAO");
        if (!v("FANTASIA").isEmpty())
            nome += QStringLiteral(" (%1)").arg(v("FANTASIA"));
        QStringList fones;
        for (const char *f : {"FONE1", "FONE2", "FONE3"})
            if (!v(f).isEmpty())
                fones << v(f);
        desenharlinha(y, {v("COD"), nome, fones.join(QStringLiteral(" / ")), v("CNPJCPF"),
                          v("CIDADE") + QLatin1Char('/') + v("UF"), v("CONTATO")});
        y += linha;
    }
    p.end();
    return true;
}
