/*
 * Holds the menu tree under a root entry that lives as long as the model, so emptying or replacing
 * the menu swaps only the root's children. Validity is worked out on request: check walks the tree
 * and looks up each value's ident in the diagram and in the value lines of the project model that
 * is this object's parent.
 */
#include "menumodel.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"

MenuModel::MenuModel(QObject *parent)
    : QObject(parent)
    , m_root(new Entry)
{
}

MenuModel::~MenuModel()
{
    delete m_root;
}

QStringList MenuModel::existingNames() const
{
    return {QStringLiteral("{mainmenu}:") + tr("Hauptmenü")};
}

void MenuModel::clear()
{
    qDeleteAll(m_root->children);
    m_root->children.clear();
}

void MenuModel::takeRoot(Entry *root)
{
    clear();
    if (!root)
        return;
    m_root->children = root->children;
    // An entry's destructor deletes its children, so the list is emptied first; they belong to
    // m_root now.
    root->children.clear();
    delete root;
}

void MenuModel::check(Entry *entry, GraphModel *graph, bool flag)
{
    Q_UNUSED(flag)
    if (!entry)
        return;
    for (Entry *child : qAsConst(entry->children)) {
        child->valid = child->isLevel() || valueExists(child->ident, graph);
        check(child, graph, flag);
    }
}

bool MenuModel::valueExists(const QString &ident, GraphModel *graph) const
{
    // Without a project model as parent there are no value lines to compare with, and each value
    // entry counts as gone.
    const auto *project = qobject_cast<const ProjectModel *>(parent());
    if (!graph || !project || !graph->rootBlock())
        return false;
    const QStringList parts = ident.split(QLatin1Char('.'));
    const QUuid uuid(parts.value(0));
    if (uuid.isNull() || parts.size() < 2)
        return false;
    const GraphModelBlock *block = graph->findBlock(graph->rootBlock(), uuid);
    if (!block)
        return false;
    const QString key = parts.at(1);
    const QStringList lists[3] = {project->parameterList(block->type, false),
                                  project->signalList(block->type, false), project->outputList(block->type)};
    for (const QStringList &lines : lists) {
        for (const QString &line : lines) {
            if (line.section(QLatin1Char(';'), 2, 2) == key)
                return true;
        }
    }
    return false;
}
