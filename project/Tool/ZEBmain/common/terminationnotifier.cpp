/*
 * Carries SIGTERM from the signal handler to the event loop through a pipe that a socket notifier
 * watches. The constructor sets up pipe, handler and notifier in that order, because the handler
 * may run as soon as it is installed.
 */
#include "terminationnotifier.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One pipe per process: there is only one signal disposition.
int pipeFds[2] = {-1, -1};
TerminationNotifier *current = nullptr;
struct sigaction previousAction;

void onSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: a full pipe already holds a request.
    ssize_t written;
    do {
        written = ::write(pipeFds[1], &byte, 1);
    } while (written < 0 && errno == EINTR);
    errno = savedErrno;
}

} // namespace

TerminationNotifier::TerminationNotifier(QObject *parent)
    : QObject(parent)
{
    if (current) {
        qWarning() << "### a termination notifier is installed already";
        return;
    }
    // The pipe outlives its notifier, so a later instance reuses it.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning().noquote() << "### no pipe for SIGTERM:" << std::strerror(errno);
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &previousAction) != 0) {
        qWarning().noquote() << "### cannot handle SIGTERM:" << std::strerror(errno);
        return;
    }
    current = this;
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationNotifier::readPipe);
}

TerminationNotifier::~TerminationNotifier()
{
    // An instance that failed to install must not remove the handler of the active one.
    if (current != this)
        return;
    ::sigaction(SIGTERM, &previousAction, nullptr);
    current = nullptr;
}

void TerminationNotifier::readPipe()
{
    unsigned char bytes[16];
    int signalNumber = 0;
    ssize_t n;
    // Empties the pipe, so several pending signals lead to one emission carrying the last number.
    while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0)
        signalNumber = bytes[n - 1];
    if (signalNumber)
        emit terminationRequested(signalNumber);
}
