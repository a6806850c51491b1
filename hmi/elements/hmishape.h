#pragma once
// The shape element (type 711): a rectangle, rounded rectangle or ellipse
// in two colour sets, chosen on the device by a digital input. The preview
// shows the first set.

#include "hmielement.h"

class HmiShape : public HmiElement
{
public:
    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;
};
