#pragma once

#include <QTableView>

class ProjectModel;
class QoxStandardItemModel;
class QStandardItem;
class QTimer;

// The simulation's control table: run time, run switch, speed and run-time
// limit, refreshed every second while shown and applied on every edit.
class SimulationParameter : public QTableView
{
    Q_OBJECT

public:
    enum Row { RowTime = 0, RowActive = 1, RowSpeed = 2, RowLimit = 3 };

    explicit SimulationParameter(QWidget *parent = nullptr);
    ~SimulationParameter() override;

    QoxStandardItemModel *itemModel() const { return items; }
    QTimer *refreshTimer() const { return timer; }
    // Milliseconds as the table shows them: a time of day, hh:mm:ss.
    static QString timeText(qint64 ms);

public slots:
    void slotSetModel(ProjectModel *model);

private slots:
    void slotTimeout();
    void slotItemChanged(QStandardItem *item);

private:
    void connectItems(bool on);

    ProjectModel *model = nullptr;
    QoxStandardItemModel *items = nullptr;
    QTimer *timer = nullptr;
};
