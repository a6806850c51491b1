// The labels of the device screens: the built-in table and the label
// section of the HMI file.

#include "hmilabeltext.h"
#include "textstestsupport.h"
#include "zebtest.h"

#include <QFile>

using HmiLib2::HmiLabelText;

namespace {

// Puts a tab on both sides of the word, as in the marker keys of the built-in table.
QString marker(const char *word)
{
    return QStringLiteral("\t%1\t").arg(QLatin1String(word));
}

// An HMI file with a language menu naming the default language, and a
// label section (with or without its end) from index 10 on.
int loadLabels(int defaultLanguage, bool endMarker = true)
{
    // Four languages of 18 texts each. Language 0 holds the label keys, and the same index in
    // another language holds that label's text. Texts left empty here are not entered in the file.
    QList<QStringList> languages = TextsTest::emptyTexts(4, 18);
    QStringList &german = languages[0];
    german[0] = marker("@@HmiLanguageMenuBegin@@");
    german[1] = QStringLiteral("Standard\t");
    // The default language is the number in the third tab-separated field.
    german[2] = QStringLiteral("Standard\tStandard\t%1").arg(defaultLanguage);
    german[3] = marker("@@HmiLanguageMenuEnd@@");
    german[9] = QStringLiteral("txtContrOn"); // before the section
    german[10] = marker("@@HmiLabelTextBegin@@");
    german[11] = QStringLiteral("txtContrOff");
    german[12] = QStringLiteral("txtContrSetpoint");
    german[13] = QStringLiteral("txtProgSegment");
    german[14] = marker("@@CONTR@@");
    // Without the end marker index 15 becomes one more label, and the keys at 16 and 17 belong to
    // the section as well.
    german[15] = endMarker ? marker("@@HmiLabelTextEnd@@") : QStringLiteral("txtContrMan");
    german[16] = QStringLiteral("txtProgPV");
    german[17] = QStringLiteral("txtProgSP");
    languages[2][12] = QStringLiteral("Valore\tnominale");
    languages[2][13] = QStringLiteral("Segmento");
    languages[2][16] = QStringLiteral("PV due");
    languages[2][17] = QStringLiteral("SP due");
    languages[3][13] = QStringLiteral("Segment drei");
    return TextsTest::loadTexts(languages);
}

} // namespace

// The tests mostly fill a local label table, so that changes to one don't carry over. The table
// created by setUpDisplay is used where following file loads is itself the subject.
class TestHmiLabelText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TextsTest::setUpDisplay();
    }

    // The 72 built-in rows, in order, as the data file lists them.
    void builtInRows()
    {
        QFile file(QStringLiteral(LABEL_ROWS));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QStringList> rows;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Blank lines and lines starting with # are not rows.
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // Each row is key, text of language 0 and text of language 1.
            QStringList row = QString::fromUtf8(line).split(QStringLiteral(" | "));
            QCOMPARE(row.size(), 3);
            // The data file spells a tab as backslash and t; the table's marker keys hold real
            // tabs.
            row[0].replace(QLatin1String("\\t"), QLatin1String("\t"));
            rows << row;
        }
        QCOMPARE(rows.size(), 72);
        HmiLabelText labels;
        labels.loadBuiltInTexts();
        QCOMPARE(labels.entryCount(), 72);
        int markers = 0;
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(labels.entryKey(i), rows.at(i).at(0));
            QCOMPARE(labels.entryText(i, 0), rows.at(i).at(1));
            QCOMPARE(labels.entryText(i, 1), rows.at(i).at(2));
            if (rows.at(i).at(0).startsWith(QLatin1String("\t@@"))) {
                ++markers;
                // Markers are no labels.
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression("getText unknown label"));
                QCOMPARE(labels.getText(rows.at(i).at(0), 0), QStringLiteral("???"));
            } else {
                QCOMPARE(labels.getText(rows.at(i).at(0), 0), rows.at(i).at(1));
                QCOMPARE(labels.getText(rows.at(i).at(0), 1), rows.at(i).at(2));
            }
        }
        // So 3 of the 72 rows are markers and the other 69 are labels that getText can find.
        QCOMPARE(markers, 3);
        // Loading again starts afresh.
        labels.loadBuiltInTexts();
        QCOMPARE(labels.entryCount(), 72);
    }

    void getText_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<int>("defaultLanguage");
        QTest::addColumn<int>("tableLanguage");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Sollwert without a file") << false << 0 << 0 << "txtContrSetpoint" << 0 << "Sollwert";
        QTest::newRow("Setpoint without a file") << false << 0 << 1 << "txtContrSetpoint" << 1 << "Setpoint";
        QTest::newRow("Sollwert with a file") << true << 0 << 0 << "txtContrSetpoint" << 0 << "Sollwert";
        QTest::newRow("Setpoint with a file") << true << 0 << 1 << "txtContrSetpoint" << 1 << "Setpoint";
        QTest::newRow("Deutsch in German") << true << 0 << 0 << "txtDeviceLanguageGerman" << 0 << "Deutsch";
        QTest::newRow("Deutsch in English") << true << 0 << 1 << "txtDeviceLanguageGerman" << 1 << "Deutsch";
        // The file does have "Valore" for language 2, but the table's own language is 1. That
        // language, not the one passed to getText, decides whether the file is used.
        QTest::newRow("table language below 2: built-in")
            << true << 0 << 1 << "txtContrSetpoint" << 2 << "Setpoint";
        QTest::newRow("language 2: the file's text before its tab")
            << true << 0 << 2 << "txtContrSetpoint" << 2 << "Valore";
        QTest::newRow("language 2 without a tab") << true << 0 << 2 << "txtProgSegment" << 2 << "Segmento";
        QTest::newRow("language 3") << true << 0 << 3 << "txtProgSegment" << 3 << "Segment drei";
        // Language 3 has no text at index 12, so the default language steps in. Defaults 0 and 1
        // give the built-in texts, default 2 gives the file's.
        QTest::newRow("empty, default 1") << true << 1 << 3 << "txtContrSetpoint" << 3 << "Setpoint";
        QTest::newRow("empty, default 0") << true << 0 << 3 << "txtContrSetpoint" << 3 << "Sollwert";
        QTest::newRow("empty, default 2") << true << 2 << 3 << "txtContrSetpoint" << 3 << "Valore";
        // The file has languages 0 to 3, so default 7 finds no text and the result is "<NULL>"
        // rather than a built-in label.
        QTest::newRow("empty, default beyond the file") << true << 7 << 3 << "txtContrSetpoint" << 3 << "<NULL>";
        QTest::newRow("language beyond the file") << true << 0 << 2 << "txtContrSetpoint" << 5 << "<NULL>";
        // This key stands at index 9, before the begin marker at 10, so the file doesn't count for
        // it. Language 2 then gets the built-in English text.
        QTest::newRow("label before the section") << true << 0 << 2 << "txtContrOn" << 2 << "Controller on";
        QTest::newRow("label after the end") << true << 0 << 2 << "txtProgPV" << 2 << "PV";
        QTest::newRow("label not in the file") << true << 0 << 2 << "txtProgState" << 2 << "State";
    }

    void getText()
    {
        QFETCH(bool, withFile);
        QFETCH(int, defaultLanguage);
        QFETCH(int, tableLanguage);
        QFETCH(QString, key);
        QFETCH(int, language);
        QFETCH(QString, expected);
        // The file is loaded before the table is made, because a local table picks up the label
        // section while it is set up.
        QCOMPARE(withFile ? loadLabels(defaultLanguage) : TextsTest::loadWithoutTexts(), 0);
        HmiLabelText labels;
        labels.loadBuiltInTexts();
        labels.setLanguage(tableLanguage);
        QCOMPARE(labels.getText(key, language), expected);
        // The form without a language uses the one given to setLanguage, so the two results can be
        // compared only when both languages are the same.
        if (language == tableLanguage)
            QCOMPARE(labels.getText(key), expected);
    }

    void labelSection()
    {
        QCOMPARE(loadLabels(0), 0);
        HmiLabelText labels;
        labels.loadBuiltInTexts();
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtContrSetpoint")), 12);
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtProgSegment")), 13);
        // -1 means that the label has no place in the file's section, here because its key comes
        // before the begin marker or after the end marker.
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtContrOn")), -1);
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtProgPV")), -1);
        // Without the end marker the section runs to the last text.
        QCOMPARE(loadLabels(0, false), 0);
        // This table was filled from the previous file, so it has to read the section again after
        // a new load.
        labels.readHmiLabels();
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtContrMan")), 15);
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtProgSP")), 17);
        labels.setLanguage(2);
        QCOMPARE(labels.getText(QStringLiteral("txtProgSP")), QStringLiteral("SP due"));
        // A file without the section, or none: every label built in again.
        QCOMPARE(TextsTest::loadTexts({{QStringLiteral("txtContrSetpoint")}, {}, {QStringLiteral("x")}}), 0);
        labels.readHmiLabels();
        QCOMPARE(labels.hmiIndex(QStringLiteral("txtContrSetpoint")), -1);
        // The table's language is still 2 from above, and without a section that gives the
        // built-in English text.
        QCOMPARE(labels.getText(QStringLiteral("txtContrSetpoint")), QStringLiteral("Setpoint"));
    }

    // The display's table follows every HMI file load.
    void followsTheFile()
    {
        // The shared table made by setUpDisplay. No readHmiLabels call follows the loads below:
        // the table must notice both the new section and its loss by itself.
        HmiLabelText *labels = HmiLabelText::instance();
        QVERIFY(labels);
        QCOMPARE(loadLabels(0), 0);
        QCOMPARE(labels->hmiIndex(QStringLiteral("txtContrSetpoint")), 12);
        QCOMPARE(TextsTest::loadWithoutTexts(), 0);
        QCOMPARE(labels->hmiIndex(QStringLiteral("txtContrSetpoint")), -1);
    }

    void unknownKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("section marker") << "\t@@CONTR@@\t";
        QTest::newRow("unknown") << "txtNothing";
        QTest::newRow("empty") << "";
        // Keys are compared with case, so this is not txtContrSetpoint.
        QTest::newRow("case differs") << "txtcontrsetpoint";
    }

    void unknownKeys()
    {
        QFETCH(QString, key);
        HmiLabelText labels;
        labels.loadBuiltInTexts();
        // The expected message must match exactly. The table prints a tab in the key as backslash
        // and t, so the key is converted the same way here.
        QTest::ignoreMessage(QtDebugMsg, QStringLiteral("### HmiLabelText::getText unknown label \"%1\"")
                                             .arg(QString(key).replace(QLatin1Char('\t'), QLatin1String("\\t")))
                                             .toUtf8()
                                             .constData());
        QCOMPARE(labels.getText(key, 1), QStringLiteral("???"));
    }

    void duplicates()
    {
        HmiLabelText labels;
        labels.loadBuiltInTexts();
        QTest::ignoreMessage(QtDebugMsg, "### HmiLabelText::addText duplicate label txtContrOn");
        // A second label with a known key is refused with false, and the count and both texts stay
        // as they were.
        QVERIFY(!labels.addText("txtContrOn", "anders", "other"));
        QCOMPARE(labels.entryCount(), 72);
        QCOMPARE(labels.getText(QStringLiteral("txtContrOn"), 0), QStringLiteral("Regler ein"));
        QCOMPARE(labels.getText(QStringLiteral("txtContrOn"), 1), QStringLiteral("Controller on"));
        // Markers may repeat; an empty key is a marker too.
        QVERIFY(labels.addText("\t@@CONTR@@\t", "a", "b"));
        QVERIFY(labels.addText("", "a", "b"));
        // Keys and texts are read as UTF-8. The literal is split before the "e" because e is a hex
        // digit and would otherwise be taken into the \x9f escape.
        QVERIFY(labels.addText("txtNeu\xc3\xa4", "Gr\xc3\xbc\xc3\x9f" "e", "Greetings"));
        // The 72 built-in rows plus the repeated marker, the empty key and the new label.
        QCOMPARE(labels.entryCount(), 75);
        QCOMPARE(labels.getText(QStringLiteral("txtNeu\u00e4"), 0), QStringLiteral("Gr\u00fc\u00dfe"));
        labels.clear();
        QCOMPARE(labels.entryCount(), 0);
        // Accepted now, since clear also forgets the known keys; otherwise this would be a
        // duplicate.
        QVERIFY(labels.addText("txtContrOn", "neu", "new"));
    }
};

ZEB_TEST_CLASS(TestHmiLabelText)
#include "tst_hmilabeltext.moc"
