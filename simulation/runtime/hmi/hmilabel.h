#pragma once

#include <QLabel>

namespace HmiLib2 {

// A display label that paints its own text from its own colours and frame
// and can serve as a click target.
class HmiLabel : public QLabel
{
    Q_OBJECT

public:
    explicit HmiLabel(QWidget *parent = nullptr);
    ~HmiLabel() override;

    void setFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setFrameColor(const QColor &color);
    void setClickFrameColor(const QColor &color);
    void setFrameWidth(int width);
    void setText(const QString &text);
    void setAlignment(int alignment);
    void setClickable(bool clickable);

    QString text() const;
    QColor textColor() const;
    QColor backgroundColor() const;
    bool isClickable() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
