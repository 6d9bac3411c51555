// CNAB 240 of FEBRABAN: remittance (file header, batch header, segments P, Q, R, batch
// trailer, file trailer) and return (segments T and U), with each bank's own fields.
#include "CnabInterno.h"

namespace boleto {

namespace {

const Leiaute kHeaderArquivo{"header de arquivo", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'X', "0000"},
    {"registro", 8, 8, 'X', "0"},
    {"cnab1", 9, 17, 'A'},
    {"tipoInscricao", 18, 18, 'N'},
    {"inscricao", 19, 32, 'N'},
    {"convenio", 33, 52, 'A'},
    {"agencia", 53, 57, 'N'},
    {"dvAgencia", 58, 58, 'A'},
    {"conta", 59, 70, 'N'},
    {"dvConta", 71, 71, 'A'},
    {"dvAgenciaConta", 72, 72, 'A'},
    {"nomeEmpresa", 73, 102, 'A'},
    {"nomeBanco", 103, 132, 'A'},
    {"cnab2", 133, 142, 'A'},
    {"codigo", 143, 143, 'N'},
    {"dataGeracao", 144, 151, 'D'},
    {"horaGeracao", 152, 157, 'N'},
    {"sequencial", 158, 163, 'N'},
    {"versao", 164, 166, 'N'},
    {"densidade", 167, 171, 'N'},
    {"reservadoBanco", 172, 191, 'A'},
    {"reservadoEmpresa", 192, 211, 'A'},
    {"cnab3", 212, 240, 'A'},
}};

const Leiaute kHeaderLote{"header de lote", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "1"},
    {"operacao", 9, 9, 'A'},
    {"servico", 10, 11, 'X', "01"},
    {"cnab1", 12, 13, 'A'},
    {"versao", 14, 16, 'N'},
    {"cnab2", 17, 17, 'A'},
    {"tipoInscricao", 18, 18, 'N'},
    {"inscricao", 19, 33, 'N'},
    {"convenio", 34, 53, 'A'},
    {"agencia", 54, 58, 'N'},
    {"dvAgencia", 59, 59, 'A'},
    {"conta", 60, 71, 'N'},
    {"dvConta", 72, 72, 'A'},
    {"dvAgenciaConta", 73, 73, 'A'},
    {"nomeEmpresa", 74, 103, 'A'},
    {"mensagem1", 104, 143, 'A'},
    {"mensagem2", 144, 183, 'A'},
    {"numeroRemessa", 184, 191, 'N'},
    {"dataGravacao", 192, 199, 'D'},
    {"dataCredito", 200, 207, 'D'},
    {"cnab3", 208, 240, 'A'},
}};

const Leiaute kSegmentoP{"segmento P", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "3"},
    {"sequencial", 9, 13, 'N'},
    {"segmento", 14, 14, 'X', "P"},
    {"cnab1", 15, 15, 'A'},
    {"movimento", 16, 17, 'X', "01"},
    {"agencia", 18, 22, 'N'},
    {"dvAgencia", 23, 23, 'A'},
    {"conta", 24, 35, 'N'},
    {"dvConta", 36, 36, 'A'},
    {"dvAgenciaConta", 37, 37, 'A'},
    {"nossoNumero", 38, 57, 'A'},
    {"carteira", 58, 58, 'N'},
    {"cadastramento", 59, 59, 'X', "1"},
    {"tipoDocumento", 60, 60, 'X', "1"},
    {"emissao", 61, 61, 'X', "2"},
    {"distribuicao", 62, 62, 'X', "2"},
    {"numeroDocumento", 63, 77, 'A'},
    {"vencimento", 78, 85, 'D'},
    {"valor", 86, 100, 'V'},
    {"agenciaCobradora", 101, 105, 'X', "00000"},
    {"dvAgenciaCobradora", 106, 106, 'A'},
    {"especie", 107, 108, 'N'},
    {"aceite", 109, 109, 'A'},
    {"dataEmissao", 110, 117, 'D'},
    {"codigoJuros", 118, 118, 'N'},
    {"dataJuros", 119, 126, 'D'},
    {"juros", 127, 141, 'V'},
    {"codigoDesconto", 142, 142, 'X', "0"},
    {"dataDesconto", 143, 150, 'D'},
    {"desconto", 151, 165, 'V'},
    {"iof", 166, 180, 'V'},
    {"abatimento", 181, 195, 'V'},
    {"usoEmpresa", 196, 220, 'A'},
    {"codigoProtesto", 221, 221, 'X', "3"},
    {"prazoProtesto", 222, 223, 'X', "00"},
    {"codigoBaixa", 224, 224, 'X', "0"},
    {"prazoBaixa", 225, 227, 'X', "000"},
    {"moeda", 228, 229, 'X', "09"},
    {"contrato", 230, 239, 'X', "0000000000"},
    {"livre", 240, 240, 'A'},
}};

const Leiaute kSegmentoQ{"segmento Q", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "3"},
    {"sequencial", 9, 13, 'N'},
    {"segmento", 14, 14, 'X', "Q"},
    {"cnab1", 15, 15, 'A'},
    {"movimento", 16, 17, 'X', "01"},
    {"tipoInscricao", 18, 18, 'N'},
    {"inscricao", 19, 33, 'N'},
    {"nome", 34, 73, 'A'},
    {"endereco", 74, 113, 'A'},
    {"bairro", 114, 128, 'A'},
    {"cep", 129, 133, 'N'},
    {"sufixoCep", 134, 136, 'N'},
    {"cidade", 137, 151, 'A'},
    {"uf", 152, 153, 'A'},
    {"tipoInscricaoAvalista", 154, 154, 'X', "0"},
    {"inscricaoAvalista", 155, 169, 'X', "000000000000000"},
    {"nomeAvalista", 170, 209, 'A'},
    {"bancoCorrespondente", 210, 212, 'X', "000"},
    {"nossoNumeroCorrespondente", 213, 232, 'A'},
    {"cnab2", 233, 240, 'A'},
}};

const Leiaute kSegmentoR{"segmento R", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "3"},
    {"sequencial", 9, 13, 'N'},
    {"segmento", 14, 14, 'X', "R"},
    {"cnab1", 15, 15, 'A'},
    {"movimento", 16, 17, 'X', "01"},
    {"codigoDesconto2", 18, 18, 'X', "0"},
    {"dataDesconto2", 19, 26, 'D'},
    {"desconto2", 27, 41, 'V'},
    {"codigoDesconto3", 42, 42, 'X', "0"},
    {"dataDesconto3", 43, 50, 'D'},
    {"desconto3", 51, 65, 'V'},
    {"codigoMulta", 66, 66, 'N'},
    {"dataMulta", 67, 74, 'D'},
    {"multa", 75, 89, 'V'},
    {"informacaoSacado", 90, 99, 'A'},
    {"mensagem3", 100, 139, 'A'},
    {"mensagem4", 140, 179, 'A'},
    {"cnab2", 180, 199, 'A'},
    {"ocorrenciaSacado", 200, 207, 'X', "00000000"},
    {"bancoDebito", 208, 210, 'X', "000"},
    {"agenciaDebito", 211, 215, 'X', "00000"},
    {"dvAgenciaDebito", 216, 216, 'A'},
    {"contaDebito", 217, 228, 'X', "000000000000"},
    {"dvContaDebito", 229, 229, 'A'},
    {"dvAgenciaContaDebito", 230, 230, 'A'},
    {"avisoDebito", 231, 231, 'X', "0"},
    {"cnab3", 232, 240, 'A'},
}};

const Leiaute kTrailerLote{"trailer de lote", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "5"},
    {"cnab1", 9, 17, 'A'},
    {"quantidadeRegistros", 18, 23, 'N'},
    {"quantidadeSimples", 24, 29, 'N'},
    {"valorSimples", 30, 46, 'V'},
    {"quantidadeVinculada", 47, 52, 'N'},
    {"valorVinculada", 53, 69, 'V'},
    {"quantidadeCaucionada", 70, 75, 'N'},
    {"valorCaucionada", 76, 92, 'V'},
    {"quantidadeDescontada", 93, 98, 'N'},
    {"valorDescontada", 99, 115, 'V'},
    {"aviso", 116, 123, 'A'},
    {"cnab2", 124, 240, 'A'},
}};

const Leiaute kTrailerArquivo{"trailer de arquivo", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'X', "9999"},
    {"registro", 8, 8, 'X', "9"},
    {"cnab1", 9, 17, 'A'},
    {"quantidadeLotes", 18, 23, 'N'},
    {"quantidadeRegistros", 24, 29, 'N'},
    {"quantidadeContas", 30, 35, 'X', "000000"},
    {"cnab2", 36, 240, 'A'},
}};

const Leiaute kSegmentoT{"segmento T", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "3"},
    {"sequencial", 9, 13, 'N'},
    {"segmento", 14, 14, 'X', "T"},
    {"cnab1", 15, 15, 'A'},
    {"movimento", 16, 17, 'N'},
    {"agencia", 18, 22, 'N'},
    {"dvAgencia", 23, 23, 'A'},
    {"conta", 24, 35, 'N'},
    {"dvConta", 36, 36, 'A'},
    {"dvAgenciaConta", 37, 37, 'A'},
    {"nossoNumero", 38, 57, 'A'},
    {"carteira", 58, 58, 'N'},
    {"numeroDocumento", 59, 73, 'A'},
    {"vencimento", 74, 81, 'D'},
    {"valor", 82, 96, 'V'},
    {"bancoCobrador", 97, 99, 'N'},
    {"agenciaCobradora", 100, 104, 'N'},
    {"dvAgenciaCobradora", 105, 105, 'A'},
    {"usoEmpresa", 106, 130, 'A'},
    {"moeda", 131, 132, 'N'},
    {"tipoInscricao", 133, 133, 'N'},
    {"inscricao", 134, 148, 'N'},
    {"nome", 149, 188, 'A'},
    {"contrato", 189, 198, 'N'},
    {"tarifa", 199, 213, 'V'},
    {"motivo", 214, 223, 'A'},
    {"cnab2", 224, 240, 'A'},
}};

const Leiaute kSegmentoU{"segmento U", 240, {
    {"banco", 1, 3, 'N'},
    {"lote", 4, 7, 'N'},
    {"registro", 8, 8, 'X', "3"},
    {"sequencial", 9, 13, 'N'},
    {"segmento", 14, 14, 'X', "U"},
    {"cnab1", 15, 15, 'A'},
    {"movimento", 16, 17, 'N'},
    {"juros", 18, 32, 'V'},
    {"desconto", 33, 47, 'V'},
    {"abatimento", 48, 62, 'V'},
    {"iof", 63, 77, 'V'},
    {"valorPago", 78, 92, 'V'},
    {"valorLiquido", 93, 107, 'V'},
    {"outrasDespesas", 108, 122, 'V'},
    {"outrosCreditos", 123, 137, 'V'},
    {"dataOcorrencia", 138, 145, 'D'},
    {"dataCredito", 146, 153, 'D'},
    {"ocorrenciaSacado", 154, 157, 'A'},
    {"dataOcorrenciaSacado", 158, 165, 'D'},
    {"valorOcorrenciaSacado", 166, 180, 'V'},
    {"complemento", 181, 210, 'A'},
    {"bancoCorrespondente", 211, 213, 'N'},
    {"nossoNumeroCorrespondente", 214, 233, 'A'},
    {"cnab2", 234, 240, 'A'},
}};

// What differs between the banks in the FEBRABAN layout: versions, the agreement code
// of the headers, the account fields and the 20-position nosso-número field.
struct Conta240 {
    QString agencia, dvAgencia, conta, dvConta, dvAgenciaConta;
};

struct Perfil240 {
    const char *banco;
    const char *nomeBanco;
    const char *versaoArquivo;
    const char *densidade;
    const char *versaoLote;
    const char *carteira;   // code of segment P position 58
    QString (*convenio)(const Cedente &);
    Conta240 (*conta)(const Cedente &);
    QString (*nossoNumero)(const Calculo &, const Cedente &);
    // From the return's field: carteira (empty: the account's) and the number.
    void (*lerNossoNumero)(const QString &campo, const Cedente &, QString &carteira, QString &nn);
};

QString digitos(const QString &s, int n) { return somenteDigitos(s).right(n).rightJustified(n, QLatin1Char('0')); }
QString vazio(const Cedente &) { return QString(); }

Conta240 contaFebraban(const Cedente &c)
{
    return {somenteDigitos(c.agencia), c.agenciaDigito.trimmed().left(1), somenteDigitos(c.conta),
            c.contaDigito.trimmed().left(1), QString()};
}

QString convenioBradesco(const Cedente &c) { return digitos(c.codigoCedente, 20); }
QString nnBradesco(const Calculo &k, const Cedente &)
{
    return QLatin1Char('0') + k.carteira + QStringLiteral("00000") + k.nossoNumero + k.digitoNossoNumero;
}
void lerBradesco(const QString &f, const Cedente &, QString &cart, QString &nn)
{
    cart = f.mid(1, 2);
    nn = f.mid(8, 11);
}

Conta240 contaItau(const Cedente &c)
{
    QString ag = somenteDigitos(c.agencia), ct = somenteDigitos(c.conta);
    return {ag, QString(), ct, QString(), QString::number(modulo10(ag.right(4).rightJustified(4, '0')
                                                                   + ct.right(5).rightJustified(5, '0')))};
}
QString nnItau(const Calculo &k, const Cedente &) { return k.carteira + k.nossoNumero + k.digitoNossoNumero; }
void lerItau(const QString &f, const Cedente &, QString &cart, QString &nn)
{
    cart = f.left(3);
    nn = f.mid(3, 8);
}

QString convenioSantander(const Cedente &c) { return somenteDigitos(c.convenio); }
QString nnSantander(const Calculo &k, const Cedente &) { return k.nossoNumero + k.digitoNossoNumero; }
void lerSantander(const QString &f, const Cedente &, QString &, QString &nn) { nn = f.left(12); }

QString convenioBanrisul(const Cedente &c) { return somenteDigitos(c.codigoCedente); }
QString nnBanrisul(const Calculo &k, const Cedente &) { return k.nossoNumero + k.digitoNossoNumero; }
void lerBanrisul(const QString &f, const Cedente &, QString &, QString &nn) { nn = f.left(8); }

Conta240 contaCaixa(const Cedente &c)
{
    // The beneficiary code stands in the account field, followed by zeros.
    return {somenteDigitos(c.agencia), c.agenciaDigito.trimmed().left(1),
            digitos(c.codigoCedente, 6) + QStringLiteral("000000"), QStringLiteral("0"), QStringLiteral("0")};
}
QString nnCaixa(const Calculo &k, const Cedente &) { return k.nossoNumero; }
void lerCaixa(const QString &f, const Cedente &, QString &cart, QString &nn)
{
    cart = f.left(2);
    nn = f.mid(2, 15);
}

QString convenioBancoBrasil(const Cedente &c)
{
    return digitos(c.convenio, 9) + QStringLiteral("0014") + digitos(c.carteira, 2) + digitos(c.modalidade, 3)
        + QStringLiteral("  ");
}
QString nnBancoBrasil(const Calculo &k, const Cedente &) { return k.nossoNumero + k.digitoNossoNumero; }
void lerBancoBrasil(const QString &f, const Cedente &c, QString &, QString &nn)
{
    nn = f.left(somenteDigitos(c.convenio).size() == 7 ? 17 : 11);
}

QString nnSicoob(const Calculo &k, const Cedente &c)
{
    QString mod = somenteDigitos(c.modalidade).isEmpty() ? QStringLiteral("01") : digitos(c.modalidade, 2);
    return QStringLiteral("00") + k.nossoNumero + k.digitoNossoNumero + QStringLiteral("01") + mod + QLatin1Char('4');
}
void lerSicoob(const QString &f, const Cedente &, QString &, QString &nn) { nn = f.mid(2, 7); }

QString convenioSicredi(const Cedente &c) { return digitos(c.codigoCedente, 5); }
QString nnSicredi(const Calculo &k, const Cedente &) { return k.nossoNumero + k.digitoNossoNumero; }
void lerSicredi(const QString &f, const Cedente &, QString &, QString &nn) { nn = f.left(9); }

const Perfil240 kPerfis[] = {
    {"237", "BRADESCO", "084", "01600", "042", "1", convenioBradesco, contaFebraban, nnBradesco, lerBradesco},
    {"341", "BANCO ITAU SA", "040", "00000", "030", "1", vazio, contaItau, nnItau, lerItau},
    {"033", "BANCO SANTANDER", "040", "01600", "030", "5", convenioSantander, contaFebraban, nnSantander, lerSantander},
    {"041", "BANRISUL", "040", "00000", "020", "1", convenioBanrisul, contaFebraban, nnBanrisul, lerBanrisul},
    {"104", "CAIXA ECONOMICA FEDERAL", "101", "00000", "060", "1", vazio, contaCaixa, nnCaixa, lerCaixa},
    {"001", "BANCO DO BRASIL S.A.", "083", "00000", "042", "7", convenioBancoBrasil, contaFebraban, nnBancoBrasil, lerBancoBrasil},
    {"756", "SICOOB", "081", "00000", "040", "1", vazio, contaFebraban, nnSicoob, lerSicoob},
    {"748", "SICREDI", "081", "01600", "040", "1", convenioSicredi, contaFebraban, nnSicredi, lerSicredi},
};

const Perfil240 &perfil(const QString &banco)
{
    for (const Perfil240 &p : kPerfis)
        if (banco == QLatin1String(p.banco))
            return p;
    throw Erro(QStringLiteral("Banco \"%1\" não é suportado nos arquivos CNAB 240.").arg(banco));
}

void contaNosValores(Valores &v, const Conta240 &c)
{
    v[QStringLiteral("agencia")] = c.agencia;
    v[QStringLiteral("dvAgencia")] = c.dvAgencia;
    v[QStringLiteral("conta")] = c.conta;
    v[QStringLiteral("dvConta")] = c.dvConta;
    v[QStringLiteral("dvAgenciaConta")] = c.dvAgenciaConta;
}

} // namespace

QStringList remessa240(const Remessa &r, const QList<Calculo> &calculos)
{
    const Perfil240 &p = perfil(r.cedente.numeroBanco);
    const Cedente &ced = r.cedente;
    const QString banco = QString::fromLatin1(p.banco);
    const Conta240 conta = p.conta(ced);
    const QString inscricao = semPontuacao(ced.cpfCnpj);
    QStringList linhas;

    Valores h{{"banco", banco}, {"tipoInscricao", tipoInscricao(inscricao)}, {"inscricao", inscricao},
              {"convenio", p.convenio(ced)}, {"nomeEmpresa", ced.nome}, {"nomeBanco", QString::fromLatin1(p.nomeBanco)},
              {"codigo", 1}, {"dataGeracao", r.data.date()}, {"horaGeracao", r.data.time().toString("HHmmss")},
              {"sequencial", r.numero}, {"versao", QString::fromLatin1(p.versaoArquivo)},
              {"densidade", QString::fromLatin1(p.densidade)}};
    contaNosValores(h, conta);
    linhas << escrever(kHeaderArquivo, h);

    Valores hl{{"banco", banco}, {"lote", 1}, {"operacao", "R"}, {"versao", QString::fromLatin1(p.versaoLote)},
               {"tipoInscricao", tipoInscricao(inscricao)}, {"inscricao", inscricao}, {"convenio", p.convenio(ced)},
               {"nomeEmpresa", ced.nome}, {"numeroRemessa", r.numero}, {"dataGravacao", r.data.date()}};
    contaNosValores(hl, conta);
    linhas << escrever(kHeaderLote, hl);

    int seq = 0;
    double total = 0;
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        const Calculo &k = calculos.at(i);
        Valores sp{{"banco", banco}, {"lote", 1}, {"sequencial", ++seq}, {"nossoNumero", p.nossoNumero(k, ced)},
                   {"carteira", QString::fromLatin1(p.carteira)}, {"numeroDocumento", t.numeroDocumento},
                   {"vencimento", t.vencimento}, {"valor", t.valor},
                   {"especie", especieCnab(t.especieDoc, banco, 240)}, {"aceite", t.aceite ? "A" : "N"},
                   {"dataEmissao", t.dataDocumento}, {"usoEmpresa", t.seuNumero}};
        if (t.valorMoraJuros > 0) {
            sp[QStringLiteral("codigoJuros")] = 1;   // amount a day
            sp[QStringLiteral("dataJuros")] = t.vencimento.addDays(1);
            sp[QStringLiteral("juros")] = t.valorMoraJuros;
        } else {
            sp[QStringLiteral("codigoJuros")] = 3;   // free of interest
        }
        contaNosValores(sp, conta);
        linhas << escrever(kSegmentoP, sp);

        const Sacado &s = t.sacado;
        QString cep = somenteDigitos(s.cep).rightJustified(8, QLatin1Char('0')).right(8);
        QString insSacado = semPontuacao(s.cpfCnpj);
        linhas << escrever(kSegmentoQ, {{"banco", banco}, {"lote", 1}, {"sequencial", ++seq},
                                        {"tipoInscricao", tipoInscricao(insSacado)}, {"inscricao", insSacado},
                                        {"nome", s.nome}, {"endereco", enderecoSacado(s)}, {"bairro", s.bairro},
                                        {"cep", cep.left(5)}, {"sufixoCep", cep.mid(5)}, {"cidade", s.cidade},
                                        {"uf", s.uf}});
        if (t.percentualMulta > 0)
            linhas << escrever(kSegmentoR, {{"banco", banco}, {"lote", 1}, {"sequencial", ++seq},
                                            {"codigoMulta", 2}, {"dataMulta", t.vencimento.addDays(1)},
                                            {"multa", t.percentualMulta}});
        total += t.valor;
    }

    linhas << escrever(kTrailerLote, {{"banco", banco}, {"lote", 1}, {"quantidadeRegistros", seq + 2},
                                      {"quantidadeSimples", r.titulos.size()}, {"valorSimples", total}});
    linhas << escrever(kTrailerArquivo, {{"banco", banco}, {"quantidadeLotes", 1},
                                         {"quantidadeRegistros", linhas.size() + 1}});
    return linhas;
}

Retorno retorno240(const QStringList &linhas, const Cedente &conta)
{
    const Perfil240 &p = perfil(conta.numeroBanco);
    Retorno ret;
    ret.layout = QStringLiteral("240");
    Registro h(kHeaderArquivo, linhas.first());
    ret.banco = h.bruto("banco");
    if (h.bruto("registro") != QLatin1String("0"))
        throw Erro(QStringLiteral("O arquivo não começa por um registro de cabeçalho CNAB 240."));
    if (h.bruto("codigo") != QLatin1String("2"))
        throw Erro(QStringLiteral("O arquivo não é um arquivo de retorno."));
    ret.cpfCnpjCedente = h.texto("inscricao");
    ret.dataArquivo = h.data("dataGeracao");
    ret.numeroArquivo = h.numero("sequencial");

    TituloRetorno *atual = nullptr;
    for (const QString &linha : linhas) {
        if (linha.mid(7, 1) != QLatin1String("3"))
            continue;
        QChar segmento = linha.at(13);
        if (segmento == QLatin1Char('T')) {
            Registro t(kSegmentoT, linha);
            TituloRetorno tr;
            QString carteira, nn;
            p.lerNossoNumero(t.bruto("nossoNumero"), conta, carteira, nn);
            tr.carteira = carteira.isEmpty() ? conta.carteira.trimmed() : carteira;
            tr.nossoNumero = nn.trimmed();
            tr.ocorrencia = t.bruto("movimento");
            tr.numeroDocumento = t.texto("numeroDocumento");
            tr.seuNumero = t.texto("usoEmpresa");
            tr.vencimento = t.data("vencimento");
            tr.valorTitulo = t.valor("valor");
            tr.valorDespesaCobranca = t.valor("tarifa");
            tr.chave = chaveRetorno(ret.banco, tr.carteira, tr.nossoNumero);
            ret.titulos.append(tr);
            atual = &ret.titulos.last();
        } else if (segmento == QLatin1Char('U') && atual) {
            Registro u(kSegmentoU, linha);
            atual->juros = u.valor("juros");
            atual->desconto = u.valor("desconto");
            atual->abatimento = u.valor("abatimento");
            atual->valorRecebido = u.valor("valorPago");
            atual->outrasDespesas = u.valor("outrasDespesas");
            atual->dataOcorrencia = u.data("dataOcorrencia");
            atual->dataCredito = u.data("dataCredito");
            atual = nullptr;
        }
    }
    return ret;
}

std::vector<const Leiaute *> leiautes240()
{
    return {&kHeaderArquivo, &kHeaderLote, &kSegmentoP, &kSegmentoQ, &kSegmentoR,
            &kTrailerLote, &kTrailerArquivo, &kSegmentoT, &kSegmentoU};
}

} // namespace boleto
