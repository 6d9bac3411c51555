#pragma once

// "Históricos da OS": the situations an order went through (DM_OS->OSHistQuery, opened by the
// edit form on the order's rows) and its registration and web stamps. Read-only.
#include <QDialog>

#include "ui/DBControls.h"

class TOSHistoricosForm : public QDialog {
    Q_OBJECT
public:
    explicit TOSHistoricosForm(QWidget *parent = nullptr);

    ui::DBGrid *DBGrid1;
    ui::DBEdit *ed_datacad, *ed_usuariocad, *ed_dataalt, *ed_usuarioalt, *ed_webdatapost, *ed_webdataatualiza;
};

extern TOSHistoricosForm *OSHistoricosForm;
