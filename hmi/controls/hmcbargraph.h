#pragma once
// The bar graph: an analog value as a bar from a start value towards the
// maximum or the minimum of a range, with a marker line at the start. Range
// and start are parameters, or analog inputs when linked.

#include "hmcguarded.h"

class HmcBargraph : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcBargraph(QWidget *parent);

    void buildProperties() override;
    void initialize() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
