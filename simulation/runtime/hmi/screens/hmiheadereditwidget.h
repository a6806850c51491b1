#pragma once

#include "hmibasewidget.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

// The program editor's header data of one program: cycles, end action, the
// follow-up program while the end action asks for one, the modes and the
// restart time, each tapped to a pad and written to its register. Refreshed
// every second while no pad is open over it.
class HmiHeaderEditWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiHeaderEditWidget(QWidget *parent);
    ~HmiHeaderEditWidget() override;

    // Reads the program's name and starts the refresh.
    void setProgram(int program);

    int program() const;
    // The row texts of the last refresh, in list order.
    QStringList rowTexts() const;
    // The values of the listed fields by field type, as last read.
    QMap<int, QVariant> values() const;

private slots:
    void slotCycle();
    void slotItemClicked(QVariant item);
    void slotAccepted(QVariant ident, QVariant value);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
