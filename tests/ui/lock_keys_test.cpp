// Runs on a real X server (xvfb-run): the lock states are the server's, and
// offscreen has none to ask.
#include <QApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>

#include "ui/lock_keys.h"

using kestrova::ui::CurrentLockKeys;
using kestrova::ui::LockKeys;

// Sets Caps Lock on the X server and expects CurrentLockKeys to report the state as known and
// matching, both on and off.
class LockKeysTest : public QObject {
    Q_OBJECT

    Display* display_ = nullptr;

    void LockCaps(bool on) {
        // Changes only the Lock modifier of the core keyboard; XSync waits for the server, so the
        // next read sees the new state.
        XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
        XSync(display_, False);
    }

private slots:
    void initTestCase() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // Other platforms skip the whole case.
        if (x11 == nullptr) QSKIP("not on an X server");
        display_ = x11->display();
        QVERIFY(display_ != nullptr);
    }
    // Leaves the server with Caps Lock off whatever a test did.
    void cleanup() { LockCaps(false); }

    void capsLockIsReadFromTheServer() {
        LockCaps(true);
        LockKeys keys = CurrentLockKeys();
        QVERIFY(keys.known);
        QVERIFY(keys.caps);
        LockCaps(false);
        keys = CurrentLockKeys();
        QVERIFY(keys.known);
        QVERIFY(!keys.caps);
    }
};

QTEST_MAIN(LockKeysTest)
#include "lock_keys_test.moc"
