#pragma once
// A filled figure, a rectangle, a rounded rectangle or an ellipse, over the
// control's area, in one of two colour sets chosen by a digital input: a
// lamp or indicator with two states.

#include "hmcguarded.h"

class HmcShape : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcShape(QWidget *parent);

    void buildProperties() override;
    void initialize() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
