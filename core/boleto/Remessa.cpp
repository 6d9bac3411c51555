#include "Remessa.h"

#include "CnabInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace boleto {

QString enderecoSacado(const Sacado &s)
{
    QString e = s.logradouro.trimmed();
    if (!s.numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + s.numero.trimmed();
    return e;
}

int tipoInscricao(const QString &cpfCnpj)
{
    QString d = somenteDigitos(cpfCnpj);
    if (d.isEmpty())
        return 0;
    return d.size() >= 12 ? 2 : 1;
}

QString especieCnab(const QString &especie, const QString &banco, int layout)
{
    QString e = especie.trimmed().toUpper();
    if (e.isEmpty())
        e = QStringLiteral("DM");
    struct Codigo { const char *sigla; const char *codigo; };
    auto buscar = [&](std::initializer_list<Codigo> tabela, const char *outros) {
        for (const Codigo &c : tabela)
            if (e == QLatin1String(c.sigla))
                return QString::fromLatin1(c.codigo);
        return QString::fromLatin1(outros);
    };
    if (layout == 240)
        return buscar({{"DM", "02"}, {"DS", "04"}, {"LC", "07"}, {"NP", "12"}, {"RC", "17"}, {"ND", "19"}}, "99");
    if (banco == QLatin1String("237"))
        return buscar({{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"LC", "10"}, {"ND", "11"}, {"DS", "12"}}, "99");
    if (banco == QLatin1String("341"))
        return buscar({{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "08"}, {"LC", "09"}, {"ND", "13"}}, "99");
    if (banco == QLatin1String("033"))
        return buscar({{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "06"}, {"LC", "07"}}, "01");
    return buscar({{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"}}, "01");
}

QByteArray montarRemessa(const Remessa &r)
{
    if (r.titulos.isEmpty())
        throw Erro(QStringLiteral("Nenhum boleto para gerar a remessa."));
    regraBancoOuErro(r.cedente.numeroBanco);
    if (r.cedente.cnab != QLatin1String("240") && r.cedente.cnab != QLatin1String("400"))
        throw Erro(QStringLiteral("Layout CNAB \"%1\" da conta inválido: informe 240 ou 400.").arg(r.cedente.cnab));
    if (r.cedente.cnab == QLatin1String("400") && !remessa400Disponivel(r.cedente.numeroBanco))
        throw Erro(QStringLiteral("Layout CNAB 400 não disponível para o banco \"%1\"; configure a conta com CNAB 240.")
                       .arg(r.cedente.numeroBanco));
    // Every title of the file is of the file's account.
    QList<Calculo> calculos;
    for (Titulo t : r.titulos) {
        t.cedente = r.cedente;
        calculos.append(calcular(t));
    }
    QStringList linhas;
    if (r.cedente.cnab == QLatin1String("240"))
        linhas = remessa240(r, calculos);
    else
        linhas = remessa400(r, calculos);
    QByteArray saida;
    for (const QString &l : linhas)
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
