#pragma once

#include <QList>
#include <QToolBox>

class QToolButton;

namespace kestrova::ui {

// The main window's left pane: sections of large-icon items, each item
// naming the key of a screen.
class NavigationBar : public QToolBox {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Opens the section that holds the item of the screen, so that the item
    // of a screen shown by other means than a click is in sight.
    void Reveal(const QString& screenKey);

    // The caption of the screen's item ("Open Flight"), translated.
    static QString ItemText(const QString& screenKey);

    // The item buttons from top to bottom, across the sections.
    QList<QToolButton*> Items() const;

protected:
    // Up and Down (Left and Right) walk the items, opening their sections;
    // Enter shows the screen of the focused item.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ItemClicked(const QString& screenKey);
};

}  // namespace kestrova::ui
