// Writes the device project container of an empty project: the command
// streams of the engineering, the HMI and the program generator, enciphered
// under the common key, their MD5 and an empty "0.tnf".

#include "containerfile.h"
#include "modbuscrypt.h"
#include "registermapcapacity.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

#include <initializer_list>

namespace {

// One command record: big-endian opcode, payload length in words, payload.
void addRecord(QByteArray &stream, quint16 opcode, std::initializer_list<quint16> payload = {})
{
    auto addWord = [&stream](quint16 word) {
        stream.append(char(word >> 8));
        stream.append(char(word & 0xFF));
    };
    addWord(opcode);
    addWord(quint16(payload.size()));
    for (quint16 word : payload)
        addWord(word);
}

QByteArray engineering()
{
    QByteArray stream;
    addRecord(stream, 6101);
    addRecord(stream, 6102, {0});
    addRecord(stream, 6104);
    for (quint16 map = 0; map < 4; ++map)
        addRecord(stream, 6107, {map, RegisterMapCapacity::ofMap[map]});
    addRecord(stream, 6199);
    return stream;
}

QByteArray hmi()
{
    QByteArray stream;
    addRecord(stream, 6201);
    addRecord(stream, 6299);
    return stream;
}

QByteArray program()
{
    QByteArray stream;
    addRecord(stream, 6502, {0, 0, 0});
    addRecord(stream, 6506);
    return stream;
}

bool addElement(ContainerFile &container, const QString &name, const QByteArray &bytes)
{
    if (!container.openElement(name))
        return false;
    const bool written = container.writeElement(bytes) == bytes.size();
    container.closeElement();
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: SimEmptyEngineering <file.qdf>\n";
        return 2;
    }
    const QByteArray eng = engineering();
    const QByteArray hmiStream = hmi();
    const QByteArray prg = program();
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(eng);
    md5.addData(hmiStream);
    md5.addData(prg);

    ModbusCrypt crypt;
    const QString target = QString::fromLocal8Bit(argv[1]);
    QFile::remove(target);
    ContainerFile container(target);
    if (!container.open(QIODevice::WriteOnly)
        || !addElement(container, QStringLiteral("0.md5"), md5.result())
        || !addElement(container, QStringLiteral("0.tnf"), QByteArray())
        || !addElement(container, QStringLiteral("0.eng"), crypt.encryptToByteArray(eng))
        || !addElement(container, QStringLiteral("0.hmi"), crypt.encryptToByteArray(hmiStream))
        || !addElement(container, QStringLiteral("0.prg"), crypt.encryptToByteArray(prg))) {
        err << "cannot write " << target << "\n";
        return 1;
    }
    container.close();
    return 0;
}
