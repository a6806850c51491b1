/*
 * Static helpers that fit rectangles into an area, search the widget tree by name or class, and
 * store window layouts in the user settings. Saving and restoring build the same key from the
 * object names up the parent chain, an optional extra name and a suffix for the kind of widget, so
 * a layout is found again only while those names stay the same. Searches return null when nothing
 * matches.
 */
#include "qoxwidget.h"

#include "qoxsettings.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTableView>

namespace {

// Two widgets with the same object names share one key unless name tells them apart: "main-table"
// with name "left" gives "main-table.left", to which the caller adds a suffix such as
// ".ColumnState".
QString settingsKeyPrefix(QWidget *widget, const QString &name)
{
    QString prefix = QoxWidget::fullObjectName(widget);
    if (!name.isEmpty())
        prefix += QLatin1Char('.') + name;
    return prefix;
}

const QString windowSettingsGroup = QStringLiteral("WindowSettings");

} // namespace

QoxWidget::QoxWidget(QWidget *parent)
    : QWidget(parent)
{
}

QRect QoxWidget::centeredRect(const QRect &area, double aspect)
{
    const int w = area.width();
    const int h = area.height();
    // An area wider than aspect keeps its full height and is cut at the sides: 400 x 100 with
    // aspect 2 gives width 200, starting 100 from the left. A height of 0 is kept out of the
    // division and takes the branch below.
    if (h > 0 && double(w) / double(h) > aspect) {
        const int width = qMin(int(aspect * h + 0.5), w);
        return QRect(area.left() + (w - width) / 2, area.top(), width, h);
    }
    // Here the full width is kept: 100 x 100 with aspect 2 gives height 50, starting 25 from the
    // top. Adding 0.5 rounds to the nearest pixel, and qMin stops that from exceeding the area.
    const int height = aspect > 0 ? qMin(int(w / aspect + 0.5), h) : h;
    return QRect(area.left(), area.top() + (h - height) / 2, w, height);
}

QRect QoxWidget::centeredRect(const QRect &area, const QSize &size)
{
    // Converting before dividing keeps the fraction, so 3 x 2 gives 1.5 and not 1.
    return centeredRect(area, double(size.width()) / double(size.height()));
}

QRect QoxWidget::centeredRect(const QRect &area, const QRect &shape)
{
    return centeredRect(area, double(shape.width()) / double(shape.height()));
}

QRect QoxWidget::centeredRect(const QRect &area, const QRect &item, bool noEnlarge)
{
    const double sx = double(area.width()) / double(item.width());
    const double sy = double(area.height()) / double(item.height());
    // If the item is too large in either direction the smaller factor wins: 400 x 100 in an area
    // of 200 x 100 has factors 0.5 and 1, and becomes 200 x 50 at (0, 25).
    double scale = (sx < 1.0 || sy < 1.0) ? qMin(sx, sy) : qMax(sx, sy);
    if (noEnlarge)
        scale = qMin(scale, 1.0);
    const int width = int(item.width() * scale);
    const int height = int(item.height() * scale);
    return QRect(qMax(0, (area.width() - width) / 2), qMax(0, (area.height() - height) / 2),
                 width, height);
}

QString QoxWidget::fullObjectName(QWidget *widget)
{
    QStringList names;
    // Follows QObject parents, so named ancestors that are not widgets count too; a null widget
    // gives an empty string.
    for (QObject *object = widget; object; object = object->parent()) {
        if (!object->objectName().isEmpty())
            names.prepend(object->objectName());
    }
    return names.join(QLatin1Char('-'));
}

QWidget *QoxWidget::parentMainFrame(QWidget *widget)
{
    QWidget *outer = widget;
    // Goes on past window borders: for a dialog with a parent the result is the parent's outermost
    // ancestor, not the dialog.
    while (outer && outer->parentWidget())
        outer = outer->parentWidget();
    return outer;
}

QWidget *QoxWidget::findParentFrame(QWidget *widget, const QString &objectName)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

QWidget *QoxWidget::findParentClass(QWidget *widget, const QString &className)
{
    // The Latin-1 copy has to outlive the loop, as inherits reads its raw pointer. The search
    // starts at widget itself, and subclasses of the named class match as well.
    const QByteArray name = className.toLatin1();
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits(name.constData()))
            return w;
    }
    return nullptr;
}

QWidget *QoxWidget::parentChildFrame(QWidget *widget)
{
    return findParentClass(widget, QStringLiteral("QMdiSubWindow"));
}

void QoxWidget::closeSubWindows(QWidget *widget)
{
    auto *window = qobject_cast<QMainWindow *>(widget);
    if (!window)
        return;
    auto *area = qobject_cast<QMdiArea *>(window->centralWidget());
    if (!area)
        return;
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
    // The list is a copy, so closing windows does not disturb the loop; a window may refuse to
    // close and then stays open.
    for (QMdiSubWindow *sub : windows)
        sub->close();
}

QWidget *QoxWidget::findChildClass(QWidget *widget, const QString &className)
{
    if (!widget)
        return nullptr;
    const QByteArray name = className.toLatin1();
    // Looks at descendants of every depth but, unlike findParentClass, not at widget itself.
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->inherits(name.constData()))
            return child;
    }
    return nullptr;
}

QMainWindow *QoxWidget::mainFrame()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (auto *window = qobject_cast<QMainWindow *>(top))
            return window;
    }
    return nullptr;
}

// The layouts were kept under the organisation "<org>\<app>", which on this
// platform is the file of QoxSettings: both go through it.
void QoxWidget::saveWindowSettings(QWidget *widget, const QString &name, bool stateOnly)
{
    if (!widget)
        return;
    const QString prefix = settingsKeyPrefix(widget, name);
    QoxSettings settings;
    settings.beginGroup(windowSettingsGroup);
    // These classes do not derive from one another, so at most one branch applies and their order
    // does not matter; a widget of another class stores nothing. stateOnly affects main windows
    // alone.
    if (auto *window = qobject_cast<QMainWindow *>(widget)) {
        if (!stateOnly)
            settings.setValue(prefix + QLatin1String(".WindowGeometry"), window->saveGeometry());
        // The version 0 must equal the one passed to restoreState, which otherwise rejects the
        // data.
        settings.setValue(prefix + QLatin1String(".WindowState"), window->saveState(0));
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(widget)) {
        settings.setValue(prefix + QLatin1String(".WindowGeometry"), sub->saveGeometry());
    } else if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        settings.setValue(prefix + QLatin1String(".Splitter"), splitter->saveState());
    } else if (auto *table = qobject_cast<QTableView *>(widget)) {
        settings.setValue(prefix + QLatin1String(".ColumnState"),
                          table->horizontalHeader()->saveState());
    } else if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        settings.setValue(prefix + QLatin1String(".DockGeometry"), dock->saveGeometry());
    } else if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        settings.setValue(prefix + QLatin1String(".DialogGeometry"), dialog->saveGeometry());
    }
    settings.endGroup();
}

void QoxWidget::restoreWindowSettings(QWidget *widget, const QString &name, bool stateOnly)
{
    if (!widget)
        return;
    const QString prefix = settingsKeyPrefix(widget, name);
    QoxSettings settings;
    settings.beginGroup(windowSettingsGroup);
    // A key that was never saved yields an empty array, which Qt's restore functions reject,
    // leaving the widget as it is.
    auto bytes = [&](const char *suffix) {
        return settings.value(prefix + QLatin1String(suffix), QByteArray()).toByteArray();
    };
    if (auto *window = qobject_cast<QMainWindow *>(widget)) {
        if (!stateOnly)
            window->restoreGeometry(bytes(".WindowGeometry"));
        // Qt matches docks and tool bars by object name, so they must exist and be named before
        // this call.
        window->restoreState(bytes(".WindowState"), 0);
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(widget)) {
        sub->restoreGeometry(bytes(".WindowGeometry"));
    } else if (auto *table = qobject_cast<QTableView *>(widget)) {
        table->horizontalHeader()->restoreState(bytes(".ColumnState"));
    } else if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        splitter->restoreState(bytes(".Splitter"));
    } else if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
        dock->restoreGeometry(bytes(".DockGeometry"));
    } else if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        dialog->restoreGeometry(bytes(".DialogGeometry"));
    }
    settings.endGroup();
}
