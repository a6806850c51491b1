#pragma once
// The switch element (type 706): a two-state switch, each state a framed
// box with its text or a picture, lockable, with an access level for
// pressing it. The preview shows the first state ("aus").

#include "hmielement.h"

#include <QFont>

class HmiSwitch : public HmiElement
{
public:
    HmiSwitch();

    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Rebuilt from the "font" item at every draw.
    QFont m_font;
};
