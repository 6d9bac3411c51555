/*
 * Builds the attachment and linked-account tabs of a receivable or payable form. An attachment is
 * a row in ANEXOS, written through the shared DM->AnexosQuery, plus an optional file whose name is
 * computed from that row's keys, so the row is posted before the file is copied. Linked accounts
 * come from a query of their own and are totalled from the rows it fetched. PaginasConta puts both
 * widgets into the tab widget and calls their carregar when their page becomes current.
 */
#include "AnexosConta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "VexaUtils.h"
#include "ui/Messages.h"
#include "ui/Exclusao.h"

AnexosConta::AnexosConta(const QString &tipo, db::Dataset *conta, const QString &campoChave, QWidget *parent)
    : QWidget(parent), m_tipo(tipo), m_conta(conta), m_chave(campoChave)
{
    setObjectName(QStringLiteral("AnexosConta"));
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid_anexos"));
    // The dataset belongs to DM, not to this widget: the grid shows whatever was last opened on
    // it, so carregar has to run for the account at hand.
    grid->setDataset(DM->AnexosQuery);
    grid->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("ID"), 50},
                      {QStringLiteral("DATACAD"), QStringLiteral("Cadastro"), 90},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}});
    grid->horizontalHeader()->setStretchLastSection(true);
    auto botao = [this](const QString &t, const char *nome) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    bt_cadastrar = botao(QStringLiteral("Cadastrar"), "bt_anexo_cadastrar");
    bt_excluir = botao(QStringLiteral("Excluir"), "bt_anexo_excluir");
    bt_visualizar = botao(QStringLiteral("Visualizar"), "bt_anexo_visualizar");

    pn_cadastro = new QFrame(this);
    pn_cadastro->setObjectName(QStringLiteral("pn_anexo"));
    pn_cadastro->setFrameShape(QFrame::StyledPanel);
    ed_descricao = new QLineEdit(pn_cadastro);
    ed_descricao->setObjectName(QStringLiteral("ed_anexo_descricao"));
    ed_descricao->setMaxLength(100);
    ed_arquivo = new QLineEdit(pn_cadastro);
    ed_arquivo->setObjectName(QStringLiteral("ed_anexo_arquivo"));
    bt_localizar = new QPushButton(QStringLiteral("Localizar"), pn_cadastro);
    bt_localizar->setObjectName(QStringLiteral("bt_anexo_localizar"));
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), pn_cadastro);
    bt_gravar->setObjectName(QStringLiteral("bt_anexo_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), pn_cadastro);
    bt_cancelar->setObjectName(QStringLiteral("bt_anexo_cancelar"));
    auto *gp = new QGridLayout(pn_cadastro);
    gp->addWidget(new QLabel(QStringLiteral("Descrição:"), pn_cadastro), 0, 0);
    gp->addWidget(ed_descricao, 0, 1, 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("Arquivo:"), pn_cadastro), 1, 0);
    gp->addWidget(ed_arquivo, 1, 1);
    gp->addWidget(bt_localizar, 1, 2);
    auto *bp = new QHBoxLayout;
    bp->addStretch();
    bp->addWidget(bt_gravar);
    bp->addWidget(bt_cancelar);
    gp->addLayout(bp, 2, 0, 1, 3);
    pn_cadastro->hide();

    connect(bt_cadastrar, &QPushButton::clicked, this, &AnexosConta::bt_cadastrarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &AnexosConta::bt_excluirClick);
    connect(bt_visualizar, &QPushButton::clicked, this, &AnexosConta::bt_visualizarClick);
    connect(bt_localizar, &QPushButton::clicked, this, &AnexosConta::bt_localizarClick);
    connect(bt_gravar, &QPushButton::clicked, this, &AnexosConta::bt_gravarClick);
    // Cancelling only hides the panel. There is no row to undo, because bt_gravarClick is what
    // appends it.
    connect(bt_cancelar, &QPushButton::clicked, pn_cadastro, &QWidget::hide);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &AnexosConta::bt_visualizarClick);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_cadastrar);
    botoes->addWidget(bt_excluir);
    botoes->addWidget(bt_visualizar);
    botoes->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addWidget(pn_cadastro);
    l->addLayout(botoes);
}

// Read from the database at each call, so a changed setting takes effect at once. A blank setting
// gives an empty string, which callers must test before they build a path.
QString AnexosConta::diretorio()
{
    return db::Query::scalar(DM->Transaction,
                             QStringLiteral("select DIRETORIOANEXOS from CONFIG where EMPRESA = :e"),
                             {{QStringLiteral("e"), empresaatual()}})
        .toString()
        .trimmed();
}

// Account 12, tipo "rec", code 7 and ".pdf" give "12rec7.pdf" in the folder. The letters of tipo
// keep the two numbers apart: 1 and 23 give "1rec23", 12 and 3 give "12rec3". The extension must
// bring its own dot. Saving and viewing both use this function, so changing the pattern would cut
// existing rows off from their files.
QString AnexosConta::nomearquivo(const QString &pasta, qint64 idconta, const QString &tipo, qint64 codigo,
                                 const QString &extensao)
{
    return QDir(pasta).filePath(QString::number(idconta) + tipo + QString::number(codigo) + extensao);
}

// Takes the key from the current row of m_conta, which must therefore stand on the wanted account.
// TIPOCONTA is part of the filter because receivables and payables share the table. Throws
// db::DbError, which callers have to catch.
void AnexosConta::carregar()
{
    db::Dataset *q = DM->AnexosQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from ANEXOS where TIPOCONTA = :tipo and IDCONTA = :id order by DESCRICAO"));
    q->setParam(QStringLiteral("tipo"), m_tipo);
    q->setParam(QStringLiteral("id"), m_conta->value(m_chave));
    q->open();
}

void AnexosConta::bt_cadastrarClick()
{
    // The panel is hidden after use, not destroyed, so the last entry would still be in its
    // fields.
    ed_descricao->clear();
    ed_arquivo->clear();
    pn_cadastro->show();
    ed_descricao->setFocus();
}

void AnexosConta::bt_localizarClick()
{
    const QString arquivo = ui::openFileName(QStringLiteral("Localizar"), QString(), QString(), this);
    // An empty answer means that nothing was picked; a path already typed is then kept.
    if (!arquivo.isEmpty())
        ed_arquivo->setText(arquivo);
}

// Works in two stages: first the row is posted and committed, then the file is copied under a name
// that contains the row's CODIGO. A database failure ends the method with the panel still open and
// the entries in place, so the user can try again.
void AnexosConta::bt_gravarClick()
{
    if (ed_descricao->text().trimmed().isEmpty())
        return;
    const QString origem = ed_arquivo->text().trimmed();
    const QString sufixo = QFileInfo(origem).suffix();
    // The cut to five characters counts the dot: "foto.jpeg" keeps ".jpeg", while "x.torrent"
    // gives ".torr". Only the last suffix counts, so "a.tar.gz" gives ".gz". The same cut text
    // goes into the row and into the file name, which lets bt_visualizarClick find the file again.
    const QString extensao = sufixo.isEmpty() ? QString() : (QStringLiteral(".") + sufixo).left(5);
    const qint64 idconta = m_conta->asInteger(m_chave);
    qint64 codigo = 0;
    QString pasta;
    try {
        db::Dataset *q = DM->AnexosQuery;
        // Append needs an open dataset, and the attachments page may not have been loaded yet.
        // carregar can throw, so the call belongs inside the try.
        if (!q->active())
            carregar();
        q->append();
        q->setValue(QStringLiteral("DESCRICAO"), ed_descricao->text().trimmed());
        q->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        q->setValue(QStringLiteral("IDCONTA"), idconta);
        q->setValue(QStringLiteral("TIPOCONTA"), m_tipo);
        q->setValue(QStringLiteral("EXTENSAO"), extensao.isEmpty() ? QVariant() : QVariant(extensao));
        q->post();
        // This method does not set CODIGO itself; it reads it back after the post, because the
        // file name needs it.
        codigo = q->asInteger(QStringLiteral("CODIGO"));
        // An edit already under way is reused, so the user's unsaved fields are kept. The account
        // is not posted here: "Sim" waits in the pending edit until the form saves it.
        if (!m_conta->editing())
            m_conta->edit();
        m_conta->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Sim"));
        DM->Transaction->commitRetaining();
        pasta = diretorio();
    } catch (const db::DbError &e) {
        // A failure before or during the post leaves a half-filled new row in the dataset, which
        // would stay in the grid. After a successful post there is nothing to cancel.
        if (DM->AnexosQuery->editing())
            DM->AnexosQuery->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // The file is optional: with an empty path only the description is registered, and no message
    // appears.
    if (!origem.isEmpty()) {
        const QString destino = nomearquivo(pasta, idconta, m_tipo, codigo, extensao);
        // isFile() turns away folders as well as paths that do not exist.
        bool ok = !pasta.isEmpty() && QFileInfo(origem).isFile();
        if (ok) {
            // QFile::copy does not overwrite, so a file that already has this name must go first.
            if (QFile::exists(destino))
                QFile::remove(destino);
            ok = QFile::copy(origem, destino);
        }
        if (!ok)
            ui::error(ui::ERRO, QStringLiteral("Erro ao copiar ") + origem + QStringLiteral(" para ") + destino, this);
    }
    pn_cadastro->hide();
}

void AnexosConta::bt_excluirClick()
{
    db::Dataset *q = DM->AnexosQuery;
    // A negative recNo means there is no current row, as in an empty list; the button then does
    // nothing.
    if (!q->active() || q->recNo() < 0)
        return;
    ui::excluirregistro(q, QStringLiteral("Deseja excluir o registro selecionado?\n") + q->asString(QStringLiteral("DESCRICAO")),
                        this, QMessageBox::NoButton);
}

// Rebuilds the file's path from the selected attachment row, not from the account's dataset. A row
// registered without a file, or whose file is gone, opens nothing and gives no message.
void AnexosConta::bt_visualizarClick()
{
    db::Dataset *q = DM->AnexosQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    QString pasta;
    try {
        pasta = diretorio();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // With an empty folder QDir would stand for the working directory, and a file of the same name
    // there could be opened instead.
    if (pasta.isEmpty())
        return;
    const QString arquivo = nomearquivo(pasta, q->asInteger(QStringLiteral("IDCONTA")), m_tipo,
                                        q->asInteger(QStringLiteral("CODIGO")), q->asString(QStringLiteral("EXTENSAO")));
    // opened with the desktop's program for the file, never run as a program
    if (QFileInfo(arquivo).isFile())
        ui::openDocument(arquivo);
}

ContasVinculadas::ContasVinculadas(const QString &tabela, const QString &aberta, const QString &quitada,
                                   const QString &rotuloAberto, const QString &rotuloQuitado, QWidget *parent)
    : QWidget(parent), m_tabela(tabela), m_aberta(aberta), m_quitada(quitada)
{
    setObjectName(QStringLiteral("ContasVinculadas"));
    // A query of its own, so loading the linked rows does not move the account's dataset that the
    // form is editing. The widget is its parent and frees it.
    lista = new db::Query(DM->Database, DM->Transaction, this);
    lista->setObjectName(QStringLiteral("VinculadasQuery"));
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid_vinculadas"));
    grid->setDataset(lista);
    grid->setColumns({{QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 80},
                      {QStringLiteral("NDOC"), QStringLiteral("Nº Doc."), 100},
                      {QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 60},
                      {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80},
                      {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                      {QStringLiteral("DATAPAG"), QStringLiteral("Pagamento"), 80},
                      {QStringLiteral("VALORPAG"), QStringLiteral("Valor Pago"), 90}});
    ed_totalaberto = new QLineEdit(this);
    ed_totalaberto->setObjectName(QStringLiteral("ed_totalaberto"));
    ed_totalquitado = new QLineEdit(this);
    ed_totalquitado->setObjectName(QStringLiteral("ed_totalquitado"));
    for (QLineEdit *e : {ed_totalaberto, ed_totalquitado}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    auto *totais = new QHBoxLayout;
    totais->addStretch();
    totais->addWidget(new QLabel(rotuloAberto, this));
    totais->addWidget(ed_totalaberto);
    totais->addWidget(new QLabel(rotuloQuitado, this));
    totais->addWidget(ed_totalquitado);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addLayout(totais);
}

// Fetches the rows and totals them in one pass. Throws db::DbError; the totals are then left as
// they were, since they are written last.
void ContasVinculadas::carregar(const QString &ndoc)
{
    lista->close();
    // A table name cannot be a bound parameter, so it is put into the text; the document number is
    // bound.
    QString sql = QStringLiteral("select * from %1 where NDOC = :ndoc").arg(m_tabela);
    if (restringeempresa())
        sql += QStringLiteral(" and EMPRESA = :pempresa");
    lista->setSQL(sql + QStringLiteral(" order by DATAVENCTO"));
    lista->setParam(QStringLiteral("ndoc"), ndoc);
    // The same test as above, because the parameter exists only when the condition was added to
    // the SQL.
    if (restringeempresa())
        lista->setParam(QStringLiteral("pempresa"), empresaatual());
    lista->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    lista->setDisplayFormat(QStringLiteral("VALORPAG"), QStringLiteral("currency"));
    lista->open();
    double aberto = 0, quitado = 0;
    // An open row counts with VALOR, a settled one with VALORPAG, and a row in another state with
    // neither. An open 100.00 and a settled 80.00 that was paid with 75.00 give totals of 100.00
    // and 75.00. Reading by row index leaves the grid's current row where it is.
    for (int r = 0; r < lista->recordCount(); ++r) {
        const QString s = lista->valueAt(r, QStringLiteral("SITUACAO")).toString();
        if (s == m_aberta)
            aberto += lista->valueAt(r, QStringLiteral("VALOR")).toDouble();
        else if (s == m_quitada)
            quitado += lista->valueAt(r, QStringLiteral("VALORPAG")).toDouble();
    }
    // Rounded once, after the sum, to drop the small binary remainders that adding doubles builds
    // up.
    ed_totalaberto->setText(formatarvalor(arredondarvalor(aberto)));
    ed_totalquitado->setText(formatarvalor(arredondarvalor(quitado)));
}

// Each widget is moved into a wrapper page, so the tab widget owns both from here on. Neither list
// is loaded yet; that waits until the user opens its tab.
PaginasConta::PaginasConta(QTabWidget *p, QWidget *principal, db::Dataset *conta, ContasVinculadas *contas,
                           AnexosConta *arquivos, QPushButton *bt_anexos)
    : paginas(p), vinculadas(new QWidget(p)), anexos(new QWidget(p))
{
    contas->setParent(vinculadas);
    (new QVBoxLayout(vinculadas))->addWidget(contas);
    arquivos->setParent(anexos);
    (new QVBoxLayout(anexos))->addWidget(arquivos);
    paginas->addTab(principal, QStringLiteral("Dados Principais"));
    paginas->addTab(vinculadas, QStringLiteral("Contas Vinculadas"));
    paginas->addTab(anexos, QStringLiteral("Anexos"));
    // The lambdas capture copies of the pointers and not this, because the connections live as
    // long as the tab widget and this plain struct may be copied or go out of scope earlier.
    QWidget *aba = anexos;
    // The button only changes the page; the loading follows from currentChanged below.
    QObject::connect(bt_anexos, &QPushButton::clicked, paginas, [p, aba] { p->setCurrentWidget(aba); });
    QWidget *vinc = vinculadas;
    // Pages are compared by widget, so the order of the tabs can change without touching this.
    // Each return to a page reads its rows again.
    QObject::connect(paginas, &QTabWidget::currentChanged, paginas, [p, vinc, aba, conta, contas, arquivos](int i) {
        try {
            if (p->widget(i) == vinc)
                contas->carregar(conta->asString(QStringLiteral("NDOC")));
            else if (p->widget(i) == aba)
                arquivos->carregar();
        } catch (const db::DbError &e) {
            // An exception must not leave a slot, since Qt does not carry it through signal
            // delivery.
            ui::error(ui::ERRO, e.message(), p->window());
        }
    });
}

// Hides the tabs without removing them, so a later call with true brings them back in the same
// place.
void PaginasConta::mostrar(bool existente, QWidget *gb_anexos) const
{
    paginas->setTabVisible(paginas->indexOf(vinculadas), existente);
    paginas->setTabVisible(paginas->indexOf(anexos), existente);
    gb_anexos->setVisible(existente);
}
