#include "simpanel.h"

#include "iotableview.h"
#include "simfrontdisplay.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "tableitemmodel.h"

#include "../runtime/engine/fieldbussimruntime.h"
#include "../runtime/engine/isimruntime.h"

#include <QHeaderView>

ISimPanel *createSimPanelObject()
{
    return new SimPanel;
}

SimPanel::SimPanel()
    : model(new SimFrontModel)
{
}

SimPanel::~SimPanel()
{
    delete model;
}

void SimPanel::reserved()
{
}

bool SimPanel::load(const QString &path)
{
    return model->load(path);
}

QRect SimPanel::frontRect()
{
    const QPixmap picture = model->mainPixmap();
    if (picture.isNull())
        return QRect();
    return QRect(QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1));
}

SimFrontView *SimPanel::createView(QWidget *parent)
{
    auto *view = new SimFrontView(parent);
    view->setModel(model);
    views.append(view);
    return view;
}

SimFrontDisplay *SimPanel::attachDisplay(const QString &region, SimFrontView *view,
                                         QObject *hmiWindow, QObject *runtime)
{
    if (!view || !views.contains(view))
        return nullptr;
    const int index = model->regionIndex(region);
    if (index < 0)
        return nullptr;

    auto *display = new SimFrontDisplay;
    display->setTargetWidget(qobject_cast<QWidget *>(hmiWindow));
    displays.append(display);
    view->addDisplay(index, display);

    // Until the device has a display window or a runtime, the panel shows
    // without the connections of the missing end.
    if (hmiWindow) {
        QObject::connect(hmiWindow, SIGNAL(cycleDone(QPixmap)), display,
                         SLOT(slotUpdateSimulationScreen(QPixmap)));
        QObject::connect(view, SIGNAL(keyEvent(int,bool)), hmiWindow, SLOT(slotKeySim(int,bool)));
    }
    // The runtime controller lives in the runtime thread: its LED masks
    // arrive queued.
    if (runtime)
        QObject::connect(runtime, SIGNAL(cycleDone(int)), model, SLOT(slotUpdateSimulationLeds(int)));
    return display;
}

IoTableView *SimPanel::createTable(ISimRuntime *runtime, QWidget *parent, bool board)
{
    auto *table = new IoTableView(parent);
    TableItemModel *items = nullptr;
    QObject *notifier = nullptr;
    if (runtime) {
        items = board ? runtime->boardTable() : runtime->fieldbusTable();
        notifier = runtime->fieldbusSimulation();
    }
    table->setIoModel(items, notifier);
    QHeaderView *rows = table->verticalHeader();
    // The least section size follows the font and may exceed the 20 px rows.
    rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), 20));
    rows->setDefaultSectionSize(20);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    if (board) {
        rows->hide();
        table->horizontalHeader()->hide();
    }
    return table;
}

IoTableView *SimPanel::createBoardTable(ISimRuntime *runtime, QWidget *parent)
{
    boardView = createTable(runtime, parent, true);
    return boardView;
}

IoTableView *SimPanel::createFieldbusTable(ISimRuntime *runtime, QWidget *parent)
{
    fieldbusView = createTable(runtime, parent, false);
    return fieldbusView;
}

bool SimPanel::setChecked(const QString &region, bool checked)
{
    const int index = model->regionIndex(region);
    if (index < 0)
        return false;
    model->setRegionChecked(index, checked);
    return true;
}

bool SimPanel::isChecked(const QString &region)
{
    const int index = model->regionIndex(region);
    return index >= 0 && model->regionChecked(index);
}

QPixmap SimPanel::displayPixmap()
{
    if (displays.isEmpty() || !displays.first())
        return QPixmap();
    return displays.first()->screen();
}
