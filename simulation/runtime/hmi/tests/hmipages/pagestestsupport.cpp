/*
 * Gives the page tests one display environment per program, and the means to drive keys and
 * measure what a widget paints. setUpDisplay() has to run first, because later instance() calls
 * use the label table and language it creates. A picture from pictureWithoutChildren() can go to
 * inkColumns(), which reports how far the painting reaches sideways.
 */
#include "pagestestsupport.h"

#include "hmiconfig.h"
#include "hmikeystate.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace PagesTest {

void setUpDisplay()
{
    // Static, so the folder lasts until the program ends; settings are still used after this
    // function returns.
    static QTemporaryDir folder;
    static bool done = false;
    if (done)
        return;
    done = true;
    QCoreApplication::setOrganizationName(QStringLiteral("ZebPagesTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
    auto *labels = new HmiLib2::HmiLabelText;
    labels->loadBuiltInTexts();
    new HmiLib2::HmiLanguage;
    HmiLib2::HmiLanguage::instance()->applyTranslator(0);
}

void keyCycles(int mask, int cycles, const QList<QObject *> &targets)
{
    for (int i = 0; i < cycles; ++i) {
        HmiLib2::hmiKeyCycle(mask);
        for (QObject *target : targets)
            QMetaObject::invokeMethod(target, "slotKeyCycle", Qt::DirectConnection);
    }
}

QImage pictureWithoutChildren(QWidget *widget)
{
    widget->ensurePolished();
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty flags leave out both the children and the window background.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QPair<int, int> inkColumns(const QImage &image, const QColor &background)
{
    int first = -1;
    int last = -1;
    const QRgb back = background.rgba();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != back) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

void deleteLater()
{
    // sendPostedEvents() handles deferred deletes without an event loop; nullptr means all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace PagesTest
