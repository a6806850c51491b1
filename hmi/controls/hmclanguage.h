#pragma once
// The language switch: the flag of the display language with a text, by
// default the language's name. Its release makes the display open its
// language choice, which knows the control by its object name.

#include "hmicontrolclass.h"

class HmcLanguage : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcLanguage(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    int level2() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
