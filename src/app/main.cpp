#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Merolan Salud - Estación Clínica Integral"));
    QMainWindow window;
    window.setWindowTitle(QApplication::applicationDisplayName());
    window.show();
    return app.exec();
}
