/*
 * Asks the simulation for a table on each project model, board or fieldbus by the flag at that
 * moment, and fits it to the container.
 */
#include "fieldbuscontainer.h"

#include "graphsignalbus.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QCoreApplication>

FieldbusContainer::FieldbusContainer(QWidget *parent)
    : QWidget(parent)
{
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
}

void FieldbusContainer::slotSetModel(ProjectModel *newModel)
{
    model = newModel;
    if (!model)
        return;
    Simulation *simulation = model->simulation();
    if (!simulation)
        return;
    // Made before the old table is deleted, so a null model or a failed creation leaves the old
    // one showing.
    QWidget *made = ioType ? simulation->createBoardTable(this) : simulation->createFieldbusTable(this);
    if (!made)
        return;
    // The previous table is never used again.
    delete m_table;
    m_table = made;
    m_table->show();
    m_table->setGeometry(rect());
    m_table->update();
}

void FieldbusContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_table)
        return;
    m_table->show();
    m_table->setGeometry(rect());
}
