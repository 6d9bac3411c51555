#pragma once

// Bank-statement readers: OFX (SGML 1.x, where a value runs to the next tag, and XML 2.x, where
// it ends with its closing tag) and the older OFC. Both read the file by its tags, in any
// order and layout, tag names without regard to case:
//
//     TQXOFXReader r;
//     r.OFXFile = caminho;
//     if (!r.Process()) { ui::error(ui::ERRO, r.erro); return; }
//     for (int i = 0; i < r.Count(); ++i) lancar(r.Get(i));
//
// Amounts are read without regard to the workstation's locale: a point or a comma before the
// cents, and thousands separators of the other kind ("1.000,00", "1,000.00") are accepted.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

struct TOFXItem {
    QString MovType;   // TRNTYPE as written (DEBIT, CREDIT...)
    QDate MovDate;     // DTPOSTED
    double Value = 0;  // TRNAMT, negative for money out
    QString ID;        // FITID, the bank's identifier of the transaction
    QString Document;  // CHECKNUM (or CHKNUM)
    QString Desc;      // MEMO, or NAME when there is no MEMO
};

struct TOFCItem {
    int MovType = 0;
    QDate MovDate;
    double Value = 0;
    QString ID;
    QString Document;
    QString Desc;
};

class TQXOFXReader : public QObject {
    Q_OBJECT
public:
    explicit TQXOFXReader(QObject *owner = nullptr) : QObject(owner) {}

    QString OFXFile;
    int BankID = 0;
    QString AccountID;
    QString AccountType;
    double FinalBalance = 0;
    double InitialBalance = 0;
    // Why Process answered false.
    QString erro;

    // Reads the file; false (with erro and no items) when it does not exist, is not an OFX
    // statement, holds a value that cannot be read or ends before the statement closes.
    bool Process();
    int Count() const { return int(m_itens.size()); }
    const TOFXItem &Get(int i) const { return m_itens.at(i); }

private:
    QList<TOFXItem> m_itens;
};

class TQXOFCReader : public QObject {
    Q_OBJECT
public:
    explicit TQXOFCReader(QObject *owner = nullptr) : QObject(owner) {}

    QString OFCFile;
    int BankID = 0;
    QString AccountID;
    QString AccountType;
    double FinalBalance = 0;
    double InitialBalance = 0;
    QString erro;

    bool Process();
    int Count() const { return int(m_itens.size()); }
    const TOFCItem &Get(int i) const { return m_itens.at(i); }

private:
    QList<TOFCItem> m_itens;
};

namespace ofx {

// The longest transaction identifier a statement may carry, and the width of ICONTAS.NDOC.
inline constexpr int TAMANHO_FITID = 255;

// An amount as a statement writes it; false when it is not one.
bool lernumero(const QString &texto, double &valor);
// YYYYMMDD, anything after the eighth character ignored; invalid when it is no date.
QDate lerdata(const QString &texto);

} // namespace ofx

namespace db { class Transaction; }

// The import of a statement into an account: each transaction becomes a reconciled movement
// (CONCILIADA 1) unless the account already holds one with the same bank identifier (NDOC,
// compared whole); transactions without an identifier are always imported. Runs whole;
// answers how many movements were added.
int importarofx(db::Transaction *transacao, qint64 idconta, const TQXOFXReader &leitor,
                const QString &usuario = QString());
