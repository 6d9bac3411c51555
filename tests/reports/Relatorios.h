#pragma once

// Test helper for the report dialogs: a logged-in main window over a database copied per
// test, the screens of the reports registered, and the text of every preview read back
// from its PDF.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Pdf.h"
#include "Principal.h"
#include "TelasRelatorios.h"
#include "Widgets.h"
#include "Xlsx.h"
#include "ui/ScreenRegistry.h"

class Relatorios : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    std::unique_ptr<TPrincipalForm> principal;
    QStringList previews; // the text of each preview, in order
    QList<int> paginas;
    QStringList acoes;    // further commands of the last preview

    QTemporaryDir m_pasta;

    static QDate hoje() { return QDate(2026, 3, 5); }

    void SetUp() override
    {
        definirrelogio([] { return QDateTime(hoje(), QTime(14, 7, 31)); });
        registrarRelatoriosTelas();
        mensagens.onShow = [this](const ui::Message &m) {
            if (m.kind == ui::Message::PrintPreview) {
                previews << pdf::texto(m.value);
                paginas << pdf::paginas(m.value);
                acoes = m.arguments;
            }
        };
        entrar(ambiente::ADMIN, 1, "MINHA EMPRESA");
    }
    void TearDown() override
    {
        principal.reset();
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
        definirrelogio({});
    }

    void entrar(int usuario, int empresa, const QString &razao)
    {
        principal.reset();
        principal = std::make_unique<TPrincipalForm>();
        principal->carregaracesso(usuario);
        principal->definirempresa(empresa, razao);
    }

    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }

    static void cliente(int empresa, const QString &cod, const QString &razao, const QVariantMap &mais = {})
    {
        QVariantMap p{{"empresa", empresa}, {"cod", cod}, {"razao", razao}, {"bloqueado", "Ativo"}};
        QStringList colunas{"EMPRESA", "COD", "RAZAO", "BLOQUEADO"};
        for (auto it = mais.cbegin(); it != mais.cend(); ++it) {
            const int i = colunas.indexOf(it.key().toUpper());
            if (i < 0)
                colunas << it.key().toUpper();
            p.insert(it.key().toLower(), it.value());
        }
        QStringList marcas;
        for (const QString &c : colunas)
            marcas << ":" + c.toLower();
        exec("insert into CLIENTES (IDCLIENTE, " + colunas.join(", ") + ") values (gen_id(GEN_CLIENTES_ID, 1), " +
                 marcas.join(", ") + ")",
             p);
    }

    static void venda(int empresa, const QString &nvenda, const QDate &data, const QString &idcliente,
                      const QString &nomecli, double total, const QString &status, const QVariant &idvendedor = {})
    {
        exec("insert into VENDAS (IDVENDA, EMPRESA, NVENDA, DATAVENDA, HORAVENDA, IDCLIENTE, NOMECLI, TOTALVENDA, "
             "STATUS, IDVENDEDOR, VENDEDOR, FORMAPAGTO) values (gen_id(GEN_VENDAS_ID, 1), :e, :n, :d, '10:00', :c, "
             ":nome, :t, :s, :v, :vn, 'Dinheiro')",
             {{"e", empresa}, {"n", nvenda}, {"d", data}, {"c", idcliente}, {"nome", nomecli}, {"t", total},
              {"s", status}, {"v", idvendedor}, {"vn", idvendedor.isValid() ? "VENDEDOR " + idvendedor.toString() : QString()}});
    }

    static void item(int empresa, const QString &nvenda, const QString &nprod, const QString &descricao, double qtde,
                     double valor)
    {
        exec("insert into IVENDAS (IDIVENDA, EMPRESA, NVENDA, NPROD, DESCRICAO, QTDE, VALORPROD, VALORTOTAL) "
             "values (gen_id(GEN_IVENDAS_ID, 1), :e, :n, :p, :d, :q, :v, :t)",
             {{"e", empresa}, {"n", nvenda}, {"p", nprod}, {"d", descricao}, {"q", qtde}, {"v", valor},
              {"t", qtde * valor}});
    }

    // A dialog as the main window opens it: company preset, shown.
    template <class F>
    std::unique_ptr<F> dialogo()
    {
        auto d = std::make_unique<F>(principal.get());
        d->sEdit1->setText(principal->sLabel1->text());
        d->sEdit2->setText(principal->lb_nome_empresa->text());
        d->show();
        return d;
    }

    // Answers the next preview with its "Salvar Planilha" and the save dialog with a file of
    // the test's folder; answers that file.
    QString salvarplanilha(const QString &nome)
    {
        const QString arquivo = m_pasta.filePath(nome + QStringLiteral(".xlsx"));
        mensagens.answerText(QStringLiteral("Salvar Planilha"));
        mensagens.answerText(arquivo);
        return arquivo;
    }
    // The workbook the last preview saved: its headings are the printed headings of that
    // preview, in their order (a column printed under the heading before it has none); answers
    // its rows.
    QList<QList<CelulaXlsx>> conferirplanilha(const QString &arquivo)
    {
        const QList<QList<CelulaXlsx>> linhas = lerxlsx(arquivo);
        if (linhas.isEmpty()) {
            ADD_FAILURE() << "no workbook " << arquivo.toStdString();
            return linhas;
        }
        const QString impresso = ultimo();
        qsizetype pos = 0;
        for (const CelulaXlsx &c : linhas.first()) {
            if (c.valor.isEmpty())
                continue;
            const qsizetype achado = impresso.indexOf(c.valor, pos);
            EXPECT_GE(achado, 0) << "heading \"" << c.valor.toStdString() << "\" not printed in this order\n"
                                 << impresso.toStdString();
            if (achado >= 0)
                pos = achado + c.valor.size();
        }
        return linhas;
    }
    // The headings of a workbook's first row.
    static QStringList titulos(const QList<QList<CelulaXlsx>> &linhas)
    {
        QStringList t;
        for (const CelulaXlsx &c : linhas.value(0))
            t << c.valor;
        return t;
    }

    // The last preview's text, or a failure when none was shown.
    QString ultimo() const
    {
        if (previews.isEmpty()) {
            ADD_FAILURE() << "no preview";
            return QString();
        }
        return previews.last();
    }

    static bool tem(const QString &texto, const QString &padrao)
    {
        return QRegularExpression(padrao).match(texto).hasMatch();
    }
};
