#pragma once

#include <QWidget>

namespace HmiLib2 {

// A square check box with a text, toggled by a tap.
class HmiCheckBox : public QWidget
{
    Q_OBJECT

public:
    explicit HmiCheckBox(QWidget *parent = nullptr);
    ~HmiCheckBox() override;

    void setCheckState(int state);
    int checkState() const;
    void setEnabled(bool enabled);
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    void setDisabledTextColor(const QColor &color);

    // For the owner's layout and the tests: the scaled mark and the font.
    QSize markSize() const;
    QFont textFont() const;

signals:
    void stateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
