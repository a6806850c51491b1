/*
 * Serves files over one pair of registers: readWrite takes a command word and its arguments from
 * the written data, runs the command and fills the registers that are read back. Each connection
 * has a session with its login, current folder, one open file and one listing, which lives until
 * connectionClosed. A client sends Login with its name, gets a challenge, answers it with
 * LoginProof and can then transfer, list and remove files. Refusals by the commands travel in the
 * answer data while the Modbus status stays 0.
 */
#include "modbus2fileserver.h"

#include "modbus2data.h"
#include "modbuscrypt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <map>

namespace {

// The login state of one connection.
struct Session
{
    int account = -1; // index into the accounts, -1 none
    quint64 challenge = 0;
    bool loggedIn = false;
    QFile file;
    QString currentFolder;
    QString root;
    // End of the last block written, and so the highest offset at which the next PutWrite may
    // start.
    qint64 writePosition = 0;
    // The upper bound for GetRead, measured by GetOpen. PutOpen stores the size the client
    // announces here.
    qint64 fileSize = 0;
    std::unique_ptr<QDirIterator> listing;
    QFileInfo entry;

    void closeFile() { file.close(); }
    void endListing()
    {
        listing.reset();
        entry = QFileInfo();
    }
};

// A data block whose length word promises more than the request holds is
// damaged, not a shorter block.
bool readBlock(Modbus2Data &data, QByteArray &bytes)
{
    if (data.available() < 2)
        return false;
    // The cast makes the length unsigned: 0xFFFF counts as 65535, not as -1, which would pass the
    // next test. A length of 10 with only 6 bytes behind it is refused.
    const int length = quint16(data.getShort(data.pos()));
    if (length > data.available() - 2)
        return false;
    bytes = data.getData();
    return true;
}

bool readText(Modbus2Data &data, QString &text)
{
    QByteArray bytes;
    if (!readBlock(data, bytes))
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

void makeWritable(const QString &path)
{
    // Adds the owner's write right and keeps the others. On Unix this follows a link to its
    // target, so the code that removes files calls it only for entries that are no links.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

} // namespace

class Modbus2FileServer::Private
{
public:
    QList<FileAccount> accounts;
    bool loginEnabled = true;
    // Shared by all sessions, so two logins in a row get different challenges even on different
    // connections.
    quint64 lastChallenge = 0;
    std::map<quint32, std::unique_ptr<Session>> sessions;

    // Makes the session on first use. The reference holds until connectionClosed erases the entry.
    Session &session(const Modbus2Context &context)
    {
        std::unique_ptr<Session> &s = sessions[context.connection];
        if (!s)
            s = std::make_unique<Session>();
        return *s;
    }

    // The queries use this one, so that asking about an unknown connection does not create a
    // session.
    const Session *findSession(const Modbus2Context &context) const
    {
        const auto it = sessions.find(context.connection);
        return it == sessions.end() ? nullptr : it->second.get();
    }

    // Never 0 (zeros mean "refused") and never the last one issued.
    quint64 newChallenge()
    {
        quint64 value = 0;
        while (value == 0 || value == lastChallenge)
            value = QRandomGenerator::system()->generate64();
        lastChallenge = value;
        return value;
    }

    // Judged on canonical paths by components: neither a sibling folder
    // whose name begins with the root's nor a link inside the root leads out.
    static bool inside(const QString &root, const QString &path)
    {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist, so a missing root or entry
        // counts as outside.
        if (canonicalRoot.isEmpty() || canonical.isEmpty())
            return false;
        // The slash at the end makes the comparison go by components: with root /srv/a the prefix
        // is /srv/a/, which /srv/ab does not match. A root of / already ends in one and must not
        // get a second.
        return canonical == canonicalRoot
               || canonical.startsWith(canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot
                                                                                : canonicalRoot + QLatin1Char('/'));
    }

    // The full path of a file name in the current folder, or empty when the
    // name is bad or an existing entry of that name leads out of the root
    // (a dangling link too).
    static QString filePath(const Session &s, const QString &rawName)
    {
        if (!isValidFileName(rawName))
            return QString();
        const QString path = s.currentFolder + QLatin1Char('/') + rawName.trimmed();
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, hence the extra isSymLink test;
        // inside() then refuses it for lack of a canonical path. A new name skips the check, as
        // PutOpen needs, because its folder is the root or was checked by changeFolder.
        if ((info.exists() || info.isSymLink()) && !inside(s.root, path))
            return QString();
        return path;
    }

    // The handlers get data with its cursor behind the command word and read their arguments in
    // order. Where one adds nothing, readWrite's final resize alone shapes the answer.
    void login(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void loginProof(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void putOpen(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void putWrite(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void getOpen(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void getRead(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void fileSize(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void listFirst(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void listNext(Session &s, Modbus2Data &answer);
    void changeFolder(Session &s, Modbus2Data &data, Modbus2Data &answer);
    void remove(Session &s, Modbus2Data &data, Modbus2Data &answer);
};

Modbus2FileServer::Modbus2FileServer(QObject *parent)
    : Modbus2ServerHandler(parent)
    , d(new Private)
{
}

Modbus2FileServer::~Modbus2FileServer() = default;

QString Modbus2FileServer::digestText(const QString &password)
{
    const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
    // The text ends at the digest's first zero byte, so it can be shorter than 16 characters: a
    // zero at index 5 leaves 5. The client's proof is compared with this shortened text.
    const int end = digest.indexOf('\0');
    return QString::fromLatin1(end < 0 ? digest : digest.left(end));
}

bool Modbus2FileServer::isValidFileName(const QString &name)
{
    // Two dots are refused anywhere, so a..b fails as well. Trimming serves only the test for an
    // empty name here; filePath trims again when it builds the path.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':'))
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void Modbus2FileServer::addUser(const QString &name, const QString &password, const QString &root)
{
    // Names are not compared: of two accounts with the same name, login and findUser both take the
    // first.
    d->accounts.append(FileAccount{name, digestText(password), root});
    // The folder has to exist, since inside() refuses everything below a root without a canonical
    // path.
    if (!QFileInfo::exists(root))
        QDir().mkpath(root);
}

const FileAccount *Modbus2FileServer::findUser(const QString &name) const
{
    for (const FileAccount &account : d->accounts)
        if (account.name == name)
            return &account;
    // The pointer given above leads into the account list, so do not keep it across addUser.
    return nullptr;
}

void Modbus2FileServer::setLoginEnabled(bool enabled)
{
    d->loginEnabled = enabled;
}

bool Modbus2FileServer::isLoginEnabled() const
{
    return d->loginEnabled;
}

bool Modbus2FileServer::isLoggedIn(const Modbus2Context &context) const
{
    const Session *s = d->findSession(context);
    return s && s->loggedIn;
}

QString Modbus2FileServer::currentFolder(const Modbus2Context &context) const
{
    const Session *s = d->findSession(context);
    return s ? s->currentFolder : QString();
}

const FileAccount *Modbus2FileServer::currentAccount(const Modbus2Context &context) const
{
    const Session *s = d->findSession(context);
    // The account is set as soon as Login knows the name, before the password is proved. Use
    // isLoggedIn to learn whether the login is complete.
    return s && s->account >= 0 ? &d->accounts.at(s->account) : nullptr;
}

int Modbus2FileServer::sessionCount() const
{
    return int(d->sessions.size());
}

void Modbus2FileServer::connectionClosed(const Modbus2Context &context)
{
    // Destroying the session also closes a file left open by a transfer that was cut off.
    d->sessions.erase(context.connection);
}

int Modbus2FileServer::readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                                 Modbus2Data &data, const Modbus2Context &context)
{
    if (readAddress != AnswerRegister || writeAddress != RequestRegister)
        return 1;
    // The command is read at the cursor, so it must stand at the start whatever was read before.
    data.seek(0);
    response.clear();
    // This test comes before session(), so an empty request creates no session.
    if (data.isEmpty())
        return 1;

    Session &s = d->session(context);
    const int command = quint16(data.getShort());
    switch (command) {
    case Login:
        d->login(s, data, response);
        break;
    case LoginProof:
        d->loginProof(s, data, response);
        break;
    case Logout:
        s.closeFile();
        s.loggedIn = false;
        break;
    case PutOpen:
        d->putOpen(s, data, response);
        break;
    case PutWrite:
        d->putWrite(s, data, response);
        break;
    case PutClose:
    case GetClose:
        // Both close commands share this step. The file name is still known after close(), so the
        // rights can be changed once the file is finished.
        if (s.file.isOpen()) {
            s.file.close();
            makeWritable(s.file.fileName());
        }
        break;
    case GetOpen:
        d->getOpen(s, data, response);
        break;
    case GetRead:
        d->getRead(s, data, response);
        break;
    case FileSize:
        d->fileSize(s, data, response);
        break;
    case ListFirst:
        d->listFirst(s, data, response);
        break;
    case ListNext:
        d->listNext(s, response);
        break;
    case ListName:
        // The entry is the one the last ListFirst or ListNext found; past the end of the listing
        // its name is empty and nothing is added.
        if (s.loggedIn && s.listing && !s.entry.fileName().isEmpty())
            response.addText(s.entry.fileName());
        break;
    case ChangeFolder:
        d->changeFolder(s, data, response);
        break;
    case Remove:
        d->remove(s, data, response);
        break;
    default:
        response.addShort(1);
        break;
    }

    // The answer gets exactly the registers asked for, 2 bytes each: a readCount of 4 gives 8
    // bytes, just enough for a challenge.
    response.resize(2 * readCount);
    return 0;
}

void Modbus2FileServer::Private::login(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    // With logins switched off the request is refused before the session is touched, so a
    // connection already logged in stays so.
    if (!loginEnabled) {
        answer.addLongLong(0);
        return;
    }
    s.loggedIn = false;
    s.account = -1;
    QByteArray block;
    if (!readBlock(data, block)) {
        answer.addLongLong(0);
        return;
    }
    const QString name = ModbusCrypt().decryptToString(block);
    // An empty name ends the search at once and so cannot match an account with an empty name.
    for (int i = 0; i < accounts.size() && !name.isEmpty(); ++i) {
        if (accounts.at(i).name == name) {
            s.account = i;
            break;
        }
    }
    if (s.account < 0) {
        answer.addLongLong(0);
        return;
    }
    // Root and folder are set before the password is proved, so the file handlers must test
    // loggedIn, not account.
    s.root = s.currentFolder = accounts.at(s.account).root;
    s.challenge = newChallenge();
    answer.addLongLong(qint64(s.challenge));
}

void Modbus2FileServer::Private::loginProof(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    // Cleared first, so a failed proof also ends an earlier login.
    s.loggedIn = false;
    if (s.account < 0) {
        answer.addShort(1);
        return;
    }
    // A block that does not decipher is refused whatever the digest: a
    // digest text can be empty and would match the empty text of a failure.
    QByteArray block;
    // The challenge is the key, so a proof made for an earlier challenge does not fit this one.
    ModbusCrypt cipher(s.challenge);
    const QString digest = readBlock(data, block) ? cipher.decryptToString(block) : QString();
    if (block.isEmpty() || cipher.lastError() != SimpleCrypt::ErrorNoError
        || digest != accounts.at(s.account).digest) {
        // A wrong proof answers with the command's own number, while a missing Login above answers
        // 1. Success adds nothing.
        answer.addShort(LoginProof);
        return;
    }
    s.loggedIn = true;
}

void Modbus2FileServer::Private::putOpen(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    if (!s.loggedIn) {
        answer.addShort(3);
        return;
    }
    s.closeFile();
    s.fileSize = quint32(data.getLong());
    QString name;
    const QString path = readText(data, name) ? filePath(s, name) : QString();
    if (path.isEmpty()) {
        answer.addShort(4);
        return;
    }
    // Any existing entry is removed before opening, so the upload starts as a new file. A folder
    // of that name is not removed by QFile::remove, and the open below then fails with 4.
    s.file.setFileName(path);
    if (QFileInfo(path).isSymLink()) {
        // Replace the link itself, never the file it names.
        QFile::remove(path);
    } else if (QFileInfo::exists(path)) {
        makeWritable(path);
        QFile::remove(path);
    }
    s.writePosition = 0;
    if (!s.file.open(QIODevice::WriteOnly))
        answer.addShort(4);
}

void Modbus2FileServer::Private::putWrite(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    if (!s.loggedIn) {
        answer.addShort(3);
        return;
    }
    const qint64 offset = quint32(data.getLong());
    QByteArray bytes;
    if (!readBlock(data, bytes)) {
        answer.addShort(4);
        return;
    }
    // Blocks may be repeated but may leave no gap. With 300 bytes written, the block of 100 at
    // offset 200 can be sent again and ends at 300 once more, while offset 400 answers 5.
    if (offset > s.writePosition) {
        answer.addShort(5);
        return;
    }
    // The order matters: seek moves to the offset before write, and a short write counts as a
    // failure. On failure writePosition keeps its value.
    if (!s.file.isOpen() || !s.file.isWritable() || !s.file.seek(offset)
        || s.file.write(bytes) != bytes.size()) {
        answer.addShort(4);
        return;
    }
    s.writePosition = offset + bytes.size();
}

void Modbus2FileServer::Private::getOpen(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    if (!s.loggedIn) {
        answer.addLong(0);
        return;
    }
    s.closeFile();
    QString name;
    const QString path = readText(data, name) ? filePath(s, name) : QString();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        answer.addLong(0);
        return;
    }
    s.file.setFileName(path);
    s.fileSize = info.size();
    if (!s.file.open(QIODevice::ReadOnly)) {
        answer.addLong(0);
        return;
    }
    // The size goes out as 32 bits. An empty file is opened too, but its answer of 0 looks the
    // same as a refusal.
    answer.addLong(int(quint32(s.fileSize)));
}

void Modbus2FileServer::Private::getRead(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    if (!s.loggedIn)
        return;
    const qint64 offset = quint32(data.getLong());
    const int length = quint16(data.getShort());
    // A read is answered whole or not at all. With a file of 1000 bytes, offset 900 and length 200
    // reach 1100 and give nothing, so the client must ask for the last 100 exactly. The sum is 64
    // bits wide and cannot wrap.
    if (offset + length > s.fileSize || !s.file.isOpen() || !s.file.isReadable() || !s.file.seek(offset))
        return;
    const QByteArray bytes = s.file.read(length);
    if (bytes.size() == length)
        answer.addData(bytes);
}

void Modbus2FileServer::Private::fileSize(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    QString name;
    const QString path = s.loggedIn && readText(data, name) ? filePath(s, name) : QString();
    const QFileInfo info(path);
    // A missing file, a folder, a bad name and a session without login all answer 0, as an empty
    // file does.
    answer.addLong(!path.isEmpty() && info.isFile() ? int(quint32(info.size())) : 0);
}

void Modbus2FileServer::Private::listFirst(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    if (!s.loggedIn)
        return;
    // The old listing ends before the filter is read, so after a damaged request ListNext finds
    // nothing instead of going on with the old one.
    s.endListing();
    QString filterText;
    if (!readText(data, filterText))
        return;
    // The bar separates name patterns, so *.txt|*.csv lists both kinds. Folders must match a
    // pattern too, and subfolders are not entered.
    s.listing = std::make_unique<QDirIterator>(s.currentFolder, filterText.split(QLatin1Char('|')),
                                               QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    listNext(s, answer);
}

void Modbus2FileServer::Private::listNext(Session &s, Modbus2Data &answer)
{
    if (!s.loggedIn || !s.listing)
        return;
    // Cleared before the search, so at the end of the listing ListName does not repeat the last
    // name.
    s.entry = QFileInfo();
    while (s.listing->hasNext()) {
        s.listing->next();
        const QFileInfo info = s.listing->fileInfo();
        // A link that leads out of the root is no entry of it.
        if (!info.isSymLink() || inside(s.root, info.filePath())) {
            s.entry = info;
            break;
        }
    }
    if (s.entry.fileName().isEmpty())
        return;
    answer.addLong(int(quint32(s.entry.lastModified().toSecsSinceEpoch())));
    answer.addLong(int(quint32(s.entry.size())));
    // Qt's permission bits reach up to 0x4000, which leaves 0x8000 free to mark a folder: rights
    // of 0x7755 become 0xF755.
    answer.addShort(int(s.entry.permissions()) | (s.entry.isDir() ? 0x8000 : 0));
    // This counts the characters of the QString, not encoded bytes. The name itself is fetched
    // with ListName.
    answer.addShort(s.entry.fileName().size());
}

void Modbus2FileServer::Private::changeFolder(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    QString text;
    if (!s.loggedIn || !readText(data, text) || text.isEmpty()) {
        answer.addShort(1);
        return;
    }
    // A text that starts with a slash answers 0 and leaves the current folder as it is.
    if (text.startsWith(QLatin1Char('/'))) {
        answer.addShort(0);
        return;
    }
    // cleanPath resolves dots as text before inside() judges the result. With root /srv/a and
    // current folder /srv/a/x, the text .. gives /srv/a and is accepted, while ../.. gives /srv
    // and answers 1.
    const QString folder = QDir::cleanPath(s.currentFolder + QLatin1Char('/') + text);
    if (!QFileInfo(folder).isDir() || !inside(s.root, folder)) {
        answer.addShort(1);
        return;
    }
    s.currentFolder = folder;
    answer.addShort(0);
}

void Modbus2FileServer::Private::remove(Session &s, Modbus2Data &data, Modbus2Data &answer)
{
    QString name;
    const QString path = s.loggedIn && readText(data, name) ? filePath(s, name) : QString();
    // Only files can be removed; a folder answers 1, like a bad name or a missing login.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        answer.addShort(1);
        return;
    }
    // For a link the rights change would hit its target, while the removal below takes away only
    // the link.
    if (!QFileInfo(path).isSymLink())
        makeWritable(path);
    answer.addShort(QFile::remove(path) ? 0 : 1);
}
