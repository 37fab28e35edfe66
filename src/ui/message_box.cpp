#include "ui/message_box.h"

#include <QMessageBox>

#include "core/messages.h"
#include "ui/latin1.h"

namespace kestrova::ui {

namespace {

void Show(QWidget* parent, QMessageBox::Icon icon, std::string_view caption, std::string_view text,
          std::string_view detail = {}) {
    QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::Ok, parent);
    if (!detail.empty()) box.setDetailedText(ToQString(detail));
    box.exec();
}

}  // namespace

void ShowErrorMessage(QWidget* parent, std::string_view text) {
    Show(parent, QMessageBox::Critical, msg::kCaptionError, text);
}

void ShowErrorMessage(QWidget* parent, std::string_view text, std::string_view detail) {
    Show(parent, QMessageBox::Critical, msg::kCaptionError, text, detail);
}

void ShowWarningMessage(QWidget* parent, std::string_view text) {
    Show(parent, QMessageBox::Warning, msg::kCaptionWarning, text);
}

}  // namespace kestrova::ui
