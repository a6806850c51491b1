#pragma once
// One of two pictures stretched over the control, chosen by a digital
// input: a two-state picture indicator, or a picture push button through its
// output.

#include "hmcguarded.h"

class HmcPicture : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcPicture(QWidget *parent);

    void buildProperties() override;
    void initialize() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
