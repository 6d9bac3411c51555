#pragma once

// The customer report form. Layout 1, the listing the customer list exports to PDF: the
// letterhead (CONFIG.CAB1 to CAB4), the title, and one line per row of DM.CliQuery as the
// list loaded it (code, name with the trade name in parentheses, the three phones, CPF/CNPJ,
// city/UF, contact). Created, filled, exported and freed without being shown; callers of
// other subsystems reach it through ui::ScreenRegistry ("TRelCliForm"), set "titulo" and
// call exportarpdf.
#include <QDialog>

class TRelCliForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString titulo MEMBER titulo)
public:
    explicit TRelCliForm(QWidget *parent = nullptr);

    QString titulo;   // the title label

    // Writes the listing to the PDF file; false (after a message) when it cannot.
    Q_INVOKABLE bool exportarpdf(const QString &arquivo);
};

extern TRelCliForm *RelCliForm;
