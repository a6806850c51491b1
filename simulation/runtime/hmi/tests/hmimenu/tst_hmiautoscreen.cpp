// The auto-screen creator (HMI.conf entries, the screen library, the
// built-ins, the window's cycle, title and active screen) and the screen
// base (pages, keys, texts).
#include "hmiautoscreen.h"
#include "hmiautoscreencreator.h"
#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmiheaderwidget.h"
#include "hmilistbox.h"
#include "hmipicturebutton.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "textlibrary2.h"
#include "zebtest.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace HmiLib2;

namespace {

// A Qt message handler is a plain function without a context of its own, so the captured lines
// have to live in a global. Tests clear it before they capture, or lines of an earlier step would
// satisfy their checks.
QStringList g_lines;

void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_lines << text;
}

// Stands for the display window: the creator finds it by its name.
class WindowStandIn : public QWidget
{
    Q_OBJECT
public:
    WindowStandIn() { setObjectName(QStringLiteral("HmiMainWindow")); resize(320, 240); }
signals:
    void screenCycle();
};

const QString PluginName = QStringLiteral("HmiFixtureScreens");

QString builtPlugin()
{
    // ZEB_PLUGIN_DIR has to be a string literal, because it is joined with the next literal at
    // compile time.
    return QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(PluginName);
}

} // namespace

// Each test gets a fresh fixture from init(), writes the HMI.conf it needs, and then makes screens
// through create(), which also captures what the creator logs. The checks look at the screen, at
// the captured lines and at the register writes the responder recorded.
class TestHmiAutoScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MenuFixture> m_fixture;

    // A menu whose screen list names instance 5 (text 16).
    static void menuWithScreens()
    {
        // Row 6 carries key 5, link 100 and text 16, which is why a type 100 screen for instance 5
        // gets the title T16. Row 22 carries key 5 and link 25, the page that parameterPage()
        // expects to open. No row has key 6 or 42, and tests rely on that gap.
        MenuFixture::setMenu(30, {{2, 8, 0, 20, 2}, {5, 5, 0, 2, 5}, {6, 9, 5, 100, 16}, {7, 9, 3, 700, 17},
                                  {20, 8, 0, 2, 20}, {21, 7, 9, 0, 21}, {22, 8, 5, 25, 22}, {25, 8, 0, 1, 25}});
    }

    HmiAutoScreen *create(HmiAutoScreenCreator &creator, QWidget *parent, int type, int instance)
    {
        g_lines.clear();
        // The handler is swapped just for the one call and the previous one is put back, so test
        // output printed outside it still reaches the normal log. While it is in place the
        // messages go to g_lines alone.
        QtMessageHandler previous = qInstallMessageHandler(collect);
        HmiAutoScreen *screen = creator.create(parent, type, instance);
        qInstallMessageHandler(previous);
        return screen;
    }

private slots:
    void init()
    {
        m_fixture.reset(new MenuFixture);
        QVERIFY(m_fixture->start());
        // The built library is copied into the fixture's own plugins folder, as HMI.conf names a
        // library without folder, prefix or suffix.
        QVERIFY(QFile::copy(builtPlugin(), m_fixture->programDirectory() + "/plugins/lib" + PluginName + ".so"));
        menuWithScreens();
    }
    void cleanup() { m_fixture.reset(); }

    void creatorTable_data()
    {
        QTest::addColumn<QString>("conf");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("line");
        QTest::newRow("no entry") << "" << 100 << false << "### unkown screen 100";
        QTest::newRow("PROG1DATA has no screen") << "" << 26 << false << "### unkown screen 26";
        QTest::newRow("missing file") << "100=NoSuchScreens" << 100 << false << "### unkown screen 100";
        QTest::newRow("folder") << "100=sub/" + PluginName << 100 << false << "### unkown screen 100";
        // This path leads to a library that exists, so the refusal is due to the form of the entry
        // and not to a missing file.
        QTest::newRow("absolute") << "100=" + builtPlugin() << 100 << false << "### unkown screen 100";
        QTest::newRow("library answers null") << "101=" + PluginName << 101 << false << "### unkown screen 101";
        QTest::newRow("library answers no screen") << "102=" + PluginName << 102 << false << "### unkown screen 102";
        QTest::newRow("upwards") << "100=../plugins/" + PluginName << 100 << false << "### unkown screen 100";
        QTest::newRow("list entry") << "100=" + PluginName + ", other" << 100 << false << "### unkown screen 100";
        QTest::newRow("empty entry") << "100=" << 100 << false << "### unkown screen 100";
        QTest::newRow("other type's entry") << "101=" + PluginName << 100 << false << "### unkown screen 100";
        // The entry itself is valid and comes first; the comment behind it has 1100 * 1024 =
        // 1126400 characters, more than 1 MiB. So it is the size of the file that makes the
        // creator give up.
        QTest::newRow("oversized HMI.conf") << "100=" + PluginName + "\n; " + QString(1100 * 1024, 'x') << 100
                                            << false << "### HmiAutoScreenCreator::create";
        // The good entry stands before the damage and must still be found.
        QTest::newRow("damaged HMI.conf") << QString("100=") + PluginName + "\n[\n\x01\xff" << 100 << true
                                          << ">>> screen";
        QTest::newRow("library screen") << "100=" + PluginName << 100 << true << ">>> screen";
    }
    void creatorTable()
    {
        QFETCH(QString, conf);
        QFETCH(int, type);
        QFETCH(bool, made);
        QFETCH(QString, line);
        m_fixture->writeConf("[AutoScreenLibraries]\n" + conf + "\n");
        WindowStandIn window;
        HmiAutoScreenCreator creator;
        HmiAutoScreen *screen = create(creator, &window, type, 5);
        QCOMPARE(screen != nullptr, made);
        // The expected text is a prefix and may come anywhere in the log, since the creator writes
        // other lines around it.
        bool found = false;
        for (const QString &text : qAsConst(g_lines))
            found = found || text.startsWith(line);
        QVERIFY2(found, qPrintable(g_lines.join('\n')));
        QVERIFY(std::any_of(g_lines.cbegin(), g_lines.cend(),
                            [](const QString &text) { return text.startsWith(">>> HmiAutoScreenCreator::create"); }));
        if (!made) {
            // Nothing is left behind, not even the library's plain object.
            QCOMPARE(window.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
            QCOMPARE(creator.lastScreen(), nullptr);
        }
    }

    // HMI.conf as a pipe (or a link to a device) is no configuration: the
    // creator must neither block on it nor read what comes through it.
    void confThatIsNoFile()
    {
        const QString conf = HmiConfig::configFilePath();
        QFile::remove(conf);
        // mkfifo fails when the path already exists, hence the removal before it. The result of
        // that removal does not matter, as there may be no file yet.
        QCOMPARE(::mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
        ::signal(SIGPIPE, SIG_IGN);
        const QByteArray text = "[AutoScreenLibraries]\n100=" + PluginName.toUtf8() + "\n";
        // Opening a pipe for writing blocks until somebody opens it for reading. On the test's own
        // thread that would hang before the creator is even called.
        std::thread writer([&conf, text] {
            const int fd = ::open(QFile::encodeName(conf).constData(), O_WRONLY);
            if (fd >= 0) {
                (void)!::write(fd, text.constData(), size_t(text.size()));
                ::close(fd);
            }
        });
        WindowStandIn window;
        HmiAutoScreenCreator creator;
        HmiAutoScreen *screen = create(creator, &window, 100, 5);
        // Let the writer go whatever the creator did.
        const int reader = ::open(QFile::encodeName(conf).constData(), O_RDONLY | O_NONBLOCK);
        // The non-blocking open above returns at once and releases a writer still waiting in its
        // own open. The reader is closed after the join, so that the writer has a partner until it
        // is done.
        writer.join();
        if (reader >= 0)
            ::close(reader);
        // The checks wait until the thread is joined: a failing QCOMPARE returns from the
        // function, and destroying a thread that is still joinable ends the whole process.
        QCOMPARE(screen, nullptr);
        QVERIFY2(g_lines.contains("### HmiAutoScreenCreator::create " + conf + " is no file, read no libraries"),
                 qPrintable(g_lines.join('\n')));
        QVERIFY(g_lines.contains("### unkown screen 100"));
        QFile::remove(conf);
    }

    void libraryScreen()
    {
        m_fixture->writeConf("[AutoScreenLibraries]\n100=" + PluginName + "\n");
        WindowStandIn window;
        HmiAutoScreenCreator creator;
        // Drops the writes made so far, so that the list compared further down holds what creating
        // the screen caused.
        m_fixture->responder().clear();
        HmiAutoScreen *screen = create(creator, &window, 100, 5);
        QVERIFY(screen);
        QCOMPARE(screen->metaObject()->className(), "FixtureScreen");
        QCOMPARE(screen->parent(), &window);
        QCOMPARE(screen->blockType(), 100);
        QCOMPARE(screen->instance(), 5);
        QCOMPARE(screen->titleText(), QStringLiteral("T16"));
        QCOMPARE(creator.mainWindow(), &window);
        QCOMPARE(creator.lastScreen(), screen);
        QCOMPARE(creator.lastTitle(), QStringLiteral("T16"));
        QCOMPARE(creator.lastBlockType(), 100);
        QCOMPARE(creator.lastInstance(), 5);
        QVERIFY(g_lines.contains(">>> library.resolve (\"hmiInit\") true"));
        QVERIFY(g_lines.contains(">>> library.resolve (\"hmiCreate\") true"));
        // hmiInit got the four singletons, in their order, before hmiCreate.
        const QVariantList pointers = screen->property("initPointers").toList();
        QCOMPARE(pointers.size(), 4);
        QCOMPARE(pointers.at(0).value<quintptr>(), quintptr(HmiClient::instance()));
        QCOMPARE(pointers.at(1).value<quintptr>(), quintptr(HmiDataClient::instance()));
        QCOMPARE(pointers.at(2).value<quintptr>(), quintptr(HmiConfig::instance()));
        QCOMPARE(pointers.at(3).value<quintptr>(), quintptr(TextLibrary2::instance()));
        // Two null pointers would also compare equal above, so the instances are checked to exist.
        QVERIFY(HmiClient::instance() && TextLibrary2::instance());
        // The device learns the active screen; the screen follows the cycle.
        QCOMPARE(m_fixture->activeScreenWrites(), QList<int>{-5});
        emit window.screenCycle();
        emit window.screenCycle();
        QCOMPARE(screen->property("cycles").toInt(), 2);
        // hmiInit runs again before every hmiCreate.
        const int calls = screen->property("initCalls").toInt();
        HmiAutoScreen *second = create(creator, &window, 100, 5);
        QVERIFY(second);
        QCOMPARE(second->property("initCalls").toInt(), calls + 1);
        // Something opened over the screen goes: it is on show again.
        m_fixture->responder().clear();
        auto *pad = new QWidget(screen);
        connect(pad, SIGNAL(destroyed()), screen, SLOT(childDestroyed()));
        // destroyed() is emitted inside the delete and, on one thread, the slot runs directly, so
        // the write is already recorded at the next line without an event loop.
        delete pad;
        QCOMPARE(m_fixture->activeScreenWrites(), QList<int>{-5});
    }

    void noWindowNoCycle()
    {
        m_fixture->writeConf("[AutoScreenLibraries]\n100=" + PluginName + "\n");
        WindowStandIn window;
        // Declared after the window so that it is destroyed first; in the other order the window's
        // destructor would delete a child that lives on the stack.
        QWidget parent(&window);
        parent.setObjectName(QStringLiteral("SomethingElse"));
        QWidget lonely;
        HmiAutoScreenCreator creator;
        HmiAutoScreen *nested = create(creator, &parent, 100, 5);
        QVERIFY(nested);
        // The direct parent has another name, so the creator has to look further up to find the
        // window.
        QCOMPARE(creator.mainWindow(), &window);
        HmiAutoScreen *screen = create(creator, &lonely, 100, 42);
        QVERIFY(screen);
        QCOMPARE(creator.mainWindow(), nullptr);
        // An instance the menu does not list.
        QCOMPARE(screen->titleText(), QStringLiteral("<NULL>"));
        emit window.screenCycle();
        QCOMPARE(screen->property("cycles").toInt(), 0);
        // The nested screen stays connected to its window although the creator has since made a
        // screen without one and reports no window.
        QCOMPARE(nested->property("cycles").toInt(), 1);
    }

    void parameterPage_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("opens");
        QTest::newRow("node of the instance") << 5 << true;
        QTest::newRow("no page") << 6 << false;
    }
    void parameterPage()
    {
        QFETCH(int, instance);
        QFETCH(bool, opens);
        m_fixture->writeConf("[AutoScreenLibraries]\n100=" + PluginName + "\n");
        WindowStandIn window;
        HmiAutoScreenCreator creator;
        HmiAutoScreen *screen = create(creator, &window, 100, instance);
        QVERIFY(screen);
        // Creating the screen already wrote its instance; without this clear that value would
        // stand in front of the two expected below.
        m_fixture->responder().clear();
        g_lines.clear();
        // The slot logs when the queued call is delivered, long after create() has restored the
        // handler, so the capture is set up again around the event processing.
        QtMessageHandler previous = qInstallMessageHandler(collect);
        QMetaObject::invokeMethod(screen, "askParameterPage");
        // Queued: nothing yet.
        QCOMPARE(screen->findChild<HmiTreeWidget *>(), nullptr);
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);
        QVERIFY(g_lines.contains("HmiAutoScreenCreator::slotCallParameterPage"));
        // The tree is deleted during the test, and a QPointer turns null then where a plain
        // pointer would dangle.
        QPointer<HmiTreeWidget> tree = screen->findChild<HmiTreeWidget *>();
        QVERIFY(tree);
        if (opens) {
            QCOMPARE(tree->geometry(), QRect(0, 0, screen->width(), screen->height()));
            QCOMPARE(tree->currentPageIndex(), 25);
            QVERIFY(tree->headerWidget()->backButton()->isVisibleTo(tree));
            tree->slotBackButtonClicked();
        }
        // Retries while running the event loop, because the tree goes later and not within the
        // click. With no page for the instance the tree must go without a click, so both rows meet
        // here.
        QTRY_VERIFY(tree.isNull());
        // The page says the menu is on show; once it is gone the screen is again.
        QCOMPARE(m_fixture->activeScreenWrites(), (QList<int>{0, -instance}));

        if (!opens)
            return;
        // A screen that goes with its page open is not reported on its way out.
        QMetaObject::invokeMethod(screen, "askParameterPage");
        QCoreApplication::processEvents();
        QVERIFY(screen->findChild<HmiTreeWidget *>());
        m_fixture->responder().clear();
        delete screen;
        QCOMPARE(m_fixture->activeScreenWrites(), QList<int>{});
    }

    void pages()
    {
        HmiAutoScreen screen(nullptr);
        screen.resize(320, 240);
        QCOMPARE(screen.pageCount(), 0);
        QCOMPARE(screen.page(0), nullptr);
        // With no pages there is no last one to wrap to, so -1 has to leave the index at 0.
        screen.setCurrentPage(-1);
        QCOMPARE(screen.currentPage(), 0);
        screen.createPages(3);
        QCOMPARE(screen.pageCount(), 3);
        // The screen is never shown, so isVisible() would be false for its pages. isVisibleTo()
        // tells what would be seen if the screen were shown.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(screen.page(i)->objectName(), QStringLiteral("HmiAutoScreen::ClientWidget"));
            QCOMPARE(screen.page(i)->geometry(), screen.clientRect());
            QCOMPARE(screen.page(i)->isVisibleTo(&screen), i == 0);
        }
        QVERIFY(screen.headerWidget()->prevButton()->isVisibleTo(&screen));
        QVERIFY(screen.headerWidget()->nextButton()->isVisibleTo(&screen));
        // Gives the index of the page when just one is visible and -1 when none is, so a step that
        // forgets to hide the old page is noticed as well as a wrong index.
        auto shown = [&screen] {
            int visible = -1;
            for (int i = 0; i < screen.pageCount(); ++i) {
                if (screen.page(i)->isVisibleTo(&screen))
                    visible = visible < 0 ? i : -2;
            }
            return visible;
        };
        screen.setCurrentPage(2);
        // Stepping wraps at both ends: from page 2 of three forward to 0, and from 0 back to 2.
        screen.slotNextButtonClicked();
        QCOMPARE(screen.currentPage(), 0);
        QCOMPARE(shown(), 0);
        screen.slotPrevButtonClicked();
        QCOMPARE(screen.currentPage(), 2);
        QCOMPARE(shown(), 2);
        // One past the end, one below the wrap value -1, and the current page itself all have to
        // leave things as they are.
        for (int ignored : {3, -2, 2}) {
            screen.setCurrentPage(ignored);
            QCOMPARE(screen.currentPage(), 2);
            QCOMPARE(shown(), 2);
        }
        // Moves off the last page first; from page 2 a wrap to the last page could not be told
        // from a call that was ignored.
        screen.setCurrentPage(1);
        screen.setCurrentPage(-1);
        QCOMPARE(screen.currentPage(), 2);
        QCOMPARE(shown(), 2);
        // The header's buttons step the pages too.
        emit screen.nextButtonClicked();
        QCOMPARE(screen.currentPage(), 0);
        emit screen.prevButtonClicked();
        QCOMPARE(screen.currentPage(), 2);

        QPointer<QWidget> old = screen.page(0);
        screen.createPages(1);
        // The old pages are gone as soon as createPages() returns, so a page pointer must not be
        // kept across it.
        QVERIFY(old.isNull());
        // The index was 2 and would lie outside the single new page, so it starts again at 0.
        QCOMPARE(screen.currentPage(), 0);
        QVERIFY(!screen.headerWidget()->prevButton()->isVisibleTo(&screen));
        QVERIFY(!screen.headerWidget()->nextButton()->isVisibleTo(&screen));
        screen.createPages(2);
        QVERIFY(screen.headerWidget()->nextButton()->isVisibleTo(&screen));
        screen.createPages(0);
        QCOMPARE(screen.page(0), nullptr);
        QCOMPARE(screen.pageCount(), 0);
    }

    void construction()
    {
        HmiAutoScreen screen(nullptr);
        QCOMPARE(screen.blockType(), 0);
        QCOMPARE(screen.instance(), 0);
        QVERIFY(screen.titleText().isEmpty());
        QVERIFY(screen.headerWidget()->backButton()->isVisibleTo(&screen));
        QVERIFY(!screen.headerWidget()->prevButton()->isVisibleTo(&screen));
        QVERIFY(!screen.headerWidget()->nextButton()->isVisibleTo(&screen));
        QVERIFY(!screen.listBox()->isVisibleTo(&screen));
    }

    void enumText_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("listed") << 2 << "two";
        // A value without an entry is shown as its number, so the user still sees something.
        QTest::newRow("not listed") << 7 << "7";
        QTest::newRow("negative") << -3 << "-3";
    }
    void enumText()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        const QMap<int, QString> texts{{1, "one"}, {2, "two"}, {3, "three"}};
        QCOMPARE(HmiAutoScreen::enumText(value, texts), text);
        QCOMPARE(HmiAutoScreen::enumText(texts, value), text);
    }

    void values()
    {
        HmiAutoScreen screen(nullptr);
        screen.setInstance(3);
        QVERIFY(screen.addCommEntry(QStringLiteral("p1f")));
        QVERIFY(screen.value(QStringLiteral("p1f")).isValid());
        // Just names registered with addCommEntry() give a value, and p9f was not registered.
        QVERIFY(!screen.value(QStringLiteral("p9f")).isValid());
        QVERIFY(screen.clearCommEntries());
        m_fixture->responder().clear();
        // The name was never registered and the entries are cleared, so writing must work without
        // an entry.
        QVERIFY(screen.writeValue(QStringLiteral("p1s"), 7));
        // 6112 for instance 3, parameter kind, number 1.
        QVERIFY(!m_fixture->parameterWrites().isEmpty());
    }

    void exportsOnlyTheEntryPoints()
    {
        QProcess nm;
        // Lists the dynamic symbols the library itself defines; undefined ones it merely uses are
        // left out.
        nm.start(QStringLiteral("nm"), {"-D", "--defined-only", builtPlugin()});
        QVERIFY(nm.waitForFinished(10000));
        QStringList functions;
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // A line holds address, kind and name. T marks a global function and W a weak one,
            // which is how inline and template functions would show up if they leaked out of the
            // library.
            if (parts.size() == 3 && (parts.at(1) == "T" || parts.at(1) == "W"))
                functions << QString::fromLatin1(parts.at(2));
        }
        // The lists are compared element by element, so the order must not depend on that of nm.
        functions.sort();
        QCOMPARE(functions, QStringList({"hmiCreate", "hmiInit"}));
    }
};

ZEB_TEST_CLASS(TestHmiAutoScreen)
#include "tst_hmiautoscreen.moc"
