// Tavlo: the teacher's program.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION));
    // The canvas window arrives with the application shell; until then the program starts
    // and ends cleanly.
    return 0;
}
