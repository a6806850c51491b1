#pragma once

#include "descriptionentry.h"
#include "graphmodelblock.h"
#include "hmidocument.h"
#include "menumodel.h"
#include "profilemodel.h"
#include "qox_map.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>

class Description;
class GraphModelBlock;
class GraphModelLine;
class GraphModelVariable;
class InfoModel;
class QStandardItemModel;
struct InterfaceRecord;

// The block diagrams of a project: the root page, the user library, the
// clipboard text, the one-step undo snapshot and the sequence numbers.
class GraphModel : public QObject
{
    Q_OBJECT

public:
    GraphModel(Description *description, GraphModelVariable *variables, QObject *parent = nullptr);
    ~GraphModel() override;

    GraphModelBlock *rootBlock() const { return m_root; }
    GraphModelBlock *libraryBlock() const { return m_library; }
    bool libraryEnabled() const { return m_libraryEnabled; }
    void setLibraryEnabled(bool enabled) { m_libraryEnabled = enabled; }
    bool macrosResolved() const { return m_macrosResolved; }
    GraphModelVariable *variableModel() const { return m_variables; }

    // Replaces the diagrams (takes ownership); null makes empty ones.
    void setContent(GraphModelBlock *root, GraphModelBlock *library, bool libraryEnabled);
    void clear();
    void createEmpty();

    // Clipboard ----------------------------------------------------------
    QString copy(GraphModelBlock *temp, GraphModelBlock *page, bool cut);
    // Inserts the blocks and lines of a clipboard text with new uuids and
    // initSelect set. Returns the number of blocks inserted.
    int paste(GraphModelBlock *page, const QString &text);
    QString lastMessage() const { return m_lastMessage; }

    // Undo ---------------------------------------------------------------
    void saveTemp();
    bool loadTemp();
    bool hasTemp() const { return !m_snapshot.isEmpty(); }

    // Structure ----------------------------------------------------------
    void updateSequence(GraphModelBlock *page);
    void updateVariables(GraphModelBlock *root);
    GraphModelBlock *userBlock(int type) const;
    void initParameter(Qox_Map<DescriptionEntry> &parameter, int type) const;
    GraphModelBlock *findBlock(GraphModelBlock *root, const QUuid &id) const;
    bool rootIsUser(GraphModelBlock *page) const;
    int instanceCount(GraphModelBlock *root, int type) const;
    int addLibrary(GraphModelBlock *block);
    int addLibraryFromStructure(GraphModelBlock *page);
    void blockList(QList<GraphModelBlock *> &list, GraphModelBlock *root, int type) const;
    QList<int> allTargetTypes() const;
    // Blocks the device shows a screen of (controllers, programmers, trend,
    // alarm, pH and redox measurement) as targets of an HMI screen link:
    // "block:{uuid}:type:name". withLibrary: also those inside user-block
    // definitions.
    QStringList existingHmiBlockNames(bool withLibrary) const;
    int parameterIndex(int type, const QString &key) const;
    void buildBlockItemList(QStandardItemModel *model) const;
    void resolveMacros(bool resolved);

    // User-block parameters ------------------------------------------------
    void updateUserParameter(GraphModelBlock *definition);
    GraphModelBlock::UserParameter *rootParameter(GraphModelBlock::UserParameter *parameter) const;

    // The whole diagram in the project file's form, with the project's
    // information when given; resolved user blocks are written as the
    // instances they stand for.
    // online: the rows of the online display (ident, name) the file keeps;
    // hmi: the HMI part it keeps; menu: the device menu's root; profiles:
    // the setpoint profiles; interfaces: the fieldbus interface rows.
    QByteArray snapshot(const InfoModel *info = nullptr,
                        const QList<QPair<QString, QString>> &online = {},
                        const HmiDocument::Content &hmi = {},
                        MenuModel::Entry *menu = nullptr,
                        const QList<ProfileModel::Profile *> &profiles = {},
                        const QList<InterfaceRecord *> &interfaces = {}) const;
    const QHash<QUuid, int> &resolvedTypes() const { return m_resolvedTypes; }

signals:
    void clearScene();
    void message(const QString &text);

private:
    int nextUserType() const;
    void renewIds(GraphModelBlock *block, QHash<QUuid, QUuid> &map) const;
    void remapSources(GraphModelBlock *block, const QHash<QUuid, QUuid> &map) const;
    void collectDefinitions(GraphModelBlock *block, QList<GraphModelBlock *> &definitions) const;
    void markMissingDefinitions(GraphModelBlock *block) const;
    void expandInstances(GraphModelBlock *page, int depth, QList<int> &open, int &budget);
    void collapseInstances(GraphModelBlock *page);

    Description *m_description;
    GraphModelVariable *m_variables;
    GraphModelBlock *m_root = nullptr;
    GraphModelBlock *m_library = nullptr;
    bool m_libraryEnabled = true;
    bool m_macrosResolved = false;
    QHash<QUuid, int> m_resolvedTypes; // expanded instance -> its user type
    QByteArray m_snapshot;
    QString m_lastMessage;
};
