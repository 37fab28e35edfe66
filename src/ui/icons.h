#pragma once

#include <QIcon>

class QPainter;

namespace kestrova::ui {

enum class IconKind {
    Application,
    OverView,
    Pilot,
    About,
    OpenFlight,
    ReviewFlight,
    ConvertFlight,
    DBFlights,
    Connection,
};

// The program's icons are drawn, so no image files travel with it.
QIcon DrawnIcon(IconKind kind);

// The record navigator's arrows. They are painted when asked for, in the
// text colour of the application's palette at that moment, so a dark palette
// shows them as well as a light one.
enum class ArrowKind { First, Prior, Next, Last };
QIcon ArrowIcon(ArrowKind kind);

// The drawing itself, on a square of kIconDrawingSize points from the
// painter's origin; scale the painter for other sizes. The package's icon
// files are drawn by this too.
inline constexpr int kIconDrawingSize = 64;
void PaintIcon(QPainter& painter, IconKind kind);

// The pictures of the Connection screen's buttons, kButtonPictureSize square.
enum class ButtonPicture { Connect, Graph, File };
inline constexpr int kButtonPictureSize = 40;
QIcon DrawnPicture(ButtonPicture picture);

}  // namespace kestrova::ui
