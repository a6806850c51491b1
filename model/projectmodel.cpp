/*
 * Ties the parts of a project together: block catalogs, diagram, project info, online rows, HMI,
 * menu, profiles and interfaces. read parses a file first and then hands the pieces to the part
 * models; a failure leaves the model empty with the reason in m_error. write takes a snapshot of
 * the same parts and replaces the file in one step. The catalogs also supply the value lines per
 * block type on which the menu check relies, and both text exports walk the pages of the diagram.
 * Catalogs brought in by a project have to go with its blocks, which sets the order of the steps
 * in read and clear.
 */
#include "projectmodel.h"

#include "debugmodel.h"
#include "description.h"
#include "descriptionentry.h"
#include "enummodel.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmicontrollibrary.h"
#include "hmimodel.h"
#include "infomodel.h"
#include "interfacerecord.h"
#include "menumodel.h"
#include "onlinemodel.h"
#include "parameterdownload.h"
#include "profilemodel.h"
#include "qoxtranslator.h"
#include "qtfdocument.h"
#include "simulation.h"

#include <QCoreApplication>

#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

// One language for all project models of the process. init loads the HMI controls with the
// language set at that moment.
QString g_language = QStringLiteral("de");

// The type of a page. Types below it come from the catalogs, types above it are user blocks.
const int kStructureType = 10000;

// Catalog texts may hold ";", which would shift the fields of a line.
QString field(QString text)
{
    return text.replace(QLatin1Char(';'), QLatin1Char(','));
}

// The kind field is the entry's selection key: a bare kind letter would give
// every value of a block the same ident in the trees that key values by it.
QStringList valueLines(const Qox_Map<DescriptionEntry> &entries, const QString &prefix)
{
    QStringList lines;
    for (int i = 0; i < entries.count(); ++i) {
        const QString &key = entries.keyList.at(i);
        const DescriptionEntry &entry = entries.valueList.at(i);
        const bool header = entry.dataType == QLatin1String("header");
        // The fields are key, label, selection key, data type, short text and tool text. A
        // parameter "Kp" with the short text "Gain" starts "Kp;Gain;p#Kp;". Readers pick fields by
        // number, and the menu check compares field 2, so the order must stay.
        lines.append(QStringList{field(key), field(header ? entry.toolText : entry.shortText),
                                 header ? QStringLiteral("h") : prefix + field(key),
                                 field(entry.dataType), field(entry.shortText), field(entry.toolText)}
                         .join(QLatin1Char(';')));
    }
    return lines;
}

} // namespace

ProjectModel::ProjectModel(QObject *parent)
    : QObject(parent)
{
    m_simulation = new Simulation(this);
    // The libraries must be loaded before init, which fills the catalogs from them.
    m_simulation->loadConfiguredLibraries();
    init();
}

// Uses the given simulation as it is: no libraries are loaded here, so those wanted in the
// catalogs must be loaded already.
ProjectModel::ProjectModel(Simulation *simulation, QObject *parent)
    : QObject(parent)
    , m_simulation(simulation)
{
    init();
}

void ProjectModel::init()
{
    // Registered by name so that queued signal connections can carry these types.
    qRegisterMetaType<GraphModelBlock *>("GraphModelBlock*");
    qRegisterMetaType<QList<int>>("QList<int>");
    m_description = new Description(this);
    m_description->setSimulation(m_simulation);
    // Created before the graph, which gets the pointer in its constructor.
    m_variables = new GraphModelVariable;
    m_graph = new GraphModel(m_description, m_variables, this);
    m_info = new InfoModel(this);
    m_debug = new DebugModel;
    initDevice();
    m_enum = new EnumModel(m_description, this);
    m_hmi = new HmiModel(this);
    m_hmi->controlLibrary()->load(HmiControlLibrary::defaultFolder(), language());
    m_menu = new MenuModel(this);
    m_profiles = new ProfileModel;
    connect(m_graph, &GraphModel::clearScene, this, &ProjectModel::clearScene);
    loadDescriptions();
}

ProjectModel::~ProjectModel()
{
    // Deleted by hand and first: as a child object it would otherwise go only after this body,
    // when the variables it was given are already freed.
    delete m_graph;
    m_graph = nullptr;
    delete m_variables;
    delete m_debug;
    delete m_profiles;
    qDeleteAll(m_interfaces);
    deleteDevice();
    deleteCompiler();
}

bool ProjectModel::installTranslator(const QString &language)
{
    g_language = language;
    return QoxTranslator::install(QStringLiteral("ProjectModel"), language);
}

QString ProjectModel::language() const
{
    return g_language;
}

int ProjectModel::languageIndex() const
{
    // Every language but English uses index 0.
    return g_language == QLatin1String("en") ? 1 : 0;
}

void ProjectModel::loadDescriptions()
{
    // Emptied first, so a repeated call does not add the libraries a second time.
    m_description->clearCatalogs();
    // Without a simulation the loop does not run and only the imported catalogs are added.
    for (int i = 0; m_simulation && i < m_simulation->databaseCount(); ++i) {
        m_description->addCatalog(m_simulation->libraryName(i), m_simulation->database2(i),
                                  m_simulation->database(i), m_simulation->textList(i, 0),
                                  m_simulation->textList(i, 1), m_simulation->getLibraryList(i, 0),
                                  m_simulation->getLibraryList(i, 1));
    }
    // The project's own catalogs come after the libraries'.
    m_description->addImportedCatalogs();
}

// The catalogs a project brought along go with it.
void ProjectModel::dropImportedCatalogs()
{
    if (m_description->importedCatalogs().isEmpty())
        return;
    // Forgotten before the reload, which would otherwise add them again.
    m_description->forgetImportedCatalogs();
    loadDescriptions();
}

int ProjectModel::clear()
{
    // The graph model tells the views before it deletes its pages.
    m_graph->clear();
    // Comes after the graph is cleared, so no block is left that was built from these catalogs.
    dropImportedCatalogs();
    m_info->clear();
    m_hmi->clear();
    m_profiles->clear();
    m_online->setRows({});
    m_menu->clear();
    qDeleteAll(m_interfaces);
    // The list must not keep the freed pointers: the destructor and the next read delete whatever
    // it holds.
    m_interfaces.clear();
    // The pages were deleted above, so no page pointer may be passed on here.
    m_debug->updatePage(nullptr);
    m_debug->clearValues();
    m_description->setSequence(0);
    m_error.clear();
    m_valid = false;
    setFileName(QString());
    return 0;
}

// Online rows, menu, profiles and interfaces stay as they are, so call clear first for a wholly
// empty project.
int ProjectModel::create()
{
    m_graph->createEmpty();
    m_hmi->create();
    m_info->clear();
    m_info->name = tr("Neues Projekt");
    m_info->created = QDateTime::currentDateTime();
    // Taken from the creation time, so both stamps of a new project are equal.
    m_info->setModified(m_info->created);
    m_error.clear();
    m_valid = true;
    return 0;
}

// Returns 0 on success, 1 when the file cannot be read and 2 when its content cannot be parsed.
// After a success the file name is still the old one; the caller sets it.
int ProjectModel::read(const QString &path)
{
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = tr("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
        clearAfterFailedRead(reason);
        return 1;
    }
    const QByteArray data = file.readAll();
    file.close();

    // Blocks must not meet the catalogs of the project read before.
    if (!m_description->importedCatalogs().isEmpty()) {
        // Sent before the blocks are deleted, so the views can let go of them.
        emit clearScene();
        m_graph->clear();
        dropImportedCatalogs();
    }
    QtfDocument document(m_description);
    document.setHmi(m_hmi->controlLibrary(), m_hmi->pictureMap());
    QtfDocument::Project project;
    // The project info is filled in directly and not through the temporary project, so a failed
    // parse may leave it half filled; clearAfterFailedRead empties it.
    if (!document.readProject(data, project, m_info)) {
        clearAfterFailedRead(
            tr("Die Datei %1 kann nicht geöffnet werden: %2").arg(path, document.errorString()));
        return 2;
    }
    emit clearScene();
    // From here on nothing can fail, and the parsed pieces pass to their models. The menu root and
    // the profiles change owner, so the temporary project must not be used for them afterwards.
    m_graph->setContent(project.root, project.library, project.libraryEnabled);
    m_online->setRows(project.online);
    m_menu->takeRoot(project.menu);
    m_hmi->takeContent(project.hmi);
    m_profiles->setProfiles(project.profiles);
    // The old records are freed before the list is overwritten, as nothing else here would free
    // them.
    qDeleteAll(m_interfaces);
    m_interfaces = project.interfaces;
    m_valid = true;
    return 0;
}

// A failed read leaves an empty model: what was there before is as much
// gone as it is after a successful one, and no part of the file gets in.
void ProjectModel::clearAfterFailedRead(const QString &reason)
{
    emit clearScene();
    clear();
    // Set last, because clear empties the error text and would wipe the reason.
    m_error = reason;
}

int ProjectModel::write(const QString &path)
{
    m_error.clear();
    // Stamped before the snapshot, so that the new time is part of the file.
    m_info->setModified(QDateTime::currentDateTime());
    // A project without a creation date takes the time of this write.
    if (!m_info->created.isValid())
        m_info->created = m_info->modified;
    const QByteArray data = projectFileData();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        m_error = tr("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return 1;
    }
    return 0;
}

QByteArray ProjectModel::projectFileData() const
{
    return m_graph->snapshot(m_info, m_online->rows(), m_hmi->content(), m_menu->root(), m_profiles->profileList(),
                             m_interfaces);
}

// The caller knows the name it sets; setDocumentFileName announces only the
// names the model gives itself (a project read from a device).
void ProjectModel::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString ProjectModel::projectName() const
{
    return m_info->name;
}

QString ProjectModel::projectVersion() const
{
    return m_info->version;
}

GraphModelBlock *ProjectModel::rootBlock() const
{
    return m_graph->rootBlock();
}

GraphModelBlock *ProjectModel::libraryRootBlock() const
{
    return m_graph->libraryBlock();
}

int ProjectModel::sequence() const
{
    return m_description->sequence();
}

void ProjectModel::setSequence(int value)
{
    m_description->setSequence(value);
}

bool ProjectModel::userBlocksResolved() const
{
    return m_graph->macrosResolved();
}

bool ProjectModel::userLibraryEnabled() const
{
    return m_graph->libraryEnabled();
}

void ProjectModel::setUserLibraryEnabled(bool enabled)
{
    m_graph->setLibraryEnabled(enabled);
}

void ProjectModel::slotBlockClicked(GraphModelBlock *block)
{
    // While the sequence display runs, the clicked block runs at the place
    // the counter shows; its page is numbered again from 1 and the counter
    // moves on to the next place.
    const int counter = m_description->sequence();
    // A counter of 0 means that the sequence display is off, and a click changes nothing.
    if (!block || !block->parent || counter <= 0)
        return;
    GraphModelBlock *page = block->parent;
    if (!page->children.contains(block))
        return;
    // A copy: only the sequence numbers change, while the page's own list keeps its order.
    QList<GraphModelBlock *> order = page->children;
    // Stable, so blocks with equal numbers keep the order they have on the page.
    std::stable_sort(order.begin(), order.end(),
                     [](const GraphModelBlock *a, const GraphModelBlock *b) { return a->sequence < b->sequence; });
    order.removeOne(block);
    // With A, B, C and counter 2, a click on C leaves A, B and inserts C at index 1: A, C, B,
    // numbered 1 to 3. A counter beyond the end puts the block last.
    order.insert(std::min(counter - 1, int(order.size())), block);
    for (int i = 0; i < order.size(); ++i)
        order.at(i)->sequence = i + 1;
    // Stops at the number of blocks, so after the last place the counter stays there and further
    // clicks go to that place.
    m_description->setSequence(std::min(counter + 1, int(order.size())));
}

QStringList ProjectModel::parameterList(int type, bool flag) const
{
    Q_UNUSED(flag)
    if (type > kStructureType)
        return userParameterLines(type);
    // Pages and types of 0 or less have no value lines.
    if (type <= 0 || type >= kStructureType)
        return {};
    return valueLines(m_description->defaultParameter(type), QStringLiteral("p#"));
}

// A user type's parameters are those its definition exposes. Each line
// carries the record's id: two exposed parameters of one definition may
// share an ident, and a user block wrapped in another must name the one it
// exposes again.
QStringList ProjectModel::userParameterLines(int type) const
{
    QStringList lines;
    const GraphModelBlock *definition = m_graph->userBlock(type);
    if (!definition)
        return lines;
    for (GraphModelBlock::UserParameter *p : definition->userParameterList) {
        const QString id = p->id.toString();
        // An exposed parameter may itself come from a wrapped user block. The data type is looked
        // up with the root's block type and ident, while name and text come from this definition's
        // own record.
        const GraphModelBlock::UserParameter *root = m_graph->rootParameter(p);
        const DescriptionEntry entry = m_description->defaultParameter(root->blockType).value(root->ident);
        // Same layout as in valueLines, with the id in place of the key, so a renamed parameter
        // keeps its selection key.
        lines.append(QStringList{id, field(p->name), QStringLiteral("p#") + id, field(entry.dataType),
                                 field(p->name), field(p->text)}
                         .join(QLatin1Char(';')));
    }
    return lines;
}

QStringList ProjectModel::signalList(int type, bool flag) const
{
    // User types get no lines here or in outputList; only parameters are listed for them.
    Q_UNUSED(flag)
    if (type <= 0 || type >= kStructureType)
        return {};
    return valueLines(m_description->defaultSignal(type), QStringLiteral("s#"));
}

QStringList ProjectModel::outputList(int type) const
{
    if (type <= 0 || type >= kStructureType)
        return {};
    return valueLines(m_description->defaultOutput(type), QStringLiteral("o#"));
}

int ProjectModel::downloadParameter(GraphModelBlock *block)
{
    return downloadParameterToDevice(block);
}

void ProjectModel::setDeviceLink(DeviceRegisterLink *link)
{
    m_deviceLink = link;
    // The debug model gets the same link, so both always work with one device connection.
    m_debug->setDeviceLink(link);
}

// Turns a stored value into the text a reader sees. The order of the tests counts: references to
// blocks and parameters come first, since their values are not plain numbers, and whatever matches
// nothing is returned as stored.
QString ProjectModel::parameterValueText(const DescriptionEntry &entry) const
{
    QString text = entry.value.toString();
    if (entry.databaseAux == QLatin1String("BlockNo")) {
        const QUuid id(text);
        // The value is a block's uuid. An unreadable id or a block no longer in the diagram shows
        // as "--".
        GraphModelBlock *block = id.isNull() ? nullptr : m_graph->findBlock(rootBlock(), id);
        return block ? block->text : QStringLiteral("--");
    }
    if (entry.databaseAux == QLatin1String("ParaId")) {
        if (text == QLatin1String("0"))
            return QStringLiteral("--");
        // Drops the prefix of the selection key: "p#Kp" becomes "Kp".
        if (text.startsWith(QLatin1String("p#")))
            text.remove(0, 2);
        return text;
    }
    bool isNumber = false;
    const double number = entry.value.toDouble(&isNumber);
    // Comes before the float and enum cases, so this number shows as "--" in those types too.
    if (isNumber && number == -32000)
        return QStringLiteral("--");
    if (entry.dataType == QLatin1String("float")) {
        // German output uses a decimal comma: 2.5 becomes "2,5".
        if (language() == QLatin1String("de"))
            text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
    if (entry.dataType == QLatin1String("enum")) {
        // The range lists "value=text" pairs: with "0=Off;1=On" a stored 1 gives "On". A value
        // without a pair falls through to the raw text.
        const QStringList items = entry.range.split(QLatin1Char(';'));
        for (const QString &item : items) {
            const int at = item.indexOf(QLatin1Char('='));
            if (at >= 0 && item.left(at) == text)
                return item.mid(at + 1);
        }
    }
    return text;
}

// Decides which blocks exportText lists; exportParameter does not ask it and leaves out only
// pages.
bool ProjectModel::hasListedParameters(const GraphModelBlock *block)
{
    if (!block)
        return false;
    switch (block->type) {
    case 135:
    case 136:
    case 991:
    case kStructureType:
        return false;
    default:
        return block->parameter.count() > 0;
    }
}

QString ProjectModel::blockPath(const GraphModelBlock *block)
{
    QStringList texts;
    // Walks up to the root and puts each text in front, so the path starts at the root and ends
    // with the block itself.
    for (const GraphModelBlock *b = block; b; b = b->parent)
        texts.prepend(b->text);
    return texts.join(QLatin1Char('\\'));
}

namespace {

// One line of text per field: a name with a line break or tab would shift
// what follows it.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

void collectPages(GraphModelBlock *page, QList<GraphModelBlock *> &pages)
{
    if (!page)
        return;
    // A page comes before its sub-pages, and each branch is finished before the next begins. The
    // exports keep this order.
    pages.append(page);
    for (GraphModelBlock *child : qAsConst(page->children))
        if (child && child->type == kStructureType)
            collectPages(child, pages);
}

bool writeText(const QString &fileName, const QString &text)
{
    QSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    // Compares bytes and not characters, since "ü" takes two bytes in UTF-8. If a step fails,
    // commit is not reached or fails, and an existing file stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

// Returns 0 on success, 1 without a valid project and 2 when the file cannot be written.
int ProjectModel::exportText(const QString &fileName)
{
    if (!m_valid)
        return 1;
    QString text;
    QTextStream out(&text);
    out << oneLine(projectName()) << '\n' << tr("Version") << ' ' << oneLine(projectVersion()) << '\n';
    QList<GraphModelBlock *> pages;
    collectPages(rootBlock(), pages);
    for (GraphModelBlock *page : qAsConst(pages)) {
        out << '\n' << oneLine(blockPath(page)) << '\n';
        for (GraphModelBlock *block : qAsConst(page->children)) {
            if (!hasListedParameters(block))
                continue;
            out << "  " << oneLine(block->text) << '\n';
            const Qox_Map<DescriptionEntry> &parameters = block->parameter;
            for (const DescriptionEntry &entry : parameters.valueList) {
                // Only visible entries are written, with values in the reader's form; a header
                // entry becomes a heading between the values.
                if (!entry.visible)
                    continue;
                if (entry.dataType == QLatin1String("header"))
                    out << "    <<< " << oneLine(entry.toolText) << " >>>\n";
                else
                    out << "    " << oneLine(entry.toolText) << " = " << oneLine(parameterValueText(entry))
                        << '\n';
            }
        }
    }
    // The stream may still hold buffered text, so it is flushed before the string is used.
    out.flush();
    return writeText(fileName, text) ? 0 : 2;
}

// Writes a table with one tab-separated row per parameter and the same return codes as exportText.
// Entries that are not visible are included.
int ProjectModel::exportParameter(const QString &fileName)
{
    if (!m_valid)
        return 1;
    QString text;
    QTextStream out(&text);
    out << "BlockPath\tName\tUuid\tIdent\tType\tValue\tRange\n";
    QList<GraphModelBlock *> pages;
    collectPages(rootBlock(), pages);
    for (GraphModelBlock *page : qAsConst(pages)) {
        const QString path = oneLine(blockPath(page));
        for (GraphModelBlock *block : qAsConst(page->children)) {
            // A page gets no row of its own here; its blocks follow when the outer loop reaches
            // it, under its own path.
            if (!block || block->type == kStructureType)
                continue;
            const Qox_Map<DescriptionEntry> &parameters = block->parameter;
            for (int i = 0; i < parameters.count(); ++i) {
                const DescriptionEntry &entry = parameters.valueList.at(i);
                if (entry.dataType == QLatin1String("header"))
                    continue;
                // The value is written as stored, so a float keeps its decimal point in German and
                // an enum its number. The columns must match the heading line above, and oneLine
                // keeps stray tabs from shifting them.
                out << path << '\t' << oneLine(block->text) << '\t' << block->uuid.toString() << '\t'
                    << oneLine(parameters.keyList.at(i)) << '\t' << oneLine(entry.dataType) << '\t'
                    << oneLine(entry.value.toString()) << '\t' << oneLine(entry.range) << '\n';
            }
        }
    }
    out.flush();
    return writeText(fileName, text) ? 0 : 2;
}
