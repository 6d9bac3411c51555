#pragma once
// The chat programs' one way to show a message box. Tests swap the shower to record
// and answer what would have been shown.

#include <QString>
#include <functional>

class QWidget;

namespace chat {

enum class Icone { Informacao, Aviso, Erro };

struct Mensagem {
  QString titulo;
  QString texto;
  Icone icone;
};

using Exibidor = std::function<void(QWidget* pai, const Mensagem&)>;

// Shows a modal message box with one "OK" button and waits until it is closed.
void mostrarmensagem(QWidget* pai, const QString& titulo, const QString& texto, Icone icone);

// Replaces the shower (an empty one restores the message box) and returns the previous.
Exibidor trocarexibidor(Exibidor novo);

} // namespace chat
