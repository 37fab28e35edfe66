// The floor for the start-up benchmark: a Qt window of the main window's size
// with nothing in it. Any arguments are ignored, so the harness can start it
// exactly as it starts the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(753, 501);
    window.show();
    return app.exec();
}
