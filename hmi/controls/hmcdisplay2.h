#pragma once
// The four-state display: a value formatted into a text template like the
// display's, in one of four looks (template, colours and a picture under the
// text) that an analog input chooses. It can be locked, and a press writes
// its digital output and changes the screen like a button's.

#include "hmcguarded.h"

class HmcDisplay2 : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcDisplay2(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    int level() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
