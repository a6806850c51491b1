/*
 * Owns the diagrams of a project as two block trees, the program and the user library, and carries
 * out the edits that span them. A block with a type above 10000 refers to the library child of the
 * same type, which userBlock() finds. Copying, undo and the expanding of user blocks go through
 * the text form of QtfDocument, so they yield independent objects. Steps that change the trees end
 * with updateVariables() where names may have changed, and clearScene() goes out before shown
 * blocks are replaced, expanded or collapsed.
 */
#include "graphmodel.h"

#include "description.h"
#include "graphmodelline.h"
#include "simulation.h"
#include "graphmodelvariable.h"
#include "qtfdocument.h"

#include <QSet>
#include <QStandardItem>
#include <QStandardItemModel>

#include <functional>

#include <algorithm>
#include <limits>

namespace {

// Splits the type numbers: below it are the types of the description, the value itself is a page,
// and above it are user block definitions and their instances.
const int kStructureType = 10000;
// Bounds the nesting in expandInstances() as well as the chain followed by rootParameter().
const int kMaxResolveDepth = 16;
// Blocks that resolving user blocks may add: far beyond any real project.
const int kMaxResolvedBlocks = 100000;

GraphModelBlock *newPage()
{
    auto page = new GraphModelBlock;
    page->type = kStructureType;
    page->uuid = QUuid::createUuid();
    return page;
}

// Lists all descendants, each parent before its children, but not the block itself. Callers that
// need it too put it in the list first, as paste() does.
void collectAll(GraphModelBlock *block, QList<GraphModelBlock *> &list)
{
    for (GraphModelBlock *child : qAsConst(block->children)) {
        list.append(child);
        collectAll(child, list);
    }
}

// Every block that has its description reaches the simulation host the
// same way, so the editor can hand values to the simulated instance.
void bindSimulation(GraphModelBlock *block)
{
    if (block->description)
        block->simulation = block->description->simulation();
    for (GraphModelBlock *child : qAsConst(block->children))
        bindSimulation(child);
}

} // namespace

GraphModel::GraphModel(Description *description, GraphModelVariable *variables, QObject *parent)
    : QObject(parent)
    , m_description(description)
    , m_variables(variables)
{
    // The lambda keeps a pointer to this model, so the destructor has to remove it again; the
    // description may live longer.
    if (m_description)
        m_description->setUserBlockLookup([this](int type) { return userBlock(type); });
    // Creates both pages, so the other methods can use m_root and m_library without testing them.
    clear();
}

GraphModel::~GraphModel()
{
    if (m_description)
        m_description->setUserBlockLookup(nullptr);
    // The variables were filled with pointers to blocks, so they are emptied while those blocks
    // still exist.
    m_variables->clear();
    delete m_root;
    delete m_library;
}

// Takes ownership of both trees and puts a new page in place of a null one. Neither argument may
// be the tree already in use, as the old trees are deleted before the new ones are stored.
void GraphModel::setContent(GraphModelBlock *root, GraphModelBlock *library, bool libraryEnabled)
{
    // Views hold pages and blocks of the old content: they let go of them
    // before it is deleted.
    if (m_root || m_library)
        emit clearScene();
    m_variables->clear();
    delete m_root;
    delete m_library;
    m_root = root ? root : newPage();
    m_library = library ? library : newPage();
    m_root->parent = nullptr;
    m_library->parent = nullptr;
    // The block library tree names the user library after its root.
    if (m_library->text.isEmpty())
        m_library->text = tr("Anwenderbibliothek");
    // Has to come before bindSimulation(), which passes over a block without a description.
    m_library->description = m_description;
    bindSimulation(m_root);
    bindSimulation(m_library);
    m_libraryEnabled = libraryEnabled;
    m_macrosResolved = false;
    // The entries belong to blocks just deleted. One left behind would make a later collapse empty
    // any block with the same uuid, which undo can bring back.
    m_resolvedTypes.clear();
    // The undo snapshot belongs to the diagrams it was taken of.
    m_snapshot.clear();
    // Needs the new library in place, because the definitions are looked up there.
    markMissingDefinitions(m_root);
    markMissingDefinitions(m_library);
    updateVariables(nullptr);
}

void GraphModel::clear()
{
    m_lastMessage.clear();
    setContent(nullptr, nullptr, true);
}

void GraphModel::createEmpty()
{
    clear();
    m_root->text = tr("Programm");
    m_root->typeText = QStringLiteral("STRUCT");
    // clear() ran its binding while the new program page had no description yet, so the
    // description is set here and the binding repeated.
    m_root->description = m_description;
    m_library->description = m_description;
    bindSimulation(m_root);
    bindSimulation(m_library);
}

void GraphModel::markMissingDefinitions(GraphModelBlock *block) const
{
    for (GraphModelBlock *child : qAsConst(block->children)) {
        // A direct child of the library is itself a definition and needs no lookup. A message set
        // earlier is not removed here when the definition is found.
        if (child->type > kStructureType && child->parent != m_library && !userBlock(child->type))
            child->errorMessage = tr("Die Definition des Anwenderblocks %1 fehlt.").arg(child->type);
        markMissingDefinitions(child);
    }
}

QByteArray GraphModel::snapshot(const InfoModel *info, const QList<QPair<QString, QString>> &online,
                                const HmiDocument::Content &hmi, MenuModel::Entry *menu,
                                const QList<ProfileModel::Profile *> &profiles,
                                const QList<InterfaceRecord *> &interfaces) const
{
    QtfDocument document(m_description);
    // While user blocks are expanded, their instances carry the page type; this table is where
    // their real types are kept.
    document.setResolvedTypes(&m_resolvedTypes);
    QtfDocument::Project project;
    project.root = m_root;
    project.library = m_library;
    project.libraryEnabled = m_libraryEnabled;
    project.online = online;
    project.hmi = hmi;
    project.menu = menu;
    project.profiles = profiles;
    project.interfaces = interfaces;
    if (m_description)
        project.catalogs = m_description->importedCatalogs();
    return document.writeProject(project, info);
}

// Clipboard ----------------------------------------------------------------

void GraphModel::collectDefinitions(GraphModelBlock *block, QList<GraphModelBlock *> &definitions) const
{
    if (block->type > kStructureType) {
        GraphModelBlock *definition = userBlock(block->type);
        // The definition enters the list before its contents are searched, so user blocks that
        // contain each other do not recurse without end.
        if (definition && !definitions.contains(definition)) {
            definitions.append(definition);
            collectDefinitions(definition, definitions);
        }
    }
    for (GraphModelBlock *child : qAsConst(block->children))
        collectDefinitions(child, definitions);
}

QString GraphModel::copy(GraphModelBlock *temp, GraphModelBlock *page, bool cut)
{
    Q_UNUSED(page)
    Q_UNUSED(cut)
    if (!temp)
        return QString();
    QList<GraphModelBlock *> definitions;
    for (GraphModelBlock *block : qAsConst(temp->children))
        collectDefinitions(block, definitions);
    // Definitions referring to each other: keep them in library order.
    std::sort(definitions.begin(), definitions.end(), [this](GraphModelBlock *a, GraphModelBlock *b) {
        return m_library->children.indexOf(a) < m_library->children.indexOf(b);
    });
    QtfDocument document(m_description);
    return QString::fromUtf8(document.writeFragment(temp->children, temp->pageLines, definitions));
}

// Gives the block and everything below it new ids and records old to new in the map, which
// remapSources() needs afterwards.
void GraphModel::renewIds(GraphModelBlock *block, QHash<QUuid, QUuid> &map) const
{
    const QUuid fresh = QUuid::createUuid();
    map.insert(block->uuid, fresh);
    block->uuid = fresh;
    for (GraphModelBlock *child : qAsConst(block->children))
        renewIds(child, map);
}

// Run this only after renewIds() has covered all blocks of the group, since a source may point to
// one renewed later. A source not in the map lies outside the group and keeps its id.
void GraphModel::remapSources(GraphModelBlock *block, const QHash<QUuid, QUuid> &map) const
{
    if (!block->uuidSource.isNull() && map.contains(block->uuidSource))
        block->uuidSource = map.value(block->uuidSource);
    for (GraphModelBlock *child : qAsConst(block->children))
        remapSources(child, map);
}

// The steps build on each other: definitions get their types first, because the limits are checked
// on final types; then blocks are accepted or refused, unused definitions removed, ids renewed,
// names settled and lines connected. Returns the number of top-level blocks placed, not counting
// what they contain.
int GraphModel::paste(GraphModelBlock *page, const QString &text)
{
    m_lastMessage.clear();
    if (!page)
        return 0;
    QtfDocument document(m_description);
    QtfDocument::Fragment fragment;
    if (!document.readFragment(text.toUtf8(), fragment) || fragment.blocks.isEmpty()) {
        qDeleteAll(fragment.lines);
        qDeleteAll(fragment.blocks);
        qDeleteAll(fragment.definitions);
        return 0;
    }

    // User blocks: reuse a definition the project already has, add the others
    // under a type of this project.
    QHash<int, int> typeMap;
    QList<GraphModelBlock *> addedDefinitions;
    for (GraphModelBlock *definition : qAsConst(fragment.definitions)) {
        GraphModelBlock *existing = nullptr;
        for (GraphModelBlock *known : qAsConst(m_library->children)) {
            if (known->uuid == definition->uuid)
                existing = known;
        }
        // Matched by uuid, since type numbers are handed out per library and the same number can
        // mean different blocks in two projects.
        if (existing) {
            typeMap.insert(definition->type, existing->type);
            delete definition;
            continue;
        }
        const int type = nextUserType();
        typeMap.insert(definition->type, type);
        definition->type = type;
        definition->parent = m_library;
        bindSimulation(definition);
        // Added at once, so that nextUserType() sees it in the next round. With 10001 and 10002 in
        // the library, two new definitions get 10003 and 10004.
        m_library->addBlock(definition);
        addedDefinitions.append(definition);
    }
    // Translates each block once. It must not run twice over the same tree: with 10001 mapped to
    // 10003 and 10003 to 10004, a second run would turn the first type into the second.
    auto remapTypes = [&typeMap](GraphModelBlock *root) {
        QList<GraphModelBlock *> all{root};
        collectAll(root, all);
        for (GraphModelBlock *b : qAsConst(all)) {
            if (b->type > kStructureType && typeMap.contains(b->type))
                b->type = typeMap.value(b->type);
        }
    };
    for (GraphModelBlock *definition : qAsConst(addedDefinitions)) {
        // Its own type is new already: only the instances inside follow the map.
        for (GraphModelBlock *child : qAsConst(definition->children))
            remapTypes(child);
    }

    // Instance limits and the user-block rules decide which blocks may come in.
    const bool intoUser = rootIsUser(page);
    QHash<int, int> pastedCounts;
    QList<GraphModelBlock *> accepted;
    QStringList refused;
    for (GraphModelBlock *block : qAsConst(fragment.blocks)) {
        remapTypes(block);
        QList<GraphModelBlock *> all{block};
        collectAll(block, all);
        QHash<int, int> counts;
        bool ok = true;
        for (GraphModelBlock *b : qAsConst(all)) {
            if (intoUser && b->type > kStructureType)
                ok = false;
            const int max = m_description ? m_description->maxInstanceCount(b->type) : 0;
            // Zero means unlimited. A type with a limit is kept out of user blocks altogether,
            // however few of it exist.
            if (max > 0) {
                if (intoUser)
                    ok = false;
                counts[b->type] += 1;
                // Adds up what the program holds, what earlier accepted blocks bring and what this
                // block brings so far. With a limit of 2, one in the program and one accepted, the
                // next makes 1 + 1 + 1 = 3 and is refused.
                if (instanceCount(nullptr, b->type) + pastedCounts.value(b->type) + counts.value(b->type) > max)
                    ok = false;
            }
        }
        // One offending block anywhere inside refuses the whole top-level block with its contents.
        if (!ok) {
            refused.append(block->text.isEmpty() ? block->typeText : block->text);
            continue;
        }
        // Charged only on acceptance, so a refused block uses up nothing of the limit for those
        // after it.
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            pastedCounts[it.key()] += it.value();
        accepted.append(block);
    }

    // User blocks that came along only for blocks left out do not stay.
    QSet<int> usedTypes;
    for (GraphModelBlock *block : qAsConst(accepted)) {
        QList<GraphModelBlock *> all{block};
        collectAll(block, all);
        for (const GraphModelBlock *b : qAsConst(all))
            usedTypes.insert(b->type);
    }
    // A definition that is in use also keeps the ones it contains. The passes repeat until one
    // adds nothing, because a definition later in the list can bring an earlier one into use.
    for (bool grown = true; grown;) {
        grown = false;
        for (GraphModelBlock *definition : qAsConst(addedDefinitions)) {
            if (!usedTypes.contains(definition->type))
                continue;
            QList<GraphModelBlock *> all;
            collectAll(definition, all);
            for (const GraphModelBlock *b : qAsConst(all)) {
                if (b->type > kStructureType && !usedTypes.contains(b->type)) {
                    usedTypes.insert(b->type);
                    grown = true;
                }
            }
        }
    }
    for (GraphModelBlock *definition : qAsConst(addedDefinitions)) {
        if (!usedTypes.contains(definition->type)) {
            // Leaves the list before it is deleted, so the library keeps no pointer to it.
            m_library->children.removeOne(definition);
            delete definition;
        }
    }

    QHash<QUuid, QUuid> idMap;
    for (GraphModelBlock *block : qAsConst(accepted))
        renewIds(block, idMap);
    for (GraphModelBlock *block : qAsConst(accepted))
        remapSources(block, idMap);

    // Named variables keep their names unless the project uses them already.
    updateVariables(nullptr);
    // Names are compared in lower case, so "Pump" and "pump" count as the same name.
    QSet<QString> used;
    for (const QString &name : m_variables->existingNames())
        used.insert(name.toLower());
    // The pasted blocks are numbered on from the block count: on a page with 4 blocks they get 5,
    // 6 and so on.
    int sequence = page->children.size();
    for (GraphModelBlock *block : qAsConst(accepted)) {
        QList<GraphModelBlock *> all{block};
        collectAll(block, all);
        for (GraphModelBlock *b : qAsConst(all)) {
            b->description = m_description;
            bindSimulation(b);
            if (!GraphModelVariable::hasName(b->type))
                continue;
            if (used.contains(b->text.toLower())) {
                b->text = (b->type == GraphModelVariable::AnalogSource || b->type == GraphModelVariable::DigitalSource)
                    ? m_variables->newVarName()
                    : m_variables->newHmiName();
            }
            // Recorded at once, so two pasted blocks with the same name cannot both keep it.
            used.insert(b->text.toLower());
            m_variables->addBlock(b);
        }
        block->parent = page;
        block->initSelect = true;
        block->sequence = ++sequence;
        page->addBlock(block);
    }
    // Runs before the refused blocks are deleted, as a line points to the blocks at both its ends.
    // It is kept only when both were accepted.
    for (GraphModelLine *line : qAsConst(fragment.lines)) {
        if (accepted.contains(line->blockOutput) && accepted.contains(line->blockInput)) {
            line->initSelect = true;
            page->pageLines.append(line);
            line->connect();
        } else {
            line->disconnect();
            delete line;
        }
    }
    for (GraphModelBlock *block : qAsConst(fragment.blocks)) {
        if (!accepted.contains(block))
            delete block;
    }
    markMissingDefinitions(page);
    updateVariables(nullptr);

    if (!refused.isEmpty()) {
        m_lastMessage = tr("Folgende Blöcke wurden nicht eingefügt, da ihre Anzahl begrenzt ist "
                           "oder sie nicht in einen Anwenderblock eingefügt werden können: %1")
                            .arg(refused.join(QStringLiteral(", ")));
        emit message(m_lastMessage);
    }
    return accepted.size();
}

// Undo ---------------------------------------------------------------------

void GraphModel::saveTemp()
{
    // Stores the diagrams as text, so later edits to the blocks do not reach the undo point.
    m_snapshot = snapshot();
}

bool GraphModel::loadTemp()
{
    // Empty means there is nothing to go back to. setContent() clears the snapshot, so each
    // saveTemp() serves for one successful undo.
    if (m_snapshot.isEmpty())
        return false;
    QtfDocument document(m_description);
    QtfDocument::Project project;
    if (!document.readProject(m_snapshot, project, nullptr))
        return false;
    // The undo point is the diagram's alone.
    delete project.menu;
    emit clearScene();
    // Hands over both trees; from here on the model owns them.
    setContent(project.root, project.library, project.libraryEnabled);
    return true;
}

// Structure ----------------------------------------------------------------

void GraphModel::updateSequence(GraphModelBlock *page)
{
    if (!page)
        return;
    // Sorts a copy of the list, so the order of the children themselves stays as it is.
    QList<GraphModelBlock *> order = page->children;
    // Stable, so blocks with equal numbers keep their order among the children: 2, 5, 5 becomes 1,
    // 2, 3.
    std::stable_sort(order.begin(), order.end(), [](const GraphModelBlock *a, const GraphModelBlock *b) {
        return a->sequence < b->sequence;
    });
    int sequence = 0;
    for (GraphModelBlock *block : qAsConst(order)) {
        block->sequence = ++sequence;
        // Every nested page is numbered from 1 on its own.
        if (!block->children.isEmpty())
            updateSequence(block);
    }
}

// Rebuilds the variable list from nothing. With a root, only the blocks below it are listed
// afterwards; with null, those of the program and the library.
void GraphModel::updateVariables(GraphModelBlock *root)
{
    m_variables->clear();
    QList<GraphModelBlock *> all;
    if (root) {
        collectAll(root, all);
    } else {
        collectAll(m_root, all);
        collectAll(m_library, all);
    }
    for (GraphModelBlock *block : qAsConst(all)) {
        if (GraphModelVariable::isVariableType(block->type))
            m_variables->addBlock(block);
    }
    // Comes last, when all variables have been entered.
    m_variables->updateSinkVariables();
}

// Returns null for a type that is no user type and for one whose definition is not in the library,
// so callers have to test the result.
GraphModelBlock *GraphModel::userBlock(int type) const
{
    if (type <= kStructureType || !m_library)
        return nullptr;
    for (GraphModelBlock *definition : qAsConst(m_library->children)) {
        if (definition->type == type)
            return definition;
    }
    return nullptr;
}

// Leaves the map empty for pages and user blocks, which have no default parameters in the
// description.
void GraphModel::initParameter(Qox_Map<DescriptionEntry> &parameter, int type) const
{
    parameter.clear();
    if (m_description && type > 0 && type < kStructureType)
        parameter = m_description->defaultParameter(type);
}

// With a root, only that tree is searched, the root included. With null, the program is searched
// first and then the contents of the library. A null id finds nothing, even if a block has none.
GraphModelBlock *GraphModel::findBlock(GraphModelBlock *root, const QUuid &id) const
{
    if (id.isNull())
        return nullptr;
    if (root)
        return root->uuid == id ? root : root->findChild(id);
    // Relies on m_root being set, since a null root would lead back to this same line.
    if (GraphModelBlock *found = findBlock(m_root, id))
        return found;
    return m_library->findChild(id);
}

// Walks up the parents, so it answers for pages nested at any depth inside a definition. This
// needs correct parent pointers up to the library.
bool GraphModel::rootIsUser(GraphModelBlock *page) const
{
    for (GraphModelBlock *block = page; block; block = block->parent) {
        if (block->type > kStructureType || block == m_library)
            return true;
    }
    return false;
}

int GraphModel::instanceCount(GraphModelBlock *root, int type) const
{
    // Null stands for the program alone; instances inside library definitions are not counted.
    GraphModelBlock *from = root ? root : m_root;
    return from ? from->countChildsByType(type) : 0;
}

// Takes the number above the highest one and leaves gaps open: 10001 and 10004 give 10005, and an
// empty library gives 10001.
int GraphModel::nextUserType() const
{
    int highest = kStructureType;
    for (const GraphModelBlock *definition : qAsConst(m_library->children))
        highest = std::max(highest, definition->type);
    if (highest < std::numeric_limits<int>::max())
        return highest + 1;
    // A file may have taken the last type: use the first one free.
    int type = kStructureType + 1;
    while (userBlock(type))
        ++type;
    return type;
}

// Takes ownership of the block and replaces whatever type it had. Returns the new type, or -1 for
// null.
int GraphModel::addLibrary(GraphModelBlock *block)
{
    if (!block)
        return -1;
    const int type = nextUserType();
    block->type = type;
    block->parent = m_library;
    block->description = m_description;
    bindSimulation(block);
    if (block->uuid.isNull())
        block->uuid = QUuid::createUuid();
    // The default name counts from the page type: type 10003 is named with 3.
    if (block->text.isEmpty())
        block->text = tr("Anwenderblock %1").arg(type - kStructureType);
    m_library->addBlock(block);
    return type;
}

// Turns a copy of the page into a definition; the page itself stays where it is and is not made an
// instance. Returns the new type, or -1 when the copy fails.
int GraphModel::addLibraryFromStructure(GraphModelBlock *page)
{
    if (!page)
        return -1;
    QtfDocument document(m_description);
    QtfDocument::Fragment fragment;
    // Writing the page and reading it back yields a deep copy with its contents.
    const QByteArray text = document.writeFragment({page}, {}, {});
    if (!document.readFragment(text, fragment) || fragment.blocks.size() != 1) {
        qDeleteAll(fragment.blocks);
        qDeleteAll(fragment.definitions);
        return -1;
    }
    qDeleteAll(fragment.definitions);
    GraphModelBlock *definition = fragment.blocks.first();
    // The original keeps its ids, so the copy needs new ones, and its inner sources must follow
    // them.
    QHash<QUuid, QUuid> idMap;
    renewIds(definition, idMap);
    remapSources(definition, idMap);
    definition->posX = definition->posY = 0;
    const int type = addLibrary(definition);
    updateVariables(nullptr);
    return type;
}

// Appends without clearing the list, so results of several calls can be gathered, as
// updateUserParameter() does. The type -1 takes every block; the root itself is never included.
void GraphModel::blockList(QList<GraphModelBlock *> &list, GraphModelBlock *root, int type) const
{
    QList<GraphModelBlock *> all;
    collectAll(root ? root : m_root, all);
    for (GraphModelBlock *block : qAsConst(all)) {
        if (type == -1 || block->type == type)
            list.append(block);
    }
}

QList<int> GraphModel::allTargetTypes() const
{
    QList<GraphModelBlock *> all;
    collectAll(m_root, all);
    collectAll(m_library, all);
    QSet<int> types;
    for (const GraphModelBlock *block : qAsConst(all)) {
        // Keeps the types of the description only; pages and user blocks are left out, but the
        // contents of definitions are counted through the library.
        if (block->type > 0 && block->type < kStructureType)
            types.insert(block->type);
    }
    QList<int> list = types.values();
    // A set has no fixed order; sorting gives the same list for the same types.
    std::sort(list.begin(), list.end());
    return list;
}

QStringList GraphModel::existingHmiBlockNames(bool withLibrary) const
{
    static const QSet<int> screenTypes{24, 25, 27, 99, 301, 4713, 4714, 4724, 4728};
    QList<GraphModelBlock *> all;
    collectAll(m_root, all);
    if (withLibrary)
        collectAll(m_library, all);
    QStringList names;
    for (const GraphModelBlock *block : qAsConst(all)) {
        // The name comes last in the string and may therefore contain colons. It is also inserted
        // last, so a "%1" in it is not taken for a placeholder.
        if (screenTypes.contains(block->type))
            names.append(QStringLiteral("block:%1:%2:%3").arg(block->uuid.toString()).arg(block->type).arg(block->text));
    }
    return names;
}

int GraphModel::parameterIndex(int type, const QString &key) const
{
    if (type > kStructureType) {
        QString ident = key;
        // For user blocks the prefix letter makes no difference: "p#abc" and "s#abc" both look up
        // "abc".
        if (ident.size() > 2 && ident.at(1) == QLatin1Char('#'))
            ident = ident.mid(2);
        const GraphModelBlock *definition = userBlock(type);
        return definition ? definition->userParameterIndex(ident) : -1;
    }
    if (!m_description || type <= 0 || type == kStructureType)
        return -1;
    // The row of the key in the matching value lines: "s#" the runtime
    // values, "p#" or no prefix the parameters; other kinds ("e#---") none.
    bool signal = false;
    QString ident = key;
    if (ident.size() >= 2 && ident.at(1) == QLatin1Char('#')) {
        if (ident.startsWith(QLatin1String("s#")))
            signal = true;
        else if (!ident.startsWith(QLatin1String("p#")))
            return -1;
        // "s#abc" ends up as "abc" among the signals, "p#abc" as "abc" among the parameters.
        ident = ident.mid(2);
    }
    if (ident.isEmpty())
        return -1;
    return signal ? m_description->defaultSignal(type).indexOf(ident)
                  : m_description->defaultParameter(type).indexOf(ident);
}

void GraphModel::buildBlockItemList(QStandardItemModel *model) const
{
    if (!model)
        return;
    model->clear();
    // A std::function, because the lambda calls itself. The capture by reference holds, as it is
    // used only until this method returns.
    std::function<void(const GraphModelBlock *, QStandardItem *)> add =
        [&add](const GraphModelBlock *page, QStandardItem *parentItem) {
            for (const GraphModelBlock *block : page->children) {
                auto item = new QStandardItem(block->typeText.isEmpty()
                                                  ? block->text
                                                  : QStringLiteral("%1 (%2)").arg(block->text, block->typeText));
                item->setEditable(false);
                // A page groups its blocks and is never chosen itself, not
                // even when it is empty.
                if (block->children.isEmpty() && block->type != kStructureType)
                    item->setData(block->uuid.toString(), Qt::UserRole + 1);
                else
                    add(block, item);
                parentItem->appendRow(item);
            }
        };
    // Lists the program alone, without the library.
    add(m_root, model->invisibleRootItem());
}

// Fills each instance with a copy of its definition's contents and turns it into a page. The list
// holds the types being expanded on the way down to this page, and the budget is shared by the
// whole run.
void GraphModel::expandInstances(GraphModelBlock *page, int depth, QList<int> &open, int &budget)
{
    for (GraphModelBlock *block : qAsConst(page->children)) {
        const int type = block->type;
        // A user block that (through others) holds itself is shown once, and
        // user blocks nested many times over stop at a size no project has.
        bool expanded = false;
        // If A contains B and B contains A, the list holds A and B when the inner A is reached,
        // which then stays a plain instance.
        if (type > kStructureType && depth < kMaxResolveDepth && budget > 0 && !open.contains(type)) {
            GraphModelBlock *definition = userBlock(type);
            if (definition) {
                QList<GraphModelBlock *> content;
                collectAll(definition, content);
                // Charges the definition's whole content before copying. The last one may push the
                // budget below zero; after that nothing more is expanded.
                budget -= content.size();
                QtfDocument document(m_description);
                QtfDocument::Fragment fragment;
                if (document.readFragment(document.writeFragment(definition->children, definition->pageLines, {}),
                                          fragment)) {
                    // Keeps the real type before the next line overwrites it; collapseInstances()
                    // restores it from here.
                    m_resolvedTypes.insert(block->uuid, type);
                    block->type = kStructureType;
                    // The same definition can be expanded many times. With shared ids, nested
                    // instances would share one entry in the table of resolved types.
                    QHash<QUuid, QUuid> idMap;
                    for (GraphModelBlock *child : qAsConst(fragment.blocks)) {
                        renewIds(child, idMap);
                        bindSimulation(child);
                        child->parent = block;
                        block->children.append(child);
                    }
                    for (GraphModelLine *line : qAsConst(fragment.lines)) {
                        block->pageLines.append(line);
                        line->connect();
                    }
                    qDeleteAll(fragment.definitions);
                    expanded = true;
                }
            }
        }
        if (expanded)
            open.append(type);
        // Also enters ordinary pages, so their depth counts toward the limit as well.
        expandInstances(block, depth + 1, open, budget);
        if (expanded)
            open.removeLast();
    }
}

// Restores the type of each expanded instance and deletes its contents, so changes made inside an
// expanded instance are lost. The table itself is left for the caller to clear.
void GraphModel::collapseInstances(GraphModelBlock *page)
{
    for (GraphModelBlock *block : qAsConst(page->children)) {
        const auto it = m_resolvedTypes.constFind(block->uuid);
        if (it != m_resolvedTypes.constEnd()) {
            block->type = it.value();
            // The lines go first, while the blocks they connect still exist.
            qDeleteAll(block->pageLines);
            block->pageLines.clear();
            qDeleteAll(block->children);
            block->children.clear();
            // Nothing is left below this block to visit; instances nested in it were deleted with
            // it.
            continue;
        }
        collapseInstances(block);
    }
}

// Does nothing when the wanted state is already reached. Only the program is expanded; the library
// keeps its instances.
void GraphModel::resolveMacros(bool resolved)
{
    if (resolved == m_macrosResolved)
        return;
    // Views must let go first, because collapsing deletes blocks and lines they may be showing.
    emit clearScene();
    if (resolved) {
        QList<int> open;
        int budget = kMaxResolvedBlocks;
        expandInstances(m_root, 0, open, budget);
    } else {
        collapseInstances(m_root);
        // Only after the collapse, which reads the types from this table.
        m_resolvedTypes.clear();
    }
    m_macrosResolved = resolved;
    updateVariables(nullptr);
}

// User-block parameters ------------------------------------------------------

void GraphModel::updateUserParameter(GraphModelBlock *definition)
{
    if (!definition || definition->type <= kStructureType)
        return;
    QList<GraphModelBlock *> instances;
    blockList(instances, m_root, definition->type);
    // Searched definition by definition, since a search from the library root would also find the
    // definition itself, whose own parameters would then be cleared.
    for (GraphModelBlock *library : qAsConst(m_library->children))
        blockList(instances, library, definition->type);
    for (GraphModelBlock *instance : qAsConst(instances)) {
        // Values are remembered by parameter id, so they survive renaming and reordering. A
        // parameter new in the definition starts with the definition's value, and one removed
        // there disappears.
        QHash<QUuid, QVariant> values;
        for (const GraphModelBlock::UserParameter *p : qAsConst(instance->userParameterList))
            values.insert(p->id, p->value);
        instance->clearUserParameters();
        for (const GraphModelBlock::UserParameter *p : qAsConst(definition->userParameterList)) {
            auto copy = new GraphModelBlock::UserParameter(*p);
            if (values.contains(p->id))
                copy->value = values.value(p->id);
            instance->userParameterList.append(copy);
        }
    }
}

// Follows a parameter that is passed through nested user blocks down to the innermost one found.
// If a definition or parameter is missing on the way, the last one reached is returned.
GraphModelBlock::UserParameter *GraphModel::rootParameter(GraphModelBlock::UserParameter *parameter) const
{
    // Gives callers a valid object even for null. It is shared and reset on each such call, so it
    // must be neither deleted nor kept.
    static GraphModelBlock::UserParameter empty;
    if (!parameter) {
        empty = GraphModelBlock::UserParameter();
        return &empty;
    }
    GraphModelBlock::UserParameter *current = parameter;
    // The depth limit ends the walk when definitions refer to each other in a circle.
    for (int depth = 0; depth < kMaxResolveDepth && current->blockType > kStructureType; ++depth) {
        const GraphModelBlock *definition = userBlock(current->blockType);
        if (!definition)
            break;
        GraphModelBlock::UserParameter *next = definition->userParameter(current->ident);
        if (!next)
            break;
        current = next;
    }
    return current;
}
