// The text rule the display's controls and the editor's elements draw by:
// the alignment values and the line breaks of a text.

#include "hmitextrule.h"
#include "zebtest.h"

class TestHmiTextRule : public QObject
{
    Q_OBJECT

private slots:
    void alignmentFlags_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("flags");
        QTest::newRow("1 left") << 1 << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("2 centred") << 2 << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("3 right") << 3 << int(Qt::AlignRight | Qt::AlignVCenter);
        // Anything else from a file or an item: vertically centred only.
        for (int other : {0, 4, -1, 0x7FFF, -32768})
            QTest::addRow("%d", other) << other << int(Qt::AlignVCenter);
    }

    void alignmentFlags()
    {
        QFETCH(int, alignment);
        QFETCH(int, flags);
        QCOMPARE(HmiTextRule::alignmentFlags(alignment), flags);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("between words") << "Start\\nStop" << "Start\nStop";
        QTest::newRow("twice, at the ends") << "\\nA\\n\\nB\\n" << "\nA\n\nB\n";
        QTest::newRow("no break") << "Text" << "Text";
        // Only a backslash and a small n: no other escape is read.
        QTest::newRow("capital N") << "A\\NB" << "A\\NB";
        QTest::newRow("backslash alone") << "A\\B\\" << "A\\B\\";
        QTest::newRow("a real line break stays") << "A\nB" << "A\nB";
        QTest::newRow("empty") << "" << "";
    }

    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        QCOMPARE(HmiTextRule::lineBreaks(text), drawn);
    }
};

ZEB_TEST_CLASS(TestHmiTextRule)
#include "tst_hmitextrule.moc"
