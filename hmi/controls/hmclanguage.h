#pragma once
// The language switch: the flag of the display language with a text, by
// default the language's name. Its release makes the display open its
// language choice, which knows the control by its object name.

#include "hmcguarded.h"

class HmcLanguage : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcLanguage(QWidget *parent);

    void buildProperties() override;
    void initialize() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
