/*
 * Checks the profile table from both sides: what it shows for a node of a profile, and what an
 * edit does to the profile behind it. Tests pick a node with slotSetParentNode(), read cells
 * through the table's model and write through the same model, as an editor would. Two signals are
 * watched throughout: dataChanged for edits by the user, and setParentNode, which tells the plot
 * about each refill. The limit of 60 segments has tests of its own for a full profile, one that
 * arrives too long and one that grows while shown.
 */
#include "zebtest.h"

#include "profilefixture.h"
#include "profiletable.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QHeaderView>
#include <QSignalSpy>

// Lets a QVariant hold the pointer, so that QSignalSpy can record it and value() can read it back.
Q_DECLARE_METATYPE(ProfileModel::Profile *)

namespace {

// Edit, greyed, hidden: the three looks of a cell that matter here.
QString look(QoxStandardItemModel *model, int row, const QString &column)
{
    // A missing item gets a word of its own, so a wrong row or column name fails as a readable
    // comparison and not as a crash.
    QStandardItem *item = model->item(row, column);
    if (!item)
        return QStringLiteral("none");
    const QColor text = item->foreground().color();
    // Editable wins over colour: grey and hidden are reported for locked cells only.
    if (item->isEditable())
        return QStringLiteral("edit");
    // The shades are compared exactly, so a slightly different grey in the table would come out as
    // fixed.
    if (text == QColor(128, 128, 128))
        return QStringLiteral("grey");
    if (text == Qt::white)
        return QStringLiteral("hidden");
    return QStringLiteral("fixed");
}

// Gives the value an editor would start from, as text. An index without data yields an empty
// string.
QString cell(QoxStandardItemModel *model, int row, const QString &column)
{
    return model->index(row, column).data(Qt::EditRole).toString();
}

} // namespace

class TestProfileTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row. The model is announced
    // last, because a signal reaches only receivers that already exist.
    void init()
    {
        qRegisterMetaType<ProfileModel::Profile *>();
        fixture.reset(new ProfileFixture);
        table.reset(new ProfileTable);
        fixture->announce();
    }

    // The table goes first, so the null model announced by the fixture's destructor no longer
    // reaches it.
    void cleanup()
    {
        table.reset();
        fixture.reset();
    }

    void nodesWithoutTable_data()
    {
        QTest::addColumn<int>("node");
        QTest::newRow("nothing selected") << 0;
        QTest::newRow("a profile") << 1;
    }

    void nodesWithoutTable()
    {
        QFETCH(int, node);
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("P"));
        // The table is filled first, and the row count proves it, so the empty table below is the
        // work of the second call.
        table->slotSetParentNode(3, profile);
        QVERIFY(model()->rowCount() > 0);
        // Node 0 comes with a null profile but node 1 with a real one, so the table has to decide
        // by the node type and not by the pointer alone.
        table->slotSetParentNode(node, node ? profile : nullptr);
        QCOMPARE(model()->columnCount(), 0);
        QCOMPARE(model()->rowCount(), 0);
        QVERIFY(table->verticalHeader()->isHidden());
    }

    void headerData()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("P"));
        QSignalSpy changed(table.get(), SIGNAL(dataChanged(QObject*)));
        table->slotSetParentNode(2, profile);
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(model()->columnCount(), 2);
        QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(model(), 0, "Name"), QStringLiteral("Untere Bandbreite"));
        QCOMPARE(cell(model(), 1, "Value"), QStringLiteral("10"));
        QCOMPARE(look(model(), 0, "Name"), QStringLiteral("fixed"));
        QCOMPARE(look(model(), 0, "Value"), QStringLiteral("edit"));
        QCOMPARE(changed.count(), 0);
        // Kept as typed, as text.
        model()->setData(model()->index(1, "Value"), QStringLiteral("12,5"));
        // The comma stays: a header value is not parsed, unlike a setpoint, where edits() expects
        // 12,5 to become 12.5 in a German locale.
        QCOMPARE(profile->header.at(1).value, QVariant(QStringLiteral("12,5")));
        QCOMPARE(changed.count(), 1);
        // The signal names the table as the sender. refreshesIgnored() hands the same pointer to
        // slotUpdateView() and expects no refill, which keeps an edit from coming back as a
        // refresh.
        QCOMPARE(changed.first().first().value<QObject *>(), table.get());
    }

    // A new profile: the start and the end, numbered from 0.
    void newProfile()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("P"));
        // Both spies are in place before the node is shown, so they catch whatever the fill itself
        // sends out.
        QSignalSpy changed(table.get(), SIGNAL(dataChanged(QObject*)));
        QSignalSpy plot(table.get(), &ProfileTable::setParentNode);
        table->slotSetParentNode(3, profile);
        // The table's own writes are no edits.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(plot.count(), 1);
        QCOMPARE(plot.first().at(0).toInt(), 3);
        QCOMPARE(plot.first().at(1).value<ProfileModel::Profile *>(), profile);
        QVERIFY(!table->verticalHeader()->isHidden());
        QCOMPARE(model()->columnCount(), 10);
        QStringList labels;
        for (int c = 0; c < 10; ++c)
            labels.append(model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(labels, QStringList({"Typ", "Sollwert", "Zeit", "Gradient", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("0"));
        QCOMPARE(model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(cell(model(), 0, "Setpoint"), QStringLiteral("20"));
        // The segment holds 60 seconds; the cell shows them as hours, minutes and seconds.
        QCOMPARE(cell(model(), 1, "Time"), QStringLiteral("00:01:00"));
        QCOMPARE(cell(model(), 1, "Gradient"), QStringLiteral("60"));
        // Only "Start" on row 0, greyed while it is the start.
        const QVariantMap start = model()->index(0, "Type").data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        // The map leads from the label shown to the type code stored.
        QCOMPARE(start, QVariantMap({{"Start", 0}}));
        QCOMPARE(look(model(), 0, "Type"), QStringLiteral("grey"));
        const QVariantMap rest = model()->index(1, "Type").data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        // Steps (3) and dwells (4) are not offered for a choice, yet statesByType() shows that the
        // table handles them when a profile brings them along.
        QCOMPARE(rest, QVariantMap({{"Rampe - Zeit", 1}, {"Rampe - Gradient", 2}, {"Ende", 5}}));
        QCOMPARE(look(model(), 1, "Type"), QStringLiteral("edit"));
        for (int track = 1; track <= 6; ++track)
            QVERIFY(model()->item(1, QStringLiteral("Track%1").arg(track))->isCheckable());
    }

    // What a row lets the user edit, by the segment's type (row 1).
    void statesByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("looks"); // Type, Setpoint, Time, Gradient
        // The two ramps mirror each other: the value that defines the ramp is open and the other
        // is grey. Step, dwell and end hide the values they have no use for.
        QTest::newRow("ramp by time") << 1 << QStringList{"edit", "edit", "edit", "grey"};
        QTest::newRow("ramp by gradient") << 2 << QStringList{"edit", "edit", "grey", "edit"};
        QTest::newRow("step: only the setpoint") << 3 << QStringList{"edit", "edit", "hidden", "hidden"};
        QTest::newRow("dwell: only the time") << 4 << QStringList{"edit", "hidden", "edit", "hidden"};
        QTest::newRow("end") << 5 << QStringList{"edit", "hidden", "hidden", "hidden"};
    }

    void statesByType()
    {
        QFETCH(int, type);
        QFETCH(QStringList, looks);
        // Setpoint, time and gradient of row 1 are all non-zero, so a hidden or grey cell follows
        // from the type and not from an empty value.
        ProfileModel::Profile *profile = fixture->addProfile({{0, 20, 0}, {double(type), 30, 60, 10}, {5, 0, 60}});
        table->slotSetParentNode(3, profile);
        QStringList seen;
        for (const char *column : {"Type", "Setpoint", "Time", "Gradient"})
            seen.append(look(model(), 1, column));
        QCOMPARE(seen, looks);
        // Tracks stay open for each of these types; Track3 is the sample.
        QCOMPARE(look(model(), 1, "Track3"), QStringLiteral("edit"));
    }

    // Row 59's Type is locked with the limit as tool tip, whatever it is.
    void lastRowLocked_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("an end") << 5;
        QTest::newRow("a ramp") << 1;
    }

    void lastRowLocked()
    {
        QFETCH(int, type);
        // One start, 58 ramps and the segment under test make 60, which fills rows 0 to 59
        // exactly.
        QList<QList<double>> segments{{0, 0, 0}};
        for (int i = 1; i < 59; ++i)
            segments.append({1, double(i), 10});
        segments.append({double(type), 0, 60});
        ProfileModel::Profile *profile = fixture->addProfile(segments);
        table->slotSetParentNode(3, profile);
        QCOMPARE(model()->rowCount(), 60);
        QCOMPARE(look(model(), 59, "Type"), QStringLiteral("grey"));
        QCOMPARE(model()->index(59, "Type").data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Die maximale Anzahl von 60 Segmenten ist erreicht."));
        // The row above carries no tool tip, so the lock belongs to the last permitted row and not
        // to a full table in general.
        QCOMPARE(model()->index(58, "Type").data(Qt::ToolTipRole), QVariant());
        QCOMPARE(profile->segments.size(), 60);
    }

    // 61 segments are cut to 60, the last made the end.
    void cutToSixty()
    {
        QList<QList<double>> segments{{0, 0, 0}};
        // The start and 60 ramps make 61 segments, and none of them is an end. The type 5 found
        // below was therefore written by the table.
        for (int i = 1; i < 61; ++i)
            segments.append({1, double(i), 10});
        ProfileModel::Profile *profile = fixture->addProfile(segments);
        QSignalSpy changed(table.get(), SIGNAL(dataChanged(QObject*)));
        // Showing the profile is enough to shorten it in place. The spy stays at 0, so the cut is
        // not reported as an edit.
        table->slotSetParentNode(3, profile);
        QCOMPARE(profile->segments.size(), 60);
        QCOMPARE(profile->segments.last().type, 5);
        QCOMPARE(cell(model(), 59, "Type"), QStringLiteral("5"));
        // The 61st row the count asked for is there, empty, and takes no
        // edit: there is no segment behind it.
        QCOMPARE(model()->rowCount(), 61);
        model()->setData(model()->index(60, "Setpoint"), QStringLiteral("7"));
        QCOMPARE(profile->segments.size(), 60);
        QCOMPARE(changed.count(), 0);
        // The next refresh drops it.
        table->slotUpdateView(nullptr);
        QCOMPARE(model()->rowCount(), 60);
    }

    // With 60 rows shown, a count beyond adds none.
    void noRowBeyondSixty()
    {
        QList<QList<double>> segments{{0, 0, 0}};
        // This time the start and 59 ramps make exactly 60.
        for (int i = 1; i < 60; ++i)
            segments.append({1, double(i), 10});
        ProfileModel::Profile *profile = fixture->addProfile(segments);
        table->slotSetParentNode(3, profile);
        QCOMPARE(model()->rowCount(), 60);
        // The 61st segment arrives when 60 rows already exist. Rows are then not added, while the
        // first fill in cutToSixty() leaves a 61st row behind; the profile is cut to 60 either
        // way.
        profile->segments.append(profile->segments.last());
        // A null sender is not the table itself, so the refresh is carried out.
        table->slotUpdateView(nullptr);
        QCOMPARE(model()->rowCount(), 60);
        QCOMPARE(profile->segments.size(), 60);
        QCOMPARE(profile->segments.last().type, 5);
    }

    // The fill truncates the time shown; the profile keeps its value.
    void timeShownInWholeSeconds()
    {
        ProfileModel::Profile *profile = fixture->addProfile({{0, 0, 0}, {4, 0, 59.9}, {5, 0, 60}});
        table->slotSetParentNode(3, profile);
        QCOMPARE(cell(model(), 1, "Time"), QStringLiteral("00:00:59"));
        // Reading the shown text back into the segment would have turned 59.9 into 59.
        QCOMPARE(profile->segments.at(1).time, 59.9);
    }

    // Every edit goes into the segment, the table refills and the plot
    // hears of it.
    void edits_data()
    {
        // Each row names the type of segment 1 before the edit, the column edited, the text typed,
        // the field to look at and the value expected in it. The types are picked so that the
        // edited cell is open according to statesByType(); the gradient, for instance, needs type
        // 2.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("setpoint") << 1 << "Setpoint" << "50" << "setpoint" << 50.0;
        // The row name matters: edits() looks for the word German in it and switches the default
        // locale, in which the comma is the decimal separator.
        QTest::newRow("setpoint in the tool's German") << 1 << "Setpoint" << "12,5" << "setpoint" << 12.5;
        QTest::newRow("setpoint not a number") << 1 << "Setpoint" << "abc" << "setpoint" << 0.0;
        // Qt's number parsing accepts nan as a double, so it takes another path than abc, which
        // fails to parse. Both have to end as 0.
        QTest::newRow("setpoint nan") << 1 << "Setpoint" << "nan" << "setpoint" << 0.0;
        // Two parts are read as minutes and seconds: 1 * 60 + 30 = 90.
        QTest::newRow("time") << 1 << "Time" << "1:30" << "time" << 90.0;
        QTest::newRow("time not a time") << 4 << "Time" << "x" << "time" << 0.0;
        QTest::newRow("gradient made positive") << 2 << "Gradient" << "-5" << "gradient" << 5.0;
        QTest::newRow("gradient not a number") << 2 << "Gradient" << "fast" << "gradient" << 0.0;
        // A track is set through its check box, so the typed text plays no part here.
        QTest::newRow("track 6") << 1 << "Track6" << "true" << "track6" << 1.0;
        QTest::newRow("type") << 1 << "Type" << "2" << "type" << 2.0;
    }

    void edits()
    {
        QFETCH(int, type);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(double, value);
        ProfileModel::Profile *profile = fixture->addProfile({{0, 20, 0}, {double(type), 30, 60, 10}, {5, 0, 60}});
        table->slotSetParentNode(3, profile);
        // A default-constructed QLocale is a copy of the current default, kept here to be put back
        // after the edit.
        const QLocale before;
        if (QByteArray(QTest::currentDataTag()).contains("German"))
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QSignalSpy changed(table.get(), SIGNAL(dataChanged(QObject*)));
        QSignalSpy plot(table.get(), &ProfileTable::setParentNode);
        if (column.startsWith(QLatin1String("Track")))
            model()->item(1, column)->setCheckState(Qt::Checked);
        else
            model()->setData(model()->index(1, column), typed);
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave the German locale to the rows that follow.
        QLocale::setDefault(before);
        // Fetched after the edit, since a change to the segment list may move its elements in
        // memory.
        const ProfileModel::Segment &segment = profile->segments.at(1);
        // All fields are turned into doubles, so that one column of expected values serves every
        // row. A new data row has to use one of these five keys, as value() gives 0.0 for an
        // unknown name.
        const QHash<QString, double> fields{{"setpoint", segment.setpoint},
                                            {"time", segment.time},
                                            {"gradient", segment.gradient},
                                            {"type", double(segment.type)},
                                            {"track6", segment.tracks.testBit(5) ? 1.0 : 0.0}};
        QCOMPARE(fields.value(field), value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(plot.count(), 1);
        QCOMPARE(plot.first().at(0).toInt(), 3);
        // The refill shows what the profile holds now.
        QCOMPARE(cell(model(), 1, "Setpoint"), QString::number(segment.setpoint, 'g', 6));
        // Compared with the segment as it stands now and not with the 10 put in above, because an
        // edit may make the table work out a new gradient.
        QCOMPARE(cell(model(), 1, "Gradient"), QString::number(segment.gradient, 'g', 6));
    }

    // The end of a new profile turned into a ramp: a new end below it.
    void endTurnedIntoRamp()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("P"));
        table->slotSetParentNode(3, profile);
        model()->setData(model()->index(1, "Type"), QStringLiteral("1"));
        // The old end is now the ramp in row 1, and row 2 is an end the table added. The next
        // checks find it in the profile too, not just on the screen.
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(cell(model(), 2, "Type"), QStringLiteral("5"));
        QCOMPARE(profile->segments.size(), 3);
        QCOMPARE(profile->segments.at(1).type, 1);
        // 20 down to 0 in 60 s.
        QCOMPARE(cell(model(), 1, "Gradient"), QStringLiteral("20"));
    }

    // Refreshes the table caused itself or without a model do nothing.
    void refreshesIgnored()
    {
        ProfileModel::Profile *profile = fixture->addNewProfile(QStringLiteral("P"));
        table->slotSetParentNode(3, profile);
        // A refill sends setParentNode once, so this spy counts the refreshes that were carried
        // out.
        QSignalSpy plot(table.get(), &ProfileTable::setParentNode);
        table->slotUpdateView(table.get());
        QCOMPARE(plot.count(), 0);
        table->slotSetModel(nullptr);
        table->slotUpdateView(nullptr);
        QCOMPARE(plot.count(), 0);
        table->slotSetModel(fixture->model.get());
        // The test object stands for any sender other than the table.
        table->slotUpdateView(this);
        // The single signal is the total for setting the model again and the refresh after it.
        QCOMPARE(plot.count(), 1);
    }

private:
    QoxStandardItemModel *model() const { return table->tableModel(); }

    // Declared before the table, so that plain member destruction would also take the table first.
    std::unique_ptr<ProfileFixture> fixture;
    std::unique_ptr<ProfileTable> table;
};

ZEB_TEST_CLASS(TestProfileTable)
#include "tst_profiletable.moc"
