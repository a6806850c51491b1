/*
 * Joins the online model, its two tables and its two plots by signals and slots in a single call.
 * The model hands its data list to all four views and triggers the redrawing of the curves, while
 * edits, removals, drops and selections in the value table go back to it. Cursor values and
 * changed table settings pass directly between tables and plots.
 */
#include "onlinetrendwiring.h"

#include "onlinemodel.h"
#include "plotanalogwidget.h"
#include "plotcontainerwidget.h"
#include "plotdigitalwidget.h"
#include "tablecontainerwidget.h"
#include "trendtable.h"
#include "valuetable.h"

#include <QAction>

void OnlineTrendWiring::connectViews(OnlineModel *online, TableContainerWidget *tables, PlotContainerWidget *plots,
                                     QAction *zoomBack)
{
    // Without the model or either group of views nothing is connected at all. A null zoomBack
    // costs only its own connection.
    if (!online || !tables || !plots)
        return;
    ValueTable *values = tables->valueTable();
    TrendTable *trend = tables->trendTable();
    PlotAnalogWidget *analog = plots->plotAnalogWidget();
    PlotDigitalWidget *digital = plots->plotDigitalWidget();
    // Qt recognises a repeated connection only between member functions. A lambda used as a slot
    // here would be connected again by each call and then run several times per signal.
    const auto unique = Qt::UniqueConnection;

    // Qt runs slots in the order of their connection, so a new list reaches the analog plot, which
    // sets the time window, before the digital plot that follows it.
    QObject::connect(online, &OnlineModel::setDataList, values, &ValueTable::slotSetDataList, unique);
    QObject::connect(online, &OnlineModel::setDataList, trend, &TrendTable::slotSetDataList, unique);
    QObject::connect(online, &OnlineModel::setDataList, analog, &PlotAnalogWidget::slotSetDataList, unique);
    QObject::connect(online, &OnlineModel::setDataList, digital, &PlotDigitalWidget::slotSetDataList, unique);
    QObject::connect(online, &OnlineModel::receivedValueList, values, &ValueTable::slotReceivedValueList, unique);
    QObject::connect(online, &OnlineModel::setEditEnabled, values, &ValueTable::setEditEnabled, unique);
    QObject::connect(online, &OnlineModel::updateCurves, analog, &PlotAnalogWidget::slotUpdateCurves, unique);
    QObject::connect(online, &OnlineModel::updateCurves, digital, &PlotDigitalWidget::slotUpdateCurves, unique);

    QObject::connect(values, &ValueTable::textChanged, online, &OnlineModel::slotTextChanged, unique);
    QObject::connect(values, &ValueTable::rowsRemoved, online, &OnlineModel::slotRowsRemoved, unique);
    QObject::connect(values, &ValueTable::droppedMimeText, online, &OnlineModel::slotDroppedMimeText, unique);
    QObject::connect(values, &ValueTable::itemSelected, online, &OnlineModel::slotItemSelected, unique);

    QObject::connect(analog, &PlotAnalogWidget::cursorValues, values, &ValueTable::slotCursorValues, unique);
    QObject::connect(digital, &PlotDigitalWidget::cursorValues, values, &ValueTable::slotCursorValues, unique);
    // Changed settings use the same slot as new data. There the analog plot compares the list's
    // axis ranges with its own and takes over any difference.
    QObject::connect(values, &ValueTable::updateConfig, analog, &PlotAnalogWidget::slotUpdateCurves, unique);
    QObject::connect(values, &ValueTable::updateConfig, digital, &PlotDigitalWidget::slotUpdateCurves, unique);
    QObject::connect(trend, &TrendTable::updateConfig, analog, &PlotAnalogWidget::slotUpdateCurves, unique);
    QObject::connect(trend, &TrendTable::updateConfig, digital, &PlotDigitalWidget::slotUpdateCurves, unique);
    if (zoomBack)
        QObject::connect(zoomBack, &QAction::triggered, analog, &PlotAnalogWidget::slotZoomBack, unique);
}
