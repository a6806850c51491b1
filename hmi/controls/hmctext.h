#pragma once
// A fixed text, possibly of several lines, in a framed and filled box. Its
// only input hides it.

#include "hmicontrolclass.h"

class HmcText : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcText(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
