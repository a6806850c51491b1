#pragma once
// The picture element (type 712): one of two pictures, chosen on the device
// by a digital input; lockable, with a digital output. The preview shows
// picture 1 at its own size, a light grey canvas without it.

#include "hmielement.h"

class HmiPicture : public HmiElement
{
public:
    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;
};
