/*
 * Drives the cell widgets, the table items and both tables as a user would, by ticking boxes,
 * writing cell texts, answering dialogs and menus and sending drop events. An edit in a table goes
 * into the configuration, is saved and is announced by updateConfig; renaming, removing and
 * dropping are only announced, and the table stays as it is. CellReceiver stands in for the parent
 * table when a cell widget is tested alone. Dialog and menu answers have to be queued before the
 * call that opens them. Settings go to a temporary folder set in initTestCase, because edits save
 * at once.
 */
#include "zebtest.h"

#include "checkcellwidget.h"
#include "colorcellwidget.h"
#include "dialoganswerer.h"
#include "goldenpicture.h"
#include "plotconfig.h"
#include "qoxsettings.h"
#include "tablecontainerwidget.h"
#include "tableitem.h"
#include "trendtable.h"
#include "valuetable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>

// QSignalSpy stores signal arguments as QVariant, so the pointer type in itemChanged has to be
// known to the meta-type system. This declares it, and initTestCase registers it under the name
// used in the signal's signature.
Q_DECLARE_METATYPE(QTableWidgetItem *)

// Records what the cell widgets report to the parent's slots of the same
// signature.
class CellReceiver : public QWidget
{
    Q_OBJECT

public:
    // One entry per report, as row, column and selection, in order of arrival. Colour reports are
    // listed here as well.
    QList<QList<int>> selections;
    QList<QColor> colors;

public slots:
    void selectionChanged(int row, int column, int selection) { selections.append({row, column, selection}); }
    void colorChanged(int row, int column, QColor color)
    {
        // Selections reported by a check cell start at 0, so -1 marks an entry that came from a
        // colour cell.
        selections.append({row, column, -1});
        colors.append(color);
    }
};

// The cell widgets, the table items, and the value and trend tables on a
// configuration of their own.
class TestTrendTables : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsFolder;

    // Column 2 of the value table holds the check boxes, column 3 the colour swatch. The cast
    // gives null where a row has no such widget, as in a caption row.
    static CheckCellWidget *boxesAt(ValueTable &table, int row)
    {
        return qobject_cast<CheckCellWidget *>(table.cellWidget(row, 2));
    }
    static ColorCellWidget *swatchAt(ValueTable &table, int row)
    {
        return qobject_cast<ColorCellWidget *>(table.cellWidget(row, 3));
    }
    // Boxes count from 1, like the selection values, so box 2 is the child at index 1.
    // setChecked() signals only a change of state; ticking a box that is already ticked does
    // nothing.
    static void tick(CheckCellWidget *widget, int box, bool on = true)
    {
        widget->findChildren<QCheckBox *>().at(box - 1)->setChecked(on);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // The tables save on an edit, so without this redirection the tests would change the
        // user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        qRegisterMetaType<QTableWidgetItem *>("QTableWidgetItem*");
    }

    void checkCellSingleSelection()
    {
        CellReceiver parent;
        // Two boxes that report themselves as row 4, column 2; the numbers return in the recorded
        // entries.
        auto widget = new CheckCellWidget(2, 0, 4, 2, &parent);
        QCOMPARE(widget->count(), 2);
        tick(widget, 1);
        tick(widget, 2);
        QCOMPARE(widget->selection(), 2);
        QVERIFY(!widget->findChildren<QCheckBox *>().at(0)->isChecked());
        tick(widget, 2, false);
        // Reported through the parent's slot: the clearing of box 1 by the
        // second tick is not reported on its own.
        QCOMPARE(parent.selections, (QList<QList<int>>{{4, 2, 1}, {4, 2, 2}, {4, 2, 0}}));

        parent.selections.clear();
        // Setting the selection from code is silent, only a change of a box is reported. A number
        // beyond the last box, 3 with two boxes, clears the selection to 0.
        widget->setSelection(1);
        QCOMPARE(widget->selection(), 1);
        widget->setSelection(3);
        QCOMPARE(widget->selection(), 0);
        QVERIFY(parent.selections.isEmpty());

        CheckCellWidget one(1, nullptr);
        one.setSelection(1);
        // Box 1 was ticked before; the selection 2 does not exist here, so it unticks box 1
        // instead of being ignored.
        one.setSelection(2);
        QCOMPARE(one.selection(), 0);
        // Without the single-selection rule nothing is set and nothing read.
        one.setSingleSelectionMode(false);
        one.setSelection(1);
        QVERIFY(!one.findChild<QCheckBox *>()->isChecked());
        tick(&one, 1);
        QCOMPARE(one.selection(), 0);
    }

    void colorCellButtonAndDialog()
    {
        CellReceiver parent;
        DialogAnswerer answerer;
        auto widget = new ColorCellWidget(Qt::red, 3, 3, &parent);
        auto button = widget->findChild<QPushButton *>();
        QVERIFY(button);
        widget->setReadOnly(true);
        // isHidden() tells whether the button itself was hidden. isVisible() would be false in any
        // case, as the parent is never shown.
        QVERIFY(button->isHidden());
        widget->setEnabled(false);
        QVERIFY(button->isHidden());
        // Shown again, the button too, read-only or not.
        widget->setEnabled(true);
        QVERIFY(!button->isHidden());
        QVERIFY(widget->isEnabled());

        // The answer is queued first because buttonClicked() does not return before its dialog is
        // closed. The lambda picks a colour and returns the result the dialog ends with.
        answerer.queueDialog([](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(1, 2, 3));
            return int(QDialog::Rejected);
        });
        widget->buttonClicked();
        // A cancelled dialog leaves the old colour and reports nothing, although another colour
        // was picked in it.
        QCOMPARE(widget->color(), QColor(Qt::red));
        QVERIFY(parent.colors.isEmpty());
        answerer.queueDialog([](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(1, 2, 3));
            return int(QDialog::Accepted);
        });
        widget->buttonClicked();
        QCOMPARE(widget->color(), QColor(1, 2, 3));
        QCOMPARE(parent.colors, QList<QColor>{QColor(1, 2, 3)});
        // Row and column are those given to the constructor.
        QCOMPARE(parent.selections.last(), (QList<int>{3, 3, -1}));
    }

    void colorCellPictures_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("golden");
        QTest::newRow("read-only") << true << true << "colorcell-readonly.png";
        QTest::newRow("with button") << false << true << "colorcell-button.png";
        QTest::newRow("disabled") << false << false << "colorcell-disabled.png";
    }

    void colorCellPictures()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, enabled);
        QFETCH(QString, golden);
        ColorCellWidget widget(QColor(0, 0, 255), nullptr);
        widget.setReadOnly(readOnly);
        // Comes after setReadOnly(), since setEnabled() changes the button's visibility too, as
        // colorCellButtonAndDialog shows.
        widget.setEnabled(enabled);
        widget.resize(50, 20);
        // Renders into a picture filled with white. With empty flags neither the window background
        // nor the children are drawn, so a pixel that is still white was not touched by the
        // widget's own painting.
        auto draw = [&widget](QWidget::RenderFlags flags) {
            QImage picture(widget.size(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            widget.render(&picture, QPoint(), QRegion(), flags);
            return picture;
        };
        // The widget's own drawing, then with its button.
        const QImage picture = draw(QWidget::RenderFlags());
        const QColor gray(0xa0, 0xa0, 0xa4);
        // The last column of the gray frame in a widget 50 pixels wide. Read-only it ends at 48,
        // one pixel short of the edge; with the button it ends at 29 and leaves the columns 30 to
        // 49 free.
        const int right = readOnly ? 48 : 29;
        if (enabled) {
            QCOMPARE(QColor(picture.pixel(1, 1)), gray);
            QCOMPARE(QColor(picture.pixel(right, 18)), gray);
            QCOMPARE(QColor(picture.pixel(2, 2)), QColor(0, 0, 255));
            // Just inside the lower right corner of the frame: the frame's last row is 18 of 0 to
            // 19, so the filling reaches row 17.
            QCOMPARE(QColor(picture.pixel(right - 1, 17)), QColor(0, 0, 255));
            QCOMPARE(QColor(picture.pixel(right + 1, 10)), QColor(Qt::white));
            QCOMPARE(QColor(picture.pixel(0, 0)), QColor(Qt::white));
        } else {
            // Disabled, the widget paints no swatch; this point would be blue otherwise.
            QCOMPARE(QColor(picture.pixel(10, 10)), QColor(Qt::white));
        }
        QString message;
        // Drawn with the children this time, so the button takes part in the comparison with the
        // stored picture.
        QVERIFY2(ZebTest::matchesGolden(draw(QWidget::DrawChildren), QStringLiteral(DATATOOLS_GOLDENS "/") + golden,
                                        QDir::tempPath(), &message),
                 qPrintable(message));
    }

    void tableItem()
    {
        // A box only on items that are user-checkable at the time.
        TableItem plain(QStringLiteral("x"), false, true);
        QVERIFY(!plain.isEditable());
        QVERIFY(plain.isSelectable());
        // The tick stays in the item's data when the flag is removed below, yet isChecked() is
        // false: it needs the user-checkable flag as well. setCheckable(true) does not bring that
        // flag back.
        plain.setCheckState(Qt::Checked);
        plain.setFlags(plain.flags() & ~Qt::ItemIsUserCheckable);
        QVERIFY(!plain.isChecked());
        plain.setCheckable(true);
        QVERIFY(!plain.isCheckable());

        TableItem box(QString(), 0);
        box.setFlags(box.flags() | Qt::ItemIsUserCheckable);
        box.setChecked(true);
        // Giving the item its box starts it unticked, so the tick set before is lost. Call
        // setCheckable() first and setChecked() after it.
        box.setCheckable(true);
        QVERIFY(!box.isChecked());
        box.setChecked(true);
        QVERIFY(box.isChecked());
        // Taking the box away also ends the checked state.
        box.setCheckable(false);
        QVERIFY(!box.isCheckable());
        QVERIFY(!box.isChecked());
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("german");
        QTest::newRow("100") << 100.0 << "100.0" << "100,0";
        QTest::newRow("12.5") << 12.5 << "12.5" << "12,5";
        // Six significant digits here, against five in PlotString::fromValue(): 1234.5678 becomes
        // 1234.57 and not 1234.6.
        QTest::newRow("1234.5678") << 1234.5678 << "1234.57" << "1234,57";
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, c);
        QFETCH(QString, german);
        const QLocale cLocale = QLocale::c();
        const QLocale germanLocale(QLocale::German, QLocale::Germany);
        QCOMPARE(TableItem::toText(value, &cLocale), c);
        QCOMPARE(TableItem::toText(value, &germanLocale), german);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("english");
        QTest::addColumn<double>("german");
        QTest::newRow("point") << "12.5" << 12.5 << 12.5;
        // The default locale is tried, and a decimal point is understood beside it: German reads
        // both "12,5" and "12.5" as 12.5, while English does not take the comma as a decimal mark.
        // Text that gives no finite number becomes 0.
        QTest::newRow("comma") << "12,5" << 0.0 << 12.5;
        QTest::newRow("blank around") << " 7 " << 7.0 << 7.0;
        QTest::newRow("inf") << "inf" << 0.0 << 0.0;
        QTest::newRow("nan") << "nan" << 0.0 << 0.0;
        QTest::newRow("overflow") << "1e999" << 0.0 << 0.0;
        QTest::newRow("words") << "abc" << 0.0 << 0.0;
        QTest::newRow("empty") << "" << 0.0 << 0.0;
    }

    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, english);
        QFETCH(double, german);
        // A default-constructed QLocale is a copy of the present default, so it has to be taken
        // before the first setDefault().
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(TableItem::toDouble(text), english);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(TableItem::toDouble(text), german);
        QLocale::setDefault(before);
    }

    void trendTableRows_data()
    {
        QTest::addColumn<bool>("duration");
        QTest::addColumn<bool>("historical");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all") << true << true
                             << QStringList{"Obere Grenze", "Untere Grenze", "Zeitachse [hh:mm]", "Historische Daten"};
        QTest::newRow("no time axis") << false << true
                                      << QStringList{"Obere Grenze", "Untere Grenze", "Historische Daten"};
        QTest::newRow("no history") << true << false
                                    << QStringList{"Obere Grenze", "Untere Grenze", "Zeitachse [hh:mm]"};
        QTest::newRow("limits only") << false << false << QStringList{"Obere Grenze", "Untere Grenze"};
    }

    void trendTableRows()
    {
        QFETCH(bool, duration);
        QFETCH(bool, historical);
        QFETCH(QStringList, labels);
        PlotConfig config;
        config.yMaxLeft = 1234.5678;
        TrendTable table;
        // The flags wait for the next configuration.
        table.slotSetDataList(&config);
        table.setDurationEnabled(duration);
        table.setHistoricalEnabled(historical);
        // Both flags are on in a new table, so the first configuration has filled all four rows,
        // and switching the flags off has not yet removed any.
        QCOMPARE(table.rowCount(), 4);
        table.slotSetDataList(&config);
        QCOMPARE(table.rowCount(), labels.size());
        for (int row = 0; row < labels.size(); ++row)
            QCOMPARE(table.item(row, 0)->text(), labels.at(row));
        // Compared with the result of toText() itself, so the check holds in whatever locale the
        // machine runs.
        QCOMPARE(table.item(0, 1)->text(), TableItem::toText(1234.5678, nullptr));
        if (duration) {
            // The default window of 600000 ms is ten minutes. It needs one cell, so the cell spans
            // the two columns that hold the left and the right limit in the rows above.
            QCOMPARE(table.item(2, 1)->text(), QStringLiteral("00:10"));
            QCOMPARE(table.columnSpan(2, 1), 2);
        }
        // The history row is the last one whichever rows are left out: row 3 with the time axis,
        // row 2 without it.
        if (historical)
            QVERIFY(qobject_cast<CheckCellWidget *>(table.cellWidget(labels.size() - 1, 1)));
        // A null configuration empties the table.
        table.slotSetDataList(nullptr);
        QCOMPARE(table.rowCount(), 0);
    }

    void trendTableTimeCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("shown");
        // A bare number counts as minutes, so 90 becomes 01:30. Anything that gives less than one
        // minute, or cannot be read, ends as one minute.
        QTest::newRow("90") << "90" << 90.0 << "01:30";
        QTest::newRow("1:30") << "1:30" << 90.0 << "01:30";
        QTest::newRow("0:00") << "0:00" << 1.0 << "00:01";
        QTest::newRow("empty") << "" << 1.0 << "00:01";
        QTest::newRow("abc") << "abc" << 1.0 << "00:01";
        // Minutes above 59 carry over: 2 * 60 + 75 = 195 minutes, shown as 03:15.
        QTest::newRow("2:75") << "2:75" << 195.0 << "03:15";
        QTest::newRow("6000 min") << "6000" << 6000.0 << "100:00";
        // Only the first two parts count: 1 * 60 + 2 = 62 minutes.
        QTest::newRow("extra parts") << "1:02:03" << 62.0 << "01:02";
        QTest::newRow("negative") << "-5" << 1.0 << "00:01";
        QTest::newRow("int overflow") << "99999999999" << 1.0 << "00:01";
        // 40000000 * 60 is 2400000000, above the largest int of 2147483647, so the minutes have to
        // be summed up as double. The next row does the same with the largest hour number an int
        // can hold.
        QTest::newRow("hours beyond int minutes") << "40000000:0" << 2400000000.0 << "40000000:00";
        QTest::newRow("hours at int limit") << "2147483647:59" << (2147483647.0 * 60 + 59) << "2147483647:59";
    }

    void trendTableTimeCell()
    {
        QFETCH(QString, text);
        QFETCH(double, minutes);
        QFETCH(QString, shown);
        PlotConfig config;
        config.name = QStringLiteral("time cell");
        TrendTable table;
        table.slotSetDataList(&config);
        // The spies are created after the table was filled, so they count only what the edit below
        // causes.
        QSignalSpy updates(&table, &TrendTable::updateConfig);
        QSignalSpy changes(&table, &QTableWidget::itemChanged);
        // Row 2 is the time axis. Changing the text has the same effect as typing: the table reads
        // it, stores milliseconds in the configuration, saves, and writes the text back in the
        // form hh:mm.
        table.item(2, 1)->setText(text);
        QCOMPARE(config.xDuration, minutes * 60000.0);
        QCOMPARE(table.item(2, 1)->text(), shown);
        QCOMPARE(updates.count(), 1);
        // The table's own rewrite raises no second edit.
        QCOMPARE(changes.count(), 1);
        // The settings hold single precision, so the expected value is rounded the same way; the
        // longest durations do not survive that exactly.
        QCOMPARE(QoxSettingsValue(config, QStringLiteral("xDuration")), double(float(minutes * 60000.0)));
    }

    void durationTexts()
    {
        QCOMPARE(TrendTable::durationText(600000), QStringLiteral("00:10"));
        QCOMPARE(TrendTable::durationText(6000 * 60000.0), QStringLiteral("100:00"));
        // Beyond any integer: still the whole hours' digits.
        const double hours = std::ldexp(1.0, 70);
        QCOMPARE(TrendTable::durationText(hours * 3600000.0), QString::number(hours, 'f', 0) + QStringLiteral(":00"));
    }

    void trendTableLimits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // After an edit the cell is rewritten with five significant digits, 1234,6, while the
        // configuration keeps the full 1234.5678.
        QTest::newRow("upper left") << 0 << 1 << "1234.5678" << 1234.5678 << "1234,6";
        QTest::newRow("upper right comma") << 0 << 2 << "12,5" << 12.5 << "12,5";
        QTest::newRow("upper right point") << 0 << 2 << "12.5" << 12.5 << "12,5";
        QTest::newRow("lower left") << 1 << 1 << "-0.25" << -0.25 << "-0,25";
        // A typed text that is no number sets the limit to 0; it does not bring back the former
        // limit.
        QTest::newRow("lower right words") << 1 << 2 << "abc" << 0.0 << "0,0";
        QTest::newRow("inf") << 0 << 1 << "inf" << 0.0 << "0,0";
        QTest::newRow("nan") << 0 << 2 << "nan" << 0.0 << "0,0";
    }

    void trendTableLimits()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // Typed and shown in German: "12,5" and "12.5" both read.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A failing QCOMPARE returns from the function at once, so the guard is what restores the
        // locale then; otherwise the later tests would run in German.
        const auto restore = qScopeGuard([before]() { QLocale::setDefault(before); });
        PlotConfig config;
        TrendTable table;
        table.slotSetDataList(&config);
        QSignalSpy updates(&table, &TrendTable::updateConfig);
        table.item(row, column)->setText(text);
        // Maps a cell to the limit it edits: row 0 is the upper one, row 1 the lower one, column 1
        // left and column 2 right. Column 0 holds the labels and has no limit, hence the null
        // pointers.
        double *const limits[2][3] = {{nullptr, &config.yMaxLeft, &config.yMaxRight},
                                      {nullptr, &config.yMinLeft, &config.yMinRight}};
        QCOMPARE(*limits[row][column], value);
        QCOMPARE(table.item(row, column)->text(), shown);
        QCOMPARE(updates.count(), 1);
        // An edit that changes nothing still saves and redraws.
        table.item(row, 0)->setText(QStringLiteral("label"));
        QCOMPARE(updates.count(), 2);
    }

    void trendTableHistoricalBox()
    {
        PlotConfig config;
        PlotChannel *channel = config.createChannel(QStringLiteral("a"));
        channel->append(1, 1);
        // Freezes with one sample in the channel, so visibleCount stays at 1 until the box is
        // cleared again.
        config.setFrozen(true);
        config.slidingWindow = false;
        TrendTable table;
        table.slotSetDataList(&config);
        auto box = qobject_cast<CheckCellWidget *>(table.cellWidget(3, 1));
        QVERIFY(box);
        // Arrives frozen, shows the box clear.
        QCOMPARE(box->selection(), 0);
        QSignalSpy updates(&table, &TrendTable::updateConfig);
        // The configuration is frozen already, but the box is clear, so this is a real change and
        // is announced.
        tick(box, 1);
        QVERIFY(config.frozen);
        QVERIFY(!config.slidingWindow);
        // Shows that the tick kept the data frozen: the sample is stored but not visible.
        channel->append(2, 2);
        QCOMPARE(channel->visibleCount, 1);
        // Clearing the box undoes both settings: the data runs again with both samples visible,
        // and the sliding window is switched on although it was off on arrival.
        tick(box, 1, false);
        QVERIFY(!config.frozen);
        QVERIFY(config.slidingWindow);
        QCOMPARE(channel->visibleCount, 2);
        QCOMPARE(updates.count(), 2);
    }

    void valueTableLayout()
    {
        PlotConfig config;
        // A new channel has type 6, a number, and gets two boxes; type 1, a switch, gets one, and
        // type 10 is a caption without any.
        config.createChannel(QStringLiteral("{u};s#a"))->name = QStringLiteral("A");
        PlotChannel *caption = config.createChannel(QStringLiteral("cap"));
        caption->type = 10;
        caption->name = QStringLiteral("Kopf");
        PlotChannel *onOff = config.createChannel(QStringLiteral("{u};s#b"));
        onOff->type = 1;
        onOff->selection = 1;
        PlotChannel *keyless = config.createChannel(QString());
        keyless->name = QStringLiteral("aus Datei");
        ValueTable table;
        table.slotSetDataList(&config);
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(boxesAt(table, 0)->count(), 2);
        // The swatch shows only for a selected channel; this one still has selection 0.
        QVERIFY(!swatchAt(table, 0)->isShowing());
        // The caption takes the whole width of four columns, so no cell widgets belong in its row.
        QCOMPARE(table.columnSpan(1, 0), 4);
        QVERIFY(table.item(1, 0)->font().bold());
        QCOMPARE(table.item(1, 0)->font().family(), QStringLiteral("Arial"));
        QCOMPARE(table.item(1, 0)->font().pointSize(), 10);
        QVERIFY(!table.cellWidget(1, 2));
        QVERIFY(!table.cellWidget(1, 3));
        QCOMPARE(boxesAt(table, 2)->count(), 1);
        QCOMPARE(boxesAt(table, 2)->selection(), 1);
        QVERIFY(swatchAt(table, 2)->isShowing());
        QVERIFY(table.item(0, 0)->flags() & Qt::ItemIsEditable);
        // Keyless names stay read-only, editing on or not.
        QVERIFY(!(table.item(3, 0)->flags() & Qt::ItemIsEditable));
        table.setEditEnabled(false);
        // The flags are compared as a whole: with editing off the cell can be neither edited nor
        // selected.
        QCOMPARE(table.item(0, 0)->flags(), Qt::ItemIsEnabled);
        table.setEditEnabled(true);
        QVERIFY(table.item(0, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(table.item(3, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(table.horizontalHeaderItem(3)->text(), QStringLiteral("Farbe"));
    }

    void valueTableSelectionLimit()
    {
        PlotConfig config;
        config.name = QStringLiteral("limit");
        for (int i = 0; i < 13; ++i)
            config.createChannel(QStringLiteral("n%1").arg(i));
        config.createChannel(QStringLiteral("s"))->type = 1;
        ValueTable table;
        table.slotSetDataList(&config);
        QSignalSpy updates(&table, &ValueTable::updateConfig);
        // Ticks box 1 and box 2 in turn, which fills the limit of twelve numbers regardless of the
        // box chosen.
        for (int i = 0; i < 12; ++i)
            tick(boxesAt(table, i), 1 + i % 2);
        QCOMPARE(config.selectedCount(6), 12);
        // The thirteenth number is refused: the channel stays at 0, the table clears the box again
        // and no swatch appears.
        tick(boxesAt(table, 12), 2);
        QCOMPARE(config.channel(12)->selection, 0);
        QCOMPARE(boxesAt(table, 12)->selection(), 0);
        QVERIFY(!swatchAt(table, 12)->isShowing());
        // Switches have a limit of their own, so this one is accepted although the numbers are
        // full.
        tick(boxesAt(table, 13), 1);
        QCOMPARE(config.channel(13)->selection, 1);
        QVERIFY(swatchAt(table, 13)->isShowing());
        // Twelve accepted ticks, the refused one and the switch: a refusal is announced too, but
        // the clearing of its box is not counted again.
        QCOMPARE(updates.count(), 14);
        // Unticking hides swatch and button.
        tick(boxesAt(table, 0), 1, false);
        QCOMPARE(config.channel(0)->selection, 0);
        QVERIFY(!swatchAt(table, 0)->isShowing());
        QVERIFY(swatchAt(table, 0)->findChild<QPushButton *>()->isHidden());
        // The choice is saved at once.
        PlotConfig reread;
        reread.name = config.name;
        for (int i = 0; i < 14; ++i)
            reread.createChannel(QStringLiteral("n%1").arg(i));
        // Settings are found by key and index together. The switch was saved as "s" at index 13,
        // so the last channel needs that key in place of "n13".
        reread.channel(13)->key = QStringLiteral("s");
        reread.load();
        // Channel 1 was ticked in box 1 + 1 % 2 = 2; channel 0 was unticked afterwards, and that
        // was saved too.
        QCOMPARE(reread.channel(1)->selection, 2);
        QCOMPARE(reread.channel(0)->selection, 0);
    }

    void valueTableColour()
    {
        PlotConfig config;
        config.createChannel(QStringLiteral("a"));
        ValueTable table;
        table.slotSetDataList(&config);
        QSignalSpy updates(&table, &ValueTable::updateConfig);
        DialogAnswerer answerer;
        answerer.queueDialog([](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(9, 8, 7));
            return int(QDialog::Accepted);
        });
        swatchAt(table, 0)->buttonClicked();
        // The channel is not selected, yet a colour chosen for it is stored.
        QCOMPARE(config.channel(0)->color, QColor(9, 8, 7));
        QCOMPARE(updates.count(), 1);
    }

    void valueTableValues()
    {
        PlotConfig config;
        config.createChannel(QStringLiteral("a"));
        config.createChannel(QStringLiteral("b"))->type = 1;
        ValueTable table;
        table.slotSetDataList(&config);
        QSignalSpy renames(&table, &ValueTable::textChanged);
        // Live values are matched by channel key. A key without a channel, like "zzz", is ignored.
        table.slotReceivedValueList(QDateTime(), {{"a", 12.0}, {"b", true}, {"zzz", 1.0}});
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("12.0"));
        QCOMPARE(table.item(1, 1)->text(), QStringLiteral("1"));
        // Value writes raise no rename.
        QCOMPARE(renames.count(), 0);
        // "a" is missing from this list, so its cell keeps the last value.
        table.slotReceivedValueList(QDateTime(), {{"b", false}});
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("12.0"));
        // Cursor values come in the order of the channels and not by key. The list is shorter than
        // the table, so "b" has none and its cell is emptied.
        table.slotCursorValues({3.5});
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("3.5"));
        QCOMPARE(table.item(0, 1)->background().color(), QColor(0, 0, 255, 32));
        QCOMPARE(table.item(1, 1)->text(), QString());
        // Live values wait while the cursor shows its own.
        table.slotReceivedValueList(QDateTime(), {{"a", 99.0}});
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("3.5"));
        // An empty list ends the cursor display: text and tint go, and the cells stay blank until
        // the next live values arrive.
        table.slotCursorValues({});
        QCOMPARE(table.item(0, 1)->text(), QString());
        QCOMPARE(table.item(0, 1)->background().color(), QColor(Qt::white));
        table.slotReceivedValueList(QDateTime(), {{"a", 99.0}});
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("99.0"));
        // An empty live list clears the cells, unlike a list that merely lacks a key.
        table.slotReceivedValueList(QDateTime(), {});
        QCOMPARE(table.item(0, 1)->text(), QString());
        QCOMPARE(renames.count(), 0);
    }

    void valueTableRequests()
    {
        PlotConfig config;
        config.createChannel(QStringLiteral("a"))->name = QStringLiteral("A");
        config.createChannel(QStringLiteral("b"))->name = QStringLiteral("B");
        ValueTable table;
        table.resize(400, 300);
        table.show();
        table.slotSetDataList(&config);
        QSignalSpy renames(&table, &ValueTable::textChanged);
        QSignalSpy selected(&table, &ValueTable::itemSelected);
        QSignalSpy removed(&table, &ValueTable::rowsRemoved);
        QSignalSpy dropped(&table, &ValueTable::droppedMimeText);
        // Only column 0 holds names; a change there is announced with row and new text, and the
        // receiver has to carry it out.
        table.item(1, 0)->setText(QStringLiteral("Neu"));
        QCOMPARE(renames.count(), 1);
        QCOMPARE(renames.at(0).at(0).toInt(), 1);
        QCOMPARE(renames.at(0).at(1).toString(), QStringLiteral("Neu"));
        // The table does not rename the channel itself.
        QCOMPARE(config.channel(1)->name, QStringLiteral("B"));
        // Only a current cell in the name column is announced, so moving to column 1 stays silent.
        table.setCurrentCell(1, 1);
        QCOMPARE(selected.count(), 0);
        table.setCurrentCell(0, 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 0);

        table.item(0, 0)->setSelected(true);
        table.item(1, 0)->setSelected(true);
        DialogAnswerer answerer;
        // Queued beforehand, since the menu waits for a choice inside contextMenuEvent().
        answerer.queueMenuEntry(QStringLiteral("Löschen"));
        table.contextMenuEvent(QPoint(5, 5));
        QCOMPARE(answerer.menus(), (QList<QStringList>{{QStringLiteral("Löschen")}}));
        QCOMPARE(removed.count(), 1);
        QList<int> rows = removed.at(0).at(0).value<QList<int>>();
        // Sorted because the order of the reported rows is not part of what is tested.
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (QList<int>{0, 1}));
        // Removing is a request as well: the rows stay until the receiver changes the
        // configuration.
        QCOMPARE(table.rowCount(), 2);

        QMimeData data;
        data.setText(QStringLiteral("{u};B;k;t;s#k;bool;x;Name"));
        QVERIFY(table.viewport()->acceptDrops());
        // As a drag reaches the table: entering makes it the drop's target.
        auto dragOnto = [&table, &data]() {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(table.viewport(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(table.viewport(), &drop);
            // Whether the table accepted the entering drag tells if it would take a drop at all.
            return enter.isAccepted();
        };
        QVERIFY(dragOnto());
        QCOMPARE(dropped.count(), 1);
        // The dropped text is passed on unread, and no row is added for it.
        QCOMPARE(dropped.at(0).at(0).toString(), data.text());
        QCOMPARE(table.rowCount(), 2);

        // Editing off: no menu, no drop, no rename.
        table.setEditEnabled(false);
        QVERIFY(!table.viewport()->acceptDrops());
        QVERIFY(!dragOnto());
        QCOMPARE(dropped.count(), 1);
        table.item(0, 0)->setSelected(true);
        table.contextMenuEvent(QPoint(5, 5));
        // Lets the event loop run for a moment, so that a menu opening late would still be noticed
        // by the count below.
        QTest::qWait(60);
        QCOMPARE(answerer.menus().size(), 1);
        QCOMPARE(removed.count(), 1);
        QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
    }

    void container()
    {
        TableContainerWidget container(nullptr);
        QCOMPARE(container.orientation(), Qt::Vertical);
        // The first widget of a vertical container is the upper one, so the value table lies above
        // the trend table.
        QCOMPARE(container.widget(0), static_cast<QWidget *>(container.valueTable()));
        QCOMPARE(container.widget(1), static_cast<QWidget *>(container.trendTable()));
        QCOMPARE(container.trendTable()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(container.trendTable()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // Between 100 and 120 pixels high, the trend table keeps its few rows in view and leaves
        // further height to the value table.
        QCOMPARE(container.trendTable()->minimumHeight(), 100);
        QCOMPARE(container.trendTable()->maximumHeight(), 120);
    }

private:
    // Reads through a new settings object, so it sees what was saved and not what the
    // configuration holds in memory. A missing key gives 0. It stands outside the private slots,
    // because Qt Test would otherwise treat it as a test function.
    static double QoxSettingsValue(const PlotConfig &config, const QString &key)
    {
        QoxSettings settings;
        settings.beginGroup(config.settingsGroup());
        return settings.value(key).toDouble();
    }
};

ZEB_TEST_CLASS(TestTrendTables)
#include "tst_trendtables.moc"
