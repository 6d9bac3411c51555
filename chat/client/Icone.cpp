/*
 * Paints a speech balloon with three white dots at 16, 32 and 64 pixels and gathers the pixmaps in
 * one QIcon, so Qt can pick a fitting size.
 */
#include "Icone.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace chat {

QIcon iconechat()
{
  QIcon icone;
  for (const int lado : {16, 32, 64}) {
    QPixmap imagem(lado, lado);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are on a 16-unit grid: at 32 pixels u is 2, so the 14 by 10 body becomes 28 by
    // 20 pixels.
    const qreal u = lado / 16.0;
    QPainterPath balao;
    balao.addRoundedRect(QRectF(1 * u, 1.5 * u, 14 * u, 10 * u), 3 * u, 3 * u);
    QPainterPath ponta;
    ponta.moveTo(4 * u, 10 * u);
    ponta.lineTo(3.5 * u, 14.5 * u);
    ponta.lineTo(8 * u, 10 * u);
    ponta.closeSubpath();
    // The tail overlaps the body; merely adding it to the same path would leave the overlap
    // unfilled under the default odd-even rule.
    p.fillPath(balao.united(ponta), QColor(0x1f, 0x6f, 0xb2));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (const qreal x : {4.5, 8.0, 11.5})
      p.drawEllipse(QPointF(x * u, 6.5 * u), 1.2 * u, 1.2 * u);
    p.end();
    icone.addPixmap(imagem);
  }
  return icone;
}

} // namespace chat
