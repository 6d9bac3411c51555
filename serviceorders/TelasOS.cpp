/*
 * Makes the service order, production and recharge screens openable by name and connects the
 * product picker to two receivers. The registration function runs first; the picker callbacks it
 * hands over run later, each time a product is picked. One callback writes into the current
 * product line of DM_OS, the other adds a line to the production order open in DM. Both work on
 * shared datasets whose state can change between calls, so each checks that state before it
 * writes.
 */
#include "TelasOS.h"

#include "BuscaEquip.h"
#include "CadOSMulti.h"
#include "CadOSMultiContratos.h"
#include "OSImagens.h"
#include "OSNFe.h"
#include "OSWeb.h"
#include "OSWebImp.h"
#include "WebCam.h"
#include "CadAgenda.h"
#include "CadOS.h"
#include "CadProducao.h"
#include "CadProdProducao.h"
#include "EscolhaItensProducao.h"
#include "FrmProducao.h"
#include "CadRecarga.h"
#include "FrmRecarga.h"
#include "LancarRec.h"
#include "ui/ModalForm.h"
#include "Producao.h"
#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "Contexto.h"
#include "DM.h"
#include "DocumentosAbertos.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "CadSituacao.h"
#include "FrmAgenda.h"
#include "FaturarOS.h"
#include "FrmOS.h"
#include "OSHistoricos.h"
#include "RelOS.h"
#include "ui/ScreenRegistry.h"

#include <cmath>

namespace {

// The picker's add panel on the open production order: a finished product with its bill of
// materials ("producao01") or another material ("producao02").
void telasosIncluirProducao(const db::Query &p, double qtde, TBuscaProdForm &busca)
{
    // A pick counts only while the production order is being edited or inserted; otherwise it is
    // dropped silently and the picker keeps its quantity.
    if (!DM->ProducaoQuery->editing())
        return;
    const QString nprod = p.asString(QStringLiteral("NPROD"));
    QString erro;
    // Each branch leaves its result in erro, where an empty text means the line went in.
    if (busca.svar == QLatin1String("producao02")) {
        erro = producao::incluiroutro(nprod, p.asString(QStringLiteral("DESCRICAO")), p.asString(QStringLiteral("UNCOMPRA")),
                                      qtde, p.asFloat(QStringLiteral("PRECOCUSTO")));
    } else if (busca.svar == QLatin1String("producao01")) {
        // The bill of materials is read in the transaction of the production lines, so both see
        // the same state of the data.
        db::Query bom(DM->Database, DM->IProdu2Query->transaction());
        // The exists clause leaves out components that no longer have a product record in the same
        // company.
        bom.setSQL(QStringLiteral("select b.NPROD, b.DESCRICAO, b.OBS, b.UN, b.QTDE from IPRODUP b "
                                  "where b.EMPRESA = :e and b.NPRODORIGI = :n and exists (select 1 from PRODUTOS m "
                                  "where m.EMPRESA = b.EMPRESA and m.NPROD = b.NPROD) order by b.IDIPRODUP"));
        bom.setParam(QStringLiteral("e"), empresaatual());
        bom.setParam(QStringLiteral("n"), nprod);
        bom.open();
        // The loop below addresses rows by index up to recordCount, so all rows must be loaded
        // first.
        bom.fetchAll();
        QList<producao::Materia> materias;
        for (int r = 0; r < bom.recordCount(); ++r)
            materias.append({bom.valueAt(r, QStringLiteral("NPROD")).toString(),
                             bom.valueAt(r, QStringLiteral("DESCRICAO")).toString(),
                             bom.valueAt(r, QStringLiteral("OBS")).toString(), bom.valueAt(r, QStringLiteral("UN")).toString(),
                             bom.valueAt(r, QStringLiteral("QTDE")).toDouble()});
        // QTDEPRODUCAO is the lot the bill of materials is written for. Without a positive lot, or
        // without materials, any quantity passes unchecked.
        const double lote = p.asFloat(QStringLiteral("QTDEPRODUCAO"));
        if (!materias.isEmpty() && lote > 0) {
            // The check works on whole numbers. The m > 0 test is still needed after lote > 0,
            // because a lot of 0.4 rounds to 0 and the remainder would divide by zero.
            const qint64 m = qRound64(lote);
            const qint64 q = qRound64(qtde);
            if (m > 0 && q % m != 0) {
                if (!ui::question(ui::ATENCAO,
                                  QStringLiteral("Não foi possível incluir a qtde na produção.\nValor obrigatório ser "
                                                 "múltiplo de %1.\n\nDeseja arredondar o valor?")
                                      .arg(m),
                                  &busca))
                    return;
                // Integer division drops the started lot and one full lot is added. With a lot of
                // 10 and a quantity of 25, 25 / 10 gives 2, so the result is 2 * 10 + 10 = 30.
                // Exact multiples don't get here, so 20 stays 20. Answering no leaves the order
                // untouched.
                qtde = double((q / m) * m + m);
            }
        }
        if (p.asString(QStringLiteral("PRODUCAOESCOLHA")) == QLatin1String("S")) {
            // the user picks the raw materials; the chooser adds the line
            db::Dataset *b = DM->IProdupQuery;
            // This dataset is shared, so it is closed and its old parameters are cleared before
            // the new text and values go in.
            b->close();
            b->clearParams();
            b->setSQL(QStringLiteral("select * from IPRODUP where EMPRESA = :e and NPRODORIGI = :n order by IDIPRODUP"));
            b->setParam(QStringLiteral("e"), empresaatual());
            b->setParam(QStringLiteral("n"), nprod);
            b->open();
            // The chooser receives the quantity after any rounding above, together with the lot
            // and the product's identity.
            ui::executar(EscolhaItensProducaoForm, &busca, [&](TEscolhaItensProducaoForm &f) {
                f.qtdeadd5 = qtde;
                f.qtdemin5 = lote;
                f.prod_cod = nprod;
                f.prod_descri = p.asString(QStringLiteral("DESCRICAO"));
                f.prod_un = p.asString(QStringLiteral("UNCOMPRA"));
            });
            // The quantity returns to 1 however the chooser was closed, since its result is not
            // looked at. This path ends here, without the two form calls below.
            busca.ed_qtde->setValue(1);
            return;
        }
        erro = producao::incluirproduto(nprod, p.asString(QStringLiteral("DESCRICAO")),
                                        p.asString(QStringLiteral("UNCOMPRA")), qtde, lote, materias);
    } else {
        return;
    }
    // On an error the typed quantity stays in the picker, so the user can correct it and try
    // again.
    if (!erro.isEmpty()) {
        ui::warning(ui::ATENCAO, erro, &busca);
        return;
    }
    // Only a line that went in gets here. The production form is reached by its registered name,
    // first for soma and then for the grouped list.
    docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("soma"));
    docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("carrega_iprod2_agrupado"));
    busca.ed_qtde->setValue(1);
}

} // namespace

// The strings are the keys under which screens are found, so renaming one breaks its callers;
// "TCadProducaoForm", for example, is also used by the docaberto calls above. Frames are
// registered with a caption, modal forms with their global form variable.
void registrarOSTelas()
{
    ui::ScreenRegistry::registerFrame<TFrameAgenda>(QStringLiteral("TFrameAgenda"), QStringLiteral("Agenda"));
    ui::ScreenRegistry::registerModal<TCadAgendaForm>(QStringLiteral("TCadAgendaForm"), CadAgendaForm);
    ui::ScreenRegistry::registerModal<TCadOSForm>(QStringLiteral("TCadOSForm"), CadOSForm);
    ui::ScreenRegistry::registerModal<TBuscaEquipForm>(QStringLiteral("TBuscaEquipForm"), BuscaEquipForm);
    ui::ScreenRegistry::registerModal<TOSImagensForm>(QStringLiteral("TOSImagensForm"), OSImagensForm);
    ui::ScreenRegistry::registerModal<TWebcamForm>(QStringLiteral("TWebcamForm"), WebcamForm);
    ui::ScreenRegistry::registerModal<TOSWebForm>(QStringLiteral("TOSWebForm"), OSWebForm);
    ui::ScreenRegistry::registerModal<TOSWebImpForm>(QStringLiteral("TOSWebImpForm"), OSWebImpForm);
    ui::ScreenRegistry::registerModal<TCadOSMultiForm>(QStringLiteral("TCadOSMultiForm"), CadOSMultiForm);
    ui::ScreenRegistry::registerModal<TCadOSMultiContratosForm>(QStringLiteral("TCadOSMultiContratosForm"),
                                                                CadOSMultiContratosForm);
    ui::ScreenRegistry::registerFrame<TFrameOS>(QStringLiteral("TFrameOS"), QStringLiteral("Ordem de Serviço"));
    ui::ScreenRegistry::registerModal<TCadSituacaoForm>(QStringLiteral("TCadSituacaoForm"), CadSituacaoForm);
    ui::ScreenRegistry::registerModal<TFaturarOSForm>(QStringLiteral("TFaturarOSForm"), FaturarOSForm);
    ui::ScreenRegistry::registerModal<TOSHistoricosForm>(QStringLiteral("TOSHistoricosForm"), OSHistoricosForm);
    ui::ScreenRegistry::registerModal<TOSNFeForm>(QStringLiteral("TOSNFeForm"), OSNFeForm);
    ui::ScreenRegistry::registerModal<TSelecionaOSForm>(QStringLiteral("TSelecionaOSForm"), SelecionaOSForm);
    registrarosbranco();

    // the product picker's "OK" on the service order's current product line (a new one when
    // there is none), priced by the order's product table
    buscaprod::registraralvo(QStringLiteral("os"), [](const db::Query &p, TBuscaProdForm &) {
        // The form is required as well as the open dataset, because the price is worked out by
        // CadOSForm.
        db::Dataset *l = DM_OS->OSProdQuery;
        if (!l->active() || !CadOSForm)
            return;
        // A line already being edited is reused: its product and price are replaced, while its
        // quantity is kept.
        if (!l->editing()) {
            if (l->isEmpty())
                l->insert();
            else
                l->edit();
        }
        // The three price columns travel keyed by column name, so precoproduto can choose one
        // without knowing the picker's query.
        QVariantMap precos;
        for (const char *c : {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"})
            precos.insert(QString::fromLatin1(c), p.value(QString::fromLatin1(c)));
        l->setValue(QStringLiteral("NPROD"), p.value(QStringLiteral("NPROD")));
        l->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
        l->setValue(QStringLiteral("VALOR"), CadOSForm->precoproduto(precos));
        // Only a null quantity becomes 1; a value already entered, even 0, is respected.
        if (l->isNull(QStringLiteral("QTDE")))
            l->setValue(QStringLiteral("QTDE"), 1.0);
        // This must follow the price and quantity, which it reads back from the line. The total is
        // rounded to cents: 12.34 * 1.3 = 16.042 becomes 1604.2, then 1604, then 16.04. The line
        // is left unposted.
        l->setValue(QStringLiteral("VALORTOTAL"),
                    std::round(l->asFloat(QStringLiteral("VALOR")) * l->asFloat(QStringLiteral("QTDE")) * 100.0) / 100.0);
    });
    ui::ScreenRegistry::registerModal<TCadProducaoForm>(QStringLiteral("TCadProducaoForm"), CadProducaoForm);
    // One function serves both kinds of production pick and tells them apart by the picker's svar.
    buscaprod::registrarinclusao(QStringLiteral("producao"), &telasosIncluirProducao);
    ui::ScreenRegistry::registerModal<TCadProdProducaoForm>(QStringLiteral("TCadProdProducaoForm"), CadProdProducaoForm);
    ui::ScreenRegistry::registerModal<TEscolhaItensProducaoForm>(QStringLiteral("TEscolhaItensProducaoForm"),
                                                                 EscolhaItensProducaoForm);
    ui::ScreenRegistry::registerFrame<TFrameProducao>(QStringLiteral("TFrameProducao"), QStringLiteral("Produção"));
    ui::ScreenRegistry::registerFrame<TFrameRecarga>(QStringLiteral("TFrameRecarga"), QStringLiteral("Recargas"));
    ui::ScreenRegistry::registerModal<TCadRecargaForm>(QStringLiteral("TCadRecargaForm"), CadRecargaForm);
    ui::ScreenRegistry::registerModal<TLancarRecForm>(QStringLiteral("TLancarRecForm"), LancarRecForm);
}
