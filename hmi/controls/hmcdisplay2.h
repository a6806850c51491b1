#pragma once
// The four-state display: a value formatted into a text template like the
// display's, in one of four looks (template, colours and a picture under the
// text) that an analog input chooses. It can be locked, and a press writes
// its digital output and changes the screen like a button's.

#include "hmicontrolclass.h"

class HmcDisplay2 : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcDisplay2(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
