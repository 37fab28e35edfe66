/*
 * Shows modal error and warning boxes; the caption and the text pass through TranslatedMessage,
 * and an error may carry advice from ErrorAdvice. ErrorAdvice compares the untranslated text with
 * known msg patterns, on what comes before the first "%s", and returns a translated hint or an
 * empty string. Every public function ends in Show, which blocks until the box is closed. Warnings
 * carry no advice.
 */
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/messages.h"
#include "ui/language.h"
#include "ui/latin1.h"

namespace kestrova::ui {

namespace {

void Show(QWidget* parent, QMessageBox::Icon icon, std::string_view caption, const QString& text,
          const QString& advice, std::string_view detail = {}) {
    // The box lives on the stack and exec runs it, so the caller waits until OK is pressed.
    QMessageBox box(icon, TranslatedMessage(caption), TranslatedMessage(text), QMessageBox::Ok, parent);
    // Below the text, so the system's own message stays the box's text.
    if (!advice.isEmpty()) box.setInformativeText(advice);
    // The detail text is shown untranslated.
    if (!detail.empty()) box.setDetailedText(ToQString(detail));
    box.exec();
}

// A formatted text matches on what comes before its "%s".
bool Matches(std::string_view text, std::string_view pattern) {
    // Example: in a pattern "Open %s" the hole is at 5; "Open " alone fails, since at least one
    // character must follow the prefix, and "Open a.txt" matches. A pattern with no "%s" must
    // equal the text.
    const size_t hole = pattern.find("%s");
    if (hole == std::string_view::npos) return text == pattern;
    return text.size() > hole && text.substr(0, hole) == pattern.substr(0, hole);
}

}  // namespace

QString ErrorAdvice(std::string_view text) {
    // The checks run in order and the first match wins. They compare the library's English text,
    // so the text must be matched before any translation.
    if (Matches(text, msg::kFsNotRunning))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Start the simulator with FSUIPC, FlightGear with the Kestrova add-on, or kestrova-sim, "
                                           "then press Connect again.");
    if (Matches(text, msg::kRecorderRunning))
        return QCoreApplication::translate("ErrorAdvice",
                                           "End the recording with the end hot key in the simulator, then connect again.");
    if (Matches(text, msg::kNoFileLoaded))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Load the planner's navlog in Open Flight and choose the planner that made it.");
    if (Matches(text, msg::kPointsNotEqual))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Open the log prepared for this flight, or record one waypoint for each checkpoint of the log.");
    if (Matches(text, msg::kBadFileFormat))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Check that the plan file was made by the planner chosen under From.");
    if (Matches(text, msg::kErrorSendingMail))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Check that a mail program is installed and set as the desktop's mail program "
                                           "(xdg-email must find it); the reason is on standard error.");
    if (Matches(text, msg::kClosedDataset))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Voli.cds could not be read at start: move it aside or restore a copy from backups/, "
                                           "then start Kestrova again.");
    if (Matches(text, msg::kCannotOpenFile))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Check that the file exists and that you may read it.");
    // Both texts about creating and writing files get the same advice.
    if (Matches(text, msg::kCannotCreateFile) || Matches(text, msg::kUnableToWrite))
        return QCoreApplication::translate("ErrorAdvice",
                                           "Check that the folder exists, that you may write to it and that the disk is not full.");
    // An unknown cause gives an empty string, and Show then adds no second line.
    return QString();
}

void ShowErrorMessage(QWidget* parent, std::string_view text) {
    Show(parent, QMessageBox::Critical, msg::kCaptionError, ToQString(text), ErrorAdvice(text));
}

void ShowErrorText(QWidget* parent, const QString& text) {
    // The text is turned into UTF-8 only for matching; the box shows the QString itself.
    Show(parent, QMessageBox::Critical, msg::kCaptionError, text, ErrorAdvice(text.toStdString()));
}

void ShowErrorMessage(QWidget* parent, std::string_view text, std::string_view detail) {
    Show(parent, QMessageBox::Critical, msg::kCaptionError, ToQString(text), ErrorAdvice(text), detail);
}

void ShowWarningMessage(QWidget* parent, std::string_view text) {
    // Warnings pass empty advice, so no second line is ever shown.
    Show(parent, QMessageBox::Warning, msg::kCaptionWarning, ToQString(text), QString());
}

}  // namespace kestrova::ui
