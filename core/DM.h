#pragma once

// The data modules: the one connection, the one transaction and the shared datasets that
// every screen of Brevant reaches through the globals DM and DM_OS.
#include <QObject>
#include <QStringList>

#include "db/Dataset.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

class QWidget;

// Table datasets of DM: dataset, table, key, whether the key comes from GEN_<table>_ID.
#define BREVANT_DM_TABLES(X) \
    X(CliQuery, CLIENTES, IDCLIENTE, true) \
    X(ConfigCliQuery, CONFIGCLI, IDCONFIGCLI, true) \
    X(GrupoFinQuery, GRUPOFIN, IDGRUPO, true) \
    X(ContasRecQuery, CONTASREC, IDCONTAREC, true) \
    X(AnexosQuery, ANEXOS, CODIGO, true) \
    X(ConfigQuery, CONFIG, IDCONFIG, true) \
    X(ContasPagQuery, CONTASPAG, IDCONTAPAG, true) \
    X(CidadesQuery, CIDADES, ID, false) \
    X(ContasQuery, CONTAS, IDCONTA, true) \
    X(ForneQuery, FORNECEDORES, IDFORNECEDOR, true) \
    X(IContasQuery, ICONTAS, IDICONTA, true) \
    X(HistoricoChequesQuery, HISTORICOCHEQUES, CODIGO, true) \
    X(ContasRec_BoletosQuery, CONTASREC_BOLETOS, IDBOLETO, true) \
    X(EmailQuery, EMAIL, IDEMAIL, true) \
    X(CrediarioQuery, CREDIARIO, IDCREDIARIO, true) \
    X(PlanodecontaQuery, PLANODECONTA, IDPLANOCONTA, true) \
    X(ContasPagFixaQuery, CONTASPAGFIXA, IDCONTAPAGFIXA, true) \
    X(ContratosCliQuery, CONTRATOSCLI, IDCONTRATOSCLI, true) \
    X(GruposQuery, GRUPOS, IDGRUPO, true) \
    X(ProdQuery, PRODUTOS, IDPRODUTO, true) \
    X(ProdForneQuery, PRODUTOSFORNE, IDPRODUTOSFORNE, true) \
    X(ProdSerialQuery, PRODUTOSSERIAL, IDPRODUTOSSERIAL, true) \
    X(ProdMovQuery, PRODMOV, IDPRODMOV, true) \
    X(IProdMovQuery, IPRODMOV, IDIPRODMOV, true) \
    X(EmpresaQuery, EMPRESA, IDEMPRESA, true) \
    X(TransportadorQuery, TRANSPORTADOR, IDTRANSPORTADOR, true) \
    X(FuncionariosQuery, FUNCIONARIOS, IDFUNCIONARIO, true) \
    X(IVendasQuery, IVENDAS, IDIVENDA, true) \
    X(VendasQuery, VENDAS, IDVENDA, true) \
    X(CondPagtoQuery, CODPAGTO, IDCONDPAGTO, true) \
    X(FatVendasQuery, FATVENDAS, IDFATVENDAS, true) \
    X(CFOPQuery, CFOP, IDCFOP, true) \
    X(PreVendaQuery, PREVENDA, IDPREVENDA, true) \
    X(IPreVendaQuery, IPREVENDA, IDIPREVENDA, true) \
    X(IPrevenda2Query, IPREVENDA2, IDIPREVENDA2, true) \
    X(OrcamentosQuery, ORCAMENTO, IDORCAMENTO, true) \
    X(IOrcamentoQuery, IORCAMENTO, IDIORCAMENTO, true) \
    X(IOrcamento2Query, IORCAMENTO2, IDIORCAMENTO2, true) \
    X(RelacionamentoSTQuery, RELACIONAMENTOST, CODIGO, true) \
    X(ServQuery, SERVICOS, IDSERVICO, true) \
    X(GruposServQuery, GRUPOSSERV, IDGRUPO, true) \
    X(ComprasQuery, COMPRAS, IDCOMPRA, true) \
    X(ICompraQuery, ICOMPRA, IDICOMPRA, true) \
    X(FatComprasQuery, FATCOMPRAS, IDFATCOMPRAS, true) \
    X(CotacaoQuery, COTACAO, IDCOTACAO, true) \
    X(CotacaoItensQuery, COTACAO_ITENS, IDCOTACAO_ITENS, true) \
    X(CotacaoForneQuery, COTACAO_FORNE, IDCOTACAO_FORNE, true) \
    X(TrocaQuery, TROCA, IDTROCA, true) \
    X(ITrocaQuery, ITROCA, IDITROCA, true) \
    X(FerramentasQuery, FERRAMENTAS, IDFERRAMENTA, true) \
    X(EquipCliQuery, EQUIPCLI, IDEQUIPCLI, true) \
    X(AgendaQuery, AGENDA, IDAGENDA, true) \
    X(MeuMenuQuery, MEUMENU, IDMEUMENU, true) \
    X(UsuariosQuery, USUARIOS, IDUSUARIO, true) \
    X(NivelAcessoQuery, NIVELACESSO, IDNIVEL, true) \
    X(ImportaQuery, IMPORTACAO, IDIMPORTACAO, false) \
    X(NFEmitenteQuery, NFEMITENTE, IDNFEMITENTE, true) \
    X(NFQuery, NOTAFISCAL, IDNF, true) \
    X(NFProdQuery, NFPROD, IDNFPROD, true) \
    X(NFFatQuery, NFFAT, IDNFFAT, true) \
    X(NFInfoQuery, NFINFO, IDNFINFO, true) \
    X(TabelaNCMQuery, TABELANCM, IDTABELANCM, true) \
    X(EtiquetasQuery, ETIQUETAS, IDETIQUETA, true) \
    X(EtiquetasConfQuery, ETIQUETASCONF, IDETIQUETASCONF, true) \
    X(IVendas2Query, IVENDAS2, IDIVENDAS2, true) \
    X(IVendasFlexQuery, IVENDASFLEX, IDIVENDASFLEX, true) \
    X(ProducaoQuery, PRODUCAO, IDPRODUCAO, true) \
    X(IProduQuery, IPRODU, IDIPRODU, true) \
    X(IProdu2Query, IPRODU2, IDIPRODU2, true) \
    X(IProdu3Query, IPRODU2, IDIPRODU2, true) \
    X(IProdu4Query, IPRODU3, IDIPRODU3, true) \
    X(IProdupQuery, IPRODUP, IDIPRODUP, true)

// Table datasets of DM_OS (all with generator).
#define BREVANT_DM_OS_TABLES(X) \
    X(OSQuery, ORDEMSERVICO, IDORDEM, true) \
    X(SituacaoQuery, OSTIPO, IDOSTIPO, true) \
    X(OSProdQuery, OSPROD, IDOSPROD, true) \
    X(OSServQuery, OSSERV, IDOSSERV, true) \
    X(OSServTercQuery, OSSERVTERC, IDOSSERVTERC, true) \
    X(ItensOSQuery, ITENSOS, IDITENSOS, true) \
    X(FatOSQuery, FATOS, IDFATOS, true) \
    X(OSHorasQuery, OSHORAS, IDOSHORAS, true) \
    X(OSImagensQuery, OSIMAGENS, IDOSIMAGENS, true) \
    X(OSHistQuery, OSHIST, IDOSHIST, true) \
    X(RecargaQuery, RECARGAS, IDRECARGA, true)

struct DatasetEntry {
    const char *name;
    const char *table;
    const char *key;
    bool generator;
};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Start-up: reads "geral"/"base" of config.ini, connects (a failure on a normal start shows
    // the connection message and answers false: the program ends) and runs the schema upgrade.
    bool DataModuleCreate(const QStringList &arguments);

    db::Database *Database;
    db::Transaction *Transaction;

#define BREVANT_DECLARE(n, t, k, g) db::Dataset *n = nullptr;
    BREVANT_DM_TABLES(BREVANT_DECLARE)
#undef BREVANT_DECLARE

    // Read-only datasets with texts of their own.
    db::Dataset *ContasRecChequeQuery = nullptr;
    db::Dataset *ContasRecBoletosQuery = nullptr;
    db::Dataset *ContasRecDiaQuery = nullptr;
    db::Dataset *ContasPagDiaQuery = nullptr;

    // Scratch queries: screens set their text, then open or execute them.
    db::Dataset *AuxQuery1 = nullptr;
    db::Dataset *AuxQuery2 = nullptr;
    db::Dataset *AuxQuery3 = nullptr;
    db::Dataset *AuxQuery4 = nullptr;
    db::Dataset *AuxQuery5 = nullptr;
    db::Dataset *LimiteRegQuery = nullptr;

    // Every dataset by name (screens and tests that walk the catalogue).
    db::Dataset *dataset(const QString &name) const;
    QList<db::Dataset *> datasets() const;
    static const QList<DatasetEntry> &catalogue();

    // The select of CrediarioQuery without its conditions: every plan column, the count of its
    // instalments ("COUNT") and the due date and value of its first open one.
    static QString sqlCrediario();
    // Its select list alone.
    static QString selecaoCrediario();

    // The database password setting of config.ini ("geral"/"senhabd").
    static QString databasePassword();
    // config.ini keeps the database password and the key of the stored secrets: warns when
    // another user of this computer can read it. True when it warned.
    static bool avisarconfigaberto(QWidget *parent = nullptr);

private:
    db::Dataset *makeDataset(const DatasetEntry &e);
};

class TDM_OS : public QObject {
    Q_OBJECT
public:
    explicit TDM_OS(TDM *dm, QObject *parent = nullptr);

#define BREVANT_DECLARE(n, t, k, g) db::Dataset *n = nullptr;
    BREVANT_DM_OS_TABLES(BREVANT_DECLARE)
#undef BREVANT_DECLARE

    db::Dataset *dataset(const QString &name) const;
    QList<db::Dataset *> datasets() const;
    static const QList<DatasetEntry> &catalogue();
};

extern TDM *DM;
extern TDM_OS *DM_OS;
