#pragma once
// The momentary push button: a framed box with a centred text, or a picture,
// in a second look while it is held. The display writes 1 to its output
// while it is held and 0 at the release, and changes the screen on release.

#include "hmcguarded.h"

class HmcButton : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcButton(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    int level() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
