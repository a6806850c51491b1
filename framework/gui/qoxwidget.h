#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QMainWindow;

// Widget helpers of every GUI deliverable: rectangle fitting, searches up
// and down the widget tree, and the per-user persistence of window layouts
// in the settings group "WindowSettings".
class QoxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QoxWidget(QWidget *parent = nullptr);

    // The largest rectangle of width:height = aspect centred in area.
    static QRect centeredRect(const QRect &area, double aspect);
    static QRect centeredRect(const QRect &area, const QSize &size);
    static QRect centeredRect(const QRect &area, const QRect &shape);
    // item scaled into area, in the area's own coordinates.
    static QRect centeredRect(const QRect &area, const QRect &item, bool noEnlarge);

    // Non-empty object names from the outermost ancestor inwards, joined by "-".
    static QString fullObjectName(QWidget *widget);
    static QWidget *parentMainFrame(QWidget *widget);
    static QWidget *findParentFrame(QWidget *widget, const QString &objectName);
    static QWidget *findParentClass(QWidget *widget, const QString &className);
    static QWidget *parentChildFrame(QWidget *widget);
    static void closeSubWindows(QWidget *widget);
    static QWidget *findChildClass(QWidget *widget, const QString &className);
    static QMainWindow *mainFrame();

    static void saveWindowSettings(QWidget *widget, const QString &name = QString(),
                                   bool stateOnly = false);
    static void restoreWindowSettings(QWidget *widget, const QString &name = QString(),
                                      bool stateOnly = false);
};
