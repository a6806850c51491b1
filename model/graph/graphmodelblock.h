#pragma once

#include "descriptionentry.h"
#include "qox_map.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

class Description;
class GraphModelLine;
class Simulation;

// One block, page or user-block definition of a diagram. A page owns the
// children whose parent it is and its pageLines; a block that merely lists
// others (the clipboard's temporary block) owns none of them.
class GraphModelBlock
{
public:
    struct UserParameter
    {
        QUuid id;
        int blockType = 0;
        QUuid blockId;
        QString blockPath;
        QString extra;
        QString ident;
        QString text;
        QString name;
        QVariant value;
    };

    GraphModelBlock() = default;
    ~GraphModelBlock();
    GraphModelBlock(const GraphModelBlock &) = delete;
    GraphModelBlock &operator=(const GraphModelBlock &) = delete;

    int type = 0;
    bool hidden = false;
    QString text;
    QString typeText;
    int sequence = 0;
    bool initSelect = false;
    qreal posX = 0;
    qreal posY = 0;
    QUuid uuid;
    QUuid uuidSource;
    GraphModelBlock *parent = nullptr;
    GraphModelBlock *source = nullptr;
    QList<GraphModelBlock *> children;
    QList<GraphModelLine *> lines;
    QList<GraphModelLine *> pageLines;
    Qox_Map<DescriptionEntry> parameter;
    QList<UserParameter *> userParameterList;
    Description *description = nullptr;
    Simulation *simulation = nullptr;
    QString errorMessage;
    QRectF workArea;
    double viewScale = 0;
    QPointF viewScrollPos;

    // Appends a block to children; the caller sets its parent first.
    void addBlock(GraphModelBlock *block);
    // Takes a child out of the page. It stays allocated (pointers held by
    // views stay valid) until this page is destroyed.
    void removeBlock(GraphModelBlock *block);
    // Takes a line out of pageLines and detaches it from its blocks.
    void removeLine(GraphModelLine *line);
    // removeBlock and removeLine for many at once, in one pass over the
    // page's lists: a delete of a large selection stays linear.
    void removeBlocks(const QSet<GraphModelBlock *> &blocks);
    void removeLines(const QSet<GraphModelLine *> &lines);

    // Pin names in pin order: for a page its 901..904 blocks inside, for a
    // user-block definition its own. direction "input"/"output", dataType
    // "bool"/"float".
    QStringList blockNames(const QString &direction, const QString &dataType) const;
    // Blocks of the type anywhere below this one.
    int countChildsByType(int type) const;
    // Any block below this one with the uuid, or null.
    GraphModelBlock *findChild(const QUuid &id) const;

    void clearUserParameters();
    // The row of the user parameter a key names: its record id in text form
    // (what the parameter lines of a user type carry), else its ident (what
    // older files keep); -1 when none.
    int userParameterIndex(const QString &key) const;
    UserParameter *userParameter(const QString &key) const;

    // Values between the parameter entries and the block's instance in the
    // PC simulation: one entry to the instance slot targetIndex, all entries
    // to it, and the instance's values back into the entries.
    void setSimulationValue(const DescriptionEntry &entry, int targetIndex);
    void setAllSimulationValues();
    void getAllSimulationValues();

    // Drops the lines of this page that end at a pin which a user-block
    // instance no longer has (its definition was edited meanwhile).
    void updateUserBlockConnections();

private:
    QSet<GraphModelBlock *> removedChildren;
    QSet<GraphModelLine *> removedLines;
};

Q_DECLARE_METATYPE(GraphModelBlock *)
