#include "devicecompiler.h"

#include "blockabi.h"
#include "debugmodel.h"
#include "description.h"
#include "devicelayout.h"
#include "deviceinstances.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "hmicompiler.h"
#include "menucompiler.h"
#include "programcompiler.h"
#include "projectmodel.h"
#include "runtimetypes.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

const int kStructureType = 10000;
// Nesting deeper than this is a broken project (a loop through pins).
const int kMaxDepth = 256;

QString tr(const char *text)
{
    return QCoreApplication::translate("DeviceCompiler", text);
}

using Path = QList<GraphModelBlock *>;

QString instanceKey(const GraphModelBlock *block, const Path &path)
{
    QString key;
    for (const GraphModelBlock *outer : path)
        key += QString::number(quintptr(outer), 16) + QLatin1Char('/');
    return key + QString::number(quintptr(block), 16);
}

// The line that ends at the block's input pin (kind, index), or null.
GraphModelLine *lineInto(const GraphModelBlock *block, int kind, int index)
{
    if (!block)
        return nullptr;
    for (GraphModelLine *line : block->lines) {
        if (line->blockInput == block && line->typeInput == kind && line->indexInput == index)
            return line;
    }
    return nullptr;
}

// The index-th pin block of a type on a page, in the page's pin order.
GraphModelBlock *pinBlock(const GraphModelBlock *page, int pinType, int index)
{
    int seen = 0;
    for (GraphModelBlock *child : page->children) {
        if (child->type == pinType && seen++ == index)
            return child;
    }
    return nullptr;
}

int pinIndex(const GraphModelBlock *pin)
{
    int index = 0;
    for (const GraphModelBlock *child : pin->parent->children) {
        if (child == pin)
            return index;
        if (child->type == pin->type)
            ++index;
    }
    return -1;
}

// The program's root page or the user-block definition the block is drawn in.
const GraphModelBlock *topOf(const GraphModelBlock *block, const GraphModelBlock *library)
{
    while (block && block->parent && block->parent != library)
        block = block->parent;
    return block;
}

struct Source
{
    int instance = -1; // 0-based
    int pin = -1;
};

struct Link
{
    int destination, input, source, output;
    bool operator<(const Link &o) const
    {
        return std::tie(destination, input, source, output) < std::tie(o.destination, o.input, o.source, o.output);
    }
};

void addWord(QList<int> &words, int word)
{
    words.append(word & 0xFFFF);
}

void addLong(QList<int> &words, quint32 bits)
{
    addWord(words, int(bits >> 16));
    addWord(words, int(bits & 0xFFFF));
}

class Flattener
{
public:
    explicit Flattener(const ProjectModel &model)
        : m_graph(model.graphModel()), m_description(model.description())
    {
    }

    const GraphModel *m_graph;
    const Description *m_description;
    QList<DeviceInstances::Instance> instances;
    QHash<QString, int> numbers;
    QStringList problems; // blocks the device cannot run
    QStringList errors;   // refused for every target

    QString where(const DeviceInstances::Instance &instance) const
    {
        const GraphModelBlock *drawn = instance.path.isEmpty() ? instance.block : instance.path.first();
        const GraphModelBlock *page = drawn->parent;
        QString name;
        for (const GraphModelBlock *outer : instance.path)
            name += outer->text + QLatin1Char('/');
        name += instance.block->text;
        return tr("Seite \"%1\", Baustein \"%2\" (Typ %3)")
            .arg(page ? page->text : QString(), name)
            .arg(instance.block->type);
    }

    Source source(GraphModelBlock *x, int kind, int index, Path path, int depth) const
    {
        if (!x || depth > kMaxDepth)
            return {};
        const bool isBool = kind == 2;
        if (x->type == kStructureType || x->type > kStructureType) {
            // An output pin of a structure block or a user-block instance:
            // follow the line into its page's output pin.
            const GraphModelBlock *page = x;
            if (x->type > kStructureType) {
                page = m_graph->userBlock(x->type);
                if (!page || path.contains(x))
                    return {};
                path.append(x);
            }
            const GraphModelBlock *pin = pinBlock(page, isBool ? 904 : 903, index);
            const GraphModelLine *line = lineInto(pin, isBool ? 1 : 3, 0);
            return line ? source(line->blockOutput, line->typeOutput, line->indexOutput, path, depth + 1) : Source();
        }
        if (x->type == 901 || x->type == 902) {
            // A page input: follow the line into the structure block or the
            // user-block instance that the page stands for.
            GraphModelBlock *page = x->parent;
            const int outerKind = x->type == 902 ? 1 : 3;
            const int k = pinIndex(x);
            if (page && page->type == kStructureType) {
                const GraphModelLine *line = lineInto(page, outerKind, k);
                return line ? source(line->blockOutput, line->typeOutput, line->indexOutput, path, depth + 1)
                            : Source();
            }
            if (!path.isEmpty() && page == m_graph->userBlock(path.last()->type)) {
                const GraphModelBlock *outer = path.takeLast();
                const GraphModelLine *line = lineInto(outer, outerKind, k);
                return line ? source(line->blockOutput, line->typeOutput, line->indexOutput, path, depth + 1)
                            : Source();
            }
            return {};
        }
        if (x->type == 907 || x->type == 908) {
            // A variable sink reads what its source is fed with.
            GraphModelBlock *variable = findVariable(x->uuidSource);
            if (!variable || variable->type != x->type - 2)
                return {};
            // The source's context: the same user-block copy when it is drawn
            // in the same definition, the program when on its pages.
            const GraphModelBlock *top = topOf(variable, m_graph->libraryBlock());
            while (!path.isEmpty() && m_graph->userBlock(path.last()->type) != top)
                path.removeLast();
            if (path.isEmpty() && top != m_graph->rootBlock())
                return {};
            const GraphModelLine *line = lineInto(variable, x->type == 908 ? 1 : 3, 0);
            return line ? source(line->blockOutput, line->typeOutput, line->indexOutput, path, depth + 1) : Source();
        }
        const int number = numbers.value(instanceKey(x, path), 0);
        if (number <= 0)
            return {};
        Source s;
        s.instance = number - 1;
        s.pin = m_description ? m_description->pinNumber(x->type, QStringLiteral("output"),
                                                         isBool ? QStringLiteral("bool") : QStringLiteral("float"), index)
                              : -1;
        return s;
    }

    // Every variable read looks its block up: one index of the drawing,
    // made on the first read in the order a search of the root and then the
    // library finds them (the first block with an id wins).
    GraphModelBlock *findVariable(const QUuid &id) const
    {
        if (id.isNull())
            return nullptr;
        if (!m_indexed) {
            m_indexed = true;
            index(m_graph->rootBlock());
            if (m_graph->libraryBlock())
                index(m_graph->libraryBlock());
        }
        return m_byId.value(id);
    }

    void index(const GraphModelBlock *parent) const
    {
        for (GraphModelBlock *child : parent->children) {
            if (!m_byId.contains(child->uuid))
                m_byId.insert(child->uuid, child);
            index(child);
        }
    }

    mutable QHash<QUuid, GraphModelBlock *> m_byId;
    mutable bool m_indexed = false;

    // The ident, at the block, of the parameter that the user-block instance
    // at `level` of the path exposes under `key` (a record id, or in older
    // files the ident itself), following exposed parameters of nested user
    // blocks inwards; "" when the key leads elsewhere.
    QString routedIdent(const Path &path, int level, const GraphModelBlock *block, const QString &key) const
    {
        const GraphModelBlock *instance = path.at(level);
        const GraphModelBlock *next = level + 1 < path.size() ? path.at(level + 1) : block;
        const QUuid id(key);
        for (int pass = id.isNull() ? 1 : 0; pass < 2; ++pass) {
            for (const GraphModelBlock::UserParameter *p : instance->userParameterList) {
                const bool named = pass == 0 ? p->id == id : p->ident == key;
                if (!named || p->blockId != next->uuid)
                    continue;
                if (next == block)
                    return p->ident;
                const QString ident = routedIdent(path, level + 1, block, p->ident);
                if (!ident.isEmpty())
                    return ident;
            }
        }
        return QString();
    }

    // Parameter values that the user-block instances around the block set,
    // by the block's own idents; the outermost one wins.
    QHash<QString, QVariant> userValues(const DeviceInstances::Instance &instance) const
    {
        QHash<QString, QVariant> values;
        for (int level = instance.path.size() - 1; level >= 0; --level) {
            const GraphModelBlock *outer = instance.path.at(level);
            const GraphModelBlock *next =
                level + 1 < instance.path.size() ? instance.path.at(level + 1) : instance.block;
            for (const GraphModelBlock::UserParameter *p : outer->userParameterList) {
                if (p->blockId != next->uuid || !p->value.isValid())
                    continue;
                const QString ident =
                    next == instance.block ? p->ident : routedIdent(instance.path, level + 1, instance.block, p->ident);
                if (!ident.isEmpty())
                    values.insert(ident, p->value);
            }
        }
        return values;
    }
};

int runtimeValueType(const QString &dataType)
{
    if (dataType == QLatin1String("float"))
        return BlockTypeFloat;
    if (dataType == QLatin1String("text"))
        return BlockTypeString;
    return BlockTypeShort;
}

// One value in the width of its runtime slot; false for a text that the
// device cannot hold.
bool addValue(QList<int> &words, int type, const QVariant &value)
{
    if (type == BlockTypeString) {
        const QByteArray bytes = value.toString().toUtf8();
        if (bytes.size() >= BlockStringSize)
            return false;
        addWord(words, bytes.size());
        for (int i = 0; i < bytes.size(); i += 2)
            addWord(words, quint8(bytes.at(i)) << 8 | (i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : 0));
        return true;
    }
    // Values are kept in the C locale; a text that is no number goes as 0.
    bool ok = false;
    double number = 0;
    if (value.type() == QVariant::Bool) {
        number = value.toBool() ? 1 : 0;
        ok = true;
    } else {
        number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    }
    if (!ok || number != number)
        number = 0;
    if (type == BlockTypeFloat) {
        const float f = float(qBound(-double(std::numeric_limits<float>::max()), number,
                                     double(std::numeric_limits<float>::max())));
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        addLong(words, bits);
        return true;
    }
    if (type == BlockTypeLong) {
        const qint32 l = qint32(qBound(-2147483648.0, number, 2147483647.0));
        addLong(words, quint32(l));
        return true;
    }
    // Every other runtime type is one word; what does not fit saturates.
    addWord(words, int(qint64(qBound(-32768.0, number, 65535.0))));
    return true;
}

} // namespace

bool DeviceCompiler::compile(const ProjectModel &model, Target target)
{
    using namespace DeviceLayout;
    m_project = DeviceProject();
    m_errors.clear();
    m_warnings.clear();
    const GraphModel *graph = model.graphModel();
    const Description *description = model.description();
    // A host that knows no runtime library at all (tests, tools without the
    // device) cannot tell: then every type passes, with catalog widths.
    const RuntimeTypes *types = m_types && !m_types->isEmpty() ? m_types : nullptr;
    Flattener flat(model);
    if (graph && graph->rootBlock())
        flat.instances = DeviceInstances::order(graph);
    for (int i = 0; i < flat.instances.size(); ++i)
        flat.numbers.insert(instanceKey(flat.instances.at(i).block, flat.instances.at(i).path), i + 1);

    // Types the device runs, and the links from the real producer to each
    // consumer (pins, variables, structure blocks and user blocks dissolve).
    QList<Link> links;
    for (int i = 0; i < flat.instances.size(); ++i) {
        const DeviceInstances::Instance &instance = flat.instances.at(i);
        const RuntimeTypes::Type *runtime = types ? types->type(instance.type) : nullptr;
        if (types && !runtime)
            flat.problems.append(tr("%1: das Gerät hat diesen Bausteintyp nicht.").arg(flat.where(instance)));
        for (const GraphModelLine *line : instance.block->lines) {
            if (line->blockInput != instance.block)
                continue;
            const bool isBool = line->typeInput == 1;
            const int input = description ? description->pinNumber(instance.block->type, QStringLiteral("input"),
                                                                   isBool ? QStringLiteral("bool") : QStringLiteral("float"),
                                                                   line->indexInput)
                                          : -1;
            const Source from = flat.source(line->blockOutput, line->typeOutput, line->indexOutput, instance.path, 0);
            if (from.instance < 0)
                continue;
            const RuntimeTypes::Type *producer = types ? types->type(flat.instances.at(from.instance).type) : nullptr;
            if (input < 0 || from.pin < 0 || (runtime && input >= runtime->inputs)
                || (producer && from.pin >= producer->outputs)) {
                flat.problems.append(tr("%1: der Anschluss %2 passt nicht zum Bausteintyp des Geräts.")
                                         .arg(flat.where(instance))
                                         .arg(line->indexInput + 1));
                continue;
            }
            links.append({i, input, from.instance, from.pin});
        }
    }
    std::sort(links.begin(), links.end());
    flat.problems.removeDuplicates();

    // Parameter values: one record per run of consecutive slots.
    QByteArray values;
    for (int i = 0; i < flat.instances.size(); ++i) {
        const DeviceInstances::Instance &instance = flat.instances.at(i);
        const RuntimeTypes::Type *runtime = types ? types->type(instance.type) : nullptr;
        const QHash<QString, QVariant> userValues = flat.userValues(instance);
        struct Slot
        {
            int type;
            QVariant value;
            QString key;
        };
        QMap<int, Slot> bySlot;
        const Qox_Map<DescriptionEntry> &parameters = instance.block->parameter;
        for (int e = 0; e < parameters.valueList.size(); ++e) {
            const DescriptionEntry &entry = parameters.valueList.at(e);
            if (entry.targetIndex < 0 || entry.dataType == QLatin1String("header"))
                continue;
            int type = runtimeValueType(entry.dataType);
            if (runtime) {
                // A slot the runtime type does not have would spoil the record.
                if (entry.targetIndex >= runtime->parameterTypes.size())
                    continue;
                type = runtime->parameterTypes.at(entry.targetIndex);
            }
            const QString key = parameters.key(e);
            bySlot.insert(entry.targetIndex, {type, userValues.value(key, entry.value), key});
        }
        auto it = bySlot.constBegin();
        while (it != bySlot.constEnd()) {
            QList<int> payload{i + 1, BlockClassParameter, it.key()};
            int next = it.key();
            while (it != bySlot.constEnd() && it.key() == next) {
                if (!addValue(payload, it.value().type, it.value().value)) {
                    flat.errors.append(tr("%1: der Text des Parameters %2 ist 64 Byte oder länger.")
                                           .arg(flat.where(instance), it.value().key));
                }
                ++next;
                ++it;
            }
            DeviceProject::addRecord(values, OpInitValues, payload);
        }
    }

    // The debug blocks of the program's own pages fill map 0 in instance order.
    int debugBlocks = 0;
    int debugEntries = 0;
    for (const DeviceInstances::Instance &instance : qAsConst(flat.instances)) {
        if (instance.type >= 951 && instance.type <= 954 && instance.path.isEmpty()) {
            ++debugBlocks;
            debugEntries += instance.type >= 953 ? 2 : 1;
        }
    }
    QList<DebugModel::Entry> mapped;
    QList<QByteArray> mapRecords;
    if (graph && graph->rootBlock())
        mapRecords = DebugModel::mapRecords(const_cast<GraphModel *>(graph), &mapped, nullptr);
    if (mapped.size() < debugBlocks)
        flat.errors.append(tr("Das Programm hat %1 Debug-Werte; das Gerät zeigt höchstens %2.")
                               .arg(debugEntries)
                               .arg(MapCapacity[DebugMap]));

    m_errors = flat.errors;
    if (target == Simulation)
        m_errors += flat.problems;
    else
        m_warnings = flat.problems;
    // The screens: the same checks for both targets.
    HmiCompiler hmi;
    MenuCompiler menu;
    ProgramCompiler program;
    if (!hmi.compile(model, flat.instances, &menu, &program))
        m_errors += hmi.errors();
    m_warnings += hmi.warnings();
    if (!m_errors.isEmpty())
        return false;

    QByteArray &eng = m_project.engineering;
    DeviceProject::addRecord(eng, OpReset);
    DeviceProject::addRecord(eng, OpCreatePool, {int(flat.instances.size())});
    for (const DeviceInstances::Instance &instance : qAsConst(flat.instances))
        DeviceProject::addRecord(eng, OpAddInstance, {0, instance.type});
    DeviceProject::addRecord(eng, OpInstancesDone);
    for (const Link &link : qAsConst(links))
        DeviceProject::addRecord(eng, OpConnect, {link.destination, link.input, link.source, link.output});
    for (int map = 0; map < 4; ++map)
        DeviceProject::addRecord(eng, OpCreateMap, {map, MapCapacity[map]});
    // The debug model's records start with clearing the map; a fresh map
    // needs only the entries.
    for (int r = 1; r < mapRecords.size(); ++r)
        eng += mapRecords.at(r);
    eng += values;
    DeviceProject::addRecord(eng, OpEngineeringEnd);

    m_project.hmi = hmi.hmi();
    m_project.pictures = hmi.pictures();
    m_project.program = program.program();
    m_project.toolInfo = model.toolInfo();
    return true;
}
