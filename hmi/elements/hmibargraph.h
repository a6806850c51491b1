#pragma once
// The bar graph element (type 707): a bar from a start value to an analog
// input's value inside a range, with a marker at the start; the range and
// start fixed or from analog inputs. The preview draws through the
// display's own bar-graph painting: a bar a third of the way from the start
// to the maximum.

#include "hmielement.h"

class HmiBargraph : public HmiElement
{
public:
    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;
};
