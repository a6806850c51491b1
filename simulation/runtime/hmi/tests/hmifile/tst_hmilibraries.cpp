// Control libraries: the loader's naming and refusal rules against the
// fixture libraries in bin/plugins and a real description plug-in, the
// registry's type map, and calls across the one control base.

#include "hmicontrollibrary.h"
#include "hmilibraries.h"
#include "libraryloader.h"
#include "zebtest.h"

#include <QFile>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace {

// Handed to setSymbols before a control library is loaded. A library that lacks one of the two
// names is dropped, which is what load() checks with HmiFixtureNoCreate.
const QStringList ControlSymbols{QStringLiteral("typeList"), QStringLiteral("createControl")};

// The folder and the pattern are joined at compile time, so "BlocksLogicText" becomes
// ZEB_PLUGIN_DIR followed by "/libBlocksLogicText.so". subName() compares this path with the
// loader's own answer.
QString pluginFile(const QString &base)
{
    return QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(base);
}

} // namespace

// Tests that load libraries write a configuration file with conf(), give a LibraryLoader its
// folder and required symbols, and then load a group of that file. Functions are fetched by
// library number and name and cast to their real type by hand, so a cast here has to follow the
// signature the plug-in exports. Controls are parented to a local widget that is declared after
// the loader and so is destroyed before it, while the code of the controls is still needed.
class TestHmiLibraries : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives each configuration file a name of its own (ZEB1.conf, ZEB2.conf), so a test that
    // writes two, as typeMap() does, does not overwrite the first.
    int m_confs = 0;

    // Returns the path of the new file, or an empty string if it cannot be opened. The QFile is
    // closed when it goes out of scope, so the text is on disk before the caller passes the path
    // to load().
    QString conf(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("ZEB%1.conf").arg(++m_confs));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(text);
        return path;
    }

    // The library number n's control name, through its createControl.
    static QString controlName(LibraryLoader &loader, int n, QWidget *parent)
    {
        // A symbol that is not found gives a null pointer and then an empty name, so a failure
        // shows up as a wrong entry in the compared list and not as a crash. Both fixtures create
        // a control for type 720, and its object name tells which library made it.
        auto create = reinterpret_cast<HmiCreateControlFunction>(loader.resolve(n, QStringLiteral("createControl")));
        HmiControlClass *control = create ? create(720, parent) : nullptr;
        return control ? control->objectName() : QString();
    }

private slots:
    // The group text is placed under [HmiLibraries] by load(). A false result means that something
    // in the group was refused, but the good entries beside it are still loaded, so result and
    // controls are checked separately.
    void load_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("controls"); // control names, library by library

        const QString first = QStringLiteral("HmiControlClass::Fixture_first");
        const QString later = QStringLiteral("HmiControlClass::Fixture_later");
        QTest::newRow("one fixture") << QByteArray("01=HmiFixtureControls\n") << true << QStringList{first};
        // Five entries, one library: an entry with a folder part is refused even when it is
        // relative or points into the plug-in folder itself.
        QTest::newRow("folders and absolute names load nothing")
            << QByteArray("01=HmiFixtureControls\n02={BUILD}/Extra\n03=../x/Lib\n04=/opt/Lib\n05=plugins/HmiFixtureLater\n")
            << false << QStringList{first};
        QTest::newRow("base name up to the first dot") << QByteArray("01=HmiFixtureControls.beta.2\n") << true
                                                       << QStringList{first};
        QTest::newRow("without createControl dropped")
            << QByteArray("01=HmiFixtureNoCreate\n02=HmiFixtureControls\n") << false << QStringList{first};
        // Text order puts "10" before "9", because '1' sorts before '9'. HmiFixtureControls
        // therefore becomes library 0 although its line comes second; numeric order would swap the
        // two names.
        QTest::newRow("keys sorted as text") << QByteArray("9=HmiFixtureLater\n10=HmiFixtureControls\n") << true
                                             << QStringList{first, later};
        QTest::newRow("missing library") << QByteArray("01=NoSuchLibrary\n02=HmiFixtureLater\n") << false
                                         << QStringList{later};
        // A repeated entry is not merged. Both take a number, and createControl resolves through
        // either of them.
        QTest::newRow("same library twice") << QByteArray("01=HmiFixtureLater\n02=HmiFixtureLater\n") << true
                                            << QStringList{later, later};
        // With no entries there is nothing to refuse, so loading zero libraries counts as success.
        QTest::newRow("empty group") << QByteArray("") << true << QStringList{};
        QTest::newRow("empty entry") << QByteArray("01=\n02=HmiFixtureLater\n") << false << QStringList{later};
        // The comma turns the value into a list, and the entry is refused as a whole: neither of
        // the two names is loaded, although both libraries exist.
        QTest::newRow("list value") << QByteArray("01=HmiFixtureLater, HmiFixtureControls\n") << false << QStringList{};
        QTest::newRow(".so suffix") << QByteArray("01=HmiFixtureControls.so\n") << true
                                                          << QStringList{first};
        // 1 << 20 is 1048576 letters. The oversized name has to fail by itself and leave the entry
        // after it loadable.
        QTest::newRow("1 MiB name") << QByteArray("01=") + QByteArray(1 << 20, 'A') + "\n02=HmiFixtureLater\n" << false
                                    << QStringList{later};
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end: 19 bytes for the first line and 7 for the second make 26.
        QTest::newRow("binary garbage") << QByteArray("01=HmiFixtureLater\n\x01\xff\xfe=\x00\x80\n", 26) << false
                                        << QStringList{later};
    }

    void load()
    {
        QFETCH(QByteArray, group);
        QFETCH(bool, result);
        QFETCH(QStringList, controls);
        // The [Other] group uses the same key 01 for a library that would be dropped. If the
        // loader read the wrong group, or mixed groups, the result or the names would differ.
        const QString path = conf("[Other]\n01=HmiFixtureNoCreate\n[HmiLibraries]\n" + group);
        LibraryLoader loader;
        // Folder and symbols have to be set before load(), which needs the first to find a library
        // and the second to decide whether to keep it.
        loader.setPath(QStringLiteral(ZEB_BIN_DIR));
        loader.setSymbols(ControlSymbols);
        QCOMPARE(loader.load(path, QStringLiteral("HmiLibraries")), result);
        QWidget parent;
        QStringList names;
        // Numbers run over the loaded libraries without gaps. In the row "missing library" the
        // entry 02 is therefore library 0.
        for (int n = 0; n < loader.count(); ++n)
            names << controlName(loader, n, &parent);
        QCOMPARE(names, controls);
        // count() is the first number past the end and -1 the first below the start; both give
        // null and no access outside the list.
        QVERIFY(!loader.resolve(loader.count(), QStringLiteral("typeList")));
        QVERIFY(!loader.resolve(-1, QStringLiteral("typeList")));
        // "init" is not among the control symbols and the fixtures do not export it, so even a
        // valid library number gives null.
        if (loader.count() > 0)
            QVERIFY(!loader.resolve(0, QStringLiteral("init")));
    }

    // load() adds to what the loader already holds. The first call has one library for one entry
    // and succeeds; the second adds the same library again, so two are held against one entry and
    // the result is false.
    void loadCountsEarlierLibraries()
    {
        const QString path = conf("[HmiLibraries]\n01=HmiFixtureControls\n");
        LibraryLoader loader;
        loader.setPath(QStringLiteral(ZEB_BIN_DIR));
        loader.setSymbols(ControlSymbols);
        QVERIFY(loader.load(path, QStringLiteral("HmiLibraries")));
        QVERIFY(!loader.load(path, QStringLiteral("HmiLibraries")));
        QCOMPARE(loader.count(), 2);
        // A missing file and a folder in place of a file are both reported as a failed load.
        QVERIFY(!loader.load(m_dir.filePath(QStringLiteral("missing.conf")), QStringLiteral("HmiLibraries")));
        QVERIFY(!loader.load(m_dir.path(), QStringLiteral("HmiLibraries")));
        loader.unloadAll();
        QCOMPARE(loader.count(), 0);
    }

    // The sub name is appended to the base name and also replaces {SUBNAME} within it. That is why
    // "Blocks{SUBNAME}" ends in "TextText": once from the placeholder and once from the suffix. A
    // name with a folder part gives an empty path here, in line with its refusal in load().
    void subName()
    {
        LibraryLoader loader;
        loader.setPath(QStringLiteral(ZEB_BIN_DIR));
        loader.setSubName(QStringLiteral("Text"));
        QCOMPARE(loader.libraryFile(QStringLiteral("BlocksLogic")), pluginFile(QStringLiteral("BlocksLogicText")));
        QCOMPARE(loader.libraryFile(QStringLiteral("Blocks{SUBNAME}")), pluginFile(QStringLiteral("BlocksTextText")));
        QCOMPARE(loader.libraryFile(QStringLiteral("{BUILD}/BlocksLogic")), QString());
        // The required symbols belong to the loader object, so the same class serves function
        // block libraries with another set of names and another group.
        loader.setSymbols({QStringLiteral("type"), QStringLiteral("init"), QStringLiteral("text")});
        QVERIFY(loader.load(conf("[FbLibraries]\n01=BlocksLogic\n"), QStringLiteral("FbLibraries")));
        using TypeFunction = int (*)();
        // The group says BlocksLogic, but the sub name makes the loader open
        // libBlocksLogicText.so. Calling a function from it shows that the resolved address is
        // usable.
        auto type = reinterpret_cast<TypeFunction>(loader.resolve(0, QStringLiteral("type")));
        QVERIFY(type);
        QCOMPARE(type(), 1);
    }

    void fixtureExports()
    {
        // These names are added by the linker and are not part of a plug-in's interface, so they
        // are taken out before the lists are compared.
        const QStringList linker{QStringLiteral("__bss_start"), QStringLiteral("_edata"), QStringLiteral("_end")};
        QStringList names = ZebTest::definedExports(pluginFile(QStringLiteral("HmiFixtureControls")));
        for (const QString &name : linker)
            names.removeAll(name);
        QCOMPARE(names, (QStringList{QStringLiteral("createControl"), QStringLiteral("typeList")}));
        names = ZebTest::definedExports(pluginFile(QStringLiteral("HmiFixtureNoCreate")));
        for (const QString &name : linker)
            names.removeAll(name);
        // typeList is present, so the refusal of this library in load() rests on the missing
        // createControl alone.
        QCOMPARE(names, QStringList{QStringLiteral("typeList")});
    }

    // The registry gets a pair of functions per library and finds the library for a type number
    // through the names in its type list, which have the form "Text~703".
    void typeMap()
    {
        LibraryLoader loader;
        loader.setPath(QStringLiteral(ZEB_BIN_DIR));
        loader.setSymbols(ControlSymbols);
        QVERIFY(loader.load(conf("[HmiLibraries]\n01=HmiFixtureControls\n02=HmiFixtureLater\n"),
                            QStringLiteral("HmiLibraries")));
        HmiControlLibrary registry;
        // The order of these calls matters: HmiFixtureLater is added second and so takes over type
        // 703, which both libraries list.
        for (int n = 0; n < 2; ++n)
            registry.addLibrary(reinterpret_cast<HmiTypeListFunction>(loader.resolve(n, QStringLiteral("typeList"))),
                                reinterpret_cast<HmiCreateControlFunction>(loader.resolve(n, QStringLiteral("createControl"))));
        QWidget parent;
        // "Text~703" in both: the last library wins.
        HmiControlClass *text = registry.createControl(703, &parent);
        QVERIFY(text);
        QCOMPARE(text->objectName(), QStringLiteral("HmiControlClass::Fixture_later"));
        QCOMPARE(text->parentWidget(), &parent);
        // A name may contain a "~" of its own; the number 722 is still found behind the last one.
        QVERIFY(registry.createControl(722, &parent)); // "A~b~722"
        QVERIFY(!registry.createControl(721, &parent)); // no "~"
        QVERIFY(!registry.createControl(7, &parent));   // "Word~seven"
        // A failed text-to-number conversion in Qt gives 0. Without a check, "~" and "Word~seven"
        // would both end up as type 0, so asking for 0 must find nothing.
        QVERIFY(!registry.createControl(0, &parent));   // "~"
        QVERIFY(!registry.createControl(999, &parent));

        // Mapped once: a library added now is not asked.
        LibraryLoader first;
        first.setPath(QStringLiteral(ZEB_BIN_DIR));
        first.setSymbols(ControlSymbols);
        QVERIFY(first.load(conf("[HmiLibraries]\n01=HmiFixtureControls\n"), QStringLiteral("HmiLibraries")));
        registry.addLibrary(reinterpret_cast<HmiTypeListFunction>(first.resolve(0, QStringLiteral("typeList"))),
                            reinterpret_cast<HmiCreateControlFunction>(first.resolve(0, QStringLiteral("createControl"))));
        // If the map were built again, HmiFixtureControls would now be the last library and would
        // win type 703. The old name shows that the map from the first createControl() is kept.
        QCOMPARE(registry.createControl(703, &parent)->objectName(), QStringLiteral("HmiControlClass::Fixture_later"));

        HmiControlLibrary empty;
        QVERIFY(!empty.createControl(703, &parent));
    }

    // The display calls a control library's overrides through its own
    // pointer type; both sides share one class and one meta-object.
    void overridesAcrossLibraries()
    {
        LibraryLoader loader;
        loader.setPath(QStringLiteral(ZEB_BIN_DIR));
        loader.setSymbols(ControlSymbols);
        QVERIFY(loader.load(conf("[HmiLibraries]\n01=HmiFixtureControls\n"), QStringLiteral("HmiLibraries")));
        auto create = reinterpret_cast<HmiCreateControlFunction>(loader.resolve(0, QStringLiteral("createControl")));
        QWidget parent;
        HmiLib2::HmiControlClass *control = create(720, &parent);
        QVERIFY(control);
        // The fixture records the calls it receives in its "calls" property. These seven were made
        // during creation, before the test touches the control.
        QCOMPARE(control->property("calls").toStringList(),
                 (QStringList{"buildProperties", "initialize", "applyGeometry", "propertyValue", "propertyValue",
                              "propertyValue", "propertyValue"}));
        // The four property reads recorded above supply x, y, width and height, and the fixture
        // answers 7 to each.
        QCOMPARE(control->geometry(), QRect(7, 7, 7, 7));
        QObject *object = control;
        // qobject_cast compares meta-object addresses, so it fails if the plug-in carries its own
        // copy of the base class. inherits() in the next check compares the class name as text and
        // would not notice that.
        QCOMPARE(qobject_cast<HmiLib2::HmiControlClass *>(object), control);
        QVERIFY(control->inherits("HmiControlClass"));
        QCOMPARE(control->metaObject()->superClass(), &HmiControlClass::staticMetaObject);

        // Clears the calls made during creation, so that the list compared further down holds just
        // the ones made from here on.
        control->setProperty("calls", QStringList());
        control->buildProperties();
        control->initialize();
        control->applyGeometry();
        control->updateState();
        // The value-returning overrides answer with different numbers: state 11, dump 12, level 13
        // and level2 14. A call that landed in the wrong virtual function would return the wrong
        // one.
        QCOMPARE(control->state(), 11);
        control->valueChanged(QVariant(1));
        QCOMPARE(control->dump(), 12);
        QVERIFY(control->isLocked());
        // Preset to 0, so the 2.0 below must have been written by the override through the
        // pointer.
        float minimum = 0, maximum = 0;
        control->range(&minimum, &maximum);
        QCOMPARE(maximum, 2.0f);
        QList<QVariant> values;
        QStringList texts;
        control->list(values, texts);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(control->level(), 13);
        control->propertyValue(QStringLiteral("paraX"), HmiControlClass::ValueRole);
        QVERIFY(control->checkLevel2());
        QCOMPARE(control->level2(), 14);
        control->propertiesLoaded();
        QStringList calls = control->property("calls").toStringList();
        // Other members may read property values on their own, as the creation calls show, so
        // these two names are removed. What remains must match the order of the calls above; a
        // call added there needs its name in the list below.
        calls.removeAll(QStringLiteral("propertyValue"));
        calls.removeAll(QStringLiteral("isLocked"));
        QCOMPARE(calls, (QStringList{"buildProperties", "initialize", "applyGeometry", "updateState", "state",
                                     "valueChanged", "dump", "range", "list", "level", "checkLevel2", "level2",
                                     "propertiesLoaded"}));
        // The base's own members reach the overrides too.
        control->setProperty("calls", QStringList());
        // The test calls a member of the base, and the base in turn calls valueChanged. It must
        // arrive in the plug-in's override, once and with no other recorded call.
        control->setPropertyData(0, 5, HmiControlClass::SetRole);
        QCOMPARE(control->property("calls").toStringList(), QStringList{"valueChanged"});
    }

    // Goes the whole way from a configuration file through HmiLibraries into the shared registry.
    // Path and file are set before loadLibraries(), and the two refused entries do not keep the
    // first library from being registered.
    void registeredByHmiLibraries()
    {
        HmiLibraries libraries;
        libraries.setLibraryPath(QStringLiteral(ZEB_BIN_DIR));
        libraries.setConfFilePath(conf("[HmiLibraries]\n01=HmiFixtureControls\n02=HmiFixtureNoCreate\n03=../Lib\n"));
        libraries.loadLibraries();
        QWidget parent;
        // This is the process-wide registry; the other tests here use local ones. As the type map
        // is built once, asking the shared one for a control before loadLibraries() would leave
        // the new library out.
        HmiControlClass *control = HmiControlLibrary::instance()->createControl(722, &parent);
        QVERIFY(control);
        QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::Fixture_first"));
    }
};

ZEB_TEST_CLASS(TestHmiLibraries)
#include "tst_hmilibraries.moc"
