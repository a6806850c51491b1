#pragma once

#include <QPushButton>

namespace HmiLib2 {

// A push button drawn from up to three images (released, pressed,
// disabled) or, without images, as a framed rectangle, with a centred text.
class HmiPictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HmiPictureButton(QWidget *parent = nullptr);
    ~HmiPictureButton() override;

    void setPixmap(const QPixmap &image);
    void setPressedPixmap(const QPixmap &image);
    void setDisabledPixmap(const QPixmap &image);
    QSize pixmapSize() const;
    void setFont(const QFont &font);
    void setText(const QString &text);
    QString text() const;
    void setTextColor(const QColor &color);
    void setPressedTextColor(const QColor &color);
    void setDisabledTextColor(const QColor &color);
    void setFrameColor(const QColor &color);
    void setDisabledFrameColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setPressedBackgroundColor(const QColor &color);

signals:
    void buttonPressed(const QString &text);
    void buttonReleased(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    class Private;
    Private *d;
};

// Coloured button images from a grey template: white stays transparent,
// the rest is tinted, light grey (#c0c0c0) becomes `fill`.
QPixmap tintedButtonPixmap(const QPixmap &source, const QColor &tint, const QColor &fill);

} // namespace HmiLib2
