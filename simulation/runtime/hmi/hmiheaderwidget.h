#pragma once

#include <QString>
#include <QWidget>

namespace HmiLib2 {

class HmiPictureButton;

// The title bar of a page: title, back button at the left, previous- and
// next-page buttons at the right, an optional value text at the right end.
// Turns the front keys into back, previous and next while its page is on
// top. The title is the widget's window title.
class HmiHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HmiHeaderWidget(QWidget *parent);
    ~HmiHeaderWidget() override;

    void setTitle(const QString &title);
    QString title() const;
    void setValueText(const QString &text);
    QString valueText() const;
    void setTitleAlignment(int alignment);
    int titleAlignment() const;
    void setBackButtonVisible(bool visible);
    void setBackButtonEnabled(bool enabled);
    void setPrevButtonVisible(bool visible);
    void setNextButtonVisible(bool visible);

    HmiPictureButton *backButton() const;
    HmiPictureButton *prevButton() const;
    HmiPictureButton *nextButton() const;

signals:
    void backButtonClicked();
    void prevButtonClicked();
    void nextButtonClicked();

public slots:
    // Key handling once per display cycle; pages connect the display
    // window's keyCycle() to it.
    void slotKeyCycle();

private slots:
    void slotBackButtonClicked();
    void slotPrevButtonClicked();
    void slotNextButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
