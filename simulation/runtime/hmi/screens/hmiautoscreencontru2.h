#pragma once

#include "hmicontrollerscreen.h"

namespace HmiLib2 {

// The operator screen of the controller block CONTRU2 (block type 4728).
class HmiAutoScreenContru2 : public HmiControllerScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenContru2(QWidget *parent);
    ~HmiAutoScreenContru2() override;

    static constexpr int BlockType = 4728;
};

} // namespace HmiLib2
