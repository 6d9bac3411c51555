/*
 * Enters the masterdata screens in ui::ScreenRegistry, all from one function. A modal dialog is
 * entered with its type, its class name as text and its global pointer; a frame is entered with
 * its type, its class name and a title. Four other calls, placed among these, leave further
 * registrations to the product search, alvosprod, quotation and e-mail code. The long include list
 * exists because each type and global pointer named below has to be declared first.
 */
#include "TelasCadastros.h"

#include "BuscaCid.h"
#include "BuscaCli.h"
#include "BuscaForne.h"
#include "BuscaFunc.h"
#include "BuscaGrupoServ.h"
#include "BuscaServ.h"
#include "BuscaGrupo.h"
#include "CadCFOP.h"
#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "AlvosProduto.h"
#include "CadCli.h"
#include "CadForne.h"
#include "CadProd.h"
#include "CadFunc.h"
#include "CadPatrimonio.h"
#include "CadTransportadora.h"
#include "Compras.h"
#include "ConfigCli.h"
#include "CadServ.h"
#include "AcertoEstoque.h"
#include "ConsultaProd.h"
#include "EtiquetasConf.h"
#include "EtiquetasImp.h"
#include "Cotacao.h"
#include "EnvioEmail.h"
#include "FrmCli.h"
#include "FrmCompras.h"
#include "FrmForne.h"
#include "FrmFuncionarios.h"
#include "FrmMovEstoque.h"
#include "FrmPatrimonio.h"
#include "FrmProdutos.h"
#include "FrmServicos.h"
#include "GruposServ.h"
#include "TransfProd.h"
#include "Grupos.h"
#include "RelacionamentoST.h"
#include "RelCompra.h"
#include "TabelasImp.h"
#include "TabelasImpConfig.h"
#include "Unidades.h"
#include "ui/ScreenRegistry.h"

// The calls run from top to bottom with no error handling, so an exception in one of them would
// leave the entries after it unregistered.
void registrarCadastrosTelas()
{
    // The text repeats the class name exactly. The type argument is checked when the program is
    // built but the text is not, so renaming a class means changing both by hand.
    ui::ScreenRegistry::registerModal<TUnidadesForm>(QStringLiteral("TUnidadesForm"), UnidadesForm);
    // This dialog's destructor sets TabelasImpConfigForm back to null, so the global passed here
    // does not keep pointing to a deleted dialog.
    ui::ScreenRegistry::registerModal<TTabelasImpConfigForm>(QStringLiteral("TTabelasImpConfigForm"),
                                                             TabelasImpConfigForm);
    ui::ScreenRegistry::registerModal<TTabelasImpForm>(QStringLiteral("TTabelasImpForm"), TabelasImpForm);
    // Frames pass a title in Portuguese where modal dialogs pass a global pointer. The title need
    // not resemble the class name: TFrameCompras goes in as "Pedido de Compra".
    ui::ScreenRegistry::registerFrame<TFrameCli>(QStringLiteral("TFrameCli"), QStringLiteral("Clientes"));
    ui::ScreenRegistry::registerModal<TBuscaCliForm>(QStringLiteral("TBuscaCliForm"), BuscaCliForm);
    ui::ScreenRegistry::registerModal<TCadCliForm>(QStringLiteral("TCadCliForm"), CadCliForm);
    ui::ScreenRegistry::registerModal<TBuscaCidForm>(QStringLiteral("TBuscaCidForm"), BuscaCidForm);
    ui::ScreenRegistry::registerModal<TConfigCliForm>(QStringLiteral("TConfigCliForm"), ConfigCliForm);
    ui::ScreenRegistry::registerFrame<TFrameForne>(QStringLiteral("TFrameForne"), QStringLiteral("Fornecedores"));
    ui::ScreenRegistry::registerModal<TCadForneForm>(QStringLiteral("TCadForneForm"), CadForneForm);
    ui::ScreenRegistry::registerModal<TBuscaForneForm>(QStringLiteral("TBuscaForneForm"), BuscaForneForm);
    ui::ScreenRegistry::registerFrame<TFrameFuncionarios>(QStringLiteral("TFrameFuncionarios"), QStringLiteral("Funcionários"));
    ui::ScreenRegistry::registerModal<TCadFuncForm>(QStringLiteral("TCadFuncForm"), CadFuncForm);
    ui::ScreenRegistry::registerModal<TBuscaFuncForm>(QStringLiteral("TBuscaFuncForm"), BuscaFuncForm);
    ui::ScreenRegistry::registerModal<TCadTransportadoraForm>(QStringLiteral("TCadTransportadoraForm"), CadTransportadoraForm);
    ui::ScreenRegistry::registerFrame<TFramePatrimonio>(QStringLiteral("TFramePatrimonio"), QStringLiteral("Patrimônio"));
    ui::ScreenRegistry::registerModal<TCadPatrimonioForm>(QStringLiteral("TCadPatrimonioForm"), CadPatrimonioForm);
    ui::ScreenRegistry::registerFrame<TFrameServicos>(QStringLiteral("TFrameServicos"), QStringLiteral("Serviços"));
    ui::ScreenRegistry::registerModal<TCadServForm>(QStringLiteral("TCadServForm"), CadServForm);
    ui::ScreenRegistry::registerModal<TGruposServForm>(QStringLiteral("TGruposServForm"), GruposServForm);
    ui::ScreenRegistry::registerModal<TBuscaGrupoServForm>(QStringLiteral("TBuscaGrupoServForm"), BuscaGrupoServForm);
    ui::ScreenRegistry::registerModal<TBuscaServForm>(QStringLiteral("TBuscaServForm"), BuscaServForm);
    ui::ScreenRegistry::registerModal<TGruposForm>(QStringLiteral("TGruposForm"), GruposForm);
    // No header named after TSubgrupoForm is included above, and the same holds for
    // TBuscaSubgrupoForm; both arrive through another header. Check for such types before removing
    // an include that looks unused.
    ui::ScreenRegistry::registerModal<TSubgrupoForm>(QStringLiteral("TSubgrupoForm"), SubgrupoForm);
    ui::ScreenRegistry::registerModal<TConsultaProdForm>(QStringLiteral("TConsultaProdForm"), ConsultaProdForm);
    ui::ScreenRegistry::registerModal<TBuscaGrupoForm>(QStringLiteral("TBuscaGrupoForm"), BuscaGrupoForm);
    ui::ScreenRegistry::registerModal<TBuscaSubgrupoForm>(QStringLiteral("TBuscaSubgrupoForm"), BuscaSubgrupoForm);
    ui::ScreenRegistry::registerModal<TCadCFOPForm>(QStringLiteral("TCadCFOPForm"), CadCFOPForm);
    ui::ScreenRegistry::registerModal<TRelacionamentoSTForm>(QStringLiteral("TRelacionamentoSTForm"), RelacionamentoSTForm);
    ui::ScreenRegistry::registerModal<TBuscaProdForm>(QStringLiteral("TBuscaProdForm"), BuscaProdForm);
    // This call and the next enter no screen directly; each leaves it to its own namespace to
    // register what it needs. A new entry of that kind belongs in those functions, not in this
    // list.
    buscaprod::registraralvoscadastros();
    alvosprod::registraralvos();
    ui::ScreenRegistry::registerModal<TCadProdForm>(QStringLiteral("TCadProdForm"), CadProdForm);
    ui::ScreenRegistry::registerFrame<TFrameProdutos>(QStringLiteral("TFrameProdutos"), QStringLiteral("Produtos / Estoque"));
    ui::ScreenRegistry::registerFrame<TFrameCotacao>(QStringLiteral("TFrameCotacao"), QStringLiteral("Cotação p/ Compra"));
    ui::ScreenRegistry::registerModal<TCotacaoForm>(QStringLiteral("TCotacaoForm"), CotacaoForm);
    // Takes no arguments and follows the two quotation screens, keeping that module's
    // registrations together.
    registrarcotacao();
    ui::ScreenRegistry::registerFrame<TFrameMovEstoque>(QStringLiteral("TFrameMovEstoque"), QStringLiteral("Movimentação de Estoque"));
    ui::ScreenRegistry::registerModal<TAcertoEstoqueForm>(QStringLiteral("TAcertoEstoqueForm"), AcertoEstoqueForm);
    ui::ScreenRegistry::registerModal<TTransfProdForm>(QStringLiteral("TTransfProdForm"), TransfProdForm);
    ui::ScreenRegistry::registerModal<TEtiquetasImpForm>(QStringLiteral("TEtiquetasImpForm"), EtiquetasImpForm);
    ui::ScreenRegistry::registerModal<TEtiquetasConfForm>(QStringLiteral("TEtiquetasConfForm"), EtiquetasConfForm);
    ui::ScreenRegistry::registerFrame<TFrameCompras>(QStringLiteral("TFrameCompras"), QStringLiteral("Pedido de Compra"));
    ui::ScreenRegistry::registerModal<TComprasForm>(QStringLiteral("TComprasForm"), ComprasForm);
    // Links the key "compra" to renderizarcompra, which is passed by name and not called, so no
    // purchase order is rendered at this point. The key is plain text, so code that asks for this
    // document has to use the same spelling.
    registrardocumentoemail(QStringLiteral("compra"), renderizarcompra);
}
