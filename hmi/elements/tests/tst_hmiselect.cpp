// The select element as the project model drives it (the element host):
// its value list as the lines the device reads, and its preview, which
// shows the word for selection whatever the list holds. Its items, its
// other lines, its alignments and its default preview are tested with the
// other elements'.

#include "elementhost.h"
#include "looktestsupport.h"
#include "messagelog.h"
#include "zebtest.h"

namespace {

// The lines of the list: the count and the entries, lines 10 on.
QStringList listPart(const QStringList &lines)
{
    return lines.mid(9, lines.size() - 13);
}

} // namespace

class TestHmiSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void cleanup()
    {
        ElementHost::library().setLanguage(L"DE");
    }

    void listLines_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("default") << "1=Wert 1;2=Wert 2"
                                 << QStringList{"S:2", "T:1=Wert 1\tlist\t0", "T:2=Wert 2\tlist\t1"};
        QTest::newRow("empty: one empty entry") << "" << QStringList{"S:1", "T:\tlist\t0"};
        QTest::newRow("trailing semicolon") << "a;b;" << QStringList{"S:3", "T:a\tlist\t0", "T:b\tlist\t1", "T:\tlist\t2"};
        QTest::newRow("only semicolons") << ";;" << QStringList{"S:3", "T:\tlist\t0", "T:\tlist\t1", "T:\tlist\t2"};
        // As written: not trimmed, without "=" and with place markers kept.
        QTest::newRow("as written") << " 5 = Wort ;7;1=%1 %2;=leer"
                                    << QStringList{"S:4", "T: 5 = Wort \tlist\t0", "T:7\tlist\t1",
                                                   "T:1=%1 %2\tlist\t2", "T:=leer\tlist\t3"};
        QTest::newRow("duplicates kept") << "1=Ein;1=An" << QStringList{"S:2", "T:1=Ein\tlist\t0", "T:1=An\tlist\t1"};
        QStringList twelve{"S:12"};
        QStringList entries;
        for (int i = 0; i < 12; ++i) {
            entries << QStringLiteral("%1=Stufe %1").arg(i);
            twelve << QStringLiteral("T:%1=Stufe %1\tlist\t%1").arg(i);
        }
        QTest::newRow("twelve entries") << entries.join(';') << twelve;
    }

    void listLines()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, lines);
        ElementHost host(710);
        QVERIFY(host.set("list", list));
        const QStringList compiled = host.compile();
        QCOMPARE(compiled.size(), 13 + lines.size());
        QCOMPARE(listPart(compiled), lines);
        // The links and the level follow the list.
        QCOMPARE(compiled.mid(compiled.size() - 4), (QStringList{"V:", "V:", "V:", "S:0"}));
    }

    void previewWhateverTheList()
    {
        ElementHost host(710);
        const QImage image = host.draw();
        QVERIFY(!image.isNull());
        for (const QString &list : {QString(), QStringLiteral("9=Neun"), QStringLiteral("1=Auswahl;2=x")}) {
            host.set("list", list);
            QCOMPARE(host.draw(), image);
        }
        // The word of the language chosen when drawn.
        ZebTest::MessageLog log;
        ElementHost::library().setLanguage(L"en");
        QVERIFY(host.draw() != image);
        QCOMPARE(log.messages(), QStringList());
        ElementHost::library().setLanguage(L"de");
        QCOMPARE(host.draw(), image);
    }

    void lookWithoutNumbers()
    {
        // The colours come from the keys without a number; a transparent
        // frame is drawn in the background's colour.
        ElementHost host(710);
        const QColor cream(255, 255, 224);
        const QColor red(200, 0, 0);
        host.set("backColor", cream);
        host.set("frameColor", QColor(200, 0, 0, 0));
        const QList<QPoint> points{{0, 0}, {63, 31}, {62, 30}, {2, 2}};
        QCOMPARE(HmiLookTest::probe(host.draw(), points), QVector<QColor>(points.size(), cream).toList());
        host.set("frameColor", red);
        QCOMPARE(HmiLookTest::probe(host.draw(), points), (QList<QColor>{red, red, cream, cream}));
        // The text in its colour: no dark ink in yellow.
        host.set("textColor", QColor(255, 255, 0));
        QVERIFY(HmiLookTest::inkBox(host.draw().copy(1, 1, 62, 30)).isNull());
    }
};

ZEB_TEST_CLASS(TestHmiSelect)

#include "tst_hmiselect.moc"
