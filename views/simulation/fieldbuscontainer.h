#pragma once

#include <QPointer>
#include <QWidget>

class ProjectModel;

// Holds one I/O table of the simulation, the board's or the fieldbus
// modules', made anew by the simulation host for every project model.
class FieldbusContainer : public QWidget
{
    Q_OBJECT

public:
    explicit FieldbusContainer(QWidget *parent = nullptr);

    // true: the board's inputs and outputs; false: the fieldbus modules.
    // Takes effect with the next model.
    void setIoType(bool board) { ioType = board; }
    bool isBoard() const { return ioType; }
    QWidget *table() const { return m_table; }

public slots:
    void slotSetModel(ProjectModel *model);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_table;
    bool ioType = false;
    ProjectModel *model = nullptr;
};
