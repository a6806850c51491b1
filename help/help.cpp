/*
 * Finds block help pages in the Qt resource tree and takes parts out of them: a pin's table row,
 * the body, or a body whose pictures are copied to files. Lookups run from a checked name through
 * the libraries found in the tree to a single page file, and a miss at any stage gives an empty
 * string. The stored language is shared by all lookups. Pages of the help libraries become visible
 * only once installTranslator() has run with an application object in existence, so it has to come
 * before the lookups.
 */
#include "help.h"
#include "helplibraries.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace {

// Process-wide, and stored just as the caller gave it; pageIn() checks it before it becomes part
// of a path.
QString g_language = QStringLiteral("de");

// Block and library names as the catalogs spell them; anything else (a
// separator, "..", a colon) would turn a name into a path.
bool isName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return pattern.match(name).hasMatch();
}

QString readPage(const QString &library, const QString &block, const QString &language)
{
    // Library "Test", language "de" and block "ADD" give ":/BlocksTestHelp.de/html/ADD.de.html".
    // Callers must have checked all three names, since they go into the path unchanged.
    QFile file(QStringLiteral(":/Blocks%1Help.%2/html/%3.%2.html").arg(library, language, block));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The libraries whose help pages are loaded, from the resource tree.
QStringList helpLibraries()
{
    static const QRegularExpression pattern(QStringLiteral("^Blocks([A-Za-z0-9_]+)Help\\.[a-z]{2}$"));
    QStringList names;
    const QStringList entries = QDir(QStringLiteral(":/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry);
        // A library has one directory per language, so "BlocksTestHelp.de" and "BlocksTestHelp.en"
        // must yield "Test" only once.
        if (match.hasMatch() && !names.contains(match.captured(1)))
            names.append(match.captured(1));
    }
    return names;
}

QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor(cell.firstCursorPosition());
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // selectedText() marks paragraph breaks with U+2029; they become spaces so that a cell of
    // several paragraphs reads as one line.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')).simplified();
}

// The first table row whose first cell names the pin.
QString pinRow(const QString &html, const QString &pinName)
{
    QTextDocument document;
    document.setHtml(html);
    // Tables are reached through the text blocks inside them, so a table without the pin is
    // scanned again for each of its blocks. The first match in page order ends the search.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextTable *table = cursor.currentTable();
        if (!table)
            continue;
        for (int row = 0; row < table->rows(); ++row) {
            if (cellText(table, row, 0) != pinName)
                continue;
            QStringList rest;
            // Empty cells are skipped: the cells "x", "Erster Summand", "", "float" give "x:
            // Erster Summand float". A row with nothing beside the pin gives the pin name alone.
            for (int column = 1; column < table->columns(); ++column) {
                const QString text = cellText(table, row, column);
                if (!text.isEmpty())
                    rest.append(text);
            }
            return rest.isEmpty() ? pinName : pinName + QStringLiteral(": ") + rest.join(QLatin1Char(' '));
        }
    }
    return QString();
}

// The library's page of the block in the stored language, else in German.
QString pageIn(const QString &library, const QString &block)
{
    // A stored language that is no plain name, such as "../en", is never tried and leads straight
    // to the German page.
    if (isName(g_language)) {
        const QString page = readPage(library, block, g_language);
        if (!page.isEmpty())
            return page;
    }
    return readPage(library, block, QStringLiteral("de"));
}

// The block's page from the first library that has one.
QString pageOfBlock(const QStringList &libraries, const QString &block)
{
    // The German fallback happens inside each library, so a German page in an earlier library wins
    // over a page in the stored language in a later one.
    for (const QString &library : libraries) {
        const QString page = pageIn(library, block);
        if (!page.isEmpty())
            return page;
    }
    return QString();
}

} // namespace

bool Help::installTranslator(const QString &language)
{
    g_language = language;
    // Start-up is when the pages must become visible; later calls (a
    // language switch) find them loaded and load nothing again.
    static bool tried = false;
    // applicationDirPath() needs the application object. A call before it exists only stores the
    // language and leaves the loading to a later call; once tried, failed libraries are not tried
    // again here.
    if (!tried && QCoreApplication::instance()) {
        tried = true;
        const QString pluginDir = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
        for (const QString &error : HelpLibraries::load(pluginDir))
            qWarning("%s", qPrintable(error));
    }
    return true;
}

QString Help::language()
{
    return g_language;
}

QString Help::loadFile(const QString &library, const QString &block)
{
    if (!isName(library))
        return QString();
    const QStringList libraries = helpLibraries();
    // Libraries take precedence: a block that shares its name with a loaded library is not found
    // by its name alone.
    if (!libraries.contains(library)) {
        // A block name alone (the parameter view's help): the libraries hold
        // one page per block, so the second name selects nothing further.
        return pageOfBlock(libraries, library);
    }
    if (!isName(block))
        return QString();
    return pageIn(library, block);
}

QString Help::basePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/zeb-help");
}

QString Help::loadTooltip(const QString &blockText, const QString &pinName)
{
    // The pin is trimmed because cellText() strips the cells too; the comparison itself is
    // case-sensitive.
    if (!isName(blockText) || pinName.trimmed().isEmpty())
        return QString();
    const QString page = pageOfBlock(helpLibraries(), blockText);
    return page.isEmpty() ? QString() : pinRow(page, pinName.trimmed());
}

int Help::htmlBodyIndex(const QString &html)
{
    // After "body" there must be white space or ">", so "<bodyx>" does not match. The end of the
    // match is the index wanted: "<html><body>" gives 12.
    static const QRegularExpression open(QStringLiteral("<body(\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = open.match(html);
    return match.hasMatch() ? match.capturedEnd() : -1;
}

QString Help::htmlBody(const QString &html)
{
    const int start = htmlBodyIndex(html);
    if (start < 0)
        return QString();
    // Searching from start passes over a stray "</body>" before the opening tag. Without a closing
    // tag the length -1 makes mid() take the rest.
    const int end = html.indexOf(QLatin1String("</body>"), start, Qt::CaseInsensitive);
    return html.mid(start, end < 0 ? -1 : end - start);
}

QString Help::bodyWithLocalPictures(const QString &body, const QString &library,
                                    const QString &language, const QString &folder)
{
    static const QRegularExpression image(QStringLiteral("(<img\\b[^>]*?\\bsrc=\")([^\"]*)(\")"),
                                          QRegularExpression::CaseInsensitiveOption);
    // No separator and no leading dot, so the name can only mean a file directly in the html
    // directory.
    static const QRegularExpression bareName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,127}$"));
    if (!isName(library) || !isName(language) || folder.isEmpty())
        return body;
    QString result;
    int last = 0;
    for (auto it = image.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2);
        QString target;
        if (bareName.match(name).hasMatch()) {
            for (const QString &lang : {language, QStringLiteral("de")}) {
                const QString directory = QStringLiteral("Blocks%1Help.%2").arg(library, lang);
                QFile picture(QStringLiteral(":/%1/html/%2").arg(directory, name));
                if (!picture.exists())
                    continue;
                // Flat in the folder: the tool's exit empties it of files
                // and removes it, and leaves subfolders alone.
                const QString copy = QStringLiteral("%1/%2_%3").arg(folder, directory, name);
                // QFile::copy() never overwrites and fails on an existing target, so a copy made
                // earlier is reused. The directory in the file name keeps equal picture names of
                // different libraries or languages apart. If copying fails, the src stays as it
                // was.
                if (QFile::exists(copy) || picture.copy(copy))
                    target = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
                break;
            }
        }
        // Match positions refer to the unchanged body, so the text between names is taken from
        // there; last marks the end of the previous name.
        result += body.midRef(last, match.capturedStart(2) - last);
        result += target.isEmpty() ? name : target;
        last = match.capturedEnd(2);
    }
    result += body.midRef(last);
    return result;
}
