/*
 * Lays out a one-refill sheet whose fields are functions reading two queries, one for the refill
 * and one for its customer. carregar opens the queries, and relatorio builds the layout on its
 * first call and returns the same report afterwards. The fields hold pointers to the queries, not
 * copies of their values, so the form object must outlive every use of the report.
 */
#include "ImpRecarga.h"

#include <QDate>

#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "db/Query.h"

namespace imprecarga {

// Gives empty text when the query is closed or stands on no row, so a refill without a customer
// record prints blanks beside the captions.
QString texto(const db::Query *q, const char *campo)
{
    return q->active() && q->recNo() >= 0 ? q->asString(QString::fromLatin1(campo)) : QString();
}

// A null date converts to an invalid QDate and prints as blank, as does a query without a row.
QString data(const db::Query *q, const char *campo)
{
    const QDate d = q->active() && q->recNo() >= 0 ? q->value(QString::fromLatin1(campo)).toDate() : QDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace imprecarga

// The queries get their connection and transaction here but no SQL; until carregar runs, the
// fields read them as empty.
TImpRecargaForm::TImpRecargaForm()
    : ClientesQuery(new db::Query(DM->Database, DM->Transaction)), RecargaQuery(new db::Query(DM->Database, DM->Transaction))
{
    ClientesQuery->setObjectName(QStringLiteral("ClientesQuery"));
    RecargaQuery->setObjectName(QStringLiteral("RecargaQuery"));
}

// m_rel is destroyed after this body, when the queries are already gone, so no field may be
// evaluated from here on.
TImpRecargaForm::~TImpRecargaForm()
{
    delete ClientesQuery;
    delete RecargaQuery;
}

// The refill must be opened first, because its IDCLIENTE is the key for the customer. The company
// comes from the session, not from the refill. Closing each query before its SQL is set allows
// repeated calls on the same object.
void TImpRecargaForm::carregar(qint64 idrecarga)
{
    RecargaQuery->close();
    RecargaQuery->setSQL(QStringLiteral("select * from RECARGAS where IDRECARGA = :id"));
    RecargaQuery->setParam(QStringLiteral("id"), idrecarga);
    RecargaQuery->open();
    ClientesQuery->close();
    ClientesQuery->setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and COD = :cod"));
    ClientesQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    ClientesQuery->setParam(QStringLiteral("cod"), imprecarga::texto(RecargaQuery, "IDCLIENTE"));
    ClientesQuery->open();
}

report::Report &TImpRecargaForm::relatorio()
{
    // The layout does not depend on the loaded refill, so it is built only once.
    if (m_rel)
        return *m_rel;
    m_rel = std::make_unique<report::Report>(QStringLiteral("Recarga"));
    report::Report &r = *m_rel;
    const double w = r.width();
    const db::Query *c = ClientesQuery;
    const db::Query *rc = RecargaQuery;
    using imprecarga::texto;

    // The positions below run from y = 128 to the notes at 446. These are 16 high and end at 462,
    // which leaves 98 units of the band's 560.
    report::Band &b = r.titleBand(560);
    report::addLetterhead(b, report::Letterhead::current());
    b.hline(0, 84, w);
    b.field(0, 92, w, 24, [rc] { return QStringLiteral("RECARGA DE CARTUCHO - Nº ") + texto(rc, "NRECARGA"); })
        .bold()
        .size(13)
        .center();

    // a caption in bold with its value after it
    auto par = [&b](double x, double y, double wr, double wv, const QString &rotulo, std::function<QString()> valor) {
        // The caption's width is also the offset of the value: with x = 0 and wr = 60 the value
        // starts at 60.
        b.text(x, y, wr, 16, rotulo).bold();
        b.field(x + wr, y, wv, 16, std::move(valor));
    };
    double y = 128;
    b.text(0, y, w, 18, QStringLiteral("Informações do Cliente")).bold().size(10);
    b.hline(0, y + 19, w);
    y += 26;
    // The value ends at 60 + w - 230 = w - 170, ten units before the Código caption at w - 160.
    par(0, y, 60, w - 230, QStringLiteral("Cliente:"), [c]() -> QString {
        const QString razao = texto(c, "RAZAO");
        const QString fantasia = texto(c, "FANTASIA");
        // The trade name is added only if it says something new: X with Y prints X / Y, while X
        // with X or with an empty name prints X alone.
        return fantasia.isEmpty() || fantasia == razao ? razao : razao + QStringLiteral(" / ") + fantasia;
    });
    par(w - 160, y, 55, 105, QStringLiteral("Código:"), [c] { return texto(c, "COD"); });
    y += 20;
    const double tw = w / 3;
    // The three phones share the width in thirds. The functions run after the loop variable is
    // gone, so i is captured by value; i = 2 reads FONE2 and FONE2TIPO in the second third. An
    // empty number prints nothing, not even its type.
    for (int i = 1; i <= 3; ++i)
        b.field((i - 1) * tw, y, tw - 6, 16, [c, i]() -> QString {
            const QByteArray fone = "FONE" + QByteArray::number(i);
            const QString numero = texto(c, fone.constData());
            if (numero.isEmpty())
                return QString();
            return texto(c, (fone + "TIPO").constData()) + QStringLiteral(": ") + numero;
        });
    y += 20;
    par(0, y, 65, w - 180, QStringLiteral("Endereço:"), [c] { return texto(c, "ENDERECO"); });
    par(w - 110, y, 30, 80, QStringLiteral("Nº.:"), [c] { return texto(c, "NUMERO"); });
    y += 20;
    par(0, y, 50, 200, QStringLiteral("Bairro:"), [c] { return texto(c, "BAIRRO"); });
    par(260, y, 50, 200, QStringLiteral("Cidade:"), [c] { return texto(c, "CIDADE"); });
    par(520, y, 50, 40, QStringLiteral("Estado:"), [c] { return texto(c, "UF"); });
    par(620, y, 35, w - 655, QStringLiteral("CEP:"), [c] { return texto(c, "CEP"); });
    y += 20;
    par(0, y, 80, 180, QStringLiteral("CPF / CNPJ:"), [c] { return texto(c, "CNPJCPF"); });
    par(270, y, 30, 150, QStringLiteral("RG:"), [c] { return texto(c, "RG"); });
    y += 20;
    par(0, y, 120, 250, QStringLiteral("Pessoa p/ Contato:"), [c] { return texto(c, "CONTATO"); });
    par(380, y, 50, w - 430, QStringLiteral("E-mail:"), [c] { return texto(c, "EMAIL1"); });
    y += 20;
    par(0, y, 90, w - 90, QStringLiteral("Complemento:"), [c] { return texto(c, "COMPLEMENTO"); });
    y += 32;

    b.text(0, y, w, 18, QStringLiteral("Informações da Recarga")).bold().size(10);
    b.hline(0, y + 19, w);
    y += 26;
    par(0, y, 115, 160, QStringLiteral("Número Cartucho:"), [rc] { return texto(rc, "NCARTUCHO"); });
    par(290, y, 105, 100, QStringLiteral("Data de Entrada:"), [rc] { return imprecarga::data(rc, "DATACAD"); });
    par(520, y, 105, w - 625, QStringLiteral("Data de Entrega:"), [rc] { return imprecarga::data(rc, "DATAENTREGA"); });
    y += 20;
    par(0, y, 80, w - 80, QStringLiteral("Solicitante:"), [rc] { return texto(rc, "SOLICITANTE"); });
    y += 20;
    par(0, y, 125, 250, QStringLiteral("Modelo Impressora:"), [rc] { return texto(rc, "MODELOIMPRESSORA"); });
    par(390, y, 125, w - 515, QStringLiteral("Modelo do Cartucho:"), [rc] { return texto(rc, "MODELOCARTUCHO"); });
    y += 20;
    par(0, y, 110, 150, QStringLiteral("Tipo de Recarga:"), [rc] { return texto(rc, "TIPODERECARGA"); });
    par(280, y, 110, 100, QStringLiteral("Preto / Colorido:"), [rc] { return texto(rc, "PRETOCOLORIDO"); });
    // The row is tested here because a missing refill should print a blank, not an amount of zero.
    par(510, y, 115, w - 625, QStringLiteral("Valor da Recarga:"), [rc]() -> QString {
        return rc->active() && rc->recNo() >= 0 ? formatarvalor(rc->asFloat(QStringLiteral("VALOR"))) : QString();
    });
    y += 30;
    b.text(0, y, w, 18, QStringLiteral("Anotações Gerais")).bold().size(10);
    b.hline(0, y + 19, w);
    y += 24;
    // The notes may need more than one line, so this field grows; it stays last so that nothing
    // lies beneath it.
    b.field(0, y, w, 16, [rc] { return texto(rc, "OBS"); }).grow();
    return r;
}
