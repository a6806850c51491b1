/*
 * Fills an enumeration pad with the rows of the language menu, all within the constructor. Names
 * and numbers go in as items, then the flags as a list in the same order, and the current language
 * is set last. A language added to the menu later needs a new pad.
 */
#include "hmilanguagepad.h"

#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmilistbox.h"
#include "textlibrary2.h"

#include <QPixmap>
#include <QStringList>

namespace HmiLib2 {

HmiLanguagePad::HmiLanguagePad(QWidget *parent)
    : HmiEnumPad(parent)
{
    const HmiLanguage *language = HmiLanguage::instance();
    const int current = language ? language->currentLanguage() : 0;
    if (const HmiLabelText *labels = HmiLabelText::instance())
        setTitle(labels->getText(QStringLiteral("txtDeviceLanguage"), current));

    const TextLibrary2 *library = TextLibrary2::instance();
    const QStringList rows = library ? library->languageMenu() : QStringList();
    for (const QString &row : rows) {
        const QStringList columns = row.split(QLatin1Char('\t'));
        bool ok = false;
        // A column that is no number makes the item stand for language 0.
        const int number = columns.value(2).toInt(&ok, 10);
        addItem(columns.value(1), ok ? number : 0);
    }
    QList<QVariant> flags;
    // Each row adds exactly one flag, an empty pixmap if need be, so that flag i stays beside item
    // i.
    for (int i = 0; i < rows.size(); ++i)
        flags << QVariant::fromValue(language ? language->flagPixmap(i, QSize(47, 32), Qt::lightGray)
                                              : QPixmap());
    setPixmaps(flags);
    setValue(0, current);
}

HmiLanguagePad::~HmiLanguagePad() = default;

void HmiLanguagePad::setPixmaps(const QList<QVariant> &pixmaps)
{
    listBox()->setPixmaps(pixmaps);
}

} // namespace HmiLib2
