#pragma once
// The momentary push button: a framed box with a centred text, or a picture,
// in a second look while it is held. The display writes 1 to its output
// while it is held and 0 at the release, and changes the screen on release.

#include "hmicontrolclass.h"

class HmcButton : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcButton(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
