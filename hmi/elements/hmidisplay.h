#pragma once
// The display element (type 708): a value shown through one of two text
// templates, chosen on the device by a digital input. The preview shows
// state 1 with its raw template.

#include "hmielement.h"

#include <QFont>

class HmiDisplay : public HmiElement
{
public:
    HmiDisplay();

    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Set in update, then overwritten by the "font" item's description at
    // every draw.
    QFont m_font;
};
