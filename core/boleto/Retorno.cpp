#include "Retorno.h"

#include "CnabInterno.h"

#include <QDir>
#include <QFile>

namespace boleto {

namespace leituraCnab {

struct Linha {
    int numero;      // in the file, from 1
    QString texto;
};

// What a record says of its title, by the names the tables give the fields.
void lerTitulo(const Registro &r, TituloRetorno &t)
{
    auto texto = [&](const char *v, QString &destino) {
        if (r.tem(v))
            destino = r.texto(v);
    };
    auto dinheiro = [&](const char *v, double &destino) {
        if (r.tem(v))
            destino = r.dinheiro(v);
    };
    auto data = [&](const char *v, QDate &destino) {
        if (r.tem(v))
            destino = r.data(v);
    };
    texto("titulo.nossoNumero", t.nossoNumero);
    texto("titulo.carteira", t.carteira);
    texto("titulo.ocorrencia", t.ocorrencia);
    texto("titulo.documento", t.numeroDocumento);
    texto("titulo.seuNumero", t.seuNumero);
    data("titulo.vencimento", t.vencimento);
    data("titulo.dataOcorrencia", t.dataOcorrencia);
    data("titulo.dataCredito", t.dataCredito);
    dinheiro("titulo.valor", t.valorTitulo);
    dinheiro("titulo.valorPago", t.valorRecebido);
    dinheiro("titulo.tarifa", t.valorDespesaCobranca);
    dinheiro("titulo.juros", t.juros);
    dinheiro("titulo.desconto", t.desconto);
    dinheiro("titulo.abatimento", t.abatimento);
    dinheiro("titulo.outrasDespesas", t.outrasDespesas);
}

// The number as the slip's full number has it: the digits the bank gives, with the leading
// zeros its field adds left out (or added) down (or up) to the width of the bank's number.
QString normalizarNossoNumero(QString nn, int largura)
{
    if (largura <= 0 || nn.isEmpty())
        return nn;
    while (nn.size() > largura && nn.startsWith(QLatin1Char('0')))
        nn.remove(0, 1);
    return nn.rightJustified(largura, QLatin1Char('0'));
}

[[noreturn]] void danificado(const QString &motivo)
{
    throw Erro(motivo + QStringLiteral(" O arquivo de retorno está danificado e não foi lido."));
}

} // namespace leituraCnab

using namespace leituraCnab;

Retorno lerRetorno(const QString &arquivo, const Cedente &conta)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    return lerRetorno(f.readAll(), conta);
}

Retorno lerRetorno(const QByteArray &conteudo, const Cedente &conta)
{
    regraBancoOuErro(conta.numeroBanco);
    QList<Linha> linhas;
    int numero = 0;
    for (QByteArray l : conteudo.split('\n')) {
        ++numero;
        while (l.endsWith('\r'))
            l.chop(1);
        if (l == "\x1a")   // end-of-file mark of some bank programs
            l.clear();
        linhas.append({numero, QString::fromLatin1(l)});
    }
    // Blank lines at the end are no records.
    while (!linhas.isEmpty() && linhas.last().texto.trimmed().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty())
        throw Erro(QStringLiteral("O arquivo de retorno está vazio."));

    const qsizetype tamanho = linhas.first().texto.size();
    if (tamanho != 240 && tamanho != 400)
        throw Erro(QStringLiteral("O arquivo não é um arquivo de retorno CNAB 240 ou 400."));
    const int cnab = int(tamanho);
    const QString primeira = linhas.constFirst().texto;
    if (primeira.at(cnab == 240 ? 7 : 0) != QLatin1Char('0'))
        throw Erro(QStringLiteral("O arquivo não começa por um registro de cabeçalho CNAB %1.").arg(cnab));
    const QString bancoArquivo = cnab == 240 ? primeira.left(3) : primeira.mid(76, 3);
    if (bancoArquivo != conta.numeroBanco)
        throw Erro(QStringLiteral("O arquivo de retorno é do banco %1, e a conta é do banco %2.")
                       .arg(bancoArquivo, conta.numeroBanco));
    const LeiauteBanco &leiaute = leiauteBanco(conta, cnab);

    for (const Linha &l : linhas)
        if (l.texto.size() != cnab)
            danificado(QStringLiteral("A linha %1 tem %2 caracteres, e o leiaute CNAB %3 tem %3 em cada linha.")
                           .arg(l.numero)
                           .arg(l.texto.size())
                           .arg(cnab));

    Retorno ret;
    ret.layout = QString::number(cnab);
    ret.banco = bancoArquivo;
    const Registro h(*leiaute.cabecalhoRetorno, primeira, linhas.first().numero);
    if (h.numero("arquivo.codigo") != 2)
        throw Erro(QStringLiteral("O arquivo não é um arquivo de retorno."));
    ret.dataArquivo = h.data("arquivo.data");
    if (h.tem("arquivo.numero"))
        ret.numeroArquivo = h.numero("arquivo.numero");
    if (h.tem("cedente.inscricao"))
        ret.cpfCnpjCedente = h.texto("cedente.inscricao");

    // The records of the titles: in CNAB 240 the segment T of each title and its U right
    // after; in CNAB 400 the bank's detail record. Other records are not about payments.
    const Campo &primeiro = leiaute.tituloRetorno->campos.front();
    const QChar tipoTitulo = cnab == 400 && primeiro.fixo ? QLatin1Char(primeiro.fixo[0]) : QChar();
    int semComplemento = 0;   // line of a segment T still waiting for its U
    bool temDetalhes = false;
    for (const Linha &l : linhas.mid(1)) {
        if (cnab == 240) {
            if (l.texto.at(7) != QLatin1Char('3'))
                continue;
            temDetalhes = true;
            const QChar segmento = l.texto.at(13);
            if (segmento == QLatin1Char('T')) {
                if (semComplemento)
                    danificado(QStringLiteral("O segmento T da linha %1 não tem o segmento U que o completa.")
                                   .arg(semComplemento));
                TituloRetorno t;
                lerTitulo(Registro(*leiaute.tituloRetorno, l.texto, l.numero), t);
                ret.titulos.append(t);
                semComplemento = l.numero;
            } else if (segmento == QLatin1Char('U')) {
                if (!semComplemento)
                    danificado(QStringLiteral("O segmento U da linha %1 não vem depois de um segmento T.").arg(l.numero));
                lerTitulo(Registro(*leiaute.complementoRetorno, l.texto, l.numero), ret.titulos.last());
                semComplemento = 0;
            }
        } else {
            const QChar tipo = l.texto.at(0);
            if (tipo == QLatin1Char('0') || tipo == QLatin1Char('9'))
                continue;
            temDetalhes = true;
            if (tipo != tipoTitulo)
                continue;
            const Registro d(*leiaute.tituloRetorno, l.texto, l.numero);
            TituloRetorno t;
            lerTitulo(d, t);
            if (ret.cpfCnpjCedente.isEmpty() && d.tem("cedente.inscricao"))
                ret.cpfCnpjCedente = d.texto("cedente.inscricao");
            ret.titulos.append(t);
        }
    }
    if (!temDetalhes)
        throw Erro(QStringLiteral("O arquivo de retorno não contém títulos."));
    if (semComplemento)
        danificado(QStringLiteral("O segmento T da linha %1 não tem o segmento U que o completa.").arg(semComplemento));
    const Linha &ultima = linhas.constLast();
    if (ultima.texto.at(cnab == 240 ? 7 : 0) != QLatin1Char('9'))
        danificado(QStringLiteral("O arquivo termina na linha %1 sem o registro de fechamento (trailer): está "
                                  "incompleto.")
                       .arg(ultima.numero));

    for (TituloRetorno &t : ret.titulos) {
        t.nossoNumero = normalizarNossoNumero(t.nossoNumero, leiaute.larguraNossoNumero);
        if (t.carteira.isEmpty())
            t.carteira = conta.carteira.trimmed();
        t.chave = chaveRetorno(ret.banco, t.carteira, t.nossoNumero);
    }

    // The beneficiary named in the file must be the account's.
    QString doArquivo = somenteDigitos(ret.cpfCnpjCedente);
    QString daConta = somenteDigitos(conta.cpfCnpj);
    while (doArquivo.startsWith(QLatin1Char('0')))
        doArquivo.remove(0, 1);
    while (daConta.startsWith(QLatin1Char('0')))
        daConta.remove(0, 1);
    if (!doArquivo.isEmpty() && !daConta.isEmpty() && doArquivo != daConta)
        throw Erro(QStringLiteral("O arquivo de retorno é do beneficiário %1, e não do CPF/CNPJ da conta (%2).")
                       .arg(ret.cpfCnpjCedente, conta.cpfCnpj.trimmed()));
    return ret;
}

} // namespace boleto
