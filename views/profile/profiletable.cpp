/*
 * Shows one node of a profile as a table and writes edits back into it. slotSetParentNode lays out
 * the columns for the node type, slotUpdateView fills the cells, and slotItemChanged stores an
 * edited cell, announces the change and fills the table again. Filling changes items too, so the
 * itemChanged connection is cut for its duration. The project model has to be set before a node is
 * chosen, as the profile's index is looked up at that moment.
 */
#include "profiletable.h"

#include "graphsignalbus.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>

#include <cmath>

namespace {

// At this row the table stops growing, and its type cell gets a different state and a tooltip
// naming the limit.
const int LastRow = ProfileModel::MaxSegments - 1;

// Internal column keys, not translated, because slotItemChanged picks the segment field by them.
// Their order must match the translated header labels in slotSetParentNode.
const QStringList &segmentColumns()
{
    static const QStringList names{"Type",   "Setpoint", "Time",   "Gradient", "Track1",
                                   "Track2", "Track3",   "Track4", "Track5",   "Track6"};
    return names;
}

// States of Setpoint, Time and Gradient by segment type; 0 leaves a cell
// as the fill set it.
struct TypeStates
{
    int setpoint;
    int time;
    int gradient;
};

// RampTime gives {1, 1, 2} and RampGradient {1, 2, 1}: time and gradient swap states depending on
// which of them defines the ramp. An unknown type sets a state for the gradient alone.
TypeStates statesOf(int type)
{
    switch (type) {
    case ProfileModel::Start:
        return {1, 3, 3};
    case ProfileModel::RampTime:
        return {1, 1, 2};
    case ProfileModel::RampGradient:
        return {1, 2, 1};
    case ProfileModel::Step:
        return {1, 3, 3};
    case ProfileModel::Dwell:
        return {3, 1, 3};
    case ProfileModel::End:
        return {3, 3, 3};
    default:
        return {0, 0, 2};
    }
}

// A typed number, with a point or in the tool's language ("12,5" in
// German); what is not one counts as 0.
double numberOf(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    // The form with a point goes first, so "1.234" stays 1.234 even where the point groups
    // thousands. "12,5" fails here and is read by the locale below.
    double number = text.toDouble(&ok);
    if (!ok)
        number = QLocale().toDouble(text, &ok);
    // "inf" and "nan" parse without error, so the finite check is what turns them into 0.
    return ok && std::isfinite(number) ? number : 0.0;
}

} // namespace

ProfileTable::ProfileTable(QWidget *parent)
    : QTableView(parent)
{
    m_model = new QoxStandardItemModel(0, 1, this);
    setModel(m_model);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new QoxTableViewItemDelegate(this));

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    // The table sends itself along with its edits; slotUpdateView uses that sender to skip updates
    // the table caused.
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));

    // Translated once, with the catalogue of the moment.
    m_startList.insert(tr("Start"), int(ProfileModel::Start));
    // The choices for rows after the first, which offers Start alone. Step and Dwell are not in
    // the list, though statesOf knows them.
    m_segmentList.insert(tr("Rampe - Zeit"), int(ProfileModel::RampTime));
    m_segmentList.insert(tr("Rampe - Gradient"), int(ProfileModel::RampGradient));
    m_segmentList.insert(tr("Ende"), int(ProfileModel::End));
}

void ProfileTable::slotSetModel(ProjectModel *model)
{
    m_projectModel = model;
}

void ProfileTable::slotSetParentNode(int nodeType, ProfileModel::Profile *profile)
{
    m_nodeType = nodeType;
    m_profile = profile;
    // clear() drops items, headers and columns, so the layout below starts from nothing whichever
    // node was shown before.
    m_model->clear();
    m_model->setRowCount(0);
    m_model->setColumnCount(0);
    if (nodeType == 2) {
        m_model->setColumnCount(2);
        m_model->setColumnName(0, QStringLiteral("Name"));
        m_model->setColumnName(1, QStringLiteral("Value"));
        m_model->setHorizontalHeaderLabels({tr("Name"), tr("Wert")});
    } else if (nodeType == 3) {
        const QList<ProfileModel::Profile *> profiles =
            m_projectModel ? m_projectModel->profileModel()->profileList() : QList<ProfileModel::Profile *>();
        const int at = profiles.indexOf(profile);
        // A profile missing from the list gets the index just past its end: 3 when there are three
        // profiles.
        m_profileIndex = at >= 0 ? at : profiles.size();
        const QStringList &names = segmentColumns();
        m_model->setColumnCount(names.size());
        for (int column = 0; column < names.size(); ++column)
            m_model->setColumnName(column, names.at(column));
        m_model->setHorizontalHeaderLabels(
            {tr("Typ"), tr("Sollwert"), tr("Zeit"), tr("Gradient"), "1", "2", "3", "4", "5", "6"});
    }
    // Row headers number the segments from 0; the header data does without them.
    verticalHeader()->setVisible(nodeType == 3);
    slotUpdateView(nullptr);
}

void ProfileTable::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_projectModel)
        return;
    // Each setData below can emit itemChanged. Left connected, the fill would be taken for user
    // edits, and slotItemChanged would call back into this method.
    disconnect(m_model, &QStandardItemModel::itemChanged, this, &ProfileTable::slotItemChanged);
    if (m_nodeType == 2 && m_profile) {
        updateHeader();
    } else if (m_nodeType == 3 && m_profile) {
        // Runs before counting and filling, so both work on what it leaves in the profile.
        m_profile->updateValues();
        const int n = m_projectModel->profileModel()->usedSegmentCount(m_profileIndex);
        const int r = m_model->rowCount();
        // With 3 rows and 5 used segments, rows 3 and 4 are appended; the other way round those
        // two are removed. Rows in between keep their items and are merely refilled.
        if (n > r && r <= LastRow) {
            // Rows of empty cells: a cell becomes checkable only once it is there.
            for (int row = r; row < n; ++row) {
                QList<QStandardItem *> cells;
                for (int column = 0; column < m_model->columnCount(); ++column)
                    cells.append(new QStandardItem);
                m_model->appendRow(cells);
            }
        }
        else if (n < r)
            m_model->removeRows(n, r - n);
        updateSegments();
        // Sent after the fill, so the plot draws the updated values.
        emit setParentNode(3, m_profile);
    }
    // The connection comes back even if no branch above ran. UniqueConnection prevents a second
    // one, should a receiver of setParentNode have led to another fill meanwhile.
    connect(m_model, &QStandardItemModel::itemChanged, this, &ProfileTable::slotItemChanged,
            Qt::UniqueConnection);
}

void ProfileTable::updateHeader()
{
    const QList<ProfileModel::Parameter> &header = m_profile->header;
    // Rows are inserted on the first fill after a node was chosen; later fills overwrite them.
    if (m_model->rowCount() == 0)
        m_model->insertRows(0, header.size());
    for (int i = 0; i < header.size() && i < m_model->rowCount(); ++i) {
        const QModelIndex name = m_model->index(i, QStringLiteral("Name"));
        const QModelIndex value = m_model->index(i, QStringLiteral("Value"));
        m_model->setData(name, header.at(i).title);
        m_model->setData(value, header.at(i).value);
        m_model->setItemState(name, 0);
        m_model->setItemState(value, 1);
    }
}

void ProfileTable::updateSegments()
{
    QList<ProfileModel::Segment> &segments = m_profile->segments;
    // This shortens the profile itself, not just the view. The segment that is now last becomes
    // End, so the profile still closes properly.
    if (segments.size() > ProfileModel::MaxSegments) {
        segments.erase(segments.begin() + ProfileModel::MaxSegments, segments.end());
        segments.last().type = ProfileModel::End;
    }
    const QString limit = tr("Die maximale Anzahl von %1 Segmenten ist erreicht.").arg(ProfileModel::MaxSegments);
    for (int i = 0; i < segments.size() && i < m_model->rowCount(); ++i) {
        const ProfileModel::Segment &segment = segments.at(i);
        m_model->setHeaderData(i, Qt::Vertical, QString::number(i));
        const QModelIndex type = m_model->index(i, QStringLiteral("Type"));
        const QModelIndex setpoint = m_model->index(i, QStringLiteral("Setpoint"));
        const QModelIndex time = m_model->index(i, QStringLiteral("Time"));
        const QModelIndex gradient = m_model->index(i, QStringLiteral("Gradient"));
        // The first row is offered Start, all others the ramps and End.
        m_model->setData(type, i == 0 ? m_startList : m_segmentList, QoxTableViewItemDelegate::CodeMapRole);
        if (i == LastRow) {
            m_model->setData(type, limit, Qt::ToolTipRole);
            m_model->setItemState(type, 2);
        } else {
            m_model->setItemState(type, 1);
        }
        for (int track = 0; track < 6; ++track)
            m_model->setCheckable(m_model->index(i, QStringLiteral("Track%1").arg(track + 1)), true);

        m_model->setData(type, segment.type);
        // Six significant digits are shown: 1234.567 appears as 1234.57, while the segment keeps
        // its full value until the cell is edited.
        m_model->setData(setpoint, QString::number(segment.setpoint, 'g', 6));
        // The fraction is cut for display, so 90.7 is formatted as 90.
        m_model->setData(time, ProfileModel::timeToString(std::trunc(segment.time)));
        m_model->setData(gradient, QString::number(segment.gradient, 'g', 6));
        for (int track = 0; track < 6; ++track) {
            const QModelIndex cell = m_model->index(i, QStringLiteral("Track%1").arg(track + 1));
            // The size is checked first because testBit must not be asked for a bit beyond the
            // array.
            m_model->setData(cell, segment.tracks.size() > track && segment.tracks.testBit(track));
            m_model->setItemState(cell, 1);
        }
        m_model->setItemState(gradient, 2);

        const TypeStates states = statesOf(segment.type);
        // 0 means that the type has no say here, so the cell keeps its state.
        if (states.setpoint)
            m_model->setItemState(setpoint, states.setpoint);
        if (states.time)
            m_model->setItemState(time, states.time);
        m_model->setItemState(gradient, states.gradient);
        // Replaces the state 1 or 2 set for the type cell further up.
        if (segment.type == ProfileModel::Start)
            m_model->setItemState(type, 2);
        if (segment.type == ProfileModel::End)
            break;
    }
}

void ProfileTable::slotItemChanged(QStandardItem *item)
{
    if (!item || !m_profile)
        return;
    const QString column = m_model->columnName(item->column());
    const int row = item->row();
    if (m_nodeType == 2) {
        if (row >= m_profile->header.size())
            return;
        m_profile->header[row].value = m_model->index(row, QStringLiteral("Value")).data(Qt::DisplayRole).toString();
    } else if (m_nodeType == 3) {
        // Rows beyond the profile's segments carry nothing to edit.
        if (row >= m_profile->segments.size())
            return;
        ProfileModel::Segment &segment = m_profile->segments[row];
        const QVariant value = item->data(Qt::EditRole);
        if (column == QLatin1String("Type")) {
            segment.type = value.toInt();
        } else if (column == QLatin1String("Setpoint")) {
            segment.setpoint = numberOf(value);
        } else if (column == QLatin1String("Time")) {
            segment.time = ProfileModel::stringToTime(value.toString());
        } else if (column == QLatin1String("Gradient")) {
            // The gradient is stored without its sign: -2.5 becomes 2.5.
            segment.gradient = std::fabs(numberOf(value));
        } else if (column.startsWith(QLatin1String("Track"))) {
            // "Track3" leaves "3" after the five letters, hence bit 2.
            const int bit = column.mid(5).toInt() - 1;
            if (bit >= 0 && bit < 6) {
                // Growing the array keeps the bits already set and adds cleared ones, so a short
                // array loses nothing.
                if (segment.tracks.size() < 8)
                    segment.tracks.resize(8);
                segment.tracks.setBit(bit, value.toBool());
            }
        } else {
            // An unknown column ends here without reporting a change.
            return;
        }
    } else {
        return;
    }
    emit dataChanged(this);
    // An update sent with this table as sender is skipped, so the table fills itself. This also
    // replaces raw input by the stored value: "abc" in the setpoint cell turns into 0.
    slotUpdateView(nullptr);
}
