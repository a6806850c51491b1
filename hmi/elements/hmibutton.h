#pragma once
// The button element (type 705): a momentary button with a released and a
// pressed look, each a framed box or a picture, an access level for the
// screen it opens and one for pressing it. The preview shows the released
// look.

#include "hmielement.h"

#include <QFont>

class HmiButton : public HmiElement
{
public:
    HmiButton();

    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Rebuilt from the "font" item at every draw.
    QFont m_font;
};
