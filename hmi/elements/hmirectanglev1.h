#pragma once
// The first legacy rectangle element (type 701): a centred text on a fixed
// background colour or picture, or on one of a list of two to eight chosen
// by an analog input; two digital outputs and a screen link. The choices
// decide which items the panel shows and which lines compile. The device
// has no control for it; the element table does not offer it.

#include "hmielement.h"

class HmiRectangleV1 : public HmiElement
{
public:
    void buildProperties() override;
    // Shows the items of the choices made, then loads the preview's picture.
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Shows or hides the item `key`; a missing item is passed over.
    void setVisible(const QString &key, bool visible);
};
