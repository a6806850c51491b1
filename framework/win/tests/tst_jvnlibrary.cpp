/*
 * Tests loading shared libraries by path and by name, and the string conversions between narrow
 * and wide. The library tests use the built libJvnCore.so as a real module and look up its
 * functions. The conversion tests are table driven, and the widening one switches the C locale for
 * the duration of the call.
 */
#include "zebtest.h"

#include "jvnlibrary.h"
#include "jvnstring.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>

// Lets std::wstring be used as a column type in the test tables.
Q_DECLARE_METATYPE(std::wstring)

class TestJvnLibrary : public QObject
{
    Q_OBJECT

private slots:
    void loadByPath()
    {
        void *module = JvnLibrary::load(ZEB_BIN_DIR "/libJvnCore.so");
        QVERIFY(module);
        QVERIFY(JvnLibrary::proc(module, "thrdTime"));
        QVERIFY(!JvnLibrary::proc(module, "noSuchFunction"));
        // Null is a tolerated argument for both proc() and free(): the result is false and nothing
        // crashes.
        QVERIFY(!JvnLibrary::proc(nullptr, "thrdTime"));
        QVERIFY(JvnLibrary::free(module));
        QVERIFY(!JvnLibrary::free(nullptr));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("missing") << QByteArray("/nonexistent/libNothing.so");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a library") << QByteArray(ZEB_SOURCE_DIR "/CMakeLists.txt");
        // Longer than the usual Linux path limit of 4096 bytes, so the load has to fail cleanly.
        QTest::newRow("over-long") << QByteArray(ZEB_BIN_DIR "/" + QByteArray(5000, 'a'));
    }

    void refused()
    {
        QFETCH(QByteArray, path);
        // The empty row is tried twice, here as a null pointer and below as an empty string.
        QVERIFY(!JvnLibrary::load(path.isEmpty() ? nullptr : path.constData()));
        QVERIFY(!JvnLibrary::load(path.constData()));
    }

    // The development place is tried only when the first one fails.
    void loadByName()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath("tool/bin"));
        QVERIFY(QDir(tmp.path()).mkpath("Dev/release"));
        // The only libDev.so is this link, two levels above tool/bin and then in Dev/release.
        // Loading "Dev" from tool/bin can thus succeed only through the development place.
        QVERIFY(QFile::link(ZEB_BIN_DIR "/libJvnCore.so", tmp.path() + "/Dev/release/libDev.so"));
        const QByteArray bin = QFile::encodeName(tmp.path() + "/tool/bin");

        void *first = JvnLibrary::load(ZEB_BIN_DIR, "JvnCore");
        QVERIFY(first);
        void *second = JvnLibrary::load(bin.constData(), "Dev");
        QVERIFY(second);
        QVERIFY(JvnLibrary::proc(second, "thrdCreate"));
        // Neither tool/bin nor a JvnCore/release folder exists with this library below the
        // temporary folder, so both places fail.
        QVERIFY(!JvnLibrary::load(bin.constData(), "JvnCore"));
        QVERIFY(!JvnLibrary::load(bin.constData(), QByteArray(5000, 'n').constData()));
        QVERIFY(!JvnLibrary::load(nullptr, "JvnCore"));
        JvnLibrary::free(second);
        JvnLibrary::free(first);
    }

    void fromWide_data()
    {
        QTest::addColumn<std::wstring>("wide");
        QTest::addColumn<QByteArray>("narrow");
        QTest::newRow("ascii") << std::wstring(L"abc") << QByteArray("abc");
        QTest::newRow("latin-1") << std::wstring(L"\u00e4\u00ff") << QByteArray("\xe4\xff");
        QTest::newRow("euro") << std::wstring(L"1\u20ac") << QByteArray("1\xac");
        // The length is given because the second byte is zero and would otherwise end the array.
        QTest::newRow("outside BMP") << std::wstring(L"\U0001F600") << QByteArray("\x3d\x00", 2);
        QTest::newRow("empty") << std::wstring() << QByteArray();
    }

    void fromWide()
    {
        QFETCH(std::wstring, wide);
        QFETCH(QByteArray, narrow);
        const std::string result = JvnString::fromWide(wide);
        QCOMPARE(QByteArray(result.data(), int(result.size())), narrow);
    }

    void toWide_data()
    {
        QTest::addColumn<QByteArray>("narrow");
        QTest::addColumn<std::wstring>("wide");
        QTest::newRow("ascii") << QByteArray("abc") << std::wstring(L"abc");
        QTest::newRow("utf-8") << QByteArray("\xc3\xa4\xe2\x82\xac") << std::wstring(L"\u00e4\u20ac");
        QTest::newRow("zero ends") << QByteArray("ab\0cd", 5) << std::wstring(L"ab");
        // The literal is split because "\xffcd" would be read as one long hex escape.
        QTest::newRow("invalid ends") << QByteArray("ab\xff" "cd") << std::wstring(L"ab");
        // E2 82 are the first two of the three bytes of the euro sign, so the sequence is
        // incomplete, not invalid.
        QTest::newRow("cut sequence") << QByteArray("ab\xe2\x82") << std::wstring(L"ab");
        QTest::newRow("empty") << QByteArray() << std::wstring();
    }

    void toWide()
    {
        QFETCH(QByteArray, narrow);
        QFETCH(std::wstring, wide);
        // Copied into a string, since a later setlocale call may overwrite the returned text.
        const std::string old = std::setlocale(LC_CTYPE, nullptr);
        QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8"));
        const std::wstring result = JvnString::toWide(std::string(narrow.constData(), narrow.size()));
        // Restored before the check, because a failing QVERIFY returns at once and would leave the
        // changed locale to later tests.
        std::setlocale(LC_CTYPE, old.c_str());
        QVERIFY(result == wide);
    }
};

ZEB_TEST_CLASS(TestJvnLibrary)
#include "tst_jvnlibrary.moc"
