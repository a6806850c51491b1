// The picture cache against a device project with PNG members made by
// ImageMagick: order, capacity, refusals.

#include "hmipicturelist.h"
#include "hmitestfiles.h"
#include "zebtest.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace HmiLib2;

// initTestCase() writes one project that the tests then read through lists of their own. Pictures
// 1 to 17 are as wide as their number, so a width tells which picture came back; 40 to 44 probe
// the size limit and damaged content.
class TestHmiPictureList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_project;

    // Returns an empty string if the program fails or takes longer than 60 seconds. The "PNG32:"
    // prefix fixes the output format to RGBA, whatever the program would choose for a single
    // colour.
    QString png(const QString &name, const QString &size)
    {
        const QString path = m_dir.filePath(name);
        QProcess convert;
        convert.start(ZebTest::requireProgram(QStringLiteral("convert")),
                      {QStringLiteral("-size"), size, QStringLiteral("xc:red"), QStringLiteral("PNG32:") + path});
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QJsonObject members;
        // Picture n is n pixels wide.
        for (int n = 1; n <= 17; ++n) {
            const QString file = png(QStringLiteral("%1.png").arg(n), QStringLiteral("%1x2").arg(n));
            QVERIFY(!file.isEmpty());
            members.insert(QStringLiteral("%1.png").arg(n), file);
        }
        // The limit is 4096 pixels in either direction: 40 lies exactly on it, while 41 and 42
        // exceed it by one in width and in height.
        members.insert(QStringLiteral("40.png"), png(QStringLiteral("40.png"), QStringLiteral("4096x1")));
        members.insert(QStringLiteral("41.png"), png(QStringLiteral("41.png"), QStringLiteral("4097x1")));
        members.insert(QStringLiteral("42.png"), png(QStringLiteral("42.png"), QStringLiteral("1x4097")));
        const QString cut = m_dir.filePath(QStringLiteral("cut.png"));
        QFile::copy(members.value(QStringLiteral("17.png")).toString(), cut);
        QFile cutFile(cut);
        // A PNG starts with 8 signature bytes and a header chunk whose size fields end well before
        // byte 30. The cut file thus still states a valid size but has no pixel data, so checking
        // the header alone would accept it.
        QVERIFY(cutFile.resize(30));
        members.insert(QStringLiteral("43.png"), cut);
        const QString text = m_dir.filePath(QStringLiteral("text.png"));
        QFile textFile(text);
        QVERIFY(textFile.open(QIODevice::WriteOnly));
        textFile.write("GIF89a not a png");
        // Closed here because writeProject() reads the file while this object is still in scope;
        // buffered text might otherwise be missing.
        textFile.close();
        members.insert(QStringLiteral("44.png"), text);
        m_project = m_dir.filePath(QStringLiteral("project.qdf"));
        QVERIFY(HmiTest::writeProject({{QStringLiteral("out"), m_project},
                                       {QStringLiteral("records"), QJsonArray()},
                                       {QStringLiteral("members"), members}}));
    }

    void newestFirstAndCapacity()
    {
        HmiPictureList list;
        list.setFileName(m_project);
        QCOMPARE(list.pixmap(3).width(), 3);
        QCOMPARE(list.pixmap(1).width(), 1);
        QCOMPARE(list.pixmap(2).height(), 2);
        // Loaded in the order 3, 1, 2 and listed newest first.
        QCOMPARE(list.cachedNumbers(), (QList<int>{2, 1, 3}));
        // A hit does not move.
        QCOMPARE(list.pixmap(3).width(), 3);
        QCOMPARE(list.cachedNumbers(), (QList<int>{2, 1, 3}));

        list.clear();
        // Seventeen pictures go into sixteen places: 17 down to 2 remain, and 1, the oldest, has
        // been dropped.
        for (int n = 1; n <= 17; ++n)
            QCOMPARE(list.pixmap(n).width(), n);
        QList<int> expected;
        for (int n = 17; n >= 2; --n)
            expected << n;
        QCOMPARE(list.cachedNumbers(), expected);
        // Picture 1 has to be loaded again. It goes to the front and pushes out 2, which was then
        // the oldest.
        QCOMPARE(list.pixmap(1).width(), 1);
        QCOMPARE(list.cachedNumbers().first(), 1);
        QVERIFY(!list.cachedNumbers().contains(2));

        // Setting the file name empties the cache even if the name is unchanged, so pictures of a
        // former project cannot remain.
        list.setFileName(m_project);
        QVERIFY(list.cachedNumbers().isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("file");
        QTest::newRow("missing member") << 99 << true;
        QTest::newRow("negative number") << -1 << true;
        QTest::newRow("4097 wide") << 41 << true;
        QTest::newRow("4097 high") << 42 << true;
        QTest::newRow("cut PNG") << 43 << true;
        QTest::newRow("not a PNG") << 44 << true;
        QTest::newRow("missing project") << 1 << false;
    }

    // A refused picture gives a null pixmap and takes no place in the cache, so failures cannot
    // push out good pictures.
    void refused()
    {
        QFETCH(int, number);
        QFETCH(bool, file);
        HmiPictureList list;
        list.setFileName(file ? m_project : m_dir.filePath(QStringLiteral("missing.qdf")));
        QVERIFY(list.pixmap(number).isNull());
        QVERIFY(list.cachedNumbers().isEmpty());
    }

    void largestAccepted()
    {
        HmiPictureList list;
        list.setFileName(m_project);
        QCOMPARE(list.pixmap(40).size(), QSize(4096, 1));
        QCOMPARE(list.cachedNumbers(), QList<int>{40});
    }
};

ZEB_TEST_CLASS(TestHmiPictureList)
#include "tst_hmipicturelist.moc"
