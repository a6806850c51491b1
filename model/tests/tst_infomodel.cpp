// The project information: the length limit of its texts, the announcement
// of every new modification time, and the file attribute that older files
// still carry.

#include "zebtest.h"

#include "infomodel.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestInfoModel : public QObject
{
    Q_OBJECT

private slots:
    void limitText_data()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
        const QString a63 = QString(63, QLatin1Char('a'));
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "Anlage" << 64 << "Anlage";
        // The limit counts UTF-16 units and is inclusive: 64 units at a limit of 64 come back
        // untouched, while 70 lose the last six.
        QTest::newRow("exactly the limit") << QString(64, 'x') << 64 << QString(64, 'x');
        QTest::newRow("cut") << QString(70, 'x') << 64 << QString(64, 'x');
        QTest::newRow("empty") << QString() << 32 << QString();
        QTest::newRow("umlauts count as one") << QString::fromUtf8("ÄÖÜäöüß") << 7 << QString::fromUtf8("ÄÖÜäöüß");
        // 63 letters and the pair make 65 units. A plain cut at 64 would keep the first half of
        // the pair, so the result falls back to 63 units.
        QTest::newRow("pair across the limit goes whole") << a63 + emoji << 64 << a63;
        // Here the pair sits at units 63 and 64, so the cut drops just the "b".
        QTest::newRow("pair within the limit stays whole") << a63.left(62) + emoji + "b" << 64 << a63.left(62) + emoji;
        QTest::newRow("pair that fits") << a63.left(62) + emoji << 64 << a63.left(62) + emoji;
        QTest::newRow("zero limit") << "abc" << 0 << QString();
        QTest::newRow("negative limit") << "abc" << -1 << QString();
    }

    void limitText()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        const QString limited = InfoModel::limitText(text, limit);
        QCOMPARE(limited, expected);
        // A high surrogate in last place would be half a character. The empty case is tested first
        // because back() needs a string with at least one unit.
        QVERIFY(limited.isEmpty() || !limited.back().isHighSurrogate());
    }

    // Every save sets the modification time and says so once, however
    // often the file is written; a new project says so too.
    void everySaveAnnouncesItsTime()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        // The spy has to exist before create(), whose own announcement is the first one counted.
        QSignalSpy spy(model.infoModel(), &InfoModel::updateTime);
        QCOMPARE(model.create(), 0);
        QCOMPARE(spy.count(), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.qtf"));
        const QDateTime before = model.infoModel()->modified;
        // Without the pause both times could fall into the same millisecond, and the strict
        // comparison below would fail.
        QTest::qWait(20);
        QCOMPARE(model.write(path), 0);
        QCOMPARE(spy.count(), 2);
        QVERIFY(model.infoModel()->modified > before);
        QCOMPARE(model.write(path), 0);
        QCOMPARE(spy.count(), 3);
    }

    // The attribute is written no more, and a file that still has one
    // opens with everything else read.
    void oldLimitAttributeIsSkipped()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        model.infoModel()->name = QStringLiteral("Kessel");
        model.infoModel()->version = QStringLiteral("2.1");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.qtf"));
        QCOMPARE(model.write(path), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray data = file.readAll();
        file.close();
        QVERIFY(!data.contains("limitText"));
        // The replacement below searches for exactly these bytes. Were the name not the first
        // attribute, replace() would change nothing and the test would read an ordinary file.
        QVERIFY(data.contains("<info name=\"Kessel\""));
        data.replace("<info name=\"Kessel\"", "<info limitText=\"64\" name=\"Kessel\"");
        const QString old = dir.filePath(QStringLiteral("old.qtf"));
        QFile out(old);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(data);
        // Closing flushes the bytes to disk before the second model reads them.
        out.close();

        ProjectModel other(static_cast<Simulation *>(nullptr));
        TestCatalog::install(other);
        QCOMPARE(other.read(old), 0);
        QCOMPARE(other.infoModel()->name, QStringLiteral("Kessel"));
        QCOMPARE(other.infoModel()->version, QStringLiteral("2.1"));
        // The time comes from the file: reading may neither stamp a new one nor round the stored
        // one.
        QCOMPARE(other.infoModel()->modified, model.infoModel()->modified);
    }
};

ZEB_TEST_CLASS(TestInfoModel)
#include "tst_infomodel.moc"
