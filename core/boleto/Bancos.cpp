#include "Bancos.h"

#include "CodigoBarras.h"

namespace boleto {

namespace {

// The digits of an account column laid out in a field of a fixed width: zeros on the
// left; a value that does not fit after its leading zeros is refused.
QString campo(const QString &valor, int largura, const QString &nome, const char *banco)
{
    QString d = somenteDigitos(valor);
    while (d.size() > largura && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.size() > largura)
        throw Erro(QStringLiteral("O campo %1 da conta de boleto (\"%2\") passa de %3 dígitos no banco %4.")
                       .arg(nome, valor.trimmed()).arg(largura).arg(QString::fromLatin1(banco)));
    return d.rightJustified(largura, QLatin1Char('0'));
}

QString obrigatorio(const QString &valor, int largura, const QString &nome, const char *banco)
{
    if (somenteDigitos(valor).isEmpty())
        throw Erro(QStringLiteral("Informe o campo %1 da conta de boleto (banco %2).")
                       .arg(nome, QString::fromLatin1(banco)));
    return campo(valor, largura, nome, banco);
}

QString sequencia(qint64 nossoNumero, int largura, const char *banco)
{
    if (nossoNumero <= 0)
        throw Erro(QStringLiteral("Nosso número não informado."));
    QString n = QString::number(nossoNumero);
    if (n.size() > largura)
        throw Erro(QStringLiteral("Nosso número %1 excede o tamanho aceito pelo banco %2 (%3 dígitos).")
                       .arg(n, QString::fromLatin1(banco)).arg(largura));
    return n.rightJustified(largura, QLatin1Char('0'));
}

QString ou(const QString &valor, const QString &padrao)
{
    return somenteDigitos(valor).isEmpty() ? padrao : valor;
}

QString dig(int d) { return QString::number(d); }

// Modulo 11 with weights 2..9 from the right; 11 minus the remainder, 0 above 9.
int dv11(const QString &s)
{
    int dv = 11 - somaModulo11(s) % 11;
    return dv > 9 ? 0 : dv;
}

// ---- Bradesco -------------------------------------------------------------------------
// Free field: agência (4), carteira (2), nosso número (11), conta (7), zero.
// Nosso-número digit: modulo 11 with weights 2..7 over carteira and number; remainder 0
// gives "0", remainder 1 gives "P".
QString dvBradesco(const QString &s)
{
    int r = somaModulo11(s, 2, 7) % 11;
    if (r == 0)
        return QStringLiteral("0");
    if (r == 1)
        return QStringLiteral("P");
    return dig(11 - r);
}

void montarBradesco(const Titulo &t, Calculo &c)
{
    const char *b = "237";
    const Cedente &ced = t.cedente;
    QString ag = obrigatorio(ced.agencia, 4, QStringLiteral("agência"), b);
    QString cart = obrigatorio(ced.carteira, 2, QStringLiteral("carteira"), b);
    QString conta = obrigatorio(ced.conta, 7, QStringLiteral("conta"), b);
    QString nn = sequencia(t.nossoNumero, 11, b);
    c.nossoNumero = nn;
    c.digitoNossoNumero = dvBradesco(cart + nn);
    c.carteira = cart;
    c.campoLivre = ag + cart + nn + conta + QLatin1Char('0');
    c.nossoNumeroImpresso = cart + QLatin1Char('/') + nn + QLatin1Char('-') + c.digitoNossoNumero;
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira, nn);
    c.agenciaCodigoCedente = ag + QLatin1Char('-') + ced.agenciaDigito.trimmed() + QLatin1Char('/')
        + conta + QLatin1Char('-') + ced.contaDigito.trimmed();
}

// ---- Itaú -----------------------------------------------------------------------------
// Free field: carteira (3), nosso número (8), DAC of agência/conta/carteira/número,
// agência (4), conta (5), DAC of agência/conta, "000". For the carteiras 126, 131, 146,
// 150 and 168 the number's DAC covers carteira and number only. The carteiras laid out
// with "seu número" and the customer code are not taken.
void montarItau(const Titulo &t, Calculo &c)
{
    const char *b = "341";
    const Cedente &ced = t.cedente;
    QString ag = obrigatorio(ced.agencia, 4, QStringLiteral("agência"), b);
    QString conta = obrigatorio(ced.conta, 5, QStringLiteral("conta"), b);
    QString cart = obrigatorio(ced.carteira, 3, QStringLiteral("carteira"), b);
    static const QStringList especiais = {"106", "107", "122", "142", "143", "195", "196", "198"};
    if (especiais.contains(cart))
        throw Erro(QStringLiteral("Carteira %1 do Itaú não é suportada na emissão de boletos.").arg(cart));
    static const QStringList soCarteira = {"126", "131", "146", "150", "168"};
    QString nn = sequencia(t.nossoNumero, 8, b);
    int dac = soCarteira.contains(cart) ? modulo10(cart + nn) : modulo10(ag + conta + cart + nn);
    int dacConta = modulo10(ag + conta);
    c.nossoNumero = nn;
    c.digitoNossoNumero = dig(dac);
    c.carteira = cart;
    c.campoLivre = cart + nn + dig(dac) + ag + conta + dig(dacConta) + QStringLiteral("000");
    c.nossoNumeroImpresso = cart + QLatin1Char('/') + nn + QLatin1Char('-') + dig(dac);
    // Itaú reports the eight digits alone; the carteira is printed beside them.
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, nn + QLatin1Char('-') + dig(dac), ced.carteira, nn);
    c.agenciaCodigoCedente = ag + QLatin1Char('/') + conta + QLatin1Char('-') + dig(dacConta);
}

// ---- Santander ------------------------------------------------------------------------
// Free field: "9", beneficiary code (7), nosso número (12) with its digit, IOF "0",
// carteira (3). Digit: modulo 11, weights 2..9; remainders 0 and 1 give 0.
void montarSantander(const Titulo &t, Calculo &c)
{
    const char *b = "033";
    const Cedente &ced = t.cedente;
    QString codigo = obrigatorio(ced.codigoCedente, 7, QStringLiteral("código do beneficiário"), b);
    QString cart = campo(ou(ced.carteira, QStringLiteral("101")), 3, QStringLiteral("carteira"), b);
    QString nn = sequencia(t.nossoNumero, 12, b);
    c.nossoNumero = nn;
    c.digitoNossoNumero = dig(dv11(nn));
    c.carteira = cart;
    c.campoLivre = QLatin1Char('9') + codigo + nn + c.digitoNossoNumero + QLatin1Char('0') + cart;
    c.nossoNumeroImpresso = nn + QLatin1Char('-') + c.digitoNossoNumero;
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira, nn);
    c.agenciaCodigoCedente = somenteDigitos(ced.agencia) + QLatin1Char('/') + codigo;
}

// ---- Banrisul -------------------------------------------------------------------------
// Two control digits: the first modulo 10, the second modulo 11 (weights 2..7) over the
// number and the first; remainder 1 moves the first digit up by one and computes again.
QString ncBanrisul(const QString &s)
{
    int d1 = modulo10(s);
    for (;;) {
        int r = somaModulo11(s + dig(d1), 2, 7) % 11;
        if (r == 0)
            return dig(d1) + QLatin1Char('0');
        if (r != 1)
            return dig(d1) + dig(11 - r);
        d1 = (d1 + 1) % 10;
    }
}

// Free field: product "2" (slips printed by the beneficiary), "1", agência (4),
// beneficiary code (7), nosso número (8), "40", two control digits of the 23 before.
void montarBanrisul(const Titulo &t, Calculo &c)
{
    const char *b = "041";
    const Cedente &ced = t.cedente;
    QString ag = obrigatorio(ced.agencia, 4, QStringLiteral("agência"), b);
    QString codigo = obrigatorio(ced.codigoCedente, 7, QStringLiteral("código do beneficiário"), b);
    QString nn = sequencia(t.nossoNumero, 8, b);
    QString base = QStringLiteral("21") + ag + codigo + nn + QStringLiteral("40");
    c.nossoNumero = nn;
    c.digitoNossoNumero = ncBanrisul(nn);
    c.carteira = ced.carteira.trimmed();
    c.campoLivre = base + ncBanrisul(base);
    c.nossoNumeroImpresso = nn + QLatin1Char('-') + c.digitoNossoNumero;
    // Banrisul reports the eight digits; its two control digits are not part of the key.
    c.nossoNumeroCompleto = nn;
    c.agenciaCodigoCedente = ag + QLatin1Char('/') + codigo;
}

// ---- Caixa ----------------------------------------------------------------------------
// Nosso número of 17: "1" registered or "2" without registration ("SR"), "4" issued by
// the beneficiary, 15 digits. Free field: beneficiary code (6) and its digit, number
// digits 3-5, the 1st, digits 6-8, the 2nd, digits 9-17, and a modulo-11 digit.
void montarCaixa(const Titulo &t, Calculo &c)
{
    const char *b = "104";
    const Cedente &ced = t.cedente;
    QString codigo = obrigatorio(ced.codigoCedente, 6, QStringLiteral("código do beneficiário"), b);
    QString seq = sequencia(t.nossoNumero, 15, b);
    QString nn = (ced.carteira.trimmed() == QLatin1String("SR") ? QStringLiteral("24") : QStringLiteral("14")) + seq;
    QString dvCodigo = dig(dv11(codigo));
    QString livre = codigo + dvCodigo + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3) + nn.at(1) + nn.mid(8, 9);
    c.nossoNumero = nn;
    c.digitoNossoNumero = dig(dv11(nn));
    c.carteira = ced.carteira.trimmed() == QLatin1String("SR") ? QStringLiteral("SR") : QStringLiteral("RG");
    c.campoLivre = livre + dig(dv11(livre));
    c.nossoNumeroImpresso = nn + QLatin1Char('-') + c.digitoNossoNumero;
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira,
                                                     QString::number(t.nossoNumero));
    c.agenciaCodigoCedente = somenteDigitos(ced.agencia) + QLatin1Char('/') + codigo + QLatin1Char('-') + dvCodigo;
}

// ---- Banco do Brasil ------------------------------------------------------------------
// Convênio of 4 or 6 digits: nosso número of 11 (convênio and sequence) with a modulo-11
// digit ("X" for 10); free field: number, agência (4), conta (8), carteira (2).
// Convênio of 7 digits: nosso número of 17 without digit; free field: six zeros, number,
// carteira.
QString dvBancoBrasil(const QString &s)
{
    int r = (11 - somaModulo11(s) % 11) % 11;  // the same as weights 9..2 and the remainder
    return r == 10 ? QStringLiteral("X") : dig(r);
}

void montarBancoBrasil(const Titulo &t, Calculo &c)
{
    const char *b = "001";
    const Cedente &ced = t.cedente;
    QString conv = somenteDigitos(ced.convenio);
    QString cart = obrigatorio(ced.carteira, 2, QStringLiteral("carteira"), b);
    c.carteira = cart;
    if (conv.size() == 7) {
        QString nn = conv + sequencia(t.nossoNumero, 10, b);
        c.nossoNumero = nn;
        c.campoLivre = QStringLiteral("000000") + nn + cart;
        c.nossoNumeroImpresso = nn;
        // No check digit: the number is reported whole.
        c.nossoNumeroCompleto = nn;
    } else if (conv.size() == 4 || conv.size() == 6) {
        QString ag = obrigatorio(ced.agencia, 4, QStringLiteral("agência"), b);
        QString conta = obrigatorio(ced.conta, 8, QStringLiteral("conta"), b);
        QString nn = conv + sequencia(t.nossoNumero, 11 - conv.size(), b);
        c.nossoNumero = nn;
        c.digitoNossoNumero = dvBancoBrasil(nn);
        c.campoLivre = nn + ag + conta + cart;
        c.nossoNumeroImpresso = nn + QLatin1Char('-') + c.digitoNossoNumero;
        c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira, nn);
    } else {
        throw Erro(QStringLiteral("Convênio \"%1\" inválido para o Banco do Brasil: informe 4, 6 ou 7 dígitos.")
                       .arg(ced.convenio.trimmed()));
    }
    c.agenciaCodigoCedente = somenteDigitos(ced.agencia) + QLatin1Char('-') + ced.agenciaDigito.trimmed()
        + QLatin1Char('/') + somenteDigitos(ced.conta) + QLatin1Char('-') + ced.contaDigito.trimmed();
}

// ---- Sicoob ---------------------------------------------------------------------------
// Free field: carteira (1), cooperativa (4), modalidade (2), beneficiary code (7),
// nosso número (7) with its digit, instalment "001". Digit: cooperativa, code (10) and
// number weighted 3, 1, 9, 7 from the left; remainders 0 and 1 give 0.
QString dvSicoob(const QString &s)
{
    static const int pesos[] = {3, 1, 9, 7};
    int soma = 0;
    for (int i = 0; i < s.size(); ++i)
        soma += s.at(i).digitValue() * pesos[i % 4];
    int r = soma % 11;
    return dig(r <= 1 ? 0 : 11 - r);
}

void montarSicoob(const Titulo &t, Calculo &c)
{
    const char *b = "756";
    const Cedente &ced = t.cedente;
    QString coop = obrigatorio(ced.agencia, 4, QStringLiteral("agência (cooperativa)"), b);
    QString codigo = obrigatorio(ced.codigoCedente, 7, QStringLiteral("código do beneficiário"), b);
    QString mod = campo(ou(ced.modalidade, QStringLiteral("01")), 2, QStringLiteral("modalidade"), b);
    QString cart = campo(ou(ced.carteira, QStringLiteral("1")), 1, QStringLiteral("carteira"), b);
    QString nn = sequencia(t.nossoNumero, 7, b);
    c.nossoNumero = nn;
    c.digitoNossoNumero = dvSicoob(coop + codigo.rightJustified(10, QLatin1Char('0')) + nn);
    c.carteira = cart;
    c.campoLivre = cart + coop + mod + codigo + nn + c.digitoNossoNumero + QStringLiteral("001");
    c.nossoNumeroImpresso = nn + QLatin1Char('-') + c.digitoNossoNumero;
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira, nn);
    c.agenciaCodigoCedente = coop + QLatin1Char('/') + codigo;
}

// ---- Sicredi --------------------------------------------------------------------------
// Nosso número: year (2) of the document date, byte "2", sequence (5) and a modulo-11
// digit over cooperativa, posto, beneficiary code and those 8 digits. Free field: "1"
// registered, "1" simple carteira, the 9-digit number, cooperativa (4), posto (2),
// code (5), "1" with an amount, "0", a modulo-11 digit (remainders 0 and 1 give 0).
QString dvSicredi(const QString &s)
{
    int r = somaModulo11(s) % 11;
    return dig(r <= 1 ? 0 : 11 - r);
}

void montarSicredi(const Titulo &t, Calculo &c)
{
    const char *b = "748";
    const Cedente &ced = t.cedente;
    QString coop = obrigatorio(ced.agencia, 4, QStringLiteral("agência (cooperativa)"), b);
    QString posto = obrigatorio(ced.agenciaDigito, 2, QStringLiteral("dígito da agência (posto)"), b);
    QString codigo = obrigatorio(ced.codigoCedente, 5, QStringLiteral("código do beneficiário"), b);
    QDate data = t.dataDocumento.isValid() ? t.dataDocumento : t.vencimento;
    QString base = QStringLiteral("%1").arg(data.year() % 100, 2, 10, QLatin1Char('0'))
        + QLatin1Char('2') + sequencia(t.nossoNumero, 5, b);
    QString dv = dvSicredi(coop + posto + codigo + base);
    QString livre = QStringLiteral("11") + base + dv + coop + posto + codigo + QStringLiteral("10");
    c.nossoNumero = base;
    c.digitoNossoNumero = dv;
    c.carteira = ced.carteira.trimmed().isEmpty() ? QStringLiteral("A") : ced.carteira.trimmed();
    c.campoLivre = livre + dvSicredi(livre);
    c.nossoNumeroImpresso = base.left(2) + QLatin1Char('/') + base.mid(2) + QLatin1Char('-') + dv;
    c.nossoNumeroCompleto = regraNossoNumeroCompleto(b, c.nossoNumeroImpresso, ced.carteira, base);
    c.agenciaCodigoCedente = coop + QLatin1Char('.') + posto + QLatin1Char('.') + codigo;
}

const RegraBanco kBancos[] = {
    {"237", "2", "Bradesco", 11, montarBradesco},
    {"341", "7", "Itaú", 8, montarItau},
    {"033", "7", "Santander", 12, montarSantander},
    {"041", "8", "Banrisul", 8, montarBanrisul},
    {"104", "0", "Caixa Econômica Federal", 15, montarCaixa},
    {"001", "9", "Banco do Brasil", 10, montarBancoBrasil},
    {"756", "0", "Sicoob", 7, montarSicoob},
    {"748", "X", "Sicredi", 5, montarSicredi},
};

QString semSeparadores(QString s)
{
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

const RegraBanco *regraBanco(const QString &numeroBanco)
{
    for (const RegraBanco &r : kBancos)
        if (numeroBanco == QLatin1String(r.numero))
            return &r;
    return nullptr;
}

const RegraBanco &regraBancoOuErro(const QString &numeroBanco)
{
    const RegraBanco *r = regraBanco(numeroBanco);
    if (!r)
        throw Erro(QStringLiteral("Banco \"%1\" não é suportado na emissão de boletos.").arg(numeroBanco));
    return *r;
}

QStringList bancosSuportados()
{
    QStringList l;
    for (const RegraBanco &r : kBancos)
        l << QString::fromLatin1(r.numero);
    return l;
}

Calculo calcular(const Titulo &t)
{
    const RegraBanco &r = regraBancoOuErro(t.cedente.numeroBanco);
    Calculo c;
    c.banco = QString::fromLatin1(r.numero);
    c.bancoComDigito = c.banco + QLatin1Char('-') + QString::fromLatin1(r.digito);
    c.nomeBanco = QString::fromUtf8(r.nome);
    r.montar(t, c);
    c.codigoBarras = montarCodigoBarras(c.banco, t.vencimento, t.valor, c.campoLivre);
    c.fatorVencimento = c.codigoBarras.mid(5, 4).toInt();
    c.linhaDigitavel = linhaDigitavel(c.codigoBarras);
    return c;
}

QString regraNossoNumeroCompleto(const QString &numeroBanco, const QString &campoFormatado,
                                 const QString &carteiraConta, const QString &nossoNumero)
{
    QString f = semSeparadores(campoFormatado);
    if (numeroBanco == QLatin1String("104")) {
        QString prefixo = carteiraConta.trimmed() == QLatin1String("SR") ? QStringLiteral("24") : QStringLiteral("14");
        return prefixo + nossoNumero.rightJustified(15, QLatin1Char('0'), true);
    }
    if (numeroBanco == QLatin1String("399"))
        return f.mid(3, 19);
    if (numeroBanco == QLatin1String("748"))
        return f;
    return f.left(f.size() - 1);
}

QString chaveRetorno(const QString &numeroBanco, const QString &carteira, const QString &nossoNumero)
{
    if (numeroBanco == QLatin1String("237"))
        return carteira + nossoNumero;
    if (numeroBanco == QLatin1String("104")) {
        QString c = carteira;
        if (!nossoNumero.isEmpty())
            c.remove(nossoNumero);
        return c + nossoNumero;
    }
    return nossoNumero;
}

} // namespace boleto
