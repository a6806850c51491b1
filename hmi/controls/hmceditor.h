#pragma once
// The number field: the value of an analog output shown through a format
// text. A click makes the display open its number pad for the output,
// bounded by the range: two parameters, or two analog inputs when linked.

#include "hmcguarded.h"

class HmcEditor : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcEditor(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void range(float *minimum, float *maximum) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
