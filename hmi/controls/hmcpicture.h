#pragma once
// One of two pictures stretched over the control, chosen by a digital
// input: a two-state picture indicator, or a picture push button through its
// output.

#include "hmicontrolclass.h"

class HmcPicture : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcPicture(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
