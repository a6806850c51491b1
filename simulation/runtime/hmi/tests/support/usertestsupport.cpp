/*
 * Sets up a display in the test process, builds HMI files for it and reads back what it wrote.
 * setUpDisplay has to run first, since it starts the shared responder and makes the picture list
 * that loadProject uses. A test then passes the result of screenRecords to loadProject, sets
 * levels through the responder and examines the recorded writes with shortWrites or commandWrites.
 * The responder and the temporary folder are shared by the whole program.
 */
#include "usertestsupport.h"

#include "hmiclient.h"
#include "hmicontrollibrary.h"
#include "hmidataclient.h"
#include "hmifile.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmipicturelist.h"
#include "hmiresponder.h"
#include "hmitestfiles.h"
#include "textlibrary2.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QtEndian>
#include <QSettings>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace UserTest {

namespace {

QTemporaryDir &folder()
{
    // Made on first use and kept until the program ends, so the settings, picture and project file
    // stay available between calls.
    static QTemporaryDir dir;
    return dir;
}

const QList<QPair<QString, QString>> &texts()
{
    // A text's position here is its index in the HMI file, so inserting one shifts those after it.
    // An empty second text means both languages use the first.
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("Hallo"), QStringLiteral("Hello")},
        {QStringLiteral("Eins"), QStringLiteral("One")},
        {QStringLiteral("Zwei"), QStringLiteral("Two")},
        // A font text of Qt 4 (10 fields) and one of Qt 5 (11 fields).
        {QStringLiteral("DejaVu Sans,10,-1,5,50,0,0,0,0,0"), QString()},
        {QStringLiteral("DejaVu Sans,12,-1,5,75,0,0,0,0,0,Bold"), QString()},
        {QStringLiteral("Rot"), QStringLiteral("Red")},
        {QStringLiteral("Grün"), QStringLiteral("Green")},
        {QStringLiteral("<no font>"), QString()},
        // A select's list and an editor's format texts.
        {QStringLiteral("1=Ein"), QStringLiteral("1=On")},
        {QStringLiteral("2=Aus"), QStringLiteral("2=Off")},
        {QStringLiteral("3=Drei"), QStringLiteral("3=Three")},
        {QStringLiteral("%{SECONDS}"), QString()},
        {QStringLiteral("%.1f"), QString()},
    };
    return list;
}

} // namespace

HmiResponder &responder()
{
    static HmiResponder r;
    return r;
}

void setUpDisplay(const QString &name)
{
    static bool done = false;
    if (done)
        return;
    // Set before the steps run, so a later call does nothing, even with another library name or
    // after a failure.
    done = true;
    QCoreApplication::setOrganizationName(QStringLiteral("ZebUserScreensTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    // The path applies only to settings objects made later, so it is set before the display's
    // objects exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
    new TextLibrary2;
    auto *labels = new HmiLabelText;
    labels->loadBuiltInTexts();
    new HmiLanguage;
    QVERIFY(responder().start());
    auto *client = new HmiClient;
    client->connectToServer(responder().path());
    QVERIFY(client->isConnected());
    new HmiDataClient;
    static QLibrary library(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(name));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    HmiControlLibrary::instance()->addLibrary(
        reinterpret_cast<HmiTypeListFunction>(library.resolve("typeList")),
        reinterpret_cast<HmiCreateControlFunction>(library.resolve("createControl")));
    HmiPictureList::setInstance(new HmiPictureList);
}

QJsonArray screenRecords(const QList<Screen> &screens, int startScreen)
{
    QJsonArray records;
    records.append(HmiTest::words(6201, {}));
    records.append(HmiTest::words(6204, {2, int(texts().size()), 0, 8192}));
    for (int i = 0; i < texts().size(); ++i) {
        records.append(HmiTest::text(0, i, texts().at(i).first));
        records.append(HmiTest::text(1, i, texts().at(i).second.isEmpty() ? texts().at(i).first
                                                                           : texts().at(i).second));
    }
    // One entry per screen and one per element, matching the indices given out below: screens with
    // 2 and 0 elements make 4 entries, the second screen being index 3.
    int entries = 0;
    for (const Screen &screen : screens)
        entries += 1 + screen.elements.size();
    records.append(HmiTest::words(6206, {entries, startScreen, 0, 1111, 0, 2222, 0, 3333}));
    int index = 0;
    // The 6209 records are held back here because they go after the 6208 record, behind every
    // 6207.
    QJsonArray values;
    for (const Screen &screen : screens) {
        records.append(HmiTest::words(6207, {index, 700, int(screen.elements.size())}));
        values.append(HmiTest::words(6209, QList<int>{index, 0} + screen.header));
        ++index;
        for (const Element &element : screen.elements) {
            records.append(HmiTest::words(6207, {index, element.type, 2 * int(element.values.size())}));
            if (!element.values.isEmpty())
                values.append(HmiTest::words(6209, QList<int>{index, 0} + element.values));
            ++index;
        }
    }
    records.append(HmiTest::words(6208, {}));
    for (const QJsonValue &v : qAsConst(values))
        records.append(v);
    records.append(HmiTest::words(6299, {}));
    return records;
}

bool loadProject(const QJsonArray &records)
{
    const QString picture = folder().filePath(QStringLiteral("1.png"));
    if (!QFile::exists(picture)) {
        const QString convert = ZebTest::requireProgram(QStringLiteral("convert"));
        if (QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("320x240"),
                                        QStringLiteral("xc:#336699"), picture})
            != 0)
            return false;
    }
    const QString path = folder().filePath(QStringLiteral("project.qdf"));
    // Clears the project of an earlier call, so the loader cannot take up old contents.
    QFile::remove(path);
    QJsonObject layout{{QStringLiteral("out"), path},
                       {QStringLiteral("records"), records},
                       {QStringLiteral("members"), QJsonObject{{QStringLiteral("1.png"), picture}}}};
    if (!HmiTest::writeProject(layout))
        return false;
    HmiFile file;
    if (file.load(path) != 0)
        return false;
    // Reached only after a successful load; a failure leaves the picture list's file name as it
    // was.
    HmiPictureList::instance()->setFileName(path);
    return true;
}

bool setLevels(int base, int current, bool flag)
{
    // The flag travels in the top bit of the base level's word: base 3 with the flag is sent as
    // 0x8003.
    if (!responder().setWords(246, {6, 0, base | (flag ? 0x8000 : 0), current, 0, 0}))
        return false;
    return HmiDataClient::instance()->readStatus() == 6;
}

QList<int> shortWrites(int address)
{
    QList<int> values;
    for (const auto &write : responder().writes()) {
        // Only writes of exactly two bytes count. They are read high byte first and as signed, so
        // FF FE gives -2.
        if (write.first == address && write.second.size() == 2)
            values.append(qint16(quint16(quint8(write.second.at(0)) << 8 | quint8(write.second.at(1)))));
    }
    return values;
}

QList<QByteArray> commandWrites(int opcode)
{
    QList<QByteArray> list;
    for (const auto &write : responder().writes()) {
        // The size check comes first, as the opcode takes two bytes; the returned data still
        // includes them.
        if (write.first == 401 && write.second.size() >= 2
            && (quint8(write.second.at(0)) << 8 | quint8(write.second.at(1))) == opcode)
            list.append(write.second);
    }
    return list;
}

int instanceOfType(const QByteArray &engineering, int type)
{
    int count = 0;
    // Each record is an opcode and a word count followed by that many words, all of 16 bits, so
    // 6103, 2, 0, 913 takes 8 bytes with the type at byte 6. Every complete 6103 raises the count
    // whatever its type: with 913 and 951 added in that order, 951 gives 2.
    for (int pos = 0; pos + 4 <= engineering.size();) {
        const auto *at = reinterpret_cast<const uchar *>(engineering.constData() + pos);
        const int opcode = qFromBigEndian<quint16>(at);
        const int words = qFromBigEndian<quint16>(at + 2);
        if (opcode == 6103 && pos + 8 <= engineering.size()) {
            ++count;
            if (qFromBigEndian<quint16>(at + 6) == type)
                return count;
        }
        pos += 4 + 2 * words;
    }
    return 0;
}

} // namespace UserTest
