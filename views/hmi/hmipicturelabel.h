#pragma once

#include <QLabel>

// Shows its pixmap at its natural size on a grey checkerboard, so that the
// transparent parts of a picture show as such.
class PictureLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PictureLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
