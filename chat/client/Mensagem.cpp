/*
 * Passes each message to one replaceable function shared by the whole program, which is the modal
 * box until another is set.
 */
#include "Mensagem.h"

#include <QMessageBox>
#include <utility>

namespace chat {
namespace {

void caixa(QWidget* pai, const Mensagem& m)
{
  const QMessageBox::Icon icone = m.icone == Icone::Erro  ? QMessageBox::Critical
                                : m.icone == Icone::Aviso ? QMessageBox::Warning
                                                          : QMessageBox::Information;
  QMessageBox box(icone, m.titulo, m.texto, QMessageBox::Ok, pai);
  box.exec();
}

Exibidor& exibidor()
{
  // Created on the first call, so it does not depend on the order of static initialisation.
  static Exibidor atual = caixa;
  return atual;
}

} // namespace

void mostrarmensagem(QWidget* pai, const QString& titulo, const QString& texto, Icone icone)
{
  exibidor()(pai, Mensagem{titulo, texto, icone});
}

Exibidor trocarexibidor(Exibidor novo)
{
  // Calling an empty std::function throws, so the stored one is kept callable at all times.
  if (!novo)
    novo = caixa;
  return std::exchange(exibidor(), std::move(novo));
}

} // namespace chat
