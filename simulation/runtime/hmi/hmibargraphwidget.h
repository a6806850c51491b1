#pragma once

#include "bargraphdata.h"

#include <QWidget>

namespace HmiLib2 {

// A horizontal or vertical bar between a start value and the current value.
class HmiBargraphWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HmiBargraphWidget(QWidget *parent = nullptr);
    ~HmiBargraphWidget() override;

    // Copies and normalises; the owner repaints.
    void setData(const BargraphData &data);
    BargraphData data() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BargraphData m_data;
};

} // namespace HmiLib2
