/*
 * Collects Qt messages by installing a handler that appends to the living log through a global
 * pointer, as a handler is a plain function without an object.
 */
#include "messagelog.h"

namespace ZebTest {

namespace {

QStringList *g_current = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_current)
        g_current->append(message);
}

} // namespace

MessageLog::MessageLog()
{
    Q_ASSERT(!g_current);
    g_current = &m_messages;
    m_previous = qInstallMessageHandler(collect);
}

MessageLog::~MessageLog()
{
    // The old handler returns before the pointer is cleared, the reverse of the constructor's
    // order.
    qInstallMessageHandler(m_previous);
    g_current = nullptr;
}

QStringList MessageLog::messages() const
{
    return m_messages;
}

} // namespace ZebTest
