#include "mainwidget.h"

#include <QResizeEvent>

MainWidget::MainWidget(QWidget *parent)
    : QWidget(parent)
{
}

void MainWidget::setWidget(QWidget *widget)
{
    if (widget == _widget)
        return;
    if (_widget) {
        _widget->hide();
        _widget->setParent(nullptr);
    }
    _widget = widget;
    if (!_widget)
        return;
    _widget->setParent(this);
    _widget->move(0, 0);
    _widget->resize(size());
    // A view that was laid out while detached needs one real resize to
    // arrange its children for the area it now fills.
    resize(width() - 1, height() - 1);
    resize(width() + 1, height() + 1);
    _widget->show();
}

void MainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_widget) {
        _widget->move(0, 0);
        _widget->resize(event->size());
    }
}
