#pragma once

// Rows of a list frame ticked in a check column, for the frame's commands that act on many
// rows: the keys of the ticked rows, a check box painted in the column, ticked rows in bold,
// a click on the column ticking or unticking its row, and "Marcar Todos".
//
// Only rows the list has read can be ticked ("Marcar Todos" reads the rest of the search
// first), and when the list is read again (a new search, a sort, a refresh after a command)
// the ticks stay on the rows of the new reading and go from the others: the ticked rows are
// always rows the user can see, and a command takes exactly those, in grid order.
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>

class QAbstractButton;
class QToolButton;

namespace ui {

class FrameLista;

class MarcasLista {
public:
    explicit MarcasLista(FrameLista *frame) : m_frame(frame) {}

    // The key field of a row and the grid column (index into the frame's columns) that shows
    // the box; icons the grid already draws in other columns stay. Call after the frame's
    // configuration and its own icons.
    void configurar(const QString &campoChave, int coluna);
    // The "Marcar Todos" button (checkable): a click ticks every row of the search or none.
    QToolButton *criarbotaotodos();

    void alternar(int row);
    // Every row of the search (read to its end), or none.
    void todas(bool marcar);
    // The ticked rows (indices of the list) and their keys, in grid order.
    QList<int> linhas() const;
    QList<qint64> chaves() const;

    bool contains(qint64 chave) const { return m_chaves.contains(chave); }
    qsizetype size() const { return m_chaves.size(); }
    bool isEmpty() const { return m_chaves.isEmpty(); }
    void clear();

    // The check box picture (ticked or empty).
    static QIcon caixa(bool marcada);

private:
    qint64 chave(int row) const;
    // After the list was read again: the ticks of rows no longer read go.
    void relida();
    void atualizar();

    FrameLista *m_frame;
    QString m_campo;
    int m_coluna = -1;
    QAbstractButton *m_todos = nullptr;
    QSet<qint64> m_chaves;
};

} // namespace ui
