// BoardIo1 loaded as the runtime would load it: the board table through its
// 13 exports, and nothing else exported (nm).

#include "boardcases.h"
#include "zebtest.h"

#include <dlfcn.h>

namespace {
// ZEB_BIN_DIR is a string literal supplied by the build, so it joins the file name at compile
// time.
const QString boardPath = QStringLiteral(ZEB_BIN_DIR "/libBoardIo1.so");
}

// Works on the built shared library through dlopen and dlsym, so the exported C names are tested
// along with the behaviour behind them. Qt Test runs initTestCase first, and the other slots
// depend on the function table it fills.
class TestBoardIo1 : public QObject
{
    Q_OBJECT

private:
    void *m_handle = nullptr;
    BoardCalls m_calls;

    // F is deduced from the table field, so the cast takes that field's own signature. Nothing
    // checks it against the library's definition: a changed parameter list has to be changed in
    // both places.
    template <typename F>
    bool resolve(F &f, const char *name)
    {
        f = reinterpret_cast<F>(dlsym(m_handle, name));
        return f != nullptr;
    }

private slots:
    void initTestCase()
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at the first call, and
        // RTLD_LOCAL keeps the library's hw names from serving libraries loaded later.
        m_handle = dlopen(boardPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_handle, dlerror());
        QVERIFY(resolve(m_calls.init, "hwInit"));
        QVERIFY(resolve(m_calls.setLed, "hwSetLed"));
        QVERIFY(resolve(m_calls.setDisplayBrightness, "hwSetDisplayBrightness"));
        QVERIFY(resolve(m_calls.setRelais, "hwSetRelais"));
        QVERIFY(resolve(m_calls.setDigitalIsOutput, "hwSetDigitalIsOutput"));
        QVERIFY(resolve(m_calls.setDigital, "hwSetDigital"));
        QVERIFY(resolve(m_calls.getDigital, "hwGetDigital"));
        QVERIFY(resolve(m_calls.getKey, "hwGetKey"));
        QVERIFY(resolve(m_calls.readCardinfo, "hwReadCardinfo"));
        QVERIFY(resolve(m_calls.readBoardtemp, "hwReadBoardtemp"));
        QVERIFY(resolve(m_calls.keyboardThreadFunc, "hwKeyboardThreadFunc"));
        QVERIFY(resolve(m_calls.reboot, "hwReboot"));
        QVERIFY(resolve(m_calls.sync, "hwSync"));
        // The runtime's spellings are not there.
        QVERIFY(!dlsym(m_handle, "hwReadCardInfo"));
        QVERIFY(!dlsym(m_handle, "hwReadBoardTemp"));
    }

    void board_data() { addBoardCases(); }
    void board()
    {
        // Each row from board_data carries its steps as text; an empty result means that the case
        // passed, otherwise it holds the message to show.
        QFETCH(QString, steps);
        const QString problem = runBoardCase(m_calls, steps);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void nullPointersRefused()
    {
        QCOMPARE(m_calls.readCardinfo(0, nullptr), -1);
        QCOMPARE(m_calls.readBoardtemp(nullptr), -1);
    }

    void exportsExactly13()
    {
        const QStringList names = ZebTest::definedExports(boardPath);
        QStringList expected = {"hwInit", "hwSetLed", "hwSetDisplayBrightness", "hwSetRelais",
                                "hwSetDigitalIsOutput", "hwSetDigital", "hwGetDigital", "hwGetKey",
                                "hwKeyboardThreadFunc", "hwReboot", "hwSync", "hwReadCardinfo", "hwReadBoardtemp"};
        // The list comparison depends on order, so the expected names are sorted rather than kept
        // in the grouping above.
        expected.sort();
        QCOMPARE(names, expected);
    }
};

ZEB_TEST_CLASS(TestBoardIo1)
#include "tst_boardio1.moc"
