#pragma once

// A money field of the finance dialogs: typed as "1.234,56", "1234,56" or "-5" and shown as
// "1.234,56" once the user leaves it.
#include <QLineEdit>

class CampoValor : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoValor(QWidget *parent = nullptr);
    // The amount typed, rounded to the cent (0 for an empty or unreadable text).
    double valor() const;
    void setValor(double valor);
    // The text read as an amount; false when it is not one.
    static bool lervalor(const QString &texto, double &valor);

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
