#pragma once

// Service-order listing in three layouts: 1 "Detalhado Lista" (query "OSQuery", captions
// "QRTitRep1", "QRSubTitRep1", "qrl_empresa", totals "qrTOTPROD" / "qrTOTSERV" / "qrTOT"),
// 2 "Técnico x OSs" (query "OSTECQuery": TECNICO and the count in IDORDEM; captions
// "QRTitRep5", "QRSubTitRep5", "qrl_empresa5", "QRTotRep5"), 3 "Resumido" ("QRTitRep2",
// "QRSubTitRep2", "qrl_empresa2").
#include "RelForm.h"

class TRelOSs2Form : public TRelForm {
    Q_OBJECT
public:
    explicit TRelOSs2Form(QWidget *parent = nullptr);
    db::Query *OSQuery;
    db::Query *OSTECQuery;
    // Layout 1 prints the defect and repair texts.
    bool defeitoreparo = false;

protected:
    void construir(report::Report &r, int layout) override;
};
