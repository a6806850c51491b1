#pragma once

#include "simfrontmodel.h"

#include <QRect>

// A small front panel built through the model itself: a 40 x 20 picture
// with two keys, an LED and a display region; or, with a display size, a
// panel whose display region maps to a child of exactly that size.
class TestPanel
{
public:
    TestPanel();
    explicit TestPanel(const QSize &displaySize);

    SimFrontModel model;
    int keyA = -1;
    int keyB = -1;
    int led = -1;
    int display = -1;

    static constexpr int KeyCodeA = Qt::Key_A;
    static constexpr int KeyCodeB = Qt::Key_B;
    static constexpr int KeyCodeLed = Qt::Key_F1;
    static constexpr int KeyCodeDisplay = Qt::Key_F2;

private:
    int addRegion(const QColor &color, int type, int key, const QString &name);
};
