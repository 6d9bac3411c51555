#pragma once

#include <QWidget>

// Borderless splash shown while the schema upgrade runs: one 500 x 280 picture,
// centred on the screen; no controls.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

extern TSplashForm *SplashForm;
