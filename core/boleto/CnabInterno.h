#pragma once

// Between the remittance/return front ends and the layouts of each CNAB size.

#include "Bancos.h"
#include "Cnab.h"
#include "CodigoBarras.h"
#include "Remessa.h"
#include "Retorno.h"

#include <QStringList>
#include <vector>

namespace boleto {

QStringList remessa240(const Remessa &r, const QList<Calculo> &calculos);
QStringList remessa400(const Remessa &r, const QList<Calculo> &calculos);
bool remessa400Disponivel(const QString &banco);
Retorno retorno240(const QStringList &linhas, const Cedente &conta);
Retorno retorno400(const QStringList &linhas, const Cedente &conta);

// Every record table, for the check that each covers its record exactly.
std::vector<const Leiaute *> leiautes240();
std::vector<const Leiaute *> leiautes400();

// Shared pieces.
QString enderecoSacado(const Sacado &s);        // street, number
int tipoInscricao(const QString &cpfCnpj);      // 1 CPF, 2 CNPJ, 0 none
QString especieCnab(const QString &especie, const QString &banco, int layout);

} // namespace boleto
