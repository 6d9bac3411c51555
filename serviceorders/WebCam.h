#pragma once

// "WebCam": takes a still picture with the workstation's camera and, for `tipo` "os", files
// it as an attachment of the current service order (a row of DM_OS->OSImagensQuery posted in
// that dataset's transaction, so it is committed with the order, and the bitmap moved to the
// attachment's file name).
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class TCamera;

class TWebcamForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString tipo MEMBER tipo)
public:
    explicit TWebcamForm(QWidget *parent = nullptr);
    ~TWebcamForm() override;

    TCamera *Camera1;
    QLabel *img_preview;
    QPushButton *bt_capturar, *bt_confirmar, *bt_cancelar;

    // "os" files the snapshot under the current order; anything else only closes.
    QString tipo;
    // The display copy of the last capture (640 × 480, JPEG in memory).
    QImage exibicao;
    // The attachment file written by "Confirmar" (empty until then).
    QString arquivo;

    void bt_capturarClick();
    void bt_confirmarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_ativada = false;
    bool m_capturada = false;
};

extern TWebcamForm *WebcamForm;
