/*
 * Takes the front panel from the first model whose simulation provides one and places it again on
 * each later model and each resize. Copy arrives as a signal from the main frame and puts the
 * display on the clipboard twice, as image data and as bitmap file bytes. The picture comes from
 * the current model, even where the panel came from an earlier one.
 */
#include "simulationwidget.h"

#include "graphsignalbus.h"
#include "packeddib.h"
#include "projectmodel.h"
#include "qoxwidget.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QPixmap>

SimulationWidget::SimulationWidget(QWidget *parent)
    : QWidget(parent)
{
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(QoxWidget::mainFrame(), SIGNAL(actionCopy_triggered()), this,
                            SLOT(on_actionCopy_triggered()));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumSize(100, 100);
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
}

void SimulationWidget::slotSetModel(ProjectModel *newModel)
{
    model = newModel;
    if (!model)
        return;
    // One front panel for the whole run, whatever project comes later.
    if (!m_view) {
        // A simulation that gives no panel leaves the pointer null, so the next model tries again.
        if (Simulation *simulation = model->simulation())
            m_view = simulation->createSimulationView(this);
        if (m_view)
            m_view->show();
    }
    placeView();
}

void SimulationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeView();
}

void SimulationWidget::placeView()
{
    if (!m_view)
        return;
    // The margins below take 10 pixels of each side; 11 x 11 leaves a panel of one pixel.
    if (width() <= 10 || height() <= 10) {
        m_view->resize(0, 0);
        return;
    }
    // Width : height of the edition's panel.
    double aspect = 1.0;
    if (ZebCommonLib::isPnx())
        aspect = 1.0 / 5.0;
    else if (ZebCommonLib::isQ5())
        aspect = 1.0 / 2.0;
    // At 600 x 400 and ratio 1 the centred square covers x 100 to 499; the margins leave 105 to
    // 494.
    m_view->setGeometry(QoxWidget::centeredRect(rect(), aspect).adjusted(5, 5, -5, -5));
}

void SimulationWidget::on_actionCopy_triggered()
{
    // Copy reaches every simulation widget: only the simulation screen's
    // own, while it is shown, copies the display.
    if (!isVisible() || objectName() != QLatin1String("simulationView") || !model)
        return;
    Simulation *simulation = model->simulation();
    const QPixmap picture = simulation ? simulation->displayPixmap() : QPixmap();
    const QImage image = QPixmap::fromImage(picture.toImage()).toImage().convertToFormat(QImage::Format_RGB32);

    QClipboard *clipboard = QGuiApplication::clipboard();
    // Cleared before packing, so a Copy without a picture leaves the clipboard empty.
    clipboard->clear();
    const QByteArray bmp = PackedDib::bmpFile(image);
    if (bmp.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setImageData(image);
    data->setData(QStringLiteral("image/bmp"), bmp);
    // The clipboard takes ownership of the data object.
    clipboard->setMimeData(data);
}
