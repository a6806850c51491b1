/*
 * Switches the display language and answers questions about the language menu. A change runs
 * through setLanguage, which checks the number, saves it, changes translator and locale, tells the
 * label table and emits updateLocale last, so receivers find everything switched. Menu queries
 * read the text library's rows afresh on each call, and each row is a tab-separated line. Menu
 * rows and language numbers are different things; languageOfRow and rowOfLanguage convert between
 * them.
 */
#include "hmilanguage.h"

#include "hmilabeltext.h"
#include "hmipicturelist.h"
#include "hmirecords.h"
#include "hmisettings.h"
#include "textlibrary2.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QtDebug>

namespace HmiLib2 {

namespace {

QPointer<HmiLanguage> g_instance;

const char *const SettingsGroup = "Settings";
const char *const LanguageKey = "SimLanguageIndex";
const char *const EnglishCatalogue = ":/HmiLib2/data/res/HmiLib2_en.qm";

QStringList menu()
{
    const TextLibrary2 *library = TextLibrary2::instance();
    return library ? library->languageMenu() : QStringList();
}

// Splits one menu row: column 1 is the name, 2 the language number and 3 the flag. A row out of
// range gives an empty list, which callers read with value() to get an empty text.
QStringList columns(const QStringList &rows, int row)
{
    return row < 0 || row >= rows.size() ? QStringList() : rows.at(row).split(QLatin1Char('\t'));
}

// A missing or non-numeric column counts as language 0.
int languageColumn(const QStringList &columns)
{
    return columns.size() > 2 ? columns.at(2).toInt() : 0;
}

} // namespace

struct HmiLanguage::Private
{
    int currentLanguage = 0;
    QTranslator translator;
};

HmiLanguage::HmiLanguage(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    if (!g_instance)
        g_instance = this;
    // Signals sent from here reach nobody, since no one can have connected yet. The label table
    // takes over the restored language only if it exists by now.
    restoreLanguage();
}

HmiLanguage::~HmiLanguage()
{
    // The translator lives inside Private, so the application lets go of it before Private is
    // deleted.
    QCoreApplication::removeTranslator(&d->translator);
    delete d;
}

HmiLanguage *HmiLanguage::instance()
{
    return g_instance;
}

int HmiLanguage::currentLanguage() const
{
    return d->currentLanguage;
}

bool HmiLanguage::setLanguage(int language)
{
    // With no languages in the text table every number is refused, and the current language stays
    // at its initial 0.
    if (language < 0 || language >= hmiTextLanguageCount())
        return false;
    d->currentLanguage = language;
    HmiSettings settings;
    settings.setValue(QLatin1String(SettingsGroup), QLatin1String(LanguageKey), language);
    settings.sync();
    applyTranslator(language);
    if (HmiLabelText *labels = HmiLabelText::instance())
        labels->setLanguage(language);
    emit updateLocale();
    return true;
}

void HmiLanguage::restoreLanguage()
{
    // The block below ends the reading settings object before setLanguage opens its own one for
    // writing.
    int saved = 0;
    {
        const HmiSettings settings;
        const QVariant value =
            settings.value(QLatin1String(SettingsGroup), QLatin1String(LanguageKey), QVariant(0));
        // Read as text: the variant's own conversion cuts numbers beyond int.
        bool ok = false;
        saved = value.toString().toInt(&ok);
        if (!ok)
            qDebug().noquote() << "### HmiLanguage:" << settings.fileName() << "[Settings] SimLanguageIndex"
                               << value.toString() << "is no language number, taken as 0";
    }
    // Tries the saved number, then the file's default, then 0. With three languages a saved 5 is
    // refused, and the number accepted instead overwrites it in the settings.
    if (!setLanguage(saved) && !setLanguage(defaultLanguage()))
        setLanguage(0);
}

void HmiLanguage::applyTranslator(int language)
{
    if (language == 0) {
        // The texts in the source are German, so language 0 needs no translator at all.
        QCoreApplication::removeTranslator(&d->translator);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return;
    }
    // If the catalogue does not load, nothing is installed, but the locale still turns English.
    if (d->translator.load(QLatin1String(EnglishCatalogue)))
        QCoreApplication::installTranslator(&d->translator);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

int HmiLanguage::defaultLanguage()
{
    const TextLibrary2 *library = TextLibrary2::instance();
    return library ? library->defaultLanguage() : 0;
}

int HmiLanguage::baseLanguage()
{
    const TextLibrary2 *library = TextLibrary2::instance();
    return library ? library->baseLanguage() : 0;
}

int HmiLanguage::languageOfRow(int row)
{
    const QStringList rows = menu();
    if (row < 0 || row >= rows.size())
        return -1;
    return languageColumn(columns(rows, row));
}

// The first matching row wins; -1 means the menu does not list the language.
int HmiLanguage::rowOfLanguage(int language)
{
    const QStringList rows = menu();
    for (int row = 0; row < rows.size(); ++row) {
        if (languageColumn(columns(rows, row)) == language)
            return row;
    }
    return -1;
}

QString HmiLanguage::languageName() const
{
    return columns(menu(), rowOfLanguage(d->currentLanguage)).value(1);
}

QPixmap HmiLanguage::flagPixmap(int row, const QSize &size, const QColor &border) const
{
    const QStringList rows = menu();
    // Without a valid row, for example when the menu lacks the current language, the flag follows
    // the current language. A size of 0 x 0 asks for it unscaled and without border.
    if (row < 0 || row >= rows.size()) {
        const QString name = d->currentLanguage == 0   ? QStringLiteral("Germany")
                             : d->currentLanguage == 1 ? QStringLiteral("UnitedKingdom")
                                                       : QStringLiteral("Unknwon");
        const QPixmap flag = ZebCommonLib::flagPixmap(name);
        if (size.width() == 0 && size.height() == 0)
            return flag;
        return ZebCommonLib::borderedPixmap(flag, size, border);
    }
    const QString flag = columns(rows, row).value(3);
    // A number from 1 up selects a picture of the HMI file; other text is taken as the name of a
    // built-in flag, which ignores size and border.
    const int picture = flag.toInt();
    if (picture < 1)
        return ZebCommonLib::flagPixmap(flag);
    HmiPictureList *pictures = HmiPictureList::instance();
    QPixmap pixmap = pictures ? pictures->pixmap(picture) : QPixmap();
    // A side of 0 would leave no picture at all: that step is left out.
    if (!pixmap.isNull() && size.width() > 0)
        pixmap = pixmap.scaledToWidth(size.width(), Qt::SmoothTransformation);
    // Both steps keep the proportions, so the height decides when both sides are given: 300 x 100
    // for a size of 150 x 100 becomes 150 x 50, then 300 x 100 again.
    if (!pixmap.isNull() && size.height() > 0)
        pixmap = pixmap.scaledToHeight(size.height(), Qt::SmoothTransformation);
    return pixmap;
}

QPixmap HmiLanguage::currentFlagPixmap() const
{
    return flagPixmap(rowOfLanguage(d->currentLanguage), QSize(150, 100), QColor(0, 0, 0, 0));
}

QVariant hmiLanguageFlagValue(void *context)
{
    Q_UNUSED(context)
    const HmiLanguage *language = HmiLanguage::instance();
    return language ? QVariant(language->currentFlagPixmap()) : QVariant();
}

} // namespace HmiLib2
