/*
 * Answers block texts from two sources, the plug-in libraries and the loaded HMI file. load asks
 * each plug-in for its texts and lists in German and then in English and keeps them in caches;
 * loadHmiTexts separately scans the HMI file's texts and fills maps from keys to text indices.
 * text uses the caches for languages 0 and 1 and tries the HMI file from 2 on, with the base
 * language as fallback. libraryText and libraryList ask the plug-in directly instead, in whatever
 * language it was last initialised with.
 */
#include "textlibrary2.h"

#include "apath.h"
#include "hmirecords.h"
#include "libraryloader.h"
#include "runtimelog.h"

#include <QMap>
#include <QPointer>
#include <QtDebug>

#include <cstring>

namespace HmiLib2 {

namespace {

using InitFunction = void (*)(const QString &);
using TypeFunction = int (*)();
using TextFunction = int (*)(int, QString *);
using DatabaseFunction = int (*)(QByteArray *);
using LibraryListFunction = void (*)(QStringList *);

// Becomes null by itself when the object is destroyed, and the next library made then takes its
// place.
QPointer<TextLibrary2> g_instance;

const char *const SystemTextBegin = "\t@@HmiSystemTextBegin@@\t";
const char *const SystemTextEnd = "\t@@HmiSystemTextEnd@@\t";
const char *const TextParameterBegin = "\t@@HmiTextParameterBegin@@\t";
const char *const TextParameterEnd = "\t@@HmiTextParameterEnd@@\t";
const char *const LanguageMenuBegin = "\t@@HmiLanguageMenuBegin@@\t";
const char *const LanguageMenuEnd = "\t@@HmiLanguageMenuEnd@@\t";

// The tool languages of the caches, in the order they are filled.
const char *const ToolLanguages[] = {"de", "en"};
// Has to equal the array's length; a position in the array is also the language number of the
// caches.
constexpr int ToolLanguageCount = 2;

// Gives 12 and 3 as "12.3", the exact form a system text entry needs to be found, since entries
// are stored as they are read.
QString key(int a, int b)
{
    return QStringLiteral("%1.%2").arg(a).arg(b);
}

} // namespace

struct TextLibrary2::Private
{
    QString libraryPath;
    QString confFilePath;
    LibraryLoader loader;
    // Indexed by language, then library, then text id.
    QList<QList<QStringList>> textCaches;
    QList<QList<QStringList>> listCaches;
    // From "library.id" to the index of the HMI text that holds the translations.
    QMap<QString, int> systemTexts;
    QMap<QString, int> textParameters;
    QStringList languageMenu;
    int defaultLanguage = 0;
    int baseLanguage = 0;

    // The cast is unchecked, so the type asked for has to match the plug-in's function.
    template<typename Function>
    Function function(int n, const char *symbol) const
    {
        return reinterpret_cast<Function>(loader.resolve(n, QLatin1String(symbol)));
    }
};

TextLibrary2::TextLibrary2(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    if (!g_instance)
        g_instance = this;
    RuntimeLog::connectAppendLogFile(this);
}

TextLibrary2::~TextLibrary2()
{
    // Uses the loader inside the private data, so it has to run before the delete.
    unload();
    delete d;
}

TextLibrary2 *TextLibrary2::instance()
{
    return g_instance;
}

void TextLibrary2::setLibraryPath(const QString &path) { d->libraryPath = path; }
QString TextLibrary2::libraryPath() const { return d->libraryPath; }
void TextLibrary2::setConfFilePath(const QString &path) { d->confFilePath = path; }
QString TextLibrary2::confFilePath() const { return d->confFilePath; }

void TextLibrary2::load()
{
    d->loader.unloadAll();
    // Without a folder of its own the loader keeps the program's folder,
    // never the file system's root.
    d->loader.setPath(d->libraryPath.isEmpty() ? APath::applicationDir() : d->libraryPath);
    d->loader.setSubName(QStringLiteral("Text"));
    d->loader.setSymbols({QStringLiteral("init"), QStringLiteral("type"), QStringLiteral("text"),
                          QStringLiteral("database"), QStringLiteral("database2"),
                          QStringLiteral("libraryList")});
    d->loader.load(d->confFilePath, QStringLiteral("FbLibraries"));
    d->textCaches.clear();
    d->listCaches.clear();
    for (int language = 0; language < ToolLanguageCount; ++language) {
        const QString name = QLatin1String(ToolLanguages[language]);
        // The plug-ins translate through the application's shared catalogues:
        // one plug-in's catalogue also answers a text another one leaves
        // untranslated. Every catalogue of the language is put in place (or
        // taken out) first, so no plug-in's texts depend on the load order or
        // on what a former load left installed.
        for (int n = 0; n < d->loader.count(); ++n)
            d->function<InitFunction>(n, "init")(name);
        QList<QStringList> texts;
        QList<QStringList> lists;
        for (int n = 0; n < d->loader.count(); ++n) {
            d->function<InitFunction>(n, "init")(name);
            QStringList list;
            d->function<LibraryListFunction>(n, "libraryList")(&list);
            lists.append(list);
            const auto textFunction = d->function<TextFunction>(n, "text");
            QStringList collected;
            QString text;
            // Ids are asked for from 0 until the plug-in returns non-zero, so an id equals its
            // position in the cached list and a gap would end the list.
            for (int id = 0; textFunction(id, &text) == 0; ++id)
                collected.append(text);
            texts.append(collected);
        }
        d->textCaches.append(texts);
        d->listCaches.append(lists);
    }
    emit appendLogFile(QStringLiteral("TextLibrary2::load %1 libraries from %2")
                           .arg(d->loader.count())
                           .arg(d->confFilePath));
}

void TextLibrary2::unload()
{
    d->loader.unloadAll();
    d->textCaches.clear();
    d->listCaches.clear();
}

int TextLibrary2::libraryCount() const
{
    return d->loader.count();
}

int TextLibrary2::libraryType(int n) const
{
    const auto function = d->function<TypeFunction>(n, "type");
    return function ? function() : 0;
}

QString TextLibrary2::libraryText(int n, int id) const
{
    const auto function = d->function<TextFunction>(n, "text");
    if (!function)
        return QStringLiteral("???");
    QString result;
    function(id, &result);
    return result;
}

QByteArray TextLibrary2::database(int n) const
{
    QByteArray bytes;
    if (const auto function = d->function<DatabaseFunction>(n, "database"))
        function(&bytes);
    return bytes;
}

QByteArray TextLibrary2::database2(int n) const
{
    QByteArray bytes;
    if (const auto function = d->function<DatabaseFunction>(n, "database2"))
        function(&bytes);
    return bytes;
}

QStringList TextLibrary2::libraryList(int n) const
{
    QStringList list;
    if (const auto function = d->function<LibraryListFunction>(n, "libraryList"))
        function(&list);
    return list;
}

void TextLibrary2::setLanguage(const QString &language)
{
    // Changes only what the plug-ins answer directly; the caches keep both languages. Lower case
    // matches the "de" and "en" that load passes.
    const QString lower = language.toLower();
    for (int n = 0; n < d->loader.count(); ++n)
        d->function<InitFunction>(n, "init")(lower);
}

QStringList TextLibrary2::cachedLibraryList(int n, int language) const
{
    if (language < 0 || language >= d->listCaches.size())
        return {};
    // value gives an empty list for a library number out of range, so only the language is checked
    // above.
    return d->listCaches.at(language).value(n);
}

QString TextLibrary2::text(int library, int id, int language) const
{
    // From 2 on the HMI file is asked first. With base language 1, a text that has no entry there
    // comes from the English cache, even when language 3 was wanted.
    if (language >= 2) {
        const auto found = d->systemTexts.constFind(key(library, id));
        if (found != d->systemTexts.constEnd())
            return QString::fromUtf8(hmiTextLookup(language, found.value(), d->baseLanguage));
        language = d->baseLanguage;
    }
    // A negative number, or any before load has filled the caches, falls back to the base
    // language; the second check catches caches that are still empty.
    if (language < 0 || language >= d->textCaches.size())
        language = d->baseLanguage;
    if (language < 0 || language >= d->textCaches.size())
        return QStringLiteral("???");
    const QList<QStringList> &cache = d->textCaches.at(language);
    if (library < 0 || library >= cache.size() || id < 0 || id >= cache.at(library).size())
        return QStringLiteral("???");
    return cache.at(library).at(id);
}

QString TextLibrary2::textParameter(int a, int b, int language) const
{
    const auto found = d->textParameters.constFind(key(a, b));
    // Unlike text, this has no fallback: an unknown pair gives a null string.
    if (found == d->textParameters.constEnd())
        return QString();
    return QString::fromUtf8(hmiTextEntry(language, found.value()));
}

void TextLibrary2::loadHmiTexts()
{
    // Everything is reset first, so nothing from an earlier HMI file remains, even if this one has
    // no texts.
    d->systemTexts.clear();
    d->textParameters.clear();
    d->languageMenu.clear();
    d->defaultLanguage = 0;
    d->baseLanguage = 0;

    bool systemTexts = false;
    bool textParameters = false;
    bool languageMenu = false;
    const int count = hmiTextCount();
    for (int i = 0; i < count; ++i) {
        const char *text = hmiTextEntry(0, i);
        // A begin marker switches its section on and an end marker switches it off; the markers
        // themselves are not stored. If sections overlap, an entry goes to the system texts first,
        // then to the text parameters, then to the menu.
        if (!std::strcmp(text, SystemTextBegin) || !std::strcmp(text, SystemTextEnd)) {
            systemTexts = !std::strcmp(text, SystemTextBegin);
        } else if (!std::strcmp(text, TextParameterBegin) || !std::strcmp(text, TextParameterEnd)) {
            textParameters = !std::strcmp(text, TextParameterBegin);
        } else if (!std::strcmp(text, LanguageMenuBegin) || !std::strcmp(text, LanguageMenuEnd)) {
            languageMenu = !std::strcmp(text, LanguageMenuBegin);
        } else if (systemTexts) {
            const QString entry = QString::fromUtf8(text);
            if (d->systemTexts.contains(entry))
                qDebug().noquote() << QStringLiteral("### TextLibrary2: HMI text %1: system text \"%2\" again, "
                                                     "the later one counts")
                                          .arg(i)
                                          .arg(entry);
            d->systemTexts.insert(entry, i);
        } else if (textParameters) {
            // Texts left empty name nothing.
            if (!*text)
                continue;
            const QString entry = QString::fromUtf8(text);
            // Splits at the last point: "5.2.17" stores index 17 under "5.2", which textParameter
            // finds for 5 and 2.
            const int point = entry.lastIndexOf(QLatin1Char('.'));
            bool ok = false;
            // Without a point, ok stays false, so the 0 chosen here is rejected below.
            const int index = point < 0 ? 0 : entry.mid(point + 1).toInt(&ok);
            // An entry without a text index would stand for text 0, which
            // it does not name: it is left out.
            if (!ok || index < 0) {
                qDebug().noquote() << QStringLiteral("### TextLibrary2: HMI text %1: text parameter \"%2\" "
                                                     "names no text index, ignored")
                                          .arg(i)
                                          .arg(entry);
                continue;
            }
            d->textParameters.insert(entry.left(point), index);
        } else if (languageMenu) {
            d->languageMenu.append(QString::fromUtf8(text));
        }
    }

    if (d->languageMenu.isEmpty())
        return;
    // The first row is a header and is taken out, so languageMenu returns only the rows after it.
    // Its second column sets the base language: "english" gives 1, anything else or nothing gives
    // 0.
    const QStringList header = d->languageMenu.takeFirst().split(QLatin1Char('\t'));
    d->baseLanguage = header.value(1) == QLatin1String("english") ? 1 : 0;
    for (const QString &row : qAsConst(d->languageMenu)) {
        const QStringList columns = row.split(QLatin1Char('\t'));
        // The row whose first column equals the header's gives the default language in its third
        // column. The loop goes on after a match, so the last such row counts.
        if (columns.value(0) != header.value(0))
            continue;
        bool ok = false;
        d->defaultLanguage = columns.value(2).toInt(&ok);
        if (!ok)
            qDebug().noquote() << QStringLiteral("### TextLibrary2: language menu row \"%1\" names no language "
                                                 "number, taken as 0")
                                      .arg(row);
    }
}

// Also false for a menu that has only its header row.
bool TextLibrary2::hasLanguageMenu() const { return !d->languageMenu.isEmpty(); }
int TextLibrary2::defaultLanguage() const { return d->defaultLanguage; }
int TextLibrary2::baseLanguage() const { return d->baseLanguage; }
QStringList TextLibrary2::languageMenu() const { return d->languageMenu; }

} // namespace HmiLib2
