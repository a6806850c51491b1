/*
 * Prepares one shared display environment for the pad tests and gives them ways to look at a pad
 * from outside. setUpDisplay() has to run first, since it creates the text library that
 * loadLanguageMenu() fills through TextLibrary2::instance(). The other helpers find keys, headers,
 * check boxes and message boxes through the widget tree, by label, position or type. Widgets can
 * also be rendered into transparent images, which matchesGolden() compares with stored pictures.
 */
#include "padstestsupport.h"

#include "goldenpicture.h"
#include "hmicheckbox.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"
#include "textlibrary2.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace PadsTest {

namespace {

// Created on first use and kept until the program ends, so the settings path inside it stays valid
// for the whole run.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

Screen::Screen(QWidget *parent)
    : QWidget(parent)
{
    resize(320, 240);
    setAutoFillBackground(true);
    QPalette p = palette();
    // A fixed white ground keeps pictures independent of the desktop's colours.
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Counts the presses that reach the screen. The event is not ignored, so it does not travel on to
// a parent.
void Screen::mousePressEvent(QMouseEvent *)
{
    ++presses;
}

void Screen::mouseReleaseEvent(QMouseEvent *)
{
    ++releases;
}

void setUpDisplay()
{
    // The objects below are made once per process and stay alive, so repeated calls must not
    // create them again.
    static bool done = false;
    if (done)
        return;
    done = true;
    QCoreApplication::setOrganizationName(QStringLiteral("ZebPadsTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    // Keeps the user's own settings out of the tests. It comes before the display objects so that
    // settings opened from then on use the temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
    new TextLibrary2;
    auto *labels = new HmiLabelText;
    labels->loadBuiltInTexts();
    loadLanguageMenu({QStringLiteral("deutsch\tDeutsch\t0"), QStringLiteral("deutsch\tEnglish\t1"),
                      QStringLiteral("deutsch\tFrançais\t2")});
    new HmiLanguage;
}

// The rows are placed between the begin and end markers, all under language 0: three rows plus the
// three fixed lines give a table of six texts.
void loadLanguageMenu(const QStringList &rows)
{
    const QStringList texts = QStringList{QStringLiteral("\t@@HmiLanguageMenuBegin@@\t"),
                                          QStringLiteral("deutsch\tdeutsch")}
                              + rows + QStringList{QStringLiteral("\t@@HmiLanguageMenuEnd@@\t")};
    // Three languages, so that language 2 exists.
    hmiTextCreateTable(3, texts.size());
    hmiTextCreatePool(4096);
    for (int i = 0; i < texts.size(); ++i)
        hmiTextAdd(0, i, texts[i].toUtf8().constData());
    TextLibrary2::instance()->loadHmiTexts();
}

int thisYear()
{
    const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                            {QStringLiteral(HMIPADS_PEER), QStringLiteral("today")});
    // The year is the first word of the peer's output, and 0 if there is none.
    return out.split(QLatin1Char(' ')).value(0).toInt();
}

QMap<QString, QRect> keyPlaces(HmiNumPad *pad)
{
    QMap<QString, QRect> places;
    for (HmiPictureButton *key : pad->findChildren<HmiPictureButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The key at (5, 104) is listed as "SP" whatever its label. Keys sharing a label would
        // overwrite each other in the map.
        const QString text = key->geometry().topLeft() == QPoint(5, 104) ? QStringLiteral("SP") : key->text();
        places.insert(text, key->geometry());
    }
    return places;
}

// Needs the exact top left corner and returns null if no direct child has it.
HmiPictureButton *keyAt(QWidget *pad, const QPoint &topLeft)
{
    for (HmiPictureButton *key : pad->findChildren<HmiPictureButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (key->geometry().topLeft() == topLeft)
            return key;
    return nullptr;
}

QImage keyImage(HmiNumPad *pad, const QString &text, bool pressed)
{
    for (HmiPictureButton *key : pad->findChildren<HmiPictureButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (key->text() != text)
            continue;
        key->setDown(pressed);
        QImage image(key->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and child widgets, so the image holds
        // just what the key paints itself.
        key->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        key->setDown(false);
        return image;
    }
    return QImage();
}

// An empty result can mean an empty value or a page without a header.
QString valueText(QWidget *page)
{
    auto *header = page->findChild<HmiHeaderWidget *>();
    return header ? header->valueText() : QString();
}

QString titleOf(QWidget *page)
{
    auto *header = page->findChild<HmiHeaderWidget *>();
    return header ? header->windowTitle() : QString();
}

QStringList messages(QWidget *widget)
{
    QStringList texts;
    for (HmiMessageBox *box : widget->findChildren<HmiMessageBox *>())
        if (auto *label = box->findChild<HmiLabel *>())
            texts << label->text();
    return texts;
}

QList<HmiCheckBox *> maskBoxes(QWidget *pad)
{
    QList<HmiCheckBox *> boxes = pad->findChildren<HmiCheckBox *>(QString(), Qt::FindDirectChildrenOnly);
    // findChildren() promises no order by position, so the boxes are sorted from left to right.
    std::sort(boxes.begin(), boxes.end(),
              [](HmiCheckBox *a, HmiCheckBox *b) { return a->x() < b->x(); });
    return boxes;
}

QImage grab(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

bool matchesGolden(const QImage &image, const QString &name, QString *message)
{
    return ZebTest::matchesGolden(image, QStringLiteral(HMIPADS_GOLDENS "/%1.png").arg(name),
                                  QDir::current().filePath(QStringLiteral("hmipads-pictures")), message);
}

} // namespace PadsTest
