#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace HmiLib2 {

class HmiHeaderWidget;
class HmiInfoWidget;
class HmiListBox;
class HmiMainWindow2;

// Base of every full-screen page of the display: a header, an info line
// (hidden at first), a list box, the Canvas background, close on back, a
// number locale of its own and conversions of times and numbers.
// Closing a page deletes it.
class HmiBaseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HmiBaseWidget(QWidget *parent);
    ~HmiBaseWidget() override;

    void setTitle(const QString &title);
    void setTitleAlignment(int alignment);
    void setBackButtonVisible(bool visible);
    void setBackButtonEnabled(bool enabled);
    void setPrevButtonVisible(bool visible);
    void setNextButtonVisible(bool visible);
    void setHeaderVisible(bool visible);
    void setListBoxVisible(bool visible);
    void setInfoVisible(bool visible);
    void setCloseOnBack(bool close);

    HmiHeaderWidget *headerWidget() const;
    HmiInfoWidget *infoWidget() const;
    HmiListBox *listBox() const;

    // The display window this page lies on (nearest ancestor), or null.
    HmiMainWindow2 *mainWindow() const;

    QSize clientSize() const;
    QRect clientRect() const;
    // A page (pad, box, sub-screen) is open over this one.
    bool hasOpenChild() const;

    QString secondsToText(int seconds) const;
    QString numberText(float value) const;
    static int timeTextToSeconds(const QString &text);

signals:
    void backButtonClicked();
    void prevButtonClicked();
    void nextButtonClicked();

public slots:
    void slotUpdateLocale();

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
