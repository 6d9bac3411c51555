#pragma once

// The yes/no settings of a company (CONFIG), the check boxes of the settings dialog: the value
// stored for yes and for no, and what an empty value means. Every screen reads an empty
// setting as this table says, the dialog's box shows an empty one the same way and saves what
// it shows, a new database starts with the values, and the upgrade gives them to rows that
// have none.
//
//     if (!opcoesconfig::sim(QStringLiteral("EST_PERMNEGATIVO"))) { refuse a line beyond the stock; }
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Dataset; }

namespace opcoesconfig {

struct Opcao {
    QString coluna;
    QVariant sim;        // stored for yes ("S", or 1)
    QVariant nao;        // stored for no ("N", or 2)
    bool vaziosim;       // an empty value means yes
    QVariant vazio() const { return vaziosim ? sim : nao; }
};

const QList<Opcao> &opcoes();
// The setting of that column; nullptr when it is no yes/no setting.
const Opcao *opcao(const QString &coluna);
// True for an empty value (null or blank text).
bool vazio(const QVariant &valor);
// Whether the value of the setting means yes (an empty one as the table says).
bool sim(const QString &coluna, const QVariant &valor);
// Whether the current company's setting (DM->ConfigQuery) is yes.
bool sim(const QString &coluna);

// The current company's CONFIG row (DM->ConfigQuery); nullptr when it is not open or has no
// row. Every read of a setting goes through it: no row means "not set".
const db::Dataset *linha();
// A setting of the current company; an invalid QVariant when there is no row or no such column.
QVariant valor(const QString &coluna);
// The same as the dataset shows it as text; empty when not set.
QString texto(const QString &coluna);
// The same as a whole number (an empty value reads 0); padrao when not set.
qint64 inteiro(const QString &coluna, qint64 padrao = 0);

} // namespace opcoesconfig
