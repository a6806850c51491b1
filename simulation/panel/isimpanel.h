#pragma once
// The front panel as the simulation host sees it: the host loads SimPanel,
// calls createSimPanelObject once and uses the object through these slots.
// The slot order is the binary interface shared with the host: never
// reorder, insert or remove a slot. There is deliberately no virtual
// destructor: the object lives as long as the process.

#include <QPixmap>
#include <QRect>
#include <QString>

class IoTableView;
class ISimRuntime;
class QObject;
class QWidget;
class SimFrontDisplay;
class SimFrontView;

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class ISimPanel
{
public:
    virtual void reserved() = 0;
    virtual bool load(const QString &path) = 0;
    virtual QRect frontRect() = 0;
    virtual SimFrontView *createView(QWidget *parent) = 0;
    virtual SimFrontDisplay *attachDisplay(const QString &region, SimFrontView *view,
                                           QObject *hmiWindow, QObject *runtime) = 0;
    virtual IoTableView *createBoardTable(ISimRuntime *runtime, QWidget *parent) = 0;
    virtual IoTableView *createFieldbusTable(ISimRuntime *runtime, QWidget *parent) = 0;
    virtual bool setChecked(const QString &region, bool checked) = 0;
    virtual bool isChecked(const QString &region) = 0;
    virtual QPixmap displayPixmap() = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

extern "C" Q_DECL_EXPORT ISimPanel *createSimPanelObject();
