// The commands of the main window on real database files: every button, menu entry and
// key of the table pressed as the user presses it; what each hands to its screen; the
// outside programs, one of them started for real.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "AmbienteLogin.h"
#include "Comandos.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Principal.h"
#include "Widgets.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;
using comandos::Acao;
using comandos::Comando;

namespace {

const QString INDISPONIVEL = QStringLiteral("ainda não está disponível");

// Stand-ins for the screens of the later subsystems, with the controls their contracts publish.
struct FrameTeste : QWidget {
    static inline int criados = 0;
    FrameTeste() { ++criados; }
};

struct TelaTeste : QDialog {
    explicit TelaTeste(QWidget *parent, const QString &nome)
        : QDialog(parent)
    {
        setObjectName(nome);
        for (const char *n : {"sEdit1", "sEdit2", "sEdit3", "sEdit4", "sEdit7"})
            (new QLineEdit(this))->setObjectName(n);
        for (const char *n : {"sLabel1", "sLabel3"})
            (new QLabel(this))->setObjectName(n);
    }
};

QString txt(const char *s)
{
    return QString::fromUtf8(s);
}

class Comandos : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    std::unique_ptr<TPrincipalForm> principal;
    QStringList acoes; // blank printed forms run

    void SetUp() override
    {
        definirrelogio([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 31)); });
        entrar(ADMIN, 1, "MINHA EMPRESA");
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
        principal->show();
    }

    // Every screen the table names, by the kind its command expects.
    void registrarTudo()
    {
        for (const Comando &c : comandos::tabela()) {
            if (!c.tela)
                continue;
            const QString nome = QString::fromLatin1(c.tela);
            if (c.acao == Acao::Frame || c.acao == Acao::Produtos || c.acao == Acao::GestaoOS)
                ui::ScreenRegistry::registerFrame(nome, "ignorado", [] { return new FrameTeste; });
            else if (c.acao == Acao::OSBranco)
                ui::ScreenRegistry::registerAction(nome, [this, nome](QWidget *) { acoes << nome; });
            else
                ui::ScreenRegistry::registerModal(nome, [nome](QWidget *p) { return new TelaTeste(p, nome); });
        }
    }

    QTabWidget *abas() { return principal->PageControl; }
    int abasComTitulo(const QString &titulo)
    {
        int n = 0;
        for (int i = 0; i < abas()->count(); ++i)
            n += abas()->tabText(i) == titulo;
        return n;
    }

    // Presses the control as the user does; a disabled one runs its command as its key would.
    void pressionar(const Comando &c)
    {
        const QString nome = QString::fromLatin1(c.controle);
        if (auto *b = principal->findChild<QToolButton *>(nome)) {
            if (b->isEnabled())
                b->click();
            else
                principal->executarcomando(nome);
        } else if (auto *a = principal->findChild<QAction *>(nome)) {
            if (a->isEnabled())
                a->trigger();
            else
                principal->executarcomando(nome);
        } else {
            FAIL() << "no control " << c.controle;
        }
    }
};

TEST_F(Comandos, EveryCommandDocksItsFrameOnceOpensItsScreenOrSaysItIsNotAvailable)
{
    // without the later subsystems: each command says so, and opens nothing
    for (const Comando &c : comandos::tabela()) {
        const Comando &a = comandos::acaode(c);
        if (!a.tela)
            continue;
        SCOPED_TRACE(c.controle);
        mensagens.shown.clear();
        DialogoModal nada([](QDialog &) {});
        pressionar(c);
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_TRUE(mensagens.last().text.contains(INDISPONIVEL)) << mensagens.last().text.toStdString();
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
        EXPECT_FALSE(nada.abriu());
        EXPECT_EQ(abas()->count(), 1);
    }

    registrarTudo();
    for (const Comando &c : comandos::tabela()) {
        const Comando &a = comandos::acaode(c);
        SCOPED_TRACE(c.controle);
        if (a.acao == Acao::Menu || a.acao == Acao::Titulo || a.acao == Acao::Separador || a.acao == Acao::Submenu)
            continue;
        mensagens.shown.clear();
        acoes.clear();
        const QString titulo = a.titulo ? txt(a.titulo) + "      " : QString();
        const bool jaAberta = a.titulo && abasComTitulo(titulo) == 1;
        const int criados = FrameTeste::criados;
        QString aberto;
        QStringList empresa;
        DialogoModal tela([&](QDialog &d) {
            aberto = d.objectName();
            empresa << filho<QLineEdit>(&d, "sEdit1")->text() << filho<QLineEdit>(&d, "sEdit2")->text();
        });
        pressionar(c);
        switch (a.acao) {
        case Acao::Frame:
        case Acao::Produtos:
        case Acao::GestaoOS:
            for (int vez = 0; vez < 2; ++vez) {
                EXPECT_EQ(abasComTitulo(titulo), 1);
                EXPECT_EQ(abas()->tabText(abas()->currentIndex()), titulo);
                EXPECT_EQ(FrameTeste::criados, criados + (jaAberta ? 0 : 1)) << "a second press activates the tab";
                abas()->setCurrentIndex(0);
                pressionar(c);
            }
            break;
        case Acao::Modal:
        case Acao::Relatorio:
        case Acao::ConfigurarMenu:
            EXPECT_TRUE(tela.abriu());
            EXPECT_EQ(aberto, a.tela);
            if (a.acao == Acao::Relatorio) {
                EXPECT_EQ(empresa, QStringList({"1", "MINHA EMPRESA"}));
            }
            break;
        case Acao::OSBranco:
            EXPECT_EQ(acoes, QStringList({a.tela}));
            break;
        case Acao::Fiscora:
            ASSERT_EQ(mensagens.shown.size(), 1);
            EXPECT_EQ(mensagens.last().text, "Módulo de Nota Fiscal não localizado.");
            break;
        default:
            EXPECT_FALSE(tela.abriu());
            EXPECT_TRUE(mensagens.shown.isEmpty());
            break;
        }
        if (a.acao != Acao::Fiscora) {
            EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
        }
    }
}

TEST_F(Comandos, TheRibbonPagesMenusAndApplicationMenuHoldTheirCommands)
{
    // a few placements and captions, as the user sees them
    const struct {
        const char *controle;
        const char *barra;
        const char *caption;
    } botoes[] = {
        {"bt_cad_cli", "tb_cad_geral", "Clientes"},
        {"bt_cad_nivelacesso", "tb_cad_outros", "Níveis de Acesso"},
        {"bt_fin_mov_ent", "tb_fin_mov", "[+] Entrada"},
        {"bt_com_nfe", "tb_com_vendas", "Nota Fiscal Eletrônica"},
        {"AdvGlowButton34", "tb_os_producao", "Gestão de Produção"},
        {"AdvGlowButton37", "tb_fer_ferramentas", "Comandos SQL"},
        {"AdvGlowButton3", "tb_fer_integracao", "PAF-ECF \n(Cupom)"},
        {"bt_meumenu_com_venda", "tb_meumenu_com", "Pedido de Venda [F4]"},
        {"bt_rel_movfin", "tb_rel_fin", "Mov. Financeira"},
    };
    for (const auto &b : botoes) {
        SCOPED_TRACE(b.controle);
        auto *botao = filho<QToolButton>(principal.get(), b.controle);
        EXPECT_EQ(botao->text(), txt(b.caption));
        EXPECT_EQ(botao->parentWidget()->objectName(), b.barra);
    }
    for (const char *desabilitado : {"bt_cad_unidades", "bt_os_impweb", "bt_com_pdv"})
        EXPECT_FALSE(filho<QToolButton>(principal.get(), desabilitado)->isEnabled()) << desabilitado;
    EXPECT_TRUE(filho<QToolButton>(principal.get(), "bt_com_pdv")->isHidden());

    auto entradas = [](QMenu *m) {
        QStringList l;
        for (QAction *a : m->actions())
            l << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (off)"));
        return l;
    };
    EXPECT_EQ(entradas(filho<QToolButton>(principal.get(), "bt_com_historicos")->menu()),
              QStringList({":: Históricos :: (off)", "Pedidos de Venda", "Pré-venda", "Trocas"}));
    EXPECT_EQ(filho<QToolButton>(principal.get(), "bt_cad_prod")->menu(),
              filho<QToolButton>(principal.get(), "bt_meumenu_cad_prod")->menu())
        << "both Produtos buttons drop down the products menu";
    EXPECT_EQ(entradas(filho<QToolButton>(principal.get(), "bt_cad_prod")->menu()),
              QStringList({":: Produtos :: (off)", "Listagem", "Movimentação de Estoque", "Consulta de Preço"}));
    EXPECT_EQ(entradas(filho<QToolButton>(principal.get(), "bt_rel_vendas")->menu()),
              QStringList({":: Vendas (off)", "7.1. Listagem", "7.2. Gráfico", "7.3. Produtos Vendidos",
                           "7.4. Produtos Vendidos (Gráfico) (off)", "7.5. Produtos Vendidos (Preços Praticados) (off)",
                           "7.6. Vendas x Lucro", "7.7. Controle de Flex"}));

    QStringList menu;
    for (QAction *a : principal->MenuAplicacao->actions())
        menu << a->text() + (a->menu() ? QString("/%1").arg(a->menu()->actions().size()) : QString());
    EXPECT_EQ(menu, QStringList({"Tabelas Cadastro/9", "Tabelas Financeiro/6", "Tabelas Ordens de Serviço/7",
                                 "Escrita Fiscal/2", "Configurações Gerais", "Administrativo/2"}));
    EXPECT_FALSE(principal->findChild<QAction *>("mi_auditoria")->isEnabled());

    // the blank service-order forms take their captions from the settings when the menu opens
    db::Query::exec(DM->Transaction, "update CONFIG set OS_MOD1_DESC = 'Balcão', OS_MOD2_DESC = '' where EMPRESA = 1");
    principal->definirempresa(1, "MINHA EMPRESA");
    QMenu *branco = filho<QToolButton>(principal.get(), "bt_os_imp")->menu();
    emit branco->aboutToShow();
    EXPECT_EQ(entradas(branco), QStringList({":: OS em Branco (off)", "Balcão", "Modelo 02", "Modelo 03"}));
}

TEST_F(Comandos, TheKeysRunTheSalesCommandsAndF6ReachesTheHiddenQuickSale)
{
    registrarTudo();
    for (const auto &[tecla, tela] : {std::pair{Qt::Key_F4, "TVendasForm"}, std::pair{Qt::Key_F5, "TPreVendaForm"},
                                      std::pair{Qt::Key_F6, "TPDVForm"}}) {
        QString aberto;
        DialogoModal d([&](QDialog &f) { aberto = f.objectName(); });
        QTest::keyClick(principal.get(), tecla);
        EXPECT_TRUE(d.abriu());
        EXPECT_EQ(aberto, tela);
    }
}

TEST_F(Comandos, ProdutosOpensTheListOnlyWhenTheLevelSaysOneWhileListagemAlwaysDoes)
{
    registrarTudo();
    // VENDAS: every flag empty
    entrar(CAIXA, 2, "FILIAL NORTE");
    filho<QToolButton>(principal.get(), "bt_cad_prod")->click();
    EXPECT_EQ(abas()->count(), 1) << "an empty CAD_PROD is not 1";
    principal->findChild<QAction *>("mi_prod_listagem")->trigger();
    EXPECT_EQ(abasComTitulo("Produtos / Estoque      "), 1);
}

// The rows a command prepares: what the screens find when they open.
TEST_F(Comandos, AbrirOSStartsTheNewOrderWithTheCompanysDefaultsAndTheProtocol)
{
    EXPECT_EQ(nprotocolo("AAAA.MM.DD.HH.MM", QDateTime(QDate(2026, 3, 5), QTime(14, 7))), "202603051407");
    EXPECT_EQ(nprotocolo("DD.MM.AAAA.HH.MM", QDateTime(QDate(2026, 3, 5), QTime(14, 7))), "050320261407");
    EXPECT_EQ(nprotocolo("", QDateTime(QDate(2026, 3, 5), QTime(14, 7))), "");
    EXPECT_EQ(nprotocolo("aaaa.mm.dd.hh.mm", QDateTime(QDate(2026, 3, 5), QTime(14, 7))), "");

    // CAIXA's employee is technician and salesman
    db::Query::exec(DM->Transaction, "update FUNCIONARIOS set VENDEDOR = 'Sim' where IDFUNCIONARIO = 10");
    db::Query::exec(DM->Transaction, "update USUARIOS set FUNCIONARIO = 'JOSE DA SILVA' where IDUSUARIO = 2");
    db::Query::exec(DM->Transaction,
                    "update CONFIG set OS_SITUACAO_CAD = 'Aguardando', OS_PRAZOPADRAO = 5, OS_TABELAVENDA = 'VAREJO', "
                    "OS_TABELASERVICO = 'SERV A', OS_PLANOCONTA = 33, OS_PADRAOPROTOCOLO = :p where EMPRESA = 2",
                    {{"p", "AAAA.MM.DD.HH.MM"}});
    ui::ScreenRegistry::registerModal("TCadOSForm", [](QWidget *p) { return new TelaTeste(p, "TCadOSForm"); });

    struct Caso {
        const char *padrao;
        const char *protocolo;
    };
    for (const Caso &caso : {Caso{"AAAA.MM.DD.HH.MM", "202603051407"}, Caso{"DD.MM.AAAA.HH.MM", "050320261407"},
                             Caso{"", ""}}) {
        SCOPED_TRACE(caso.padrao);
        db::Query::exec(DM->Transaction, "update CONFIG set OS_PADRAOPROTOCOLO = :p where EMPRESA = 2",
                        {{"p", caso.padrao}});
        entrar(CAIXA, 2, "FILIAL NORTE");
        QVariantMap os;
        int filhos = -1;
        DialogoModal form([&](QDialog &) {
            db::Dataset *q = DM_OS->OSQuery;
            ASSERT_EQ(q->state(), db::DatasetState::Insert);
            for (const QString &f : q->fieldNames())
                if (!q->isNull(f))
                    os.insert(f, q->value(f));
            filhos = 0;
            for (db::Dataset *d : {DM_OS->OSProdQuery, DM_OS->OSServQuery, DM_OS->OSServTercQuery, DM_OS->OSHorasQuery})
                filhos += d->active() ? d->recordCount() : 100;
        });
        filho<QToolButton>(principal.get(), "bt_os_cad")->click();
        ASSERT_TRUE(form.abriu());
        EXPECT_EQ(os.value("NPROTOCOLO").toString(), caso.protocolo);
        EXPECT_EQ(os.value("DATACADASTRO").toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(os.value("DATACAD").toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(os.value("SITUACAO").toString(), "Aguardando");
        EXPECT_EQ(os.value("DATAPENTREGADIAS").toInt(), 5);
        EXPECT_EQ(os.value("DATAPENTREGA").toDate(), QDate(2026, 3, 10));
        EXPECT_EQ(os.value("TABELAPRECO").toString(), "VAREJO");
        EXPECT_EQ(os.value("TABELAPRECOS").toString(), "SERV A");
        EXPECT_EQ(os.value("IDPLANODECONTA").toInt(), 33);
        EXPECT_EQ(os.value("USUARIOCAD").toString(), "CAIXA");
        EXPECT_EQ(os.value("IDTECNICO").toInt(), 10);
        EXPECT_EQ(os.value("TECNICO").toString(), "JOSE DA SILVA");
        EXPECT_EQ(os.value("IDVENDEDOR").toInt(), 10);
        EXPECT_EQ(os.value("VENDEDOR").toString(), "JOSE DA SILVA");
        EXPECT_EQ(os.value("PRIORIDADE").toString(), "Normal");
        EXPECT_EQ(os.value("HORAINI").toString(), "14:07");
        for (const char *v : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL", "VLSALDO"})
            EXPECT_EQ(os.value(v), QVariant(0.0)) << v;
        EXPECT_EQ(filhos, 0) << "the order's lines start empty";
        EXPECT_NE(DM_OS->OSQuery->state(), db::DatasetState::Insert) << "a row the form left unsaved is dropped";
    }
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from ORDEMSERVICO").toInt(), 0);

    // ADMIN has no employee: neither technician nor salesman
    entrar(ADMIN, 1, "MINHA EMPRESA");
    QVariantList funcionario;
    DialogoModal form([&](QDialog &) {
        funcionario << DM_OS->OSQuery->value("IDTECNICO") << DM_OS->OSQuery->value("IDVENDEDOR");
    });
    principal->executarcomando("bt_os_cad");
    EXPECT_EQ(funcionario, QVariantList({QVariant(), QVariant()}));
}

TEST_F(Comandos, EntradaAndSaidaHandTheFormANewRowAndTheDefaultAccount)
{
    db::Query::exec(DM->Transaction, "update CONFIG set CONTAPADRAOFAT = 7 where EMPRESA = 1");
    principal->definirempresa(1, "MINHA EMPRESA");
    struct FormConta : TelaTeste {
        db::Query *ContasQuery;
        QComboBox *conta;
        FormConta(QWidget *p, const QString &n)
            : TelaTeste(p, n)
        {
            ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
            ContasQuery->setObjectName("ContasQuery");
            ContasQuery->setSQL("select IDCONTA, NOME from CONTAS");
            conta = new QComboBox(this);
            conta->setObjectName("sDBLookupComboBox1");
            conta->addItem("CAIXA", 5);
            conta->addItem("BANCO", 7);
        }
    };
    for (const char *n : {"TCadIConta2Form", "TCadIContaForm"})
        ui::ScreenRegistry::registerModal(n, [n](QWidget *p) { return new FormConta(p, n); });

    const struct {
        const char *botao;
        db::Dataset *ds;
        QVariantMap esperado;
    } casos[] = {
        {"bt_fin_mov_ent", DM->ContasRecQuery,
         {{"DATACAD", QDate(2026, 3, 5)}, {"PARCELA", "XX/XX"}, {"IDCREDIARIO", 0}}},
        {"bt_fin_mov_sai", DM->ContasPagQuery,
         {{"DATACAD", QDate(2026, 3, 5)}, {"PARCELA", "XX/XX"}, {"ANEXOS", "Não"}, {"FORNEORFUNC", "Fornecedor"}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        QVariantMap linha;
        QString conta, codigo;
        bool contasAbertas = false;
        DialogoModal form([&](QDialog &d) {
            auto &f = static_cast<FormConta &>(d);
            contasAbertas = f.ContasQuery->active();
            conta = f.conta->currentText();
            codigo = filho<QLineEdit>(&d, "sEdit1")->text();
            EXPECT_EQ(c.ds->state(), db::DatasetState::Insert);
            for (auto it = c.esperado.cbegin(); it != c.esperado.cend(); ++it)
                linha.insert(it.key(), c.ds->value(it.key()));
        });
        filho<QToolButton>(principal.get(), c.botao)->click();
        ASSERT_TRUE(form.abriu());
        EXPECT_TRUE(contasAbertas);
        EXPECT_EQ(conta, "BANCO");
        EXPECT_EQ(codigo, "7");
        for (auto it = c.esperado.cbegin(); it != c.esperado.cend(); ++it)
            EXPECT_EQ(linha.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_NE(c.ds->state(), db::DatasetState::Insert);
    }
}

TEST_F(Comandos, ListsImportSettingsAndReportsGetTheirPresets)
{
    registrarTudo();
    // lookup list: code, caption and the rows of the code in the current company
    for (const auto &[tipo, empresa, descricao] :
         {std::tuple{"MARC", 1, "ACME"}, std::tuple{"MARC", 2, "OUTRA"}, std::tuple{"BC", 1, "BANCO X"},
          std::tuple{"MARC", 1, "ZETA"}})
        db::Query::exec(DM->Transaction,
                        "insert into GRUPOFIN (IDGRUPO, TIPO, EMPRESA, DESCRICAO) values "
                        "(gen_id(GEN_GRUPOFIN_ID, 1), :t, :e, :d)",
                        {{"t", tipo}, {"e", empresa}, {"d", descricao}});
    QStringList marcas;
    QString codigo, caption;
    DialogoModal lista([&](QDialog &d) {
        codigo = filho<QLabel>(&d, "sLabel1")->text();
        caption = d.windowTitle();
        for (int i = 0; i < DM->GrupoFinQuery->recordCount(); ++i)
            marcas << DM->GrupoFinQuery->valueAt(i, "DESCRICAO").toString();
    });
    principal->findChild<QAction *>("mi_marcas")->trigger();
    ASSERT_TRUE(lista.abriu());
    EXPECT_EQ(codigo, "MARC");
    EXPECT_EQ(caption, "Marcas");
    EXPECT_EQ(marcas, QStringList({"ACME", "ZETA"}));

    // import settings: a new row the first time, the single row afterwards
    for (const auto esperado : {db::DatasetState::Insert, db::DatasetState::Edit}) {
        db::DatasetState estado = db::DatasetState::Inactive;
        DialogoModal config([&](QDialog &) { estado = DM->ImportaQuery->state(); });
        filho<QToolButton>(principal.get(), "AdvGlowButton2")->click();
        EXPECT_EQ(estado, esperado);
        EXPECT_FALSE(DM->ImportaQuery->editing()) << "closing drops the pending edit";
        if (esperado == db::DatasetState::Insert)
            db::Query::exec(DM->Transaction, "insert into IMPORTACAO (IDIMPORTACAO, CLI_COD) values (1, 3)");
    }

    // report dialogs: the two customers-by-purchase entries
    const struct {
        const char *entrada;
        const char *titulo;
        const char *variavel;
        bool camposVisiveis;
    } casos[] = {
        {"mi_rel_1_3", "CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS", "compram", true},
        {"mi_rel_1_4", "CLIENTES QUE NÃO COMPRAM A MAIS DE [x] DIAS", "naocompram", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entrada);
        QString titulo, variavel, nome;
        QList<bool> visiveis;
        DialogoModal rel([&](QDialog &d) {
            nome = d.objectName();
            titulo = filho<QLineEdit>(&d, "sEdit7")->text();
            variavel = d.property("variavel").toString();
            for (const char *n : {"sLabel3", "sEdit3", "sEdit4"})
                visiveis << filho<QWidget>(&d, n)->isVisible();
        });
        principal->findChild<QAction *>(c.entrada)->trigger();
        EXPECT_EQ(nome, "TGeraCliVendForm");
        EXPECT_EQ(titulo, txt(c.titulo));
        EXPECT_EQ(variavel, c.variavel);
        EXPECT_EQ(visiveis, QList<bool>(3, c.camposVisiveis));
    }
}

// The outside programs: Fiscora started for real, the others through the seam.
class Programas : public Comandos {
protected:
    QString pasta() const { return appDir(); }

    // A program that writes its arguments, one per line, into a file beside it.
    QString programa(const QString &relativo)
    {
        const QString caminho = QDir(pasta()).filePath(relativo);
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsaida=\"$(dirname \"$0\")/argumentos\"\n"
                "printf '%s\\n' \"$@\" > \"$saida.tmp\"\nmv \"$saida.tmp\" \"$saida.txt\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return caminho;
    }
};

TEST_F(Programas, FiscoraGetsTheUserTheCompanyAfterASwitchAndTheVersionAsItsOwnArguments)
{
    mensagens.shown.clear();
    principal->executarcomando("bt_com_nfe");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_EQ(mensagens.last().text, "Módulo de Nota Fiscal não localizado.");
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);

    const QString fiscora = programa("Modulos/Fiscora");
    principal->definirempresa(2, "FILIAL NORTE");
    ui::setHandler(nullptr); // the real start
    filho<QToolButton>(principal.get(), "bt_com_nfe")->click();
    const QString saida = QDir(pasta()).filePath("Modulos/argumentos.txt");
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(saida) && espera.elapsed() < 30000)
        QTest::qWait(20);
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n'),
              QStringList({"-sc", "1", "2", comandos::versaoarquivo(), ""}));
    EXPECT_FALSE(comandos::versaoarquivo().isEmpty());
}

TEST_F(Programas, GestaoDeOSsAndBatePapoStartTheirProgramsOnlyWhereTheSettingsAndFilesSayAndSilently)
{
    registrarTudo();
    const QString externo = programa("externo/os");
    const struct {
        const char *moduloos;
        QString moduloosdir;
        bool docado;
        bool iniciado;
    } casos[] = {
        {"", externo, true, false},
        {"Externo", externo, true, false},
        {"externo", externo, false, true},
        {"externo", "", false, false},
        {"externo", externo + "-nao-existe", false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.moduloos) + " " + c.moduloosdir.toStdString());
        amb.ini().writeString("geral", "moduloos", c.moduloos);
        amb.ini().writeString("geral", "moduloosdir", c.moduloosdir);
        entrar(ADMIN, 1, "MINHA EMPRESA");
        mensagens.shown.clear();
        filho<QToolButton>(principal.get(), "bt_os_os")->click();
        EXPECT_EQ(abasComTitulo("Ordem de Serviço      "), c.docado ? 1 : 0);
        if (c.iniciado) {
            ASSERT_EQ(mensagens.shown.size(), 1);
            EXPECT_EQ(mensagens.last().kind, ui::Message::StartProgram);
            EXPECT_EQ(mensagens.last().value, externo);
            EXPECT_EQ(mensagens.last().arguments, QStringList({"-sc", "1", "1", comandos::versaoarquivo()}));
        } else {
            EXPECT_TRUE(mensagens.shown.isEmpty());
        }
    }

    mensagens.shown.clear();
    principal->executarcomando("AdvGlowButton36");
    EXPECT_TRUE(mensagens.shown.isEmpty()) << "no chat client, no message";
    const QString tralva = programa("tralva");
    principal->executarcomando("AdvGlowButton36");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().value, tralva);
    EXPECT_TRUE(mensagens.last().arguments.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
