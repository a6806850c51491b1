#include "hmilibrary.h"

#include "graphsignalbus.h"

#include "hmicontrollibrary.h"
#include "hmimodel.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

// "library:type:name", which the screen view reads the type from.
const int DragTextRole = Qt::UserRole + 1;

} // namespace

HmiLibrary::HmiLibrary(QWidget *parent)
    : QTreeView(parent)
    , m_items(new QStandardItemModel(0, 1, this))
{
    setModel(m_items);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &HmiLibrary::slotItemSelected);
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
}

// While a project is closed or read (no model) the types stay listed: the
// library is the same for every project.
void HmiLibrary::slotSetModel(ProjectModel *model)
{
    m_model = model;
    if (!m_model)
        return;
    m_items->removeRows(0, m_items->rowCount());
    addChilds(m_items->invisibleRootItem(), 0);
}

void HmiLibrary::addChilds(QStandardItem *parent, int)
{
    if (!m_model)
        return;
    const HmiControlLibrary *library = m_model->hmiModel()->controlLibrary();
    for (int i = 0; i < library->count(); ++i) {
        const QString name = library->name(i);
        auto *item = new QStandardItem(name);
        item->setEditable(false);
        // One arg call: a name holding "%2" stays as it is.
        item->setData(QStringLiteral("%1:%2:%3").arg(library->libraryName(), QString::number(library->type(i)), name),
                      DragTextRole);
        parent->appendRow(item);
    }
}

void HmiLibrary::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    if (!m_items->itemFromIndex(current))
        return;
    emit setParentNode(current.data(DragTextRole).toString());
}

void HmiLibrary::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    m_dragText = indexAt(event->pos()).data(DragTextRole).toString();
}

// The drag starts with the first move: a type is a short text, and the view
// places the element where it is let go.
void HmiLibrary::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_dragText.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setText(m_dragText);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}
