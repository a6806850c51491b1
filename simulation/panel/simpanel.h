#pragma once

#include "isimpanel.h"

#include <QList>
#include <QPointer>

class SimFrontModel;

// The one implementation of ISimPanel: owns the front-panel model, makes
// the views, displays and I/O tables on request and wires them to the
// simulated device (HMI window, runtime controller, fieldbus simulation).
class SimPanel final : public ISimPanel
{
public:
    SimPanel();
    // Never called through the interface; for tests that make their own.
    ~SimPanel();

    void reserved() override;
    bool load(const QString &path) override;
    QRect frontRect() override;
    SimFrontView *createView(QWidget *parent) override;
    SimFrontDisplay *attachDisplay(const QString &region, SimFrontView *view, QObject *hmiWindow,
                                   QObject *runtime) override;
    IoTableView *createBoardTable(ISimRuntime *runtime, QWidget *parent) override;
    IoTableView *createFieldbusTable(ISimRuntime *runtime, QWidget *parent) override;
    bool setChecked(const QString &region, bool checked) override;
    bool isChecked(const QString &region) override;
    QPixmap displayPixmap() override;

    SimFrontModel *frontModel() const { return model; }

private:
    IoTableView *createTable(ISimRuntime *runtime, QWidget *parent, bool board);

    SimFrontModel *model = nullptr;
    // Views, displays and tables belong to the caller's widgets: a guarded
    // pointer forgets one that its parent has deleted.
    QList<QPointer<SimFrontView>> views;
    QList<QPointer<SimFrontDisplay>> displays;
    QPointer<IoTableView> boardView;
    QPointer<IoTableView> fieldbusView;
};
