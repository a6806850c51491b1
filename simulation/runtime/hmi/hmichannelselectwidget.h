#pragma once

#include "hmibasewidget.h"

namespace HmiLib2 {

// The program editor's channel list of one program. The editor's own
// screens fill its list; here it keeps the program and its segment range.
class HmiChannelSelectWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiChannelSelectWidget(QWidget *parent);
    ~HmiChannelSelectWidget() override;

    // A first segment below 0 reads the counts from the runtime.
    void setProgram(int program, int firstSegment, int segmentCount);

    int program() const;
    int firstSegment() const;
    int segmentCount() const;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
