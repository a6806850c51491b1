/*
 * Keeps the children and lines of a page and carries parameter values to and from the simulation.
 * Removing a child or line only moves it from its list to a set, and the destructor does the
 * freeing. Pins are numbered by the order of the children, which is why removals keep that order
 * and why updateUserBlockConnections can test a line's pin index against a count of names. The
 * simulation methods all pass through selectTestInstance first, then address values by an entry's
 * targetIndex, checked against the list from readValueInfo.
 */
#include "graphmodelblock.h"

#include "simulation.h"

#include <QMap>
#include <QVariantMap>

#include "description.h"
#include "graphmodelline.h"

GraphModelBlock::~GraphModelBlock()
{
    // Lines first: they point at the children. A block that only lists lines
    // of another page (the clipboard's) leaves them to that page.
    for (GraphModelLine *line : qAsConst(pageLines)) {
        if (line->page() == this)
            delete line;
    }
    // A removed line that connect() puts back into pageLines stays in removedLines too. The loop
    // above has already dealt with it, so it is skipped here to avoid a second delete. Only
    // addresses are compared, since the line may be gone by now.
    if (!removedLines.isEmpty()) {
        const QSet<GraphModelLine *> kept(pageLines.cbegin(), pageLines.cend());
        for (GraphModelLine *line : qAsConst(removedLines)) {
            if (!kept.contains(line))
                delete line;
        }
    }
    for (GraphModelBlock *child : qAsConst(children)) {
        if (child->parent == this)
            delete child;
    }
    for (GraphModelBlock *child : qAsConst(removedChildren)) {
        if (child->parent == this)
            delete child;
    }
    qDeleteAll(userParameterList);
}

void GraphModelBlock::addBlock(GraphModelBlock *block)
{
    if (block && !children.contains(block)) {
        children.append(block);
        // A block that comes back must leave the set, otherwise the destructor would find it in
        // both containers and delete it twice.
        removedChildren.remove(block);
    }
}

void GraphModelBlock::removeBlock(GraphModelBlock *block)
{
    if (!block || !children.removeOne(block))
        return;
    removedChildren.insert(block);
}

void GraphModelBlock::removeLine(GraphModelLine *line)
{
    if (!line || !pageLines.removeOne(line))
        return;
    // This clears the line from its blocks' lists but leaves blockOutput and blockInput set, so
    // the removed line still knows its ends.
    line->disconnect();
    removedLines.insert(line);
}

void GraphModelBlock::removeBlocks(const QSet<GraphModelBlock *> &blocks)
{
    if (blocks.isEmpty())
        return;
    // The survivors keep their relative order. blockNames depends on it, because a pin's index is
    // its place among the children of its type.
    QList<GraphModelBlock *> kept;
    kept.reserve(children.size());
    for (GraphModelBlock *child : qAsConst(children)) {
        if (blocks.contains(child))
            removedChildren.insert(child);
        else
            kept.append(child);
    }
    children = kept;
}

void GraphModelBlock::removeLines(const QSet<GraphModelLine *> &lines)
{
    if (lines.isEmpty())
        return;
    QList<GraphModelLine *> kept;
    kept.reserve(pageLines.size());
    for (GraphModelLine *line : qAsConst(pageLines)) {
        if (lines.contains(line)) {
            line->disconnect();
            removedLines.insert(line);
        } else {
            kept.append(line);
        }
    }
    pageLines = kept;
}

QStringList GraphModelBlock::blockNames(const QString &direction, const QString &dataType) const
{
    // The pins of a page are the block inputs and outputs placed on it.
    int pinType = 0;
    // Anything other than "bool" is taken as float, while an unknown direction leaves pinType at 0
    // and gives an empty list. For example, "output" with "bool" looks for type 904.
    const bool isBool = dataType == QLatin1String("bool");
    if (direction == QLatin1String("input"))
        pinType = isBool ? 902 : 901;
    else if (direction == QLatin1String("output"))
        pinType = isBool ? 904 : 903;
    QStringList names;
    if (!pinType)
        return names;
    for (const GraphModelBlock *child : children) {
        if (child->type == pinType)
            names.append(child->text);
    }
    return names;
}

int GraphModelBlock::countChildsByType(int wanted) const
{
    int count = 0;
    for (const GraphModelBlock *child : children) {
        if (child->type == wanted)
            ++count;
        // The child itself is counted above and its descendants here; the block the call starts
        // from is not counted.
        count += child->countChildsByType(wanted);
    }
    return count;
}

GraphModelBlock *GraphModelBlock::findChild(const QUuid &id) const
{
    // The search goes depth first: a child's whole subtree is searched before its next sibling,
    // and the starting block itself is never tested.
    for (GraphModelBlock *child : children) {
        if (child->uuid == id)
            return child;
        if (GraphModelBlock *found = child->findChild(id))
            return found;
    }
    return nullptr;
}

void GraphModelBlock::clearUserParameters()
{
    qDeleteAll(userParameterList);
    userParameterList.clear();
}

int GraphModelBlock::userParameterIndex(const QString &key) const
{
    // QUuid gives a null id for text that is not a uuid, so a plain ident skips the first loop. A
    // valid uuid that matches no record still falls through to the ident comparison.
    const QUuid id(key);
    if (!id.isNull()) {
        for (int i = 0; i < userParameterList.size(); ++i) {
            if (userParameterList.at(i)->id == id)
                return i;
        }
    }
    for (int i = 0; i < userParameterList.size(); ++i) {
        if (userParameterList.at(i)->ident == key)
            return i;
    }
    return -1;
}

GraphModelBlock::UserParameter *GraphModelBlock::userParameter(const QString &key) const
{
    const int index = userParameterIndex(key);
    return index < 0 ? nullptr : userParameterList.at(index);
}

namespace {

// Pins of one kind (1 bool in, 2 bool out, 3 float in, 4 float out).
int pinCount(const GraphModelBlock *definition, int kind)
{
    // A kind outside 1 to 4 has no pins, so even index 0 fails the caller's range check.
    switch (kind) {
    case 1: return definition->blockNames(QStringLiteral("input"), QStringLiteral("bool")).size();
    case 2: return definition->blockNames(QStringLiteral("output"), QStringLiteral("bool")).size();
    case 3: return definition->blockNames(QStringLiteral("input"), QStringLiteral("float")).size();
    case 4: return definition->blockNames(QStringLiteral("output"), QStringLiteral("float")).size();
    default: return 0;
    }
}

} // namespace

void GraphModelBlock::updateUserBlockConnections()
{
    if (!description)
        return;
    // removeLine changes pageLines during the loop, so the loop runs over a copy.
    const QList<GraphModelLine *> all = pageLines;
    for (GraphModelLine *line : all) {
        bool valid = true;
        const GraphModelBlock *ends[2] = {line->blockOutput, line->blockInput};
        const int kinds[2] = {line->typeOutput, line->typeInput};
        const int indexes[2] = {line->indexOutput, line->indexInput};
        for (int i = 0; i < 2; ++i) {
            // Only ends on user-block instances (types above 10000) are checked; a missing end or
            // a built-in block does not invalidate the line.
            if (!ends[i] || ends[i]->type <= 10000)
                continue;
            const GraphModelBlock *definition = description->userBlockDefinition(ends[i]->type);
            // With two bool inputs in the definition, indexes 0 and 1 pass and a line to index 2
            // is dropped. A line also goes when the definition itself cannot be found.
            if (!definition || indexes[i] >= pinCount(definition, kinds[i]))
                valid = false;
        }
        if (!valid)
            removeLine(line);
    }
}

// The simulation host serves only the catalogs so far: there is no instance
// to hand values to or to read them from, and the entries stay as they are.
namespace {

// The device's test instance holds this block's type.
bool selectTestInstance(const GraphModelBlock *block)
{
    // Only types 1 to 9999 can be simulated, so pages of type 0 and user-block instances stop
    // here.
    if (!block->simulation || block->type <= 0 || block->type >= 10000)
        return false;
    if (block->simulation->toolBlock() != block->type)
        block->simulation->setToolBlock(block->type);
    // The type is selected even if the simulation is not running; the result then tells the
    // callers to leave the values alone.
    return block->simulation->isStarted();
}

// A value in the runtime's own type: the catalog's "bool" and "header" are
// none of the runtime's and would shift every later index.
QVariantMap valueMap(const DescriptionEntry &entry, const QVariantList &info, int targetIndex)
{
    QVariantMap map;
    map.insert(QStringLiteral("value"), entry.value.toString());
    map.insert(QStringLiteral("dataType"), info.value(targetIndex).toMap().value(QStringLiteral("dataType")));
    return map;
}

} // namespace

void GraphModelBlock::setSimulationValue(const DescriptionEntry &entry, int targetIndex)
{
    if (targetIndex < 0 || !selectTestInstance(this))
        return;
    // The value info is read after the block type has been selected, so the index is checked
    // against the slots of this block.
    const QVariantList info = simulation->readValueInfo();
    if (targetIndex < info.size())
        simulation->setValueMap(targetIndex, valueMap(entry, info, targetIndex));
}

void GraphModelBlock::setAllSimulationValues()
{
    if (!selectTestInstance(this))
        return;
    const QVariantList info = simulation->readValueInfo();
    // The map sorts the entries by slot, and when two entries share a slot the later one wins. It
    // points into valueList, which must not change until the values are built.
    QMap<int, const DescriptionEntry *> bySlot;
    for (const DescriptionEntry &entry : parameter.valueList) {
        if (entry.targetIndex >= 0 && entry.targetIndex < info.size() && entry.dataType != QLatin1String("header"))
            bySlot.insert(entry.targetIndex, &entry);
    }
    // The values go from index 0 on, one after the other.
    QVariantList values;
    // The list carries no slot numbers, so a gap ends it: with slots 0, 1 and 3 filled, only 0 and
    // 1 are sent, as 3 would otherwise land in slot 2.
    for (auto it = bySlot.constBegin(); it != bySlot.constEnd() && it.key() == values.size(); ++it)
        values.append(valueMap(*it.value(), info, it.key()));
    simulation->setValueMaps(values);
}

void GraphModelBlock::getAllSimulationValues()
{
    if (!selectTestInstance(this))
        return;
    const QVariantList info = simulation->readValueInfo();
    for (DescriptionEntry &entry : parameter.valueList) {
        if (entry.targetIndex < 0 || entry.targetIndex >= info.size() || entry.dataType == QLatin1String("header"))
            continue;
        const QVariantMap map = info.at(entry.targetIndex).toMap();
        // A missing key reads as false or 0, so an entry without these flags becomes visible and
        // editable, cannot be switched off and has no decimals.
        entry.visible = !map.value(QStringLiteral("isHidden")).toBool();
        entry.editable = !map.value(QStringLiteral("readOnly")).toBool();
        entry.canOff = map.value(QStringLiteral("canOff")).toBool();
        entry.decimals = map.value(QStringLiteral("decimals")).toInt();
        if (map.contains(QStringLiteral("enumMap"))) {
            // Until the device has its text library the items have no
            // texts; the catalog's then stay.
            QStringList items;
            // One item without a text is enough to keep the old range. With all texts present,
            // items 0 and 1 become a range such as "0=Off;1=On".
            bool named = true;
            for (const QVariant &item : map.value(QStringLiteral("enumMap")).toList()) {
                const QString text = item.toMap().value(QStringLiteral("text")).toString();
                named = named && !text.isEmpty();
                items.append(QStringLiteral("%1=%2").arg(item.toMap().value(QStringLiteral("value")).toInt()).arg(text));
            }
            if (named && !items.isEmpty())
                entry.range = items.join(QLatin1Char(';'));
        } else if (map.contains(QStringLiteral("minValue"))) {
            // Limits of 0 and 100 give the range "0;100". They are looked at only when there is no
            // enumMap, even if that one was not used.
            entry.range = QStringLiteral("%1;%2").arg(map.value(QStringLiteral("minValue")).toString(),
                                                      map.value(QStringLiteral("maxValue")).toString());
        }
        entry.value = map.value(QStringLiteral("value"));
    }
}
