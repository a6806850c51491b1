#pragma once
// The plain rectangle element (type 704): a coloured area a digital input
// hides. The device has no control for it and leaves it out of a screen;
// the element table does not offer it.

#include "hmielement.h"

class HmiRectangle : public HmiElement
{
public:
    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;
};
