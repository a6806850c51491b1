#pragma once

#include "hmibasewidget.h"

#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

class HmiHeaderEditWidget;
class HmiSegmentEditWidget;

// The program editor's channel list of one program: the program's header
// data and one entry per channel for its segments; choosing an entry opens
// the header or segment editor over the list. Refreshed every second while
// nothing is open over it.
class HmiChannelSelectWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiChannelSelectWidget(QWidget *parent);
    ~HmiChannelSelectWidget() override;

    // channelOffset is the global index of the program's channel 1; below
    // 0 the list reads the program table itself.
    void setProgram(int program, int channelOffset, int channelCount);

    int program() const;
    int channelOffset() const;
    int channelCount() const;
    // The editor opened last, null once it has gone.
    HmiHeaderEditWidget *headerEditor() const;
    HmiSegmentEditWidget *segmentEditor() const;
    // The entry texts of the last refresh, in list order.
    QStringList entryTexts() const;

private slots:
    void slotCycle();
    void channelSelected(QVariant value);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
