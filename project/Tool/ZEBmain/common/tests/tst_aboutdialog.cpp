#include "zebtest.h"

#include "aboutdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

class TestAboutDialog : public QObject
{
    Q_OBJECT

    static QLabel *label(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QLabel *>(QLatin1String(name));
    }

private slots:
    void cleanup()
    {
        qApp->setProperty("oemInfoLogoPixmap", QVariant());
        qApp->setProperty("oemInfoText", QVariant());
    }

    void formWithoutBranding()
    {
        AboutDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
        QCOMPARE(dialog.size(), QSize(400, 190));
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
        QCOMPARE(version->geometry(), QRect(20, 78, 301, 16));
        QCOMPARE(version->font().pointSize(), 11);
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("layoutWidget"))->geometry(),
                 QRect(20, 20, 361, 34));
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
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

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
