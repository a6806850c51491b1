#pragma once

#include "hmiblock.h"
#include "hmiscene.h"
#include "hmiview.h"
#include "standinapp.h"

#include "hmibuilder.h"
#include "projectmodel.h"

#include <QPoint>
#include <QPointF>

#include <functional>

class QDialog;
class Simulation;

// The project's clipboard text of HMI elements.
bool isElementCopy(const QString &text);

// A handler for DialogAnswerer: types the name into a rename dialog and
// presses OK when the dialog lets it (okEnabled says whether it did),
// else cancels.
std::function<int(QDialog *)> typeName(const QString &name, bool *okEnabled = nullptr);

// A project with one screen, its element library loaded from the build's
// plug-ins, and the HMI view in a stand-in main window, bound to the
// project through the stand-in application's setModel.
struct HmiFixture
{
    // The text element: the one type every build of the library makes.
    static const int Text = 703;

    explicit HmiFixture(int screens = 1);

    static StandInApp *app() { return static_cast<StandInApp *>(qApp); }
    HmiScene *scene() const { return view->scene(); }
    HmiModelBlock *add(int x, int y, int width = 64, int height = 32, const QString &name = QString());
    HmiBlock *item(const HmiModelBlock *element) const { return scene()->findBlock(element); }
    // Hands the project to the views as the application does.
    void setModel();
    // Shows the window at 700 x 540, the view at zoom 2 with the whole
    // screen in sight.
    bool show();
    void select(const QList<HmiModelBlock *> &elements);

    // The viewport's point of a scene point.
    QPoint at(const QPointF &scenePoint) const;
    // A mouse event on the viewport at a scene point, buttons as given.
    void mouse(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button, Qt::MouseButtons buttons);
    void press(const QPointF &p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(const QPointF &p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF &p) { mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    HmiModelBlock *screen = nullptr;
    StandInMainWindow window;
    HmiView *view;
};
