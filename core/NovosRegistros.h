#pragma once

// The rows a command prepares before it opens a screen: the new service order, the new
// receivable or payable of a cash entry, the import-settings row and the lookup list. The
// main window's commands use them, and so may any other screen that opens the same forms
// (the customer list opens the service-order form with the new-order defaults):
//
//     abrirnovaos(AberturaOS::Cliente, this, cod, razao);   // DM_OS->OSQuery in insert state, then TCadOSForm
//
// Database errors propagate as db::DbError; nothing is left in insert state then.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
namespace db { class Query; }

// The clock of the presets: the current local time, or what a test set.
QDateTime agora();
// Replaces the clock (tests); an empty function restores the real one.
void definirrelogio(std::function<QDateTime()> relogio);

// The service-order protocol for the pattern of CONFIG.OS_PADRAOPROTOCOLO: twelve digits,
// day month year hour minute for "DD.MM.AAAA.HH.MM", year month day hour minute for
// "AAAA.MM.DD.HH.MM"; empty for any other pattern.
QString nprotocolo(const QString &padrao, const QDateTime &quando);

// The six places that start a new service order. They share the new-order defaults and
// differ in a few of them:
//   Lista      the service-order list's "Nova OS"            VLKM, HORAINI
//   Principal  the main window's "Abrir OS"                  HORAINI (no VLKM)
//   Cliente    the customer list's "Ordem de Serviço"        VLKM and the customer (no HORAINI)
//   Varias     several orders for one customer               neither VLKM nor HORAINI
//   Contratos  one order per customer contract               neither VLKM nor HORAINI
//   Orcamento  a quotation turned into a service order       VLKM, HORAINI
enum class AberturaOS { Lista, Principal, Cliente, Varias, Contratos, Orcamento };

// Starts a new ORDEMSERVICO row in DM_OS->OSQuery (appended after a row with a key, else
// inserted at the cursor) with the defaults of the company's CONFIG row (DM->ConfigQuery), of
// the user (acesso: the login's AcessoQuery, with LOGIN, IDFUNC, FUNCIONARIO, TECNICO,
// VENDEDOR) and of the opener; a closed OSQuery is opened empty first, never on every
// company's orders. The openers that show the edit form (Lista, Principal, Cliente) also
// reload the order's products, services, outsourced services and hours empty. The clock is
// agora().
void novaordemservico(const db::Query *acesso, AberturaOS origem = AberturaOS::Principal,
                      const QVariant &codcli = QVariant(), const QVariant &nomecli = QVariant());

// What the Lista, Principal and Cliente openers run: refuses a user whose OS_OS_CAD is 2
// ("Sem permissão de acesso."), starts the new order and shows the edit form "TCadOSForm" of
// ui::ScreenRegistry on it; a row the form left unsaved is dropped. False when refused, not
// available or failed (the message was shown).
//
//     abrirnovaos(AberturaOS::Cliente, this, lista->value("COD"), lista->value("RAZAO"));
bool abrirnovaos(AberturaOS origem, QWidget *parent = nullptr, const QVariant &codcli = QVariant(),
                 const QVariant &nomecli = QVariant());

// Shows an existing order in the edit form (the receivables list's "Informações do Pedido /
// OS" and the service-order list's "Alterar"): DM_OS->OSQuery reopened on the order, the form
// created, the order put in edit state and its four kinds of lines loaded, "Imagens /
// Arquivos" enabled, the form's situacao_atual set to the order's situation, "Históricos da
// OS" enabled when the user's OS_OS_HIST is 1. False when the order does not exist.
// With atribuir (the list's "Alterar"), an order not in the conclusion situation without a
// technician gets the user's employee when that one is a technician, likewise the salesman.
bool abrirordemservico(qint64 idordem, QWidget *parent = nullptr, bool atribuir = false);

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
