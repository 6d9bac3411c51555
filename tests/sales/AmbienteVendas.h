/*
 * Gives a sales test a logged-in main window, a fixed clock and default settings, plus helpers
 * that write rows. The row helpers build a map of columns and pass it to linha, which turns it
 * into an insert and runs it through exec, where each statement is committed. Settings are changed
 * through config, because it also reloads the company after the update.
 */
#pragma once

// Test helper for the sales screens: the login environment with the main window logged into
// company 1 (ADMIN, every right), the clock fixed, settings, products, customers and payment
// conditions written straight into the database.
#include <QApplication>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Principal.h"

class AmbienteVendas : public AmbienteLogin {
public:
    explicit AmbienteVendas(const QString &banco = QString())
        : AmbienteLogin(banco)
    {
        // Tests count overdue days and compare dates against this fixed day.
        definirrelogio([] { return QDateTime(QDate(2025, 1, 10), QTime(9, 30, 0)); });
        principal.carregaracesso(ambiente::ADMIN);
        // Also logs into company 1, since config ends by calling definirempresa.
        config({{"EST_TAB01", "VAREJO"}, {"EST_TAB02", "ATACADO"}, {"EST_TAB03", "ESPECIAL"},
                {"EST_QTDETABPRECOS", "Trabalhar com 03 tabelas de preço"}, {"SERV_TAB01", "BALCAO"},
                {"V_TABELAVENDA", "VAREJO"}, {"V_STATUS", "a Faturar"}, {"EST_PERMNEGATIVO", "S"},
                {"CASASDEC_PROD", 2}});
    }
    // Clears the fixed clock so that it does not carry over into the next test.
    ~AmbienteVendas() { definirrelogio({}); }

    // Settings of a company, committed and reloaded as a company switch does.
    void config(const QVariantMap &valores, int empresa = 1)
    {
        // Each key is both column and parameter: V_STATUS becomes "V_STATUS = :V_STATUS". The map
        // needs at least one entry, or the update has nothing to set.
        QStringList sets;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            sets << it.key() + " = :" + it.key();
        QVariantMap p = valores;
        p.insert("e", empresa);
        exec("update CONFIG set " + sets.join(", ") + " where EMPRESA = :e", p);
        // Company 1 is loaded again even when the settings of another company were changed.
        principal.definirempresa(1, "MINHA EMPRESA");
    }
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        db::Query::exec(DM->Transaction, sql, p);
        DM->Transaction->commitRetaining();
    }
    QVariant scalar(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }
    // A row of a table with these columns, the key from the table's generator.
    void linha(const QString &tabela, const QString &chave, const QVariantMap &v)
    {
        // Columns and parameters come from the same key list, so they stay paired. COD and RAZAO
        // for CLIENTES give "(IDCLIENTE, COD, RAZAO) values (gen_id(GEN_CLIENTES_ID, 1), :COD,
        // :RAZAO)".
        QStringList cols = v.keys(), params;
        for (const QString &k : cols)
            params << ":" + k;
        exec(QString("insert into %1 (%2, %3) values (gen_id(GEN_%1_ID, 1), %4)")
                 .arg(tabela, chave, cols.join(", "), params.join(", ")),
             v);
    }
    void produto(const QString &nprod, const QString &descricao, double preco, double estoque,
                 const QString &barras = QString(), QVariantMap outros = {}, int empresa = 1)
    {
        // The named arguments replace equal keys in outros, while SITUACAO is filled in only when
        // the caller left it out.
        outros.insert("NPROD", nprod);
        outros.insert("DESCRICAO", descricao);
        outros.insert("PRECOVENDA", preco);
        outros.insert("QTDEDISP", estoque);
        outros.insert("EMPRESA", empresa);
        if (!outros.contains("SITUACAO"))
            outros.insert("SITUACAO", "Ativo");
        // Without a barcode the column stays out of the insert, so no empty text is stored.
        if (!barras.isEmpty())
            outros.insert("CODBARRAS", barras);
        linha("PRODUTOS", "IDPRODUTO", outros);
    }
    void cliente(const QString &cod, const QString &razao, QVariantMap outros = {}, int empresa = 1)
    {
        outros.insert("COD", cod);
        outros.insert("RAZAO", razao);
        outros.insert("EMPRESA", empresa);
        if (!outros.contains("BLOQUEADO"))
            outros.insert("BLOQUEADO", "Ativo");
        linha("CLIENTES", "IDCLIENTE", outros);
    }
    void especie(const QString &descricao, const QString &tipo2 = "Dinheiro (a Vista)")
    {
        linha("GRUPOFIN", "IDGRUPO", {{"DESCRICAO", descricao}, {"TIPO", "ES"}, {"TIPO2", tipo2}, {"EMPRESA", 1}});
    }
    void condicao(const QString &codigo, const QString &descricao, const QString &especie, int parcelas,
                  int vencinicial, int intdias, double pentrada = 0, double desc = 0, double acr = 0)
    {
        linha("CODPAGTO", "IDCONDPAGTO",
              {{"CODIGO", codigo}, {"DESCRICAO", descricao}, {"ESPECIE", especie}, {"QTDEPARC", parcelas},
               {"VENCINICIAL", vencinicial}, {"INTDIAS", intdias}, {"PENTRADA", pentrada}, {"DESCAPLICAR", desc},
               {"ACRAPLICAR", acr}, {"EMPRESA", 1}});
    }

    // Declared before the main window, so the recorder is built first and destroyed after it.
    MessageRecorder mensagens;
    TPrincipalForm principal;
};
