#pragma once

// The window of a document form that edits one document and nothing around it: its first show
// is no unsaved work (what the opener set up), Escape or the window's close button ask before
// throwing unsaved work away, and any end but "Gravar" (accept) undoes the document.
#include <QDialog>

#include "Documento.h"

class DialogoDocumento : public QDialog {
    Q_OBJECT
public:
    // doc may be a member of the form not built yet: it is only used once the form shows.
    DialogoDocumento(Documento &doc, QWidget *parent);

    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Documento &m_documento;
    bool m_mostrado = false;
};
