#pragma once

// The one date editor of the screens (filters, forms, grid cells). After one click anywhere
// in it, or Tab into it, the whole text is selected, so that what the user types replaces
// it: "17012027", "170127", "17/01/2027" and "17/01/27" all give 17/01/2027 once the user
// leaves the field (Tab, Enter or a click elsewhere). The button at its right end opens a
// calendar on the date shown (today when empty).
//
//     auto *d = new ui::DateEdit(QDate::currentDate(), this);
//     connect(d, &ui::DateEdit::dateChanged, this, &Tela::pesquisar);
//     ... d->date() ...
#include <QDate>
#include <QLineEdit>
#include <functional>

namespace ui {

// Gives a line edit the typing of a date editor: digits and "/", "." or "-" only, the text
// selected by the first click, and the calendar button, whose choice goes to escolhida.
void comportamentodata(QLineEdit *edit, std::function<void(const QDate &)> escolhida);

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);

    // The date typed (read at once, even before the user leaves the field); while the text
    // is no date, the last date the field held. Invalid when the field is empty.
    QDate date() const;
    // Shows the date (an invalid one empties the field when empty is allowed).
    void setDate(const QDate &date);
    // Whether the field may be left empty ("no date"); by default it may not, and an emptied
    // field gets its last date back.
    void setEmptyAllowed(bool allowed) { m_vazia = allowed; }
    bool emptyAllowed() const { return m_vazia; }

signals:
    // The date changed, by typing (when the user leaves the field), the calendar or setDate.
    void dateChanged(const QDate &date);

private:
    void concluir();
    QDate m_data;
    bool m_vazia = false;
};

} // namespace ui
