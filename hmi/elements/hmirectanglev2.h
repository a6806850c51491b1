#pragma once
// The second legacy rectangle element (type 702): three sets of text, text
// colour, background colour and picture, chosen by three digital inputs,
// with text links, a digital output and a screen link. The device has no
// control for it; the element table does not offer it. The preview shows
// set 1.

#include "hmielement.h"

class HmiRectangleV2 : public HmiElement
{
public:
    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;
};
