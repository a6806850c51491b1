#include "hmifile.h"

#include "containerfile.h"
#include "hmirecords.h"
#include "modbuscrypt.h"

namespace HmiLib2 {

HmiFile::HmiFile(QObject *parent)
    : QObject(parent)
{
}

int HmiFile::load(const QString &path)
{
    emit appendLogFile(QStringLiteral("HmiFile::load ") + path);
    QByteArray cipher;
    {
        ContainerFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        if (!file.openElement(QStringLiteral("0.hmi")))
            return -1;
        cipher = file.readElement();
        file.closeElement();
        file.close();
    }
    const QByteArray plain = ModbusCrypt().decryptToByteArray(cipher);
    // The texts, label texts and language follow with the text library.
    return hmiParseFile(plain.constData(), plain.size());
}

} // namespace HmiLib2
