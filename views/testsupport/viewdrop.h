#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// A synthetic drop of a plain text onto a view's viewport, as a drag from a
// block tree ends there: enter, move and drop at `at`. The drop action after.
Qt::DropAction dropText(QWidget *viewport, const QString &text, const QPoint &at = QPoint(20, 20));
