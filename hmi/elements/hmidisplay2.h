#pragma once
// The four-state display element (type 713): a value shown through one of
// four looks with text templates and pictures, chosen on the device by an
// analog input; lockable, with a digital output, a screen link and two
// access levels. The preview shows state 1 with its picture and raw
// template.

#include "hmielement.h"

#include <QFont>

class HmiDisplay2 : public HmiElement
{
public:
    HmiDisplay2();

    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Set in update, then overwritten by the "font" item's description at
    // every draw.
    QFont m_font;
};
