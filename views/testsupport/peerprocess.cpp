/*
 * Starts the peer, feeds it and waits for its end in a Qt event loop, so this process keeps
 * handling events meanwhile.
 */
#include "peerprocess.h"

#include <QProcess>
#include <QSignalSpy>

namespace PeerProcess {

int run(const QString &program, const QStringList &arguments, const QByteArray &input, QByteArray *output)
{
    QProcess process;
    QSignalSpy finished(&process, SIGNAL(finished(int)));
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    // Empty but non-null input still closes the channel, so the peer sees end of input.
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // On a timeout the return destroys `process`, which kills the peer.
    if (!finished.wait(30000))
        return -2;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

} // namespace PeerProcess
