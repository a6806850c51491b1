#include "qoxftp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// libcurl's wait for the answer to an upload's end calls back once a second.
constexpr qint64 FinalAnswerPoll = 500;
// Runs of a transfer left watching nothing, before its own timer takes over.
constexpr int SilentRuns = 8;
constexpr long DownloadBufferSize = 512 * 1024;
// The largest folder listing taken (bytes of LIST answer).
constexpr qint64 ListingLimit = 16 * 1024 * 1024;

struct CommandItem
{
    int id = 0;
    QoxFtp::Command command = QoxFtp::None;
    QString arg1;
    QString arg2;
    quint16 port = 0;
    QByteArray data;
    QPointer<QIODevice> device;
    // An argument the client refuses: the command fails when it runs.
    QString refused;
};

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

void globalInit()
{
    static const bool once = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(once)
}

} // namespace

struct QoxFtp::Private
{
    enum Transfer { NoBody, Upload, Download, Listing };

    QoxFtp *q = nullptr;
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    QTimer curlTimer;
    struct Notifiers
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };
    QHash<curl_socket_t, Notifiers> notifiers;
    QSet<curl_socket_t> sockets; // open, from libcurl's open to its close

    QList<CommandItem> queue;
    CommandItem current;
    bool running = false;
    bool startScheduled = false;
    bool idle = true; // no command ran since the last done()
    // libcurl waits for the server's last answer after an upload without
    // returning (up to its response time-out); meanwhile its progress
    // callback lets the owner's thread handle its events.
    bool inCallback = false;
    bool abortPending = false;
    bool deletePending = false;
    int lastId = 0;

    // Session state of the commands that ran.
    QString host;
    quint16 port = 21;
    QString user;
    QString password;
    bool loggedIn = false;
    QStringList dirs; // percent-encoded segments below the login folder

    QByteArray upload;
    qint64 uploadPos = 0;
    Transfer transfer = NoBody;
    QByteArray listing;
    qint64 downloaded = 0;
    bool writeFailed = false;
    // The commands sent after the folder change of a transfer without body.
    curl_slist *postQuote = nullptr;
    // Since the upload's last byte went to libcurl; invalid before.
    QElapsedTimer handedOver;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Error error = NoError;
    QString errorString;

    void scheduleStart();
    void startNext();
    void finishCurrent(bool failed, const QString &message = QString());
    void runTransfer(const QByteArray &url, Transfer mode);
    void runQuote(const QByteArray &command);
    void freeQuote();
    void emitListing();
    void closeConnection();
    void setSocket(curl_socket_t socket, int what);
    void socketEvent(curl_socket_t socket, int mask);
    void checkDone();
    void runSilent(int *runningHandles);
    void afterAction();
    void dropSockets();
    QByteArray url(const QString &file = QString()) const;

    static int socketCallback(CURL *, curl_socket_t s, int what, void *userp, void *);
    static int timerCallback(CURLM *, long timeoutMs, void *userp);
    static size_t readCallback(char *buffer, size_t size, size_t count, void *userp);
    static size_t writeCallback(char *buffer, size_t size, size_t count, void *userp);
    static int progressCallback(void *userp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                curl_off_t ulnow);
    static curl_socket_t openSocket(void *userp, curlsocktype, struct curl_sockaddr *address);
    static int closeSocket(void *userp, curl_socket_t socket);
};

QoxFtp::QoxFtp(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    globalInit();
    d->q = this;
    d->curlTimer.setSingleShot(true);
    connect(&d->curlTimer, &QTimer::timeout, this, [this] { d->socketEvent(CURL_SOCKET_TIMEOUT, 0); });
}

QoxFtp::~QoxFtp()
{
    d->closeConnection();
}

// ---- queue

namespace {

CommandItem makeItem(int id, QoxFtp::Command command, const QString &a1 = QString(),
                     const QString &a2 = QString())
{
    CommandItem item;
    item.id = id;
    item.command = command;
    item.arg1 = a1;
    item.arg2 = a2;
    // A line break would end the FTP command line and start another one.
    if (hasLineBreak(a1) || hasLineBreak(a2))
        item.refused = QStringLiteral("argument holds a line break");
    return item;
}

} // namespace

int QoxFtp::connectToHost(const QString &host, quint16 port)
{
    CommandItem item = makeItem(++d->lastId, ConnectToHost, host);
    item.port = port;
    if (item.refused.isEmpty()) {
        QUrl check;
        check.setHost(host, QUrl::StrictMode);
        if (host.isEmpty() || !check.isValid() || check.host().isEmpty())
            item.refused = QStringLiteral("invalid host name");
    }
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::login(const QString &user, const QString &password)
{
    CommandItem item = makeItem(++d->lastId, Login, user, password);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::cd(const QString &dir)
{
    CommandItem item = makeItem(++d->lastId, Cd, dir);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::put(const QByteArray &data, const QString &file)
{
    CommandItem item = makeItem(++d->lastId, Put, file);
    item.data = data;
    if (item.refused.isEmpty() && (file.isEmpty() || file.endsWith(QLatin1Char('/'))))
        item.refused = QStringLiteral("no file name");
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::get(const QString &file, QIODevice *device)
{
    CommandItem item = makeItem(++d->lastId, Get, file);
    item.device = device;
    if (item.refused.isEmpty() && (file.isEmpty() || file.endsWith(QLatin1Char('/'))))
        item.refused = QStringLiteral("no file name");
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::list()
{
    CommandItem item = makeItem(++d->lastId, List);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

namespace {

// A name that a single FTP command takes as it is.
QString quotedNameRefusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("no name");
    if (name.contains(QLatin1Char('\0')))
        return QStringLiteral("argument holds a zero byte");
    return QString();
}

} // namespace

int QoxFtp::remove(const QString &file)
{
    CommandItem item = makeItem(++d->lastId, Remove, file);
    if (item.refused.isEmpty())
        item.refused = quotedNameRefusal(file);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::mkdir(const QString &dir)
{
    CommandItem item = makeItem(++d->lastId, Mkdir, dir);
    if (item.refused.isEmpty())
        item.refused = quotedNameRefusal(dir);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::rmdir(const QString &dir)
{
    CommandItem item = makeItem(++d->lastId, Rmdir, dir);
    if (item.refused.isEmpty())
        item.refused = quotedNameRefusal(dir);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

int QoxFtp::close()
{
    CommandItem item = makeItem(++d->lastId, Close);
    d->queue.append(item);
    d->scheduleStart();
    return item.id;
}

void QoxFtp::clearPendingCommands()
{
    d->queue.clear();
}

void QoxFtp::abort()
{
    d->queue.clear();
    if (!d->running)
        return;
    d->dropSockets();
    if (d->inCallback) {
        // Inside libcurl: it stops when the callback returns, and the
        // connection is closed right after.
        d->abortPending = true;
    } else {
        d->closeConnection();
    }
    d->finishCurrent(true, tr("Aborted"));
}

bool QoxFtp::event(QEvent *event)
{
    // Not while libcurl is still on the stack: once it has returned.
    if (event->type() == QEvent::DeferredDelete && d->inCallback) {
        d->deletePending = true;
        return true;
    }
    return QObject::event(event);
}

bool QoxFtp::hasPendingCommands() const
{
    return !d->queue.isEmpty();
}

int QoxFtp::currentId() const
{
    return d->running ? d->current.id : 0;
}

QoxFtp::Command QoxFtp::currentCommand() const
{
    return d->running ? d->current.command : None;
}

QoxFtp::Error QoxFtp::error() const
{
    return d->error;
}

QString QoxFtp::errorString() const
{
    return d->errorString;
}

bool QoxFtp::isConnected() const
{
    return !d->sockets.isEmpty();
}

void QoxFtp::Private::scheduleStart()
{
    // Like QFtp, nothing starts before the caller has returned to the event loop.
    if (running || startScheduled)
        return;
    startScheduled = true;
    QTimer::singleShot(0, q, [this] {
        startScheduled = false;
        startNext();
    });
}

QByteArray QoxFtp::Private::url(const QString &file) const
{
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(host);
    base.setPort(port);
    QByteArray text = base.toEncoded();
    text += '/';
    for (const QString &dir : dirs)
        text += dir.toLatin1() + '/';
    if (!file.isEmpty())
        text += QUrl::toPercentEncoding(file);
    return text;
}

void QoxFtp::Private::startNext()
{
    if (running || queue.isEmpty())
        return;
    current = queue.takeFirst();
    running = true;
    if (idle) {
        idle = false;
        error = NoError;
        errorString.clear();
    }
    emit q->commandStarted(current.id);
    if (!current.refused.isEmpty()) {
        finishCurrent(true, current.refused);
        return;
    }
    switch (current.command) {
    case ConnectToHost:
        // The control connection opens with the login, which needs it first.
        closeConnection();
        host = current.arg1;
        port = current.port;
        loggedIn = false;
        dirs.clear();
        finishCurrent(false);
        return;
    case Login:
        if (host.isEmpty()) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        user = current.arg1;
        password = current.arg2;
        dirs.clear();
        runTransfer(url(), NoBody);
        return;
    case Cd: {
        if (!loggedIn) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        QStringList next = current.arg1.startsWith(QLatin1Char('/')) ? QStringList() : dirs;
        const QStringList parts = current.arg1.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (current.arg1.startsWith(QLatin1Char('/')))
            next.append(QStringLiteral("%2F")); // from the root, not the login folder
        for (const QString &part : parts) {
            if (part == QLatin1String(".."))
                next.append(QStringLiteral(".."));
            else if (part != QLatin1String("."))
                next.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
        }
        const QStringList previous = dirs;
        dirs = next;
        // The new folder is tried at once, so a missing one fails this command.
        current.arg2 = previous.join(QLatin1Char('/'));
        runTransfer(url(), NoBody);
        return;
    }
    case Put:
        if (!loggedIn) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        upload = current.data;
        uploadPos = 0;
        runTransfer(url(current.arg1), Upload);
        return;
    case Get:
        if (!loggedIn) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        if (!current.device || !current.device->isWritable()) {
            finishCurrent(true, tr("Device not open for writing"));
            return;
        }
        runTransfer(url(current.arg1), Download);
        return;
    case List:
        if (!loggedIn) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        runTransfer(url(), Listing);
        return;
    case Remove:
    case Mkdir:
    case Rmdir: {
        if (!loggedIn) {
            finishCurrent(true, tr("Not connected"));
            return;
        }
        const char *verb = current.command == Remove ? "DELE " : current.command == Mkdir ? "MKD " : "RMD ";
        runQuote(QByteArray(verb) + current.arg1.toUtf8());
        return;
    }
    case Close:
        closeConnection();
        host.clear();
        loggedIn = false;
        finishCurrent(false);
        return;
    case None:
        break;
    }
    finishCurrent(true, tr("Unknown command"));
}

void QoxFtp::Private::runQuote(const QByteArray &command)
{
    freeQuote();
    postQuote = curl_slist_append(nullptr, command.constData());
    runTransfer(url(), NoBody);
}

void QoxFtp::Private::freeQuote()
{
    if (easy)
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, static_cast<curl_slist *>(nullptr));
    curl_slist_free_all(postQuote);
    postQuote = nullptr;
}

void QoxFtp::Private::emitListing()
{
    const QList<QByteArray> lines = listing.split('\n');
    listing.clear();
    QPointer<QoxFtp> alive(q);
    for (const QByteArray &line : lines) {
        const QoxUrlInfo info = QoxUrlInfo::fromListLine(line);
        if (!info.isValid())
            continue;
        emit q->listInfo(info);
        if (!alive)
            return;
    }
}

void QoxFtp::Private::runTransfer(const QByteArray &target, Transfer mode)
{
    const bool uploading = mode == Upload;
    if (!multi) {
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Private::socketCallback);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Private::timerCallback);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        // One control connection for the whole session.
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 1L);
    }
    if (!easy) {
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L); // passive (EPSV, then PASV)
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
        // Downloads in large reads: each read is one pass of the owner's loop.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, DownloadBufferSize);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Private::readCallback);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Private::writeCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Private::progressCallback);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Private::openSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Private::closeSocket);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    }
    errorBuffer[0] = '\0';
    handedOver.invalidate();
    transfer = mode;
    listing.clear();
    downloaded = 0;
    writeFailed = false;
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, target.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, userBytes.isEmpty() ? "anonymous" : userBytes.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, passwordBytes.constData());
    curl_easy_setopt(easy, CURLOPT_NOBODY, mode == NoBody ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, postQuote);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, uploading ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(uploading ? upload.size() : -1));
    curl_multi_add_handle(multi, easy);
}

void QoxFtp::Private::checkDone()
{
    int pending = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &pending)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        if (abortPending) {
            // The command has already been reported as aborted.
            abortPending = false;
            closeConnection();
            return;
        }
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(multi, message->easy_handle);
        freeQuote();
        transfer = NoBody;
        if (code == CURLE_OK) {
            if (current.command == Login)
                loggedIn = true;
            upload.clear();
            if (current.command == List) {
                QPointer<QoxFtp> alive(q);
                emitListing();
                if (!alive)
                    return;
            }
            finishCurrent(false);
        } else {
            if (current.command == Cd)
                dirs = current.arg2.isEmpty() ? QStringList()
                                              : current.arg2.split(QLatin1Char('/'));
            QString message = QString::fromUtf8(errorBuffer);
            if (writeFailed && current.command == List)
                message = tr("Listing longer than %1 bytes").arg(ListingLimit);
            else if (writeFailed)
                message = tr("Writing the local file failed: %1")
                              .arg(current.device ? current.device->errorString() : QString());
            listing.clear();
            if (message.isEmpty())
                message = QString::fromUtf8(curl_easy_strerror(code));
            if (code == CURLE_COULDNT_RESOLVE_HOST)
                error = HostNotFound;
            else if (code == CURLE_COULDNT_CONNECT)
                error = ConnectionRefused;
            upload.clear();
            finishCurrent(true, message);
        }
        return;
    }
}

void QoxFtp::Private::finishCurrent(bool failed, const QString &message)
{
    const int id = current.id;
    running = false;
    QPointer<QoxFtp> alive(q);
    if (failed) {
        if (error == NoError)
            error = UnknownError;
        errorString = message;
        // As QFtp: a failed command drops the ones behind it.
        queue.clear();
    }
    emit q->commandFinished(id, failed);
    if (!alive)
        return;
    if (!queue.isEmpty()) {
        scheduleStart();
        return;
    }
    if (!running) {
        idle = true;
        emit q->done(failed);
    }
}

void QoxFtp::Private::dropSockets()
{
    // The connection is dropped, not closed politely: libcurl's goodbye
    // (QUIT) would wait for a server that may be the reason for the abort.
    for (const curl_socket_t socket : qAsConst(sockets))
        ::shutdown(socket, SHUT_RDWR);
}

void QoxFtp::Private::closeConnection()
{
    curlTimer.stop();
    if (easy && multi)
        curl_multi_remove_handle(multi, easy);
    freeQuote();
    transfer = NoBody;
    // Closes the cached control connection (with QUIT when it is idle).
    if (multi)
        curl_multi_cleanup(multi);
    multi = nullptr;
    if (easy)
        curl_easy_cleanup(easy);
    easy = nullptr;
    for (const Notifiers &n : qAsConst(notifiers)) {
        delete n.read;
        delete n.write;
    }
    notifiers.clear();
}

// ---- libcurl's event loop on Qt's

void QoxFtp::Private::setSocket(curl_socket_t socket, int what)
{
    Notifiers &n = notifiers[socket];
    auto want = [&](QSocketNotifier *&notifier, QSocketNotifier::Type type, bool on, int mask) {
        if (on && !notifier) {
            notifier = new QSocketNotifier(socket, type);
            QObject::connect(notifier, &QSocketNotifier::activated, q,
                             [this, socket, mask] { socketEvent(socket, mask); });
        }
        if (notifier)
            notifier->setEnabled(on);
    };
    want(n.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    want(n.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
         CURL_CSELECT_OUT);
    if (what == CURL_POLL_REMOVE) {
        // It may be the notifier whose signal runs now, so it goes later;
        // but it stops watching now, as the descriptor's number can come
        // back for the next socket before the notifier is gone.
        if (n.read) {
            n.read->setEnabled(false);
            n.read->deleteLater();
        }
        if (n.write) {
            n.write->setEnabled(false);
            n.write->deleteLater();
        }
        notifiers.remove(socket);
    }
}

void QoxFtp::Private::socketEvent(curl_socket_t socket, int mask)
{
    if (!multi)
        return;
    if (inCallback) {
        // libcurl is busy further down the stack; its timer comes back later.
        if (socket == CURL_SOCKET_TIMEOUT)
            curlTimer.start(10);
        return;
    }
    int runningHandles = 0;
    curl_multi_socket_action(multi, socket, mask, &runningHandles);
    runSilent(&runningHandles);
    afterAction();
}

void QoxFtp::Private::runSilent(int *runningHandles)
{
    // libcurl can fall silent: when the server's answer to EPSV/PASV came
    // with or before the command, it reads it at once and plans the data
    // connection, but starts it only on its next run, and asks for neither a
    // socket nor an early timer (only its 30 s connect time-out would wake
    // it). With one transfer at a time, one that watches no socket is in
    // that state, so it runs again until it watches one or ends. The call
    // that runs every transfer is marked deprecated in favour of the
    // per-socket one, which cannot reach a transfer that watches nothing.
    for (int run = 0; run < SilentRuns && *runningHandles > 0 && notifiers.isEmpty() && !abortPending; ++run) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        curl_multi_socket_all(multi, runningHandles);
#pragma GCC diagnostic pop
    }
}

void QoxFtp::Private::afterAction()
{
    checkDone();
    if (abortPending && multi) {
        abortPending = false;
        closeConnection();
    }
    if (deletePending) {
        deletePending = false;
        q->deleteLater();
    }
}

int QoxFtp::Private::socketCallback(CURL *, curl_socket_t s, int what, void *userp, void *)
{
    static_cast<Private *>(userp)->setSocket(s, what);
    return 0;
}

int QoxFtp::Private::timerCallback(CURLM *, long timeoutMs, void *userp)
{
    auto *self = static_cast<Private *>(userp);
    if (timeoutMs < 0)
        self->curlTimer.stop();
    else
        self->curlTimer.start(int(timeoutMs));
    return 0;
}

size_t QoxFtp::Private::readCallback(char *buffer, size_t size, size_t count, void *userp)
{
    auto *self = static_cast<Private *>(userp);
    const qint64 left = self->upload.size() - self->uploadPos;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    if (n > 0) {
        std::memcpy(buffer, self->upload.constData() + self->uploadPos, size_t(n));
        self->uploadPos += n;
    }
    return size_t(n);
}

size_t QoxFtp::Private::writeCallback(char *buffer, size_t size, size_t count, void *userp)
{
    auto *self = static_cast<Private *>(userp);
    const size_t n = size * count;
    switch (self->transfer) {
    case Download:
        if (!self->current.device || self->current.device->write(buffer, qint64(n)) != qint64(n)) {
            self->writeFailed = true;
            return 0; // libcurl fails the transfer
        }
        return n;
    case Listing:
        // A listing is a few lines per file; one far beyond any folder's is
        // not a listing.
        if (self->listing.size() + qint64(n) > ListingLimit) {
            self->writeFailed = true;
            return 0;
        }
        self->listing.append(buffer, int(n));
        return n;
    default:
        return n;
    }
}

int QoxFtp::Private::progressCallback(void *userp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                      curl_off_t ulnow)
{
    auto *self = static_cast<Private *>(userp);
    if (self->abortPending)
        return 1;
    if (!self->inCallback && self->running && self->current.command == Get && dlnow > self->downloaded) {
        // Reported only when bytes came in, so a stalled download is seen as one.
        self->downloaded = qint64(dlnow);
        self->inCallback = true;
        emit self->q->dataTransferProgress(qint64(dlnow), qint64(qMax<curl_off_t>(dltotal, 0)));
        self->inCallback = false;
        return self->abortPending ? 1 : 0;
    }
    if (self->inCallback || !self->running || self->current.command != Put)
        return 0;
    if (ultotal > 0) {
        // libcurl is on the stack: an abort or deleteLater from a slot waits.
        self->inCallback = true;
        emit self->q->dataTransferProgress(qint64(ulnow), qint64(ultotal));
        self->inCallback = false;
        if (self->abortPending)
            return 1;
    }
    if (ultotal > 0 && ulnow >= ultotal) {
        // All bytes are handed over. libcurl closes the data connection and
        // then waits for the server's answer without returning, calling back
        // here about once a second; only there do the owner's events run, one
        // pass at a time. The calls right after the last byte come before the
        // data connection is closed: running events there only held it open
        // (a pass with a maximum time spins while the data socket is writable).
        if (!self->handedOver.isValid()) {
            self->handedOver.start();
        } else if (self->handedOver.elapsed() >= FinalAnswerPoll) {
            self->inCallback = true;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            self->inCallback = false;
        }
    }
    return self->abortPending ? 1 : 0;
}

curl_socket_t QoxFtp::Private::openSocket(void *userp, curlsocktype, struct curl_sockaddr *address)
{
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s != CURL_SOCKET_BAD)
        static_cast<Private *>(userp)->sockets.insert(s);
    return s;
}

int QoxFtp::Private::closeSocket(void *userp, curl_socket_t socket)
{
    static_cast<Private *>(userp)->sockets.remove(socket);
    return ::close(socket);
}
