// The start page on the stand-in application object: its form, the links
// and what they request, the recent list, the refresh that opens the page
// for drops, what a drop opens, the logo, the catalogue and the pictures.

#include "goldenpicture.h"
#include "standinapp.h"
#include "welcome.h"
#include "welcomepane.h"
#include "zebtest.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

namespace {

// The cast gives null when the running application object is of another type. The callers
// dereference the result unchecked, so these tests run only under a StandInApp.
StandInApp *app()
{
    return qobject_cast<StandInApp *>(qApp);
}

// In the order the labels stand in the links column: form() joins this list into its expected
// column, so a reordering here fails that check.
const QStringList CommandLabels = {"labelNewProject", "labelOpenProject", "labelDataFromDevice"};

// Padded to two digits, so i = 3 gives "labelOpenRecent03". The list counts from 0 and the names
// from 1: entry j is the label for recent file j.
QStringList recentLabelNames()
{
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("labelOpenRecent%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// Searches the whole widget tree below the page, so nesting in frames does not matter. Null when
// no label has the name.
QLabel *label(const Welcome &page, const QString &name)
{
    return page.findChild<QLabel *>(name);
}

// A real click on the link a label shows: its text starts after the margin.
void clickLink(QLabel *label)
{
    // A failing QVERIFY leaves only this helper. The calling test runs on, but it is already
    // marked as failed.
    QVERIFY(label && label->isVisible());
    // With the margin of 4 that form() checks, the click lands 10 pixels from the left edge at
    // half height, inside the first letters of the link.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->margin() + 6, label->height() / 2));
}

// The plain text a rich-text label shows.
QString shownText(const QLabel *label)
{
    // Goes through a document so that tags vanish and entities are decoded: "&lt;b&gt;" in the
    // label's source comes back as "<b>".
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QString linkTarget(const QLabel *label)
{
    // Reads the first fragment of the first block only, so it holds for labels whose text begins
    // with the link, as the recent entries do.
    QTextDocument document;
    document.setHtml(label->text());
    const QTextFragment fragment = document.begin().begin().fragment();
    return fragment.charFormat().anchorHref();
}

// A drag entering the page and dropped on it, as the drag manager delivers
// them: a drop goes only to the widget that took the drag in.
void dragAndDrop(QWidget *page, QMimeData *data)
{
    // Both events are sent synchronously, without turning the event loop. A page that is not yet
    // open for drops therefore cannot become so between the two.
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
}

} // namespace

// The tests share one application object, which carries two pieces of state from test to test: the
// list of recorded requests and the logo property. init() and cleanup() reset them, so that tests
// and data rows can run in any order or alone.
class TestWelcome : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, which lets the tests compare the whole list of requests
    // exactly instead of looking for new entries.
    void init() { app()->requests.clear(); }
    // Setting an invalid QVariant removes a dynamic property. This runs after a failed test as
    // well, so a logo never leaks into the next page, whose constructor would pick it up.
    void cleanup() { app()->setProperty("oemWelcomeLogoPixmap", QVariant()); }

    // Object names, the 2 : 5 : 2 columns, the white middle and the
    // settings every link label shares.
    void form()
    {
        // The page is never shown here: what is checked is in place once the constructor has
        // returned.
        Welcome page;
        QCOMPARE(page.size(), QSize(869, 574));
        QVERIFY(page.hasMouseTracking());
        auto *columns = qobject_cast<QHBoxLayout *>(page.layout());
        QVERIFY(columns);
        QCOMPARE(columns->objectName(), QStringLiteral("horizontalLayout_2"));
        QCOMPARE(columns->spacing(), 0);
        QCOMPARE(columns->contentsMargins(), QMargins());
        const QStringList order = {"frame_2", "line_2", "frame_3", "line_3", "frame_4"};
        // The item index is the position from left to right, so this pins the order of the columns
        // and not just their presence.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(columns->itemAt(i)->widget()->objectName(), order.at(i));
        for (const char *name : {"frame_2", "frame_3", "frame_4"}) {
            auto *frame = page.findChild<QFrame *>(name);
            QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
            QCOMPARE(frame->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            // The name is wrapped in QByteArray because == on two char pointers would compare
            // addresses. Stretch factors 2, 5 and 2 add up to 9, so the middle aims at five ninths
            // of the width.
            QCOMPARE(frame->sizePolicy().horizontalStretch(), QByteArray(name) == "frame_3" ? 5 : 2);
        }
        QCOMPARE(page.findChild<QFrame *>("frame_3")->styleSheet(),
                 QStringLiteral("QFrame {\n   background-color: white;\n}"));
        for (const char *name : {"line_2", "line_3"}) {
            QCOMPARE(page.findChild<QFrame *>(name)->frameShape(), QFrame::VLine);
            QCOMPARE(page.findChild<QFrame *>(name)->frameShadow(), QFrame::Plain);
        }
        auto *side = page.findChild<QFrame *>("frame_4")->layout();
        QCOMPARE(side->objectName(), QStringLiteral("horizontalLayout_4"));
        QCOMPARE(side->spacing(), 0);
        QCOMPARE(side->contentsMargins(), QMargins());
        auto *middle = page.findChild<QFrame *>("frame_3")->layout();
        QCOMPARE(middle->objectName(), QStringLiteral("verticalLayout_2"));
        QCOMPARE(middle->spacing(), 6);
        QCOMPARE(middle->contentsMargins().left(), 9);
        QCOMPARE(middle->contentsMargins().top(), 9);
        auto *links = page.findChild<QVBoxLayout *>("verticalLayout");
        QCOMPARE(links->spacing(), 6);
        QCOMPARE(links->contentsMargins().top(), 4);

        // Top to bottom in the links column.
        QStringList column;
        // An item is either a widget or a spacer here. A nested layout would be neither and would
        // drop out of the list unnoticed.
        for (int i = 0; i < links->count(); ++i) {
            if (QWidget *widget = links->itemAt(i)->widget())
                column << widget->objectName();
            else if (links->itemAt(i)->spacerItem())
                column << QStringLiteral("spacer");
        }
        // Sixteen entries in all: three at the top, three commands, the heading, eight recent
        // labels and the spacer.
        QCOMPARE(column, QStringList({"line", "labelVersion", "line_4"}) + CommandLabels + QStringList{"label_5"}
                             + recentLabelNames() + QStringList{"spacer"});
        // The expanding spacer at the end takes the spare height, so the links stay together at
        // the top even when recent labels are hidden.
        QCOMPARE(links->itemAt(links->count() - 1)->spacerItem()->sizePolicy().verticalPolicy(),
                 QSizePolicy::Expanding);

        // Compared character by character, so a change of white space in the form's style sheet
        // fails the test as well.
        const QString sheet = QStringLiteral(
            "QLabel {\n    color: #675BA8;\n    text-decoration: underline;\n}QLabel:hover {\n"
            "    background-color: #C0C0C0;\n }\n");
        for (const QString &name : CommandLabels + recentLabelNames()) {
            QLabel *link = label(page, name);
            QVERIFY2(link, qPrintable(name));
            QCOMPARE(link->font().pointSize(), 10);
            QVERIFY(link->font().underline());
            QCOMPARE(link->cursor().shape(), Qt::OpenHandCursor);
            QVERIFY(link->hasMouseTracking());
            QVERIFY(!link->autoFillBackground());
            QCOMPARE(link->styleSheet(), sheet);
            QCOMPARE(link->frameShape(), QFrame::NoFrame);
            QVERIFY(!link->hasScaledContents());
            QCOMPARE(link->margin(), 4);
            // With external links switched on, QLabel would hand the target to the desktop instead
            // of emitting linkActivated, and the page would never hear of the click.
            QVERIFY(!link->openExternalLinks());
            QCOMPARE(link->textInteractionFlags(),
                     Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        }
        QLabel *heading = label(page, "label_5");
        QCOMPARE(heading->font().pointSize(), 12);
        QVERIFY(heading->font().bold());
        QCOMPARE(heading->margin(), 4);
        QCOMPARE(heading->text(), QStringLiteral("Letzte Projekte"));
        // These German texts are also the lookup keys of the English catalogue. Changing one in
        // the form means changing it in the translation and in catalogue() too.
        QCOMPARE(label(page, "labelNewProject")->text(), QStringLiteral("<a href=\"new\">Neues Projekt</a>"));
        QCOMPARE(label(page, "labelOpenProject")->text(), QStringLiteral("<a href=\"open\">Projekt öffnen</a>"));
        QCOMPARE(shownText(label(page, "labelDataFromDevice")), QStringLiteral("Daten vom Gerät"));
        // The placeholder's target ends in digits but starts with letters, so it does not convert
        // to a number; placeholdersRequestTheFirstEntry() relies on this.
        QCOMPARE(label(page, "labelOpenRecent01")->text(), QStringLiteral("<a href=\"openRecent01\">01</a>"));
        QCOMPARE(label(page, "labelOpenRecent08")->text(), QStringLiteral("<a href=\"openRecent08\">08</a>"));
    }

    // The three commands by a real click on their links; the results the
    // application sets are not looked at.
    void commandLinks_data()
    {
        QTest::addColumn<QString>("name");
        // The expected requests in the order they arrive. One click on the new-project link raises
        // two signals, first the one with a result and then the plain one.
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("new project") << "labelNewProject" << QStringList{"fileNew(int&)", "fileNew()"};
        QTest::newRow("open project") << "labelOpenProject" << QStringList{"fileOpen(int&)"};
        QTest::newRow("data from device") << "labelDataFromDevice" << QStringList{"dataFromDevice()"};
    }

    void commandLinks()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, requests);
        Welcome page;
        page.show();
        // clickLink() insists on a visible label, and the click position depends on the final
        // layout, so the window must be up first.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        clickLink(label(page, name));
        QCOMPARE(app()->requests, requests);
    }

    // Before the first list the placeholders show, and each asks for the
    // first entry: its target is no number.
    void placeholdersRequestTheFirstEntry()
    {
        Welcome page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const QString &name : recentLabelNames()) {
            QVERIFY2(label(page, name)->isVisible(), qPrintable(name));
            clickLink(label(page, name));
        }
        // One request per label, each for index 0: "openRecent05" converts to 0 just as
        // "openRecent01" does.
        QStringList eight;
        for (int i = 0; i < 8; ++i)
            eight << QStringLiteral("fileOpenRecent(0)");
        QCOMPARE(app()->requests, eight);
    }

    void recentList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        // The rows cover an empty list, a partly filled one, one that fills the labels exactly,
        // and one that is too long, where entries 8 and 9 are dropped.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("eight") << 8 << 8;
        QTest::newRow("ten") << 10 << 8;
    }

    // The first eight paths as links with targets 0, 1, ... and the full
    // path as text; the other labels hidden; a click asks for that entry.
    void recentList()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        Welcome page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << QStringLiteral("/home/anna/Projekte/Anlage %1/kessel-%1.qtf").arg(i);
        page.slotUpdateRecentFileNames(files);
        const QStringList names = recentLabelNames();
        QStringList expected;
        for (int j = 0; j < 8; ++j) {
            QLabel *link = label(page, names.at(j));
            // isVisible() is also false for a child of a hidden window, so this check means
            // something only because the page was shown above.
            QCOMPARE(link->isVisible(), j < shown);
            if (j >= shown)
                continue;
            QCOMPARE(linkTarget(link), QString::number(j));
            QCOMPARE(shownText(link), files.at(j));
            // Clicked right after the checks, so the requests pile up in label order. With three
            // files the list ends as entries 0, 1 and 2.
            clickLink(link);
            expected << QStringLiteral("fileOpenRecent(%1)").arg(j);
        }
        QCOMPARE(app()->requests, expected);
    }

    // A path is text, never markup: "<b>" and "&amp;" show as they are.
    void recentPathIsShownLiterally()
    {
        Welcome page;
        const QString path = QStringLiteral("/tmp/<b>fett</b> & &amp; \"x\"/a.qtf");
        page.slotUpdateRecentFileNames({path});
        QLabel *link = label(page, "labelOpenRecent01");
        // Equal only if the path was escaped exactly once. "&amp;" is stored as "&amp;amp;" and
        // decoded back; unescaped it would show as "&", and "<b>" would vanish.
        QCOMPARE(shownText(link), path);
        QCOMPARE(linkTarget(link), QStringLiteral("0"));
    }

    // Drops are refused until the first refresh, 200 ms after the page was
    // made; it shows the version given since.
    void firstRefresh()
    {
        // Started before the page is made, so the clock is never behind the page's own timer.
        // Below 190 ms the refresh cannot be due yet, and once it has come at least 200 ms must
        // have passed.
        QElapsedTimer clock;
        clock.start();
        Welcome page;
        QVERIFY(!page.acceptDrops());
        page.setVersion(QStringLiteral("3.1.4"));
        // The constructor wrote the label while the version was still empty, which leaves the
        // trailing space. setVersion() only stores the text.
        QCOMPARE(label(page, "labelVersion")->text(), QStringLiteral("Version "));
        // Still closed while the event loop turns, unless the machine
        // stalled past the refresh.
        QTest::qWait(100);
        if (clock.elapsed() < 190)
            QVERIFY(!page.acceptDrops());
        QTRY_VERIFY_WITH_TIMEOUT(page.acceptDrops(), 1000);
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(label(page, "labelVersion")->text(), QStringLiteral("Version 3.1.4"));
        for (const QString &name : CommandLabels + recentLabelNames())
            QVERIFY(label(page, name)->isEnabled());
        // Every 3 s again: a label switched off comes back.
        label(page, "labelOpenProject")->setEnabled(false);
        // Both changes wait for the repeating timer, which started with the page. The next refresh
        // is at most 3 s away, so 4000 ms leaves a second to spare.
        page.setVersion(QStringLiteral("3.1.5"));
        QTRY_VERIFY_WITH_TIMEOUT(label(page, "labelOpenProject")->isEnabled(), 4000);
        // No further wait is needed: the same refresh writes the version after it enables the
        // labels, without returning to the event loop in between.
        QCOMPARE(label(page, "labelVersion")->text(), QStringLiteral("Version 3.1.5"));
    }

    void drop_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        // The paths expected from the fileOpen signal after the page is open for drops; an empty
        // list means that the drop is ignored.
        QTest::addColumn<QStringList>("opened");
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("/home/u/Anlage 1/a.qtf"));
        QTest::newRow("one local file") << QList<QUrl>{local} << QString() << QStringList{"/home/u/Anlage 1/a.qtf"};
        QTest::newRow("any file type") << QList<QUrl>{QUrl::fromLocalFile("/home/u/notes.txt")} << QString()
                                       << QStringList{"/home/u/notes.txt"};
        QTest::newRow("two files") << QList<QUrl>{local, QUrl::fromLocalFile("/home/u/b.qtf")} << QString()
                                   << QStringList();
        QTest::newRow("web address") << QList<QUrl>{QUrl("http://example.org/a.qtf")} << QString() << QStringList();
        // The text looks like a path, but it carries no URL, and the page looks at URLs only.
        QTest::newRow("text only") << QList<QUrl>() << "/home/u/a.qtf" << QStringList();
        QTest::newRow("nothing") << QList<QUrl>() << QString() << QStringList();
    }

    // What a drop opens: one local file by its local path; nothing else,
    // and nothing at all before the first refresh.
    void drop()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(QStringList, opened);
        Welcome page;
        // fileOpen has two overloads. A drop uses the one with a file name, while the link uses
        // the one with a result.
        QSignalSpy spy(&page, QOverload<const QString &>::of(&Welcome::fileOpen));
        QMimeData data;
        // Formats are set only when the row has content, so that "nothing" carries no format at
        // all rather than an empty one.
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        // The event loop has not turned since the page was made, so the first refresh cannot have
        // run. The same data is dropped again once the page is open, which shows that only the
        // refresh makes the difference.
        dragAndDrop(&page, &data);
        QCOMPARE(spy.count(), 0);
        QTRY_VERIFY(page.acceptDrops());
        dragAndDrop(&page, &data);
        QStringList got;
        for (const QList<QVariant> &call : spy)
            got << call.first().toString();
        QCOMPARE(got, opened);
        // The page does not connect the file-name signal to the application, so any request here
        // would mean that the drop had also taken the route of the open link.
        QVERIFY(app()->requests.isEmpty());
    }

    // Drags are welcome whatever they carry.
    void dragsAreAccepted()
    {
        Welcome page;
        QTRY_VERIFY(page.acceptDrops());
        QMimeData data;
        data.setText(QStringLiteral("x"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Set to something wrong beforehand, so that the copy action found below must come from
        // the page accepting the proposed action and not from the event's initial value.
        enter.setDropAction(Qt::IgnoreAction);
        QApplication::sendEvent(&page, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        // Only a move is offered this time, so the proposed action changes and the page must
        // follow it instead of insisting on a copy.
        QDragMoveEvent move(QPoint(6, 6), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::MoveAction);
    }

    void logo_data()
    {
        QTest::addColumn<QVariant>("property");
        // An invalid QSize() stands for "no logo". logo() uses its validity to decide whether a
        // picture must show.
        QTest::addColumn<QSize>("size");
        QPixmap picture(120, 20);
        picture.fill(Qt::darkCyan);
        QTest::newRow("none") << QVariant() << QSize();
        QTest::newRow("a text") << QVariant(QStringLiteral("logo.png")) << QSize();
        QTest::newRow("a number") << QVariant(42) << QSize();
        QTest::newRow("a picture") << QVariant(picture) << QSize(120, 20);
    }

    // The application's welcome logo replaces the built-in one; anything
    // else leaves the logo area blank.
    void logo()
    {
        QFETCH(QVariant, property);
        QFETCH(QSize, size);
        // Must come before the page is made: the constructor reads the property once, and a later
        // change would not reach the label.
        app()->setProperty("oemWelcomeLogoPixmap", property);
        Welcome page;
        const QPixmap shown = label(page, "labelLogo")->pixmap(Qt::ReturnByValue);
        QCOMPARE(shown.isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(shown.size(), size);
        QVERIFY(label(page, "labelLogo")->text().isEmpty());
    }

    // The built-in logo is the 354 x 32 banner.
    void defaultLogo()
    {
        // A missing resource would load as a null pixmap of size 0 x 0, so the size check also
        // proves that the picture is built in.
        QPixmap logo(QStringLiteral(":/WelcomePane/images/res/logo.png"));
        QCOMPARE(logo.size(), QSize(354, 32));
    }

    // Both languages drawn in DejaVu Sans with a recent list and a logo.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("English") << "en";
    }

    void pictures()
    {
        QFETCH(QString, language);
        // Installed before the page is made, because the form's texts are translated while the
        // constructor sets them up.
        QVERIFY(WelcomePane::installTranslator(language));
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        QPixmap logo(200, 24);
        logo.fill(QColor(0, 120, 140));
        app()->setProperty("oemWelcomeLogoPixmap", logo);
        // The outcome is kept in variables and checked last. A failing QVERIFY returns at once and
        // would leave the font and the language changed for the tests that follow.
        bool same = false;
        QString message;
        {
            Welcome page;
            page.setVersion(QStringLiteral("2.0.7"));
            // Two entries, one of them with markup characters, so the picture shows an escaped
            // path and leaves the other six labels hidden.
            page.slotUpdateRecentFileNames({"/home/anna/kessel.qtf", "/home/anna/<b>presse</b>.qtf"});
            page.resize(869, 574);
            page.show();
            // Waiting for drops to be accepted means waiting for the first refresh. Before it the
            // version label would still lack the number, and the picture would depend on timing.
            if (QTest::qWaitForWindowExposed(&page) && QTest::qWaitFor([&page]() { return page.acceptDrops(); }))
                same = ZebTest::widgetMatchesGolden(
                    &page, QStringLiteral(WELCOME_GOLDENS "/welcome-%1.png").arg(language), &message);
        }
        QApplication::setFont(before);
        WelcomePane::installTranslator(QStringLiteral("de"));
        QVERIFY2(same, qPrintable(message));
    }

    // lconvert reads the English catalogue: the pairs the page needs,
    // and "Form" and the placeholders left untranslated.
    void catalogue()
    {
        const QMap<QString, QString> pairs =
            ZebTest::cataloguePairs(QStringLiteral(":/WelcomePane/data/res/WelcomePane_en.qm"));
        // The whole HTML of the label is the lookup key. Using one template for key and
        // translation ensures that only the visible words differ and the link target stays the
        // same.
        const QString device = QStringLiteral(
            "<html><head/><body><p><a href=\"dataFromDevice\"><span style=\" text-decoration: underline; "
            "color:#0000ff;\">%1</span></a></p></body></html>");
        QMap<QString, QString> expected;
        expected.insert("Welcome|<a href=\"new\">Neues Projekt</a>", "<a href=\"new\">New Project</a>");
        expected.insert("Welcome|<a href=\"open\">Projekt öffnen</a>", "<a href=\"open\">Open Project</a>");
        expected.insert("Welcome|" + device.arg(QStringLiteral("Daten vom Gerät")),
                        device.arg(QStringLiteral("Data from device")));
        expected.insert("Welcome|Letzte Projekte", "Recently Opened Projects");
        expected.insert("Welcome|Version", "Version");
        // The whole map is compared, so an extra entry fails just as a missing one does.
        QCOMPARE(pairs, expected);
    }

    // The library shows the page and its entry class, nothing else.
    void exports()
    {
        const QString library = QStringLiteral(ZEB_BIN_DIR "/libWelcomePane.so");
        QCOMPARE(ZebTest::foreignExports(library, {"Welcome", "WelcomePane"}), QStringList());
        const QStringList names = ZebTest::definedExports(library);
        // Mangled names contain the parameter types, so a changed signature fails here even if the
        // method keeps its name.
        QVERIFY(names.contains(QStringLiteral("_ZN11WelcomePane17installTranslatorERK7QString")));
        // Code outside the library needs the meta object to connect to the page's signals by
        // member pointer, as the spy in drop() does.
        QVERIFY(names.contains(QStringLiteral("_ZN7Welcome16staticMetaObjectE")));
    }
};

ZEB_TEST_CLASS(TestWelcome)
#include "tst_welcome.moc"
