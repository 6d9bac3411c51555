#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;
namespace db { class Dataset; }

namespace ui {

// "Excluir" of a register form: asks `pergunta` (title "Excluir", `padrao` the button Enter
// presses), then removes the current row of `q` and commits its transaction. `antes` runs
// first, in one savepoint with the removal (rows that go with it). A database error is shown
// and nothing is removed. True when the row was removed.
bool excluirregistro(db::Dataset *q, const QString &pergunta, QWidget *pai,
                     QMessageBox::StandardButton padrao = QMessageBox::No, const std::function<void()> &antes = {});

} // namespace ui
