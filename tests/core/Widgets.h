#pragma once

// Test helper: the real widgets of a screen, found by their objectName.
#include <QObject>
#include <stdexcept>
#include <string>

template <class T>
T *filho(const QObject *pai, const char *nome)
{
    T *w = pai->findChild<T *>(QString::fromLatin1(nome));
    if (!w)
        throw std::runtime_error(std::string("no child named ") + nome);
    return w;
}
