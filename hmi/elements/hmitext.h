#pragma once
// The text element (type 703): a fixed text in a framed, filled rectangle,
// hidden on the device through a digital input.

#include "hmielement.h"

#include <QFont>

class HmiText : public HmiElement
{
public:
    HmiText();

    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Rebuilt from the "font" item at every draw; a description that does
    // not read keeps the font of the draw before.
    QFont m_font;
};
