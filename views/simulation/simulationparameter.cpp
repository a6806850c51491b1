/*
 * Builds a four-row table and keeps it in step with the simulation in both directions. A
 * one-second timer, started by the first model broadcast, reads run time, run flag and limit into
 * the value column; an edit writes run flag, cycle interval and limit back. The refresh cuts the
 * item signal while it writes, so its own changes do not count as edits. The speed is written but
 * not read back.
 */
#include "simulationparameter.h"

#include "graphsignalbus.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTime>
#include <QTimer>

namespace {

constexpr int RowHeight = 20;
constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;

} // namespace

SimulationParameter::SimulationParameter(QWidget *parent)
    : QTableView(parent)
{
    items = new QoxStandardItemModel(4, 2, this);
    items->setHorizontalHeaderLabels({tr("Name"), tr("Wert")});
    const QString names[] = {tr("Laufzeit"), tr("Aktiv"), tr("Geschwindigkeit"), tr("Laufzeitbegrenzung")};
    for (int row = 0; row < 4; ++row)
        items->setData(items->index(row, 0), names[row], Qt::EditRole);

    setModel(items);
    setColumnWidth(0, 100);
    setColumnWidth(1, 100);
    QHeaderView *rows = verticalHeader();
    // The least section size follows the font and may exceed the 20 px rows.
    rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), RowHeight));
    rows->setDefaultSectionSize(RowHeight);
    rows->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new QoxTableViewItemDelegate(this));

    for (int row = 0; row < 4; ++row)
        items->setItemState(items->index(row, 0), 0);
    items->setItemState(items->index(RowTime, 1), 0);
    items->setItemState(items->index(RowActive, 1), 1);
    items->setItemState(items->index(RowSpeed, 1), 1);
    items->setItemState(items->index(RowLimit, 1), 1);
    items->setCheckable(items->index(RowActive, 1), true);
    items->setData(items->index(RowActive, 1), true, Qt::EditRole);
    QVariantMap speeds;
    for (const int speed : {1, 2, 5, 10, 20, 50})
        speeds.insert(QStringLiteral("%1:1").arg(speed), speed);
    items->setData(items->index(RowSpeed, 1), speeds, QoxTableViewItemDelegate::CodeMapRole);
    items->setData(items->index(RowSpeed, 1), 1, Qt::EditRole);
    items->setData(items->index(RowLimit, 1), QStringLiteral("00:00:00"), Qt::EditRole);

    // Hiding the row leaves its value 1 in the items, so later edits still send an interval of
    // 100.
    if (!ZebCommonLib::hasFunctionality(QStringLiteral("EnableTurbo"), true))
        hideRow(RowSpeed);

    // Has no parent, so the destructor must delete it.
    timer = new QTimer;
    timer->setInterval(1000);

    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
    connect(timer, &QTimer::timeout, this, &SimulationParameter::slotTimeout);
    // Connected after the cells are filled, so the initial values raise no edit.
    connectItems(true);
}

SimulationParameter::~SimulationParameter()
{
    delete timer;
}

void SimulationParameter::connectItems(bool on)
{
    if (on)
        connect(items, &QStandardItemModel::itemChanged, this, &SimulationParameter::slotItemChanged);
    else
        disconnect(items, &QStandardItemModel::itemChanged, this, &SimulationParameter::slotItemChanged);
}

// Takes off whole days: 90061000 ms leaves 3661000, shown as 01:01:01. The second remainder brings
// a negative time into the day: -1000 becomes 86399000, 23:59:59.
QString SimulationParameter::timeText(qint64 ms)
{
    // A time of day: wraps at 24 hours.
    const qint64 ofDay = ((ms % MsPerDay) + MsPerDay) % MsPerDay;
    return QTime(0, 0).addMSecs(int(ofDay)).toString(Qt::TextDate);
}

void SimulationParameter::slotSetModel(ProjectModel *newModel)
{
    model = newModel;
    // A null model starts the timer too; its ticks leave the cells alone until a model comes.
    if (!timer->isActive())
        timer->start();
}

void SimulationParameter::slotTimeout()
{
    // Comes before the checks, so a hidden table or one without a model stretches its last column
    // as well.
    horizontalHeader()->setStretchLastSection(true);
    if (!isVisible() || !model)
        return;
    Simulation *simulation = model->simulation();
    if (!simulation)
        return;
    const bool active = simulation->getActiveFlag();
    const qint64 time = simulation->getActiveTime();
    const int limit = simulation->getTimeLimit();
    // What was just read must not go back to the simulation.
    connectItems(false);
    items->setData(items->index(RowTime, 1), timeText(time), Qt::EditRole);
    items->setData(items->index(RowActive, 1), active, Qt::EditRole);
    items->setData(items->index(RowLimit, 1), timeText(limit), Qt::EditRole);
    connectItems(true);
}

// The changed item is not looked at: one edit applies run flag, speed and limit together, read
// from the cells.
void SimulationParameter::slotItemChanged(QStandardItem *)
{
    if (!model)
        return;
    Simulation *simulation = model->simulation();
    if (!simulation)
        return;
    simulation->setActiveFlag(items->data(items->index(RowActive, 1), Qt::EditRole).toBool());
    // Integer division: 20 gives 5 and 50 gives 2. Text that is no number reads as 0 and leaves
    // the interval alone.
    const int ratio = items->data(items->index(RowSpeed, 1), Qt::EditRole).toInt();
    if (ratio > 0)
        simulation->setInterval(100 / ratio);
    // Text that does not parse leaves the limit alone; the next refresh of a shown table
    // overwrites it with the limit in force.
    const QTime limit = QTime::fromString(items->data(items->index(RowLimit, 1), Qt::EditRole).toString(),
                                          Qt::TextDate);
    if (limit.isValid())
        simulation->setTimeLimit(limit.msecsSinceStartOfDay());
}
