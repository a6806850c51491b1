// The HMI compiler against the display: its row tables against the display's
// controls, its bytes against an independent writer (hmifile_peer.py), and
// its file read back by the display's own record parser.

#include "zebtest.h"

#include "devicecompiler.h"
#include "deviceinstances.h"
#include "devicelayout.h"
#include "deviceproject.h"
#include "hmibuilder.h"
#include "hmicompiler.h"
#include "hmicontrolclass.h"
// The screen editor's element library (the display has a class of that name too).
#include "../../hmi/hmicontrollibrary.h"
#include "hmirecords.h"
#include "filestorage.h"
#include "languagemodel.h"
#include "menucompiler.h"
#include "menumodel.h"
#include "prog3data.h"
#include "profilemodel.h"
#include "programcompiler.h"
#include "runtimetestfolders.h"
#include "hmiheaderwidget.h"
#include "hmilanguage.h"
#include "hmisettings.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "textlibrary2.h"
#include "modbuscrypt.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPointer>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

// The order counts as well as the set: buildEveryType() adds the elements in this order, so 703 is
// the first compiled element of both its screens, and the reads of element 1 in
// everyTypeGivesThePeersBytesAndReadsBack() rest on that.
const QList<int> kControlTypes{703, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714};
// Element types the editor can place but the display has no control for. The compiler drops them
// with a warning, so they take no element index: on a screen holding 701, 702, 704, 703 the
// element at index 0 is the 703.
const QList<int> kLeftOutTypes{701, 702, 704};

using CreateControl = HmiControlClass *(*)(int type, QWidget *parent);

// The row types of the display's control of `type` from row 2 on, as the
// control library itself makes them.
QList<int> controlRows(int type)
{
    // Static, so the library object and its lookup are shared by the calls; controlRows() runs
    // eleven times for one peer file alone.
    static QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/libControlsBasic.so"));
    auto create = reinterpret_cast<CreateControl>(plugin.resolve("createControl"));
    // An empty list stands for a library or symbol that could not be loaded.
    // rowTablesAreTheDisplayControls() checks for emptiness first, so this shows as a failure
    // there and not as two equal empty tables.
    if (!create)
        return {};
    // The control is made with a parent on the stack, so that it goes with the parent at the
    // return; no more than the plain row numbers leave the function.
    QWidget parent;
    HmiControlClass *control = create(type, &parent);
    QList<int> rows;
    // Rows 0 and 1 are passed over, so entry 0 of the result is the display's row 2. The null
    // check sits in the loop condition, which makes a type the library gives no control for end up
    // as an empty list.
    for (int row = 2; control && row < control->model.rowCount(); ++row)
        rows << control->propertyData(row, HmiControlClass::TypeRole).toInt();
    return rows;
}

// Every value item of an element away from its default; links, pictures
// and screens chosen.
void setEveryItem(HmiModelBlock *element, int seed, const QString &picture, const QString &variable,
                  const QString &screen)
{
    // The value written depends on the item's name first and its variant type second. With the
    // seeds 1 to 11 of buildEveryType() the elements of a screen differ from each other, so words
    // swapped between two elements show up in the comparison with the peer.
    QoxPropertyItemList *items = element->properties();
    for (int i = 0; i < items->count(); ++i) {
        QoxPropertyItem *item = items->item(i);
        const QString key = item->name;
        // Links keep their target in auxValue and not in value. The continue matters: without it a
        // link item would fall through to the type cases below and get a changed value as well.
        if (key.startsWith("variable-") || key.startsWith("picture:") || key.startsWith("screen:")) {
            item->setAuxValue(key.startsWith("variable-") ? variable : key.startsWith("picture:") ? picture : screen);
            continue;
        }
        // The named keys are tested before the types because the general step would carry them too
        // far: x ends at 21 and width at 41 for seed 11, well inside the display, and a level of 0
        // would become 12 where there are codes for seven levels.
        const QVariant value = item->value;
        if (key == "x" || key == "y")
            item->setValue(10 + seed);
        else if (key == "width" || key == "height")
            item->setValue(30 + seed);
        else if (key == "list")
            item->setValue("1=Aus;2=Ein;3=Stör");
        else if (key == "level" || key == "level2")
            item->setValue(2);
        else if (value.type() == QVariant::Int)
            item->setValue(value.toInt() + seed + 1);
        else if (value.type() == QVariant::Double)
            item->setValue(value.toDouble() + 0.25 + seed);
        else if (value.type() == QVariant::Bool)
            item->setValue(!value.toBool());
        else if (value.type() == QVariant::Color)
            item->setValue(QColor(10 * seed, 200, 30, 128));
        else if (value.type() == QVariant::Font)
            item->setValue(QFont("DejaVu Sans", 9 + seed));
        else if (value.type() == QVariant::String && key != "name") {
            // Texts that read as a number must stay numbers, as their rows take a float: "0" with
            // seed 3 becomes "3.25". Other texts get an umlaut, which is two bytes in UTF-8 and so
            // tells byte lengths from character counts. The name item keeps its value.
            bool number = false;
            const double old = value.toString().toDouble(&number);
            item->setValue(number ? QString::number(old + 0.25 + seed) : QStringLiteral("Wert %1 ä").arg(seed));
        }
    }
    // The items were set directly and not through the element's setItemValue(), so the control is
    // told once at the end. An element whose type the library does not know has no control to
    // tell.
    if (element->control())
        element->control()->updateParameter();
}

QString hmiPeerDir()
{
    return QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/hmi/tests/hmifile");
}

} // namespace

// A project with three blocks, the last an HMI variable (instance 3), and
// the element library loaded; the screens are up to each test.
class CompilerFixture
{
protected:
    // Must outlive m_model, which is built with a raw pointer to it. The order of the two
    // declarations gives that too, since members are destroyed from the last to the first.
    std::unique_ptr<Simulation> m_host;
    std::unique_ptr<ProjectModel> m_model;
    // Borrowed: the block belongs to the model's tree. The tests that read a project into the
    // model again take what they need from this pointer beforehand.
    GraphModelBlock *m_variable = nullptr;

    HmiModel *hmi() const { return m_model->hmiModel(); }

    // Compiles the screens alone, without menu and programs. The instance order goes in as an
    // argument of its own, which is what lets wordLimits() hand the compiler a longer list than
    // the project has blocks.
    bool compile(HmiCompiler &compiler) const
    {
        return compiler.compile(*m_model, DeviceInstances::order(m_model->graphModel()));
    }

    // The form a variable link has in the model: the uuid in its braces, a semicolon, the block's
    // text. Screen targets use a colon instead. The peer's links object is keyed with the same
    // string, so both sides must build it here.
    QString variableAux() const { return m_variable->uuid.toString() + ";" + m_variable->text; }

    // The peer's plain file for the model, with the links and targets the
    // test knows; its picture keys in number order after the file.
    QStringList peerFile(const QJsonObject &links, const QJsonObject &targets, int start,
                         const QJsonObject &menu = QJsonObject())
    {
        // The rows come from the display's control library and not from HmiCompiler::rowTypes(). A
        // wrong row in the compiler's own table therefore makes the bytes differ, instead of being
        // repeated by the peer.
        QJsonObject rows;
        for (int type : kControlTypes) {
            QJsonArray list;
            for (int row : controlRows(type))
                list.append(row);
            rows.insert(QString::number(type), list);
        }
        // Elements go to the peer as the lines their controls give, the same input the compiler
        // works from. The left-out types are passed on too, though rows has no entry for them:
        // dropping them is part of what the peer does by itself.
        QJsonArray screens;
        for (const HmiModelBlock *screen : hmi()->screenList()) {
            QJsonArray elements;
            for (const HmiModelBlock *element : screen->children()) {
                QStringList lines;
                if (element->control())
                    element->control()->compile(lines);
                elements.append(QJsonObject{{"type", element->typeCode()},
                                            {"lines", QJsonArray::fromStringList(lines)}});
            }
            const QVariant picture = screen->properties()->item("picture:")->auxValue;
            screens.append(QJsonObject{{"background", screen->properties()->itemText("backgroundColor")},
                                       {"picture", picture.toString()},
                                       {"elements", elements}});
        }
        QJsonObject settings;
        for (const char *key : {"pw1", "pw2", "pw3", "pw4", "pw5", "pw6", "pw7", "pwVersion", "pwTimeout"})
            settings.insert(key, hmi()->settingsBlock()->properties()->itemText(key));
        // The folder lives until the function returns, which is after the peer has ended.
        QTemporaryDir dir;
        QFile spec(dir.filePath("spec.json"));
        spec.open(QIODevice::WriteOnly);
        QJsonObject whole{{"rows", rows}, {"screens", screens}, {"start", start},
                          {"links", links}, {"targets", targets}, {"settings", settings}};
        // The key is left out altogether for an empty object, which is how the tests of the
        // screens alone ask for a file without a menu.
        if (!menu.isEmpty())
            whole.insert("menu", menu);
        spec.write(QJsonDocument(whole).toJson());
        // Closing writes the buffered text out; the peer opens the file by its name right after
        // and would otherwise find it short.
        spec.close();
        QProcess peer;
        peer.start(ZebTest::systemPython(),
                   {QStringLiteral(ZEB_SOURCE_DIR "/model/tests/compiler/hmifile_peer.py"), spec.fileName(), hmiPeerDir()});
        // A failed or hanging peer comes back as a list with one readable line. The callers
        // compare the first line with hex digits, so the comparison fails and prints the peer's
        // own error text.
        if (!peer.waitForFinished(20000) || peer.exitCode() != 0)
            return {"peer failed: " + QString::fromUtf8(peer.readAllStandardError())};
        return QString::fromUtf8(peer.readAllStandardOutput()).trimmed().split('\n');
    }

    // Screen 1 with every type fresh, screen 2 (the start screen) with every
    // type fully set and linked; select lists "" and "a;b;".
    void buildEveryType(QString *pictureKey = nullptr)
    {
        // The colour and size are arbitrary but small; the one picture is used for the background
        // of the second screen and for the picture items of its elements, so it must end up in the
        // file once.
        QImage image(12, 8, QImage::Format_ARGB32);
        image.fill(QColor(0, 128, 255));
        const QString picture = addTestPicture(*m_model, image, "blau");
        if (pictureKey)
            *pictureKey = picture;
        HmiModelBlock *fresh = addTestScreen(*m_model, "frisch");
        HmiModelBlock *set = addTestScreen(*m_model, "B: gesetzt");
        // The start flag goes to the second screen on purpose: a start index of 0 would look the
        // same as one that was never written.
        hmi()->setStartFlag(set);
        setTestAux(set, "picture:", picture);
        // Four different channels, so that a swapped byte is seen. Alpha 250 is also above 127,
        // which makes the first header word negative when it is read as a signed word.
        set->setItemValue("backgroundColor", QColor(1, 2, 3, 250));
        // The left-out types come first, ahead of the ones that are kept. If the compiler counted
        // them, the indices of the elements behind them would shift.
        for (int type : kLeftOutTypes + kControlTypes)
            addTestElement(*m_model, fresh, type);
        int seed = 0;
        for (int type : kControlTypes)
            setEveryItem(addTestElement(*m_model, set, type), ++seed, picture, variableAux(),
                         fresh->uuid.toString() + ":frisch");
        // The two edge cases of a select list on top of the normal one: no text at all, and a list
        // ending in a semicolon. They make the second screen two elements longer than the list of
        // types.
        addTestElement(*m_model, set, 710)->setItemValue("list", "");
        addTestElement(*m_model, set, 710)->setItemValue("list", "a;b;");
        // The codes are picked by their halves: 4294967295 fills 32 bits, 65536 has a low word of
        // zero, and 123456 needs both words. Levels 2, 4 and 6 are left alone and must read back
        // as 0.
        hmi()->settingsBlock()->setItemValue("pw1", "4711");
        hmi()->settingsBlock()->setItemValue("pw3", "4294967295");
        hmi()->settingsBlock()->setItemValue("pw5", "65536");
        hmi()->settingsBlock()->setItemValue("pw7", "123456");
        hmi()->settingsBlock()->setItemValue("pwVersion", 1);
        hmi()->settingsBlock()->setItemValue("pwTimeout", 65535);
    }

    // False when the project or the element library (ElementsBasic in
    // bin/plugins) is missing. The block types: BlocksVar's and
    // BlocksLinear's, and those of `libraries`.
    bool setUp(const QStringList &libraries = {})
    {
        // The steps build on each other: the block types must be in the host before the model is
        // made on it, and the descriptions are loaded before create() sets up the empty project.
        m_host = std::make_unique<Simulation>();
        m_host->loadTextLibraries(QStringList{"BlocksVar", "BlocksLinear"} + libraries, QStringLiteral(ZEB_PLUGIN_DIR));
        m_model = std::make_unique<ProjectModel>(m_host.get());
        m_model->loadDescriptions();
        if (m_model->create() != 0)
            return false;
        {
            // A missing element library does not stop the model from being created; it shows in
            // elements that have no control. The probe is such an element of type 703, in a scope
            // of its own so that it is gone before the project is filled.
            HmiModelBlock probe(HmiModelBlock::Element);
            probe.setType(hmi()->controlLibrary(), 703, hmi()->pictureMap());
            if (!probe.control())
                return false;
        }
        // Two blocks before the HMI variable: its instance is 3.
        addTestBlock(*m_model, m_model->rootBlock(), 7, "L1");
        // The numbers follow the order of adding: L1 is 1, L2 is 2, A1 is 3. The tests have 3
        // written into their links and menu tables, and blocks they add to the root themselves
        // start at 4.
        addTestBlock(*m_model, m_model->rootBlock(), 7, "L2");
        m_variable = addTestBlock(*m_model, m_model->rootBlock(), 913, "A1");
        return true;
    }

    // The model goes first, as it still points to the host. A test may call this and then setUp()
    // again to get other block libraries; the pointers are empty in between.
    void tearDown()
    {
        m_model.reset();
        m_host.reset();
    }

    // The device project's plain members and its digest as files in
    // `folder`: empty, else the compiler's errors or the file not written.
    QString writeMembers(const QString &folder, DeviceProject *project = nullptr) const
    {
        // This goes through DeviceCompiler, so the 0.hmi written here holds the menu as well as
        // the screens, unlike the file that compile() above gives.
        DeviceCompiler device(m_model->runtimeTypes());
        if (!device.compile(*m_model, DeviceCompiler::Simulation))
            return device.errors().join('\n');
        const DeviceProject &compiled = device.project();
        QList<QPair<QString, QByteArray>> members{{"0.eng", compiled.engineering},
                                                  {"0.hmi", compiled.hmi},
                                                  {"0.prg", compiled.program},
                                                  {"digest", compiled.digest()}};
        // The list counts from 0, the file names from 1, matching the picture numbers inside the
        // HMI file: picture 1 of a screen header is 1.png.
        for (int n = 0; n < compiled.pictures.size(); ++n)
            members.append({QStringLiteral("%1.png").arg(n + 1), compiled.pictures.at(n)});
        for (const auto &member : members) {
            QFile file(folder + "/" + member.first);
            // A short write counts as a failure like a file that does not open; otherwise a full
            // disk would show up later as a difference between two locales.
            if (!file.open(QIODevice::WriteOnly) || file.write(member.second) != member.second.size())
                return file.fileName() + ": " + file.errorString();
        }
        // Filled on success alone; after an error the caller's project is as it was.
        if (project)
            *project = compiled;
        return QString();
    }
};

// The files of a folder by name, for a byte for byte comparison.
static QMap<QString, QByteArray> folderFiles(const QString &path)
{
    // The map sorts by name, so two folders can be compared key list against key list, whatever
    // order the directory gives its files in.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(path).entryList(QDir::Files)) {
        QFile file(path + "/" + name);
        file.open(QIODevice::ReadOnly);
        files.insert(name, file.readAll());
    }
    return files;
}

// The pattern of the slots is compile, hmiParseFile(), then the hmi... calls. Those take no file
// argument and answer from the tables the last parse filled, so a value must be read before
// another file is parsed. hmiScreenElementType() counts elements from 0, while hmiScreenValue()
// uses 0 for the screen's header and 1 for the first element.
class TestHmiCompiler : public QObject, protected CompilerFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY2(setUp(), "no project, or ElementsBasic not in bin/plugins"); }

    void cleanup() { tearDown(); }

    void rowTablesAreTheDisplayControls()
    {
        for (int type : kControlTypes) {
            const QList<int> rows = controlRows(type);
            QVERIFY2(!rows.isEmpty(), qPrintable(QString::number(type)));
            QCOMPARE(HmiCompiler::rowTypes(type), rows);
        }
        // Types next to the range on both sides, and 799, must have no row table. 799 does appear
        // in compiled files, as the element of the system values' screen, but it is not a type
        // that a project's element may have.
        for (int type : kLeftOutTypes + QList<int>{700, 715, 799})
            QVERIFY(HmiCompiler::rowTypes(type).isEmpty());
        // The budget is defined once on the compiler's side and once on the display's. If they
        // drift apart, the compiler would let through a file the display has no room for.
        QCOMPARE(DeviceLayout::HmiTableBudget, HmiTableBudget);
    }

    // The bytes equal the independent writer's; the display's parser reads
    // every value back; the same in a German locale, twice and after the
    // project went through its file.
    void everyTypeGivesThePeersBytesAndReadsBack()
    {
        QString picture;
        buildEveryType(&picture);
        HmiCompiler compiler;
        QVERIFY2(compile(compiler), qPrintable(compiler.errors().join('\n')));
        // The links are told to the peer by hand and not taken from the compiler: instance 3 is
        // the HMI variable of setUp(). The same pair is read back below from the words 13 and 14
        // of the text element.
        const QJsonObject links{{variableAux(), QJsonArray{3, 0x2000}}};
        // Targets count screens from 1, so the first screen in the list is target 1. The start
        // screen passed to peerFile() on the next line counts from 0, so the 1 there is the second
        // screen.
        const QJsonObject targets{{hmi()->screenList().at(0)->uuid.toString() + ":frisch", QJsonArray{700, 1}}};
        const QStringList peer = peerFile(links, targets, 1);
        // Hex text instead of raw bytes, so that a failed comparison prints something that can be
        // read and searched.
        QCOMPARE(peer.value(0), QString::fromLatin1(compiler.hmi().toHex()));
        // One key, although the background and the picture items refer to it several times: a
        // picture gets its number at its first use and keeps it.
        QCOMPARE(peer.mid(1), QStringList{picture});
        QCOMPARE(compiler.pictures().size(), 1);
        // 701, 702 and 704 are left out with a warning each.
        QCOMPARE(compiler.warnings().filter("kein Gegenstück").size(), 3);

        const QByteArray file = compiler.hmi();
        QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
        // The compiler's reckoning of the table size is what it checks the budget with, so it has
        // to match what the parser really uses and not just stay near it.
        QCOMPARE(hmiTableBytes(), compiler.tableBytes());
        QCOMPARE(hmiScreenCount(), 3); // and the system values' screen
        QCOMPARE(hmiStartScreen(), 1);
        QCOMPARE(hmiScreenElementCount(0), kControlTypes.size());
        QCOMPARE(hmiScreenElementCount(1), kControlTypes.size() + 2);
        QCOMPARE(hmiScreenElementType(2, 0), 799);
        // Screen 2's header: A×256+R, G×256+B, picture 1.
        QCOMPARE(hmiScreenValue(1, 0, 0), qint16(250 * 256 + 1));
        QCOMPARE(hmiScreenValue(1, 0, 1), 2 * 256 + 3);
        QCOMPARE(hmiScreenValue(1, 0, 2), 1);
        // The fresh text element: its font text, then "Text".
        QCOMPARE(hmiScreenElementType(0, 0), 703);
        // The words of a 703 run like this: four numbers at 0 to 3, the font text at 4, a number
        // at 5, the text at 6, three colours of two words each at 7 to 12, and the hide link at 13
        // and 14. A text word holds an index into the text table.
        QCOMPARE(QString::fromUtf8(hmiTextEntry(0, hmiScreenValue(0, 1, 6))), QStringLiteral("Text"));
        QCOMPARE(QString::fromUtf8(hmiTextLookup(1, hmiScreenValue(0, 1, 6), 1)), QStringLiteral("Text"));
        QFont font;
        // The font is stored as a text, so reading it back means that QFont can parse the string
        // again, not that the string looks right.
        QVERIFY(font.fromString(QString::fromUtf8(hmiTextEntry(0, hmiScreenValue(0, 1, 4)))));
        // Unlinked hide input: (-1, -1); the set one: (3, 0x2000).
        QCOMPARE(hmiScreenValue(0, 1, 13), -1);
        QCOMPARE(hmiScreenValue(0, 1, 14), -1);
        QCOMPARE(hmiScreenValue(1, 1, 13), 3);
        QCOMPARE(hmiScreenValue(1, 1, 14), 0x2000);
        // Indexed from 0 while the levels count from 1. The zeros are the levels whose password
        // buildEveryType() did not set.
        const quint32 codes[] = {4711, 0, 4294967295u, 0, 65536, 0, 123456};
        for (int level = 1; level <= 7; ++level)
            QCOMPARE(hmiLevelCode(level), codes[level - 1]);
        QCOMPARE(hmiPasswordMode(), 1);
        // 65535 has to come back as itself; read through a signed word it would be -1.
        QCOMPARE(hmiLevelTimeout(), 65535);

        // Twice, in German, and after the file: the same members and digest.
        HmiCompiler again;
        // This changes the default for QLocale objects made from here on and leaves the process's
        // system locale as it is, which is why TestHmiCompilerLocale runs in a process of its own.
        // The default is put back before the results are compared.
        QLocale::setDefault(QLocale(QLocale::German));
        QVERIFY(compile(again));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(again.hmi(), file);
        QCOMPARE(again.pictures(), compiler.pictures());
        // The device project's file adds the menu to the same screens.
        HmiCompiler withMenu;
        // Both are passed because the device project's HMI file holds the menu and the program
        // names beside the screens; the bytes compiled without them above could not equal it.
        MenuCompiler menu;
        ProgramCompiler programs;
        QVERIFY(withMenu.compile(*m_model, DeviceInstances::order(m_model->graphModel()), &menu, &programs));
        DeviceCompiler device(m_model->runtimeTypes());
        QVERIFY2(device.compile(*m_model, DeviceCompiler::Simulation), qPrintable(device.errors().join('\n')));
        QCOMPARE(device.project().hmi, withMenu.hmi());
        QTemporaryDir dir;
        // The model is written and then read back into itself. What follows compiles from the
        // state the file gives, so a value that lived in memory alone would change the bytes or
        // the digest.
        QCOMPARE(m_model->write(dir.filePath("p.qtf")), 0);
        QCOMPARE(m_model->read(dir.filePath("p.qtf")), 0);
        DeviceCompiler read(m_model->runtimeTypes());
        QVERIFY(read.compile(*m_model, DeviceCompiler::Simulation));
        QCOMPARE(read.project().hmi, withMenu.hmi());
        QCOMPARE(read.project().pictures, device.project().pictures);
        QCOMPARE(read.project().digest(), device.project().digest());
    }

    // A process under LC_ALL C and one under de_DE.UTF-8 read the same
    // project file and give the same members and digest, twice and after
    // writing and reading the project again (TestHmiCompilerLocale).
    void sameMembersUnderCAndGermanLocales()
    {
        buildEveryType();
        QTemporaryDir dir;
        const QString project = dir.filePath("p.qtf");
        // Written and read again before the first compile, so that this process starts from the
        // same state as the children, which know the project from its file and nothing else.
        QCOMPARE(m_model->write(project), 0);
        QCOMPARE(m_model->read(project), 0);
        QVERIFY(QDir(dir.path()).mkdir("here"));
        QCOMPARE(writeMembers(dir.filePath("here")), QString());
        const QMap<QString, QByteArray> here = folderFiles(dir.filePath("here"));
        // Guards the comparison itself: without a picture member the locales would be compared on
        // less than was meant.
        QVERIFY(here.contains("1.png"));
        for (const char *locale : {"C", "de_DE.UTF-8"}) {
            const QString out = dir.filePath(locale);
            QVERIFY(QDir(dir.path()).mkdir(locale));
            QProcess child;
            // The child gets its whole input through the environment: the locale, the project file
            // and the folder to fill. The rest of the system's environment stays, as the child
            // needs it to find its libraries.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("LC_ALL", locale);
            environment.insert("ZEB_HMI_PROJECT", project);
            environment.insert("ZEB_HMI_MEMBERS", out);
            child.setProcessEnvironment(environment);
            // The child is a test run of its own and prints its failed checks; merged into one
            // channel they can be shown in this test's message.
            child.setProcessChannelMode(QProcess::MergedChannels);
            // The same executable again, with the name of the locale class as its argument, so
            // that the child runs that class.
            child.start(QCoreApplication::applicationFilePath(), {"TestHmiCompilerLocale"});
            QVERIFY(child.waitForFinished(60000));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QLatin1String(locale) + ": " + QString::fromLocal8Bit(child.readAll())));
            const QMap<QString, QByteArray> there = folderFiles(out);
            // The names come first, so that a missing member is reported as such; value() below
            // would give an empty array for it.
            QCOMPARE(there.keys(), here.keys());
            for (const QString &name : here.keys())
                QVERIFY2(there.value(name) == here.value(name), qPrintable(QLatin1String(locale) + ": " + name));
        }
    }

    // Float lines in either locale's form give the same words.
    void floatsInEitherForm()
    {
        // Two elements of one type on one screen, alike but for the way min is written. Their
        // words can then be compared column by column without knowing where min stands.
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        HmiModelBlock *a = addTestElement(*m_model, screen, 709);
        HmiModelBlock *b = addTestElement(*m_model, screen, 709);
        a->setItemValue("min", "0,5");
        b->setItemValue("min", "0.5");
        HmiCompiler compiler;
        QVERIFY2(compile(compiler), qPrintable(compiler.errors().join('\n')));
        const QByteArray file = compiler.hmi();
        QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
        // With fewer than two elements nothing is compared, and the final check on sawHalf fails
        // the test.
        const int columns = hmiScreenElementCount(0) >= 2 ? 40 : 0;
        bool sawHalf = false;
        for (int c = 0; c < columns; ++c) {
            QCOMPARE(hmiScreenValue(0, 1, c), hmiScreenValue(0, 2, c));
            // 0.5 is 0x3F000000 as a 32-bit float and is stored low word first: 0, then 0x3F00.
            // Finding the pair shows that the number was really read, as two equal wrong values
            // would pass the comparison above.
            sawHalf = sawHalf || (hmiScreenValue(0, 1, c) == 0 && hmiScreenValue(0, 1, c + 1) == 0x3F00);
        }
        QVERIFY(sawHalf);
    }

    void screenKeys_data()
    {
        QTest::addColumn<QString>("key"); // %1: screen 1's uuid, %2: the controller block's uuid
        QTest::addColumn<int>("kind");
        // The controller's number is known after the project is built, which is later than this
        // table, so -2 stands in for it. It cannot be confused with -1, the target of a button
        // without a valid screen.
        QTest::addColumn<int>("target"); // -2: the controller's instance
        QTest::addColumn<QString>("warning");
        QTest::newRow("uuid") << "%1" << 700 << 1 << "";
        QTest::newRow("uuid and name") << "%1:a:b" << 700 << 1 << "";
        // A screen's name may hold colons itself, so the key cannot be split at the last one or by
        // counting them; what decides is the uuid at the front.
        QTest::newRow("name with a colon") << "%1:a:b:c" << 700 << 1 << "";
        QTest::newRow("main menu") << "{mainmenu}" << 0 << 1 << "";
        QTest::newRow("device screen") << "block:%2:301" << 301 << -2 << "";
        // A target that is gone is not an error: the button compiles to (-1, -1) like one without
        // a screen, and the warning is the one difference from the last row.
        QTest::newRow("gone screen") << "{00000000-0000-0000-0000-000000000001}:weg" << -1 << -1 << "gibt es nicht mehr";
        QTest::newRow("gone block") << "block:{00000000-0000-0000-0000-000000000001}:301" << -1 << -1
                                    << "nicht mehr da";
        QTest::newRow("none") << "" << -1 << -1 << "";
    }

    void screenKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(int, target);
        QFETCH(QString, warning);
        // The screen serves twice: it holds the button and it is the button's target, hence target
        // 1.
        HmiModelBlock *screen = addTestScreen(*m_model, "Ziel");
        GraphModelBlock *controller = addTestBlock(*m_model, m_model->rootBlock(), 301, "Alarm");
        HmiModelBlock *button = addTestElement(*m_model, screen, 705);
        // Replaced by name and not with arg(), which fills the lowest place mark present: in
        // "block:%2:301" the first arg() would put the screen's uuid where the controller's
        // belongs.
        setTestAux(button, "screen:",
                   QString(key).replace("%1", screen->uuid.toString()).replace("%2", controller->uuid.toString()));
        HmiCompiler compiler;
        QVERIFY2(compile(compiler), qPrintable(compiler.errors().join('\n')));
        if (warning.isEmpty())
            QVERIFY2(compiler.warnings().isEmpty(), qPrintable(compiler.warnings().join('\n')));
        else
            QCOMPARE(compiler.warnings().filter(warning).size(), 1);
        const QByteArray file = compiler.hmi();
        QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
        // The button's screen output: the last two words but the level's.
        int column = 0;
        const QList<int> rows = HmiCompiler::rowTypes(705);
        // Adds up the words in front of the screen output: a header row takes none, colours and
        // the links from AInput on take two, other rows take one. By the same count a 703 has 7
        // single words and 3 colours before its link, which puts the link at 7 + 6 = 13.
        for (int row : rows) {
            if (row == HmiControlClass::ScreenOutput)
                break;
            column += row == HmiControlClass::Header ? 0 : row >= HmiControlClass::AInput || row == HmiControlClass::Color ? 2 : 1;
        }
        const int instance = DeviceInstances::numberOf(DeviceInstances::order(m_model->graphModel()), controller);
        QCOMPARE(hmiScreenValue(0, 1, column), kind);
        // A user screen gives kind 700 and its number from 1, a device screen the block's type and
        // its instance number.
        QCOMPARE(hmiScreenValue(0, 1, column + 1), target == -2 ? instance : target);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type") << "type" << "Elementtyp 750";
        QTest::newRow("no number") << "nan" << "keine ganze Zahl";
        // The widths and positions are 16-bit signed words; the test puts 40000 into one of them.
        QTest::newRow("outside its word") << "big" << "liegt nicht zwischen -32768 und 32767";
        // 1e39 is a valid double but lies above the largest 32-bit float, about 3.4e38, so it has
        // to be caught before it is narrowed to infinity.
        QTest::newRow("float outside") << "float" << "Gleitkommazahl";
        QTest::newRow("text over 267 bytes") << "long" << "268 Byte, höchstens 267";
        QTest::newRow("text with a tab") << "tab" << "Tabulator";
        QTest::newRow("text with a tab before its key") << "tabkey" << "Tabulator";
        QTest::newRow("unreadable picture") << "badpicture" << "lässt sich nicht lesen";
        QTest::newRow("picture above 320") << "bigpicture" << "321 × 10 Punkte, höchstens 320";
        QTest::newRow("picture declaring 5000") << "hugepicture" << "5000 × 5000 Punkte an";
        QTest::newRow("links beyond the area") << "area" << "121 Register, die Anzeige hat 120";
        QTest::newRow("password of letters") << "password" << "Ebene 2 muss aus Ziffern";
        // 4294967296 is one above what 32 bits hold; 4294967295 compiles in buildEveryType().
        QTest::newRow("password above 2^32-1") << "bigpassword" << "Ebene 2 muss aus Ziffern";
        QTest::newRow("timeout above 65535") << "timeout" << "\"pwTimeout\" muss";
        QTest::newRow("link to no HMI variable") << "notvariable" << "keine HMI-Variable";
        QTest::newRow("link with several instances") << "instances" << "2-mal im Programm";
        // 2097152 bytes are 2 MiB, the budget that rowTablesAreTheDisplayControls() compares
        // between compiler and display.
        QTest::newRow("tables beyond the budget") << "budget" << "das Gerät hat 2097152";
    }

    // Each refusal names where and why; nothing is written and the old
    // loader file stays.
    void refused()
    {
        // The string picks one branch below, and each branch spoils one thing in a project that
        // would compile otherwise: a screen S with one text element.
        QFETCH(QString, fault);
        QFETCH(QString, message);
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        HmiModelBlock *text = addTestElement(*m_model, screen, 703, "T1");
        // Takes raw bytes, since the broken and oversized data could not come from a QImage. The
        // picture map is updated after the entry is in the list and before the screen refers to
        // its key.
        auto addPicture = [&](const QByteArray &bytes) {
            auto entry = new HmiPictureEntry;
            entry->key = QUuid::createUuid().toString();
            entry->name = "P";
            entry->imageText = QString::fromLatin1(bytes.toBase64());
            hmi()->pictureList().append(entry);
            hmi()->updatePictureMap();
            setTestAux(screen, "picture:", entry->key);
        };
        if (fault == "type") {
            addTestElement(*m_model, screen, 750);
        } else if (fault == "nan") {
            text->setItemValue("x", "zehn");
        } else if (fault == "big") {
            text->setItemValue("width", 40000);
        } else if (fault == "float") {
            addTestElement(*m_model, screen, 709)->setItemValue("min", "1e39");
        } else if (fault == "long") {
            // 134 letters, but each ä is two bytes in UTF-8: 268 bytes, one above the limit. A
            // check on the number of characters would let it pass.
            text->setItemValue("text1", QString(134, QChar(0xE4)));
        } else if (fault == "tab") {
            text->setItemValue("text1", "a\tb");
        } else if (fault == "tabkey") {
            // What follows the tab is the item's own key here, and the text is refused just like
            // any other with a tab.
            text->setItemValue("text1", "a\ttext1");
        } else if (fault == "badpicture") {
            addPicture("not a picture");
        } else if (fault == "bigpicture") {
            // One pixel too wide and otherwise a proper PNG, so the size is what it is refused
            // for.
            QImage image(321, 10, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            addPicture(png);
        } else if (fault == "hugepicture") {
            QProcess peer;
            peer.start(ZebTest::systemPython(),
                       {QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/hmi/tests/support/bigpng_peer.py"), "5000", "5000"});
            QVERIFY(peer.waitForFinished(20000));
            addPicture(peer.readAllStandardOutput());
        } else if (fault == "area") {
            // Bar graphs with every link: four analog inputs and three
            // digital links take 11 registers each.
            for (int i = 0; i < 11; ++i) {
                // Ten bars take 110 of the 120 registers and still fit; the eleventh makes 121.
                // The links all name the same variable and are counted for each element
                // nevertheless.
                HmiModelBlock *bar = addTestElement(*m_model, screen, 707);
                for (int k = 0; k < bar->properties()->count(); ++k) {
                    if (bar->properties()->item(k)->name.startsWith("variable-"))
                        bar->properties()->item(k)->setAuxValue(variableAux());
                }
            }
        } else if (fault == "password") {
            hmi()->settingsBlock()->setItemValue("pw2", "12a");
        } else if (fault == "bigpassword") {
            hmi()->settingsBlock()->setItemValue("pw2", "4294967296");
        } else if (fault == "timeout") {
            hmi()->settingsBlock()->setItemValue("pwTimeout", 65536);
        } else if (fault == "notvariable") {
            // The first root block is L1, of type 7: it exists and has an instance, but it is not
            // an HMI variable and so cannot be linked to an element.
            GraphModelBlock *linear = m_model->rootBlock()->children.first();
            setTestAux(text, "variable-dinp:hidden", linear->uuid.toString() + ";L1");
        } else if (fault == "budget") {
            // Four distinct texts of 260 bytes per element: 2000 elements
            // fill the pool past the 2 MiB.
            for (int i = 0; i < 2000; ++i) {
                // The numbers run from 1 to 8000, padded to 260 digits, which makes the texts
                // distinct while each stays under the 267 bytes. The digits alone are 8000 × 260 =
                // 2080000 bytes, close to the 2097152 of the budget, and the tables around them
                // carry the sum over it.
                HmiModelBlock *display = addTestElement(*m_model, screen, 713);
                for (int t = 1; t <= 4; ++t)
                    display->setItemValue(QStringLiteral("text%1").arg(t),
                                          QStringLiteral("%1").arg(4 * i + t, 260, 10, QLatin1Char('0')));
            }
        } else if (fault == "instances") {
            // A block inside a user block exists once in the definition but once per use in the
            // program. With U1 and U2 the link to H1 would mean two instances, and nothing in it
            // tells which.
            auto definition = new GraphModelBlock;
            definition->uuid = QUuid::createUuid();
            definition->text = "U";
            const int userType = m_model->graphModel()->addLibrary(definition);
            GraphModelBlock *inner = addTestBlock(*m_model, definition, 909, "H1");
            addTestBlock(*m_model, m_model->rootBlock(), userType, "U1");
            addTestBlock(*m_model, m_model->rootBlock(), userType, "U2");
            setTestAux(text, "variable-dinp:hidden", inner->uuid.toString() + ";H1");
        }
        HmiCompiler compiler;
        QVERIFY(!compile(compiler));
        QVERIFY2(compiler.errors().join('\n').contains(message), qPrintable(compiler.errors().join('\n')));
        // The start of the message tells where to look. Passwords, timeout and table size belong
        // to the whole project and are reported under the settings; the rest names the screen.
        // contains() covers both password cases.
        QVERIFY(compiler.errors().first().startsWith(fault.contains("password") || fault == "timeout" || fault == "budget"
                                                         ? "Einstellungen" : "Bildschirm \"S\""));
        QVERIFY(compiler.hmi().isEmpty());

        // The second half goes the way a user would, by exporting a loader file over an existing
        // one. The old content must survive, so the export may not open the target before the
        // compile has succeeded.
        QTemporaryDir dir;
        const QString loader = dir.filePath("alt.qtl");
        QFile old(loader);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        QCOMPARE(m_model->exportLoaderFile(loader, QString()), -1);
        QVERIFY(m_model->errorString().contains(message));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alt"));
        // The folder must hold the old file and nothing else, which also rules out a temporary
        // file left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.qtl"});
    }

    void wordLimits_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message"); // empty: compiles
        QTest::newRow("32767 screens and entries") << "screens" << 32767 << "";
        QTest::newRow("32768 screens") << "screens" << 32768 << "32768 Bildschirme, höchstens 32767";
        // The count is of screens, the message of entries: 32767 screens plus the header and the
        // element of the system values are 32769.
        QTest::newRow("32769 entries") << "entries" << 32767 << "32769 Einträge, höchstens 32767";
        QTest::newRow("32767 texts") << "texts" << 32767 << "";
        QTest::newRow("32768 texts") << "texts" << 32768 << "32768 Texte, höchstens 32767";
        QTest::newRow("32767 pictures") << "pictures" << 32767 << "";
        QTest::newRow("32768 pictures") << "pictures" << 32768 << "mehr als 32767 Bilder";
        QTest::newRow("instance 32767") << "instance" << 32767 << "";
        QTest::newRow("instance 32768") << "instance" << 32768 << "hat die Nummer 32768, höchstens 32767";
        // A select element takes 20 values beside its list's entries.
        QTest::newRow("16383 values") << "values" << 16363 << "";
        QTest::newRow("16384 values") << "values" << 16364 << "mehr als 16383 Werte";
        // Here the length of the list is itself out of range, and that is reported rather than the
        // sum of the values.
        QTest::newRow("list of 16384 entries") << "values" << 16384 << "16384 liegt nicht zwischen 0 und 16383";
    }

    // Count, index and number words stay below 0x8000: one beyond refuses,
    // the limit itself compiles and the display reads it back.
    void wordLimits()
    {
        QFETCH(QString, fault);
        QFETCH(int, count);
        QFETCH(QString, message);
        // A copy, which the instance case below stretches without touching the project.
        QList<DeviceInstances::Instance> instances = DeviceInstances::order(m_model->graphModel());
        // Screens appended as the file reader does, without the editor's
        // checks per screen.
        auto addScreens = [&](int n) {
            for (int i = 0; i < n; ++i) {
                auto screen = new HmiModelBlock(HmiModelBlock::Screen);
                screen->setItemValue("name", QStringLiteral("S%1").arg(i));
                hmi()->appendScreen(screen);
            }
            // Once for the whole batch and not per screen, as appending does not set the start
            // flags here.
            hmi()->updateStartFlags();
        };
        // Without system values there is no screen of theirs.
        hmi()->settingsBlock()->setItemValue("pwTimeout", 0);
        if (fault == "screens" || fault == "entries") {
            addScreens(count);
            // The system values add a header and their element.
            if (fault == "entries")
                hmi()->settingsBlock()->setItemValue("pwVersion", 1);
        } else if (fault == "texts") {
            // Select lists of distinct entries; each element also has its
            // font as a text, the same for all.
            addScreens(1);
            // The shared font is one text, so count - 1 distinct entries are needed: for 32767 the
            // numbers 0 to 32765. They are spread over lists of 10000 at most, since a single
            // element cannot take more than 16383 values.
            for (int first = 0; first < count - 1; first += 10000) {
                QStringList list;
                for (int i = first; i < qMin(first + 10000, count - 1); ++i)
                    list << QString::number(i);
                addTestElement(*m_model, hmi()->screenList().first(), 710)->setItemValue("list", list.join(';'));
            }
        } else if (fault == "pictures") {
            // A picture on each of 32766 screens and two on a picture
            // element: 32767 entries. Each picture is an entry of its own
            // with the same bytes.
            QImage image(1, 1, QImage::Format_RGB32);
            image.fill(Qt::red);
            // The same base64 text for every entry, yet they count separately: pictures are told
            // apart by their key and not by their bytes.
            const QString text = HmiModel::imageToText(image);
            auto addPicture = [&]() {
                auto entry = new HmiPictureEntry;
                entry->key = QUuid::createUuid().toString();
                entry->name = "P";
                entry->imageText = text;
                hmi()->pictureList().append(entry);
                return entry->key;
            };
            addScreens(32766);
            for (HmiModelBlock *screen : hmi()->screenList())
                setTestAux(screen, "picture:", addPicture());
            HmiModelBlock *element = addTestElement(*m_model, hmi()->screenList().first(), 712);
            setTestAux(element, "picture:1", addPicture());
            // 32766 backgrounds and one picture on the element are the 32767 that fit; the second
            // picture of the element is the one too many.
            if (count == 32768)
                setTestAux(element, "picture:2", addPicture());
            hmi()->updatePictureMap();
        } else if (fault == "instance") {
            // The program's blocks before the variable, as the order gives.
            addScreens(1);
            setTestAux(addTestElement(*m_model, hmi()->screenList().first(), 703), "variable-dinp:hidden", variableAux());
            // The variable is the last of the fixture's three instances. It is taken off, the list
            // is filled with copies of the first one up to count - 1, and the variable goes back
            // to the end, so its number is exactly count.
            const DeviceInstances::Instance filler = instances.first();
            instances.removeLast();
            while (instances.size() < count - 1)
                instances.append(filler);
            instances.append(DeviceInstances::Instance{m_variable, 913, {}});
        } else if (fault == "values") {
            addScreens(1);
            // Joins count entries with count - 1 semicolons. They are all the same letter, so the
            // list fills the element's values without coming near the limit on texts.
            addTestElement(*m_model, hmi()->screenList().first(), 710)
                ->setItemValue("list", "a" + QStringLiteral(";a").repeated(count - 1));
        }
        HmiCompiler compiler;
        const bool compiled = compiler.compile(*m_model, instances);
        if (message.isEmpty()) {
            QVERIFY2(compiled, qPrintable(compiler.errors().join('\n')));
            const QByteArray file = compiler.hmi();
            // The limit must hold on both sides: the compiler accepting the file is half the
            // proof, the display's parser and the values below are the other half.
            QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
            if (fault == "screens")
                QCOMPARE(hmiScreenCount(), count);
            else if (fault == "texts")
                QCOMPARE(QString::fromUtf8(hmiTextEntry(0, count - 1)), QString::number(count - 2));
            else if (fault == "pictures")
                QCOMPARE(hmiScreenValue(32765, 0, 2), 32767);
            else if (fault == "instance")
                QCOMPARE(hmiScreenValue(0, 1, 13), count);
            else if (fault == "values")
                QCOMPARE(hmiScreenValue(0, 1, 12), count);
        } else {
            QVERIFY(!compiled);
            // Exactly one error: the compiler stops at the limit and does not go on to report
            // every entry beyond it.
            QVERIFY2(compiler.errors().size() == 1 && compiler.errors().first().contains(message),
                     qPrintable(compiler.errors().join('\n')));
            QVERIFY(compiler.hmi().isEmpty());
            QVERIFY(compiler.pictures().isEmpty());
        }
    }

    // A project read without the element library has elements without
    // their controls: one message for all of them, nothing written.
    void withoutTheElementLibrary()
    {
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        addTestElement(*m_model, screen, 703);
        addTestElement(*m_model, screen, 711);
        QTemporaryDir dir;
        QCOMPARE(m_model->write(dir.filePath("p.qtf")), 0);
        // Loading from a folder that does not exist warns, and so does reading elements the
        // library does not know. QtTest fails a test whose expected message stays away, so these
        // two lines are checks as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));
        QVERIFY(!hmi()->controlLibrary()->load(dir.filePath("nowhere"), "de"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without an element"));
        QCOMPARE(m_model->read(dir.filePath("p.qtf")), 0);
        // The elements are kept though they have no controls, so the refusal is about elements
        // that are there and not about an empty screen.
        QCOMPARE(hmi()->screenList().first()->children().size(), 2);
        HmiCompiler compiler;
        QVERIFY(!compile(compiler));
        // The comparison is with the whole list, so two elements must not give two messages.
        QCOMPARE(compiler.errors(), QStringList{"Einstellungen der Bildschirme: die Elementbibliothek ist nicht geladen: "
                                                "die Elemente lassen sich nicht übersetzen."});
        QVERIFY(compiler.hmi().isEmpty());
    }

    void disagreeingLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message"); // empty: compiles
        // A line is a letter for its kind, a colon and the value: S for a number, T for a text, C
        // for a colour, V for a link. These eleven are what the display's rows of a 703 take.
        const QStringList text{"S:0", "S:0", "S:10", "S:10", "T:f", "S:0", "T:t",
                               "C:#ff000000", "C:#ff000000", "C:#ff000000", "V:"};
        QTest::newRow("as the rows") << 703 << text << "";
        QStringList kind = text;
        // Index 4 is the fifth line, where the font text belongs. The message counts the line
        // among the element's lines and the row among the display's rows, so its two numbers
        // differ.
        kind[4] = "S:1";
        QTest::newRow("wrong kind") << 703 << kind << "die Zeile 5 \"S:1\" passt nicht zur Zeile 7 der Anzeige (T: erwartet)";
        QTest::newRow("too few") << 703 << QStringList(text.mid(0, 10)) << "die Tabelle der Anzeige hat mehr Werte als das Element (10 Zeilen)";
        QTest::newRow("none") << 703 << QStringList() << "die Tabelle der Anzeige hat mehr Werte als das Element (0 Zeilen)";
        QTest::newRow("too many") << 703 << text + QStringList{"S:1"} << "das Element hat 12 Zeilen, die Tabelle der Anzeige nimmt 11";
        QTest::newRow("list entry missing")
            << 710
            << QStringList{"S:0", "S:0", "S:10", "S:10", "T:f", "S:0", "C:#ff000000", "C:#ff000000", "C:#ff000000",
                           "S:2", "T:a", "V:", "V:", "V:", "S:0"}
            << "der Liste fehlt ihr Eintrag 2";
        QTest::newRow("type without rows") << 715 << text << "die Anzeige kennt den Elementtyp 715 nicht";
    }

    // An element library whose elements give other lines than the display's
    // rows take: refused with the line and the row, nothing written.
    void disagreeingLines()
    {
        QFETCH(int, type);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QLibrary fake(QStringLiteral(FAKE_ELEMENTS_DIR "/libElementsBasic.so"));
        // The library is resolved here and loaded again through the model below. Both use the same
        // file, which a process has loaded once, so the lines set here are the ones its elements
        // give.
        auto setLines = reinterpret_cast<void (*)(const QStringList *)>(fake.resolve("SetTestLines"));
        QVERIFY2(setLines, qPrintable(fake.errorString()));
        // The library gets a pointer to the list. The list is a local of this slot and so lives
        // until the compile below is done.
        setLines(&lines);
        QVERIFY(hmi()->controlLibrary()->load(FAKE_ELEMENTS_DIR, "de"));
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        // A control must be there, or the compile would end with the message about the missing
        // library before it compares any line.
        QVERIFY(addTestElement(*m_model, screen, type, "E")->control());
        HmiCompiler compiler;
        const bool compiled = compile(compiler);
        if (message.isEmpty()) {
            QVERIFY2(compiled, qPrintable(compiler.errors().join('\n')));
            const QByteArray file = compiler.hmi();
            QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
            QCOMPARE(hmiScreenElementType(0, 0), type);
        } else {
            QVERIFY(!compiled);
            // The exact text, with the screen, the element and its type in front and a full stop
            // behind, since this message is what leads to the element in question.
            QCOMPARE(compiler.errors(), QStringList{QStringLiteral("Bildschirm \"S\", Element \"E\" (Typ %1): ").arg(type)
                                                     + message + "."});
            QVERIFY(compiler.hmi().isEmpty());
        }
    }

    void warned_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("warning");
        QTest::newRow("left-out type") << "rectangle" << "kein Gegenstück";
        QTest::newRow("gone variable") << "variable" << "gibt es nicht mehr";
        QTest::newRow("gone picture") << "picture" << "das Bild";
        // The display is 320 points wide, so x = 320 is the first position of which nothing can be
        // seen.
        QTest::newRow("outside the screen") << "outside" << "außerhalb";
        QTest::newRow("no element") << "empty" << "kein Bildschirm hat ein Element";
        QTest::newRow("level with code 0") << "level" << "Ebene 2, deren Passwort 0";
    }

    void warned()
    {
        // In each situation the compile succeeds and the file is readable; the warning is expected
        // once and says what will not appear or not work as drawn.
        QFETCH(QString, situation);
        QFETCH(QString, warning);
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        if (situation == "rectangle") {
            addTestElement(*m_model, screen, 701);
        } else if (situation != "empty") {
            HmiModelBlock *button = addTestElement(*m_model, screen, 705);
            if (situation == "variable")
                setTestAux(button, "variable-dinp:hidden", "{00000000-0000-0000-0000-000000000002};weg");
            else if (situation == "picture")
                setTestAux(button, "picture:1", "{00000000-0000-0000-0000-000000000003}");
            else if (situation == "outside")
                button->setItemValue("x", 320);
            else if (situation == "level")
                button->setItemValue("level", 2);
        }
        HmiCompiler compiler;
        QVERIFY2(compile(compiler), qPrintable(compiler.errors().join('\n')));
        QCOMPARE(compiler.warnings().filter(warning).size(), 1);
        const QByteArray file = compiler.hmi();
        QCOMPARE(hmiParseFile(file.constData(), file.size()), 0);
    }

    // An empty model gives the empty file; the budget's figure equals what
    // the display's tables take.
    void emptyModelAndBudget()
    {
        // The fixture's three blocks do not show in the file, because compile() hands over neither
        // menu nor programs. With no screens either, the result must be the empty member byte for
        // byte.
        HmiCompiler compiler;
        QVERIFY(compile(compiler));
        QCOMPARE(compiler.hmi(), DeviceProject::empty().hmi);
        QVERIFY(compiler.warnings().isEmpty());
        QCOMPARE(HmiCompiler::tableBytes(0, 0, 0, 0), 0);
        // 2 rows of 3 texts: 8 + 24; pool 5 → 8; 2 entries → 24; 6 + 22 → 28.
        QCOMPARE(HmiCompiler::tableBytes(3, 5, 2, 28), 32 + 8 + 24 + 28);
    }

    // Pictures: PNG data as it stands, other formats as PNG; numbered by
    // first use; unused ones stay out; the container's digest covers them.
    void picturesInTheContainer()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(200, 10, 10));
        // The JPEG is stored in the project by hand, as a picture that came in another format; the
        // device takes PNG alone, so the compiler has to convert it.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        auto entry = new HmiPictureEntry;
        entry->key = QUuid::createUuid().toString();
        entry->name = "jpeg";
        entry->imageText = QString::fromLatin1(jpeg.toBase64());
        hmi()->pictureList().append(entry);
        // Stands in the list between the two pictures in use. If the numbers followed the list, it
        // would take one of them.
        const QString unused = addTestPicture(*m_model, image, "unbenutzt");
        const QString png = addTestPicture(*m_model, image, "png");
        HmiModelBlock *screen = addTestScreen(*m_model, "S");
        // The background is met before the element's items, so the PNG gets number 1 although it
        // is last in the list. The JPEG becomes 2, and the element's second picture reuses 1.
        setTestAux(screen, "picture:", png);
        HmiModelBlock *element = addTestElement(*m_model, screen, 712);
        setTestAux(element, "picture:1", entry->key);
        setTestAux(element, "picture:2", png);
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY2(compiler.compile(*m_model, DeviceCompiler::Simulation), qPrintable(compiler.errors().join('\n')));
        const DeviceProject &project = compiler.project();
        QCOMPARE(project.pictures.size(), 2);
        // A PNG is passed through unchanged, so its bytes equal the decoded entry; encoding it
        // anew could give other bytes for the same image.
        QCOMPARE(project.pictures.at(0), QByteArray::fromBase64(hmi()->pictureList().last()->imageText.toLatin1()));
        QVERIFY(project.pictures.at(1).startsWith("\x89PNG"));
        Q_UNUSED(unused)

        QTemporaryDir dir;
        const QString file = dir.filePath("1.tmp.qdf");
        QVERIFY(project.write(file));
        QProcess peer;
        peer.start(ZebTest::systemPython(),
                   {QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/tests/emptyengineering_peer.py"), file,
                    QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                    QStringLiteral(ZEB_SOURCE_DIR "/project/Tool/ZEBmain/common/tests")});
        QVERIFY(peer.waitForFinished(20000));
        const QString out = QString::fromUtf8(peer.readAllStandardOutput());
        // The peer opens the container by itself and checks the digest over the members, so a
        // picture that is packed but missing from the digest is caught here.
        QVERIFY2(out.contains("pictures 2\nmd5 ok"), qPrintable(out));
        QVERIFY2(out.contains("members 0.eng 0.hmi 0.md5 0.prg 0.tnf 1.png 2.png"), qPrintable(out));
        for (int n = 0; n < 2; ++n) {
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(n + 1));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(project.pictures.at(n));
            f.close();
            QProcess check;
            // Two outside readers look at each picture: pngcheck at the structure of the file,
            // Pillow at the decoded image.
            check.start("pngcheck", {"-q", path});
            QVERIFY(check.waitForFinished(20000));
            QCOMPARE(check.exitCode(), 0);
            QProcess pillow;
            pillow.start(ZebTest::systemPython(),
                         {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                "print(im.size, im.convert('RGB').getpixel((5, 5)))",
                          path});
            QVERIFY(pillow.waitForFinished(20000));
            const QString seen = QString::fromUtf8(pillow.readAllStandardOutput()).trimmed();
            // The size is compared and the colour is only printed, since the second picture went
            // through JPEG, which does not keep colours exactly.
            QVERIFY2(seen.startsWith("(20, 10) ("), qPrintable(seen + pillow.readAllStandardError()));
        }
    }
};

// Run in a child with LC_ALL set, as the system locale is read once per
// process: compiles the project file ZEB_HMI_PROJECT twice and once more
// after writing and reading it, and leaves the members in ZEB_HMI_MEMBERS.
class TestHmiCompilerLocale : public QObject, protected CompilerFixture
{
    Q_OBJECT

private slots:
    void membersOfTheProjectFile()
    {
        // The class depends on the environment sameMembersUnderCAndGermanLocales() sets; without
        // LC_ALL it would have no locale to test.
        const QString locale = qEnvironmentVariable("LC_ALL");
        QVERIFY(!locale.isEmpty());
        // The system locale follows LC_ALL even where the C library has no
        // such locale generated.
        QCOMPARE(QLocale().decimalPoint(), locale.startsWith("de") ? QChar(',') : QChar('.'));
        QVERIFY2(setUp(), "no project, or ElementsBasic not in bin/plugins");
        const QString project = qEnvironmentVariable("ZEB_HMI_PROJECT");
        const QString out = qEnvironmentVariable("ZEB_HMI_MEMBERS");
        // The project that is read takes the place of the one setUp() built; setUp() is needed
        // here for the libraries and the model.
        QCOMPARE(m_model->read(project), 0);
        DeviceProject first;
        // The first compile fills the folder that the parent compares; the later ones write into a
        // folder of their own and are compared here in memory.
        QCOMPARE(writeMembers(out, &first), QString());
        QTemporaryDir dir;
        for (int round = 0; round < 2; ++round) {
            // Round 0 compiles the same model a second time and finds anything the first compile
            // left behind in it. Round 1 does the same after a trip through the file.
            if (round == 1) {
                QCOMPARE(m_model->write(dir.filePath("again.qtf")), 0);
                QCOMPARE(m_model->read(dir.filePath("again.qtf")), 0);
            }
            DeviceProject again;
            QCOMPARE(writeMembers(dir.path(), &again), QString());
            QCOMPARE(again.engineering, first.engineering);
            QCOMPARE(again.hmi, first.hmi);
            QCOMPARE(again.program, first.program);
            QCOMPARE(again.pictures, first.pictures);
            QCOMPARE(again.digest(), first.digest());
        }
        tearDown();
    }
};

// Needed for the rows column of languages_data(): QtTest carries its columns in QVariants, and the
// type must be declared before its first use there.
Q_DECLARE_METATYPE(QList<LanguageModel::Language>)

// The device menu, the languages and the programs against the peers and the
// device's own readers.
class TestMenuCompiler : public QObject, protected CompilerFixture
{
    Q_OBJECT

    // The first value line of a kind that one of the fixture's types offers:
    // (type, field 2).
    QPair<int, QString> firstValue(bool signal) const
    {
        // Which of the two types offers a signal or an output is left to the block descriptions,
        // so the caller has to map the type to an instance: 7 is L1, number 1, and 913 is A1,
        // number 3. Sections count from 0, so 2 is the third field.
        for (int type : {7, 913}) {
            const QStringList lines = signal ? m_model->signalList(type, false) : m_model->outputList(type);
            if (!lines.isEmpty())
                return {type, lines.first().section(';', 2, 2)};
        }
        // The empty text marks that neither type has such a line; the caller checks for it before
        // it builds the menu.
        return {0, QString()};
    }

    static MenuModel::Entry *level(const QString &text, const QList<MenuModel::Entry *> &children)
    {
        // An empty key makes the entry a level and not a value. The children are handed on as
        // pointers.
        auto entry = new MenuModel::Entry(QString(), text);
        entry->children = children;
        return entry;
    }

    static MenuModel::Entry *value(const GraphModelBlock *block, const QString &field, const QString &text)
    {
        // The key is the block's uuid, a point, the field and a last part after another point.
        // Without a block a new uuid is made up, which no block in the project can have: that is
        // the entry whose block is gone.
        return new MenuModel::Entry((block ? block->uuid : QUuid::createUuid()).toString() + "." + field + ".x", text);
    }

    ProfileModel::Profile *addProfile(const QString &name)
    {
        // The model takes the pointer, and the tests go on changing the profile through it. A new
        // profile already has its header values and a start and an end segment, so a test that
        // wants its own segments clears them first.
        auto profile = new ProfileModel::Profile;
        profile->name = name;
        m_model->profileModel()->appendProfile(profile);
        return profile;
    }

    static QJsonArray languageRows(const QList<LanguageModel::Language> &rows)
    {
        // The peer unpacks the fields by position: name, text, number, flag.
        QJsonArray list;
        for (const LanguageModel::Language &l : rows)
            list.append(QJsonArray{l.name, l.text, l.number, l.flag});
        return list;
    }

    // The program file as the program peer builds it from
    // [[lower, upper, [[type, tracks, setpoint, seconds], ...]], ...].
    static QByteArray peerProgram(const QJsonArray &programs, int third)
    {
        // The file has all program heads first and then all segments, so each head needs the index
        // of its first segment. The script keeps it as a running sum: after a program of 6
        // segments the next one starts at 6.
        const QString script = QStringLiteral(
            "import json, sys\n"
            "sys.path.insert(0, sys.argv[1])\n"
            "import program_peer as p\n"
            "programs = json.loads(sys.argv[2])\n"
            "heads, segs, first = b'', b'', 0\n"
            "for n, (lower, upper, segments) in enumerate(programs):\n"
            "    heads += p.program(n, first, len(segments), lower, upper)\n"
            "    for k, (kind, tracks, setpoint, seconds) in enumerate(segments):\n"
            "        segs += p.record(first + k, kind, tracks, setpoint, seconds)\n"
            "    first += len(segments)\n"
            "sys.stdout.write((p.summary(0, len(programs), int(sys.argv[3])) + heads + segs + p.END).hex())\n");
        QProcess peer;
        peer.start(ZebTest::systemPython(),
                   {"-c", script, QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/tests/program"),
                    QString::fromUtf8(QJsonDocument(programs).toJson(QJsonDocument::Compact)), QString::number(third)});
        // The error comes back as bytes, which cannot equal a program file, so the comparison
        // fails and holds the reason in hex.
        if (!peer.waitForFinished(20000) || peer.exitCode() != 0)
            return "peer failed: " + peer.readAllStandardError();
        return QByteArray::fromHex(peer.readAllStandardOutput());
    }

    struct Compiled
    {
        // The three compilers are locals of compileAll(), so their results are copied out into
        // this struct.
        bool ok = false;
        QByteArray hmi;
        QByteArray program;
        QStringList errors;
        QStringList warnings;
        // Where the program texts begin in the text table. Behind it, at + 1, stands "---", and
        // program n, counted from 1, is at + 1 + n: "Programm 2" is at + 3.
        int textBase = 0;
    };

    Compiled compileAll()
    {
        HmiCompiler hmiCompiler;
        MenuCompiler menu;
        ProgramCompiler program;
        Compiled c;
        // The one call fills all three compilers. The program file and the text base may therefore
        // be read only after it, since the base depends on how many texts the screens and the menu
        // took.
        c.ok = hmiCompiler.compile(*m_model, DeviceInstances::order(m_model->graphModel()), &menu, &program);
        c.hmi = hmiCompiler.hmi();
        c.program = program.program();
        c.errors = hmiCompiler.errors();
        c.warnings = hmiCompiler.warnings();
        c.textBase = program.textBase();
        return c;
    }

    static QString text(int language, int index) { return QString::fromUtf8(hmiTextLookup(language, index, 0)); }

private slots:
    void init() { QVERIFY2(setUp(), "no project, or ElementsBasic not in bin/plugins"); }
    void cleanup() { tearDown(); }

    // A screen, a PROG1, a block inside a user block, a three-level menu,
    // three languages and two programs: the peer's bytes, and what the
    // display reads of them.
    void menuAgainstThePeerAndTheDisplay()
    {
        addTestScreen(*m_model, "Start");
        const GraphModelBlock *linear = m_model->rootBlock()->children.at(0);
        // The fourth instance. Its library is not among those setUp() loads, so the block has a
        // device screen but no parameters in this test; the table for the peer says so.
        addTestBlock(*m_model, m_model->rootBlock(), 24, "P1");
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        definition->text = "U";
        const int userType = m_model->graphModel()->addLibrary(definition);
        const GraphModelBlock *inner = addTestBlock(*m_model, definition, 7, "L9");
        // The user block has no instance number of its own; the L9 inside it gets number 5 and
        // appears in lists as U1/L9.
        addTestBlock(*m_model, m_model->rootBlock(), userType, "U1");

        const auto signal = firstValue(true);
        const auto output = firstValue(false);
        QVERIFY2(!signal.second.isEmpty() && !output.second.isEmpty(), "no signal or output line");
        // Turns the type back into the instance that setUp() gave it, and the block is then found
        // one place lower in the root's children.
        const int signalInstance = signal.first == 7 ? 1 : 3;
        const int outputInstance = output.first == 7 ? 1 : 3;
        const GraphModelBlock *signalBlock = m_model->rootBlock()->children.at(signalInstance - 1);
        const GraphModelBlock *outputBlock = m_model->rootBlock()->children.at(outputInstance - 1);
        // Three of the entries cannot be shown: a block that is gone, one inside a user block and
        // a help line. Each is left out with a warning, so "Ebene 1" keeps a single row, "Ebene
        // 2". "Leer" stays although it has no children.
        m_model->menuModel()->root()->children = {
            level("Ebene 1", {level("Ebene 2", {value(m_variable, "p#value", "Wert"),
                                                 value(signalBlock, signal.second, "Signal"),
                                                 value(outputBlock, output.second, "Ausgang")}),
                               value(nullptr, "p#value", "weg"), value(inner, "p#X1", "innen"),
                               value(linear, "h#1", "Hilfe")}),
            level("Leer", {})};
        m_model->languageModel()->languages = {{"de", "Deutsch", 0, "de"}, {"en", "Englisch", 1, "gb"},
                                               {"fr", "Französisch", 2, "fr"}};
        addProfile("Programm 1");
        addProfile("Programm 2");

        const Compiled c = compileAll();
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));
        // The gone block, the one inside the user block and the help line.
        QCOMPARE(c.warnings.filter("Menü, Eintrag").size(), 3);

        // The position of the parameter as the block itself counts it. The check below keeps a
        // renamed parameter from being compared as a wrong but equal index on both sides.
        const int valueIndex = m_variable->parameter.value("value").targetIndex;
        QVERIFY(valueIndex >= 0);
        // What the compiler should have worked out by itself is written out here for the peer: the
        // instances in order, which of them have parameters, and the menu tree without the three
        // entries that are dropped. Type 1 is a parameter, 2 a signal and 4 an output.
        const QJsonObject menu{
            {"screens", QJsonArray{"Start"}},
            {"instances", QJsonArray{QJsonObject{{"name", "L1"}, {"type", 7}, {"parameters", true}},
                                     QJsonObject{{"name", "L2"}, {"type", 7}, {"parameters", true}},
                                     QJsonObject{{"name", "A1"}, {"type", 913}, {"parameters", true}},
                                     QJsonObject{{"name", "P1"}, {"type", 24}, {"parameters", false}},
                                     QJsonObject{{"name", "U1/L9"}, {"type", 7}, {"parameters", true}}}},
            {"deviceScreenTypes", QJsonArray{24, 25, 27, 99, 301, 4713, 4714, 4724, 4728}},
            {"tree", QJsonArray{QJsonObject{
                                    {"text", "Ebene 1"},
                                    {"children",
                                     QJsonArray{QJsonObject{{"text", "Ebene 2"},
                                                            {"children",
                                                             QJsonArray{QJsonObject{{"text", "Wert"}, {"type", 1},
                                                                                    {"instance", 3}, {"index", valueIndex}},
                                                                        QJsonObject{{"text", "Signal"}, {"type", 2},
                                                                                    {"instance", signalInstance}, {"index", 0}},
                                                                        QJsonObject{{"text", "Ausgang"}, {"type", 4},
                                                                                    {"instance", outputInstance}, {"index", 0}}}}}}}},
                                QJsonObject{{"text", "Leer"}, {"children", QJsonArray{}}}}},
            {"languages", languageRows(m_model->languageModel()->languages)},
            {"english", false},
            {"programs", QJsonArray{"Programm 1", "Programm 2"}}};
        const QStringList peer = peerFile({}, {}, 0, menu);
        QCOMPARE(QString::fromLatin1(c.hmi.toHex()), peer.value(0));

        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        QCOMPARE(hmiTextLanguageCount(), 3);
        // The main menu and its four roots, both title rows.
        const QStringList german{"Hauptmenü", "Sprache", "Parameter", "Anwenderparameter", "Bedienseiten"};
        const QStringList english{"Main menu", "Language", "Parameter", "User parameter", "Operating screens"};
        // Entry 0 is the head of the main menu and entries 1 to 4 are its rows. Pages lie in one
        // array, each with its head first.
        for (int i = 0; i < 5; ++i) {
            const MenuEntry *entry = hmiMenuEntry(i);
            QVERIFY(entry);
            QCOMPARE(entry->type, quint16(MenuCompiler::Node));
            QCOMPARE(text(0, entry->text), german.at(i));
            QCOMPARE(text(1, entry->text), english.at(i));
        }
        // The link means two things: in a head it is the number of rows that follow, in a row it
        // is the index of the page it opens. So entry 0 has 4 rows, and row 4 leads to the page
        // that starts right behind them at 5.
        QCOMPARE(hmiMenuEntry(0)->link, qint16(4));
        QCOMPARE(hmiMenuEntry(4)->link, qint16(5));
        // The operating screens: the user screen, the PROG1, the way back.
        QCOMPARE(hmiMenuEntry(5)->link, qint16(3));
        QCOMPARE(text(0, hmiMenuInstanceText(4)), QStringLiteral("P1"));
        QCOMPARE(hmiMenuInstanceText(1), -1); // screen 1 is a user screen
        // The page at 5 has its rows at 6, 7 and 8. The last one is the way back, with a link to
        // page 0.
        QCOMPARE(hmiMenuEntry(8)->link, qint16(0));
        // The parameter page holds the blocks with parameters, by name.
        const MenuEntry *blocks = hmiMenuEntry(hmiMenuEntry(2)->link);
        // Four blocks and not five: P1 has no parameters here. The row's key is the instance
        // number, which is 5 for U1/L9 though it stands in row 4.
        QCOMPARE(blocks->link, qint16(4));
        QCOMPARE(text(0, (blocks + 4)->text), QStringLiteral("U1/L9"));
        QCOMPARE((blocks + 4)->key, quint16(5));
        // The value three levels down.
        const MenuEntry *top = hmiMenuEntry(hmiMenuEntry(3)->link);
        QCOMPARE(top->link, qint16(2));
        // Read from the inside out: the main menu's row 3 opens the user parameters, + 1 is the
        // first row there, "Ebene 1", and its link is the head of the page below it.
        const MenuEntry *one = hmiMenuEntry(hmiMenuEntry(hmiMenuEntry(3)->link + 1)->link);
        QCOMPARE(one->link, qint16(1));
        const MenuEntry *two = hmiMenuEntry(hmiMenuEntry(hmiMenuEntry(3)->link + 1)->link + 1);
        QCOMPARE(text(0, two->text), QStringLiteral("Ebene 2"));
        const MenuEntry *values = hmiMenuEntry(two->link);
        QCOMPARE(values->link, qint16(3));
        QCOMPARE((values + 1)->type, quint16(MenuCompiler::Parameter));
        QCOMPARE((values + 1)->key, quint16(3));
        // In a value's row the key is the instance and the link is the index of the parameter, not
        // of a page.
        QCOMPARE((values + 1)->link, qint16(valueIndex));

        // The display's menu walks the pages: the operating screens (its base
        // screen without user screens) and the languages.
        {
            QWidget parent;
            auto tree = new HmiLib2::HmiTreeWidget(&parent);
            // The argument is the main menu's row, so 4 are the operating screens, 1 the languages
            // and 3 the user parameters, as in the list of titles above.
            QVERIFY(tree->showRoot(4));
            QCOMPARE(tree->rowTexts(), (QStringList{"Start", "P1", "Hauptmenü"}));
            QVERIFY(tree->showRoot(1));
            QCOMPARE(tree->rowTexts(), (QStringList{"Deutsch", "Englisch", "Französisch"}));
            QVERIFY(tree->showRoot(3));
            QCOMPARE(tree->rowTexts(), (QStringList{"Ebene 1", "Leer"}));
            // The click takes the entry's index in the whole array and not the row on the page; +
            // 1 steps over the head to "Ebene 1".
            tree->slotItemClicked(hmiMenuEntry(3)->link + 1);
            QCOMPARE(tree->rowTexts(), QStringList{"Ebene 2"});
            QCOMPARE(tree->stackDepth(), 1);
        }

        // The languages as the display's text library reads them.
        HmiLib2::TextLibrary2 library;
        library.loadHmiTexts();
        QCOMPARE(library.languageMenu().size(), 3);
        // The lines have the four fields separated by tabs. The flag gb comes out as a name and fr
        // as it went in.
        QCOMPARE(library.languageMenu().at(2), QStringLiteral("fr\tFranzösisch\t2\tfr"));
        QCOMPARE(library.languageMenu().at(1), QStringLiteral("en\tEnglisch\t1\tUnitedKingdom"));
        QCOMPARE(library.defaultLanguage(), 0);
        QCOMPARE(library.baseLanguage(), 0);
        // The programs' names after the text base.
        QCOMPARE(text(0, c.textBase + 1), QStringLiteral("---"));
        QCOMPARE(text(0, c.textBase + 3), QStringLiteral("Programm 2"));
    }

    // A PROG1's device screen asks the menu for the block's parameter page:
    // the display finds its Block row on the compiled parameter page and
    // shows the parameters as the runtime (here the responder) gives them.
    // An instance without such a row has no page: the tree goes.
    void parameterPageOfADeviceScreenBlock()
    {
        // init() has already built a project without the program blocks. Type 24 has parameters
        // once BlocksProg is loaded, so the project is built anew with that library.
        tearDown();
        QVERIFY2(setUp({"BlocksProg"}), "no project, or ElementsBasic not in bin/plugins");
        addTestBlock(*m_model, m_model->rootBlock(), 24, "P1");
        addTestBlock(*m_model, m_model->rootBlock(), 24, "P2");
        const Compiled c = compileAll();
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));

        MenuFixture display;
        QVERIFY(display.start());
        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        QCOMPARE(text(0, hmiMenuInstanceText(5)), QStringLiteral("P2"));
        // Instance 5 is P2, the second of the two blocks added behind the fixture's three. Two
        // values are announced, and the two infos that follow are those.
        display.blockInfo(5, 0, 2);
        display.valueInfos(5, 0,
                           {MenuFixture::info(0x08, 1, 0, MenuFixture::floatValue(1.5f)),
                            MenuFixture::info(0x10, 0, 1, MenuFixture::wordsValue(7, 0))});
        QWidget parent;
        parent.resize(320, 240);
        auto tree = new HmiLib2::HmiTreeWidget(&parent);
        tree->openParameterPage(5);
        QCOMPARE(tree->currentBlockInstance(), 5);
        QCOMPARE(tree->headerWidget()->title(), QStringLiteral("P2"));
        const QStringList rows = tree->rowTexts();
        QCOMPARE(rows.size(), 2);
        // A row is the parameter's name, a tab and its value. The float is compared through the
        // tree's own formatting, so the test does not fix the number of decimals.
        QVERIFY2(rows.at(0).endsWith("\t" + tree->numberText(1.5f)) && rows.at(1).endsWith("\t7"),
                 qPrintable(rows.join('|')));
        QVERIFY(tree->isVisibleTo(&parent));

        // No instance 6: no Block row, so no page.
        QPointer<HmiLib2::HmiTreeWidget> none = new HmiLib2::HmiTreeWidget(&parent);
        none->openParameterPage(6);
        QTRY_VERIFY(!none);
    }

    // The menu holds at most 32767 entries, and each block with parameters
    // takes a row of the parameter page: the limit compiles and the display
    // reads its last entry; one more is refused at the download with the
    // count, nothing compiled.
    void menuEntryLimit_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("32767 entries") << 32767;
        QTest::newRow("32768 entries") << 32768;
    }
    void menuEntryLimit()
    {
        QFETCH(int, entries);
        // Beside the block rows: the main menu (5), the operating screens
        // (2), the parameter page's head, the languages (3) and the user
        // parameters' head; the fixture's three blocks have parameters.
        const int blocks = entries - 12;
        // One name for all: the texts stay few.
        for (int i = 3; i < blocks; ++i)
            addTestBlock(*m_model, m_model->rootBlock(), 913, "A");
        // The row beyond the limit takes the way of a download and ends here; the rest of the slot
        // is about the file that does compile.
        if (entries > MenuCompiler::MaxEntries) {
            DeviceProject project;
            QVERIFY(!m_model->compileDeviceProject(true, &project));
            QCOMPARE(m_model->errorString(), QStringLiteral("Menü: 32768 Einträge, höchstens 32767 gehen."));
            QVERIFY(project.hmi.isEmpty() && project.engineering.isEmpty());
            return;
        }
        const Compiled c = compileAll();
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));
        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        // The head of the parameter page counts its rows, and 32755 still fits the signed word.
        QCOMPARE(hmiMenuEntry(hmiMenuEntry(2)->link)->link, qint16(blocks));
        const MenuEntry *last = hmiMenuEntry(entries - 1);
        // The last entry exists and the next index gives null, so the count in the file is neither
        // short nor one too long.
        QVERIFY(last && !hmiMenuEntry(entries));
        // The last page is the user parameters' head, without rows.
        QCOMPARE(last->type, quint16(MenuCompiler::Node));
        QCOMPARE(text(0, last->text), QStringLiteral("Anwenderparameter"));
    }

    // A new project compiles to the device's empty members.
    void emptyProjectIsTheEmptyEngineering()
    {
        // A second model on the same host, because the fixture's has three blocks, whose menu
        // entries would make its members differ from the empty ones.
        ProjectModel fresh(m_host.get());
        fresh.loadDescriptions();
        QCOMPARE(fresh.create(), 0);
        DeviceCompiler device(fresh.runtimeTypes());
        QVERIFY2(device.compile(fresh, DeviceCompiler::Simulation), qPrintable(device.errors().join('\n')));
        const DeviceProject empty = DeviceProject::empty();
        QCOMPARE(device.project().engineering, empty.engineering);
        QCOMPARE(device.project().hmi, empty.hmi);
        QCOMPARE(device.project().program, empty.program);
    }

    void languages_data()
    {
        QTest::addColumn<QList<LanguageModel::Language>>("rows");
        QTest::addColumn<QString>("toolLanguage");
        // The text table is indexed by language number, so its length is the highest number plus
        // one and at least 2. In the row "seven" it is 8, with no language for the numbers 2 to 6.
        QTest::addColumn<int>("textRows");
        QTest::addColumn<QStringList>("menu"); // header first
        QTest::addColumn<int>("defaultLanguage");
        QTest::addColumn<QString>("refused");
        using L = QList<LanguageModel::Language>;
        // An empty list is not an empty menu: German and English are put in by the compiler, while
        // the model's own list stays empty.
        QTest::newRow("defaults") << L() << "de" << 2
                                  << QStringList{"de\t", "de\tDeutsch\t0\tGermany", "en\tEnglisch\t1\tUnitedKingdom"}
                                  << 0 << "";
        QTest::newRow("seven") << L{{"de", "D", 0, "de"}, {"xx", "X", 7, "en"}} << "de" << 8
                               << QStringList{"de\t", "de\tD\t0\tGermany", "xx\tX\t7\tUnitedKingdom"} << 0 << "";
        QTest::newRow("english tool, led by en")
            << L{{"en", "E", 1, "gb"}, {"de", "D", 0, "de"}} << "en" << 2
            << QStringList{"en\tenglish", "en\tE\t1\tUnitedKingdom", "de\tD\t0\tGermany"} << 1 << "";
        // The flag "0" goes through as it is, and a name that is no known short form does too; "3"
        // is refused further down.
        QTest::newRow("flag 0 and a name") << L{{"de", "D", 0, "0"}, {"pt", "P", 1, "Portugal"}} << "de" << 2
                                           << QStringList{"de\t", "de\tD\t0\t0", "pt\tP\t1\tPortugal"} << 0 << "";
        // Tabs separate the fields of a language line and line breaks end it, so neither may occur
        // inside a field.
        QTest::newRow("tab") << L{{"de", "D\tx", 0, "de"}} << "de" << 0 << QStringList() << 0 << "Tabulator";
        QTest::newRow("line break") << L{{"de", "D", 0, "d\ne"}} << "de" << 0 << QStringList() << 0 << "Tabulator";
        QTest::newRow("number twice") << L{{"de", "D", 0, "de"}, {"en", "E", 0, "gb"}} << "de" << 0 << QStringList()
                                      << 0 << "zweimal";
        QTest::newRow("flag a number") << L{{"de", "D", 0, "3"}} << "de" << 0 << QStringList() << 0 << "Flagge \"3\"";
        QTest::newRow("number too high") << L{{"de", "D", 32767, "de"}} << "de" << 0 << QStringList() << 0 << "32766";
    }

    void languages()
    {
        QFETCH(QList<LanguageModel::Language>, rows);
        QFETCH(QString, toolLanguage);
        QFETCH(int, textRows);
        QFETCH(QStringList, menu);
        QFETCH(int, defaultLanguage);
        QFETCH(QString, refused);
        m_model->languageModel()->languages = rows;
        // The language is put back right after the compile and before the first check, since a
        // failed check leaves the slot at once and the next tests would run in the other language.
        const QString before = m_model->language();
        m_model->installTranslator(toolLanguage);
        const Compiled c = compileAll();
        m_model->installTranslator(before);
        QCOMPARE(m_model->languageModel()->languages, rows); // the model unchanged
        if (!refused.isEmpty()) {
            QVERIFY(!c.ok);
            QVERIFY2(c.errors.join('\n').contains(refused), qPrintable(c.errors.join('\n')));
            QVERIFY(c.hmi.isEmpty());
            return;
        }
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));
        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        QCOMPARE(hmiTextLanguageCount(), textRows);
        HmiLib2::TextLibrary2 library;
        library.loadHmiTexts();
        QCOMPARE(library.languageMenu(), menu.mid(1));
        QCOMPARE(library.defaultLanguage(), defaultLanguage);
        // The first item of the menu column is the header line. It ends in "english" when the tool
        // runs in English, and the display's base language is then 1.
        QCOMPARE(library.baseLanguage(), menu.first().endsWith("english") ? 1 : 0);
        // With no choice saved the display starts in language 0, its own
        // default, whatever the file's.
        QFile::remove(HmiLib2::HmiSettings::defaultFileName());
        const HmiLib2::HmiLanguage display;
        QCOMPARE(display.currentLanguage(), 0);
    }

    // Programs: a start, a ramp by time, a ramp by gradient, a dwell, a step
    // and the end; tracks 7 and 8 dropped with a warning; the peer's bytes,
    // and what the device's program store reads of them.
    void programsAgainstThePeerAndTheDevice()
    {
        ProfileModel::Profile *one = addProfile("Eins");
        // The lower band is given as a text with a comma and the upper one as a number; both must
        // arrive as floats, 1.5 and 2.5.
        one->header[0].value = "1,5"; // German
        one->header[1].value = 2.5;
        one->segments.clear();
        auto segment = [](int type, double setpoint, double time, double gradient, QList<int> tracks) {
            ProfileModel::Segment s;
            s.type = type;
            s.setpoint = setpoint;
            s.time = time;
            s.gradient = gradient;
            // Tracks count from 0 here and are bits in the file: {1, 5} gives 2 + 32 = 0x22. The
            // bits 6 and 7 are the tracks called 7 and 8.
            for (int t : tracks)
                s.tracks.setBit(t);
            return s;
        };
        // Several values are there to be ignored: the time of the start, of the step and of the
        // end becomes 0, and the dwell's setpoint 999 gives way to the 50 reached before it. Times
        // are rounded to whole seconds, 90.5 to 91 and 30.4 to 30.
        one->segments << segment(ProfileModel::Start, 20, 99, 0, {0})
                      << segment(ProfileModel::RampTime, 80, 90.5, 0, {1, 5})
                      << segment(ProfileModel::RampGradient, 50, 0, 7, {6, 7})
                      << segment(ProfileModel::Dwell, 999, 30.4, 0, {})
                      << segment(ProfileModel::Step, 10, 44, 0, {})
                      << segment(ProfileModel::End, 0, 60, 0, {});
        // A second program of 60 segments, the most.
        ProfileModel::Profile *full = addProfile("Voll");
        full->segments.clear();
        // One start, 58 ramps for i from 1 to 58 and one end make the 60.
        full->segments << segment(ProfileModel::Start, 0, 0, 0, {});
        for (int i = 1; i < 59; ++i)
            full->segments << segment(ProfileModel::RampTime, i, 10 * i, 0, {i % 6});
        full->segments << segment(ProfileModel::End, 0, 0, 0, {});

        const Compiled c = compileAll();
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));
        // Tracks 7 and 8 of the gradient ramp, named.
        QCOMPARE(c.warnings.filter("Spuren").size(), 1);
        QVERIFY2(c.warnings.filter("Spuren").first().contains("Eins"), qPrintable(c.warnings.join('\n')));
        // The gradient ramp: 30 units at 7 per minute, 257.14 s.
        QJsonArray fullSegments{QJsonArray{0, 0, 0.0, 0}};
        for (int i = 1; i < 59; ++i)
            fullSegments.append(QJsonArray{1, 1 << (i % 6), double(i), 10 * i});
        fullSegments.append(QJsonArray{5, 0, 0.0, 0});
        // The gradient ramp goes from 80 down to 50: 30 / 7 × 60 = 257.14, so 257 s. Its tracks
        // are 0, as both it had are dropped. The first number of a segment is its type, where a
        // step is 3 and a dwell 4.
        const QJsonArray programs{
            QJsonArray{1.5, 2.5,
                       QJsonArray{QJsonArray{0, 1, 20.0, 0}, QJsonArray{1, 0x22, 80.0, 91},
                                  QJsonArray{2, 0, 50.0, 257}, QJsonArray{4, 0, 50.0, 30},
                                  QJsonArray{3, 0, 10.0, 0}, QJsonArray{5, 0, 0.0, 0}}},
            QJsonArray{10.0, 10.0, fullSegments}};
        QCOMPARE(c.program.toHex(), peerProgram(programs, c.textBase).toHex());
        // The editor's profiles stay as they were.
        QCOMPARE(one->segments.at(2).time, 0.0);

        // The device's store reads both programs (records counted from 1).
        RuntimeTestFolders folders;
        QFile conf(folders.root() + "/bin/ZEB.conf");
        QDir().mkpath(folders.root() + "/bin");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Settings]\n");
        conf.close();
        FileStorage::instance()->init(1);
        QFile file(FileStorage::instance()->programFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.program);
        file.close();
        Prog3Data data;
        QCOMPARE(data.loadProgramFile(), 0);
        QCOMPARE(data.programCount(), 2);
        QCOMPARE(data.thirdValue(), c.textBase);
        QCOMPARE(data.programs().size(), 2);
        // The first program has the segments 0 to 5, so the second begins at 6.
        QCOMPARE(data.programs().at(1).firstSegment, 6u);
        QCOMPARE(data.programs().at(1).segmentCount, 60u);
        const Prog3ProgramData *first = data.programs().at(0).data;
        QVERIFY(first);
        QCOMPARE(first->lowerBand, 1.5f);
        // Counted from 1, record 3 is the gradient ramp with its worked-out time, and record 4 is
        // the dwell with the setpoint it took over.
        QCOMPARE(prog3Record(const_cast<Prog3ProgramData *>(first), 3)->time, 257);
        QCOMPARE(prog3Record(const_cast<Prog3ProgramData *>(first), 4)->setpoint, 50.0f);
        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        QCOMPARE(text(0, c.textBase + 2), QStringLiteral("Eins"));
        QCOMPARE(text(0, c.textBase + 3), QStringLiteral("Voll"));
    }

    // Twenty programs, the most: each one's records follow the former's.
    void twentyPrograms()
    {
        QJsonArray programs;
        // The profiles keep their default start and end and differ in the start's setpoint, so
        // records given to the wrong program would be seen. 10.0 for both bands is the default of
        // a new profile.
        for (int p = 0; p < ProfileModel::MaxProfiles; ++p) {
            ProfileModel::Profile *profile = addProfile(QStringLiteral("P%1").arg(p + 1));
            profile->segments[0].setpoint = p;
            programs.append(QJsonArray{10.0, 10.0, QJsonArray{QJsonArray{0, 0, double(p), 0}, QJsonArray{5, 0, 0.0, 0}}});
        }
        const Compiled c = compileAll();
        QVERIFY2(c.ok, qPrintable(c.errors.join('\n')));
        QCOMPARE(c.program.toHex(), peerProgram(programs, c.textBase).toHex());
        QCOMPARE(hmiParseFile(c.hmi.constData(), c.hmi.size()), 0);
        QCOMPARE(text(0, c.textBase + 21), QStringLiteral("P20"));
    }

    void programsRefused_data()
    {
        QTest::addColumn<int>("profiles");
        // Counts the start and the end too. The rows on setpoint and time use 3, since with 2
        // there is no ramp to carry the value.
        QTest::addColumn<int>("segments");
        QTest::addColumn<QVariant>("band");
        QTest::addColumn<double>("setpoint");
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("message");
        QTest::newRow("21 programs") << 21 << 2 << QVariant(1.0) << 1.0 << 1.0 << "21 Programme";
        QTest::newRow("61 segments") << 1 << 61 << QVariant(1.0) << 1.0 << 1.0 << "61 Segmente";
        QTest::newRow("band no number") << 1 << 2 << QVariant("zehn") << 1.0 << 1.0 << "Band";
        QTest::newRow("setpoint beyond float") << 1 << 3 << QVariant(1.0) << 1e39 << 1.0 << "Sollwert";
        // 3e9 seconds is above 2147483647, the most a signed 32-bit number holds.
        QTest::newRow("time beyond i32") << 1 << 3 << QVariant(1.0) << 1.0 << 3e9 << "Zeit";
    }

    void programsRefused()
    {
        QFETCH(int, profiles);
        QFETCH(int, segments);
        QFETCH(QVariant, band);
        QFETCH(double, setpoint);
        QFETCH(double, time);
        QFETCH(QString, message);
        for (int p = 0; p < profiles; ++p) {
            ProfileModel::Profile *profile = addProfile(QStringLiteral("P%1").arg(p + 1));
            profile->header[0].value = band;
            profile->segments.clear();
            ProfileModel::Segment start;
            start.type = ProfileModel::Start;
            profile->segments << start;
            // Fills in segments - 2 ramps between the start and the last segment: none for 2, one
            // for 3, and 59 for the 61 that are too many.
            for (int s = 1; s < segments - 1; ++s) {
                ProfileModel::Segment ramp;
                ramp.type = ProfileModel::RampTime;
                ramp.setpoint = setpoint;
                ramp.time = time;
                profile->segments << ramp;
            }
            profile->segments << ProfileModel::Segment();
        }
        const Compiled c = compileAll();
        QVERIFY(!c.ok);
        QVERIFY2(c.errors.join('\n').contains(message), qPrintable(c.errors.join('\n')));
        QVERIFY(c.hmi.isEmpty());
    }
};

// The locale class is registered under its name, which is how sameMembersUnderCAndGermanLocales()
// calls for it when it starts this executable again.
ZEB_TEST_CLASS(TestHmiCompiler)
ZEB_TEST_CLASS(TestMenuCompiler)
ZEB_NAMED_TEST_CLASS(TestHmiCompilerLocale)
#include "tst_hmicompiler.moc"
