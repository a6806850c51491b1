// The program editor over the python3 responder: the channel list of a
// program, the header editor and the segment editor, their rows from the
// responder's register model from 40000 and its texts per (program, index),
// their pads, and the register writes they send.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmichannelselectwidget.h"
#include "hmienumpad.h"
#include "hmiheadereditwidget.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmimaskpad.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmiresponder.h"
#include "hmisegmenteditwidget.h"
#include "prog3names.h"
#include "zebtest.h"

#include <QPointer>

#include <cstring>
#include <memory>

using namespace HmiLib2;

namespace {

// Programs 1, 2 and 3 of 2, 1 and 2 channels, program 5 of one: channel 2
// of program 3 is global channel 4.
const QVector<int> Table = {2, 1, 2, 0, 1};
// Programs 1 and 2 have 2 + 1 = 3 channels, so program 3 starts at offset 3. Global channels count
// from 0 and a program's channels from 1: 3 + 2 - 1 = 4. These three constants and the table must
// change together, since expected registers and offsets follow from them.
constexpr int Program = 3;
constexpr int Channel = 2;
constexpr int Global = 4;
// Segment k of that channel is named by text FirstName + k - 1.
constexpr int FirstName = 20;

// Splits the float's bit pattern into two registers, high word first. The copy through memcpy
// reads the bits without breaking the aliasing rules. 55.5 has the pattern 425e0000 and becomes
// {0x425e, 0}.
QVector<int> floatWords(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return {int(bits >> 16), int(bits & 0xffff)};
}

// A 32-bit integer as two registers, high word first. The cast to quint32 makes the shift a
// logical one, so both words stay within 0 to 65535 for negative values too. 90061 is 0x00015fcd
// and becomes {1, 0x5fcd}.
QVector<int> longWords(int value)
{
    return {int(quint32(value) >> 16), int(quint32(value) & 0xffff)};
}

// The fields of one segment before they are packed into registers. The test rows fill it by
// position, as in Segment{7, 0, 0, 0, 0, 0, 0, 0, 3, 16000} for target 3 and 16000 loops, so
// moving or inserting a field silently changes their meaning. Fields left out at the end stay 0.
struct Segment
{
    int kind;
    float setpoint = 0;
    int time = 0;
    float gradient = 0;
    int tracks = 0;
    int pid = 0;
    float low = 0;
    float high = 0;
    int target = 0;
    int loops = 0;
};

// The segment's block as the device fills it: fields of other kinds 0.
QVector<int> segmentWords(const Segment &s, int nameIndex)
{
    // True when the segment's kind is among those listed; it decides which fields reach the
    // registers and which are written as 0.
    const auto has = [&](std::initializer_list<int> kinds) {
        for (int k : kinds) {
            if (s.kind == k)
                return true;
        }
        return false;
    };
    // The block has 15 words: kind at 0, setpoint or loop target at 1, time, gradient or loop
    // count at 3, tracks at 5, PID set at 6, lower band at 7, upper band at 9, three zeros from
    // 11, name index at 14. Each branch below must add the same number of words, or all later
    // offsets shift.
    QVector<int> words{s.kind};
    // Offsets 1 and 2 are shared: a float setpoint for kinds 1 to 4, an integer target segment for
    // kind 7. The same two words therefore mean different things depending on the kind.
    if (has({1, 2, 3, 4}))
        words += floatWords(s.setpoint);
    else if (s.kind == 7)
        words += longWords(s.target);
    else
        words += {0, 0};
    // Offsets 3 and 4 are shared by three fields: whole seconds for kinds 2 and 5, a float
    // gradient for kind 3, the loop count for kind 7.
    if (has({2, 5}))
        words += longWords(s.time);
    else if (s.kind == 3)
        words += floatWords(s.gradient);
    else if (s.kind == 7)
        words += longWords(s.loops);
    else
        words += {0, 0};
    // Kinds 4 and 7 have neither tracks nor a PID set, so a value given for them in a test row is
    // dropped here.
    words << (has({1, 2, 3, 5, 6, 8}) ? s.tracks : 0) << (has({1, 2, 3, 5, 6, 8}) ? s.pid : 0);
    if (has({2, 3, 5}))
        words += floatWords(s.low) + floatWords(s.high);
    else
        words += {0, 0, 0, 0};
    // Three zero words fill offsets 11 to 13, which puts the name index on the last word, offset
    // 14.
    words += {0, 0, 0, nameIndex};
    return words;
}

// A channel takes 900 registers, 60 segments of 15 each; the channel counts from 0 and the segment
// from 1. Channel 4 begins at 42000 + 3600 = 45600 and its segment 2 at 45615. Segment 0 would
// give 45585, which is segment 60 of channel 3, so a wrong step lands in a neighbour's data.
int segmentRegister(int global, int segment)
{
    return 42000 + 900 * global + 15 * (segment - 1);
}

// The start of a Modbus request to unit 1 with function 3, read holding registers: start address,
// then number of registers. Rules and logged frames are compared with these bytes, so address and
// count both have to match exactly.
QByteArray readRequest(int address, int count)
{
    return QByteArray::fromHex("0103") + HmiResponder::wordBytes({address, count});
}

// The matching Modbus answer, with its byte count of two per register in a single byte. The list
// may be shorter or longer than what was asked; the tests use that to send answers that are well
// formed but of the wrong length.
QByteArray readAnswer(const QList<int> &words)
{
    return QByteArray::fromHex("0103") + QByteArray(1, char(2 * words.size())) + HmiResponder::wordBytes(words);
}

// Runs one refresh at once instead of waiting for the widget's own timing, so the tests can
// compare the rows on the next line. Set the registers and texts before calling it.
template<typename T>
void cycle(T *widget)
{
    // The slot is called by name, so a renamed slot shows up here at run time and not when
    // compiling. A failing QVERIFY leaves this helper but not the test that called it; the test
    // goes on to its next line.
    QVERIFY(QMetaObject::invokeMethod(widget, "slotCycle"));
}

} // namespace

// Lets a Segment travel through the test data columns and QFETCH. The macro has to stand outside
// any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(Segment)

class TestHmiProgramEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // Builds a new device with the program table and the common texts. Language 0 gives the German
    // texts the tests expect, 1 the English ones. Returns false as soon as one step fails, so
    // callers wrap it in QVERIFY.
    bool start(int language = 0)
    {
        // Set before the fixture exists, so that the locale of the machine running the tests does
        // not decide how numbers look. The German rows expect a decimal comma, as in 20,0; the run
        // with language 1 expects 2.0.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        f.reset(new DeviceScreenFixture);
        if (!f->start(language))
            return false;
        // The first 20 registers hold the channel count of each program, the next 20 the segment
        // count of each global channel. Zeros mean no such program and no segments.
        QVector<int> table(40, 0);
        std::copy(Table.begin(), Table.end(), table.begin());
        // Index 20 + 4 = 24, register 40024: the tested channel has 12 segments, which is where
        // the "/12" in the expected titles comes from.
        table[20 + Global] = 12;
        // A child widget counts as visible only when its parents are shown, and the tests check
        // isVisible() and click on buttons.
        f->displayWidget()->show();
        // Text index 0 of a program is its name, index 1 and up are its channels' names. Program 4
        // has no channels and gets no name. The chain stops at the first step that fails.
        return f->setProgramRegisters(40000, table) && f->answerProgramText(1, 0, "Eins") &&
               f->answerProgramText(2, 0, "Zwei") && f->answerProgramText(3, 0, "Backen") &&
               f->answerProgramText(5, 0, "Teil2") && f->answerProgramText(3, 1, "Oben") &&
               f->answerProgramText(3, 2, "Unten");
    }

    // The program's writes of the register area since the last clear, as
    // (register, hex data).
    QList<QPair<int, QByteArray>> programWrites()
    {
        // Writes below 40000 are left out, so that traffic to other registers does not disturb the
        // comparisons. The order of the writes is kept, and the tests rely on it when they expect
        // more than one.
        QList<QPair<int, QByteArray>> result;
        for (const auto &write : f->responder().writes()) {
            if (write.first >= 40000)
                result << qMakePair(write.first, write.second.toHex());
        }
        return result;
    }

    // Unlike the two editor helpers this runs no refresh: some tests wait for the one that comes
    // by itself, others call cycle() to have it at once. A program of -1 offset makes setProgram()
    // look the offset up in the table.
    HmiChannelSelectWidget *channelList(int program, int offset, int count)
    {
        auto *list = new HmiChannelSelectWidget(f->displayWidget());
        list->setProgram(program, offset, count);
        list->setBackButtonVisible(true);
        list->show();
        return list;
    }

    // Segments 1..n of the channel: these kinds and fields, named
    // consecutively.
    bool setSegments(const QList<Segment> &segments, int global = Global, int firstName = FirstName)
    {
        // Segment i + 1 gets the text index firstName + i and the text "S" with its number, so
        // segment 3 is called S3. The texts go under program 3 whatever channel is passed, because
        // the names are asked per program and not per channel.
        for (int i = 0; i < segments.size(); ++i) {
            if (!f->setProgramRegisters(segmentRegister(global, i + 1), segmentWords(segments.at(i), firstName + i)))
                return false;
            if (!f->answerProgramText(Program, firstName + i, QByteArray("S") + QByteArray::number(i + 1)))
                return false;
        }
        return true;
    }

    // Opens the editor on segment 1 of the channel and refreshes it once. Segments and counts have
    // to be set before this call to appear in the first rows. The number of channels matters for
    // the info line: with 2 it names the program and the channel, with 1 the program alone.
    HmiSegmentEditWidget *segmentEditor(int global = Global, int channel = Channel, int channels = 2)
    {
        auto *editor = new HmiSegmentEditWidget(f->displayWidget());
        editor->setBackButtonVisible(true);
        editor->setPrevButtonVisible(true);
        editor->setNextButtonVisible(true);
        editor->setChannel(Program, channel, global, channels);
        editor->show();
        cycle(editor);
        return editor;
    }

    // Fills the header up to its 20 registers, since the editor takes an answer of exactly that
    // length. The block of program 3 begins at 41000 + 20 * 2 = 41040. The list is taken by value
    // because it is extended here.
    bool setHeader(QList<int> words)
    {
        while (words.size() < 20)
            words << 0;
        return f->setProgramRegisters(41000 + 20 * (Program - 1), words.toVector());
    }

    // Opens the header editor of program 3 and refreshes it once, so setHeader() has to come
    // first.
    HmiHeaderEditWidget *headerEditor()
    {
        auto *editor = new HmiHeaderEditWidget(f->displayWidget());
        editor->setBackButtonVisible(true);
        editor->setProgram(Program);
        editor->show();
        cycle(editor);
        return editor;
    }

    // Plays the pad's keys in order, separated by single spaces: "4 2 OK" types 42 and accepts it.
    // OK and ESC can close the pad, so they stand last in a sequence.
    static void type(HmiNumPad *pad, const QString &keys)
    {
        for (const QString &key : keys.split(QLatin1Char(' ')))
            pad->slotButtonReleased(key);
    }

private slots:
    // Runs after each test and each data row. The fixture goes first; the deferred deletes are
    // then delivered by hand, so that no widget waiting for its deletion reaches into the next
    // row.
    void cleanup()
    {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the channel list ----

    void channelEntries_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QStringList>("entries");
        // With a single channel its entry carries no number. The entry also hides the name here,
        // although Ofen is not a default name.
        QTest::newRow("one channel") << 1 << QList<QByteArray>{"Ofen"}
                                     << QStringList{"Kopfdaten", "Segmentdaten"};
        // Names equal to the default for their number, Kanal 1 and Kanal 3, are left out; Ofen
        // differs and appears on a second line after the tab.
        QTest::newRow("second named") << 3 << QList<QByteArray>{"Kanal 1", "Ofen", "Kanal 3"}
                                       << QStringList{"Kopfdaten", "Segmentdaten 1", "Segmentdaten 2\n\tOfen",
                                                      "Segmentdaten 3"};
        // A name the device does not give is empty, which is no default
        // name.
        QTest::newRow("name missing") << 2 << QList<QByteArray>{"Kanal 1"}
                                      << QStringList{"Kopfdaten", "Segmentdaten 1", "Segmentdaten 2\n\t"};
        // Without channels, or with a negative count, the header entry remains and no channel
        // entry is added.
        QTest::newRow("no channels") << 0 << QList<QByteArray>{} << QStringList{"Kopfdaten"};
        QTest::newRow("negative") << -4 << QList<QByteArray>{} << QStringList{"Kopfdaten"};
    }
    void channelEntries()
    {
        QFETCH(int, count);
        QFETCH(QList<QByteArray>, names);
        QFETCH(QStringList, entries);
        QVERIFY(start());
        for (int c = 1; c <= names.size(); ++c)
            QVERIFY(f->answerProgramText(7, c, names.at(c - 1)));
        // The last two words of the request are program 7 and text index 2. This refusal serves
        // the row that gives no second name; the row with three names still expects Ofen from the
        // answer set just before.
        QVERIFY(f->responder().addException(HmiResponder::commandRequest({6406, 3, 0, 7, 2}, 35), 4, 1000));
        HmiChannelSelectWidget *list = channelList(7, 0, count);
        QCOMPARE(list->objectName(), QStringLiteral("hmiChannelSelectWidget"));
        QCOMPARE(list->headerWidget()->title(), QStringLiteral("Programm 7"));
        // Program 7 has no name: nothing between the quotes.
        QCOMPARE(list->infoWidget()->text(), QStringLiteral("Auswahl ''"));
        // The first refresh comes by itself.
        QTRY_COMPARE(list->entryTexts(), entries);
        // The value behind a row is what a click passes on: 0 for the header, c for channel c.
        // Moving the current row is the way to read each one.
        QList<int> values;
        for (int row = 0; row < list->listBox()->count(); ++row) {
            list->listBox()->setCurrentRow(row);
            values << list->listBox()->currentValue().toInt();
        }
        QCOMPARE(values.size(), entries.size());
        for (int row = 0; row < values.size(); ++row)
            QCOMPARE(values.at(row), row);
    }

    // A device count beyond the device's 20 channels asks for no more names.
    void damagedCountListsTwentyChannels()
    {
        // From a count of 32767 the list keeps 20 channels, which with the header makes 21
        // entries.
        QVERIFY(start());
        HmiChannelSelectWidget *list = channelList(Program, 0, 32767);
        // Clears the name request that setProgram() sent, so that the 20 frames counted below are
        // the refresh's channel names, one per channel.
        QVERIFY(f->clearLog());
        cycle(list);
        QCOMPARE(list->entryTexts().size(), 21);
        QCOMPARE(f->responder().frames().size(), 20);
    }

    void englishDefaultName()
    {
        // The default name depends on the language: "Channel 1" is hidden in English, while "Kanal
        // 2" is then an ordinary name and is shown.
        QVERIFY(start(1));
        QVERIFY(f->answerProgramText(7, 1, "Channel 1"));
        QVERIFY(f->answerProgramText(7, 2, "Kanal 2"));
        HmiChannelSelectWidget *list = channelList(7, 0, 2);
        cycle(list);
        QCOMPARE(list->entryTexts(),
                 (QStringList{"Header data", "Segment data 1", "Segment data 2\n\tKanal 2"}));
        QCOMPARE(list->headerWidget()->title(), QStringLiteral("Program 7"));
        QCOMPARE(list->infoWidget()->text(), QStringLiteral("Selection ''"));
    }

    // A refresh fills the list anew; without restoring the row, an operator's selection would jump
    // at each one. Row 2 is channel 2, the last entry.
    void currentRowSurvivesTheRefresh()
    {
        QVERIFY(start());
        HmiChannelSelectWidget *list = channelList(Program, 3, 2);
        cycle(list);
        list->listBox()->setCurrentRow(2);
        cycle(list);
        QCOMPARE(list->listBox()->currentRow(), 2);
        QCOMPARE(list->infoWidget()->text(), QStringLiteral("Auswahl 'Backen'"));
    }

    // The name first, then exactly `program` registers of the table, taken
    // only whole.
    void offsetReadFromTheTable_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        // Program 3 lies behind 2 + 1 = 3 channels and has 2 itself; program 1 has nothing before
        // it, so its offset is 0. The empty answer means that the table set by start() replies.
        QTest::newRow("program 3") << 3 << QByteArray() << 3 << 2;
        QTest::newRow("program 1") << 1 << QByteArray() << 0 << 2;
        // Two or four registers for a request of three are both dropped whole: the offset stays -1
        // and the count 0, and no partial sum is used.
        QTest::newRow("short answer") << 3 << readAnswer({2, 1}) << -1 << 0;
        QTest::newRow("long answer") << 3 << readAnswer({2, 1, 2, 0}) << -1 << 0;
        // The Modbus error answer: function 3 with the high bit set, 0x83, and the error code 2.
        QTest::newRow("refused") << 3 << QByteArray::fromHex("018302") << -1 << 0;
        // A negative count moves no offset back.
        QTest::newRow("negative count") << 3 << readAnswer({-5, 1, 2}) << 1 << 2;
    }
    void offsetReadFromTheTable()
    {
        QFETCH(int, program);
        QFETCH(QByteArray, answer);
        QFETCH(int, offset);
        QFETCH(int, count);
        QVERIFY(start());
        // Replaces the table's reply to this one request; rows with an empty answer read the
        // registers themselves.
        if (!answer.isEmpty())
            QVERIFY(f->responder().addRule(readRequest(40000, program), answer));
        QVERIFY(f->clearLog());
        // On the stack, so the list is destroyed at the end of the test, before cleanup() takes
        // the display widget away.
        HmiChannelSelectWidget list(f->displayWidget());
        // An offset of -1 asks for the lookup, which then also replaces the count of 0 passed
        // here. In the negative row -5 counts as 0, giving 0 + 1 = 1 as the offset and 2 as the
        // count.
        list.setProgram(program, -1, 0);
        QCOMPARE(list.channelOffset(), offset);
        QCOMPARE(list.channelCount(), count);
        // Two frames in a fixed order: the program's name, then as many registers as the program's
        // number, since the channels before it and its own count are all that is needed.
        const QList<QByteArray> frames = f->responder().frames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(0), HmiResponder::commandRequest({6406, 3, 0, program, 0}, 35));
        QCOMPARE(frames.at(1), readRequest(40000, program));
        // An offset passed is taken as it is.
        QVERIFY(f->clearLog());
        // Offset 7 does not fit the table, yet it is kept: a given offset skips the lookup, and
        // the name is the one thing still asked.
        list.setProgram(program, 7, 2);
        QCOMPARE(list.channelOffset(), 7);
        QCOMPARE(f->responder().frames().size(), 1);
    }

    void choiceOpensTheEditor_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("global");
        // The channel number becomes a global channel as offset + value - 1: 3 + 1 - 1 = 3 and 3 +
        // 2 - 1 = 4. The header belongs to the program, so it opens without a known offset, while
        // a channel does not.
        QTest::newRow("header") << 0 << 3 << "header" << -1;
        QTest::newRow("channel 1") << 1 << 3 << "segment" << 3;
        QTest::newRow("channel 2") << 2 << 3 << "segment" << 4;
        QTest::newRow("no offset") << 2 << -1 << "none" << -1;
        QTest::newRow("no offset, header") << 0 << -1 << "header" << -1;
        // Value 3 lies above the count of 2 passed to the list, so no editor opens, although
        // offset 3 would give a global channel.
        QTest::newRow("no such channel") << 3 << 3 << "none" << -1;
    }
    // Through the list box's click, delivered after it.
    void choiceOpensTheEditor()
    {
        QFETCH(int, value);
        QFETCH(int, offset);
        QFETCH(QString, editor);
        QFETCH(int, global);
        QVERIFY(start());
        // A table the list cannot read keeps the offset passed.
        QVERIFY(f->responder().addException(readRequest(40000, Program), 4));
        HmiChannelSelectWidget *list = channelList(Program, offset, 2);
        // The signal is emitted directly. Right after it no editor exists yet, because the choice
        // is delivered through the event loop; processEvents() below then opens the editor. A
        // direct connection would fail the check in between.
        emit list->listBox()->itemClicked(value);
        QVERIFY(!list->headerEditor() && !list->segmentEditor());
        QCoreApplication::processEvents();
        QCOMPARE(bool(list->headerEditor()), editor == "header");
        QCOMPARE(bool(list->segmentEditor()), editor == "segment");
        // The editor gets the global channel worked out from the offset and starts at segment 1.
        // All three header buttons must have been switched on by the list.
        if (HmiSegmentEditWidget *segments = list->segmentEditor()) {
            QCOMPARE(segments->globalChannel(), global);
            QCOMPARE(segments->segment(), 1);
            HmiHeaderWidget *header = segments->headerWidget();
            QVERIFY(header->backButton()->isVisible() && header->prevButton()->isVisible()
                    && header->nextButton()->isVisible());
            QVERIFY(segments->isVisible());
        }
        if (HmiHeaderEditWidget *header = list->headerEditor()) {
            QCOMPARE(header->program(), Program);
            QVERIFY(header->headerWidget()->backButton()->isVisible());
            QVERIFY(header->isVisible());
        }
    }

    // While an editor is open the list does not refresh; the back button
    // takes the editor away and the list refreshes again.
    void refreshPausesUnderAnEditor()
    {
        QVERIFY(start());
        HmiChannelSelectWidget *list = channelList(Program, 3, 2);
        cycle(list);
        // Called directly and not through the click, so the editor is there on the next line
        // without running the event loop.
        QMetaObject::invokeMethod(list, "channelSelected", Q_ARG(QVariant, 0));
        QPointer<HmiHeaderEditWidget> editor = list->headerEditor();
        QVERIFY(editor);
        // The device's name changes while the editor is open. The cycle that follows must leave
        // the old "Oben" in the list; "Mitte" may appear after the editor is gone.
        QVERIFY(f->answerProgramText(3, 1, "Mitte"));
        cycle(list);
        QCOMPARE(list->entryTexts().value(1), QStringLiteral("Segmentdaten 1\n\tOben"));
        QTest::mouseClick(editor->headerWidget()->backButton(), Qt::LeftButton);
        // The back button leaves the editor to a deferred delete, which is delivered here by hand.
        // Until then the pointer is still set and the list still has an open editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
        cycle(list);
        QCOMPARE(list->entryTexts().value(1), QStringLiteral("Segmentdaten 1\n\tMitte"));
    }

    // ---- the header editor ----

    void headerRows_data()
    {
        // The words by offset: cycles at 0, end action 1, follow-up program 2, synchronous mode 3,
        // reset mode 4, search mode 5, restart mode 6, restart time in seconds at 7 and 8 with the
        // high word first.
        QTest::addColumn<QList<int>>("words");
        QTest::addColumn<QStringList>("rows");
        // These four rows belong to the words 1, 1, 2, 3 at offsets 3 to 6, which most of the data
        // rows share.
        const QStringList modes = {"Synchron-Modus\n\tZeit", "Reset-Modus\n\tSollwert Regler",
                                   "Such-Modus\n\tProgramm", "Wiederanlauf-Modus\n\tHalten"};
        // The follow-up word is 5 here but gets no row, because the end action is 2 and not 3. The
        // time is 3725 = 3600 + 2 * 60 + 5 seconds, 01:02:05.
        QTest::newRow("hold") << QList<int>{5, 2, 5, 1, 1, 2, 3, 0, 3725, 2}
                              << QStringList{"Anzahl Zyklen\n\t5", "Aktion am Programmende\n\tHalten"} + modes
                                     + QStringList{"Wiederanlauf-Zeit\n\t01:02:05"};
        // A 1 in the high word of the time makes 65536 seconds, 18:12:16; an editor that took the
        // low word alone would show zero.
        QTest::newRow("follow-up") << QList<int>{1, 3, 5, 1, 1, 2, 3, 1, 0, 2}
                                   << QStringList{"Anzahl Zyklen\n\t1", "Aktion am Programmende\n\tFolgeprogramm",
                                                  "Folgeprogramm\n\t5: Teil2"}
                                          + modes + QStringList{"Wiederanlauf-Zeit\n\t18:12:16"};
        QTest::newRow("follow-up none") << QList<int>{1, 3, 0, 1, 1, 2, 3, 0, 0}
                                        << QStringList{"Anzahl Zyklen\n\t1",
                                                       "Aktion am Programmende\n\tFolgeprogramm",
                                                       "Folgeprogramm\n\t0: ---"}
                                               + modes + QStringList{"Wiederanlauf-Zeit\n\t00:00:00"};
        // A program without a name keeps the "---".
        QTest::newRow("follow-up unnamed") << QList<int>{1, 3, 9, 9, 1, 2, 3, 0, 0}
                                           << QStringList{"Anzahl Zyklen\n\t1",
                                                          "Aktion am Programmende\n\tFolgeprogramm",
                                                          "Folgeprogramm\n\t9: ---", "Synchron-Modus\n\t??? 9 ???",
                                                          "Reset-Modus\n\tSollwert Regler", "Such-Modus\n\tProgramm",
                                                          "Wiederanlauf-Modus\n\tHalten", "Wiederanlauf-Zeit\n\t00:00:00"};
    }
    void headerRows()
    {
        QFETCH(QList<int>, words);
        QFETCH(QStringList, rows);
        QVERIFY(start());
        QVERIFY(f->responder().addException(HmiResponder::commandRequest({6406, 3, 0, 9, 0}, 35), 4, 1000));
        QVERIFY(setHeader(words));
        HmiHeaderEditWidget *editor = headerEditor();
        QCOMPARE(editor->objectName(), QStringLiteral("hmiHeaderEditWidget"));
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Kopfdaten Programm  3"));
        QCOMPARE(editor->infoWidget()->text(), QStringLiteral("Name = 'Backen'"));
        QCOMPARE(editor->rowTexts(), rows);
        QCOMPARE(editor->listBox()->count(), rows.size());
    }

    // The title before a program is set; the English texts.
    void headerTexts()
    {
        QVERIFY(start(1));
        QVERIFY(setHeader({1, 2}));
        // Built here and not by headerEditor(), because the title is checked before setProgram(),
        // and the first refresh has to come without a call to cycle().
        auto *editor = new HmiHeaderEditWidget(f->displayWidget());
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Programm-Editor"));
        editor->setProgram(Program);
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Header data program 3"));
        QCOMPARE(editor->infoWidget()->text(), QStringLiteral("Name = 'Backen'"));
        // The first refresh comes by itself.
        QTRY_COMPARE(editor->rowTexts().value(1), QStringLiteral("Action at program end\n\tHold"));
    }

    // A header answer of another length empties the list and the values;
    // the next whole one brings them back.
    void headerWrongLength()
    {
        QVERIFY(start());
        QVERIFY(setHeader({5, 2}));
        HmiHeaderEditWidget *editor = headerEditor();
        // Seven rows: cycles, end action, four modes and the restart time. End action 2 has no
        // follow-up row, which would be the eighth.
        QCOMPARE(editor->rowTexts().size(), 7);
        // Three registers where 20 were asked. The rule answers one request; the next cycle reads
        // the registers again, which is why the rows return without any further setup.
        QVERIFY(f->responder().addRule(readRequest(41040, 20), readAnswer({5, 2, 0})));
        cycle(editor);
        QCOMPARE(editor->listBox()->count(), 0);
        QVERIFY(editor->values().isEmpty());
        cycle(editor);
        QCOMPARE(editor->listBox()->count(), 7);
    }

    // Cycles through the pad: 130 is refused by the pad, 42 is written at
    // the block's offset 0 and shown after the refresh 10 ms later.
    void headerCycles()
    {
        QVERIFY(start());
        QVERIFY(setHeader({5, 2}));
        HmiHeaderEditWidget *editor = headerEditor();
        QVERIFY(f->clearLog());
        // The argument is the field's number, the value behind the list row, and not the row
        // itself: field 2 is the number of cycles in row 0.
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 2));
        QPointer<HmiNumPad> pad = editor->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->headerWidget()->title(), QStringLiteral("Anzahl Zyklen"));
        QCOMPARE(pad->text(), QStringLiteral("5"));
        // The first digit replaces the 5 shown. OK on 130 keeps the pad open and puts a message
        // over it, and nothing is written.
        type(pad, QStringLiteral("1 3 0 OK"));
        QVERIFY(pad);
        QVERIFY(pad->findChild<HmiMessageBox *>());
        // The refresh waits under the pad.
        QVERIFY(setHeader({6, 2}));
        cycle(editor);
        QCOMPARE(editor->rowTexts().value(0), QStringLiteral("Anzahl Zyklen\n\t5"));
        // The message is removed by hand to reach the pad again. Three DEL then take away the
        // refused 130 before 42 is typed.
        delete pad->findChild<HmiMessageBox *>();
        type(pad, QStringLiteral("DEL DEL DEL 4 2 OK"));
        QTRY_VERIFY(!pad);
        // A single write: the refused value left none, and setHeader() changes the device's
        // registers without counting as a write. 42 is 0x002a, at 41040 + 0.
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{{41040, "002a"}}));
        QTRY_COMPARE(editor->rowTexts().value(0), QStringLiteral("Anzahl Zyklen\n\t42"));
    }

    void headerPads_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QVariant>("choice");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");
        // Every existing program, the edited one too; "---" is 0 at
        // offset 2.
        QTest::newRow("follow-up") << 3
                                   << QStringList{"---=0", "1: Eins=1", "2: Zwei=2", "3: Backen=3", "*5: Teil2=5"}
                                   << QVariant(0) << 41042 << QByteArray("0000");
        // The star marks the value the header holds now. The addresses are 41040 plus the word's
        // offset: 41041 for the end action, 41046 for the restart mode, 41045 for the search mode.
        QTest::newRow("end action") << 9
                                    << QStringList{"Regler aus=0", "Reglersollwert=1", "Halten=2",
                                                   "*Folgeprogramm=3"}
                                    << QVariant(2) << 41041 << QByteArray("0002");
        QTest::newRow("restart mode") << 7
                                      << QStringList{"Regler aus=0", "Reglersollwert=1", "Programm-Neustart=2",
                                                     "*Halten=3", "Fortsetzen=4", "Segment suchen=5",
                                                     "Programm suchen=6"}
                                      << QVariant(6) << 41046 << QByteArray("0006");
        QTest::newRow("search mode") << 6 << QStringList{"Nicht suchen=0", "Segment=1", "*Programm=2"}
                                     << QVariant(1) << 41045 << QByteArray("0001");
    }
    void headerPads()
    {
        QFETCH(int, field);
        QFETCH(QStringList, entries);
        QFETCH(QVariant, choice);
        QFETCH(int, address);
        QFETCH(QByteArray, data);
        QVERIFY(start());
        // Follow-up 5, end action 3, restart mode 3 and search mode 2 are the starred entries of
        // the rows above; a change here moves the stars.
        QVERIFY(setHeader({1, 3, 5, 1, 1, 2, 3, 0, 60}));
        HmiHeaderEditWidget *editor = headerEditor();
        QVERIFY(f->clearLog());
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, field));
        QPointer<HmiEnumPad> pad = DeviceScreenFixture::lastPad(editor);
        QVERIFY(pad);
        QCOMPARE(pad->headerWidget()->title(), Prog3Names::fieldName(field));
        QCOMPARE(DeviceScreenFixture::padEntries(pad, true), entries);
        // Choosing an entry writes its value, not its position in the list. Program 4 has no
        // channels and is missing from the follow-up pad, so program 5 stands at position 4 but
        // has the value 5.
        pad->slotItemClicked(choice);
        QTRY_VERIFY(!pad);
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{{address, data}}));
    }

    // The follow-up pad without the program table offers "---" only.
    void followUpWithoutTable()
    {
        QVERIFY(start());
        QVERIFY(setHeader({1, 3, 5}));
        HmiHeaderEditWidget *editor = headerEditor();
        // Refused after the editor has opened, so the failure hits the read made for the pad: the
        // 20 channel counts, without the segment counts behind them.
        QVERIFY(f->responder().addException(readRequest(40000, 20), 4));
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 3));
        QCOMPARE(DeviceScreenFixture::padEntries(DeviceScreenFixture::lastPad(editor)), QStringList{"---=0"});
    }

    // The restart time as a time entry, limited to a day, written as 32
    // bits at offset 7.
    void headerRestartTime()
    {
        QVERIFY(start());
        QVERIFY(setHeader({1, 2, 0, 0, 0, 0, 0, 0, 3725}));
        HmiHeaderEditWidget *editor = headerEditor();
        QVERIFY(f->clearLog());
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 8));
        QPointer<HmiNumPad> pad = editor->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("01:02:05"));
        // 24:00:00 is 86400 seconds, one more than the largest time accepted. The pad stays open
        // with a message, and ESC then closes it without a write.
        type(pad, QStringLiteral("2 4 : 0 0 : 0 0 OK"));
        QVERIFY(pad && pad->findChild<HmiMessageBox *>());
        delete pad->findChild<HmiMessageBox *>();
        type(pad, QStringLiteral("ESC"));
        QTRY_VERIFY(!pad);
        // The pad was closed, so it is opened again for the largest value: 23:59:59 is 86399
        // seconds, 0x0001517f. It goes out as one write of both words at 41047.
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 8));
        pad = editor->findChild<HmiNumPad *>();
        type(pad, QStringLiteral("2 3 : 5 9 : 5 9 OK"));
        QTRY_VERIFY(!pad);
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{{41047, "0001517f"}}));
    }

    // ---- the segment editor ----

    void segmentRows_data()
    {
        QTest::addColumn<Segment>("segment");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("type");
        // The tracks are shown with the lowest bit first: 5 is bit 0 and bit 2 and reads 10100000.
        QTest::newRow("start") << Segment{1, 20.0f, 0, 0, 5, 2} << QStringList{"Sollwert\n\t20,0",
                                                                          "Steuerspuren\n\t10100000",
                                                                          "PID-Parametersatz\n\t2"}
                               << "Start";
        // 90061 seconds are 25 hours, 1 minute and 1 second; a segment's time runs past a day and
        // does not wrap to 01:01:01. Tracks 128 is the highest bit and stands last.
        QTest::newRow("time") << Segment{2, -12.5f, 90061, 0, 128, 4, 0, 999999.0f}
                              << QStringList{"Sollwert\n\t-12,5", "Zeit\n\t25:01:01", "Steuerspuren\n\t00000001",
                                             "PID-Parametersatz\n\t4", "Bandbreite unten\n\t0,0",
                                             "Bandbreite oben\n\t999999,0"}
                              << "Zeit";
        QTest::newRow("ramp") << Segment{3, 80.0f, 0, 1.5f, 0, 1, 2.0f, 3.0f}
                              << QStringList{"Sollwert\n\t80,0", "Steigung [1/min]\n\t1,5", "Steuerspuren\n\t00000000",
                                             "PID-Parametersatz\n\t1", "Bandbreite unten\n\t2,0",
                                             "Bandbreite oben\n\t3,0"}
                              << "Rampe";
        QTest::newRow("step") << Segment{4, 7.0f} << QStringList{"Sollwert\n\t7,0"} << "Sprung";
        QTest::newRow("hold") << Segment{5, 0, 3600, 0, 255, 3, 1.0f, 1.0f}
                              << QStringList{"Zeit\n\t01:00:00", "Steuerspuren\n\t11111111", "PID-Parametersatz\n\t3",
                                             "Bandbreite unten\n\t1,0", "Bandbreite oben\n\t1,0"}
                              << "Halten";
        // Waiting has tracks and a PID set but no setpoint, time or band. The PID set 9 is outside
        // the four choices and is shown as unknown.
        QTest::newRow("wait") << Segment{6, 0, 0, 0, 3, 9}
                              << QStringList{"Steuerspuren\n\t11000000", "PID-Parametersatz\n\t??? 9 ???"} << "Warten";
        // Segment 3 is named without segment 1 shown first.
        QTest::newRow("loop") << Segment{7, 0, 0, 0, 0, 0, 0, 0, 3, 16000}
                              << QStringList{"Schleifen-Segment\n\tSegment 3 'S3'", "Schleifen-Durchläufe\n\t16000"}
                              << "Schleife";
        // A kind the editor does not know gives an empty list, and its number appears in the type
        // text.
        QTest::newRow("unknown kind") << Segment{9} << QStringList{} << "??? 9 ???";
    }
    // Each kind shown as segment 4 of the channel; segment 1 is never
    // shown, its one read refused.
    void segmentRows()
    {
        QFETCH(Segment, segment);
        QFETCH(QStringList, rows);
        QFETCH(QString, type);
        QVERIFY(start());
        // The tested segment is number 4, named S4; the others just surround it. Segment 3 has to
        // exist because the loop row points at it and shows its name.
        QVERIFY(setSegments({{1}, {2}, {2}, segment, {2}}));
        QVERIFY(f->responder().addException(readRequest(segmentRegister(Global, 1), 15), 4));
        HmiSegmentEditWidget *editor = segmentEditor();
        QCOMPARE(editor->listBox()->count(), 0);
        // Each call moves on by one segment and reads it, so three calls lead from 1 to 4. The
        // refused read of segment 1 must not keep the editor from stepping.
        QMetaObject::invokeMethod(editor, "slotNextButtonClicked");
        QMetaObject::invokeMethod(editor, "slotNextButtonClicked");
        QMetaObject::invokeMethod(editor, "slotNextButtonClicked");
        QCOMPARE(editor->segment(), 4);
        QCOMPARE(editor->rowTexts(), rows);
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Segmentdaten 4/12"));
        QCOMPARE(editor->infoWidget()->text(), QStringLiteral("Backen, Unten"));
        QCOMPARE(editor->infoWidget()->subText(), QStringLiteral("S4, Typ = %1").arg(type));
        // The value behind each row has to be the number of the field it shows, since a click
        // hands that number to the pad; the row's first line is compared with the field's name.
        QList<int> values;
        for (int row = 0; row < editor->listBox()->count(); ++row) {
            editor->listBox()->setCurrentRow(row);
            values << editor->listBox()->currentValue().toInt();
        }
        QCOMPARE(values.size(), rows.size());
        for (int row = 0; row < rows.size(); ++row)
            QVERIFY(rows.at(row).startsWith(Prog3Names::fieldName(values.at(row)) + "\n\t"));
    }

    void segmentTextsOfOneChannel()
    {
        QVERIFY(start(1));
        // Global channel 5 is the one after the usual channel; its segment 1 is at 42000 + 4500 =
        // 46500.
        QVERIFY(setSegments({{3, 1.0f, 0, 2.0f}}, 5));
        // The segment count of channel 5 is at 40000 + 20 + 5 = 40025; the 3 there gives the title
        // 1/3.
        QVERIFY(f->setProgramRegisters(40025, {3}));
        HmiSegmentEditWidget *editor = segmentEditor(5, 1, 1);
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Segment data 1/3"));
        QCOMPARE(editor->infoWidget()->text(), QStringLiteral("Backen"));
        QCOMPARE(editor->infoWidget()->subText(), QStringLiteral("S1, Type = Ramp"));
        QCOMPARE(editor->rowTexts().value(1), QStringLiteral("Rate [1/min]\n\t2.0"));
    }

    void stepping_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<QString>("title");
        // Twelve steps from segment 1 lead through 2 to 12 and back to 1. In the other direction
        // the first step goes from 1 to 12.
        QTest::newRow("next wraps") << 12 << 0 << QString(12, 'n')
                                    << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1} << "Segmentdaten 1/12";
        QTest::newRow("previous wraps") << 12 << 0 << "pp" << QList<int>{12, 11} << "Segmentdaten 11/12";
        // An end at 5 is the channel's last segment while it is shown; from
        // segment 1 the device's count holds again.
        QTest::newRow("end at 5") << 12 << 5 << "nnnnnp" << QList<int>{2, 3, 4, 5, 1, 12} << "Segmentdaten 12/12";
        // No segments: segment 1 stays, never the channel before.
        QTest::newRow("no segments") << 0 << 0 << "pnp" << QList<int>{1, 1, 1} << "Segmentdaten 1/0";
        // A damaged count steps within the 60 segments of a channel.
        QTest::newRow("count above 60") << 500 << 0 << "p" << QList<int>{60} << "Segmentdaten 60/60";
    }
    void stepping()
    {
        QFETCH(int, count);
        QFETCH(int, end);
        QFETCH(QString, steps);
        QFETCH(QList<int>, segments);
        QFETCH(QString, title);
        QVERIFY(start());
        // Replaces the 12 that start() set for the channel, and has to come before the editor
        // opens.
        QVERIFY(f->setProgramRegisters(40020 + Global, {count}));
        // The setpoint equals the segment's number, so the first row shows which segment was
        // really read. The end segment, if any, gets kind 8.
        QList<Segment> kinds;
        for (int s = 1; s <= 12; ++s)
            kinds << Segment{s == end ? 8 : 2, float(s)};
        QVERIFY(setSegments(kinds));
        // Segment 60 is the last of the channel and is reached from a count of 500, which is cut
        // to 60. Its setpoint 60 fits the check below.
        QVERIFY(f->setProgramRegisters(segmentRegister(Global, 60), segmentWords({2, 60.0f}, 0)));
        HmiSegmentEditWidget *editor = segmentEditor();
        QList<int> shown;
        for (const QChar step : steps) {
            QMetaObject::invokeMethod(editor, step == 'n' ? "slotNextButtonClicked" : "slotPrevButtonClicked");
            // No cycle() is called between the steps, so the row compared next has to come from
            // the step itself. The end segment is left out of that check because kind 8 has no
            // setpoint row.
            shown << editor->segment();
            // Each step shows its segment at once.
            if (editor->segment() != end)
                QCOMPARE(editor->rowTexts().value(0),
                         QStringLiteral("Sollwert\n\t%1,0").arg(editor->segment() <= 12 ? editor->segment() : 60));
        }
        QCOMPARE(shown, segments);
        QCOMPARE(editor->headerWidget()->title(), title);
    }

    // The header's buttons step too.
    void steppingByTheHeader()
    {
        QVERIFY(start());
        QVERIFY(setSegments({{2, 1.0f}, {2, 2.0f}}));
        HmiSegmentEditWidget *editor = segmentEditor();
        // Real mouse clicks check that the buttons are connected: on to 2, back to 1, and from 1
        // round to 12.
        QTest::mouseClick(editor->headerWidget()->nextButton(), Qt::LeftButton);
        QCOMPARE(editor->segment(), 2);
        QTest::mouseClick(editor->headerWidget()->prevButton(), Qt::LeftButton);
        QTest::mouseClick(editor->headerWidget()->prevButton(), Qt::LeftButton);
        QCOMPARE(editor->segment(), 12);
    }

    // Each field's write: its width at its offset in the shown segment's
    // block; the loop target writes nothing.
    void segmentWrites_data()
    {
        QTest::addColumn<Segment>("segment");
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("data");
        // The offsets are those segmentWords() uses. 55.5 goes out as the float 425e0000 at offset
        // 1, two registers in one write.
        QTest::newRow("setpoint") << Segment{2} << 14 << QVariant(55.5f) << 1 << QByteArray("425e0000");
        QTest::newRow("time") << Segment{2} << 15 << QVariant(90061) << 3 << QByteArray("00015fcd");
        QTest::newRow("gradient") << Segment{3} << 16 << QVariant(0.5f) << 3 << QByteArray("3f000000");
        // Tracks and PID set are single registers, so their data is two bytes. Four bytes here
        // would run over into the next field.
        QTest::newRow("tracks") << Segment{2} << 17 << QVariant(5) << 5 << QByteArray("0005");
        QTest::newRow("pid") << Segment{2} << 18 << QVariant(4) << 6 << QByteArray("0004");
        QTest::newRow("band low") << Segment{2} << 19 << QVariant(1.0f) << 7 << QByteArray("3f800000");
        QTest::newRow("band high") << Segment{2} << 20 << QVariant(2.0f) << 9 << QByteArray("40000000");
        // The loop count shares offset 3 with time and gradient and is written as a 32-bit
        // integer: 300 is 0x0000012c.
        QTest::newRow("loop count") << Segment{7} << 22 << QVariant(300) << 3 << QByteArray("0000012c");
        // Empty data stands for no write at all; the offset 0 in such a row is not used.
        QTest::newRow("loop target") << Segment{7} << 21 << QVariant(2) << 0 << QByteArray();
        // A field the shown kind does not have is not written.
        QTest::newRow("not listed") << Segment{4} << 15 << QVariant(10) << 0 << QByteArray();
    }
    void segmentWrites()
    {
        QFETCH(Segment, segment);
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(int, offset);
        QFETCH(QByteArray, data);
        QVERIFY(start());
        // The tested segment is number 2, so a write that used the channel's start instead of the
        // shown segment would miss by 15 registers.
        QVERIFY(setSegments({{1}, segment}));
        HmiSegmentEditWidget *editor = segmentEditor();
        QMetaObject::invokeMethod(editor, "slotNextButtonClicked");
        // The step has already read segment 2. Without clearing the log that request would satisfy
        // the last check, which looks for the refresh after the write.
        QVERIFY(f->clearLog());
        // Hands the value over as an accepting pad would, with the field's number first, so
        // writing is tested apart from the pads.
        QMetaObject::invokeMethod(editor, "slotAccepted", Q_ARG(QVariant, field), Q_ARG(QVariant, value));
        QList<QPair<int, QByteArray>> expected;
        if (!data.isEmpty())
            expected << qMakePair(segmentRegister(Global, 2) + offset, data);
        // For the setpoint the expected register is 45615 + 1 = 45616. Comparing the whole list
        // also catches a second, unwanted write.
        QCOMPARE(programWrites(), expected);
        // The refresh follows 10 ms later.
        QTRY_VERIFY(f->responder().frames().contains(readRequest(segmentRegister(Global, 2), 15)));
    }

    // Pads by field: floats within the field's limits, the time as a time,
    // the tracks on a mask pad low bit first, the PID set from its choices.
    void segmentPads()
    {
        QVERIFY(start());
        QVERIFY(setSegments({{2, 20.0f, 60, 0, 5, 2, 1.0f, 2.0f}}));
        HmiSegmentEditWidget *editor = segmentEditor();
        QVERIFY(f->clearLog());

        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 14));
        QPointer<HmiNumPad> pad = editor->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->headerWidget()->title(), QStringLiteral("Sollwert"));
        QCOMPARE(pad->text(), QStringLiteral("20,0"));
        // Four DEL clear "20,0". The value -30001 is below the setpoint's lower limit, so the pad
        // answers with a message and stays open.
        type(pad, QStringLiteral("DEL DEL DEL DEL - 3 0 0 0 1 OK"));
        QVERIFY(pad && pad->findChild<HmiMessageBox *>());
        delete pad->findChild<HmiMessageBox *>();
        type(pad, QStringLiteral("ESC"));
        QTRY_VERIFY(!pad);

        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 15));
        pad = editor->findChild<HmiNumPad *>();
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("00:01:00"));
        // 8760 hours are 365 days, too long for a segment, though far more than the one day of the
        // header's restart time is allowed.
        type(pad, QStringLiteral("8 7 6 0 : 0 0 : 0 0 OK"));
        QVERIFY(pad && pad->findChild<HmiMessageBox *>());
        // Deleted directly and not closed with ESC, so no pad is left over the editor when the
        // next field is clicked.
        delete pad;

        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 17));
        QPointer<HmiMaskPad> mask = editor->findChild<HmiMaskPad *>();
        QVERIFY(mask);
        QCOMPARE(mask->headerWidget()->title(), QStringLiteral("Steuerspuren"));
        // Accepting without touching a bit still writes the mask. A wrong bit order between
        // register and pad would therefore show up as another value than 5.
        mask->slotButtonReleased(QStringLiteral("OK"));
        QTRY_VERIFY(!mask);

        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 18));
        QPointer<HmiEnumPad> choice = DeviceScreenFixture::lastPad(editor);
        QVERIFY(choice);
        QCOMPARE(DeviceScreenFixture::padEntries(choice, true), (QStringList{"1=1", "*2=2", "3=3", "4=4"}));
        // The two refused entries above left no write, so the log holds just the mask at offset 5
        // and this 3 at offset 6, in that order.
        choice->slotItemClicked(3);
        QTRY_VERIFY(!choice);
        // The mask came back as it went: bit 0 and bit 2.
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{{segmentRegister(Global, 1) + 5, "0005"},
                                                                 {segmentRegister(Global, 1) + 6, "0003"}}));
    }

    // The loop target has a message instead of a pad; nothing is written
    // and the refresh goes on under it.
    void loopTargetMessage()
    {
        QVERIFY(start());
        QVERIFY(setSegments({{7, 0, 0, 0, 0, 0, 0, 0, 1, 2}}));
        HmiSegmentEditWidget *editor = segmentEditor();
        QVERIFY(f->clearLog());
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 21));
        QPointer<HmiMessageBox> box = editor->findChild<HmiMessageBox *>();
        QVERIFY(box);
        // No pad was opened along with the message; the message box itself does not count as such
        // a widget.
        QVERIFY(!editor->findChild<HmiBaseWidget *>());
        // The loop count changes from 2 to 9 under the open message. An open pad would hold the
        // refresh back, the message does not.
        QVERIFY(setSegments({{7, 0, 0, 0, 0, 0, 0, 0, 1, 9}}));
        cycle(editor);
        QCOMPARE(editor->rowTexts().value(1), QStringLiteral("Schleifen-Durchläufe\n\t9"));
        QMetaObject::invokeMethod(box, "slotOkClicked");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{}));
    }

    // A pad open over the editor holds the refresh; a wrong answer empties
    // the list and keeps title and info.
    void segmentRefresh()
    {
        QVERIFY(start());
        QVERIFY(setSegments({{4, 1.0f}}));
        HmiSegmentEditWidget *editor = segmentEditor();
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 14));
        QPointer<HmiNumPad> pad = editor->findChild<HmiNumPad *>();
        // The new setpoint must stay unseen while the pad is open, so that the row under it does
        // not change during an entry.
        QVERIFY(setSegments({{4, 2.0f}}));
        cycle(editor);
        QCOMPARE(editor->rowTexts(), QStringList{"Sollwert\n\t1,0"});
        // Deleting the pad is enough to let the next cycle refresh again.
        delete pad;
        cycle(editor);
        QCOMPARE(editor->rowTexts(), QStringList{"Sollwert\n\t2,0"});
        // Three registers instead of 15 for one read. The rows go, since their values are no
        // longer known, while title and type text stay as last shown.
        QVERIFY(f->responder().addRule(readRequest(segmentRegister(Global, 1), 15), readAnswer({4, 0, 0})));
        cycle(editor);
        QCOMPARE(editor->listBox()->count(), 0);
        QCOMPARE(editor->headerWidget()->title(), QStringLiteral("Segmentdaten 1/12"));
        QCOMPARE(editor->infoWidget()->subText(), QStringLiteral("S1, Typ = Sprung"));
    }

    // With no segments the editor stays on segment 1 of its own channel: a
    // pad accepted there writes into this channel, never into the segment
    // 60 of the channel before.
    void noSegmentsWritesWithinTheChannel()
    {
        QVERIFY(start());
        // A segment count of 0 must not turn a step back from segment 1 into segment 0 or 60.
        QVERIFY(f->setProgramRegisters(40020 + Global, {0}));
        QVERIFY(setSegments({{2, 5.0f}}));
        // Global channel 3, segment 60 is at 45585, directly before this channel's 45600. Its
        // setpoint 99 would appear in the row if the editor stepped out of its own channel.
        QVERIFY(f->setProgramRegisters(segmentRegister(Global - 1, 60), segmentWords({2, 99.0f}, 0)));
        HmiSegmentEditWidget *editor = segmentEditor();
        QMetaObject::invokeMethod(editor, "slotPrevButtonClicked");
        QCOMPARE(editor->segment(), 1);
        QCOMPARE(editor->rowTexts().value(0), QStringLiteral("Sollwert\n\t5,0"));
        QVERIFY(f->clearLog());
        QMetaObject::invokeMethod(editor, "slotItemClicked", Q_ARG(QVariant, 14));
        QPointer<HmiNumPad> pad = editor->findChild<HmiNumPad *>();
        QVERIFY(pad);
        // Three DEL clear "5,0", and 6 is written as the float 40c00000 at 45600 + 1 = 45601; a
        // step to the channel before would have put it at 45586.
        type(pad, QStringLiteral("DEL DEL DEL 6 OK"));
        QTRY_VERIFY(!pad);
        QCOMPARE(programWrites(), (QList<QPair<int, QByteArray>>{{segmentRegister(Global, 1) + 1, "40c00000"}}));
    }
};

ZEB_TEST_CLASS(TestHmiProgramEditor)
#include "tst_hmiprogrameditor.moc"
