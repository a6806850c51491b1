#include "watchdogclient.h"

#include "zebcommonlib.h"

#include <QSettings>
#include <QtDebug>

namespace {

// A whole number, else the default with a "###" line: a setting read as 0
// would trigger the watchdog on every cycle.
int wholeNumber(const QSettings &settings, const QString &key, int defaultValue)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (ok)
        return number;
    qDebug().noquote() << QStringLiteral("### DebugFeatures/%1 \"%2\" is not a whole number: %3")
                              .arg(key, text)
                              .arg(defaultValue);
    return defaultValue;
}

} // namespace

void WatchdogClient::init()
{
    // 1. ZEB.conf itself: a per-user value does not count here.
    // Without the file every setting keeps its default.
    const QString path = ZebCommonLib::confFilePath(QStringLiteral("ZEB.conf"));
    m_enabled = true;
    m_timeout = DefaultTimeout;
    m_cycle = DefaultCycle;
    if (!path.isEmpty()) {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("DebugFeatures"));
        // 2.
        const QString enabled = settings.value(QStringLiteral("WatchdogEnabled"), QStringLiteral("yes"))
                                    .toString()
                                    .toLower();
        m_enabled = enabled == QLatin1String("yes") || enabled == QLatin1String("true")
                    || enabled == QLatin1String("1");
        // 3.
        m_timeout = wholeNumber(settings, QStringLiteral("WatchdogTimeout"), DefaultTimeout);
        m_cycle = wholeNumber(settings, QStringLiteral("WatchdogCycle"), DefaultCycle);
    }
    // 4.
    qDebug() << ">>> WatchdogClient::init >>>" << m_enabled << m_timeout << m_cycle;
    // 5.
    if (m_enabled)
        startWatchdog(m_timeout);
}

void WatchdogClient::tick(int cycleMs)
{
    m_elapsed += cycleMs;
    if (m_elapsed >= qint64(m_cycle) * 1000) {
        m_elapsed = 0;
        triggerWatchdog();
    }
}

// The simulated device has no watchdog to start or trigger.
void WatchdogClient::startWatchdog(int) {}

void WatchdogClient::triggerWatchdog()
{
    ++m_triggers;
}
