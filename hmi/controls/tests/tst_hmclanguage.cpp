// The language switch on the display's own user screen (the fixture host),
// its value callback answering a fixed 30 x 20 flag: where flag and text go
// for each alignment, against a python3 working of the placement and PIL's
// finding of the flag (the language peer the element tests share); without a flag; the text
// through the host's formatter; lock and a refused access level; goldens.

#include "controlhost.h"
#include "guardtest.h"
#include "looktestsupport.h"
#include "textrecorder.h"
#include "zebtest.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace {

const QStringList Texts{QStringLiteral("DejaVu Sans,12,-1,5,50,0,0,0,0,0"), QStringLiteral("Deutsch"), QString()};
enum TextIndex { FontIndex, Word, Empty };

enum Row { FontRow = 7, TextRow = 9 };


const QColor FlagRed(255, 0, 0);
const QColor Back(220, 220, 220);

QVariant fixedFlag(const char *)
{
    static const QPixmap flag = [] {
        QPixmap p(30, 20);
        p.fill(FlagRed);
        return p;
    }();
    return flag;
}

QVariant noFlag(const char *)
{
    return QStringLiteral("no picture");
}

struct Switch
{
    QSize size{120, 40};
    int alignment = 1;
    int text = Word;
    bool frame = false;
    int level2 = 0;
};

// The element's thirteen values, as the HMI file holds them; no links.
QList<int> values(const Switch &s)
{
    QList<int> words{0, 0, s.size.width(), s.size.height(), FontIndex, s.alignment, s.text};
    for (const QColor &c : {QColor(0, 0, 0), Back, QColor(0, 0, 160, s.frame ? 255 : 0)})
        words << ControlHost::colorWords(c);
    return words << -1 << 0 << -1 << 0 << s.level2;
}

// Shown with its inputs linked (the values of a cycle: hide, lock) and a
// flag from its value callback.
HmiControlClass *showLinked(ControlHost &host, const Switch &s = Switch())
{
    HmiControlClass *control = host.showLinked(714, values(s), Texts, {"inpHide", "inpLock"});
    if (!control)
        return nullptr;
    control->valueCallback = &fixedFlag;
    return control;
}

// The line height of the font the display gives the control.
int lineHeight()
{
    ControlHost host;
    HmiControlClass *control = host.show(714, values(Switch()), Texts);
    return control ? QFontMetrics(control->propertyData(FontRow, HmiControlClass::FontRole).value<QFont>()).height()
                   : 0;
}

struct Placement
{
    QRect flag;
    QRect found;
    QRect text;
};

// The peer's "x,y,w,h" (or, with `edges`, "left,top,right,bottom") as a
// rectangle; a null one for "none".
QRect peerRect(const QString &text, bool edges = false)
{
    const QStringList v = text.split(QLatin1Char(','));
    if (v.size() != 4)
        return QRect();
    const QPoint topLeft(v.at(0).toInt(), v.at(1).toInt());
    return edges ? QRect(topLeft, QPoint(v.at(2).toInt(), v.at(3).toInt()))
                 : QRect(topLeft, QSize(v.at(2).toInt(), v.at(3).toInt()));
}

// The peer's placements of the grabs, in order, and where it finds the red
// flag in them; empty when it failed.
QList<Placement> placements(const QList<QPair<Switch, QImage>> &grabs, int line)
{
    QTemporaryDir dir;
    QStringList commands;
    for (int i = 0; i < grabs.size(); ++i) {
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(i));
        if (!grabs.at(i).second.save(png))
            return {};
        const Switch &s = grabs.at(i).first;
        commands << QStringList{QStringLiteral("place"), QString::number(s.size.width()),
                                QString::number(s.size.height()), QString::number(s.frame),
                                QString::number(s.alignment), QString::number(s.text != Empty),
                                QString::number(line), QStringLiteral("30x20"), QStringLiteral("fast")}
                        .join(QLatin1Char('\t'))
                 << QStringList{QStringLiteral("find"), png, QStringLiteral("255,0,0")}.join(QLatin1Char('\t'));
    }
    QFile file(dir.filePath(QStringLiteral("commands.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(commands.join(QLatin1Char('\n')).toUtf8()) < 0)
        return {};
    file.close();
    int exitCode = -1;
    const QStringList lines = ZebTest::peerOutput(ZebTest::systemPython(),
                                                  {QStringLiteral(LANGUAGE_PEER), QStringLiteral("batch"), file.fileName()},
                                                  &exitCode)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (exitCode != 0 || lines.size() != commands.size())
        return {};
    QList<Placement> result;
    for (int i = 0; i < lines.size(); i += 2) {
        // "flag X,Y,W,H text L,T,R,B", then where the flag is found.
        const QStringList f = lines.at(i).split(QLatin1Char(' '));
        if (f.size() != 4)
            return {};
        Placement p;
        p.flag = peerRect(f.at(1));
        p.found = peerRect(lines.at(i + 1));
        p.text = peerRect(f.at(3), true);
        result.append(p);
    }
    return result;
}

} // namespace

class TestHmcLanguage : public QObject
{
    Q_OBJECT

    int m_line = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
        m_line = lineHeight();
        QVERIFY(m_line > 10);
    }

    // Every alignment, framed or not, with and without text: the flag
    // where the peer works it out, scaled with its aspect kept, and the
    // text in what is left, at the side of its alignment.
    void placement()
    {
        struct Case
        {
            const char *name;
            Switch s;
        };
        const QList<Case> cases{
            {"left", {{120, 40}, 1, Word, false, 0}},
            {"left framed", {{122, 42}, 1, Word, true, 0}},
            {"right", {{120, 40}, 3, Word, false, 0}},
            {"alignment 0 as right", {{120, 40}, 0, Word, false, 0}},
            {"centred, no text, wide", {{90, 40}, 2, Empty, false, 0}},
            {"centred, no text, tall", {{60, 80}, 2, Empty, false, 0}},
            {"centred, no text, framed", {{92, 42}, 2, Empty, true, 0}},
            {"centred above the text", {{100, m_line + 40}, 2, Word, false, 0}},
            {"centred above the text, narrow", {{30, m_line + 40}, 2, Word, false, 0}},
            {"centred above the text, framed", {{102, m_line + 42}, 2, Word, true, 0}},
        };
        ControlHost host;
        QList<QPair<Switch, QImage>> grabs;
        for (const Case &c : cases) {
            HmiControlClass *control = showLinked(host, c.s);
            QVERIFY(control);
            grabs.append({c.s, HmiLookTest::picture(control)});
        }
        const QList<Placement> result = placements(grabs, m_line);
        QCOMPARE(result.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            const QByteArray where = cases.at(i).name;
            const Placement &p = result.at(i);
            QVERIFY2(p.found == p.flag, where + ": " + QByteArray::number(p.found.x()) + ","
                                            + QByteArray::number(p.found.y()) + " "
                                            + QByteArray::number(p.found.width()) + "x"
                                            + QByteArray::number(p.found.height()));
            const Switch &s = cases.at(i).s;
            if (s.text == Empty) {
                // Nothing but the flag inside the frame.
                QImage rest = grabs.at(i).second;
                QPainter(&rest).fillRect(p.flag, Back);
                const QRect inside = s.frame ? rest.rect().adjusted(1, 1, -1, -1) : rest.rect();
                QVERIFY2(HmiLookTest::inkBox(rest.copy(inside)).isNull(), where);
                continue;
            }
            const QRect ink = HmiLookTest::inkBox(grabs.at(i).second.copy(p.text)).translated(p.text.topLeft());
            QVERIFY2(!ink.isNull(), where);
            QVERIFY2(p.text.contains(ink), where);
            if (s.alignment == 1)
                QVERIFY2(ink.left() - p.text.left() <= 2, where + " " + QByteArray::number(ink.left()));
            else if (s.alignment == 2)
                QVERIFY2(qAbs(ink.left() + ink.right() - p.text.left() - p.text.right()) <= 2, where);
            else
                QVERIFY2(p.text.right() - ink.right() <= 3, where + " " + QByteArray::number(ink.right()));
        }
        // The cases in plain numbers: as high as the control at the
        // left, the text from 2 pixels right of it; scaled to fit, centred.
        QCOMPARE(result.at(0).flag, QRect(0, 0, 60, 40));
        QCOMPARE(result.at(0).text.left(), 62);
        QCOMPARE(result.at(4).flag, QRect(15, 0, 60, 40));
        QCOMPARE(result.at(5).flag, QRect(0, 20, 60, 40));
    }

    // Without a picture from the host the text alone fills the rectangle,
    // as beside an empty picture.
    void withoutAFlag()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        control->valueCallback = &noFlag;
        const QImage image = HmiLookTest::picture(control);
        QVERIFY(!HmiLookTest::probeRow(image, 20).contains(FlagRed));
        const QRect ink = HmiLookTest::inkBox(image);
        QVERIFY(!ink.isNull());
        QVERIFY2(ink.left() >= 2 && ink.left() <= 4, qPrintable(QString::number(ink.left())));
        control->valueCallback = nullptr;
        QCOMPARE(HmiLookTest::picture(control), image);
    }

    // The text goes through the host's formatter with the value 0: the
    // display puts the language's name for "%{LANGUAGE}".
    void textThroughTheFormatter()
    {
        ControlHost host;
        HmiControlClass *control = showLinked(host);
        QVERIFY(control);
        control->textCallback = &TextRecorder::record;
        TextRecorder::calls.clear();
        TextRecorder::answer = QStringLiteral("English");
        const QImage image = HmiLookTest::picture(control);
        QCOMPARE(TextRecorder::calls.size(), 1);
        QCOMPARE(TextRecorder::calls.first().format, QStringLiteral("Deutsch"));
        QCOMPARE(TextRecorder::calls.first().value, 0.0f);
        QCOMPARE(image, ControlHost::pictureOfText(control, TextRow, QStringLiteral("English")));
    }

    void looks_data()
    {
        QTest::addColumn<int>("alignment");
        for (int a = 1; a <= 3; ++a)
            QTest::newRow(qPrintable(QStringLiteral("alignment %1").arg(a))) << a;
    }

    void looks()
    {
        QFETCH(int, alignment);
        ControlHost host;
        Switch s;
        s.size = QSize(alignment == 2 ? 122 : 160, alignment == 2 ? m_line + 42 : 42);
        s.alignment = alignment;
        s.frame = true;
        HmiControlClass *control = showLinked(host, s);
        QVERIFY(control);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(control),
                                            QStringLiteral("language-alignment%1").arg(alignment), &message),
                 qPrintable(message));
    }

    // Rows, lock, hide and login level; a lock keeps a held press.
    void guarded()
    {
        ControlHost host;
        Switch s;
        s.level2 = 2;
        HmiControlClass *control = showLinked(host, s);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked)});
            },
            GuardTest::KeepsPress);
    }
};

ZEB_TEST_CLASS(TestHmcLanguage)

#include "tst_hmclanguage.moc"
