/*
 * Links Qt widgets to the byte-oriented libraries. File paths go through Qt's file-name codec,
 * while text and lines go through ToQString and ToBytes. A few builders make fixed-pitch fonts,
 * radio-button boxes and confirmation questions. The functions keep no state, so they can be
 * called in any order.
 */
#include "ui/widget_kit.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTextDocument>

#include "core/messages.h"
#include "ui/language.h"
#include "ui/latin1.h"

namespace kestrova::ui {

std::string PathBytes(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString PathText(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QString LinesToText(const std::vector<std::string>& lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    // Each byte line becomes one paragraph. An empty vector joins to an empty text, and a trailing
    // empty line shows as a final empty paragraph.
    for (const std::string& line : lines) shown << ToQString(line);
    return shown.join(QLatin1Char('\n'));
}

std::vector<std::string> TextToLines(const QString& text) {
    std::vector<std::string> lines;
    // Without this check, split would turn an empty text into one empty line, so an emptied widget
    // would give one blank line instead of none.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(ToBytes(line));
    return lines;
}

std::string DocumentBytes(const QTextDocument& document, std::string_view lineEnd) {
    // The raw text holds paragraph separators (U+2029) and line separators (U+2028) rather than
    // '\n'. Both become lineEnd, so paragraphs "a" and "b" with "\r\n" give "a\r\nb".
    QString text = document.toRawText();
    const QString end = ToQString(lineEnd);
    text.replace(QChar::ParagraphSeparator, end);
    text.replace(QChar::LineSeparator, end);
    return ToBytes(text);
}

QFont FixedFont(const QString& family) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QGroupBox* RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      QButtonGroup* group, int columns) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    // This is a ceiling division, so columns must be at least 1. For example, 7 items in 3 columns
    // give perColumn 3, and item i goes to row i % 3, column i / 3: column 0 holds items 0–2,
    // column 1 holds 3–5 and column 2 holds 6.
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        // Some font engines draw a little wider than they measure.
        radio->setMinimumWidth(radio->sizeHint().width() + radio->fontMetrics().averageCharWidth());
        // The button's id is its index in items, so the group's checked id is the chosen item's
        // position.
        group->addButton(radio, i);
        grid->addWidget(radio, i % perColumn, i / perColumn);
    }
    group->button(0)->setChecked(true);
    return box;
}

QMessageBox::StandardButton Confirm(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
    return QMessageBox::question(parent, TranslatedMessage(msg::kCaptionConfirm), text, buttons, defaultButton);
}

}  // namespace kestrova::ui
