// The level box: its parts and text, the login on the numeric pad against
// the level codes of the HMI file, the level written through the data
// client, and its endings.

#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmiresponder.h"
#include "hmilabel.h"
#include "hmilevelbox.h"
#include "hmilanguage.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"
#include "padstestsupport.h"
#include "zebtest.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

using namespace HmiLib2;
using namespace PadsTest;

namespace {

// Codes of levels 1–3 in the HMI file's system values.
void setCodes(quint32 one, quint32 two, quint32 three)
{
    const quint32 codes[3] = {one, two, three};
    // The array starts with level 1, so codes[0] belongs to level 1 and codes[2] to level 3.
    QVERIFY(hmiElementCreateTable(1, 0, codes) == 0);
}

HmiPictureButton *button(QWidget *box, const char *name)
{
    return box->findChild<HmiPictureButton *>(QString::fromLatin1(name));
}

// The pad is a child of the box and exists only while a login is open; otherwise the result is
// null.
HmiNumPad *loginPad(QWidget *box)
{
    return box->findChild<HmiNumPad *>();
}

// The level words the box wrote to register 249.
QList<int> levelWrites(HmiResponder &responder)
{
    // Each write is a register with its bytes, high byte first: 00 03 gives level 3. Writes to
    // other registers or of another length are skipped.
    QList<int> levels;
    for (const auto &write : responder.writes())
        if (write.first == 249 && write.second.size() == 2)
            levels << (quint8(write.second[0]) << 8 | quint8(write.second[1]));
    return levels;
}

// Hands the keys to the pad's slot by their text, without mouse events or key positions, and ends
// the entry with OK.
void type(HmiNumPad *pad, const QString &digits)
{
    for (const QChar c : digits)
        pad->slotButtonReleased(QString(c));
    pad->slotButtonReleased(QStringLiteral("OK"));
}

} // namespace

// Runs the level box against a real client connection to an HmiResponder that stands in for the
// other side. The tests press the box's buttons, enter codes on its numeric pad, and then look at
// the finished signal, the client's level and the writes the responder recorded. The connection is
// shared by all tests, so init() resets the level registers each time. The box closes and deletes
// itself through the event loop, which is why it is held in a QPointer and awaited.
class TestHmiLevelBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpDisplay();
        // The responder has to run before the client connects to its path, and the data client is
        // created once the connection stands.
        QVERIFY(m_responder.start());
        m_client.reset(new HmiClient);
        m_client->connectToServer(m_responder.path());
        QVERIFY(m_client->isConnected());
        m_data.reset(new HmiDataClient);
        QCOMPARE(HmiDataClient::instance(), m_data.get());
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase().
        m_data.reset();
        m_client.reset();
        m_responder.stop();
    }
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Base level 0, current level 0.
        QVERIFY(m_responder.setWords(246, {6, 0, 0, 0, 0, 0}));
        QCOMPARE(m_data->readStatus(), 6);
        // Done after the status has been read, so that levelWrites() sees only what the test
        // itself causes.
        QVERIFY(m_responder.clear());
    }

    void parts()
    {
        Screen screen;
        // The screen owns the box as its parent and deletes it at the end of the test.
        auto *box = new HmiLevelBox(&screen);
        box->setLevels(1, 2);
        box->show();
        QCOMPARE(box->objectName(), QStringLiteral("HmiLevelBox"));
        QCOMPARE(box->geometry(), screen.rect());
        auto *label = box->findChild<HmiLabel *>();
        QCOMPARE(label->geometry(), QRect(20, 40, 280, 120));
        QCOMPARE(label->text(), QStringLiteral("Zugangsebene nicht\nhinreichend.\nAktuelle Ebene = 1\n"
                                               "Erforderliche Ebene = 2\n"));
        QCOMPARE(button(box, "buttonLogin")->geometry(), QRect(30, 145, 123, 45));
        QCOMPARE(button(box, "buttonCancel")->geometry(), QRect(167, 145, 123, 45));
        // This place overlaps both other buttons, so OK is shown only when they are hidden;
        // setLoginVisible() swaps them.
        QCOMPARE(button(box, "buttonOk")->geometry(), QRect(110, 140, 100, 45));
        QCOMPARE(button(box, "buttonLogin")->text(), QStringLiteral("Anmelden"));
        QCOMPARE(button(box, "buttonCancel")->text(), QStringLiteral("Abbrechen"));
        // The screen itself is not shown, so isVisible() would be false for every button.
        // isVisibleTo() asks only about the levels up to the box.
        QVERIFY(button(box, "buttonLogin")->isVisibleTo(box));
        QVERIFY(button(box, "buttonCancel")->isVisibleTo(box));
        QVERIFY(!button(box, "buttonOk")->isVisibleTo(box));
        box->setLoginVisible(false);
        QVERIFY(!button(box, "buttonLogin")->isVisibleTo(box));
        QVERIFY(!button(box, "buttonCancel")->isVisibleTo(box));
        QVERIFY(button(box, "buttonOk")->isVisibleTo(box));
    }

    void english()
    {
        QVERIFY(HmiLanguage::instance()->setLanguage(1));
        Screen screen;
        auto *box = new HmiLevelBox(&screen);
        box->setLevels(0, 3);
        QCOMPARE(box->findChild<HmiLabel *>()->text(),
                 QStringLiteral("Access level not\nsufficient.\nCurrent level = 0\nRequired level = 3"));
        QCOMPARE(button(box, "buttonLogin")->text(), QStringLiteral("Login"));
        QCOMPARE(button(box, "buttonCancel")->text(), QStringLiteral("Cancel"));
        button(box, "buttonLogin")->click();
        QCOMPARE(titleOf(loginPad(box)), QStringLiteral("Password (Current = 0)"));
        // The language is shared by the whole program, and the other tests expect the German
        // texts.
        QVERIFY(HmiLanguage::instance()->setLanguage(0));
    }

    void endings_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("button");
        QTest::newRow("OK without login") << false << "buttonOk";
        QTest::newRow("Abbrechen") << true << "buttonCancel";
    }
    void endings()
    {
        QFETCH(bool, login);
        QFETCH(QString, button);
        Screen screen;
        QPointer<HmiLevelBox> box = new HmiLevelBox(&screen);
        box->setLevels(1, 2);
        box->setLoginVisible(login);
        box->show();
        QSignalSpy finished(box.data(), &HmiLevelBox::finished);
        // The column variable hides the helper button() in this scope, hence the direct search.
        box->findChild<HmiPictureButton *>(button)->click();
        QCOMPARE(finished.count(), 1);
        // 0 reports an ending without a granted level; a successful login reports 1.
        QCOMPARE(finished[0][0].toInt(), 0);
        QTRY_VERIFY(box.isNull());
    }

    // Touches off the buttons stop at the box.
    void coversTheScreen()
    {
        // A plain widget passes mouse events it ignores on to its parent, so the screen's counters
        // stay at 0 only if the box accepts them.
        Screen screen;
        screen.show();
        auto *box = new HmiLevelBox(&screen);
        box->setLevels(1, 2);
        box->show();
        for (const QPoint &p : {QPoint(2, 2), QPoint(160, 120), QPoint(300, 230)}) {
            QTest::mousePress(box, Qt::LeftButton, {}, p);
            QTest::mouseRelease(box, Qt::LeftButton, {}, p);
        }
        QCOMPARE(screen.presses + screen.releases, 0);
    }

    // A code counts only if its level reaches the required one, and the granted level is the
    // higher of that level and the base level.
    void login_data()
    {
        QTest::addColumn<int>("required");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("granted"); // -1: refused
        QTest::newRow("level 2 code") << 2 << "22" << 0 << 2;
        QTest::newRow("level 3 code") << 2 << "33" << 0 << 3;
        QTest::newRow("base above") << 2 << "33" << 5 << 5;
        // The base level is 1 here; the flag 0x8000 must not count as part of it, or it would
        // exceed every code's level.
        QTest::newRow("base below, flag set") << 2 << "22" << (0x8000 | 1) << 2;
        QTest::newRow("level 1 code refused") << 2 << "11" << 0 << -1;
        QTest::newRow("required 3, level 2 refused") << 3 << "22" << 0 << -1;
        QTest::newRow("required 1") << 1 << "11" << 0 << 1;
        QTest::newRow("unknown") << 2 << "99" << 0 << -1;
        // Codes exist for levels 1 to 3 only, so no entry can satisfy a required level 5.
        QTest::newRow("required above 3") << 5 << "33" << 0 << -1;
    }
    void login()
    {
        QFETCH(int, required);
        QFETCH(QString, entry);
        QFETCH(int, base);
        QFETCH(int, granted);
        setCodes(11, 22, 33);
        // Register 248 holds the base level. The client has to read it before the login, as the
        // granted level depends on it.
        QVERIFY(m_responder.setWords(248, {base}));
        QCOMPARE(m_data->readStatus(), 6);
        QVERIFY(m_responder.clear());
        HmiDataClient *client = m_data.get();
        Screen screen;
        QPointer<HmiLevelBox> box = new HmiLevelBox(&screen);
        box->setLevels(0, required);
        box->show();
        QSignalSpy finished(box.data(), &HmiLevelBox::finished);
        button(box, "buttonLogin")->click();
        QPointer<HmiNumPad> pad = loginPad(box);
        QVERIFY(pad);
        QCOMPARE(titleOf(pad), QStringLiteral("Passwort (Aktuell = 0)"));
        QCOMPARE(pad->text(), QString());
        type(pad, entry);
        if (granted < 0) {
            QCOMPARE(messages(pad), QStringList{QStringLiteral("Falsches Passwort")});
            QCOMPARE(pad->text(), QString());
            // The box ends through the event loop, so a wrong ending would show only after some
            // time in it.
            QTest::qWait(20);
            QCOMPARE(finished.count(), 0);
            QVERIFY(box);
            QCOMPARE(client->currentLevel(), 0);
            QCOMPARE(levelWrites(m_responder), QList<int>());
            return;
        }
        // The level follows after the pad has closed.
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), 1);
        QCOMPARE(client->currentLevel(), granted);
        QCOMPARE(levelWrites(m_responder), QList<int>{granted});
        // The responder's register must hold the level too, not just the client's own record of
        // it.
        QCOMPARE(m_responder.words(249, 1), QVector<int>{granted});
        QTRY_VERIFY(box.isNull());
    }

    // Equal codes: the highest level is granted, the box ends once.
    void equalCodes()
    {
        setCodes(11, 22, 22);
        HmiDataClient *client = m_data.get();
        Screen screen;
        QPointer<HmiLevelBox> box = new HmiLevelBox(&screen);
        box->setLevels(0, 2);
        QSignalSpy finished(box.data(), &HmiLevelBox::finished);
        button(box, "buttonLogin")->click();
        type(loginPad(box), QStringLiteral("22"));
        QTRY_VERIFY(box.isNull());
        // Leaves time for a second finished signal, which a match for each of the two equal codes
        // could cause.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(client->currentLevel(), 3);
        QCOMPARE(levelWrites(m_responder), QList<int>{3});
    }

    void escapeReturnsToTheBox()
    {
        setCodes(11, 22, 33);
        Screen screen;
        QPointer<HmiLevelBox> box = new HmiLevelBox(&screen);
        box->setLevels(1, 2);
        box->show();
        QSignalSpy finished(box.data(), &HmiLevelBox::finished);
        button(box, "buttonLogin")->click();
        QPointer<HmiNumPad> pad = loginPad(box);
        pad->slotButtonReleased(QStringLiteral("ESC"));
        // The old pad has to be gone before the second login, or loginPad() could find it instead
        // of a new one.
        QTRY_VERIFY(pad.isNull());
        QTest::qWait(20);
        QVERIFY(box);
        // The screen is not shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the box itself was hidden.
        QVERIFY(!box->isHidden());
        QCOMPARE(finished.count(), 0);
        // A second login opens a new pad.
        button(box, "buttonLogin")->click();
        QVERIFY(loginPad(box));
    }

    void picture()
    {
        Screen screen;
        screen.show();
        auto *box = new HmiLevelBox(&screen);
        box->setLevels(1, 2);
        box->show();
        QString message;
        // The whole screen is compared, so the box's place on it counts too.
        QVERIFY2(matchesGolden(grab(&screen), QStringLiteral("levelbox"), &message), qPrintable(message));
    }

private:
    // Members are destroyed in reverse order, so the data client goes before the connection and
    // the responder last, even if cleanupTestCase() did not run.
    HmiResponder m_responder;
    std::unique_ptr<HmiClient> m_client;
    std::unique_ptr<HmiDataClient> m_data;
};

ZEB_TEST_CLASS(TestHmiLevelBox)
#include "tst_hmilevelbox.moc"
