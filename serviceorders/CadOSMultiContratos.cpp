/*
 * Opens one service order for each running contract of the chosen category. The constructor
 * arranges its own controls around the fields that OSMultiBase supplies. The button handler first
 * reads the matching contracts into a local list, asks for confirmation with their count, then
 * turns each entry into an Ordem and passes it to gravarordem. Because the list is complete before
 * the question, the number confirmed is the number of orders attempted. The commit comes after the
 * last order, so a failure part-way never reaches it.
 */
#include "CadOSMultiContratos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TCadOSMultiContratosForm *CadOSMultiContratosForm = nullptr;

TCadOSMultiContratosForm::TCadOSMultiContratosForm(QWidget *parent)
    : OSMultiBase(parent, QStringLiteral("osmulticr"), QStringLiteral("osmulti2cr"))
{
    setObjectName(QStringLiteral("CadOSMultiContratosForm"));
    cb_categoria = new QComboBox(this);
    cb_categoria->setObjectName(QStringLiteral("cb_categoria"));
    // This entry must stay at index 0, because bt_cadastrarClick reads any higher index as a
    // category to filter by. It is added before the database is asked, so it is there even when
    // the list fails to load.
    cb_categoria->addItem(QStringLiteral(":: Todos"));
    try {
        cb_categoria->addItems(lista(QStringLiteral("catcr")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    cb_situacao->setEditable(true);
    mm_defeito = new QPlainTextEdit(this);
    mm_defeito->setObjectName(QStringLiteral("mm_defeito"));
    ck_obs = new QCheckBox(QStringLiteral("Incluir no Defeito Relatado as Observações do contrato."), this);
    ck_obs->setObjectName(QStringLiteral("ck_obs"));

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Categoria do Contrato"), this), 0, 0);
    g->addWidget(cb_categoria, 0, 1, 1, 2);
    // montarcampos fills rows from 1 on and returns the next free one, where the defect text and
    // the checkbox continue.
    int l = montarcampos(g, 1);
    g->addWidget(new QLabel(QStringLiteral("Defeito Relatado:"), this), l, 0, Qt::AlignTop);
    g->addWidget(mm_defeito, l++, 1, 1, 2);
    g->addWidget(ck_obs, l++, 1, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_cadastrar);
    botoes->addWidget(bt_fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g, 1);
    layout->addLayout(botoes);
    resize(760, 560);

    connect(bt_cadastrar, &QPushButton::clicked, this, [this] { bt_cadastrarClick(); });
}

void TCadOSMultiContratosForm::bt_cadastrarClick()
{
    struct Contrato {
        QString cod, razao, contato, categoria, anota;
    };
    QList<Contrato> contratos;
    try {
        db::Query q(DM->Database, DM->Transaction);
        QString sql = QStringLiteral(
            "select c.COD, c.RAZAO, c.CONTATO, k.CATEGORIA, k.ANOTA from CONTRATOSCLI k join CLIENTES c on "
            "c.IDCLIENTE = k.IDCLIENTE where k.STATUS = 'Em Andamento' and c.EMPRESA = :pempresa and "
            "c.BLOQUEADO = 'Ativo'");
        // The name goes in as a parameter, so a quote inside a category cannot break the
        // statement.
        if (cb_categoria->currentIndex() > 0) {
            sql += QStringLiteral(" and k.CATEGORIA = :categoria");
            q.setParam(QStringLiteral("categoria"), cb_categoria->currentText());
        }
        q.setSQL(sql + QStringLiteral(" order by k.IDCONTRATOSCLI"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        // The rows are contracts, not customers: a customer with two running contracts gets two
        // orders.
        for (q.first(); !q.eof(); q.next())
            contratos << Contrato{q.asString(QStringLiteral("COD")), q.asString(QStringLiteral("RAZAO")),
                                  q.asString(QStringLiteral("CONTATO")), q.asString(QStringLiteral("CATEGORIA")),
                                  q.asString(QStringLiteral("ANOTA"))};
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    if (contratos.isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Nenhum contrato foi localizado!"), this);
        return;
    }
    if (ui::messageBox(ui::ATENCAO,
                       QStringLiteral("Confirma a abertura das OSs ?\nTotal de Contratos: %1").arg(contratos.size()),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    const QString relatado = mm_defeito->toPlainText();
    try {
        // Taken from OSQuery, so that the savepoint and the commit act on the transaction the
        // order dataset works in.
        db::Transaction *tr = DM_OS->OSQuery->transaction();
        db::SavepointGuard guarda(tr);
        for (const Contrato &c : contratos) {
            Ordem o;
            o.codcli = c.cod;
            o.nomecli = c.razao;
            o.solicitante = c.contato;
            o.descricao = c.categoria;
            o.defeito = relatado;
            // With "Visita" typed and "Portão 2" in the contract, the defect becomes two lines;
            // with nothing typed it is "Portão 2" alone, without a blank first line.
            if (ck_obs->isChecked())
                o.defeito = relatado.isEmpty() ? c.anota : relatado + QStringLiteral("\r\n") + c.anota;
            gravarordem(o, [](const QString &nordem) { return nordem; });
        }
        guarda.release();
        tr->commitRetaining();
    } catch (const db::DbError &e) {
        // The guard has already left scope when this handler runs, so the re-read comes after its
        // cleanup.
        osmultireler();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("OSs de contratos cadastradas com sucesso!"), this);
}
