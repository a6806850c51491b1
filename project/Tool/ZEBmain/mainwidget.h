#pragma once

#include <QPointer>
#include <QWidget>

// The main window's central area: shows one screen's main view at a time,
// always filling the whole area.
class MainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MainWidget(QWidget *parent = nullptr);

    void setWidget(QWidget *widget);
    QWidget *widget() const { return _widget; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> _widget;
};
