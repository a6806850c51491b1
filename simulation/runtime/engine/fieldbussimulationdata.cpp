/*
 * Keeps the simulated modules and moves their values between the block program and two tables.
 * addModule collects typed values per unit, completeConfiguration builds the tables and binds
 * values to cells, and from then on writeOutputValues and readInputValues work through those
 * cells. A value without a cell still takes its place in the exchange. Values hold plain pointers
 * to cells the models own, so they must be reset whenever the tables are emptied while nodes
 * remain. User entries survive a rebuild in two maps keyed by name and position.
 */
#include "fieldbussimulationdata.h"

#include "fieldbusnode.h"
#include "tableitemmodel.h"

#include <QColor>
#include <QDebug>
#include <QMap>
#include <QStandardItem>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

#include <cmath>

namespace {

// Codes 6 to 12 each open a channel: 6 and 7 are digital inputs, 8 a digital output, 9 and 10
// digital with both directions, 11 an analog input, 12 an analog output. Codes 4 and 5 carry text
// instead.
enum ItemCode { NameItem = 4, ChannelNameItem = 5, FirstChannelCode = 6, LastChannelCode = 12 };
constexpr int HeaderWords = 6;

// Reads big-endian items strictly inside the message: whatever does not fit
// wholly is not there.
class MessageReader
{
public:
    // Keeps a reference, not a copy, so the byte array must outlive the reader.
    explicit MessageReader(const QByteArray &data) : m_data(data) {}

    int remaining() const { return m_data.size() - m_pos; }

    // On failure neither the position nor the target changes; wordOrZero relies on the untouched
    // target for its 0.
    bool readWord(quint16 *value)
    {
        if (remaining() < 2)
            return false;
        *value = qFromBigEndian<quint16>(bytes());
        m_pos += 2;
        return true;
    }
    // A u16 byte count, the UTF-8 bytes and a pad byte after an odd count
    // (a missing pad at the very end is no loss).
    bool readString(QString *text)
    {
        quint16 length = 0;
        if (!readWord(&length))
            return false;
        if (remaining() < length) {
            // Jumping to the end makes later reads fail too, instead of taking text bytes for item
            // codes.
            m_pos = m_data.size();
            return false;
        }
        *text = QString::fromUtf8(m_data.constData() + m_pos, length);
        m_pos += length;
        // A count of 3 uses 2 + 3 + 1 = 6 bytes, so the next item starts on a word boundary again.
        if (length % 2 && remaining() > 0)
            ++m_pos;
        return true;
    }
    // Missing exchange items read as 0.
    quint16 wordOrZero()
    {
        quint16 value = 0;
        readWord(&value);
        return value;
    }
    float floatOrZero()
    {
        if (remaining() < 4) {
            // The leftover bytes are used up: with 2 bytes left, an analog value reads 0 and a
            // digital value after it does too, rather than picking up half a float.
            m_pos = m_data.size();
            return 0.0f;
        }
        const float value = qFromBigEndian<float>(bytes());
        m_pos += 4;
        return value;
    }

private:
    const uchar *bytes() const { return reinterpret_cast<const uchar *>(m_data.constData() + m_pos); }

    const QByteArray &m_data;
    int m_pos = 0;
};

void appendWord(QByteArray &out, quint16 value)
{
    uchar b[2];
    qToBigEndian(value, b);
    out.append(reinterpret_cast<const char *>(b), 2);
}

void appendFloat(QByteArray &out, float value)
{
    uchar b[4];
    qToBigEndian(value, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

const QColor EditableColor(255, 255, 192);

// One arg() call for all parts, so a '%' in a name is never filled in.
QString boardKey(const TableItemModel *model, int row)
{
    // The row number keeps equally named channels apart: "Eingang 1" in row 3 gives "Eingang 1.3".
    // A channel that lands in another row after a rebuild therefore does not find its old value.
    return QStringLiteral("%1.%2").arg(model->data(row, 0, Qt::EditRole).toString(), QString::number(row));
}

QString fieldbusKey(const QString &header, int row, int column)
{
    return QStringLiteral("%1.%2.%3").arg(header, QString::number(row), QString::number(column));
}

} // namespace

// nodes owns the records and nodesByUnit only points at them, so both must be emptied together.
struct FieldbusSimulationData::Private
{
    TableItemModel *boardModel = nullptr;
    TableItemModel *fieldbusModel = nullptr;
    // One module name per fieldbus column, in column order; the keys of saved values are built
    // from it.
    QStringList headers;
    QList<FieldbusNode *> nodes;
    QMap<int, FieldbusNode *> nodesByUnit;
    QMap<QString, QVariant> savedBoardValues;
    QMap<QString, QVariant> savedFieldbusValues;

    // Null for a unit that has not described anything.
    FieldbusNode *node(int unit) const { return nodesByUnit.value(unit); }
};

FieldbusSimulationData::FieldbusSimulationData(QObject *parent)
    : QObject(parent), d(new Private)
{
    // The board table has a name and a value column and grows by rows; the fieldbus table has
    // fixed rows and grows by one column per module.
    d->boardModel = new TableItemModel(0, 2, this);
    d->boardModel->setProperty("isBoard", true);
    d->boardModel->setEditableColor(EditableColor);
    d->fieldbusModel = new TableItemModel(FieldbusRows, 0, this);
    d->fieldbusModel->setProperty("isFieldbus", true);
    d->fieldbusModel->setEditableColor(EditableColor);
}

FieldbusSimulationData::~FieldbusSimulationData()
{
    qDeleteAll(d->nodes);
    delete d;
}

TableItemModel *FieldbusSimulationData::boardModel() const { return d->boardModel; }
TableItemModel *FieldbusSimulationData::fieldbusModel() const { return d->fieldbusModel; }

int FieldbusSimulationData::nodeCount() const { return d->nodes.size(); }

int FieldbusSimulationData::moduleCount(int unit) const
{
    const FieldbusNode *node = d->node(unit);
    return node ? node->modules.size() : 0;
}

QString FieldbusSimulationData::translateName(const QString &name)
{
    QStringList parts = name.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // Keeping empty parts guarantees at least one part even for an empty name. Only this first
    // word is translated, so a slot letter or channel number after the space stays as sent.
    QString &first = parts[0];
    first.replace(QLatin1String("BASECARD"), tr("Basiskarte"), Qt::CaseInsensitive);
    first.replace(QLatin1String("IOCARD"), tr("EA-Karte Steckplatz"), Qt::CaseInsensitive);
    first.replace(QLatin1String("RELAIS"), tr("Relais"), Qt::CaseInsensitive);
    // The replacements work on parts of the word and follow one another, so a compound is
    // translated piece by piece: with the source texts, "DIGITALINPUT 3" becomes "DigitalINPUT 3",
    // then "DigitalEingang 3".
    first.replace(QLatin1String("DIGITAL"), tr("Digital"), Qt::CaseInsensitive);
    first.replace(QLatin1String("INPUT"), tr("Eingang"), Qt::CaseInsensitive);
    first.replace(QLatin1String("OUTPUT"), tr("Ausgang"), Qt::CaseInsensitive);
    first.replace(QLatin1String("COUNTER"), tr("Zähler-Eingang"), Qt::CaseInsensitive);
    return parts.join(QLatin1Char(' '));
}

// Adds one module to the unit's node without touching the tables. Its values join the exchange at
// once, but have no cell until completeConfiguration binds them.
void FieldbusSimulationData::addModule(int unit, const QByteArray &data)
{
    MessageReader reader(data);
    quint16 header[HeaderWords] = {};
    for (quint16 &word : header) {
        if (!reader.readWord(&word)) {
            // Without its header the message names no kind, and a node's
            // first module decides where the whole node shows.
            qWarning().noquote() << QStringLiteral("### FieldbusSimulationData::addModule: unit %1: "
                                                   "description of %2 bytes is shorter than its header, ignored")
                                        .arg(unit)
                                        .arg(data.size());
            return;
        }
    }

    // Created only after the header was read, so a message that is too short leaves no node
    // without modules behind.
    FieldbusNode *node = d->node(unit);
    if (!node) {
        node = new FieldbusNode;
        d->nodes.append(node);
        d->nodesByUnit.insert(unit, node);
    }
    auto *module = new FieldbusModule;
    module->kind = header[1];
    // Attached before the items are parsed: when a description breaks off, the node owns the
    // module and keeps what was read so far.
    node->modules.append(module);

    FieldbusChannel *lastChannel = nullptr;
    quint16 code = 0;
    while (reader.readWord(&code)) {
        if (code == NameItem || code == ChannelNameItem) {
            QString text;
            if (!reader.readString(&text)) {
                qWarning().noquote() << QStringLiteral("### FieldbusSimulationData::addModule: unit %1: "
                                                       "text of item %2 runs past the description, rest ignored")
                                            .arg(unit)
                                            .arg(code);
                return;
            }
            // A channel name belongs to the latest channel; one that comes before any channel is
            // read past and dropped.
            if (code == NameItem)
                module->name = translateName(text);
            else if (lastChannel)
                lastChannel->name = translateName(text);
            continue;
        }
        auto *channel = new FieldbusChannel;
        channel->code = code;
        // An unknown code is stored as well, but without values; the table builders skip it by its
        // code.
        module->channels.append(channel);
        if (code < FirstChannelCode || code > LastChannelCode)
            return; // an unknown code ends the description
        lastChannel = channel;
        const bool digital = code <= 10;
        const bool hasInput = code == 6 || code == 7 || code == 9 || code == 10 || code == 11;
        const bool hasOutput = code == 8 || code == 9 || code == 10 || code == 12;
        if (hasInput) {
            channel->input = new FieldbusValue;
            channel->input->type = digital ? FieldbusValue::Digital : FieldbusValue::Analog;
            // The order of appending is the order of the exchange, across all modules of the unit.
            // Inputs and outputs are counted separately, so a code 9 channel takes a place in both
            // lists.
            node->inputs.append(channel->input);
        }
        if (hasOutput) {
            channel->output = new FieldbusValue;
            channel->output->type = digital ? FieldbusValue::Digital : FieldbusValue::Analog;
            node->outputs.append(channel->output);
        }
    }
}

void FieldbusSimulationData::writeOutputValues(int unit, const QByteArray &data)
{
    const FieldbusNode *node = d->node(unit);
    if (!node)
        return;
    MessageReader reader(data);
    // Every output uses up its bytes, shown or not, or the values behind it would shift. Digital,
    // analog, digital takes 2 + 4 + 2 = 8 bytes.
    for (const FieldbusValue *value : node->outputs) {
        QVariant item;
        if (value->type == FieldbusValue::Digital)
            item = reader.wordOrZero() != 0;
        else
            item = reader.floatOrZero();
        // Editable cells belong to the user, so the program's values go only into locked ones.
        if (value->cell && !value->cell->isEditable())
            value->cell->setData(item, Qt::DisplayRole);
    }
}

// The length of the answer depends only on the unit's input types, never on the cells: one digital
// and one analog input always give 6 bytes. An unknown unit gives an empty answer.
QByteArray FieldbusSimulationData::readInputValues(int unit) const
{
    QByteArray out;
    const FieldbusNode *node = d->node(unit);
    if (!node)
        return out;
    for (const FieldbusValue *value : node->inputs) {
        // Without a cell the content is an invalid variant, which converts to 0 in both branches
        // below.
        const QVariant content = value->cell ? value->cell->data(Qt::EditRole) : QVariant();
        if (value->type == FieldbusValue::Analog) {
            bool ok = false;
            float number = content.toFloat(&ok);
            // "nan" and "inf" parse, but no simulated sensor delivers them.
            if (!ok || !std::isfinite(number))
                number = 0.0f;
            appendFloat(out, number);
        } else {
            // A switched-on cell holds true and is sent as 1. Larger numbers keep their low 16
            // bits, so 65537 is sent as 1.
            appendWord(out, quint16(content.toInt()));
        }
    }
    return out;
}

void FieldbusSimulationData::clearConfiguration()
{
    // Only built tables hold values: a second clear must not empty what
    // the first one saved.
    if (d->boardModel->rowCount() > 0 || d->fieldbusModel->columnCount() > 0) {
        // Saving must come before removeTables, because the keys are made from the names in the
        // board rows and from the header list, which it empties.
        saveBoardValues();
        saveFieldbusValues();
    }
    qDeleteAll(d->nodes);
    d->nodes.clear();
    d->nodesByUnit.clear();
    removeTables();
}

void FieldbusSimulationData::completeConfiguration()
{
    // A second completion rebuilds the tables instead of adding every
    // module a second time beside cells that no value feeds any more.
    if (d->boardModel->rowCount() > 0 || d->fieldbusModel->columnCount() > 0) {
        saveBoardValues();
        saveFieldbusValues();
        removeTables();
    }
    buildFieldbusColumns();
    // Cards appear in this fixed order, whatever order the units were described in. The names pass
    // through translateName because addBoardCard compares them with module names that were
    // translated in addModule.
    addBoardCard(translateName(QStringLiteral("BASECARD")));
    addBoardCard(translateName(QStringLiteral("IOCARD A")));
    addBoardCard(translateName(QStringLiteral("IOCARD B")));
    // Restoring needs the finished tables: names and positions form the keys, and the editable
    // flags select the cells.
    restoreBoardValues();
    restoreFieldbusValues();
}

// Empties both tables but keeps the nodes. The cell pointers are reset first, since the models
// delete their items and the next exchange would otherwise use freed cells. Until cells are bound
// again, inputs send 0.
void FieldbusSimulationData::removeTables()
{
    for (FieldbusNode *node : qAsConst(d->nodes)) {
        for (FieldbusValue *value : qAsConst(node->inputs))
            value->cell = nullptr;
        for (FieldbusValue *value : qAsConst(node->outputs))
            value->cell = nullptr;
    }
    d->boardModel->removeAllRows();
    d->fieldbusModel->setColumnCount(0);
    d->headers.clear();
}

void FieldbusSimulationData::buildFieldbusColumns()
{
    TableItemModel *model = d->fieldbusModel;
    // All columns at once: the item model moves every cell on each insert.
    int count = 0;
    for (const FieldbusNode *node : qAsConst(d->nodes)) {
        // The first module's kind decides for the whole node. The filling loop below must use the
        // same condition, or its column would run past the columns counted here.
        if (!node->modules.isEmpty() && node->modules.first()->kind == 1)
            count += node->modules.size();
    }
    // Starts one before the first new column, because the loop advances before it uses the column.
    int column = model->appendColumns(count) - 1;
    int maxRows = 0;
    for (const FieldbusNode *node : qAsConst(d->nodes)) {
        if (node->modules.isEmpty() || node->modules.first()->kind != 1)
            continue;
        for (const FieldbusModule *module : node->modules) {
            ++column;
            d->headers.append(module->name);
            model->setHeaderData(column, Qt::Horizontal, module->name);
            // All cells are locked first and bindCell then opens the input cells. The editable
            // flag thus marks exactly the cells whose values are saved and restored.
            for (int row = 0; row < FieldbusRows; ++row)
                model->setEditable(row, column, false);
            int row = 0;
            for (FieldbusChannel *channel : module->channels) {
                // The row advances only for a bound channel, so a code 6 channel leaves no gap.
                if (bindCell(model, row, column, channel))
                    ++row;
            }
            maxRows = qMax(maxRows, row);
            // The unused rest of the column shows as one cell.
            if (row < FieldbusRows)
                model->setData(row, column, FieldbusRows - row, TableItemModel::RowSpanRole);
        }
    }
    model->setProperty("maxRows", maxRows);
}

// Adds a title row and the channel rows for each card node whose first module has this name. If no
// node matches, the board table stays as it is.
void FieldbusSimulationData::addBoardCard(const QString &name)
{
    TableItemModel *model = d->boardModel;
    for (const FieldbusNode *node : qAsConst(d->nodes)) {
        if (node->modules.isEmpty() || node->modules.first()->kind != 2
            || node->modules.first()->name != name)
            continue;
        const int title = model->appendRows(1);
        model->setData(title, 0, name, Qt::EditRole);
        for (int column = 0; column < 2; ++column) {
            // Locked title cells are passed over when values are saved and restored.
            model->setEditable(title, column, false);
            model->setData(title, column, QColor(Qt::gray), Qt::BackgroundRole);
        }
        model->setData(title, 0, 2, TableItemModel::ColumnSpanRole);
        for (const FieldbusModule *module : node->modules) {
            for (FieldbusChannel *channel : module->channels) {
                // Checked before the row is added, as bindCell would refuse such a channel and
                // leave an empty row behind.
                if (channel->code < 7 || channel->code > LastChannelCode)
                    continue;
                const int row = model->appendRows(1);
                model->setData(row, 0, channel->name, Qt::EditRole);
                model->setEditable(row, 0, false);
                bindCell(model, row, 1, channel);
            }
        }
    }
}

// Ties a channel to one cell and returns whether it took the cell, which the fieldbus columns use
// to count rows.
bool FieldbusSimulationData::bindCell(TableItemModel *model, int row, int column, FieldbusChannel *channel)
{
    const int code = channel->code;
    if (code < 7 || code > LastChannelCode)
        return false;
    QStandardItem *cell = model->item(row, column);
    if (!cell)
        return false; // past the table's rows: the channel shows nowhere
    const bool switchCell = code <= 10;
    // Codes 9 and 10 have two values but get one cell. Code 9 binds its input, so its output is
    // read from the message but not shown; code 10 binds its output, so its input sends 0.
    const bool inputCell = code == 7 || code == 9 || code == 11;
    if (switchCell) {
        // Gives a switch a defined off state until a saved value replaces it. Analog cells stay
        // empty, which readInputValues sends as 0.
        cell->setData(false, Qt::EditRole);
        cell->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
    cell->setEditable(inputCell);
    if (inputCell)
        channel->input->cell = cell;
    else
        channel->output->cell = cell;
    return true;
}

void FieldbusSimulationData::saveBoardValues()
{
    // Entries from earlier tables are dropped, so only values of the tables being replaced can
    // come back.
    d->savedBoardValues.clear();
    const TableItemModel *model = d->boardModel;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->isEditable(row, 1))
            continue;
        const QString key = boardKey(model, row);
        d->savedBoardValues.insert(key, model->data(row, 1, Qt::EditRole));
    }
}

void FieldbusSimulationData::restoreBoardValues()
{
    TableItemModel *model = d->boardModel;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->isEditable(row, 1))
            continue;
        const QString key = boardKey(model, row);
        const auto saved = d->savedBoardValues.constFind(key);
        // A cell without a saved entry keeps the state bindCell gave it.
        if (saved != d->savedBoardValues.constEnd())
            model->setData(row, 1, *saved, Qt::EditRole);
    }
}

// Saves the user's entries of all columns; output cells are locked and therefore left out.
void FieldbusSimulationData::saveFieldbusValues()
{
    d->savedFieldbusValues.clear();
    const TableItemModel *model = d->fieldbusModel;
    for (int column = 0; column < model->columnCount(); ++column) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!model->isEditable(row, column))
                continue;
            const QString key = fieldbusKey(d->headers.value(column), row, column);
            d->savedFieldbusValues.insert(key, model->data(row, column, Qt::EditRole));
        }
    }
}

void FieldbusSimulationData::restoreFieldbusValues()
{
    TableItemModel *model = d->fieldbusModel;
    for (int column = 0; column < model->columnCount(); ++column) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!model->isEditable(row, column))
                continue;
            // Name, row and column must all match. If a module moves from column 2 to column 3,
            // its old entries are not found under the new key.
            const QString key = fieldbusKey(d->headers.value(column), row, column);
            const auto saved = d->savedFieldbusValues.constFind(key);
            if (saved != d->savedFieldbusValues.constEnd())
                model->setData(row, column, *saved, Qt::EditRole);
        }
    }
}
