#pragma once

#include "hmienumpad.h"

#include <QList>
#include <QVariant>

namespace HmiLib2 {

// The enumeration pad of the display languages of the HMI file's language
// menu, with their flags; emits accepted(0, language number).
class HmiLanguagePad : public HmiEnumPad
{
    Q_OBJECT

public:
    explicit HmiLanguagePad(QWidget *parent = nullptr);
    ~HmiLanguagePad() override;

    void setPixmaps(const QList<QVariant> &pixmaps);
};

} // namespace HmiLib2
