#pragma once
// A text-format callback for the value displays' tests: it records what a
// control asks it (template and value) and answers a set text.

#include <QList>
#include <QString>

namespace TextRecorder {

struct Call
{
    QString format;
    float value;
};

inline QList<Call> calls;
inline QString answer;

inline QString record(const QString &format, float value)
{
    calls.append({format, value});
    return answer;
}

} // namespace TextRecorder
