// The block library loader (log lines, error list, refusals that leave
// nothing behind) and the extension holder (debug lines, broadcast order,
// results ignored, one object per library for the life of the holder).

#include "blockengine.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "extensionlibraries.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "zebtest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// Takes only the first argument of each captured emission, so the signal given to the spy must
// carry its text there. The result keeps the order of emission.
QStringList logOf(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &signal : spy)
        lines << signal.at(0).toString();
    return lines;
}

// Commas inside bare braces would split a macro's arguments. Here they stand within the
// parentheses of the call, so QCOMPARE receives the whole list as one value.
QList<int> ids(std::initializer_list<int> list)
{
    return QList<int>(list);
}

} // namespace

// Each test gets its own plugin fixture, loads libraries by name through it, and then compares
// three things: the return code, the lines sent through appendLogFile and the shared error list. A
// refusal must also leave the type ids, the library count and the largest instance size as they
// were.
class TestBlockLibraries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        // The error list is a singleton that outlives the fixture. Without this, messages left by
        // one test would break the exact comparisons in the next.
        ErrorMessages::instance()->clear();
    }
    void cleanup() { m_plugins.reset(); }

    void loadsInOrder()
    {
        FunctionblockLibraries &libraries = m_plugins->libraries();
        QSignalSpy log(&libraries, &FunctionblockLibraries::appendLogFile);
        QCOMPARE(libraries.load("EngineTypes"), 0);
        QCOMPARE(libraries.load("BlocksLinear"), 0);
        // A successful load writes just its one load line, so two loads give two lines in call
        // order.
        QCOMPARE(logOf(log), QStringList({"FunctionblockLibraries::load " + m_plugins->pluginPath("EngineTypes"),
                                          "FunctionblockLibraries::load " + m_plugins->pluginPath("BlocksLinear")}));
        QCOMPARE(libraries.count(), 2);
        // The ids stand in load order and are not sorted: 900 and 901 come from EngineTypes, then
        // 7, 20 and 21 from BlocksLinear.
        QCOMPARE(libraries.typeIds(), ids({900, 901, 7, 20, 21}));
        QCOMPARE(libraries.maxInstanceSize(), 124);
        // A record's index is its zero-based position in load order, so the second library has 1.
        // Its three types are the 7, 20 and 21 above.
        QCOMPARE(rntmLibraries().records.at(1).index, 1);
        QCOMPARE(rntmLibraries().records.at(1).typeCount, 3);
        QVERIFY(ErrorMessages::instance()->list().isEmpty());

        libraries.reset();
        QCOMPARE(libraries.count(), 0);
        QVERIFY(libraries.typeIds().isEmpty());
        QCOMPARE(libraries.maxInstanceSize(), 0);
        QCOMPARE(libraries.load("BlocksLinear"), 0); // its ids are free again
    }

    void refused_data()
    {
        QTest::addColumn<QString>("preload");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");   // %P: the path; "*": any line
        QTest::addColumn<QString>("error");
        const QString loadLine = QStringLiteral("FunctionblockLibraries::load %P");
        QTest::newRow("missing file") << "" << "Missing" << QStringList{loadLine, "FBL file error: %P"}
                                      << "FBL file error: %P";
        // A name with a path separator, forward or backward, is refused before any path is formed.
        // The load line therefore ends after its blank, and the error shows the name as it was
        // given, not a plugin path.
        for (const char *name : {"sub/EngineTypes", "../plugins/EngineTypes", "sub\\EngineTypes"})
            QTest::newRow(name) << "" << name
                                << QStringList{"FunctionblockLibraries::load ", QStringLiteral("FBL file error: ") + name}
                                << QStringLiteral("FBL file error: ") + name;
        // The third log line is left open by the asterisk, so its text may vary. It still has to
        // be there, because the number of lines is compared.
        QTest::newRow("not a library") << "" << "Garbage"
                                       << QStringList{loadLine, "FunctionblockLibraries::load ### load error", "*"}
                                       << "FBL load error: %P";
        QTest::newRow("no setZeroAddress") << "" << "EngineNoZero"
                                           << QStringList{loadLine, "FunctionblockLibraries::load ### proc error",
                                                          "FBL load error: %P"}
                                           << "FBL load error: %P";
        QTest::newRow("input cells past the instance") << "" << "EngineBadTable"
                                                       << QStringList{loadLine,
                                                                      "FunctionblockLibraries::load ### table error",
                                                                      "FBL load error: %P"}
                                                       << "FBL load error: %P";
        // EngineSevenA loads without trouble as the preload, and EngineSevenB then collides on id
        // 7. The message names the id as well as the path, and no "###" line comes before it.
        QTest::newRow("type 7 twice") << "EngineSevenA" << "EngineSevenB"
                                      << QStringList{loadLine, "FBL duplicate type (7) error: %P"}
                                      << "FBL duplicate type (7) error: %P";
        // The library that served as the preload in the row above is the refused one here. What
        // decides is which ids are already taken, not the file itself.
        QTest::newRow("type 7 of BlocksLinear") << "BlocksLinear" << "EngineSevenA"
                                                << QStringList{loadLine, "FBL duplicate type (7) error: %P"}
                                                << "FBL duplicate type (7) error: %P";
    }
    void refused()
    {
        QFETCH(QString, preload);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        QFETCH(QString, error);
        FunctionblockLibraries &libraries = m_plugins->libraries();
        // The file is written for every row, though only the "not a library" row loads it. It must
        // exist there, or that row would end in the file error instead of the load error.
        QFile garbage(m_plugins->pluginPath("Garbage"));
        QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write(QByteArray(4096, 'x')) == 4096);
        // Closing flushes the bytes to disk, so the loader meets the full 4096 bytes.
        garbage.close();
        if (!preload.isEmpty())
            QCOMPARE(libraries.load(preload), 0);
        // The snapshot comes after the preload and before the refused load, so the comparisons at
        // the end measure the refused library alone. The spy also starts after the preload, which
        // keeps the preload's log line out of the result.
        const QList<int> idsBefore = libraries.typeIds();
        const int largestBefore = libraries.maxInstanceSize();

        QSignalSpy spy(&libraries, &FunctionblockLibraries::appendLogFile);
        QCOMPARE(libraries.load(name), -1);
        const QString path = m_plugins->pluginPath(name);
        QStringList got = logOf(spy);
        // Must come before the loop: a failed QCOMPARE leaves the function, so got.at(i) can't run
        // past the end of a shorter list.
        QCOMPARE(got.size(), log.size());
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i) != QLatin1String("*"))
                QCOMPARE(got.at(i), QString(log.at(i)).replace("%P", path));
        // Comparing the whole list also proves that a refusal adds exactly one error and that the
        // preload added none.
        QCOMPARE(ErrorMessages::instance()->list(), QStringList{QString(error).replace("%P", path)});
        // Nothing of a refused library stays.
        QCOMPARE(libraries.count(), preload.isEmpty() ? 0 : 1);
        QCOMPARE(libraries.typeIds(), idsBefore);
        QCOMPARE(libraries.maxInstanceSize(), largestBefore);
    }

    // Each test library hands back an address it was given. The comparison is by pointer, so a
    // copy of the zero cell or of the system area would fail.
    void optionalExports()
    {
        QVERIFY(m_plugins->startEngine({"EngineNoSystem", "EngineTypes"}));
        QCOMPARE(m_plugins->libraries().typeIds(), ids({902, 900, 901}));
        using Seen = const void *(*)();
        auto zeroSeen = reinterpret_cast<Seen>(m_plugins->resolve("EngineNoSystem", "zeroCellSeen"));
        QVERIFY(zeroSeen);
        QCOMPARE(zeroSeen(), static_cast<const void *>(rntmZeroCell()));
        auto areaSeen = reinterpret_cast<Seen>(m_plugins->resolve("EngineTypes", "systemAreaSeen"));
        QCOMPARE(areaSeen(), static_cast<const void *>(rntmSystemArea()));
    }

    // The table takes 64 libraries. EngineEmpty can fill it because it brings no type ids, so
    // loading it again and again never meets the duplicate check. The next load returns -1 after
    // its load line, with no further log line and no entry in the error list.
    void sixtyFifthLibraryIsSilent()
    {
        FunctionblockLibraries &libraries = m_plugins->libraries();
        for (int i = 0; i < 64; ++i)
            QCOMPARE(libraries.load("EngineEmpty"), 0);
        // Created after the 64 loads, so the spy holds only the line of the refused one.
        QSignalSpy spy(&libraries, &FunctionblockLibraries::appendLogFile);
        QCOMPARE(libraries.load("EngineTypes"), -1);
        QCOMPARE(logOf(spy), QStringList{"FunctionblockLibraries::load " + m_plugins->pluginPath("EngineTypes")});
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        QCOMPARE(libraries.count(), 64);
        QVERIFY(libraries.typeIds().isEmpty());
    }
};

// The extensions run as real plugins and report each call as a line in a text file, whose path
// they get through an environment variable. A test writes a configuration, lets the holder load
// from it, drives the holder, and then reads that file back to check who was called and in which
// order.
class TestExtensionLibraries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;
    QString m_log;

    // A log that can't be opened counts as no calls. This is the normal case when no extension has
    // written anything, since the file then doesn't exist.
    QStringList calls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void clearCalls() { QFile::remove(m_log); }

    // Replaces the whole configuration file, because WriteOnly truncates it. The storage is
    // initialised again afterwards so that the next loadExtensions works from the new text. Call
    // this before loadExtensions.
    void configure(const QByteArray &section)
    {
        QFile conf(m_plugins->root() + "/bin/ZEB.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Info]\n" + section);
        conf.close();
        FileStorage::instance()->init(1);
    }

    // Both extensions, loaded in this order.
    void loadTwo(ExtensionLibraries &holder)
    {
        configure("[ExtensionLibraries]\n1=EngineExtFirst\n2=EngineExtSecond\n");
        QCOMPARE(holder.loadExtensions(), 0);
        QCOMPARE(holder.count(), 2);
    }

    // Travels through rntmRegisterAll as an untyped pointer and comes back in dispatch. It borrows
    // the holder, which must outlive the registration run.
    struct Controller {
        ExtensionLibraries *extensions = nullptr;
        QStringList dispatched;
    };
    // Passes one block request on to the holder and notes it as "number:length". Two bytes from
    // instance 1 become "1:2". It is static so that it can be passed as a plain function pointer.
    static void dispatch(void *controller, void *instance, BlockRequest *request)
    {
        auto *c = static_cast<Controller *>(controller);
        c->extensions->registerBlock(instance, rntmRequestFunction(instance), request->data, request->length);
        c->dispatched << QStringLiteral("%1:%2").arg(static_cast<BlockInstanceHeader *>(instance)->number).arg(request->length);
    }

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        // The path lies below the fixture's root, so the fixture has to exist first. The variable
        // is set before any holder loads an extension, because the objects report even their
        // creation.
        m_log = m_plugins->root() + "/extensions.log";
        qputenv("ENGINE_EXTENSION_LOG", m_log.toLocal8Bit());
    }
    void cleanup()
    {
        qunsetenv("ENGINE_EXTENSION_LOG");
        m_plugins.reset();
    }

    // Entries 1 to 5 each fail in a different way and entry 6 still loads. A bad entry doesn't
    // stop those after it, and loadExtensions returns 0 all the same.
    void failingEntriesGiveDebugLinesOnly()
    {
        configure("[ExtensionLibraries]\n1=Missing\n2=EngineEmpty\n3=EngineExtNull\n4=sub/EngineExtFirst\n"
                  "5=Garbage\n6=EngineExtSecond\n");
        QFile garbage(m_plugins->pluginPath("Garbage"));
        QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write(QByteArray(4096, 'x')) == 4096);
        garbage.close();
        // The path is escaped because characters such as the dot have a meaning in a regular
        // expression. The quotes belong to the pattern because qDebug prints a QString in quotes.
        auto quoted = [this](const char *name) { return QRegularExpression::escape('"' + m_plugins->pluginPath(name) + '"'); };
        // These calls have to precede loadExtensions. Qt Test fails the test if an announced
        // message never arrives, so each line is a check and not just a filter.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### file not found " + quoted("Missing") + "$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### creator not resolved " + quoted("EngineEmpty") + "$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### object not created " + quoted("EngineExtNull") + "$"));
        // A name with a separator is reported as it stands in the configuration, without the
        // plugin directory.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### file not found \"sub/EngineExtFirst\"$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### file not loaded " + quoted("Garbage") + "$"));
        // Second line for the Garbage entry. Its wording is left open, but it may not be empty.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### error string \".+\"$"));
        ErrorMessages::instance()->clear();
        ExtensionLibraries holder;
        QCOMPARE(holder.loadExtensions(), 0);
        QCOMPARE(holder.count(), 1);
        QCOMPARE(holder.names(), QStringList{"EngineExtSecond"});
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
    }

    void noExtensionCallsNothing()
    {
        configure("[FbLibraries]\n01=EngineTypes\n");
        ExtensionLibraries holder;
        QCOMPARE(holder.loadExtensions(), 0);
        QCOMPARE(holder.count(), 0);
        QCOMPARE(holder.clearBlocks(), 0);
        // The null instance and null function do no harm because there is no extension to hand
        // them to. The result is 0, as with a loaded holder.
        QCOMPARE(holder.registerBlock(nullptr, nullptr, "ab", 2), 0);
        QCOMPARE(holder.configure() + holder.writeOutputs() + holder.readStatus() + holder.readInputs() + holder.stop(), 0);
        QVERIFY(calls().isEmpty());
    }

    // Each broadcast reaches the first loaded before the second, results are
    // ignored, a reload reaches the same objects, and setMode never comes.
    void broadcastsInLoadOrder()
    {
        QVERIFY(m_plugins->startEngine({"EngineTypes"}));
        // Held by pointer so that the test can destroy it before reading the log and see the two
        // "destroyed" lines.
        auto holder = std::make_unique<ExtensionLibraries>();
        loadTwo(*holder);
        auto load = [&] {
            // RECORD answers with `mark` bytes: 2, nothing, 1.
            rntmInit();
            QCOMPARE(rntmSetCapacity(3), 0);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(rntmAddInstance(901), 0);
            // Instance memory exists only after this call. The three writes that follow go
            // straight to offset 16 of each instance and must come before registration, which asks
            // for the bytes.
            QCOMPARE(rntmAllocateInstances(), 0);
            *reinterpret_cast<std::int16_t *>(static_cast<char *>(rntmInstance(1)) + 16) = 2;
            *reinterpret_cast<std::int16_t *>(static_cast<char *>(rntmInstance(2)) + 16) = 0;
            *reinterpret_cast<std::int16_t *>(static_cast<char *>(rntmInstance(3)) + 16) = 1;
            holder->clearBlocks();
            rntmInitAll();
            Controller controller{holder.get(), {}};
            rntmRegisterAll(&controller, dispatch);
            // Instance 2 has mark 0, so it has no request to pass on and dispatch is not called
            // for it.
            QCOMPARE(controller.dispatched, QStringList({"1:2", "3:1"}));
            holder->configure();
            holder->writeOutputs();
        };
        // Both extensions get the request of instance 1 before either gets that of instance 3. The
        // broadcast loops over extensions inside the loop over blocks, not the other way round.
        const QStringList loadCalls{"first clearBlocks", "second clearBlocks",
                                    "first registerBlock 1 2 1 request", "second registerBlock 1 2 1 request",
                                    "first registerBlock 3 1 3 request", "second registerBlock 3 1 3 request",
                                    "first configure", "second configure", "first writeOutputs", "second writeOutputs"};
        load();
        QCOMPARE(holder->readStatus(), 0);
        QCOMPARE(holder->readInputs(), 0);
        QCOMPARE(holder->stop(), 0);
        // The second round must add no "created" or "destroyed" line, which shows that the objects
        // survive a reload.
        load();
        holder.reset();
        const QStringList expected = QStringList{"first created", "second created"} + loadCalls
            + QStringList{"first readStatus", "second readStatus", "first readInputs", "second readInputs",
                          "first stop", "second stop"}
            + loadCalls + QStringList{"first destroyed", "second destroyed"};
        // The entire log is compared, so one extra, missing or swapped call fails the test.
        QCOMPARE(calls(), expected);
    }
};

ZEB_TEST_CLASS(TestBlockLibraries)
ZEB_TEST_CLASS(TestExtensionLibraries)
#include "tst_blocklibraries.moc"
