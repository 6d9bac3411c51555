#include "BuscaOrcamento.h"

#include <QDate>

#include "Contexto.h"
#include "DM.h"
#include "LinhasVenda.h"
#include "NovosRegistros.h"
#include "Numeracao.h"
#include "Vendas.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/DocumentTransaction.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"

TBuscaOrcamentoForm *BuscaOrcamentoForm = nullptr;

namespace buscaorcamento {

using linhasvenda::config;

// A text cut to what the column holds.
QVariant caber(const QVariant &v, db::Query &destino, const QString &campo)
{
    const db::FieldDef *f = destino.fieldDef(campo);
    if (!f || f->size <= 0 || v.isNull())
        return v;
    return v.toString().left(f->size);
}

} // namespace buscaorcamento

TBuscaOrcamentoForm::TBuscaOrcamentoForm(QWidget *parent)
    : BuscaDocumento(parent)
{
    Config c = documento(QStringLiteral("NORCAMENTO"), QStringLiteral("NOMECLI"));
    c.titulo = QStringLiteral("Localizar Orçamento");
    c.nome = QStringLiteral("BuscaOrcamentoForm");
    c.tabela = QStringLiteral("ORCAMENTO");
    c.colunas = {{QStringLiteral("NORCAMENTO"), QStringLiteral("Código")},
                 {QStringLiteral("DATA"), QStringLiteral("Emissão")},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli.")},
                 {QStringLiteral("NOMECLI"), QStringLiteral("Cliente")},
                 {QStringLiteral("VALORTOTAL3"), QStringLiteral("Total")},
                 {QStringLiteral("STATUS"), QStringLiteral("Status")}};
    c.larguras = {80, 85, 80, 280, 100, 120};
    configurar(c);
    BuscaQuery->setDisplayFormat(QStringLiteral("VALORTOTAL3"), QStringLiteral("currency"));
    resize(780, 440);
}

bool TBuscaOrcamentoForm::gravar(const db::Query &linha)
{
    const QString numero = linha.asString(QStringLiteral("NORCAMENTO"));
    if (svar == QLatin1String("venda")) {
        if (VendasForm)
            VendasForm->sEdit2->setText(numero);
    } else if (svar == QLatin1String("os")) {
        orcamentoos::converter(numero, this);
    }
    return false;
}

QString orcamentoos::converter(const QString &norcamento, QWidget *parent)
{
    using buscaorcamento::caber;
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma importação do orçamento?"), ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, parent)
        != QMessageBox::Yes)
        return QString();
    const int empresa = empresaatual();
    QString nordem, status;
    try {
        db::Query orc(DM->Database, DM->Transaction);
        orc.setSQL(QStringLiteral("select * from ORCAMENTO where EMPRESA = :pempresa and NORCAMENTO = :pnum"));
        orc.setParam(QStringLiteral("pempresa"), empresa);
        orc.setParam(QStringLiteral("pnum"), norcamento);
        orc.open();
        if (orc.isEmpty())
            return QString();
        status = orc.asString(QStringLiteral("STATUS"));

        db::Dataset *os = DM_OS->OSQuery;
        // the order is written whole or not at all: its own unit of work
        db::DocumentTransaction unidade(DM->Database, {os});
        db::Transaction *tr = unidade.transaction();
        const db::Query *acesso = acessoatual();
        novaordemservico(acesso, AberturaOS::Orcamento);
        try {
            nordem = proximonumero(tr,
                                   Numeracao(QStringLiteral("ORDEMSERVICO"), QStringLiteral("NORDEM"),
                                             buscaorcamento::config("OS_QTDEDIGNORDEM").toInt()),
                                   empresa);
            os->setValue(QStringLiteral("NORDEM"), nordem);
            if (buscaorcamento::config("OS_PADRAOPROTOCOLO") == QLatin1String("Número da OS"))
                os->setValue(QStringLiteral("NPROTOCOLO"), nordem);
            os->setValue(QStringLiteral("EMPRESA"), orc.value(QStringLiteral("EMPRESA")));
            os->setValue(QStringLiteral("IDCLIENTE"), orc.value(QStringLiteral("IDCLIENTE")));
            os->setValue(QStringLiteral("NOMECLIENTE"),
                         caber(orc.value(QStringLiteral("NOMECLI")), *os, QStringLiteral("NOMECLIENTE")));
            for (const char *c : {"CAMPO1", "CAMPO2", "CAMPO3", "TABELAPRECO", "TABELAPRECOS"})
                os->setValue(QString::fromLatin1(c), caber(orc.value(QString::fromLatin1(c)), *os, QString::fromLatin1(c)));
            // the salesman of the quotation, when the user is a salesman
            if (acesso && acesso->active() && acesso->recNo() >= 0
                && acesso->asString(QStringLiteral("VENDEDOR")) == QLatin1String("Sim")) {
                os->setValue(QStringLiteral("IDVENDEDOR"), orc.value(QStringLiteral("IDVENDEDOR")));
                os->setValue(QStringLiteral("VENDEDOR"), orc.value(QStringLiteral("VENDEDOR")));
            }
            const struct {
                const char *os, *orc;
            } valores[] = {{"VLPECAS", "VALORPROD"},         {"VLSERVICOS", "VALORSERV"},  {"VLDESLOCAMENTO", "VLFRETE"},
                           {"VLDESCONTOPORC", "PDESC"},       {"VLDESCONTO", "DESCONTO"},   {"VLACRESCIMOPORC", "PACRE"},
                           {"VLACRESCIMO", "ACRESCIMO"},      {"VLTOTAL", "VALORTOTAL2"}};
            for (const auto &v : valores)
                os->setValue(QString::fromLatin1(v.os), orc.asFloat(QString::fromLatin1(v.orc)));
            os->setValue(QStringLiteral("VLSALDO"), 0.0);
            os->setValue(QStringLiteral("ANOTA"), caber(orc.value(QStringLiteral("ANOTA")), *os, QStringLiteral("ANOTA")));
            os->post();
        } catch (...) {
            if (os->editing())
                os->cancel();
            throw;
        }
        const qint64 idordem = os->asInteger(QStringLiteral("IDORDEM"));
        const QVariant dono = os->value(QStringLiteral("EMPRESA"));
        const QDateTime momento = agora();
        db::Query::exec(tr,
                        QStringLiteral("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO, DATA, HORA, USUARIO) "
                                       "values (gen_id(GEN_OSHIST_ID, 1), :idordem, :empresa, :situacao, :data, :hora, "
                                       ":usuario)"),
                        {{QStringLiteral("idordem"), idordem},
                         {QStringLiteral("empresa"), dono},
                         {QStringLiteral("situacao"), os->value(QStringLiteral("SITUACAO"))},
                         {QStringLiteral("data"), momento.date()},
                         {QStringLiteral("hora"), momento.toString(QStringLiteral("hh:mm"))},
                         {QStringLiteral("usuario"), loginatual()}});

        const struct {
            const char *origem, *codigo, *unitario, *destino, *chave, *codigoDestino;
        } linhas[] = {{"IORCAMENTO", "NPROD", "VALORPROD", "OSPROD", "IDOSPROD", "NPROD"},
                      {"IORCAMENTO2", "NSERV", "VALORSERV", "OSSERV", "IDOSSERV", "NSERVICO"}};
        for (const auto &l : linhas) {
            const QString destino = QString::fromLatin1(l.destino);
            db::Query formato(DM->Database, tr);
            formato.setSQL(QStringLiteral("select * from %1 where 1 = 0").arg(destino));
            formato.open();
            db::Query itens(DM->Database, tr);
            itens.setSQL(QStringLiteral("select * from %1 where EMPRESA = :pempresa and NORCAMENTO = :pnum order by %2")
                             .arg(QString::fromLatin1(l.origem), QStringLiteral("ID") + QString::fromLatin1(l.origem)));
            itens.setParam(QStringLiteral("pempresa"), empresa);
            itens.setParam(QStringLiteral("pnum"), norcamento);
            itens.open();
            db::Query grava(DM->Database, tr);
            grava.setSQL(QStringLiteral("insert into %1 (%2, IDORDEM, EMPRESA, %3, DESCRICAO, QTDE, VALOR, VALORTOTAL, "
                                        "OBS) values (gen_id(GEN_%1_ID, 1), :idordem, :empresa, :codigo, :descricao, "
                                        ":qtde, :valor, :total, :obs)")
                             .arg(destino, QString::fromLatin1(l.chave), QString::fromLatin1(l.codigoDestino)));
            for (itens.first(); !itens.eof(); itens.next()) {
                grava.setParam(QStringLiteral("idordem"), idordem);
                grava.setParam(QStringLiteral("empresa"), dono);
                grava.setParam(QStringLiteral("codigo"), itens.value(QString::fromLatin1(l.codigo)));
                grava.setParam(QStringLiteral("descricao"),
                               caber(itens.value(QStringLiteral("DESCRICAO")), formato, QStringLiteral("DESCRICAO")));
                grava.setParam(QStringLiteral("qtde"), itens.value(QStringLiteral("QTDE")));
                grava.setParam(QStringLiteral("valor"), itens.value(QString::fromLatin1(l.unitario)));
                grava.setParam(QStringLiteral("total"), itens.value(QStringLiteral("VALORTOTAL")));
                grava.setParam(QStringLiteral("obs"), caber(itens.value(QStringLiteral("OBS")), formato, QStringLiteral("OBS")));
                grava.execSQL();
            }
        }
        unidade.save();
    } catch (const std::exception &e) {
        const auto *d = dynamic_cast<const db::DbError *>(&e);
        ui::error(ui::ERRO, d ? d->message() : QString::fromLocal8Bit(e.what()), parent);
        return QString();
    }

    if (status != QLatin1String("Aprovado")
        && ui::messageBox(ui::ATENCAO, QStringLiteral("Deseja alterar o status do orçamento para APROVADO ?"),
                          ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, parent)
               == QMessageBox::Yes) {
        try {
            // the approval is committed on its own, never with anything else pending
            db::Transaction aprovacao(DM->Database);
            db::Query::exec(&aprovacao,
                            QStringLiteral("update ORCAMENTO set STATUS = 'Aprovado' where EMPRESA = :pempresa "
                                           "and NORCAMENTO = :pnum"),
                            {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pnum"), norcamento}});
            aprovacao.commit();
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), parent);
        }
    }
    return nordem;
}
