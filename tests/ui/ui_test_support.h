#pragma once

#include <functional>
#include <string>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "core/app_context.h"
#include "settings/settings_file.h"
#include "ui/screen.h"
#include "ui/tdm.h"

// What a modal box showed before the test closed it.
struct ModalSeen {
    bool seen = false;
    QString className;
    QString title;
    QString text;
    QString detail;  // a message box's detailed text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList labels;  // every label text of a dialog
    // The watch armed for it: it ends with this record, so a watch that saw
    // no box never writes into a record that is gone.
    QPointer<QTimer> watch;
    ~ModalSeen() { delete watch.data(); }
};

// Arms a watch for the next modal window: records what it shows and closes
// it, so the test's call into exec() returns. Keep `seen` alive until then.
inline void CloseNextModal(ModalSeen& seen) {
    // Owned by the application too, so a watch that saw no box by the end of
    // the test program is freed with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    seen.watch = timer;
    const QDeadlineTimer deadline(5000);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (deadline.hasExpired()) timer->deleteLater();
            return;
        }
        seen.seen = true;
        seen.className = modal->metaObject()->className();
        seen.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            seen.detail = box->detailedText();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
        }
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (!label->text().isEmpty()) seen.labels << label->text();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(0);
        timer->deleteLater();
    });
    timer->start();
}

inline QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<cannot open>");
    return file.readAll();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// One screen over a working folder, without the main window: the data
// module, settings file and start-up context that the main window would hand
// it. The flights table stays closed unless the test opens it.
template <class T>
class ScreenHost {
public:
    ScreenHost(const std::string& workingDirectory, const std::string& settingsPath)
        : settings_(settingsPath),
          context_(kestrova::LoadApplicationContext(settings_, workingDirectory)),
          services_{dm_, settings_, workingDirectory, context_} {}
    ~ScreenHost() {
        delete screen_;  // before the data module's end, as the main window goes first
        dm_.Save();
    }

    kestrova::ui::TDM& DataModule() { return dm_; }

    // The screen, created on first use and shown as the registry shows it.
    T* Screen() {
        if (screen_ == nullptr) {
            area_.resize(600, 400);
            area_.show();
            screen_ = new T(services_, &area_);
            screen_->resize(area_.size());
            screen_->show();
        }
        return screen_;
    }

private:
    kestrova::ui::TDM dm_;
    kestrova::SettingsFile settings_;
    kestrova::AppContext context_;
    kestrova::ui::ScreenServices services_;
    QWidget area_;
    T* screen_ = nullptr;
};
