#pragma once

#include <QPixmap>

#include "ui/screen.h"

namespace kestrova::ui {

// The overview: the program's banner above a decorative pattern. No behaviour.
class TFOverView : public Screen {
    Q_OBJECT
public:
    explicit TFOverView(QWidget* area);

    static QString BannerText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap tile_;  // drawn at the first paint, then reused
};

}  // namespace kestrova::ui
