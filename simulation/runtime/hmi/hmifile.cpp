/*
 * Takes the display configuration from the project container to the parsed tables: read the
 * element, decrypt it, parse it, then let the objects that depend on the tables refresh. A failure
 * to open or parse returns early, so that refresh runs only after a complete parse.
 */
#include "hmifile.h"

#include "containerfile.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmirecords.h"
#include "modbuscrypt.h"
#include "textlibrary2.h"

namespace HmiLib2 {

HmiFile::HmiFile(QObject *parent)
    : QObject(parent)
{
}

int HmiFile::load(const QString &path)
{
    emit appendLogFile(QStringLiteral("HmiFile::load ") + path);
    // Declared outside the block so that the bytes outlive the container, which is closed before
    // decryption starts.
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
    if (hmiParseFile(plain.constData(), plain.size()) != 0)
        return -1;
    // The label indices, the file's texts and the saved language follow the
    // new text table.
    if (HmiLabelText *labels = HmiLabelText::instance())
        labels->readHmiLabels();
    // Each of these objects is optional; one that does not exist is passed over and load still
    // returns 0.
    if (TextLibrary2 *library = TextLibrary2::instance())
        library->loadHmiTexts();
    if (HmiLanguage *language = HmiLanguage::instance())
        language->restoreLanguage();
    return 0;
}

} // namespace HmiLib2
