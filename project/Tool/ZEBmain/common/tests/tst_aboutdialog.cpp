/*
 * Checks the about dialog through its named child widgets: default texts and geometry, branding,
 * the OK button, room for each label and the English catalogue. Branding reaches the dialog
 * through properties of the application object, so the tests set them before they construct a
 * dialog, and cleanup() clears them afterwards. The layout test runs once per data row with its
 * own language, branding text and font size.
 */
#include "zebtest.h"

#include "aboutdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

class TestAboutDialog : public QObject
{
    Q_OBJECT

    static QLabel *label(QDialog &dialog, const char *name)
    {
        // Null when no QLabel has this object name, so renaming a widget in the form breaks these
        // tests.
        return dialog.findChild<QLabel *>(QLatin1String(name));
    }

private slots:
    // Qt Test runs this after each test function and each data row, also after a failure. An
    // invalid QVariant removes a dynamic property, so no branding leaks into the next dialog.
    void cleanup()
    {
        qApp->setProperty("oemInfoLogoPixmap", QVariant());
        qApp->setProperty("oemInfoText", QVariant());
    }

    void formWithoutBranding()
    {
        AboutDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
        QVERIFY(dialog.width() >= 400 && dialog.height() >= 190);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Info"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QLabel *icon = label(dialog, "labelIcon");
        QLabel *name = label(dialog, "labelToolName");
        QLabel *version = label(dialog, "labelVersion");
        QVERIFY(icon && name && version);
        // The branding properties always replace the form's defaults.
        QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(name->text(), QString());
        QCOMPARE(version->text(), QStringLiteral("Version x.x.xxx"));
        // Placed as designed, grown where the font needs more.
        QCOMPARE(version->geometry().topLeft(), QPoint(20, 78));
        QVERIFY(version->width() >= 301 && version->height() >= 16);
        QCOMPARE(version->font().pointSize(), 11);
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("layoutWidget"))->geometry().topLeft(),
                 QPoint(20, 20));
        dialog.setVersion(QStringLiteral("2.0.17"));
        QCOMPARE(version->text(), QStringLiteral("Version 2.0.17"));
    }

    void brandingAndOk()
    {
        QPixmap logo(24, 16);
        logo.fill(Qt::green);
        qApp->setProperty("oemInfoLogoPixmap", logo);
        qApp->setProperty("oemInfoText", QStringLiteral("Edition X"));
        AboutDialog dialog;
        QCOMPARE(label(dialog, "labelToolName")->text(), QStringLiteral("Edition X"));
        QCOMPARE(label(dialog, "labelIcon")->pixmap(Qt::ReturnByValue).size(), QSize(24, 16));

        dialog.show();
        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(box);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // A fresh dialog's result is 0, the value of Rejected, so Accepted shows that the click
        // took effect.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // No label cuts its text: each one's size hint fits its place, inside
    // the dialog, none over another, whatever the language, the branding
    // text or the font.
    void noLabelCutsItsText_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("branding");
        QTest::addColumn<int>("pointSize");   // 0: the platform's font
        // Rich text with a line break, so the label has to find room for two lines.
        const QString edition = QStringLiteral("<b>Nimbra Vrx</b><br>Pimrode Zulvak electronics GmbH");
        QTest::newRow("German") << false << QString() << 0;
        QTest::newRow("English") << true << QString() << 0;
        QTest::newRow("German, edition text") << false << edition << 0;
        QTest::newRow("English, edition text") << true << edition << 0;
        QTest::newRow("large font") << false << edition << 16;
        QTest::newRow("small font") << true << edition << 6;
    }

    void noLabelCutsItsText()
    {
        QFETCH(bool, english);
        QFETCH(QString, branding);
        QFETCH(int, pointSize);

        // Installed before the dialog is constructed, so that texts translated during construction
        // are looked up in it. The German rows install no translator and show the source texts.
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QStringLiteral(":/ZebCommonLib/data/res/ZebCommonLib_en.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        // The font belongs to the whole application, so it is kept here to be put back at the end.
        const QFont oldFont = QApplication::font();
        if (pointSize > 0) {
            QFont font = oldFont;
            font.setPointSize(pointSize);
            QApplication::setFont(font);
        }
        if (!branding.isEmpty())
            qApp->setProperty("oemInfoText", branding);

        AboutDialog dialog;
        dialog.setVersion(QStringLiteral("2.0.0 Beta (build 1234)"));
        dialog.show();
        // Sizes are compared only once the window is on screen and its layouts have been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        // The search is recursive, so labels inside container widgets count as well. A label added
        // to the form needs this number changed.
        QCOMPARE(labels.size(), 5);
        QList<QRect> places;
        for (QLabel *label : labels) {
            // A label's own geometry is relative to its parent; mapping to the dialog makes nested
            // and direct labels comparable.
            const QRect place(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            const QString what = QStringLiteral("%1 \"%2\": hint %3x%4, place %5x%6")
                                     .arg(label->objectName(), label->text())
                                     .arg(label->sizeHint().width()).arg(label->sizeHint().height())
                                     .arg(place.width()).arg(place.height());
            QVERIFY2(label->sizeHint().width() <= place.width(), qPrintable(what));
            QVERIFY2(label->sizeHint().height() <= place.height(), qPrintable(what));
            QVERIFY2(dialog.rect().contains(place), qPrintable(what));
            // Only direct children of the dialog are tested for overlap. Each is compared with
            // those before it, which covers each pair once: the third label is checked against the
            // first and second. Labels in a container are still tested for size and for lying
            // inside the dialog.
            if (label->parentWidget() == &dialog) {
                for (const QRect &other : qAsConst(places))
                    QVERIFY2(!other.intersects(place), qPrintable(what));
                places << place;
            }
        }
        const QWidget *buttons = dialog.findChild<QDialogButtonBox *>();
        for (const QRect &place : qAsConst(places))
            QVERIFY(!place.intersects(buttons->geometry()));
        QVERIFY(dialog.rect().contains(buttons->geometry()));

        // A picture of the dialog to look at, when asked for.
        const QString shots = qEnvironmentVariable("ZEB_SCREENSHOT_DIR");
        // A run of other characters becomes one dash, so the row "German, edition text" is saved
        // as "about-German-edition-text.png". The folder must exist already, as saving does not
        // create it.
        if (!shots.isEmpty())
            dialog.grab().save(QStringLiteral("%1/about-%2.png")
                                   .arg(shots, QString::fromLatin1(QTest::currentDataTag())
                                                   .replace(QRegularExpression("[^A-Za-z0-9]+"), "-")));

        // cleanup() resets only the branding, so font and translator are undone here; otherwise
        // the 16 point font would remain in force after its row.
        QApplication::setFont(oldFont);
        QCoreApplication::removeTranslator(&translator);
    }

    // Asks the catalogue directly, without a dialog. translate() returns a null string for a
    // missing entry, so even the unchanged "Version " proves that the entry exists; its trailing
    // space is part of the lookup key.
    void englishCatalogue()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/ZebCommonLib/data/res/ZebCommonLib_en.qm")));
        QCOMPARE(translator.translate("AboutDialog", "Info"), QStringLiteral("About"));
        QCOMPARE(translator.translate("AboutDialog", "Version "), QStringLiteral("Version "));
    }
};

ZEB_TEST_CLASS(TestAboutDialog)
#include "tst_aboutdialog.moc"
