#pragma once

// The chart-of-accounts picker ("Localizar Plano de Conta", TBuscaPlanoContaForm, registered
// by the finance screens) as the forms of every subsystem call it: it lists the accounts of
// one group and answers the one the user chose. The caller writes the choice into its own
// row; the picker writes into nothing.
//
//     if (const auto p = escolherplanoconta(QStringLiteral("Despesas"), this)) {
//         DM->ContasPagQuery->setValue("IDPLANOCONTA", p->idplanoconta);
//         DM->ContasPagQuery->setValue("GRUPO", p->descricao);
//     }
#include <QString>
#include <optional>

class QWidget;

struct PlanoContaEscolhido {
    qint64 idplanoconta = 0;
    QString descricao;  // PLANODECONTA.DESCRICAO, what GRUPO columns copy
};

// Opens the picker for the group ("Receitas" or "Despesas"); nothing when the user closed it
// without a row (or when the picker is not part of this program: the user is told).
std::optional<PlanoContaEscolhido> escolherplanoconta(const QString &tipo, QWidget *parent = nullptr);
