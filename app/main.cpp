#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaly"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
