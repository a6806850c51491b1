/*
 * Shows the parameters of one block as a table and carries edits back into the block. Setting a
 * block takes a snapshot of its values, rebuilds the rows and then fills the value cells from the
 * block's parameter map. Typed edits and the two selection dialogs change that map first and then
 * refill the cells, so the map is the source and the table its view. A table row number is also
 * the position in the map, which is why invisible parameters keep a row. The item model's change
 * signal is cut while code writes cells, and refilling the values connects it again.
 */
#include "graphparameter.h"

#include "dialogselectblock.h"
#include "dialogselectparameter.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "qoxwidget.h"
#include "simulation.h"
#include "description.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

// Blocks of this type number or above are left out of the value exchange with the simulation.
const int kStructureType = 10000;
const int kOffValue = -32000;
// The order is fixed: the constructor hides column 0, header rows span from column 1, and
// slotSetCursor() goes to column 3.
const char *const kColumns[] = {"Ident", "Name", "Text", "Value", "Range"};

// Compares the value as text, so that it may be stored as a number or a string.
bool isOff(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    if (text.toInt(&ok) == kOffValue && ok)
        return true;
    // Catalog defaults may carry decimals ("-32000.0"): the same off value.
    const double number = QLocale::c().toDouble(text, &ok);
    return ok && number == double(kOffValue);
}

// A "short" with 2 decimals is no fraction here but a packed date, which dateText() unpacks.
bool isDate(const DescriptionEntry &entry)
{
    return entry.dataType == QLatin1String("short") && entry.decimals == 2;
}

// Entries that point to another block or to a parameter; their cells get a button and show a name
// in place of the stored identifier.
bool isReference(const DescriptionEntry &entry)
{
    return entry.databaseAux == QLatin1String("BlockNo") || entry.databaseAux == QLatin1String("ParaId");
}

// Most catalogs give a parameter no short name; its key, which the block
// help lists as the parameter's name, names it then.
QString parameterName(const QString &key, const QString &shortText)
{
    return shortText.isEmpty() ? key : shortText;
}

// A line of the project model's parameter or signal lists, with its name
// field filled as the table fills its Name column.
QString choiceLine(const QString &prefix, const QString &line)
{
    QStringList fields = line.split(QLatin1Char(';'));
    // Header lines carry "h" in field 2 and keep their text; a line with fewer than five fields
    // has no name field to fill.
    if (fields.size() > 4 && fields.at(2) != QLatin1String("h"))
        fields[4] = parameterName(fields.at(0), fields.at(4));
    return prefix + fields.join(QLatin1Char(';'));
}

// The user's locale without group separators, so that "1.5" is no German
// "15" and falls through to the C locale.
QLocale valueLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Unreadable text gives 0. With a German locale "1,5" is read directly, while "1.5" fails there
// and gives 1.5 only with cFallback.
float readFloat(const QLocale &locale, const QString &text, bool cFallback)
{
    bool ok = false;
    float value = locale.toFloat(text, &ok);
    if (!ok && cFallback)
        value = QLocale::c().toFloat(text, &ok);
    return ok ? value : 0.0f;
}

// At least the entry's decimals, and as many as the value needs to show
// its 6 significant digits (8 for small numbers).
QString floatText(const QLocale &locale, const QString &text, int decimals)
{
    const float value = readFloat(locale, text, true);
    const QString g = QLocale::c().toString(double(value), 'g', 6);
    int extra = 0;
    // The exponent tests must come before the point test: "1.5e+06" also has a point, and its tail
    // "5e+06" would count as five decimals. For 0.125 with one decimal set, three decimals are
    // found and shown.
    if (g.contains(QLatin1String("e-")))
        extra = 8;
    else if (g.contains(QLatin1Char('e')))
        extra = 0;
    else if (g.contains(QLatin1Char('.')))
        extra = g.size() - g.lastIndexOf(QLatin1Char('.')) - 1;
    return locale.toString(double(value), 'f', std::max(decimals, extra));
}

// Day in the low 5 bits, month in the next 4, years since 2000 in the top 7: 12399 is 24 * 512 + 3
// * 32 + 15 and gives "15.03.2024". The mask makes a negative short readable too, which is how
// years from 2064 on are stored.
QString dateText(const QVariant &value)
{
    const int v = value.toInt() & 0xFFFF;
    return QStringLiteral("%1.%2.%3")
        .arg(v & 31, 2, 10, QLatin1Char('0'))
        .arg((v >> 5) & 15, 2, 10, QLatin1Char('0'))
        .arg((v >> 9) + 2000, 4, 10, QLatin1Char('0'));
}

} // namespace

GraphParameter::GraphParameter(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("GraphParameter"));
    m_itemModel = new QoxStandardItemModel(0, 5, this);
    for (int column = 0; column < 5; ++column)
        m_itemModel->setColumnName(column, QLatin1String(kColumns[column]));
    m_itemModel->setHorizontalHeaderLabels({tr("Ident"), tr("Name"), tr("Beschreibung"), tr("Wert"), tr("Bereich")});
    setModel(m_itemModel);
    // The Ident column holds the parameter keys as data and is not meant for display.
    hideColumn(0);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    m_delegate = new QoxTableViewItemDelegate(this);
    setItemDelegate(m_delegate);
    connectApplication();
    connect(m_delegate, &QoxTableViewItemDelegate::userButtonClicked, this, &GraphParameter::slotUserButtonClicked);
    QoxWidget::restoreWindowSettings(this, QString(), false);
}

GraphParameter::~GraphParameter()
{
    on_saveView();
}

// The application object broadcasts models and refreshes; a program or test
// without it simply has nothing to connect.
void GraphParameter::connectApplication()
{
    QObject *app = QCoreApplication::instance();
    if (!app)
        return;
    // The application's class is unknown here, so its signals and slots are looked up by signature
    // text. Checking first avoids Qt's warning about a connection that cannot be made.
    const QMetaObject *meta = app->metaObject();
    if (meta->indexOfSignal("updateView(QObject*)") >= 0)
        connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    if (meta->indexOfSignal("setModel(ProjectModel*)") >= 0)
        connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    if (meta->indexOfSlot("slotDataChanged(QObject*)") >= 0)
        connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

// Called repeatedly, even twice within one slotUpdateView(); the unique connection keeps an edit
// from reaching onItemChanged() more than once.
void GraphParameter::connectItemChanged()
{
    connect(m_itemModel, &QStandardItemModel::itemChanged, this, &GraphParameter::onItemChanged,
            Qt::UniqueConnection);
}

// Needed before code writes cells: setData() emits itemChanged, and onItemChanged() would store
// display text such as "---" in the block as if the user had typed it.
void GraphParameter::disconnectItemChanged()
{
    disconnect(m_itemModel, &QStandardItemModel::itemChanged, this, &GraphParameter::onItemChanged);
}

// Makes a block the shown one; null empties the snapshot and, once a model is set, the table.
// save() must run before slotUpdateView(), so that the snapshot holds the values from before the
// exchange with the simulation.
void GraphParameter::slotSetBlock(GraphModelBlock *block)
{
    m_block = block;
    if (block) {
        Simulation *simulation = block->simulation;
        // A block without a simulation of its own uses the one of its description.
        if (!simulation && block->description)
            simulation = block->description->simulation();
        if (simulation)
            simulation->setToolBlock(block->type);
        if (QWidget *window = parentWidget()) {
            // The block's text is added in quotes only if it differs from the type text: "Add"
            // with the text "Sum1" gives ' - Add "Sum1"'.
            const QString suffix = block->typeText == block->text
                ? QStringLiteral(" - %1").arg(block->typeText)
                : QStringLiteral(" - %1 ").arg(block->typeText) + QLatin1Char('"') + block->text + QLatin1Char('"');
            window->setWindowTitle(window->windowTitle() + suffix);
        }
    }
    m_edited = false;
    save();
    slotUpdateView(nullptr);
}

// Rebuilds all rows. A broadcast sent by this table itself is ignored; null as sender forces the
// rebuild. Without a block the table stays empty and the change signal disconnected.
void GraphParameter::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_model)
        return;
    disconnectItemChanged();
    m_itemModel->removeRows(0, m_itemModel->rowCount());
    if (!m_block)
        return;
    const Qox_Map<DescriptionEntry> &parameter = m_block->parameter;
    for (int row = 0; row < parameter.count(); ++row) {
        const DescriptionEntry &entry = parameter.valueList.at(row);
        QList<QStandardItem *> cells;
        for (int column = 0; column < 5; ++column)
            cells.append(new QStandardItem);
        // The row has to be in the model before its cells are filled, because the index lookups
        // below find only existing rows.
        m_itemModel->appendRow(cells);
        m_itemModel->setData(m_itemModel->index(row, QStringLiteral("Ident")), parameter.keyList.at(row));
        m_itemModel->setData(m_itemModel->index(row, QStringLiteral("Name")),
                             parameterName(parameter.keyList.at(row), entry.shortText));
        m_itemModel->setData(m_itemModel->index(row, QStringLiteral("Text")), entry.toolText);
        const QModelIndex value = m_itemModel->index(row, QStringLiteral("Value"));
        // A header row shows its text in the Name column, spanned over the remaining columns and
        // set in bold.
        if (entry.dataType == QLatin1String("header")) {
            // If the first row is a header, the initial cursor goes to row 1. An enum or reference
            // in the cursor row sets -1 instead, and slotSetCursor() then does nothing.
            if (row == 0)
                m_cursorRow = 1;
            const QModelIndex name = m_itemModel->index(row, QStringLiteral("Name"));
            m_itemModel->setData(name, entry.toolText);
            setSpan(row, 1, 1, m_itemModel->columnCount() - 1);
            QFont font = qvariant_cast<QFont>(m_itemModel->index(row, QStringLiteral("Text")).data(Qt::FontRole));
            font.setWeight(75);
            m_itemModel->setData(name, font, Qt::FontRole);
        } else if (entry.dataType == QLatin1String("enum")) {
            // The map built from the range goes to the delegate in its own role; the cell's value
            // stays the numeric code.
            m_itemModel->setData(value, QoxTableViewItemDelegate::codeMap(entry.range),
                                 QoxTableViewItemDelegate::CodeMapRole);
            if (row == m_cursorRow)
                m_cursorRow = -1;
        } else if (isReference(entry)) {
            m_itemModel->setData(value, true, QoxTableViewItemDelegate::ButtonCellRole);
            if (row == m_cursorRow)
                m_cursorRow = -1;
        }
        m_itemModel->setItemState(m_itemModel->index(row, QStringLiteral("Range")), 0);
    }
    // The exchange comes before updateParameterValues(), so that the cells show the values as they
    // are after it.
    if (m_block->type < kStructureType) {
        m_block->setAllSimulationValues();
        m_block->getAllSimulationValues();
    }
    updateParameterValues();
    connectItemChanged();
}

// Text that is no UUID, such as "---", gives a null id and so nullptr without a search.
GraphModelBlock *GraphParameter::findProjectBlock(const QString &identifier) const
{
    GraphModelBlock *root = m_model ? m_model->rootBlock() : nullptr;
    const QUuid id(identifier);
    return root && !id.isNull() ? root->findChild(id) : nullptr;
}

// Refills the Value and Range cells from the parameter map and leaves the rows themselves in
// place. It ends with the change signal connected, which its callers count on.
void GraphParameter::updateParameterValues()
{
    disconnectItemChanged();
    if (m_block) {
        const QLocale locale = valueLocale();
        const bool debugging = property("debugMode").toInt() != 0;
        // Set by the BlockNo row and used by the ParaId rows after it, so BlockNo has to come
        // first in the parameter map.
        GraphModelBlock *referenced = nullptr;
        const int rows = std::min(m_itemModel->rowCount(), m_block->parameter.count());
        for (int row = 0; row < rows; ++row) {
            // A copy: the pass may write the reference entries of the map.
            const DescriptionEntry entry = m_block->parameter.valueList.at(row);
            const QModelIndex name = m_itemModel->index(row, QStringLiteral("Name"));
            const QModelIndex text = m_itemModel->index(row, QStringLiteral("Text"));
            const QModelIndex value = m_itemModel->index(row, QStringLiteral("Value"));
            const QModelIndex range = m_itemModel->index(row, QStringLiteral("Range"));
            // An invisible parameter is blanked, not removed, since the row number must go on
            // matching the map position.
            if (!entry.visible) {
                m_itemModel->setItemState(name, 2);
                m_itemModel->setItemState(text, 2);
                m_itemModel->setData(value, QString());
                m_itemModel->setData(range, QString());
                m_itemModel->setItemState(value, 3);
                continue;
            }
            m_itemModel->setItemState(name, 0);
            m_itemModel->setItemState(text, 0);
            QString shown = entry.value.toString();
            // Set once the text is complete; the number formatting below would turn a name or
            // "---" into 0.
            bool final = false;
            if (entry.databaseAux == QLatin1String("BlockNo")) {
                referenced = findProjectBlock(shown);
                if (referenced) {
                    shown = referenced->text;
                } else {
                    // The referenced block is not in the project: both references are reset in the
                    // map itself, and a ParaId row further down already reads the new value.
                    shown = QStringLiteral("---");
                    m_block->parameter.value(QStringLiteral("BlockNo")).value = shown;
                    m_block->parameter.value(QStringLiteral("ParaId")).value = shown;
                }
                final = true;
            } else if (entry.databaseAux == QLatin1String("ParaId")) {
                if (shown != QLatin1String("---")) {
                    // Drops the two-character prefix: "p#Kp" becomes "Kp", which is then replaced
                    // by the short name if the referenced block has such a parameter. Without a
                    // referenced block the key itself is shown.
                    shown = shown.mid(2);
                    if (referenced) {
                        if (referenced->parameter.contains(shown))
                            shown = parameterName(shown, referenced->parameter.value(shown).shortText);
                    } else if (shown.isEmpty()) {
                        shown = QStringLiteral("---");
                    }
                }
                final = true;
            }
            // Tested after the references, so the off value overrides whatever was chosen above;
            // "--" means off, "---" means no reference.
            if (isOff(entry.value)) {
                shown = QStringLiteral("--");
                final = true;
            } else if (isDate(entry)) {
                shown = dateText(entry.value);
            }
            if (!final) {
                // Text is shown unchanged and dates are already formatted; the other types are
                // shown as whole numbers.
                if (entry.dataType == QLatin1String("float"))
                    shown = floatText(locale, shown, entry.decimals);
                else if (entry.dataType != QLatin1String("text") && !isDate(entry))
                    shown = QString::number(shown.toInt());
            }
            m_itemModel->setData(value, shown);
            const bool editable = m_editEnabled && entry.editable;
            // Enums, dates and references show no range, and neither does a parameter that cannot
            // be edited.
            const bool noRange = entry.dataType == QLatin1String("enum") || isDate(entry) || isReference(entry);
            m_itemModel->setData(range, !noRange && editable ? entry.range : QString());
            // State 1 marks an editable value. In debug mode the entry must also allow editing
            // there, though its range stays visible.
            m_itemModel->setItemState(value, editable && (!debugging || entry.editableDebug) ? 1 : 0);
        }
    }
    connectItemChanged();
    // Only the first fill places the cursor; later refreshes leave the user's current cell alone.
    if (m_firstUpdate) {
        m_firstUpdate = false;
        QTimer::singleShot(100, this, &GraphParameter::slotSetCursor);
    }
}

// Takes an edit from the table into the parameter map, passes it to the simulation for blocks
// below kStructureType and refills the cells. The checks that return early stand before the
// disconnect, because only updateParameterValues() at the end connects the signal again.
void GraphParameter::onItemChanged(QStandardItem *item)
{
    if (!item || !m_block)
        return;
    const int row = item->row();
    if (row < 0 || row >= m_block->parameter.count())
        return;
    disconnectItemChanged();
    const QModelIndex valueIndex = m_itemModel->index(row, QStringLiteral("Value"));
    QString text = valueIndex.data(Qt::EditRole).toString();
    DescriptionEntry &entry = m_block->parameter.valueList[row];
    if (entry.dataType == QLatin1String("float")) {
        // Typing "--" enters the off value: it is stored as "-32000" and shown as "--" again.
        if (text.trimmed() == QLatin1String("--"))
            text = QString::number(kOffValue);
        // The C locale is tried only for text with a point, so a German user may enter "1.5" or
        // "1,5" and both are stored as "1.5".
        const float number = readFloat(valueLocale(), text, text.contains(QLatin1Char('.')));
        text = QString::number(double(number), 'g', 6);
        m_itemModel->setData(valueIndex, text);
    }
    entry.value = text;
    if (m_block->type < kStructureType) {
        if (m_block->type == 130 && row == 0 && m_model && m_model->graphModel()) {
            // Parameter references that the new block type lacks are reset.
            const int type = text.toInt();
            // The references live under the keys ParaId1 to ParaId12; a negative index means the
            // type has no such parameter.
            for (int k = 1; k <= 12; ++k) {
                DescriptionEntry &reference = m_block->parameter.value(QStringLiteral("ParaId%1").arg(k));
                if (m_model->graphModel()->parameterIndex(type, reference.value.toString()) < 0)
                    reference.value = QStringLiteral("---");
            }
        }
        const DescriptionEntry copy = m_block->parameter.valueList.at(row);
        // Only the edited entry is written, but all values are read back, so the refill below also
        // shows entries that changed along with it.
        m_block->setSimulationValue(copy, copy.targetIndex);
        m_block->getAllSimulationValues();
    }
    updateParameterValues();
    markChanged();
    emit parameterChanged();
}

// The row's databaseAux decides which dialog opens; rows of other kinds ignore the click.
void GraphParameter::slotUserButtonClicked(QModelIndex &index)
{
    if (!m_block || !m_model || !m_itemModel->itemFromIndex(index))
        return;
    const int row = index.row();
    if (row < 0 || row >= m_block->parameter.count())
        return;
    const QString aux = m_block->parameter.valueList.at(row).databaseAux;
    if (aux == QLatin1String("BlockNo"))
        chooseBlock(row);
    else if (aux == QLatin1String("ParaId"))
        chooseParameter(row);
}

// Lets the user pick the block a reference points to and keeps BlockNo and ParaId consistent with
// each other. Cancelling changes nothing.
void GraphParameter::chooseBlock(int row)
{
    auto dialog = new DialogSelectBlock(this);
    dialog->graphModel = m_model->graphModel();
    dialog->selection = m_block->parameter.valueList.at(row).value.toString();
    if (dialog->exec() != QDialog::Accepted)
        return;
    DescriptionEntry &blockNo = m_block->parameter.value(QStringLiteral("BlockNo"));
    DescriptionEntry &paraId = m_block->parameter.value(QStringLiteral("ParaId"));
    GraphModelBlock *chosen = findProjectBlock(dialog->selection);
    // A selection that matches no project block clears both references.
    if (!chosen) {
        blockNo.value = QStringLiteral("---");
        paraId.value = QStringLiteral("---");
    } else {
        // Choosing the same block again returns early, since going on would replace the chosen
        // parameter with the first one.
        if (blockNo.value.toString() == dialog->selection)
            return;
        blockNo.value = dialog->selection;
        // The first parameter of the chosen block; a block with headers
        // only offers none.
        QString first = QStringLiteral("---");
        // Field 0 of a line is the key and field 2 is "h" for headers: after a header line,
        // "Kp;...;float;..." gives "p#Kp".
        for (const QString &line : m_model->parameterList(chosen->type, false)) {
            if (line.section(QLatin1Char(';'), 2, 2) != QLatin1String("h")) {
                first = QStringLiteral("p#") + line.section(QLatin1Char(';'), 0, 0);
                break;
            }
        }
        paraId.value = first;
    }
    updateParameterValues();
    markChanged();
}

// Offers the parameters and signals of a block type. Type 129 takes that type from the block
// referenced by BlockNo, type 130 from its own BlockTyp entry; without a type no dialog opens.
void GraphParameter::chooseParameter(int row)
{
    const int blockType = m_block->type;
    if (blockType != 129 && blockType != 130)
        return;
    int type = 0;
    if (blockType == 129) {
        const GraphModelBlock *referenced =
            findProjectBlock(m_block->parameter.value(QStringLiteral("BlockNo")).value.toString());
        type = referenced ? referenced->type : 0;
    } else {
        type = m_block->parameter.value(QStringLiteral("BlockTyp")).value.toInt();
    }
    if (type == 0)
        return;
    auto dialog = new DialogSelectParameter(this);
    if (blockType == 130) {
        dialog->entries.append(QStringLiteral("e#---"));
        dialog->entries.append(QStringLiteral("headerParameter;%1;h;header").arg(tr("Parameter")));
    }
    // The prefix tells parameters ("p#") from signals ("s#") in the stored selection;
    // updateParameterValues() removes it for display.
    for (const QString &line : m_model->parameterList(type, false))
        dialog->entries.append(choiceLine(QStringLiteral("p#"), line));
    const QStringList signalLines = m_model->signalList(type, true);
    // The heading for signals is added only if there are any.
    if (!signalLines.isEmpty()) {
        dialog->entries.append(QStringLiteral("headerBlockData;%1;h;header").arg(tr("Blockdaten")));
        for (const QString &line : signalLines)
            dialog->entries.append(choiceLine(QStringLiteral("s#"), line));
    }
    // For type 130 the key follows from the row, row 3 giving "ParaId3". This holds as long as the
    // block type is in row 0 and the references follow in order.
    const QString key = blockType == 129 ? QStringLiteral("ParaId") : QStringLiteral("ParaId%1").arg(row);
    dialog->selection = m_block->parameter.value(key).value.toString();
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_block->parameter.value(key).value = dialog->selection;
    updateParameterValues();
    markChanged();
}

// The two flags differ in how long they last: apply() clears m_changed, while m_edited stays set
// until slotSetBlock().
void GraphParameter::markChanged()
{
    m_changed = true;
    m_edited = true;
}

// Runs from a timer, so the rows may have changed since it was started; hence the range check.
void GraphParameter::slotSetCursor()
{
    if (m_cursorRow >= 0 && m_cursorRow < m_itemModel->rowCount())
        setCurrentIndex(m_itemModel->index(m_cursorRow, 3));
}

// Copies the values in map order, without keys; restore() puts them back by position.
void GraphParameter::save()
{
    m_snapshot.clear();
    if (!m_block)
        return;
    for (const DescriptionEntry &entry : m_block->parameter.valueList)
        m_snapshot.append(entry.value);
}

// Does nothing if the number of parameters no longer matches the snapshot, as values could land in
// the wrong entries. Only the map is written; the cells follow with the next refill.
void GraphParameter::restore()
{
    if (!m_block || m_snapshot.isEmpty() || m_snapshot.size() != m_block->parameter.count())
        return;
    for (int i = 0; i < m_snapshot.size(); ++i)
        m_block->parameter.valueList[i].value = m_snapshot.at(i);
}

// The snapshot is kept, so restore() can still go back to the values of the last save().
void GraphParameter::apply()
{
    if (m_model)
        m_model->downloadParameter(m_block);
    m_changed = false;
}

void GraphParameter::on_saveView()
{
    QoxWidget::saveWindowSettings(this, QString(), false);
}

// The settings are restored before the base class shows the table, so it appears with them in
// place.
void GraphParameter::setVisible(bool visible)
{
    QoxWidget::restoreWindowSettings(this, QString(), false);
    QTableView::setVisible(visible);
}

// Sends the help key "<type>;<row>", for example "130;2"; if there is no current cell, the row is
// -1.
void GraphParameter::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_block)
        emit setHelp(QStringLiteral("%1;%2").arg(m_block->type).arg(current.row()));
}
