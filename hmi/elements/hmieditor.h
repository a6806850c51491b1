#pragma once
// The editor element (type 709): a number field through which the device's
// user sets an analog output, bounded by fixed limits or by two analog
// inputs, lockable and guarded by an access level. The preview shows the
// raw format text.

#include "hmielement.h"

#include <QFont>

class HmiEditor : public HmiElement
{
public:
    HmiEditor();

    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

private:
    // Set in update, then overwritten by the "font" item's description at
    // every draw.
    QFont m_font;
};
