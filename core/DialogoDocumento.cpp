/*
 * Ties the end of the window to the document: accept and reject both lead to done, where any
 * result but Accepted cancels the document before the dialog closes.
 */
#include "DialogoDocumento.h"

#include "ui/Messages.h"

DialogoDocumento::DialogoDocumento(Documento &doc, QWidget *parent)
    : QDialog(parent), m_documento(doc)
{
}

void DialogoDocumento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        // Showing the window again must not forget what the user typed meanwhile.
        m_mostrado = true;
        m_documento.esquecer();
    }
}

void DialogoDocumento::reject()
{
    if (m_documento.podefechar(this))
        QDialog::reject();
}

void DialogoDocumento::done(int r)
{
    if (r != QDialog::Accepted) {
        try {
            m_documento.cancelar();
        } catch (const std::exception &e) {
            // A failed undo is reported, and the window still closes.
            ui::error(ui::ERRO, Documento::texto(e), this);
        }
    }
    QDialog::done(r);
}
