#pragma once

// The pieces of the finance lists' filter rows (payables, receivables, cheques).
#include <QColor>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QWidget;

namespace listaconta {

// A titled row of radio buttons, ids 0.. in the order given, the marked one checked.
QGroupBox *grupo(QWidget *pai, const QString &titulo, const QStringList &itens, QButtonGroup *&botoes, int marcado);

// A line of the colour legend.
QLabel *legenda(QWidget *pai, const QString &texto, const QColor &cor);

} // namespace listaconta
