/*
 * About screen: a scrolling list of credits above a row with the application icon, a contact label
 * and an About button. FormShow restarts the scroller and FormHide stops it. The About button
 * opens a modal TAboutBox.
 */
#include "ui/tfabout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/about_box.h"
#include "ui/credits_scroller.h"
#include "ui/icons.h"

namespace kestrova::ui {

namespace {

QStringList CreditLines() {
    return {
        TFAbout::tr("Thanks to:"),
        QString(),
        TFAbout::tr("The authors of the FSUIPC module,"),
        TFAbout::tr("who opened the simulator to other programs,"),
        QString(),
        TFAbout::tr("The authors of its conversion to the client library"),
        TFAbout::tr("through which this program talks to the simulator,"),
        QString(),
        TFAbout::tr("The staff and all pilots of Altamarinola for encouragement"),
    };
}

}  // namespace

// The screen is given an empty caption.
TFAbout::TFAbout(QWidget* area) : Screen(QString(), area) {
    auto* layout = new QVBoxLayout(this);
    Credits = new CreditsScroller(CreditLines(), this);
    Credits->setMinimumHeight(180);
    // Stretch 1 gives the credits all spare height, and never less than 180 pixels.
    layout->addWidget(Credits, 1);

    auto* lower = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(DrawnIcon(IconKind::Application).pixmap(40, 40));
    lower->addWidget(icon);
    lower->addWidget(new QLabel(tr("Contact the Autor"), this), 1);
    BAbout = new QPushButton(tr("About"), this);
    BAbout->setObjectName(QStringLiteral("BAbout"));
    lower->addWidget(BAbout);
    layout->addLayout(lower);
    connect(BAbout, &QPushButton::clicked, this, &TFAbout::BAboutClick);
}

void TFAbout::FormShow() { Credits->Restart(); }

void TFAbout::FormHide() { Credits->Stop(); }

void TFAbout::BAboutClick() {
    // The box lives on the stack: exec blocks until it closes, then it is destroyed.
    TAboutBox box(this);
    box.exec();
}

}  // namespace kestrova::ui
