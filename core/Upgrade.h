#pragma once

// Building and upgrading the database schema described by core/schema.
#include <QStringList>
#include <chrono>
#include <functional>

#include "Schema.h"

namespace db { class Transaction; }

// Start-up upgrade: unless the first argument after the program name is "-sc" (trimmed,
// compared with case), shows the splash, waits three seconds and runs every upgrade step.
// A failing step's error propagates (the steps after it are not run); the splash is freed
// either way.
void atualizarbanco(db::Transaction *transaction, const QStringList &arguments);

// Replaces passwords kept as typed by an older database (USUARIOS.SENHA,
// CONFIG.SENHAMASTER) with their hashes; answers how many were replaced.
int protegersenhas(db::Transaction *transaction);

// Widens the columns that keep encrypted secrets (EMAIL.SENHA, CONFIG.OSWSENHA) where an
// older database keeps them narrower than their encrypted form needs.
void alargarsegredos(db::Transaction *transaction);

// Widens ICONTAS.NDOC, where an older database keeps it at 20 characters, to hold a bank
// statement's whole transaction identifier.
void alargarextrato(db::Transaction *transaction);

// Has the engine measure again how selective every index of these tables is (of every table
// when none is named), committing; answers how many indexes it measured. Until then the engine
// chooses its plans by what it measured when the table was created (empty): after many rows
// arrive at once (an import, a database filled after it was created), call this.
int medirindices(db::Transaction *transaction, const QStringList &tabelas = {});

// The indexes never measured on tables that now have rows: measured (see medirindices);
// answers how many. Nothing to do on a new database, nor on one measured before.
int medirindicesnovos(db::Transaction *transaction);

// The pause with the splash up before the steps. Tests put their own in place (an empty one:
// the thread sleeps); answers the one replaced.
using PausaInicio = std::function<void(std::chrono::milliseconds)>;
PausaInicio definirpausainicio(PausaInicio pausa);

// True when the arguments ask for the quiet start ("-sc" first).
bool inicioSilencioso(const QStringList &arguments);

// Runs the upgrade steps in order; answers how many created something.
int executarpassos(db::Transaction *transaction, const schema::Description &d = schema::description());

// One step: tests the system tables for the step's generator, table, column or view and creates
// it when missing, committing at once. Answers true when it created something. A failed
// creation is rolled back (retaining) before its error propagates, so that the shared
// transaction does not carry it into the next commit.
bool verificarestrutura(db::Transaction *transaction, int stepIndex,
                        const schema::Description &d = schema::description());

// Creates every table, generator (at 0), view and trigger on an empty database, then commits.
void criarestrutura(db::Transaction *transaction, const schema::Description &d = schema::description());

// Fills CIDADES with Brazil's municipalities when the table is empty, then commits; answers
// how many were written (0 when the table already had rows).
int carregarcidades(db::Transaction *transaction);

// Starting CONFIG and CONFIGCLI rows of a company (keys from their generators), committed.
void criarconfiguracao(db::Transaction *transaction, int empresa);
