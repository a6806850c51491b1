/*
 * Runs one socat process that links two raw pseudo-terminals, and reports success once both link
 * names exist in the temporary folder. With dumping on, socat's hex lines arrive on its standard
 * error and are gathered on demand into one growing string.
 */
#include "ptypair.h"

#include "zebtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

PtyPair::PtyPair() = default;

PtyPair::~PtyPair()
{
    // Asks politely first and kills after 3 s. The last wait sees the process ended before the
    // members go, the temporary folder with its links among them.
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
        m_socat.waitForFinished(3000);
    }
}

bool PtyPair::start(bool dump)
{
    const QString socat = ZebTest::requireProgram(QStringLiteral("socat"));
    if (socat.isEmpty() || !m_dir.isValid())
        return false;
    QStringList args;
    if (dump)
        args << QStringLiteral("-x");
    args << QStringLiteral("pty,raw,echo=0,link=") + a() << QStringLiteral("pty,raw,echo=0,link=") + b();
    m_socat.start(socat, args);
    if (!m_socat.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    // A started process has not made its links yet, so both names are polled every 10 ms for up to
    // 5 s.
    while (clock.elapsed() < 5000) {
        if (QFile::exists(a()) && QFile::exists(b()))
            return true;
        QThread::msleep(10);
    }
    return false;
}

QString PtyPair::dumpedBytes()
{
    m_socat.waitForReadyRead(50);
    // socat -x writes a header line ("> date length=n from=.. to=..") and then
    // the bytes as two-digit hex numbers.
    const QString text = QString::fromLatin1(m_socat.readAllStandardError());
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('>')) || trimmed.startsWith(QLatin1Char('<')))
            continue;
        // Only lines made wholly of hex pairs count, such as "01 03 0a", which is added as "01 03
        // 0A"; socat's messages are passed over.
        if (!QRegularExpression(QStringLiteral("^([0-9a-fA-F]{2} ?)+$")).match(trimmed).hasMatch())
            continue;
        if (!m_dump.isEmpty())
            m_dump += QLatin1Char(' ');
        m_dump += trimmed.toUpper();
    }
    return m_dump;
}
