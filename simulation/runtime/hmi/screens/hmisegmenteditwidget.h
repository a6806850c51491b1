#pragma once

#include "hmibasewidget.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

// The program editor's segments of one channel, one segment at a time: the
// fields of the segment's kind with their values, stepped through with the
// header's previous and next buttons, each field tapped to a pad and
// written to its register. Refreshed every second while no pad is open.
class HmiSegmentEditWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiSegmentEditWidget(QWidget *parent);
    ~HmiSegmentEditWidget() override;

    // globalChannel counts the channels of all programs from 0; shows
    // segment 1.
    void setChannel(int program, int channel, int globalChannel, int channelCount);

    int segment() const;
    int segmentCount() const;
    int globalChannel() const;
    // The row texts of the last refresh, in list order.
    QStringList rowTexts() const;

private slots:
    void slotPrevButtonClicked();
    void slotNextButtonClicked();
    void slotCycle();
    void slotItemClicked(QVariant item);
    void slotAccepted(QVariant ident, QVariant value);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
