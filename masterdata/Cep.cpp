#include "Cep.h"

#include <QComboBox>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include "DM.h"
#include "IniFile.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

namespace cepweb {

const QString TITULOCEP = QStringLiteral("Atenção");

// The children of the reply's root element, by name; false (and the parser's message) when
// the reply is not XML or brings a document type declaration.
bool lerresposta(const QByteArray &corpo, QHash<QString, QString> &valores, QString &erro)
{
    // the service answers in ISO-8859-1
    QXmlStreamReader xml(QString::fromLatin1(corpo));
    int nivel = 0;
    QString elemento;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++nivel;
            if (nivel == 2) {
                elemento = xml.name().toString();
                valores.insert(elemento, xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                --nivel;
            }
            break;
        case QXmlStreamReader::EndElement:
            --nivel;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // the service's replies declare nothing; entities are never read from outside
            xml.raiseError(QStringLiteral("Declarações de documento (DTD) e entidades não são aceitas."));
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        erro = xml.errorString();
        return false;
    }
    return true;
}

} // namespace cepweb
using namespace cepweb;

TConsultaCep::TConsultaCep(const CamposEndereco &campos)
    : m_campos(campos)
{
    const IniFile ini(configIniPath());
    hostcep = ini.readString(QStringLiteral("geral"), QStringLiteral("hostcep"), QStringLiteral("cep.republicavirtual.com.br"));
    hostmapa = ini.readString(QStringLiteral("geral"), QStringLiteral("hostmapa"), QStringLiteral("maps.google.com"));
    tempolimite = qMax(1, ini.readInteger(QStringLiteral("geral"), QStringLiteral("tempocep"), 10)) * 1000;
}

bool TConsultaCep::localizarcep(const QString &cep)
{
    if (cep.trimmed().isEmpty()) {
        ui::warning(TITULOCEP, QStringLiteral("CEP nulo ou inválido."));
        return false;
    }
    QNetworkAccessManager rede;
    QNetworkRequest pedido(QUrl(QStringLiteral("http://%1/web_cep.php?").arg(hostcep)));
    pedido.setHeader(QNetworkRequest::UserAgentHeader,
                     QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"));
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    pedido.setTransferTimeout(tempolimite);
    QUrlQuery campos;
    campos.addQueryItem(QStringLiteral("cep"), cep);
    campos.addQueryItem(QStringLiteral("formato"), QStringLiteral("xml"));
    const QByteArray corpoPedido = campos.query(QUrl::FullyEncoded).toUtf8();

    QNetworkReply *resposta = rede.post(pedido, corpoPedido);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray corpo = resposta->readAll();
    const auto erroRede = resposta->error();
    const QString textoErro = resposta->errorString();
    resposta->deleteLater();
    if (erroRede == QNetworkReply::OperationCanceledError || erroRede == QNetworkReply::TimeoutError) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("O serviço de CEP não respondeu em %1 segundos.")
                                              .arg(tempolimite / 1000.0, 0, 'g', 3));
        return false;
    }
    if (erroRede != QNetworkReply::NoError) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível consultar o CEP: %1").arg(textoErro));
        return false;
    }
    QHash<QString, QString> v;
    QString erroXml;
    if (!lerresposta(corpo, v, erroXml)) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("A resposta do serviço de CEP não pôde ser lida: %1").arg(erroXml));
        return false;
    }

    db::Dataset *ds = m_campos.dataset;
    try {
        if (!ds->editing())
            ds->edit();
        const QString cidade = v.value(QStringLiteral("cidade"));
        if (!cidade.isEmpty())
            ds->setValue(m_campos.cidade, cidade);
        if (!v.value(QStringLiteral("uf")).isEmpty())
            ds->setValue(m_campos.uf, v.value(QStringLiteral("uf")));
        if (cidade.isEmpty()) {
            ui::warning(TITULOCEP, QStringLiteral("CEP não encontrado"));
            return true;
        }
        if (!v.value(QStringLiteral("logradouro")).isEmpty())
            ds->setValue(m_campos.rua, v.value(QStringLiteral("tipo_logradouro")) + QLatin1Char(' ')
                                           + v.value(QStringLiteral("logradouro")));
        if (!v.value(QStringLiteral("bairro")).isEmpty())
            ds->setValue(m_campos.bairro, v.value(QStringLiteral("bairro")));
        const QVariant id = db::Query::scalar(DM->Transaction,
                                              QStringLiteral("select first 1 ID from CIDADES where NOME like :nome escape '\\'"),
                                              {{QStringLiteral("nome"), ui::escaparlike(cidade)}});
        if (id.isValid()) {
            ds->setValue(m_campos.idcidade, id);
            if (m_campos.combocidade)
                m_campos.combocidade->setEditText(cidade);
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message());
    }
    return true;
}

QString TConsultaCep::enderecomapa() const
{
    const db::Dataset *ds = m_campos.dataset;
    QString endereco;
    for (const QString &campo : {m_campos.cidade, m_campos.uf, m_campos.rua, m_campos.numero, m_campos.cep}) {
        const QString v = ds->active() && ds->recNo() >= 0 ? ds->asString(campo) : QString();
        if (!v.isEmpty())
            endereco += v + QStringLiteral(", ");
    }
    return QStringLiteral("http://%1/maps?q=%2").arg(hostmapa, QString::fromLatin1(QUrl::toPercentEncoding(endereco)));
}

void TConsultaCep::visualizarmapa()
{
    ui::openDocument(enderecomapa());
}
