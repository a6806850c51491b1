/*
 * Shows the help page of one block in a text browser and writes the pages of the library blocks
 * into one HTML manual. slotSetHelp() takes a key whose first field is the block type and shows
 * what pageHtml() builds: a heading, a picture drawn offscreen by renderPicture() and the stored
 * help text. exportManual() walks the library lists and calls the same pageHtml() for each block,
 * then joins the contents and the pages. All of it depends on the model delivered through
 * slotSetModel(); without one, pages are empty.
 */
#include "graphhelp.h"

#include "description.h"
#include "graphblock.h"
#include "graphicspane.h"
#include "graphmodelblock.h"
#include "graphsignalbus.h"
#include "help.h"
#include "projectmodel.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QSet>
#include <QStyleOptionGraphicsItem>
#include <QTextStream>
#include <QUrl>
#include <QUuid>

namespace {

// Takes the number before the first semicolon: "101;x" gives 101. An empty or non-numeric field
// gives 0, as toInt() does on failure.
int keyType(const QString &key)
{
    return key.section(QLatin1Char(';'), 0, 0).toInt();
}

QString editorLanguage()
{
    const QString language = GraphicsPane::language();
    return language.isEmpty() ? QStringLiteral("de") : language;
}

} // namespace

GraphHelp::GraphHelp(QWidget *parent)
    : QTextBrowser(parent)
{
    // The string form of connect is matched at run time, so a changed signature of the signal or
    // slot is not noticed by the compiler.
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
    const QString base = Help::basePath();
    // These paths serve until the first page is built; pageHtml() then replaces them with those of
    // the block's library.
    setSearchPaths({base, base + QStringLiteral("/de"), base + QStringLiteral("/en")});
    zoomIn(2);
    // No type of 0 or above equals this, so the first such key is not taken for the page already
    // shown.
    lastType = -1;
}

void GraphHelp::slotSetModel(ProjectModel *model)
{
    this->model = model;
}

void GraphHelp::slotSetHelp(const QString &key)
{
    const int type = keyType(key);
    // Only the type counts: a key that differs just in its later fields keeps the page, which
    // spares drawing the picture and loading the text again.
    if (type == lastType)
        return;
    lastType = type;
    // The page is built before it is set, because pageHtml() also switches the search paths
    // through which the browser then finds the page's pictures.
    const QString html = blockHelp(key);
    clear();
    setText(html);
}

QString GraphHelp::blockHelp(const QString &key)
{
    return pageHtml(key, false);
}

// Gives an empty list for 10000, so the picture of that type is drawn without pins; the same
// happens while there is no model or description.
QStringList GraphHelp::blockNames(int type, const QString &direction, const QString &kind) const
{
    if (type == 10000 || !model || !model->description())
        return {};
    return model->description()->pinNames(type, direction, kind);
}

// Searches the library lists line by line. A line of two fields opens a category and one of three
// names a block: for "LOGIC" and "and", the lines "LOGIC|Logik" and "101|AND|Und" give "Und". An
// empty result tells pageHtml() to use the description's name instead.
QString GraphHelp::typeNameTranslated(const QString &library, const QString &shortName) const
{
    // During an export the prepared table answers; a missing pair gives an empty string, just as
    // the search below does.
    if (nameIndex)
        return nameIndex->value(nameKey(library, shortName));
    const Simulation *simulation = model ? model->simulation() : nullptr;
    if (!simulation)
        return QString();
    for (int index = 0; index < simulation->databaseCount(); ++index) {
        // Once set, this stays true to the end of the list, so a block under a later category
        // answers too. buildNameIndex() follows the same rule, and the two must be changed
        // together.
        bool open = false;
        const QStringList lines = simulation->getLibraryList(index);
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.size() == 2 && fields.at(0).compare(library, Qt::CaseInsensitive) == 0)
                open = true;
            else if (open && fields.size() == 3 && fields.at(1).compare(shortName, Qt::CaseInsensitive) == 0)
                return fields.at(2);
        }
    }
    return QString();
}

// Folding the case makes the table agree with the case-insensitive comparisons of the search.
// Fields cut from a list line hold no "|", so two different pairs of them cannot give the same
// key.
QString GraphHelp::nameKey(const QString &library, const QString &shortName)
{
    return library.toCaseFolded() + QLatin1Char('|') + shortName.toCaseFolded();
}

// The answers of typeNameTranslated for every pair at once: a block line
// answers for each category of its list opened before it, unless an earlier
// line (or library) answered already.
QHash<QString, QString> GraphHelp::buildNameIndex() const
{
    QHash<QString, QString> names;
    const Simulation *simulation = model ? model->simulation() : nullptr;
    for (int index = 0; simulation && index < simulation->databaseCount(); ++index) {
        // Starts empty for every library, as a category opened in one list does not answer for
        // blocks of the next.
        QStringList opened;
        const QStringList lines = simulation->getLibraryList(index);
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.size() == 2) {
                if (!opened.contains(fields.at(0).toCaseFolded()))
                    opened.append(fields.at(0).toCaseFolded());
            } else if (fields.size() == 3) {
                for (const QString &category : qAsConst(opened)) {
                    const QString key = nameKey(category, fields.at(1));
                    // The first answer is kept, because the line-by-line search returns at its
                    // first match.
                    if (!names.contains(key))
                        names.insert(key, fields.at(2));
                }
            }
        }
    }
    return names;
}

// The block drawn as in the diagram, saved as PNG in the temporary folder;
// the picture's path, or "" when there is no folder to write to.
QString GraphHelp::renderPicture(int type, const QString &shortName, const QString &key)
{
    Description *description = model->description();
    // A stand-alone record for the drawing, filled with just the type, the texts and the
    // description; it is a local and does not outlive this call.
    GraphModelBlock record;
    record.type = type;
    record.uuid = QUuid::createUuid();
    record.text = shortName;
    record.typeText = shortName;
    record.description = description;

    GraphBlock item;
    item.block = &record;
    item.setPinNames(1, blockNames(type, QStringLiteral("input"), QStringLiteral("bool")));
    item.setPinNames(3, blockNames(type, QStringLiteral("input"), QStringLiteral("float")));
    item.setPinNames(2, blockNames(type, QStringLiteral("output"), QStringLiteral("bool")));
    item.setPinNames(4, blockNames(type, QStringLiteral("output"), QStringLiteral("float")));
    // Comes after the record and all four pin lists are set, so that the item is created from
    // complete data.
    item.create(model);

    QPixmap pixmap(320, 240);
    pixmap.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is copied and saved, since a pixmap
        // must not be read while it is still being painted on.
        QPainter painter(&pixmap);
        painter.translate(10, 10);
        // The description belongs to the model and is shared, so its sequence is 0 only for this
        // one drawing and is put back right after it.
        const int sequence = description ? description->sequence() : 0;
        if (description)
            description->setSequence(0);
        QStyleOptionGraphicsItem option;
        item.paint(&painter, &option, nullptr);
        if (description)
            description->setSequence(sequence);
    }
    // The item lets go of the local record before either of them is destroyed.
    item.block = nullptr;

    // Without our own temporary folder nothing is written: "/<key>.png"
    // would land in the file system's root.
    const QString folder = ZebCommonLib::tempPath();
    if (folder.isEmpty())
        return QString();
    // The whole key forms the file name, so drawing the same block again replaces its earlier
    // picture.
    const QString path = QStringLiteral("%1/%2.png").arg(folder, key);
    pixmap.copy(item.paintRect()).save(path, "PNG");
    return path;
}

// Builds the page for the pane or, with forManual, for the manual; the two differ only when the
// help file has no body. Besides returning the text it sets the browser's search paths and may set
// its source. Without a key, model or description the result is empty.
QString GraphHelp::pageHtml(const QString &key, bool forManual)
{
    if (!model || key.isEmpty())
        return QString();
    const int type = keyType(key);
    // Types above 10000 have no page here, while 10000 itself still gets one.
    if (type > 10000)
        return QString();

    const Description *description = model->description();
    if (!description)
        return QString();
    const QString shortName = description->typeNameShort(type);
    const int library = description->libraryIndexFromType(type);
    const QString libraryName = description->libraryName(library);
    const QString fileName = description->databaseFileName(library);

    QString typeName = typeNameTranslated(libraryName, shortName);
    if (typeName.isEmpty())
        typeName = description->typeName(type);

    const QString picture = renderPicture(type, shortName, key);
    const QString imageHtml = QStringLiteral("<br><img alt=\"\" align=\"top\" src=\"%1\"><br>")
                                  .arg(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));

    // Relative references of a page (its pictures) are looked up in the
    // editor's language first, then in the German library.
    const QString language = editorLanguage();
    setSearchPaths({QStringLiteral(":/Blocks%1Help.%2/html").arg(fileName, language),
                    QStringLiteral(":/Blocks%1Help.de/html").arg(fileName)});
    // The source stays empty as long as pages come in through setText(). Once it has been set, it
    // is moved to this block's page, as the browser resolves relative names against it.
    if (!source().isEmpty())
        setSource(QUrl(QStringLiteral("%1.%2.html").arg(shortName, language)));

    QString html = Help::loadFile(fileName, shortName);
    const int index = Help::htmlBodyIndex(html);
    // The anchor is the description's short name, while the contents of the manual link to the
    // short name in the library list; the links work only where the two agree. Passing all values
    // to one arg() call keeps a percent sign inside a name from being taken for a placeholder.
    const QString heading = QStringLiteral("<h3 class=\"break\"><a name=\"%1\">%1 (%2, #%3)</a></h3>%4<br>")
                                .arg(shortName, typeName, QString::number(type), imageHtml);
    // A negative index means that no body was found in the loaded text; otherwise heading and
    // picture go in front of the body's content.
    if (index >= 0) {
        html.insert(index, heading);
    } else if (forManual) {
        // In the manual a block without help page still gets the anchor
        // that the contents link to, and starts its own printed page.
        html = heading + tr("Hilfetext");
    } else {
        html = QStringLiteral("<h3>%1 (%2, #%3)</h3>%4<br>%5")
                   .arg(shortName, typeName, QString::number(type), imageHtml, tr("Hilfetext"));
    }
    return html;
}

// Returns the path of the written manual, or an empty string when the template, the folder or the
// writing fails.
QString GraphHelp::exportManual()
{
    QFile templateFile(QStringLiteral(":/GraphicsPane/data/res/Manual.html"));
    if (!templateFile.open(QIODevice::ReadOnly))
        return QString();
    const QString templateText = QString::fromUtf8(templateFile.readAll());
    const QString head = templateText.left(Help::htmlBodyIndex(templateText));

    const QString folder = ZebCommonLib::tempPath();
    if (folder.isEmpty())
        return QString();
    const QString path = QStringLiteral("%1/Manual.html").arg(folder);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // export leaves an earlier manual as it was. Opening it here also ends the export early,
    // before any page is built, when the folder cannot be written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();

    QString contents;
    QStringList pages;
    QSet<QString> written;
    bool categoryWritten = false;
    const Simulation *simulation = model ? model->simulation() : nullptr;
    const QHash<QString, QString> names = buildNameIndex();
    // Points at a local table, so it must be reset before this method returns; a return added
    // inside the loops would leave it dangling. The table spares a search through the library
    // lists for every page.
    nameIndex = &names;
    const bool withContr = ZebCommonLib::hasFunctionality(QStringLiteral("EnableContr"), true);
    const bool withProfiler = ZebCommonLib::hasFunctionality(QStringLiteral("EnableProfiler"), true);
    for (int index = 0; simulation && index < simulation->databaseCount(); ++index) {
        // A skipped category ends at its end line, at the latest with its
        // library's list: it never swallows the next library.
        bool skipping = false;
        const QStringList lines = simulation->getLibraryList(index);
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (skipping) {
                // The end line is one without any "|". Until it comes, block lines and further
                // category lines are passed over alike.
                if (fields.size() == 1)
                    skipping = false;
                continue;
            }
            if (fields.size() == 2) {
                const QString name = fields.at(0).toUpper();
                if ((name == QLatin1String("CONTR") && !withContr)
                    || (name == QLatin1String("PROG") && !withProfiler) || name == QLatin1String("HIDDEN")) {
                    skipping = true;
                    continue;
                }
                // Each new category closes the list of the one before; the last list is closed
                // after the loops.
                if (categoryWritten)
                    contents += QStringLiteral("</ul><br>\r\n");
                categoryWritten = true;
                contents += QStringLiteral("<b>%1 - %2</b>\r\n").arg(fields.at(0), fields.at(1));
                contents += QStringLiteral("<ul>\r\n");
            } else if (fields.size() == 3) {
                // The entry is written for each listing of a block, ahead of the check for
                // duplicates, so every category shows it and all entries lead to the one page.
                contents += QStringLiteral("<li><a href=\"#%1\">%1 - %2</a></li>\r\n").arg(fields.at(1), fields.at(2));
                // A block that several categories list (the boards' common
                // inputs) gets one page: its anchor must be unique.
                if (written.contains(fields.at(1)))
                    continue;
                written.insert(fields.at(1));
                const QString page = pageHtml(fields.at(0), true);
                // Only the inside of a full page is taken, as the manual has its own head and
                // closing tags. A page without a body is just heading and text and goes in
                // unchanged.
                pages.append(Help::htmlBodyIndex(page) >= 0 ? manualPictures(Help::htmlBody(page), fields.at(0), folder)
                                                            : page);
            }
        }
    }

    nameIndex = nullptr;

    QByteArray bytes = head.toUtf8();
    bytes += contents.toUtf8();
    bytes += "</ul><br><hr><br>\r\n";
    bytes += pages.join(QStringLiteral("<br><hr><br>\r\n")).toUtf8();
    bytes += "</body></html>\r\n";
    // A short write or a failed commit counts as a failure, and the target file is then not
    // replaced.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QString();

    // The file appears under its final name only with the commit, so it cannot be opened any
    // earlier.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return path;
}

QString GraphHelp::manualPictures(const QString &body, const QString &key, const QString &folder) const
{
    // The page names its pictures by bare file names, which the help pane
    // finds through its search paths; the manual is a file of its own and
    // gets copies beside it.
    const Description *description = model ? model->description() : nullptr;
    // Without a description the library is unknown, and the body is returned with its picture
    // references as they are.
    if (!description)
        return body;
    // The type in the key decides the library, whose file name tells where the page's pictures
    // come from.
    const int library = description->libraryIndexFromType(keyType(key));
    return Help::bodyWithLocalPictures(body, description->databaseFileName(library), editorLanguage(), folder);
}
