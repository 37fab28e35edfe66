/*
 * Keeps the program's screens in registration order, each under its class name without the
 * namespace, and shows one of them at a time inside a ScreenArea. An entry holds either a ready
 * screen or a function that makes it; Find and ShowScreen go through Make, which builds a screen
 * on first need, parents it to the area, sizes it and hides it. ShowScreen hides the current
 * screen before showing the new one, and the area's resizeEvent keeps every screen child, hidden
 * or not, at the area's full size.
 */
#include "ui/screen_registry.h"

#include <QResizeEvent>

#include "ui/screen.h"

namespace kestrova::ui {

ScreenArea::ScreenArea(QWidget* parent) : QWidget(parent) {}

// Only children that are Screens are resized; other child widgets keep their geometry.
void ScreenArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QObject* child : children())
        if (auto* screen = qobject_cast<Screen*>(child)) screen->setGeometry(rect());
}

ScreenRegistry::ScreenRegistry(ScreenArea* area) : area_(area) {}

// Example: "kestrova::ui::TFAbout" has its last "::" at index 12, so the key is mid(14),
// "TFAbout"; a name without "::" is returned whole.
QString ScreenRegistry::KeyOf(const QMetaObject& meta) {
    const QString name = QString::fromLatin1(meta.className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// The key comes from the runtime class, and a refused duplicate is not reparented, so it stays
// with its caller.
bool ScreenRegistry::Register(Screen* screen, bool show) {
    const QString key = KeyOf(*screen->metaObject());
    if (EntryOf(key) != nullptr) return false;
    screen->setParent(area_);
    screen->setGeometry(area_->rect());
    screen->hide();
    screens_.push_back({key, nullptr, screen});
    if (show) ShowScreen(key);
    return true;
}

// With show false nothing is made here; the maker first runs in Make.
bool ScreenRegistry::Register(const QString& key, Maker make, bool show) {
    if (EntryOf(key) != nullptr) return false;
    screens_.push_back({key, std::move(make), nullptr});
    if (show) ShowScreen(key);
    return true;
}

// Linear search; the returned pointer points into the vector and lasts only until the next
// registration.
const ScreenRegistry::Entry* ScreenRegistry::EntryOf(const QString& key) const {
    for (const Entry& entry : screens_)
        if (entry.key == key) return &entry;
    return nullptr;
}

Screen* ScreenRegistry::Make(const Entry& entry) const {
    if (entry.screen == nullptr) {
        Screen* screen = entry.make(area_);
        // Checked only in debug builds: the maker must return the class whose key it was
        // registered under.
        Q_ASSERT(KeyOf(*screen->metaObject()) == entry.key);
        screen->setParent(area_);
        screen->setGeometry(area_->rect());
        screen->hide();
        entry.screen = screen;
    }
    return entry.screen;
}

void ScreenRegistry::ShowScreen(const QString& key) {
    Screen* screen = Find(key);
    // Find may build the screen here, so a screen that is already current is still made only once.
    if (screen == nullptr || screen == current_) return;
    if (current_ != nullptr) current_->hide();
    current_ = screen;
    screen->setGeometry(area_->rect());
    screen->raise();
    screen->show();
}

Screen* ScreenRegistry::Find(const QString& key) const {
    const Entry* entry = EntryOf(key);
    return entry != nullptr ? Make(*entry) : nullptr;
}

// Unlike Find, never runs the maker.
Screen* ScreenRegistry::Made(const QString& key) const {
    const Entry* entry = EntryOf(key);
    return entry != nullptr ? entry->screen : nullptr;
}

QString ScreenRegistry::CurrentKey() const { return current_ ? KeyOf(*current_->metaObject()) : QString(); }

QStringList ScreenRegistry::Keys() const {
    QStringList keys;
    for (const Entry& entry : screens_) keys << entry.key;
    return keys;
}

}  // namespace kestrova::ui
