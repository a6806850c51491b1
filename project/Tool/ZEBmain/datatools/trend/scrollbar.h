#pragma once

#include <QScrollBar>

// A scroll bar over a range of doubles (the base): the slider's length
// stands for the visible part of the base and its centre for the centre of
// the visible part. The base is spread over a fixed number of integer ticks.
class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(QWidget *parent = nullptr);
    ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ScrollBar(double minBase, double maxBase, Qt::Orientation orientation, QWidget *parent = nullptr);

    bool isInverted() const { return inverted; }
    void setInverted(bool on);

    double minBaseValue() const { return baseMin; }
    double maxBaseValue() const { return baseMax; }
    double minSliderValue() const;
    double maxSliderValue() const;

    // The bar's thickness in the current style.
    int extent() const;

signals:
    void sliderMoved(Qt::Orientation orientation, double min, double max);
    void valueChanged(Qt::Orientation orientation, double min, double max);

public slots:
    virtual void setBase(double min, double max);
    virtual void moveSlider(double min, double max);

protected:
    void sliderRange(int value, double &min, double &max) const;
    int mapToTick(double value) const;
    double mapFromTick(int tick) const;

private slots:
    void catchValueChanged(int value);
    void catchSliderMoved(int value);

private:
    void init();
    // A base of no width (all samples at one time) has no ticks to map to.
    bool hasBase() const;

    bool inverted = false;
    double baseMin = 0.0;
    double baseMax = 1.0;
    int tickCount = 1000000;
};
