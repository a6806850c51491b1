// The display's firmware version style.

#include "hmiversiontext.h"
#include "zebtest.h"

using namespace HmiLib2;

// Checks how four numbers become a version text, one table row per case. The suffix decides the
// form: up to 0 it adds nothing, 99 gives a bare Beta, other values up to 100 give a numbered
// Beta, and from 101 on it is a service number that replaces the build.
class TestVersionText : public QObject
{
    Q_OBJECT

private slots:
    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<int>("suffix");
        QTest::addColumn<QString>("text");
        QTest::newRow("release") << 1 << 2 << 3 << 0 << "1.2.3";
        QTest::newRow("negative suffix") << 1 << 2 << 3 << -5 << "1.2.3";
        QTest::newRow("beta 5") << 1 << 2 << 3 << 5 << "1.2.3.5 Beta";
        QTest::newRow("beta 1") << 1 << 2 << 3 << 1 << "1.2.3.1 Beta";
        QTest::newRow("beta 98") << 1 << 2 << 3 << 98 << "1.2.3.98 Beta";
        QTest::newRow("plain beta") << 1 << 2 << 3 << 99 << "1.2.3 Beta";
        // The upper edge of the numbered betas; one more starts the SR form.
        QTest::newRow("beta 100") << 1 << 2 << 3 << 100 << "1.2.3.100 Beta";
        QTest::newRow("SR1") << 1 << 2 << 3 << 101 << "1.2 SR1";
        // 127 - 100 = 27, and the build number 7 is dropped.
        QTest::newRow("SR27") << 2 << 10 << 7 << 127 << "2.10 SR27";
        QTest::newRow("minus signs") << -1 << -2 << -3 << 0 << "-1.-2.-3";
        QTest::newRow("signed byte range") << -128 << 127 << -128 << -128 << "-128.127.-128";
        QTest::newRow("no leading zeros") << 0 << 0 << 0 << 0 << "0.0.0";
    }
    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(int, suffix);
        QFETCH(QString, text);
        QCOMPARE(HmiLib2::versionText(major, minor, build, suffix), text);
    }
};

ZEB_TEST_CLASS(TestVersionText)

#include "tst_versiontext.moc"
