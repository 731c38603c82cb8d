// The reference the program's start is measured against: a Qt Widgets program showing one window
// of the main window's size.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Quillaro"));
    window.setWindowTitle(QStringLiteral("Quillaro"));
    window.resize(1180, 720);
    window.show();
    return application.exec();
}
