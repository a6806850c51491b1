// The variable choice on its own: the rows it makes of the registry's
// entries, the row it presets, and what it returns. The sorting is Qt's
// locale-aware one; the test program runs under LC_ALL=C.UTF-8, where "{"
// sorts after the letters.

#include "zebtest.h"

#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmidialogselectsource.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace {

QListWidget *list(const DialogSelectSource &dialog)
{
    return dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
}

// The button exists only while Ok is among the box's standard buttons. Its enabled state follows
// the selection in the list.
QPushButton *okButton(const DialogSelectSource &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// "text|data" of every row, top to bottom.
QStringList rows(const DialogSelectSource &dialog)
{
    // Text and data go into one string, so a single comparison covers what is shown, what is
    // stored and the order. The entry "ohneFeld" gives "|ohneFeld", as its shown text is empty.
    QStringList shown;
    for (int i = 0; i < list(dialog)->count(); ++i) {
        const QListWidgetItem *item = list(dialog)->item(i);
        shown.append(item->text() + QLatin1Char('|') + item->data(Qt::UserRole).toString());
    }
    return shown;
}

const QString Pump = QStringLiteral("{6f1e5c2a-0000-4000-8000-000000000001};Pumpe");
// Only field 1, "Alarm", is shown. The further fields stay in the row's data and must come back
// unchanged in the source.
const QString Alarm = QStringLiteral("{6f1e5c2a-0000-4000-8000-000000000002};Alarm;913;x");
// The small initial makes the sort order visible: in the C locale "abfluss" comes after "Pumpe",
// where a sort that ignores case would put it first.
const QString lower = QStringLiteral("{6f1e5c2a-0000-4000-8000-000000000003};abfluss");
// Without a semicolon there is only field 0, so the shown name is empty while the data still holds
// the whole text.
const QString NoField = QStringLiteral("ohneFeld");

} // namespace

class TestDialogSelectSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // "z" is 0x7A and "{" is 0x7B, so by code "{-}" comes after every name that starts with a
        // letter. A failure here makes Qt Test skip the other slots, instead of letting each fail
        // over the order.
        QVERIFY2(QString(QStringLiteral("z")).localeAwareCompare(QStringLiteral("{")) < 0,
                 "the expected orders are those of LC_ALL=C.UTF-8");
    }

    void form()
    {
        DialogSelectSource dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogSelectSource"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("HMI-Variable"));
        QCOMPARE(dialog.size(), QSize(315, 484));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto *box = dialog.findChild<QDialogButtonBox *>();
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QVERIFY(list(dialog)->isSortingEnabled());
        // No row is selected in a fresh dialog, so there is nothing OK could take yet.
        QVERIFY(!okButton(dialog)->isEnabled());
        QVERIFY(dialog.source.isEmpty());
    }

    // Field 1 shown (empty fields kept), the whole entry as data, "{-}"
    // among them in the order of the shown texts.
    void rowsSortedByTheShownName()
    {
        DialogSelectSource dialog;
        // The two semicolons in a row make field 1 an empty string. Were empty fields skipped,
        // "Name" would be shown instead.
        const QString emptyName = QStringLiteral("{6f1e5c2a-0000-4000-8000-000000000004};;Name");
        // The entries are handed over unsorted. The empty text comes first, then the capitals,
        // then "abfluss", and "{-}" last.
        dialog.setSourceList({Pump, lower, Alarm, emptyName});
        QCOMPARE(rows(dialog), QStringList({QStringLiteral("|") + emptyName, QStringLiteral("Alarm|") + Alarm,
                                            QStringLiteral("Pumpe|") + Pump, QStringLiteral("abfluss|") + lower,
                                            QStringLiteral("{-}|{-}")}));
    }

    // The registry's own entries: "{uuid};name" of the types asked for.
    void entriesOfTheRegistry()
    {
        GraphModelVariable registry;
        GraphModelBlock blocks[3];
        // Two blocks have type 909 and one has 910, so a filter that lets everything through would
        // add a row for "Ein".
        const QList<QPair<int, QString>> made{{909, QStringLiteral("Sollwert")}, {910, QStringLiteral("Ein")},
                                              {909, QStringLiteral("Istwert")}};
        for (int i = 0; i < 3; ++i) {
            blocks[i].uuid = QUuid::createUuid();
            blocks[i].type = made.at(i).first;
            blocks[i].text = made.at(i).second;
            registry.addBlock(&blocks[i]);
        }
        DialogSelectSource dialog;
        dialog.setSourceList(registry.existingNames(QList<int>{909}));
        // Two entries of type 909 and the "{-}" row the dialog adds by itself.
        QCOMPARE(list(dialog)->count(), 3);
        QCOMPARE(list(dialog)->item(0)->text(), QStringLiteral("Istwert"));
        // The uuids are made anew in each run, so the expected data is built from the block.
        // "Istwert" was added last but is sorted to row 0.
        QCOMPARE(list(dialog)->item(0)->data(Qt::UserRole).toString(),
                 blocks[2].uuid.toString() + QStringLiteral(";Istwert"));
        QCOMPARE(list(dialog)->item(1)->text(), QStringLiteral("Sollwert"));
        QCOMPARE(list(dialog)->item(2)->text(), QStringLiteral("{-}"));
    }

    // The row made current is also the one selected, so OK can take it.
    void presetRow_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("current");
        QTest::newRow("linked") << Pump << QStringLiteral("Pumpe");
        // The sorted rows are Alarm, Pumpe, abfluss and "{-}". The last one is reached only when
        // the preset is "{-}" itself; any other preset that matches nothing ends at row 0.
        QTest::newRow("unlinked") << QStringLiteral("{-}") << QStringLiteral("{-}");
        // Row 0 is the first name in order, not "{-}".
        QTest::newRow("link gone") << QStringLiteral("{6f1e5c2a-0000-4000-8000-00000000dead};Alt")
                                   << QStringLiteral("Alarm");
        // An empty preset is not the same as "{-}": it matches no row, and so the first name
        // becomes the choice.
        QTest::newRow("no aux text") << QString() << QStringLiteral("Alarm");
        // The preset is compared with the whole entry in the row's data, not with the name shown.
        QTest::newRow("name only is no entry") << QStringLiteral("Pumpe") << QStringLiteral("Alarm");
    }

    void presetRow()
    {
        QFETCH(QString, preset);
        QFETCH(QString, current);
        DialogSelectSource dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setSourceList({Pump, Alarm, lower});
        dialog.setCurrentSource(preset);
        QCOMPARE(list(dialog)->currentItem()->text(), current);
        QCOMPARE(list(dialog)->selectedItems(), QList<QListWidgetItem *>{list(dialog)->currentItem()});
        QCOMPARE(dialog.focusWidget(), list(dialog));
        // The fallback to row 0 selects that row too, so OK is enabled even when the preset was
        // not found.
        QVERIFY(okButton(dialog)->isEnabled());
    }

    // An empty candidate list still offers "{-}"; OK waits for a choice.
    void emptyListOffersNoLink()
    {
        DialogSelectSource dialog;
        dialog.setSourceList({});
        QCOMPARE(rows(dialog), QStringList{QStringLiteral("{-}|{-}")});
        // The only row is not selected by itself; OK becomes enabled once setCurrentRow() selects
        // it.
        QVERIFY(!okButton(dialog)->isEnabled());
        list(dialog)->setCurrentRow(0);
        QVERIFY(okButton(dialog)->isEnabled());
        okButton(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.source, QStringLiteral("{-}"));
    }

    // What OK, Cancel and Enter without a selected row give.
    void finishing_data()
    {
        // "closedWith" is the code given to done() and "result" the one the dialog reports. They
        // differ when nothing is selected: Accepted goes in, Rejected comes out.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("closedWith");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("source");
        QTest::newRow("entry") << Alarm << int(QDialog::Accepted) << int(QDialog::Accepted) << Alarm;
        QTest::newRow("no link") << QStringLiteral("{-}") << int(QDialog::Accepted) << int(QDialog::Accepted)
                                 << QStringLiteral("{-}");
        // The row shows no text, but the source is read from its data, so the full entry is
        // returned.
        QTest::newRow("entry without field 1") << NoField << int(QDialog::Accepted) << int(QDialog::Accepted)
                                               << NoField;
        QTest::newRow("nothing selected") << QString() << int(QDialog::Accepted) << int(QDialog::Rejected)
                                          << QString();
        // A row is selected here as well, yet the source stays empty: it is filled only on
        // accepting.
        QTest::newRow("cancelled") << Alarm << int(QDialog::Rejected) << int(QDialog::Rejected) << QString();
    }

    void finishing()
    {
        QFETCH(QString, chosen);
        QFETCH(int, closedWith);
        QFETCH(int, result);
        QFETCH(QString, source);
        DialogSelectSource dialog;
        dialog.setSourceList({Pump, Alarm, NoField});
        dialog.setCurrentSource(chosen);
        // An empty preset has just selected row 0, so the selection must be cleared to get the
        // case without a choice. In the other cases the check makes sure that the wanted row is
        // selected before the dialog closes.
        if (chosen.isEmpty())
            list(dialog)->clearSelection();
        else
            QCOMPARE(dialog.selectedSource(), chosen);
        dialog.show();
        // done() is called directly because the OK button is disabled without a selection and a
        // click on it would do nothing.
        dialog.done(closedWith);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.source, source);
        QVERIFY(!dialog.isVisible());
    }

    void entryWithoutFieldShowsNoText()
    {
        DialogSelectSource dialog;
        dialog.setSourceList({NoField});
        QCOMPARE(rows(dialog), QStringList({QStringLiteral("|") + NoField, QStringLiteral("{-}|{-}")}));
    }

    // A double click takes the row it selected; one that reaches the list
    // with no row selected does nothing.
    void doubleClick()
    {
        DialogSelectSource dialog;
        dialog.setSourceList({Pump, Alarm});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The preset makes Pumpe current and clearSelection() leaves it so. The signal then
        // carries a valid index while no row is selected, which shows that the selection decides.
        dialog.setCurrentSource(Pump);
        list(dialog)->clearSelection();
        emit list(dialog)->doubleClicked(list(dialog)->currentIndex());
        QVERIFY(dialog.isVisible());
        // 0 is also the value of QDialog::Rejected, so the check above, that the dialog is still
        // visible, is what proves it was not closed.
        QCOMPARE(dialog.result(), 0);

        // Row 0 is Alarm after sorting, although it was added second.
        const QRect alarm = list(dialog)->visualItemRect(list(dialog)->item(0));
        QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, alarm.center());
        QTest::mouseDClick(list(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, alarm.center());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.source, Alarm);
    }
};

ZEB_TEST_CLASS(TestDialogSelectSource)
#include "tst_dialogselectsource.moc"
