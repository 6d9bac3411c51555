#pragma once

// Customer listings: layout 1 the customers frame's "Listagem em PDF" over DM.CliQuery as the
// frame leaves it (title "QRLabel3", the property titulo); layout 2 the customer list and
// the birthdays ("CliQuery"; "QRTitRep2", "qrl_empresa"; "QRLabel14" the date heading and
// "QRDBText21" the date field it prints, DATACAD unless told otherwise); layout 3 the
// customers by their purchases ("CliVendQuery"; "QRTitRep3", "qrl_empresa2").
#include "RelForm.h"

class TRelCliForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelCliForm(QWidget *parent = nullptr);
    db::Query *CliQuery;
    db::Query *CliVendQuery;

    QString titulo() const override { return caption(QStringLiteral("QRLabel3")); }
    void setTitulo(const QString &t) override { setCaption(QStringLiteral("QRLabel3"), t); }

protected:
    void construir(report::Report &r, int layout) override;
};

// The form while it lives, when it was created through ui::ScreenRegistry::registerModal.
extern TRelCliForm *RelCliForm;
