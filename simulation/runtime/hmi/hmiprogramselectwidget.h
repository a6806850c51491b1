#pragma once

#include "hmibasewidget.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

class HmiChannelSelectWidget;

// The program editor's program list: the programs 1 to 20 of the program
// generator that have channels, refreshed every second.
class HmiProgramSelectWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiProgramSelectWidget(QWidget *parent);
    ~HmiProgramSelectWidget() override;

    // The program to select at the first refresh (0 none).
    void setProgramIndex(int program);

    HmiChannelSelectWidget *editor() const;
    // The channel counts of programs 1 to 20 as the last refresh read them.
    QList<int> channelCounts() const;
    // The entry texts of the last refresh, in list order.
    QStringList entryTexts() const;

private slots:
    void cycle();
    void programSelected(QVariant value);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
