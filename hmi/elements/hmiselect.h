#pragma once
// The select element (type 710): a field showing the text of an analog
// output's value from a list of "value=text" entries, chosen on the device
// from that list; lockable and guarded by an access level. The preview
// shows the word for selection whatever the list holds.

#include "hmielement.h"

#include <QFont>

class HmiSelect : public HmiElement
{
public:
    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Rebuilt from the "font" item at every draw.
    QFont m_font;
};
