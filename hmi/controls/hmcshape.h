#pragma once
// A filled figure, a rectangle, a rounded rectangle or an ellipse, over the
// control's area, in one of two colour sets chosen by a digital input: a
// lamp or indicator with two states.

#include "hmicontrolclass.h"

class HmcShape : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcShape(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
