#include "Registros.h"

#include <QComboBox>

#include "DM.h"
#include "Contexto.h"
#include "VexaUtils.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"
#include "ui/ScreenRegistry.h"

namespace registros {

int empresa()
{
    return empresaatual();
}

const QStringList &ufs()
{
    static const QStringList l = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                  "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    return l;
}

QStringList grupofin(const QString &tipo)
{
    QStringList l;
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = :tipo and EMPRESA = :pempresa order by DESCRICAO"));
    q.setParam(QStringLiteral("tipo"), tipo);
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    for (q.first(); !q.eof(); q.next())
        l << q.asString(QStringLiteral("DESCRICAO"));
    return l;
}

bool entrarcidade(QComboBox *cidade, QWidget *controleuf, const QString &uf, QWidget *parent, db::Dataset *cidades)
{
    if (uf.isEmpty()) {
        controleuf->setFocus();
        ui::warning(ui::ATENCAO, QStringLiteral("Preencha primeiro a UF"), parent);
        return false;
    }
    try {
        db::Dataset *q = cidades ? cidades : DM->CidadesQuery;
        q->close();
        q->setSQL(QStringLiteral("select * from CIDADES where UF = :uf order by NOME"));
        q->setParam(QStringLiteral("uf"), uf);
        q->open();
        const QString atual = cidade->currentText();
        const QSignalBlocker b(cidade);
        cidade->clear();
        for (int r = 0; r < q->recordCount(); ++r)
            cidade->addItem(q->valueAt(r, QStringLiteral("NOME")).toString());
        cidade->setEditText(atual);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
    return true;
}

void gravaridcidade(db::Dataset *ds, const QString &campo, const QString &cidade, const QString &uf,
                    db::Dataset *cidades)
{
    if (!cidades)
        cidades = DM->CidadesQuery;
    if (cidade.isEmpty() || !cidades->active())
        return;
    if (cidades->locate({QStringLiteral("NOME"), QStringLiteral("UF")}, {cidade, uf})
        || cidades->locate(QStringLiteral("NOME"), cidade))
        ds->setValue(campo, cidades->value(QStringLiteral("ID")));
}

void conferircnpjcpf(ui::DBEdit *campo, const QString &tabela, bool novo, const QString &aviso, QWidget *parent)
{
    const QString texto = campo->text();
    if (texto.trimmed().isEmpty())
        return;
    campo->commitText();
    const QString d = removerstrings(texto, {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(" ")});
    auto formatar = [campo](const QString &formatado) {
        campo->setText(formatado);
        campo->link()->write(formatado);
    };
    auto oferecer = [parent](const QString &doc) {
        return ui::messageBox(QStringLiteral("Formatar"),
                              QStringLiteral("%1 informado é VÁLIDO\nDeseja formatar o %1?").arg(doc),
                              ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, parent)
               == QMessageBox::Yes;
    };
    if (d.size() == 11) {
        if (!validarcpf(d))
            ui::error(ui::ERRO, QStringLiteral("CPF informado INVÁLIDO!"), parent);
        else if (oferecer(QStringLiteral("CPF")))
            formatar(formatarcpf(d));
    } else if (d.size() == 14) {
        if (!validarcnpj(d))
            ui::error(ui::ERRO, QStringLiteral("CNPJ informado INVÁLIDO!"), parent);
        else if (oferecer(QStringLiteral("CNPJ")))
            formatar(formatarcnpj(d));
    } else {
        ui::warning(ui::ATENCAO, QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"), parent);
    }
    if (!novo)
        return;
    try {
        // the table is the caller's own, never the user's text
        const qint64 n = db::Query::scalar(DM->Transaction,
                                           QStringLiteral("select count(*) from %1 where CNPJCPF = :d or CNPJCPF = :t").arg(tabela),
                                           {{QStringLiteral("d"), d}, {QStringLiteral("t"), campo->text()}})
                             .toLongLong();
        if (n > 0)
            ui::warning(ui::ATENCAO, aviso, parent);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}

void tela(const QString &nome, const QString &legenda, QWidget *parent, const std::function<void(QDialog &)> &preset)
{
    if (!ui::ScreenRegistry::contains(nome)) {
        ui::screenNotAvailable(legenda, parent);
        return;
    }
    ui::runModal(nome, preset, parent);
}

void cadastrarcliente(QWidget *parent)
{
    db::Dataset *cli = DM->CliQuery;
    tela(QStringLiteral("TCadCliForm"), QStringLiteral("Cadastro de Clientes"), parent, [cli](QDialog &) {
        if (!cli->active())
            cli->open();
        cli->append();
    });
    if (cli->editing())
        cli->cancel();
}

void buscacliente(QWidget *parent)
{
    tela(QStringLiteral("TBuscaCliForm"), QStringLiteral("Localizar Cliente"), parent);
}

void buscafuncionario(int tipo, QWidget *parent)
{
    tela(QStringLiteral("TBuscaFuncForm"), QStringLiteral("Localizar Funcionário"), parent,
         [tipo](QDialog &d) { d.setProperty("tipo", tipo); });
}

bool localizarcliente(db::Query &c, const QString &codigo)
{
    c.close();
    c.setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and coalesce(BLOQUEADO, '') <> 'Inativo' "
                            "and COD like :cod escape '\\' order by IDCLIENTE"));
    c.setParam(QStringLiteral("pempresa"), empresa());
    c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(codigo));
    c.open();
    return !c.isEmpty();
}

void dadoscliente(const QString &codigo, QWidget *parent)
{
    if (codigo.isEmpty())
        return;
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadCliForm"))) {
        ui::screenNotAvailable(QStringLiteral("Cadastro de Clientes"), parent);
        return;
    }
    db::Dataset *c = DM->CliQuery;
    c->close();
    c->setSQL(QStringLiteral("select CLIENTES.*, (select count(*) from CONTRATOSCLI K where K.IDCLIENTE = "
                             "CLIENTES.IDCLIENTE and K.STATUS = 'Em Andamento') as TOTCONTRATOS from CLIENTES "
                             "where EMPRESA = :pempresa and COD like :cod escape '\\'"));
    c->setParam(QStringLiteral("pempresa"), empresa());
    c->setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(codigo));
    c->open();
    if (c->isEmpty())
        return;
    ui::runModal(QStringLiteral("TCadCliForm"), [c](QDialog &) { c->edit(); }, parent);
    if (c->editing())
        c->cancel();
}

bool funcionario(db::Dataset *doc, ui::DBEdit *codigo, const QString &idCampo, const QString &nomeCampo,
                 const QString &papel, int tipo, QWidget *parent)
{
    codigo->commitText();
    if (!doc->editing())
        doc->edit();
    doc->setValue(nomeCampo, QVariant());
    if (doc->isNull(idCampo)) {
        buscafuncionario(tipo, parent);
        return false;
    }
    const QVariant nome = db::Query::scalar(
        DM->Transaction,
        QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa and IDFUNCIONARIO = :id and %1 = 'Sim'")
            .arg(papel),
        {{QStringLiteral("pempresa"), empresa()}, {QStringLiteral("id"), doc->value(idCampo)}});
    if (!nome.isValid())
        return false;
    doc->setValue(nomeCampo, nome);
    return true;
}

} // namespace registros
