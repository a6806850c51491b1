/*
 * Sets up a project on two text libraries and gives tests ways to read and operate a GraphTree.
 * The readers walk the tree's library model recursively, parents before children, and identify
 * blocks by the type stored on an entry. Context menus are triggered by events sent to the
 * viewport, so the tree's own handling runs. A test class can also be run in a second process,
 * with its result reduced to a bool.
 */
#include "graphtreefixture.h"

#include "dialoganswerer.h"
#include "graphtree.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "simulation.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// An entry without data under this role has no type; leaves() skips such entries but still
// descends into them.
const int TypeRole = Qt::UserRole + 1;

QString typeText(const QModelIndex &index)
{
    const QVariant type = index.data(TypeRole);
    return type.isValid() ? QStringLiteral(" [%1]").arg(type.toInt()) : QString();
}

// Each level indents by two spaces. An expanded block "AND - Gate" of type 12 at depth 1 gives "
// AND - Gate [12]+".
void outlineOf(const GraphTree &tree, const QModelIndex &parent, int depth, QStringList &lines)
{
    const QAbstractItemModel *m = tree.libraryModel();
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString() + typeText(index)
                     + (tree.isExpanded(index) ? QStringLiteral("+") : QString());
        outlineOf(tree, index, depth + 1, lines);
    }
}

// Depth-first search that tests an entry before its children, so the topmost match in tree order
// wins. "AND - Gate" of type 12 is found by "AND", "AND - Gate" or "AND - Gate [12]". The index is
// invalid when nothing matches.
QModelIndex findIn(const GraphTree &tree, const QModelIndex &parent, const QString &text)
{
    const QAbstractItemModel *m = tree.libraryModel();
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        const QString shown = index.data().toString();
        if (shown == text || shown.section(QStringLiteral(" - "), 0, 0) == text || shown + typeText(index) == text)
            return index;
        const QModelIndex inner = findIn(tree, index, text);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

} // namespace

TreeProject::TreeProject()
    : host(new Simulation)
{
    // The libraries are loaded before the model is constructed on this host.
    host->loadTextLibraries({QStringLiteral("BlocksTreeA"), QStringLiteral("BlocksTreeB")},
                            QStringLiteral(ZEB_PLUGIN_DIR));
    model.reset(new ProjectModel(host.get()));
    model->create();
}

TreeProject::~TreeProject()
{
    // The model was constructed with a raw pointer to the host, so it is destroyed while the host
    // still exists.
    model.reset();
    host.reset();
}

bool TreeProject::loaded() const
{
    // One database is expected for each of the two libraries requested in the constructor.
    return host->databaseCount() == 2;
}

void TreeProject::isolateSettings()
{
    // Being static, the folder is made on the first call, shared by later calls and removed when
    // the program ends. The redirection covers user-scope settings in INI format only.
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

void TreeProject::clearSettings()
{
    QoxSettings().clear();
}

void TreeProject::setValue(const QString &group, const QString &key, const QString &value)
{
    QoxSettings settings;
    // setSwitch("x", "1") arrives here as the path "Functionality/x" with the value "1".
    settings.setValue(group + QLatin1Char('/') + key, value);
}

void TreeProject::setSwitch(const QString &key, const QString &value)
{
    setValue(QStringLiteral("Functionality"), key, value);
}

QStringList TreeProject::outline(const GraphTree &tree)
{
    QStringList lines;
    outlineOf(tree, QModelIndex(), 0, lines);
    return lines;
}

QStringList TreeProject::names(const GraphTree &tree)
{
    QStringList lines;
    // Starts below the first top-level entry, which leaves out that entry itself and its siblings.
    outlineOf(tree, tree.libraryModel()->index(0, 0), 0, lines);
    QStringList result;
    for (const QString &line : lines) {
        // Strips what outlineOf() added: "AND - Gate [12]+" loses the "+", then the type, and ends
        // as "AND". A title without a type keeps any " - " in it.
        QString text = line.trimmed();
        if (text.endsWith(QLatin1Char('+')))
            text.chop(1);
        const int type = text.lastIndexOf(QStringLiteral(" ["));
        if (type >= 0)
            text = text.left(type).section(QStringLiteral(" - "), 0, 0);
        result << text;
    }
    return result;
}

// Goes on below typed entries as well, so nested blocks are listed too. The block "AND - Gate" of
// type 12 gives "12|AND".
QStringList TreeProject::leaves(const GraphTree &tree, const QModelIndex &parent)
{
    QStringList result;
    const QAbstractItemModel *m = tree.libraryModel();
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        if (index.data(TypeRole).isValid())
            result << QStringLiteral("%1|%2").arg(index.data(TypeRole).toInt())
                          .arg(index.data().toString().section(QStringLiteral(" - "), 0, 0));
        result += leaves(tree, index);
    }
    return result;
}

QModelIndex TreeProject::find(const GraphTree &tree, const QString &text)
{
    return findIn(tree, QModelIndex(), text);
}

void TreeProject::contextMenu(GraphTree &tree, const QModelIndex &index, const QString &choose)
{
    // The entry must be visible in the tree: inside a collapsed branch its rectangle is empty and
    // the request would miss it.
    const QPoint at = tree.visualRect(index).center();
    if (choose.isEmpty()) {
        contextMenuAt(tree, at);
        return;
    }
    // sendEvent() returns only after the event is handled, so the choice has to be queued
    // beforehand and the answerer must live until then.
    DialogAnswerer answerer;
    answerer.queueMenuEntry(choose);
    contextMenuAt(tree, at);
}

void TreeProject::contextMenuAt(GraphTree &tree, const QPoint &at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &event);
}

bool TreeProject::runChild(const QString &testClass)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {testClass});
    // Waits up to two minutes. A child that never started also ends up here as not finished.
    const bool finished = child.waitForFinished(120000);
    if (!finished)
        child.kill();
    // Returns at once if the child has ended; after a kill it allows five seconds for the process
    // to go away.
    child.waitForFinished(5000);
    std::fputs(child.readAll().constData(), stdout);
    // A timeout, a crash and a non-zero exit code all count as failure.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
