// A private X server for the tests that record the screen: Xvfb on a display it picks itself,
// stopped when the object goes.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

namespace tavlo::test {

class TXvfbServer {
public:
    explicit TXvfbServer(const QString& screen = QStringLiteral("640x480x24")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            Problem = QStringLiteral("Xvfb is not installed");
            return;
        }
        // -displayfd writes the display number it took once it accepts clients.
        m_ready.open();
        m_process.setStandardOutputFile(m_ready.fileName());
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"), screen,
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_process.waitForStarted(5000)) {
            Problem = QStringLiteral("Xvfb does not start");
            return;
        }
        for (int i = 0; i < 100 && Display.isEmpty(); ++i) {
            m_process.waitForFinished(50);
            m_ready.seek(0);
            const QString number = QString::fromLatin1(m_ready.readAll()).trimmed();
            if (!number.isEmpty()) Display = QLatin1Char(':') + number;
            if (m_process.state() != QProcess::Running) break;
        }
        if (Display.isEmpty()) Problem = QStringLiteral("Xvfb gave no display");
    }
    ~TXvfbServer() {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    bool Ok() const { return !Display.isEmpty(); }

    QString Display;
    QString Problem;

private:
    QProcess m_process;
    QTemporaryFile m_ready;
};

} // namespace tavlo::test
