#pragma once

// The rows a command prepares before it opens a screen: the new service order, the new
// receivable or payable of a cash entry, the import-settings row and the lookup list. The
// main window's commands use them, and so may any other screen that opens the same forms
// (the customer list opens the service-order form with the new-order defaults):
//
//     novaordemservico(PrincipalForm->AcessoQuery);   // DM_OS->OSQuery in insert state
//     ui::runModal("TCadOSForm", {}, this);
//
// Database errors propagate as db::DbError; nothing is left in insert state then.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace db { class Query; }

// The clock of the presets: the current local time, or what a test set.
QDateTime agora();
// Replaces the clock (tests); an empty function restores the real one.
void definirrelogio(std::function<QDateTime()> relogio);

// The service-order protocol for the pattern of CONFIG.OS_PADRAOPROTOCOLO: twelve digits,
// day month year hour minute for "DD.MM.AAAA.HH.MM", year month day hour minute for
// "AAAA.MM.DD.HH.MM"; empty for any other pattern.
QString nprotocolo(const QString &padrao, const QDateTime &quando);

// Opens DM_OS->OSQuery when closed and starts a new ORDEMSERVICO row with the defaults of
// the company's CONFIG row (DM->ConfigQuery) and of the user (acesso: the login's
// AcessoQuery, with LOGIN, IDFUNC, FUNCIONARIO, TECNICO, VENDEDOR); then reloads the order's
// products, services, outsourced services and hours empty.
void novaordemservico(const db::Query *acesso);

// Opens DM->ContasRecQuery when closed and starts a new receivable: DATACAD today,
// PARCELA "XX/XX", IDCREDIARIO 0.
void novacontareceber();
// Opens DM->ContasPagQuery when closed and starts a new payable: DATACAD today, PARCELA
// "XX/XX", ANEXOS "Não", FORNEORFUNC "Fornecedor".
void novacontapagar();

// Reopens DM->ImportaQuery and puts the single settings row into edit state, or starts it
// when there is none.
void prepararimportacao();

// Loads DM->GrupoFinQuery with the GRUPOFIN rows of one list code in one company, ordered
// by DESCRICAO.
void carregargrupofin(const QString &tipo, int empresa);
