#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    // The window stands in for the tablet's screen: 1024×768 less the 20-point status bar.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillfeed"));
    window.resize(1024, 748);
    window.show();
    return app.exec();
}
