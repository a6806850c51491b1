#pragma once
// The bar graph: an analog value as a bar from a start value towards the
// maximum or the minimum of a range, with a marker line at the start. Range
// and start are parameters, or analog inputs when linked.

#include "hmicontrolclass.h"

class HmcBargraph : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcBargraph(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
