/*
 * Builds the main window's left-hand tool box from the fixed kItems table. Neighbouring items with
 * the same section text share one page, each item becomes a tool button with a drawn icon, and a
 * click emits ItemClicked with the item's screen key. Each button also keeps its key in the
 * "screenKey" property, which Reveal reads to open the right section. An event filter on every
 * button turns Enter into a click and the arrow keys into steps across all buttons, wrapping at
 * the ends and opening the section of the button reached.
 */
#include "ui/navigation_bar.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/icons.h"

namespace kestrova::ui {

namespace {

// Each string is marked for translation and translated with tr where it is shown.
struct Item {
    const char* section;
    const char* text;
    IconKind icon;
    const char* screen;  // the key of the screen it shows
};

// Sections and items are translated where they are shown.
constexpr Item kItems[] = {
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Kestrova 2000"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "OverView"), IconKind::OverView, "TFOverView"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Kestrova 2000"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Pilot Information"), IconKind::Pilot, "TFPilot"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Kestrova 2000"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "About"), IconKind::About, "TFAbout"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Manage Flights"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Open Flight"), IconKind::OpenFlight, "TFSelect"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Manage Flights"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Review Flight"), IconKind::ReviewFlight, "TFView"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Manage Flights"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Convert Flight"), IconKind::ConvertFlight, "TFConvert"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Manage Flights"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "DB Flights"), IconKind::DBFlights, "TFDBVoli"},
    {QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Connection with FS"),
     QT_TRANSLATE_NOOP("kestrova::ui::NavigationBar", "Connection to FS"), IconKind::Connection, "TFConnection"},
};

// The background rule applies to pages named "NavigationPage", the name each page gets below.
constexpr const char* kPageStyle =
    "QWidget#NavigationPage { background: #4a5a6e; }"
    "QToolButton { color: white; border: 1px solid transparent; border-radius: 5px; padding: 4px; }"
    "QToolButton:hover { background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 70); }"
    "QToolButton:pressed { background: rgba(0, 0, 0, 50); }";

constexpr const char* kBarStyle =
    "QToolBox { background: #4a5a6e; }"
    "QToolBox::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8edf3, stop:1 #b8c4d2);"
    " color: #1c2a3a; border: 1px solid #7d8a99; border-radius: 2px; padding-left: 3px; }"
    "QToolBox::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d0dae6); }";

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QToolBox(parent) {
    setStyleSheet(kBarStyle);
    // The section headers take a smaller face so "Connection with FS" stays
    // whole in the narrow bar; the items keep the normal one.
    const QFont itemFont = font();
    QFont headerFont = itemFont;
    // Example: a 10 pt face gives 8.5 pt headers. Children inherit the bar's font, so each button
    // sets itemFont back.
    headerFont.setPointSizeF(itemFont.pointSizeF() * 0.85);
    setFont(headerFont);
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    QString section;
    for (const Item& item : kItems) {
        // A page starts whenever the section text changes, so a section's items must stand
        // together in the table; a section that came back later would get a second page with the
        // same title.
        if (page == nullptr || section != QLatin1String(item.section)) {
            // The stretch on the finished page keeps its buttons at the top.
            if (layout != nullptr) layout->addStretch(1);
            section = QLatin1String(item.section);
            page = new QWidget;
            page->setObjectName("NavigationPage");
            page->setStyleSheet(kPageStyle);
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(6, 10, 6, 6);
            layout->setSpacing(8);
            // tr uses this class's context, which is the context the table's strings are marked
            // with.
            addItem(page, tr(item.section));
        }
        auto* button = new QToolButton(page);
        button->setFont(itemFont);
        button->setText(tr(item.text));
        button->setIcon(DrawnIcon(item.icon));
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Reached with Tab, walked with the arrow keys.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(tr(item.text));
        // The filter goes on each button because key presses reach the focused button, not the
        // bar.
        button->installEventFilter(this);
        button->setProperty("screenKey", QLatin1String(item.screen));
        const QString screen = QLatin1String(item.screen);
        // The key is captured by value, so the lambda keeps its own copy.
        connect(button, &QToolButton::clicked, this, [this, screen] { emit ItemClicked(screen); });
        layout->addWidget(button);
    }
    if (layout != nullptr) layout->addStretch(1);
    // The first section is open at start.
    setCurrentIndex(0);
}

QString NavigationBar::ItemText(const QString& screenKey) {
    for (const Item& item : kItems)
        if (screenKey == QLatin1String(item.screen)) return tr(item.text);
    // An unknown key comes back unchanged as its own caption.
    return screenKey;
}

QList<QToolButton*> NavigationBar::Items() const {
    QList<QToolButton*> items;
    // Section by section, each page's buttons as findChildren returns them.
    for (int section = 0; section < count(); ++section) items << widget(section)->findChildren<QToolButton*>();
    return items;
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    // Other objects and events go on to the base filter.
    if (button == nullptr || event->type() != QEvent::KeyPress) return QToolBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        button->click();
        return true;
    }
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
    if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
    if (step == 0) return QToolBox::eventFilter(watched, event);
    const QList<QToolButton*> items = Items();
    const qsizetype at = items.indexOf(button);
    // The index wraps: with 8 buttons, Up on the first gives (0 - 1 + 8) % 8 = 7, the last one.
    QToolButton* next = items.value((at + step + items.size()) % items.size());
    // Its section opens first: a hidden button takes no focus.
    for (int section = 0; section < count(); ++section)
        if (widget(section)->isAncestorOf(next)) setCurrentIndex(section);
    // Focus is given as if by Tab.
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void NavigationBar::Reveal(const QString& screenKey) {
    // A key that no button holds leaves the open section as it is.
    for (int section = 0; section < count(); ++section)
        for (const QToolButton* button : widget(section)->findChildren<QToolButton*>())
            if (button->property("screenKey").toString() == screenKey) {
                setCurrentIndex(section);
                return;
            }
}

}  // namespace kestrova::ui
