#pragma once

#include <QPointer>
#include <QWidget>

class ProjectModel;

// Holds the simulated device's front panel, kept at the edition's aspect
// ratio, and puts the device's screen on the clipboard on Copy.
class SimulationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SimulationWidget(QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }

public slots:
    void slotSetModel(ProjectModel *model);
    void on_actionCopy_triggered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeView();

    ProjectModel *model = nullptr;
    QPointer<QWidget> m_view;
};
