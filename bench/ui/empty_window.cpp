// The floor for the start-up benchmark: a Qt window of the main window's size
// with nothing in it; built with FLOOR_WITH_TEXT, one line of text, so that it
// also pays for the fonts, as any window that shows text does. Any arguments
// are ignored, so the harness can start it exactly as it starts the program.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(753, 501);
#ifdef FLOOR_WITH_TEXT
    auto* text = new QLabel(QStringLiteral("A new integrated Flight Simulator log Reporter"), &window);
    text->move(20, 20);
#endif
    window.show();
    return app.exec();
}
