#pragma once
// The messages (debug, warning, ...) the program writes while a MessageLog
// lives, in order; the handler before it comes back at its end. One at a
// time, in the thread that runs the test.

#include <QStringList>
#include <QtGlobal>

namespace ZebTest {

class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QStringList messages() const;

private:
    QStringList m_messages;
    QtMessageHandler m_previous;
};

} // namespace ZebTest
