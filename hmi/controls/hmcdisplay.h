#pragma once
// A live value as text: the value of an analog input formatted into a text
// template by the host, in a framed and filled box. A digital input chooses
// between two looks, each with its own template and colours.

#include "hmicontrolclass.h"

class HmcDisplay : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcDisplay(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
