// The information page on the stand-in application object and a real
// project model: its form, the refill, the edits as typed and pasted with
// their limits, what reaches the model and the application, the
// modification time after saves, the catalogue and the pictures.

#include "goldenpicture.h"
#include "info.h"
#include "infomodel.h"
#include "infopane.h"
#include "projectmodel.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "zebtest.h"

#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// Signals emitted through this pointer reach the page over the connections its constructor made to
// the same application object. The cast gives null when the test runs on another application
// class.
StandInApp *app()
{
    return qobject_cast<StandInApp *>(qApp);
}

// Searches the whole widget tree below the page, so the layouts in between do not matter. A name
// the form does not have gives null, which the callers do not expect.
QLineEdit *field(const Info &page, const char *name)
{
    return page.findChild<QLineEdit *>(QLatin1String(name));
}

QTextEdit *description(const Info &page)
{
    return page.findChild<QTextEdit *>(QStringLiteral("textEditDescription"));
}

// A project with known information.
struct Project
{
    // The values are assigned after create(), so they are what the tests see whatever create()
    // filled in. The one-digit day, month and hour of the creation time show the zero padding, and
    // 17:00 shows the 24-hour clock.
    Project()
    {
        TestCatalog::install(model);
        model.create();
        InfoModel *info = model.infoModel();
        info->name = QStringLiteral("Kessel 3");
        info->version = QStringLiteral("1.4");
        info->description = QStringLiteral("Heizung\nHalle 2");
        info->created = QDateTime(QDate(2024, 3, 2), QTime(8, 5, 9));
        info->modified = QDateTime(QDate(2024, 11, 30), QTime(17, 0, 1));
    }
    // The typed null settles which constructor is meant; the model is built before the
    // constructor's body uses it.
    ProjectModel model{static_cast<Simulation *>(nullptr)};
};

// A page shown, with the project set and filled as the application does it.
struct Shown
{
    // The page is a member, so its constructor has connected it to the application before setModel
    // is emitted. The update names the application as sender, because the page ignores an update
    // it sent itself. The exposure result is kept for the test to check: a QVERIFY in here would
    // leave only this constructor, not the test.
    explicit Shown(ProjectModel *model)
    {
        page.show();
        exposed = QTest::qWaitForWindowExposed(&page);
        emit app()->setModel(model);
        emit app()->updateView(app());
        page.activateWindow();
    }
    Info page;
    bool exposed = false;
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills the rows for the slot it
// is named after. Pages and projects live on the stack of one test, while the application object,
// its font, its translator and the clipboard are shared by all of them.
class TestInfo : public QObject
{
    Q_OBJECT

private slots:
    // Object names and places, the 2 : 5 : 2 columns, the fonts and the
    // fields the user cannot edit.
    void form()
    {
        // Needs no project: setupUi() alone creates everything checked here.
        Info page;
        QCOMPARE(page.size(), QSize(869, 574));
        QVERIFY(page.hasMouseTracking());
        QCOMPARE(page.font().pointSize(), 9);
        auto *outer = qobject_cast<QGridLayout *>(page.layout());
        QVERIFY(outer);
        QCOMPARE(outer->objectName(), QStringLiteral("gridLayout_2"));
        // QGridLayout::spacing() gives -1 when the horizontal and vertical spacing differ, so this
        // one check covers both.
        QCOMPARE(outer->spacing(), 0);
        QCOMPARE(outer->contentsMargins(), QMargins());
        const QStringList columns = {"frame_2", "line_2", "frame_3", "line_3", "frame_4"};
        for (int column = 0; column < columns.size(); ++column)
            QCOMPARE(outer->itemAtPosition(0, column)->widget()->objectName(), columns.at(column));
        for (const char *name : {"frame_2", "frame_3", "frame_4"}) {
            auto *frame = page.findChild<QFrame *>(name);
            QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
            // The 2 : 5 : 2 ratio is read from the frames' own size policies, not from column
            // stretches of the layout.
            QCOMPARE(frame->sizePolicy().horizontalStretch(), QByteArray(name) == "frame_3" ? 5 : 2);
        }
        // Compared character by character, so even a changed indentation in the form's style sheet
        // fails here.
        QCOMPARE(page.findChild<QFrame *>("frame_3")->styleSheet(),
                 QStringLiteral("QFrame {\n   background-color: white;\n}"));
        QCOMPARE(page.findChild<QFrame *>("frame_4")->layout()->contentsMargins(), QMargins());
        auto *inner = qobject_cast<QGridLayout *>(page.findChild<QFrame *>("frame_3")->layout());
        QCOMPARE(inner->objectName(), QStringLiteral("gridLayout"));
        QCOMPARE(inner->spacing(), 7);
        QCOMPARE(inner->contentsMargins(), QMargins(9, 9, 10, 10));
        // Rows 0, 2 and 4 hold nested layouts and rows 1 and 3 the spacers between them. An item
        // of another kind would give null from layout() or spacerItem().
        QCOMPARE(inner->itemAtPosition(0, 0)->layout()->objectName(), QStringLiteral("horizontalLayout"));
        QVERIFY(inner->itemAtPosition(1, 0)->spacerItem());
        QCOMPARE(inner->itemAtPosition(1, 0)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(inner->itemAtPosition(2, 0)->layout()->objectName(), QStringLiteral("horizontalLayout_2"));
        QVERIFY(inner->itemAtPosition(3, 0)->spacerItem());
        QCOMPARE(inner->itemAtPosition(4, 0)->layout()->objectName(), QStringLiteral("verticalLayout_5"));

        // German is the form's source language, so these texts appear only while the English
        // catalogue is not installed. The pictures test therefore goes back to German when it
        // ends.
        const QList<QPair<const char *, const char *>> labels = {{"label", "Name"},
                                                                 {"label_2", "Version"},
                                                                 {"label_3", "Erzeugungsdatum"},
                                                                 {"label_4", "Änderungsdatum"},
                                                                 {"label_5", "Beschreibung"}};
        for (const auto &label : labels) {
            auto *widget = page.findChild<QLabel *>(label.first);
            QCOMPARE(widget->text(), QString::fromUtf8(label.second));
            QCOMPARE(widget->font().pointSize(), 10);
        }
        for (const char *name : {"lineEditName", "lineEditVersion", "lineEditCreationTime", "lineEditModificationTime"})
            QCOMPARE(field(page, name)->font().pointSize(), 10);
        QCOMPARE(description(page)->font().pointSize(), 10);
        QLineEdit *version = field(page, "lineEditVersion");
        QCOMPARE(version->minimumWidth(), 100);
        QCOMPARE(version->maximumWidth(), 100);
        QCOMPARE(version->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(version->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!field(page, "lineEditName")->isReadOnly());
        // Read-only stops the user's typing only; the page still sets both times with setText().
        QVERIFY(field(page, "lineEditCreationTime")->isReadOnly());
        QVERIFY(field(page, "lineEditModificationTime")->isReadOnly());
    }

    // The refill shows the project; the description it sets is stored
    // trimmed without being announced as an edit.
    void refill()
    {
        Project project;
        // The outer spaces and the last line break make it visible whether the text was trimmed on
        // its way through the page.
        project.model.infoModel()->description = QStringLiteral("  Heizung\nHalle 2 \n");
        Info page;
        QSignalSpy changed(app(), &StandInApp::dataChanged);
        QSignalSpy named(app(), &StandInApp::infoNameEdited);
        emit app()->setModel(&project.model);
        QCOMPARE(field(page, "lineEditName")->text(), QString()); // not on setModel
        emit app()->updateView(app());
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Kessel 3"));
        QCOMPARE(field(page, "lineEditVersion")->text(), QStringLiteral("1.4"));
        QCOMPARE(field(page, "lineEditCreationTime")->text(), QStringLiteral("02.03.2024 08:05:09"));
        QCOMPARE(field(page, "lineEditModificationTime")->text(), QStringLiteral("30.11.2024 17:00:01"));
        // The field keeps the untrimmed text while the model loses the outer spaces:
        // setPlainText() emits textChanged, and slotDescriptionEdited() then stores the trimmed
        // text.
        QCOMPARE(description(page)->toPlainText(), QStringLiteral("  Heizung\nHalle 2 \n"));
        QCOMPARE(project.model.infoModel()->description, QStringLiteral("Heizung\nHalle 2"));
        // The page's signals are blocked during the refill, so that store is not announced. The
        // line edits add nothing either, as setText() does not emit textEdited.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(named.count(), 0);
        QVERIFY(!page.signalsBlocked());
    }

    // No refill for the page's own update, none without a model, and a new
    // model shows only from the next update on.
    void whenItRefills()
    {
        Project first;
        Project second;
        second.model.infoModel()->name = QStringLiteral("Presse");
        Info page;
        // No model is set yet, so the slot returns before it touches a field.
        emit app()->updateView(app());
        QCOMPARE(field(page, "lineEditName")->text(), QString());

        emit app()->setModel(&first.model);
        emit app()->updateView(app());
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Kessel 3"));
        // Changed behind the page's back, so that a refill would show in the name field.
        first.model.infoModel()->name = QStringLiteral("geändert");
        emit app()->updateView(&page);
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Kessel 3"));

        // Calls the slot directly and emits no update, so the first project's name has to stay.
        page.slotSetModel(&second.model);
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Kessel 3"));
        // A null sender is not the page, so this update does refill.
        emit app()->updateView(nullptr);
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Presse"));
    }

    // The field and the announced name must equal the typed text, so only the stored name needs a
    // second column.
    void typedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a name") << "Kessel" << "Kessel";
        QTest::newRow("spaces only") << "   " << "";
        // Only the ends are trimmed; the space inside the name stays.
        QTest::newRow("spaces around") << "  Halle 2 " << "Halle 2";
    }

    // Every key stores the name trimmed and announces it; the field and
    // the announced name keep what was typed.
    void typedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Project project;
        Shown shown(&project.model);
        QVERIFY(shown.exposed);
        QLineEdit *name = field(shown.page, "lineEditName");
        // clear() emits no textEdited, so the model still holds "Kessel 3" until the first key.
        name->clear();
        QSignalSpy changed(app(), &StandInApp::dataChanged);
        QSignalSpy named(app(), &StandInApp::infoNameEdited);
        QTest::keyClicks(name, typed);
        QCOMPARE(name->text(), typed);
        QCOMPARE(project.model.infoModel()->name, stored);
        // One key is sent per character and each is an edit of its own: "Kessel" gives 6
        // announcements, "  Halle 2 " gives 10.
        QCOMPARE(changed.count(), typed.size());
        QCOMPARE(changed.last().first().value<QObject *>(), &shown.page);
        QCOMPARE(named.count(), typed.size());
        QCOMPARE(named.last().first().toString(), typed);
    }

    void pasted_data()
    {
        // One character outside the basic plane: four bytes in UTF-8, two UTF-16 units in a
        // QString. The limits count those units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString a63(63, QLatin1Char('a'));
        QTest::addColumn<QByteArray>("fieldName");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name of 70") << QByteArray("lineEditName") << QString(70, 'n') << QString(64, 'n');
        QTest::newRow("name of 64") << QByteArray("lineEditName") << QString(64, 'n') << QString(64, 'n');
        // 63 + 2 units make 65. A cut at 64 would split the pair, so the whole emoji goes and 63
        // letters remain.
        QTest::newRow("emoji across the limit") << QByteArray("lineEditName") << a63 + emoji << a63;
        // 62 + 2 units are exactly 64, so nothing is cut.
        QTest::newRow("emoji within the limit") << QByteArray("lineEditName") << a63.left(62) + emoji
                                                << a63.left(62) + emoji;
        QTest::newRow("version of 40") << QByteArray("lineEditVersion") << QString(40, 'v') << QString(32, 'v');
        // 30 letters, 4 spaces and an x are 35 characters. The cut at 32 leaves two spaces at the
        // end, which the field shows and the model trims away.
        QTest::newRow("version cut before spaces") << QByteArray("lineEditVersion") << QString(30, 'v') + "    x"
                                                   << QString(30, 'v') + "  ";
    }

    // A paste is cut to the limit in the field and in the model, never
    // between the halves of a character.
    void pasted()
    {
        QFETCH(QByteArray, fieldName);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Project project;
        Shown page(&project.model);
        QLineEdit *edit = field(page.page, fieldName.constData());
        edit->clear();
        edit->setFocus();
        QApplication::clipboard()->setText(pasted);
        QSignalSpy changed(app(), &StandInApp::dataChanged);
        // Pastes through the keyboard shortcut because setText() would not emit textEdited, and
        // neither the limit nor the store would run.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), shown);
        const InfoModel *info = project.model.infoModel();
        // The model's copy is limited by the storing slot itself, apart from the cut in the field,
        // so both are checked.
        QCOMPARE(fieldName == "lineEditName" ? info->name : info->version, shown.trimmed());
        // The page cuts the field with setText(), which is no further edit, so even a shortened
        // paste is announced once.
        QCOMPARE(changed.count(), 1);
    }

    void typedVersionAndDescription()
    {
        Project project;
        Shown shown(&project.model);
        QSignalSpy changed(app(), &StandInApp::dataChanged);
        QSignalSpy named(app(), &StandInApp::infoNameEdited);
        QLineEdit *version = field(shown.page, "lineEditVersion");
        version->clear();
        QTest::keyClicks(version, " 2.0 ");
        QCOMPARE(project.model.infoModel()->version, QStringLiteral("2.0"));
        // " 2.0 " is five keys; the spaces count as edits although they are trimmed from the
        // stored version.
        QCOMPARE(changed.count(), 5);
        QTextEdit *text = description(shown.page);
        text->clear();
        // Unlike a line edit's clear(), emptying the text edit emits textChanged and so counts as
        // an edit. The spy is reset to count only the keys that follow.
        changed.clear();
        // The viewport does not handle keys itself, so they pass on to the text edit around it.
        QTest::keyClicks(text->viewport(), " Ofen ");
        QCOMPARE(text->toPlainText(), QStringLiteral(" Ofen "));
        QCOMPARE(project.model.infoModel()->description, QStringLiteral("Ofen"));
        QCOMPARE(changed.count(), 6);
        // Only an edit of the name emits nameEdited; version and description announce dataChanged
        // alone.
        QCOMPARE(named.count(), 0);
    }

    // Without a project the fields change and nothing else happens.
    void withoutModel()
    {
        Info page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy changed(app(), &StandInApp::dataChanged);
        QSignalSpy named(app(), &StandInApp::infoNameEdited);
        QTest::keyClicks(field(page, "lineEditName"), "Kessel");
        // The slots that cut the field do not ask for a model, so 40 typed letters still end at
        // 32.
        QTest::keyClicks(field(page, "lineEditVersion"), QString(40, 'v'));
        QTest::keyClicks(description(page)->viewport(), "Ofen");
        QCOMPARE(field(page, "lineEditName")->text(), QStringLiteral("Kessel"));
        QCOMPARE(field(page, "lineEditVersion")->text(), QString(32, 'v'));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(named.count(), 0);
        // Called directly, as no model is there to send updateTime; the slot must leave the field
        // empty.
        page.slotUpdateTime();
        QCOMPARE(field(page, "lineEditModificationTime")->text(), QString());
    }

    // Each save shows its time once, however often the same project was
    // set; the rest of the page is not filled again.
    void saveShowsItsTime()
    {
        Project project;
        Shown shown(&project.model);
        QLineEdit *modified = field(shown.page, "lineEditModificationTime");
        // With the one in Shown, the project is now set three times. Qt::UniqueConnection refuses
        // the repeated connections; otherwise a single save would be counted more than once.
        shown.page.slotSetModel(&project.model);
        emit app()->setModel(&project.model);
        int updates = 0;
        // Each update sets the field from empty; it is emptied again here.
        connect(modified, &QLineEdit::textChanged, modified, [&updates, modified](const QString &text) {
            // The clear() below emits textChanged again and comes back in here with an empty text,
            // which must not count.
            if (text.isEmpty())
                return;
            ++updates;
            // The time is shown to the second, and setText() with an unchanged text emits no
            // textChanged. Without emptying the field, a second save within the same second would
            // not be counted.
            modified->clear();
        });
        // Set from code, so the model keeps "Kessel 3"; a full refill would overwrite this marker.
        field(shown.page, "lineEditName")->setText(QStringLiteral("not filled again"));
        // Removes the time Shown filled in, so the first save also starts from an empty field. The
        // handler ignores the empty text and the count stays 0.
        modified->clear();
        QTemporaryDir dir;
        QCOMPARE(project.model.write(dir.filePath(QStringLiteral("a.qtf"))), 0);
        QCOMPARE(updates, 1);
        QCOMPARE(project.model.write(dir.filePath(QStringLiteral("a.qtf"))), 0);
        QCOMPARE(updates, 2);
        QCOMPARE(field(shown.page, "lineEditName")->text(), QStringLiteral("not filled again"));

        // The field shows the time of the save.
        disconnect(modified, &QLineEdit::textChanged, modified, nullptr);
        // Runs with the counting handler disconnected, as that would empty the field before it can
        // be compared.
        QCOMPARE(project.model.write(dir.filePath(QStringLiteral("a.qtf"))), 0);
        QCOMPARE(modified->text(), project.model.infoModel()->modified.toString("dd.MM.yyyy hh:mm:ss"));
        // A few seconds are allowed between the save and this check.
        QVERIFY(project.model.infoModel()->modified.secsTo(QDateTime::currentDateTime()) < 5);
    }

    // The language code is also part of the golden picture's file name, as in info-de.png.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("English") << "en";
    }

    // Both languages drawn in DejaVu Sans with a project shown.
    void pictures()
    {
        QFETCH(QString, language);
        // Comes before the page is built, because the form takes its texts in setupUi(). For "de"
        // this removes the English catalogue and still returns true.
        QVERIFY(InfoPane::installTranslator(language));
        const QFont before = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // The result is carried out of the block and checked last. A failing QVERIFY inside would
        // return at once and leave the font and the language changed for the tests after it.
        bool same = false;
        QString message;
        {
            // The block ends the page's life before the application font is put back.
            Project project;
            Info page;
            page.resize(869, 574);
            page.show();
            page.slotSetModel(&project.model);
            // The slots are called directly here; the null sender counts as foreign, so the fields
            // are filled.
            page.slotUpdateView(nullptr);
            const bool exposed = QTest::qWaitForWindowExposed(&page);
            // No blinking text cursor in the picture.
            if (QWidget *focus = QApplication::focusWidget())
                focus->clearFocus();
            // A window that was never exposed is not compared: same stays false and the test fails
            // with an empty message.
            if (exposed)
                same = ZebTest::widgetMatchesGolden(&page, QStringLiteral(INFO_GOLDENS "/info-%1.png").arg(language),
                                                    &message);
        }
        QApplication::setFont(before);
        InfoPane::installTranslator(QStringLiteral("de"));
        QVERIFY2(same, qPrintable(message));
    }

    void catalogue()
    {
        // Keys are the translation context, which is the page's class name, and the German source
        // text. The whole map is compared, so an extra entry fails just as an absent one does.
        QMap<QString, QString> expected;
        expected.insert(QStringLiteral("Info|Name"), QStringLiteral("Name"));
        expected.insert(QStringLiteral("Info|Version"), QStringLiteral("Version"));
        expected.insert(QStringLiteral("Info|Erzeugungsdatum"), QStringLiteral("Created"));
        expected.insert(QStringLiteral("Info|Änderungsdatum"), QStringLiteral("Modified"));
        expected.insert(QStringLiteral("Info|Beschreibung"), QStringLiteral("Description"));
        QCOMPARE(ZebTest::cataloguePairs(QStringLiteral(":/InfoPane/data/res/InfoPane_en.qm")), expected);
    }

    // The library shows the page and its entry class, nothing else.
    void exports()
    {
        const QString library = QStringLiteral(ZEB_BIN_DIR "/libInfoPane.so");
        // An empty list means that no exported symbol falls outside the two classes.
        QCOMPARE(ZebTest::foreignExports(library, {"Info", "InfoPane"}), QStringList());
        // The mangled name of InfoPane::installTranslator(const QString &). It shows that the
        // entry point really is exported, which an empty list above would not prove.
        QVERIFY(ZebTest::definedExports(library).contains(QStringLiteral("_ZN8InfoPane17installTranslatorERK7QString")));
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included after the class definition.
ZEB_TEST_CLASS(TestInfo)
#include "tst_info.moc"
