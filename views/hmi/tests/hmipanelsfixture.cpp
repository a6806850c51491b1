/*
 * Docks the palette, the screen tree and the element list around the view of HmiFixture and
 * connects their signals, so that a screen chosen in one panel reaches the others. The row helpers
 * turn a screen number or a type code into the model index a test needs. The menu helpers open a
 * context menu through a synthetic event and read its entries from a timer while that menu blocks
 * the caller.
 */
#include "hmipanelsfixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QTimer>
#include <QStandardItemModel>


namespace {

// The dock widget is a child of the window and takes over the panel, so the panels made with new
// in the constructor go when the window does.
void dock(QMainWindow &window, QWidget *panel, Qt::DockWidgetArea area)
{
    auto *dock = new QDockWidget(&window);
    dock->setWidget(panel);
    window.addDockWidget(area, dock);
}

} // namespace

HmiPanelsFixture::HmiPanelsFixture(int screens)
    : HmiFixture(screens)
    , library(new HmiLibrary)
    , tree(new HmiTree)
    , elements(new HmiElements)
{
    // Registered at run time so that a signal spy or a queued connection can carry this pointer
    // type as an argument.
    qRegisterMetaType<HmiModelBlock *>();
    dock(window, library, Qt::LeftDockWidgetArea);
    dock(window, tree, Qt::LeftDockWidgetArea);
    dock(window, elements, Qt::RightDockWidgetArea);
    QObject::connect(tree, &HmiTree::setScreen, view, &HmiView::slotSetScreen);
    QObject::connect(tree, &HmiTree::setScreen, elements, &HmiElements::slotSetScreen);
    QObject::connect(elements, &HmiElements::setScreen, view, &HmiView::slotSetScreen);
    QObject::connect(view, &HmiView::setScene, elements, &HmiElements::slotSetScene);
    QObject::connect(view, &HmiView::updateView, elements, &HmiElements::slotUpdateView);
    QObject::connect(view, &HmiView::selectionChanged, elements, &HmiElements::slotSelectionChanged);
}

QModelIndex HmiPanelsFixture::folderRow() const
{
    return tree->treeModel()->index(0, 0);
}

QModelIndex HmiPanelsFixture::screenRow(int i) const
{
    return tree->treeModel()->index(i, 0, folderRow());
}

QModelIndex HmiPanelsFixture::typeRow(int type) const
{
    QStandardItemModel *rows = library->libraryModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row, 0);
        // The type is the second field of the row's colon-separated text: with 703 in that place,
        // section 1 gives "703", which is compared as text with the number asked for.
        if (index.data(Qt::UserRole + 1).toString().section(QLatin1Char(':'), 1, 1) == QString::number(type))
            return index;
    }
    return QModelIndex();
}

void HmiPanelsFixture::selectElementRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(elements->elementModel()->index(row, 0), elements->elementModel()->index(row, 1));
    // The rows are gathered first and applied in one call that replaces the old selection, so
    // listeners do not see it grow row by row.
    elements->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void contextMenuAt(QAbstractScrollArea *view, const QPoint &at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

QStringList menuAt(QAbstractScrollArea *view, const QPoint &at)
{
    QStringList entries;
    QTimer probe;
    // An open menu runs its own event loop inside sendEvent, so contextMenuAt does not return
    // until the menu closes. The timer fires within that loop and is what ends it.
    QObject::connect(&probe, &QTimer::timeout, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The close is queued, so another tick may still find the same menu; the filled list keeps
        // its entries from being added twice.
        if (!menu || !entries.isEmpty())
            return;
        for (QAction *action : menu->actions())
            entries << (action->isEnabled() ? action->text() : action->text() + QStringLiteral(" (off)"));
        QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
    });
    probe.start(10);
    contextMenuAt(view, at);
    return entries;
}
