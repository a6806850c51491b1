#pragma once

#include "hmicontrollerscreen.h"

namespace HmiLib2 {

// The operator screen of the older controller block CONTRU (block type
// 4724): no state number, so status and manual controls follow its
// active-state flags.
class HmiAutoScreenContru : public HmiControllerScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenContru(QWidget *parent);
    ~HmiAutoScreenContru() override;

    static constexpr int BlockType = 4724;
};

} // namespace HmiLib2
