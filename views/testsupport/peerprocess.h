#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PeerProcess {

// Runs a program (xclip, xmllint, ...) to its end, at most 30 s, while the
// event loop turns: when this process owns the clipboard it must answer the
// peer's requests. `input`, when not null, goes to its standard input; its
// standard output to `output`. The exit code; -1 when it did not start, -2
// when it did not end in time.
int run(const QString &program, const QStringList &arguments, const QByteArray &input, QByteArray *output);

} // namespace PeerProcess
