/*
 * Paints the program's icons and button pictures with QPainter at run time. Draw paints each
 * IconKind on a kSize square as a rounded gradient tile with a light glyph. PaintIcon hands Draw
 * to any painter, and DrawnIcon renders it once into a pixmap. ArrowEngine is a QIconEngine that
 * paints navigation arrows at whatever size is asked, in the palette's button-text colour for the
 * icon's mode, so they follow the current style. DrawnPicture paints the larger button pictures on
 * a kButtonPictureSize square.
 */
#include "ui/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace kestrova::ui {

namespace {

constexpr int kSize = kIconDrawingSize;

// Returns an airplane seen from above, nose up, inside a span-by-span square around centre. s is
// half the span, so with span 44 the nose lies 22 units above centre and the wingtips 22 units to
// each side.
QPainterPath Airplane(QPointF centre, qreal span) {
    const qreal s = span / 2;
    QPainterPath p;
    // Nose up: fuselage, swept wings, tailplane.
    p.moveTo(centre.x(), centre.y() - s);
    // The right half is traced from the nose: a curve down the nose, the wing's leading edge out
    // to the tip, its trailing edge back, then the fuselage, tailplane and tail to the centre
    // line. The left half mirrors it with x negated.
    p.cubicTo(centre.x() + s * 0.10, centre.y() - s * 0.9, centre.x() + s * 0.10, centre.y() - s * 0.5,
              centre.x() + s * 0.10, centre.y() - s * 0.25);
    p.lineTo(centre.x() + s, centre.y() + s * 0.15);
    p.lineTo(centre.x() + s, centre.y() + s * 0.32);
    p.lineTo(centre.x() + s * 0.10, centre.y() + s * 0.10);
    p.lineTo(centre.x() + s * 0.08, centre.y() + s * 0.65);
    p.lineTo(centre.x() + s * 0.40, centre.y() + s * 0.88);
    p.lineTo(centre.x() + s * 0.40, centre.y() + s);
    p.lineTo(centre.x(), centre.y() + s * 0.90);
    p.lineTo(centre.x() - s * 0.40, centre.y() + s);
    p.lineTo(centre.x() - s * 0.40, centre.y() + s * 0.88);
    p.lineTo(centre.x() - s * 0.08, centre.y() + s * 0.65);
    p.lineTo(centre.x() - s * 0.10, centre.y() + s * 0.10);
    p.lineTo(centre.x() - s, centre.y() + s * 0.32);
    p.lineTo(centre.x() - s, centre.y() + s * 0.15);
    p.lineTo(centre.x() - s * 0.10, centre.y() - s * 0.25);
    p.cubicTo(centre.x() - s * 0.10, centre.y() - s * 0.5, centre.x() - s * 0.10, centre.y() - s * 0.9,
              centre.x(), centre.y() - s);
    p.closeSubpath();
    return p;
}

// Draws the background shared by every IconKind: a vertical gradient in a rounded square inset 3
// units, outlined in a darker shade of the bottom colour.
void Tile(QPainter& p, QColor top, QColor bottom) {
    QLinearGradient g(0, 0, 0, kSize);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(130), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 3, kSize - 6, kSize - 6), 12, 12);
}

// Coordinates are absolute, or relative to the centre c, in the units of a kSize square; the
// painter must cover that square.
void Draw(QPainter& p, IconKind kind) {
    const QPen glyph(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPointF c(kSize / 2.0, kSize / 2.0);
    switch (kind) {
    case IconKind::Application:
        Tile(p, QColor(70, 150, 230), QColor(20, 70, 150));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(Airplane(c, 44));
        break;
    case IconKind::OverView:
        Tile(p, QColor(90, 190, 230), QColor(20, 110, 170));
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        // Draws a globe: a circle of radius 20, a narrower ellipse as a meridian, the equator, and
        // two parallels 10 units off centre. The parallels are 17 long each side because the
        // circle's half-width there is √(20² − 10²) ≈ 17.3.
        p.drawEllipse(c, 20, 20);
        p.drawEllipse(c, 9, 20);
        p.drawLine(QPointF(c.x() - 20, c.y()), QPointF(c.x() + 20, c.y()));
        p.drawLine(QPointF(c.x() - 17, c.y() - 10), QPointF(c.x() + 17, c.y() - 10));
        p.drawLine(QPointF(c.x() - 17, c.y() + 10), QPointF(c.x() + 17, c.y() + 10));
        break;
    case IconKind::Pilot:
        Tile(p, QColor(120, 200, 120), QColor(30, 120, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Draws the pilot as a head of radius 9 above rounded shoulders.
        p.drawEllipse(QPointF(c.x(), 24), 9, 9);
        p.drawRoundedRect(QRectF(c.x() - 17, 36, 34, 20), 9, 9);
        // Cap peak.
        p.setBrush(QColor(30, 120, 50));
        // Filled with the tile's bottom colour, this rectangle reads as a dark band across the top
        // of the head, which spans y 15 to 33.
        p.drawRect(QRectF(c.x() - 10, 15, 20, 5));
        break;
    case IconKind::About:
        Tile(p, QColor(150, 150, 230), QColor(60, 60, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Draws an "i": a dot, a stem, a serif at the top left and a base bar.
        p.drawEllipse(QPointF(c.x(), 19), 5, 5);
        p.drawRoundedRect(QRectF(c.x() - 5, 28, 10, 24), 3, 3);
        p.drawRect(QRectF(c.x() - 10, 28, 10, 4));
        p.drawRect(QRectF(c.x() - 10, 48, 20, 4));
        break;
    case IconKind::OpenFlight:
        Tile(p, QColor(250, 200, 80), QColor(200, 120, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Draws a folder tab and body with a small airplane of span 18, in the tile's dark colour,
        // centred on the body.
        p.drawRoundedRect(QRectF(12, 20, 18, 10), 3, 3);
        p.drawRoundedRect(QRectF(12, 25, 40, 26), 3, 3);
        p.setBrush(QColor(200, 120, 20));
        p.drawPath(Airplane(QPointF(c.x(), 38), 18));
        break;
    case IconKind::ReviewFlight:
        Tile(p, QColor(240, 130, 110), QColor(170, 40, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 11, 28, 40));
        p.setPen(QPen(QColor(170, 40, 30), 2));
        // Ruled lines at y 19, 25, 31, 37 and 43, followed by a dark pen stroke across the sheet's
        // lower right.
        for (int y = 19; y <= 43; y += 6) p.drawLine(19, y, 39, y);
        p.setPen(QPen(QColor(60, 60, 60), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(34, 50), QPointF(52, 28));
        break;
    case IconKind::ConvertFlight:
        Tile(p, QColor(200, 130, 220), QColor(110, 40, 140));
        p.setPen(glyph);
        p.setBrush(Qt::NoBrush);
        // Draws two arrows pointing opposite ways, the upper one right and the lower one left.
        // Each head is two 8-unit strokes at 45 degrees.
        p.drawLine(14, 24, 46, 24);
        p.drawLine(38, 16, 46, 24);
        p.drawLine(38, 32, 46, 24);
        p.drawLine(18, 42, 50, 42);
        p.drawLine(18, 42, 26, 34);
        p.drawLine(18, 42, 26, 50);
        break;
    case IconKind::DBFlights:
        Tile(p, QColor(160, 170, 185), QColor(70, 80, 100));
        p.setPen(QPen(QColor(70, 80, 100), 2));
        p.setBrush(Qt::white);
        // Sections are drawn from the bottom up, so each section's curved lower rim is painted
        // over the top edge of the one beneath. The final ellipse at y 12 caps the stack like a
        // lid.
        for (int i = 2; i >= 0; --i) {
            const qreal y = 18 + i * 11;
            p.drawRect(QRectF(16, y, 32, 11));
            p.drawEllipse(QRectF(16, y + 6, 32, 10));
        }
        p.drawEllipse(QRectF(16, 12, 32, 12));
        break;
    case IconKind::Connection:
        Tile(p, QColor(90, 210, 200), QColor(20, 120, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Draws a plug body with two prongs above it and a cable leading down in the glyph pen.
        p.drawRoundedRect(QRectF(20, 24, 24, 18), 4, 4);
        p.drawRect(QRectF(25, 13, 4, 12));
        p.drawRect(QRectF(35, 13, 4, 12));
        p.setPen(glyph);
        p.setBrush(Qt::NoBrush);
        p.drawLine(32, 42, 32, 54);
        break;
    }
}

}  // namespace

// Paints with the caller's painter as it stands; unlike DrawnIcon, it sets no antialiasing here.
void PaintIcon(QPainter& painter, IconKind kind) { Draw(painter, kind); }

namespace {

// Draws an arrow icon fresh at every requested size, so it stays sharp instead of being scaled
// from one bitmap.
class ArrowEngine : public QIconEngine {
public:
    explicit ArrowEngine(ArrowKind kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QGuiApplication::palette();
        // Disabled icons take the disabled button-text colour; every other mode takes the active
        // one.
        const QColor colour = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                            QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        // Drawn pointing left on a 16-unit square, mirrored for Next and Last.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (kind_ == ArrowKind::Next || kind_ == ArrowKind::Last) {
            // Translating by 16 and then scaling x by −1 maps x to 16 − x, which turns the
            // left-pointing shape into a right-pointing one in the same square.
            painter->translate(16, 0);
            painter->scale(-1, 1);
        }
        const bool bar = kind_ == ArrowKind::First || kind_ == ArrowKind::Last;
        // With a bar, the triangle shifts right by 1.5 to clear the 2-wide bar at x 2.5 to 4.5. It
        // then spans x 5.5 to 12.5, against 4 to 11 without a bar, with its tip at mid-height 8.
        const qreal tip = bar ? 5.5 : 4;
        painter->drawPolygon(QPolygonF({QPointF(tip, 8), QPointF(tip + 7, 2.5), QPointF(tip + 7, 13.5)}));
        if (bar) painter->drawRect(QRectF(2.5, 2.5, 2, 11));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A transparent fill keeps everything outside the arrow see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // Only kind_ is state, so a new engine of the same kind is a complete copy.
    QIconEngine* clone() const override { return new ArrowEngine(kind_); }

private:
    ArrowKind kind_;
};

}  // namespace

// QIcon takes ownership of the engine.
QIcon ArrowIcon(ArrowKind kind) { return QIcon(new ArrowEngine(kind)); }

QIcon DrawnIcon(IconKind kind) {
    // Rendered once at kSize; QIcon scales this single pixmap for other sizes.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, kind);
    painter.end();
    return QIcon(pixmap);
}

QIcon DrawnPicture(ButtonPicture picture) {
    // Coordinates reach 37, so the square must be at least that wide for nothing to be cut off.
    QPixmap pixmap(kButtonPictureSize, kButtonPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ButtonPicture::Connect: {
        // Two plug halves meeting.
        p.setPen(QPen(QColor(30, 90, 160), 3, Qt::SolidLine, Qt::RoundCap));
        // Two leads meet a blue and a green plug half; the green half's prongs reach left into the
        // blue one.
        p.drawLine(QPointF(3, 20), QPointF(12, 20));
        p.drawLine(QPointF(28, 20), QPointF(37, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 140, 220));
        p.drawRoundedRect(QRectF(11, 11, 9, 18), 3, 3);
        p.setBrush(QColor(40, 170, 90));
        p.drawRoundedRect(QRectF(21, 11, 9, 18), 3, 3);
        p.setPen(QPen(QColor(90, 90, 90), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 15), QPointF(17, 15));
        p.drawLine(QPointF(21, 25), QPointF(17, 25));
        break;
    }
    case ButtonPicture::Graph: {
        p.setPen(QPen(QColor(70, 70, 70), 2));
        p.drawLine(QPointF(5, 4), QPointF(5, 35));
        p.drawLine(QPointF(5, 35), QPointF(37, 35));
        const QPointF points[] = {{9, 30}, {16, 17}, {24, 10}, {31, 12}, {36, 26}};
        p.setPen(QPen(Qt::red, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Draws five points joined by a red polyline above dark grey axes. The pen is cleared
        // before the dots so each is only filled, with radius 2.5.
        p.drawPolyline(points, 5);
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        for (const QPointF& point : points) p.drawEllipse(point, 2.5, 2.5);
        break;
    }
    case ButtonPicture::File: {
        // Draws a sheet with an 8-unit folded corner and five ruled lines from y 16 to 32.
        QPainterPath sheet;
        sheet.moveTo(8, 3);
        sheet.lineTo(25, 3);
        sheet.lineTo(33, 11);
        sheet.lineTo(33, 37);
        sheet.lineTo(8, 37);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(80, 80, 80), 1.5));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawLine(QPointF(25, 3), QPointF(25, 11));
        p.drawLine(QPointF(25, 11), QPointF(33, 11));
        p.setPen(QPen(QColor(40, 90, 170), 2));
        for (int y = 16; y <= 32; y += 4) p.drawLine(QPointF(12, y), QPointF(29, y));
        break;
    }
    }
    return QIcon(pixmap);
}

}  // namespace kestrova::ui
