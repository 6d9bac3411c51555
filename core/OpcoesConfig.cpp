/*
 * Holds the table of yes/no settings and reads the current company's settings row. opcoes builds
 * the table once, opcao searches it, and the two-argument sim uses the entry found to interpret a
 * value. Reads of the row pass through linha and then campo, which also checks the column, so a
 * closed dataset or an absent column yields a default. The one-argument sim joins both halves.
 */
#include "OpcoesConfig.h"

#include "DM.h"
#include "db/Dataset.h"

namespace opcoesconfig {

namespace {

Opcao sn(const char *coluna, bool vaziosim)
{
    return Opcao{QString::fromLatin1(coluna), QStringLiteral("S"), QStringLiteral("N"), vaziosim};
}

} // namespace

const QList<Opcao> &opcoes()
{
    // An empty value means what the screens have always done with it: the print models, the
    // tabs and the rights of the sales order and quotation that were on unless set to "N"
    // stay on; everything else is off, selling beyond the stock included.
    static const QList<Opcao> lista = [] {
        QList<Opcao> l;
        for (const char *c : {"TIMB_COMPRA", "TIMB_ORCAMENTO", "TIMB_COTACAO", "TIMB_VENDA"})
            l << sn(c, false);
        // These two are stored as integers. sim compares text, so a stored 1 matches as "1"
        // whether it arrives as a number or as text.
        l << Opcao{QStringLiteral("USACREDIARIO"), 1, 2, true} << Opcao{QStringLiteral("USABOLETO"), 1, 2, true};
        for (const char *c : {"V_MOD_A1", "V_MOD_A2", "V_MOD_MAT1", "V_MOD_MAT2", "V_MOD_CUPOM", "V_PERM_PLANOPERS",
                              "V_PERM_ALTPRECO", "V_PERM_DESCTOT", "V_ABANOTAS", "V_ABAENTREGA", "V_ABASERV"})
            l << sn(c, true);
        for (const char *c : {"V_PERM_DATA", "V_PERMVENDEDOR", "EST_PERMNEGATIVO"})
            l << sn(c, false);
        for (const char *c : {"O_PERM_DATA", "O_PERM_ALTPRECO", "O_PERM_DESCTOT", "O_PERMVENDEDOR", "O_CALCIPI",
                              "O_CALCICMSST"})
            l << sn(c, true);
        for (const char *c : {"O_INFOPROD", "O_MAXIMIZA", "O_VABA_CLIENTE"})
            l << sn(c, false);
        for (const char *c : {"OS_PERM_IMPRESSAOREC", "OS_ABA_TERCERIZADOS", "OS_CONTROLEHORAS", "OS_MOD1_ATIVA",
                              "OS_MOD2_ATIVA", "OS_MOD3_ATIVA", "OS_MOD4_ATIVA", "OS_MOD5_ATIVA", "OS_MOD6_ATIVA"})
            l << sn(c, true);
        for (const char *c : {"OS_PERM_ALTDATACAD", "OS_PERM_ALTOSCONC", "OS_PERM_ALT_PRAZO", "OS_PERM_CONCFAT",
                              "OS_DATACONC", "OS_PERMALTPRECO", "OS_PERMALTPRECOS", "OS_CPF_OBRIGATORIO",
                              "OS_BAIXAPROD_MANUAL", "OS_CAMPOS", "OS_PERM_ALTPROTOCOLO"})
            l << sn(c, false);
        l << Opcao{QStringLiteral("OSWENVIAEMAIL"), QStringLiteral("1"), QStringLiteral("2"), false};
        return l;
    }();
    return lista;
}

const Opcao *opcao(const QString &coluna)
{
    // The pointer leads into the static list, which is not changed once built, so it stays valid
    // and the caller must not delete it.
    for (const Opcao &o : opcoes())
        if (o.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

bool vazio(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull() || valor.toString().trimmed().isEmpty();
}

bool sim(const QString &coluna, const QVariant &valor)
{
    const Opcao *o = opcao(coluna);
    // An empty V_ABASERV is yes and an empty V_PERM_DATA is no; a column outside the table is no
    // when empty. Otherwise only the exact yes value counts, so USABOLETO holding 2 is no, and so
    // is a lower-case "s".
    if (vazio(valor))
        return o && o->vaziosim;
    return valor.toString().trimmed() == (o ? o->sim.toString() : QStringLiteral("S"));
}

bool sim(const QString &coluna)
{
    // Without a row or column valor gives an invalid QVariant, which vazio takes as empty, so the
    // table's default decides.
    return sim(coluna, valor(coluna));
}

const db::Dataset *linha()
{
    const db::Dataset *c = DM ? DM->ConfigQuery : nullptr;
    return c && c->active() && c->recNo() >= 0 ? c : nullptr;
}

namespace {

// Answers the whole dataset, not the field; the readers below turn nullptr into their own default.
const db::Dataset *campo(const QString &coluna)
{
    const db::Dataset *c = linha();
    return c && c->hasField(coluna) ? c : nullptr;
}

} // namespace

QVariant valor(const QString &coluna)
{
    const db::Dataset *c = campo(coluna);
    return c ? c->value(coluna) : QVariant();
}

QString texto(const QString &coluna)
{
    const db::Dataset *c = campo(coluna);
    return c ? c->asString(coluna) : QString();
}

qint64 inteiro(const QString &coluna, qint64 padrao)
{
    const db::Dataset *c = campo(coluna);
    return c ? c->asInteger(coluna) : padrao;
}

} // namespace opcoesconfig
