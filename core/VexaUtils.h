#pragma once

// Free routines shared by the screens: amounts in words, CPF/CNPJ check digits and
// formatting, the reversible text scrambler, the search-result cap, the adapter address.

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The amount in Portuguese words, with reais and centavos ("dois reais e cinquenta
// centavos"). A negative amount reads as "menos " and the words of its absolute value;
// a fraction that rounds to 100 centavos carries into the reais (0.999 gives "um real").
QString valorextenso(double valor);

// The text without any occurrence of the listed texts, the longest ones removed first.
QString removerstrings(const QString &texto, const QStringList &remover);

// True when the text (with or without "." and "-") is a CPF of 11 digits whose check
// digits are right; a number of eleven equal digits is refused.
bool validarcpf(const QString &texto);

// True when the first 14 characters of the text are the digits of a CNPJ whose check
// digits are right. Separators are not removed.
bool validarcnpj(const QString &texto);

// The digits of the text as "999.999.999-99" (padded with zeros on the left), or empty
// when the text has 9 characters or fewer.
QString formatarcpf(const QString &texto);

// The digits of the text as "99.999.999/9999-99" (padded with zeros on the left), or
// empty when the text has 11 characters or fewer.
QString formatarcnpj(const QString &texto);

// Reversible scrambler: mode "C" scrambles the text into capital hexadecimal digits
// (a random seed first, so each call gives another result), mode "D" restores it.
// Any other mode, or an empty text, gives an empty result. Mode "D" throws
// std::invalid_argument when the text is not pairs of hexadecimal digits.
// The key is the one configured in config.ini (see chavecriptografia).
QString criptografar(const QString &modo, const QString &texto);
// The same with an explicit key (characters with codes 1 to 255).
QString criptografar(const QString &modo, const QString &texto, const QString &chave);

// The key the scrambler uses when none is configured.
extern const QString CHAVECRIPTOGRAFIA_PADRAO;
// Name of the config.ini key, in section "geral", that replaces the default key.
extern const QString CHAVECRIPTOGRAFIA_INI;
// The scrambler key set in config.ini beside the executable; the default key when the
// file, the setting or a usable value (characters with codes 1 to 255) is missing.
QString chavecriptografia();

// Runs the counting select (one row, an integer column "totreg") with its named
// parameters on DM.LimiteRegQuery and answers true when the count is within the cap,
// CONFIG.LIMITEREG of the current company (500 when 0 or empty). Over the cap, shows
// "Sua busca retornou mais de <cap> registros." under "ATENÇÃO" and answers false.
// Database errors, and a select without "totreg", propagate as db::DbError.
bool verificarlimitereg(const QString &sql, const QVariantMap &params = {});
// The cap itself, and its check of a number of rows already known (the same message).
qint64 limitereg();
bool dentrodolimitereg(qint64 total);

// The address of the workstation's network adapter as "AA-BB-CC-DD-EE-FF", or empty.
QString obtermac();

// A number by a picture pattern: "0" a digit, "#" an optional digit, "." the decimal point,
// "," anywhere in the integer part turns thousands grouping on, anything else (or text in
// quotes) is copied as it stands; up to three sections "positive;negative;zero". The signs are
// the workstation's (QLocale()): formatfloat("R$ #,##0.00", 1234.5) gives "R$ 1.234,50" in
// Brazil. Halves round away from zero; a negative value without its own section gets "-"
// in front.
QString formatfloat(const QString &formato, double valor);

// Money as every screen shows it: "R$ 1.234,56", a negative amount "-R$ 275,00" (as
// formatfloat("R$ #,##0.00") gives it), with casas decimals (2 unless a price setting says
// otherwise), Brazilian signs whatever the workstation's locale.
QString formatarmoeda(double valor, int casas = 2);

// The unit-price pattern of the documents by CONFIG.CASASDEC_PROD: "R$ #,##0.00" for 2,
// "R$ #,###0.000" for 3 ... six decimals at most; any other value gives two decimals.
// Without the currency sign for the text prints.
QString mascaracasasdec(int casasdec, bool moeda = true);

// The text without trailing blanks and without leading blanks and zeros, keeping at
// least its last character ("000" gives "0", " 0012 " gives "12").
QString removerzerosesquerda(const QString &texto);

// The text as Windows-1252, each accented letter replaced by its base letter (À..Ä A, Ç C,
// È..Ë E, Ì..Ï I, Ñ N, Ò..Ö O, Ù..Ü U and the small ones: "Ação" gives "Acao"), and every
// other character outside backspace, line feed, carriage return and 32..126 replaced by a
// blank: the result is plain ASCII, as the text prints and the bank files need it.
QString RemoverAcentos(const QString &texto);
