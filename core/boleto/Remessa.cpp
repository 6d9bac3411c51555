#include "Remessa.h"

#include "CnabInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace boleto {

namespace escritaCnab {

QString enderecoSacado(const Sacado &s)
{
    QString e = s.logradouro.trimmed();
    if (!s.numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + s.numero.trimmed();
    return e;
}

int tipoInscricao(const QString &cpfCnpj)
{
    const QString d = somenteDigitos(cpfCnpj);
    if (d.isEmpty())
        return 0;
    return d.size() >= 12 ? 2 : 1;
}

// The values every layout draws on: the file's and the account's.
Valores valoresArquivo(const Remessa &r)
{
    const Cedente &c = r.cedente;
    return {
        {QStringLiteral("banco"), c.numeroBanco},
        {QStringLiteral("arquivo.codigo"), 1},
        {QStringLiteral("arquivo.literal"), QStringLiteral("REMESSA")},
        {QStringLiteral("arquivo.data"), r.data.date()},
        {QStringLiteral("arquivo.hora"), r.data.time().toString(QStringLiteral("HHmmss"))},
        {QStringLiteral("arquivo.numero"), r.numero},
        {QStringLiteral("cedente.tipo"), tipoInscricao(c.cpfCnpj)},
        {QStringLiteral("cedente.inscricao"), semPontuacao(c.cpfCnpj)},
        {QStringLiteral("cedente.nome"), c.nome},
        {QStringLiteral("cedente.agencia"), somenteDigitos(c.agencia)},
        {QStringLiteral("cedente.dvAgencia"), c.agenciaDigito.trimmed().left(1)},
        {QStringLiteral("cedente.conta"), somenteDigitos(c.conta)},
        {QStringLiteral("cedente.dvConta"), c.contaDigito.trimmed().left(1)},
        {QStringLiteral("cedente.codigo"), somenteDigitos(c.codigoCedente)},
        {QStringLiteral("cedente.convenio"), somenteDigitos(c.convenio)},
        {QStringLiteral("cedente.carteira"), somenteDigitos(c.carteira)},
        {QStringLiteral("cedente.modalidade"), somenteDigitos(c.modalidade)},
        {QStringLiteral("registro.sequencial"), 0},
        {QStringLiteral("lote.registros"), 0},
        {QStringLiteral("arquivo.registros"), 0},
        {QStringLiteral("titulos.quantidade"), 0},
        {QStringLiteral("titulos.valor"), 0.0},
    };
}

QString especie(const LeiauteBanco &l, const QString &sigla)
{
    QString e = sigla.trimmed().toUpper();
    if (e.isEmpty())
        e = QStringLiteral("DM");
    for (const Especie &x : l.especies)
        if (e == QLatin1String(x.sigla))
            return QString::fromLatin1(x.codigo);
    return QString::fromLatin1(l.especieOutros);
}

// The values of one title.
void valoresTitulo(const LeiauteBanco &l, const Titulo &t, const Calculo &k, Valores &v)
{
    const Sacado &s = t.sacado;
    const QString cep = somenteDigitos(s.cep).rightJustified(8, QLatin1Char('0')).right(8);
    const bool juros = t.valorMoraJuros > 0;
    const bool multa = t.percentualMulta > 0;
    v.insert({
        {QStringLiteral("titulo.nossoNumero"), k.nossoNumero},
        {QStringLiteral("titulo.dv"), k.digitoNossoNumero},
        {QStringLiteral("titulo.nossoNumeroDv"), k.nossoNumero + k.digitoNossoNumero},
        {QStringLiteral("titulo.carteira"), k.carteira},
        {QStringLiteral("titulo.documento"), t.numeroDocumento},
        {QStringLiteral("titulo.seuNumero"), t.seuNumero},
        {QStringLiteral("titulo.vencimento"), t.vencimento},
        {QStringLiteral("titulo.emissao"), t.dataDocumento},
        {QStringLiteral("titulo.valor"), t.valor},
        {QStringLiteral("titulo.especie"), especie(l, t.especieDoc)},
        {QStringLiteral("titulo.aceite"), QString(QLatin1Char(l.aceite[t.aceite ? 0 : 1]))},
        {QStringLiteral("titulo.codigoJuros"), juros ? 1 : 3},
        {QStringLiteral("titulo.dataJuros"), juros ? QVariant(t.vencimento.addDays(1)) : QVariant()},
        {QStringLiteral("titulo.juros"), t.valorMoraJuros},
        {QStringLiteral("titulo.codigoMulta"), multa ? 2 : 0},
        {QStringLiteral("titulo.dataMulta"), multa ? QVariant(t.vencimento.addDays(1)) : QVariant()},
        {QStringLiteral("titulo.multa"), t.percentualMulta},
        {QStringLiteral("sacado.tipo"), tipoInscricao(s.cpfCnpj)},
        {QStringLiteral("sacado.inscricao"), semPontuacao(s.cpfCnpj)},
        {QStringLiteral("sacado.nome"), s.nome},
        {QStringLiteral("sacado.endereco"), enderecoSacado(s)},
        {QStringLiteral("sacado.bairro"), s.bairro},
        {QStringLiteral("sacado.cep"), cep},
        {QStringLiteral("sacado.cep5"), cep.left(5)},
        {QStringLiteral("sacado.cepSufixo"), cep.mid(5)},
        {QStringLiteral("sacado.cidade"), s.cidade},
        {QStringLiteral("sacado.uf"), s.uf},
    });
}

bool zero(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toDouble() == 0;
}

// The one writer: header records, each title's records (those whose condition holds),
// trailer records; the counts and totals known when the trailers are written.
QStringList escreverRemessa(const LeiauteBanco &l, const Remessa &r, const QList<Calculo> &calculos)
{
    Valores arquivo = valoresArquivo(r);
    if (l.valores)
        l.valores(r, nullptr, nullptr, arquivo);
    QStringList linhas;
    auto gravar = [&](const Leiaute &leiaute, Valores &v, int sequencial) {
        v[QStringLiteral("registro.sequencial")] = sequencial;
        linhas << escrever(leiaute, v);
    };
    for (const Leiaute *c : l.cabecalho)
        gravar(*c, arquivo, int(linhas.size()) + 1);
    int noLote = 0;
    double total = 0;
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        Valores v = arquivo;
        valoresTitulo(l, t, calculos.at(i), v);
        if (l.valores)
            l.valores(r, &t, &calculos.at(i), v);
        for (const Detalhe &d : l.detalhes) {
            if (d.se && zero(v.value(QString::fromLatin1(d.se))))
                continue;
            ++noLote;
            gravar(*d.leiaute, v, l.cnab == 240 ? noLote : int(linhas.size()) + 1);
        }
        total += t.valor;
    }
    arquivo[QStringLiteral("lote.registros")] = noLote + 2;
    arquivo[QStringLiteral("titulos.quantidade")] = int(r.titulos.size());
    arquivo[QStringLiteral("titulos.valor")] = total;
    arquivo[QStringLiteral("arquivo.registros")] = int(linhas.size() + l.rodape.size());
    for (const Leiaute *rodape : l.rodape)
        gravar(*rodape, arquivo, int(linhas.size()) + 1);
    return linhas;
}

} // namespace escritaCnab

using namespace escritaCnab;

const LeiauteBanco &leiauteBanco(const Cedente &conta, int cnab)
{
    for (const LeiauteBanco &l : cnab == 240 ? leiautes240() : leiautes400())
        if (conta.numeroBanco == QLatin1String(l.banco) && (!l.serve || l.serve(conta)))
            return l;
    throw Erro(QStringLiteral("Layout CNAB %1 não disponível para o banco \"%2\" com o convênio desta conta.")
                   .arg(cnab)
                   .arg(conta.numeroBanco));
}

QByteArray montarRemessa(const Remessa &r)
{
    if (r.titulos.isEmpty())
        throw Erro(QStringLiteral("Nenhum boleto para gerar a remessa."));
    regraBancoOuErro(r.cedente.numeroBanco);
    if (r.cedente.cnab != QLatin1String("240") && r.cedente.cnab != QLatin1String("400"))
        throw Erro(QStringLiteral("Layout CNAB \"%1\" da conta inválido: informe 240 ou 400.").arg(r.cedente.cnab));
    const LeiauteBanco &leiaute = leiauteBanco(r.cedente, r.cedente.cnab.toInt());
    // Every title of the file is of the file's account.
    QList<Calculo> calculos;
    for (Titulo t : r.titulos) {
        t.cedente = r.cedente;
        calculos.append(calcular(t));
    }
    QByteArray saida;
    for (const QString &l : escreverRemessa(leiaute, r, calculos))
        saida += l.toLatin1() + "\r\n";
    return saida;
}

QString nomeArquivoRemessa(const Cedente &c, const QDate &dia, int numeroDoDia)
{
    if (c.numeroBanco == QLatin1String("748")) {
        static const char meses[] = "123456789OND";
        QString nome = somenteDigitos(c.codigoCedente).right(5).rightJustified(5, QLatin1Char('0'))
            + QLatin1Char(meses[dia.month() - 1]) + QStringLiteral("%1").arg(dia.day(), 2, 10, QLatin1Char('0'));
        return nome + (numeroDoDia <= 1 ? QStringLiteral(".CRM") : QStringLiteral(".RM%1").arg(numeroDoDia));
    }
    return QStringLiteral("cb") + dia.toString(QStringLiteral("ddMM"))
        + QStringLiteral("%1").arg(numeroDoDia, 2, 10, QLatin1Char('0')) + QStringLiteral(".rem");
}

QString gravarRemessa(const Remessa &r, const QString &pasta, const QString &nomeArquivo)
{
    QByteArray conteudo = montarRemessa(r);
    if (pasta.trimmed().isEmpty() || !QFileInfo(pasta).isDir())
        throw Erro(QStringLiteral("A pasta de remessa \"%1\" não existe.").arg(QDir::toNativeSeparators(pasta)));
    QString caminho = QDir(pasta).filePath(nomeArquivo);
    if (QFileInfo::exists(caminho))
        throw Erro(QStringLiteral("O arquivo de remessa %1 já existe.").arg(QDir::toNativeSeparators(caminho)));
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo de remessa %1: %2")
                       .arg(QDir::toNativeSeparators(caminho), f.errorString()));
    return caminho;
}

} // namespace boleto
