#pragma once

#include "deviceparameters.h"

#include <QDialog>

class ProjectModel;
class QTableWidget;

// The device's values of the project's parameter blocks, read from the
// device on the connection of the last communication dialog; OK sends the
// values the user changed back as 6112 records. The project is not changed.
class VmParaDatDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VmParaDatDialog(QWidget *parent = nullptr, ProjectModel *model = nullptr);

    // Reads the values, then runs the dialog; Rejected without a window
    // when nothing could be read.
    int exec() override;
    QTableWidget *table() const { return m_table; }

public slots:
    void accept() override;

private:
    // 0 read; otherwise the reason is shown.
    int load();

    ProjectModel *m_model = nullptr;
    QList<DeviceParameters::Row> m_rows;
    QTableWidget *m_table = nullptr;
};
