#pragma once

#include <QString>
#include <QWidget>

namespace HmiLib2 {

// The 41-pixel line below a page's header: a text, or a text and a smaller
// second line, above a three-pixel separator.
class HmiInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HmiInfoWidget(QWidget *parent);
    ~HmiInfoWidget() override;

    void setText(const QString &text);
    QString text() const;
    void setSubText(const QString &text);
    QString subText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
