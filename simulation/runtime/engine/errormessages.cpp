#include "errormessages.h"

#include <QMutexLocker>

namespace {
// Made at static initialisation and kept for the whole process.
ErrorMessages *const errorMessages = ErrorMessages::instance();
} // namespace

ErrorMessages *ErrorMessages::instance()
{
    static ErrorMessages *messages = new ErrorMessages;
    return messages;
}

void ErrorMessages::append(const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_list.append(text);
}

void ErrorMessages::clear()
{
    QMutexLocker lock(&m_lock);
    m_list.clear();
}

QStringList ErrorMessages::list() const
{
    QMutexLocker lock(&m_lock);
    return m_list;
}
