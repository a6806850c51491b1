/*
 * Builds user-screen projects in memory and stands in for the runtime side, so that display code
 * can be tested within one process. setUpDisplay() creates the shared display objects and connects
 * the client to responder(). Then screenRecords() turns Screen lists into project records, and
 * loadProject() writes these to a file and loads it. setLevels() feeds status words through the
 * responder, while shortWrites() and commandWrites() filter what the responder has recorded. The
 * responder, the temporary folder and the display objects are shared by the whole process, so
 * state carries over from one test to the next.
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
#include <QSettings>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace UserTest {

namespace {

// Created on first use and removed when the program ends; settings, picture and project file all
// live in it.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Pairs of one text in two languages. An empty second string means that screenRecords() uses the
// first for both.
const QList<QPair<QString, QString>> &texts()
{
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
    };
    return list;
}

} // namespace

// One responder for the process: the client connects to its path, and the write filters below read
// its record.
HmiResponder &responder()
{
    static HmiResponder r;
    return r;
}

void setUpDisplay()
{
    // Set before the work starts, so a second call returns at once even when a check failed in the
    // first. A failed QVERIFY leaves only this function, not the calling test.
    static bool done = false;
    if (done)
        return;
    done = true;
    QCoreApplication::setOrganizationName(QStringLiteral("ZebUserScreensTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    // Must precede the objects below, so that QSettings they open in this format and scope stay
    // inside the temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
    new TextLibrary2;
    auto *labels = new HmiLabelText;
    labels->loadBuiltInTexts();
    new HmiLanguage;
    // The responder has to be listening before the client connects to its path.
    QVERIFY(responder().start());
    auto *client = new HmiClient;
    client->connectToServer(responder().path());
    QVERIFY(client->isConnected());
    new HmiDataClient;
    // The fixture controls, as the window's library loader registers them.
    static QLibrary library(QStringLiteral(ZEB_PLUGIN_DIR "/libHmiUserFixtureControls.so"));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    // The symbols are looked up by their plain names, so the plugin must export both with C
    // linkage.
    HmiControlLibrary::instance()->addLibrary(
        reinterpret_cast<HmiTypeListFunction>(library.resolve("typeList")),
        reinterpret_cast<HmiCreateControlFunction>(library.resolve("createControl")));
    HmiPictureList::setInstance(new HmiPictureList);
}

// Table rows and value records share one running index that counts screens and elements alike,
// starting at 0.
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
    // The total goes into a record ahead of the rows, so it is counted first: testScreens() gives
    // 5 + 11 + 4 = 20.
    int entries = 0;
    for (const Screen &screen : screens)
        entries += 1 + screen.elements.size();
    records.append(HmiTest::words(6206, {entries, startScreen, 0, 1111, 0, 2222, 0, 3333}));
    int index = 0;
    // Held back while the rows are written, because all value records follow the 6208 record.
    QJsonArray values;
    for (const Screen &screen : screens) {
        records.append(HmiTest::words(6207, {index, 700, int(screen.elements.size())}));
        values.append(HmiTest::words(6209, QList<int>{index, 0} + screen.header));
        ++index;
        for (const Element &element : screen.elements) {
            // A screen's row holds its element count, but an element's row holds twice its value
            // count: 12 values give 24.
            records.append(HmiTest::words(6207, {index, element.type, 2 * int(element.values.size())}));
            // An element without values gets a row but no value record; the index still advances.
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

// Needs setUpDisplay() first, since the picture list must exist. Returns false as soon as a step
// fails.
bool loadProject(const QJsonArray &records)
{
    const QString picture = folder().filePath(QStringLiteral("1.png"));
    // The picture is made once and reused by later calls.
    if (!QFile::exists(picture)) {
        const QString convert = ZebTest::requireProgram(QStringLiteral("convert"));
        if (QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("320x240"),
                                        QStringLiteral("xc:#336699"), picture})
            != 0)
            return false;
    }
    // Every call uses the same path, so a new project replaces the previous one.
    const QString path = folder().filePath(QStringLiteral("project.qdf"));
    QFile::remove(path);
    QJsonObject layout{{QStringLiteral("out"), path},
                       {QStringLiteral("records"), records},
                       {QStringLiteral("members"), QJsonObject{{QStringLiteral("1.png"), picture}}}};
    if (!HmiTest::writeProject(layout))
        return false;
    HmiFile file;
    if (file.load(path) != 0)
        return false;
    // Reached only after a successful load, so a failed one leaves the picture list's file name as
    // it was.
    HmiPictureList::instance()->setFileName(path);
    return true;
}

// Bindings: code = kind << 12 | number, instance 5.
QList<Screen> testScreens()
{
    // A binding such as 0x2005 is kind 2, number 5, and follows its instance 5. The order of
    // screens and elements fixes their table indexes, on which systemElementIndex() depends.
    return {
        // 1: every row type, an element no library makes, a second text
        // control and a momentary button leading to screen 2.
        Screen{{0xFF10, 0x2030, 1},
               {Element{703, {10, 10, 100, 30, 0, 2, 1, 2, 0xFF11, 0x2233, 3, 1, 1, 2, 0x0000, 0x3F80, 5,
                              5, 0x3001, 5, 0x0002, 5, 0x4003, 77}},
                Element{999, {1, 2, 3}},
                Element{703, {10, 50, 100, 30, 5, 1, 6, 0x8000, 0x0000, 4, 7, -1, -2, 0x0000, 0xC000, 9,
                              -1, 3, 5, -1, 5, 0x1004, 88}},
                Element{705, {10, 90, 60, 40, 0, 0, 5, 0x2005, 5, 0x4006, 700, 2}}}},
        // 2: the controls that answer a release.
        Screen{{0xFFFF, 0xFFFF, 0},
               {Element{706, {0, 0, 60, 40, 0, 0, 5, 0x2005, 5, 0x4007, 0, -1}},
                Element{705, {70, 0, 60, 40, 2, 0, -1, 0, -1, 0, 700, 3}},
                Element{709, {140, 0, 60, 40, 0, 5, 0x4008}},
                Element{715, {200, 0, 60, 40, 0, 5, 0x4009}},
                Element{710, {0, 50, 60, 40, 2, 5, 6, 5, 0x400A}},
                Element{714, {70, 50, 60, 40}},
                Element{705, {140, 50, 60, 40, 0, 2, -1, 0, 5, 0x400B, 0, 7}},
                Element{705, {200, 50, 60, 40, 0, 0, -1, 0, -1, 0, 0, 6}},
                // A block screen (type 100, instance 9) and the menu at root 2.
                Element{705, {0, 100, 60, 40, 0, 0, -1, 0, -1, 0, 100, 9}},
                Element{705, {70, 100, 60, 40, 0, 0, -1, 0, -1, 0, 0, 3}}}},
        // 3: the system element stops the build after the first control.
        Screen{{0xFF00, 0x00FF, 0},
               {Element{703, {0, 0, 50, 20}},
                Element{799, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                Element{705, {0, 30, 50, 20}}}},
    };
}

int systemElementIndex()
{
    // Screen 1 takes indexes 0 to 4, screen 2 takes 5 to 15 and screen 3 starts at 16, so its
    // second element is 18. Adding or removing anything before it shifts this number.
    return 18;
}

bool setLevels(int base, int current, bool flag)
{
    // Fills words 246 to 251. The flag is bit 15 of word 248, beside the base: base 2 with the
    // flag gives 0x8002. Word 249 takes the current level.
    if (!responder().setWords(246, {6, 0, base | (flag ? 0x8000 : 0), current, 0, 0}))
        return false;
    return HmiDataClient::instance()->readStatus() == 6;
}

// Keeps only two-byte writes to the address, in recorded order; longer ones are skipped.
QList<int> shortWrites(int address)
{
    QList<int> values;
    for (const auto &write : responder().writes()) {
        // High byte first, then read as signed: FF FF gives -1. The quint8 casts stop a negative
        // char from spreading its sign into the high byte.
        if (write.first == address && write.second.size() == 2)
            values.append(qint16(quint16(quint8(write.second.at(0)) << 8 | quint8(write.second.at(1)))));
    }
    return values;
}

// Selects writes to address 401 by their first two bytes, high byte first: 01 02 matches opcode
// 258. The returned data still includes the opcode.
QList<QByteArray> commandWrites(int opcode)
{
    QList<QByteArray> list;
    for (const auto &write : responder().writes()) {
        // The size test comes first, since at() must not read past a shorter write.
        if (write.first == 401 && write.second.size() >= 2
            && (quint8(write.second.at(0)) << 8 | quint8(write.second.at(1))) == opcode)
            list.append(write.second);
    }
    return list;
}

} // namespace UserTest
