/*
 * Chooses screens, tables and columns by the text of the party's kind: "Cliente", "Fornecedor",
 * and anything else taken as an employee. The first two functions open a picker or a register
 * form, while porcodigo runs a query of its own and writes what it finds into the caller's
 * dataset. A new kind needs a branch in each of the three.
 */
#include "Contraparte.h"

#include <QEvent>
#include <QKeyEvent>

#include "Contexto.h"
#include "DM.h"
#include "Registros.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

namespace contraparte {

// An empty kind would open the employee picker, so a caller that may have none checks first, as
// the fixed payables form does.
void localizar(const QString &tipo, QWidget *parent)
{
    if (tipo == CLIENTE)
        registros::buscacliente(parent);
    else if (tipo == QLatin1String("Fornecedor"))
        registros::tela(QStringLiteral("TBuscaForneForm"), QStringLiteral("Localizar Fornecedor"), parent);
    else
        registros::tela(QStringLiteral("TBuscaFuncForm"), QStringLiteral("Localizar Funcionário"), parent);
}

void cadastrar(const QString &tipo, QWidget *parent)
{
    try {
        if (tipo == CLIENTE) {
            registros::cadastrarcliente(parent);
            return;
        }
        const bool fornecedor = tipo == QLatin1String("Fornecedor");
        db::Dataset *ds = fornecedor ? DM->ForneQuery : DM->FuncionariosQuery;
        registros::tela(fornecedor ? QStringLiteral("TCadForneForm") : QStringLiteral("TCadFuncForm"),
                        fornecedor ? QStringLiteral("Cadastro de Fornecedores")
                                   : QStringLiteral("Cadastro de Funcionários"),
                        parent, [ds](QDialog &) {
                            // A row can be appended only to an open dataset, and the list may not
                            // have been opened yet.
                            if (!ds->active())
                                ds->open();
                            ds->append();
                        });
        // A row still in edit state once the form is closed was not saved; cancelling keeps it
        // from lingering in the shared dataset.
        if (ds->editing())
            ds->cancel();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}

bool porcodigo(db::Dataset *ds, const QString &tipo, const QString &codigo)
{
    db::Query c(DM->Database, DM->Transaction);
    QString colcod, colnome;
    if (tipo == CLIENTE) {
        // The leading % matches the end of the code: "12" finds "0012". escaparlike and the escape
        // clause make a typed % or _ count as itself. The coalesce keeps customers whose BLOQUEADO
        // is null, since comparing null would drop them.
        c.setSQL(QStringLiteral("select COD, RAZAO from CLIENTES where EMPRESA = :pempresa and COD like :cod "
                                "escape '\\' and coalesce(BLOQUEADO, '') <> 'Inativo'"));
        c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(codigo));
        colcod = QStringLiteral("IDCLIENTE");
        colnome = QStringLiteral("CLIENTE");
    } else if (tipo == QLatin1String("Fornecedor")) {
        c.setSQL(QStringLiteral("select COD, RAZAO from FORNECEDORES where EMPRESA = :pempresa and "
                                "COD like :cod escape '\\'"));
        c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(codigo));
        colcod = QStringLiteral("IDFORNE");
        colnome = QStringLiteral("FORNECEDOR");
    } else {
        // Employees are looked up by numeric key, so "12a" returns false without a query.
        bool ok = false;
        const qint64 id = codigo.toLongLong(&ok);
        if (!ok)
            return false;
        c.setSQL(QStringLiteral("select NOME as RAZAO from FUNCIONARIOS where EMPRESA = :pempresa and "
                                "VENDEDOR = 'Sim' and IDFUNCIONARIO = :id"));
        c.setParam(QStringLiteral("id"), id);
        colnome = QStringLiteral("FORNECEDOR");
    }
    c.setParam(QStringLiteral("pempresa"), empresaatual());
    c.open();
    if (c.isEmpty())
        return false;
    // The document enters edit state only after a match, so a failed look-up leaves it untouched.
    // For employees colcod is empty and only the name is written.
    if (!ds->editing())
        ds->edit();
    if (!colcod.isEmpty())
        ds->setValue(colcod, c.asString(QStringLiteral("COD")));
    ds->setValue(colnome, c.asString(QStringLiteral("RAZAO")));
    return true;
}

bool teclaenter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The event type is checked first because the cast is valid only for key events. Qt reports
    // the main key as Return and the keypad one as Enter.
    const int k = static_cast<const QKeyEvent *>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace contraparte
