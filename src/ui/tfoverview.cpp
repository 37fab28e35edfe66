/*
 * Paints the overview screen, which has no title and no controls: a vertical sky gradient, rows of
 * faint application-icon tiles, and a dark ribbon with a rounded blue banner holding the
 * translated tagline. The tile pixmap is made once, at the first paint, and reused by every later
 * paint.
 */
#include "ui/tfoverview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/icons.h"

namespace kestrova::ui {

// An empty title is passed on to Screen.
TFOverView::TFOverView(QWidget* area) : Screen(QString(), area) {}

QString TFOverView::BannerText() { return tr("A new integrated Flight Simulator log Reporter"); }

void TFOverView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(232, 240, 250));
    sky.setColorAt(1, QColor(170, 195, 225));
    p.fillRect(rect(), sky);

    // The decorative area: rows of small tiles, every other row shifted.
    if (tile_.isNull()) tile_ = DrawnIcon(IconKind::Application).pixmap(28, 28);
    const QPixmap& tile = tile_;
    const int top = 110;
    p.setOpacity(0.35);
    // Rows sit 44 px apart from y = 110, and tiles are 60 px apart within a row, with odd rows
    // shifted by 30 px: row 0 puts tiles at x = -10, 50, 110…, and row 1 puts them at x = 20, 80,
    // 140….
    for (int row = 0, y = top; y < height(); ++row, y += 44)
        for (int x = (row % 2) * 30 - 10; x < width(); x += 60) p.drawPixmap(x, y, tile);
    p.setOpacity(1.0);

    // The banner: a ribbon with folded ends across the top.
    const QRectF band(24, 26, width() - 48, 54);
    // The ribbon reaches 14 px past the band on each side and sits 10 px lower, with a notch cut
    // into each end. It is drawn before the face, so only its folded ends and lower edge stay
    // visible.
    QPainterPath ribbon;
    ribbon.moveTo(band.left() - 14, band.top() + 10);
    ribbon.lineTo(band.right() + 14, band.top() + 10);
    ribbon.lineTo(band.right() + 2, band.center().y() + 5);
    ribbon.lineTo(band.right() + 14, band.bottom() + 10);
    ribbon.lineTo(band.left() - 14, band.bottom() + 10);
    ribbon.lineTo(band.left() - 2, band.center().y() + 5);
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 120));
    p.drawPath(ribbon);

    QLinearGradient face(0, band.top(), 0, band.bottom());
    face.setColorAt(0, QColor(70, 140, 220));
    face.setColorAt(1, QColor(25, 80, 160));
    p.setBrush(face);
    p.setPen(QPen(QColor(240, 200, 60), 2));
    p.drawRoundedRect(band, 8, 8);

    QFont font = this->font();
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(17);
    p.setFont(font);
    p.setPen(Qt::white);
    // Word wrap keeps a long translation inside the 54 px band.
    p.drawText(band, Qt::AlignCenter | Qt::TextWordWrap, BannerText());
}

}  // namespace kestrova::ui
