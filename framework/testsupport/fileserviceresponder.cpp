/*
 * Plays the device end of a file protocol carried inside function-23 requests. A request passes
 * from operator(), which strips and rebuilds the TCP framing, to answerPdu(), which checks the
 * registers, and on to handle(), which switches on the command word. State lasts between calls, so
 * order counts: 501 before 502 to log in, 504, 505 and 506 to upload, 507 before 508 to download,
 * 512 before 513 and 514 to list. Commands run under the mutex, so a test that touches the public
 * fields while a server thread is answering has to hold mutex() as well.
 */
#include "fileserviceresponder.h"

#include "modbus2data.h"
#include "modbuscrypt.h"
#include "modbustestserver.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// The MD5 digest is cut at its first zero byte, and each byte left is taken as a Latin-1 character
// and written as UTF-8. Bytes from 0x80 up therefore become two: a digest starting 41 E9 00 gives
// 41 C3 A9.
QByteArray proofOf(const QString &password)
{
    QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
    digest.truncate(digest.indexOf('\0') < 0 ? digest.size() : digest.indexOf('\0'));
    return QString::fromLatin1(digest).toUtf8();
}

} // namespace

FileServiceResponder::FileServiceResponder(const QString &user, const QString &password)
    : m_expectedUser(user)
    , m_expectedPassword(password)
{
}

QList<QByteArray> FileServiceResponder::operator()(const QByteArray &request)
{
    return {ModbusTestServer::answerFrame(request, answerPdu(ModbusTestServer::pduOf(request)))};
}

QByteArray FileServiceResponder::answerPdu(const QByteArray &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Modbus2Data pdu(request);
    // The ten bytes are function, read address, read count, write address, write count and byte
    // count; the command data follows them. 0x97 is 23 with the exception bit set.
    if (pdu.size() < 10 || quint8(pdu.at(0)) != 23 || pdu.getShort(1) != 499 || pdu.getShort(5) != 498)
        return QByteArray::fromHex("9701");
    const int answerRegisters = pdu.getShort(3);
    Modbus2Data data(pdu.mid(10));
    // Decided before handle(), whose result is always wrapped as a normal answer. The command and
    // the folder are still recorded, so a test can see what was asked.
    if (refuseChangeDir && quint16(data.getShort(0)) == 515) {
        commands.append(515);
        data.seek(2);
        directories.append(data.getText(-1));
        return QByteArray::fromHex("9704");
    }
    Modbus2Data answer = handle(data);
    // The client gets the length it asked for, whatever the command wrote: 3 registers asked make
    // 6 bytes.
    answer.resize(2 * answerRegisters);
    QByteArray reply;
    reply.append(char(23));
    reply.append(char(2 * answerRegisters));
    reply.append(answer);
    return reply;
}

Modbus2Data FileServiceResponder::handle(Modbus2Data &data)
{
    const int command = quint16(data.getShort(-1));
    commands.append(command);
    Modbus2Data answer;
    switch (command) {
    case 501:
        m_user = ModbusCrypt().decryptToString(data.getData(-1));
        // The challenge is the key for the proof in 502, so a new 501 makes a proof built on the
        // earlier challenge useless.
        m_challenge = QRandomGenerator::global()->generate64();
        answer.addLongLong(qint64(m_challenge));
        break;
    case 502: {
        const QByteArray proof = ModbusCrypt(m_challenge).decryptToByteArray(data.getData(-1));
        m_loggedIn = (m_user == m_expectedUser && proof == proofOf(m_expectedPassword))
                     || (acceptAnonymous && m_user.isEmpty() && proof == proofOf(QString()));
        // Applied after the comparison, so it overrules a correct proof. With 2 set, two 502
        // commands are refused and the third is judged by its proof.
        if (failNextLogins > 0) {
            --failNextLogins;
            m_loggedIn = false;
        }
        answer.addShort(m_loggedIn ? 0 : 1);
        break;
    }
    case 503:
        m_loggedIn = false;
        answer.addShort(0);
        break;
    case 504:
        m_upload = RemoteFile();
        m_uploadSize = data.getLong(-1);
        m_upload.name = data.getText(-1);
        answer.addShort(m_loggedIn ? 0 : 1);
        break;
    case 505: {
        const int offset = data.getLong(-1);
        const QByteArray bytes = data.getData(-1);
        writes.append({offset, bytes.size()});
        // Blocks are placed by offset, so one sent again overwrites itself: 100 bytes at 0 and 100
        // at 100 make 200, and repeating the second still leaves 200.
        m_upload.bytes.replace(offset, bytes.size(), bytes);
        answer.addShort(0);
        break;
    }
    case 506:
        m_upload.time = quint32(data.getLong(-1));
        // An upload shows up in files only here; until then a file of the same name keeps its old
        // contents.
        files.insert(m_upload.name, m_upload);
        answer.addShort(0);
        break;
    case 507:
        // This is a copy, so later changes to files do not disturb a running download. An unknown
        // name gives an empty file of size 0.
        m_download = files.value(data.getText(-1));
        answer.addLong(m_download.bytes.size());
        break;
    case 508: {
        const int offset = data.getLong(-1);
        const int count = data.getShort(-1);
        reads.append({offset, count});
        const QByteArray bytes = m_download.bytes.mid(offset, qMin(count, maxReadBytes));
        answer.addData(bytes);
        if (truncateItems)
            answer.setShort(count + 2, 0);
        break;
    }
    case 509:
        answer.addShort(0);
        break;
    case 510:
        answer.addLong(files.value(data.getText(-1)).bytes.size());
        break;
    case 512:
        m_filter = data.getText(-1);
        m_listing = files.values();
        // Starting at -1 lets the fall-through step to entry 0, so 512 itself describes the first
        // file. The listing is a snapshot in name order, and past its end no fields are added.
        m_listIndex = -1;
        Q_FALLTHROUGH();
    case 513:
        ++m_listIndex;
        if (m_listIndex < m_listing.size()) {
            const RemoteFile &f = m_listing.at(m_listIndex);
            answer.addLong(int(f.time));
            answer.addLong(f.bytes.size());
            answer.addShort(f.attributes);
            answer.addShort(f.name.size()); // in characters, as the device counts
        }
        break;
    case 514:
        // Names the entry that 512 or 513 last described, without moving on.
        if (m_listIndex < m_listing.size())
            answer.addText(m_listing.at(m_listIndex).name);
        break;
    case 515:
        directories.append(data.getText(-1));
        answer.addShort(folderAndRemoveWord);
        break;
    case 516:
        removed.append(data.getText(-1));
        answer.addShort(folderAndRemoveWord);
        break;
    case 518:
        answer.addShort(busyWord);
        break;
    case 519:
        pages.append(data.getShort(-1));
        answer.addShort(0);
        break;
    case 521:
        erasedPages.append(data.getShort(-1));
        answer.addShort(0);
        break;
    case 523:
        answer.addShort(1);
        answer.addShort(2);
        answer.addLong(int(volumeValue1));
        answer.addLong(4);
        answer.addLong(int(0xFFFFFFF5u));
        break;
    default:
        answer.addShort(0xFFFF);
    }
    return answer;
}
