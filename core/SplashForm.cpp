/*
 * Draws the splash picture once, when the window is built, and copies the finished pixmap to the
 * window at each paint.
 */
#include "SplashForm.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TSplashForm *SplashForm = nullptr;

namespace {

QPixmap splashPicture()
{
    QPixmap pix(500, 280);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, 280);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x0b, 0x25, 0x3d));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(36);
    f.setBold(true);
    p.setFont(f);
    // The rectangle covers the whole picture, so the text is centred both ways.
    p.drawText(QRect(0, 0, 500, 280), Qt::AlignCenter, QStringLiteral("Brevant"));
    return pix;
}

} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(splashPicture())
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(500, 280);
    // Subtracting the window's own centre makes the two centres meet; with no primary screen the
    // window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
