/*
 * Shows a line edit above a QTreeView and hides the rows that do not fit the typed text. Typing
 * and the clear button store the text in Private and then call applyFilter, which walks the view's
 * QStandardItemModel from its invisible root with setFilter or setFilterSimple. Both walks recurse
 * through the items and change row visibility in the view, not the model. Nothing here listens to
 * the model, so its owner has to call applyFilter again after changing the contents.
 */
#include "filtertreeview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const int kindRole = Qt::UserRole + 1;

bool isGroup(const QStandardItem *item)
{
    // An item without data in this role yields an invalid QVariant, so toInt() gives 0 and the
    // item counts as a group.
    const int kind = item->data(kindRole).toInt();
    return kind == 0 || kind == 10000;
}

bool matches(const QStandardItem *item, const QString &text)
{
    return item->text().contains(text, Qt::CaseInsensitive);
}

} // namespace

class FilterTreeView::Private
{
public:
    QLabel *label = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *clearButton = nullptr;
    QTreeView *treeView = nullptr;
    QVBoxLayout *layout = nullptr;
    bool simpleSearch = false;
    // Last filter text, kept so that applyFilter can run again without a new edit.
    QString text;
};

FilterTreeView::FilterTreeView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->label = new QLabel(QLatin1Char(' ') + tr("Filter:"));
    d->label->setFont(font());
    d->lineEdit = new QLineEdit;
    d->lineEdit->setFont(font());
    d->clearButton = new QPushButton(QStringLiteral("x"));
    d->clearButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    d->clearButton->setMaximumWidth(d->clearButton->sizeHint().height());
    d->clearButton->setEnabled(false);
    d->treeView = new QTreeView;
    d->treeView->setFont(font());

    auto *row = new QHBoxLayout;
    row->addWidget(d->label);
    row->addWidget(d->lineEdit);
    row->addWidget(d->clearButton);
    d->layout = new QVBoxLayout;
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->addLayout(row);
    d->layout->addWidget(d->treeView);
    setLayout(d->layout);

    connect(d->lineEdit, SIGNAL(textEdited(QString)), this, SLOT(slotTextEdited(QString)));
    connect(d->clearButton, SIGNAL(clicked(bool)), this, SLOT(slotClearClicked()));
}

FilterTreeView::~FilterTreeView()
{
    delete d;
}

void FilterTreeView::setTreeView(QTreeView *view)
{
    // The current view is refused too, because the delete below would destroy it. The replaced
    // view is deleted, so pointers obtained earlier from treeView() must be dropped.
    if (!view || view == d->treeView)
        return;
    delete d->treeView;
    d->treeView = view;
    view->setFont(font());
    // The layout reparents the view to this widget, which then owns it. The stored filter text
    // takes effect on it at the next applyFilter.
    d->layout->addWidget(view);
}

QTreeView *FilterTreeView::treeView() const
{
    return d->treeView;
}

void FilterTreeView::setSimpleSearch(bool on)
{
    d->simpleSearch = on;
}

void FilterTreeView::hideFilter(bool hide)
{
    d->label->setHidden(hide);
    d->lineEdit->setHidden(hide);
    d->clearButton->setHidden(hide);
}

void FilterTreeView::slotTextEdited(const QString &text)
{
    d->text = text;
    applyFilter();
}

void FilterTreeView::slotClearClicked()
{
    // clear() makes the line edit emit textChanged but not textEdited, so the stored text and the
    // filter have to be reset here.
    d->lineEdit->clear();
    d->lineEdit->setFocus();
    d->text.clear();
    applyFilter();
}

void FilterTreeView::applyFilter()
{
    d->clearButton->setEnabled(!d->text.isEmpty());
    // A view without a model, or with another model type such as a proxy, fails the cast and is
    // left unfiltered.
    auto *model = qobject_cast<QStandardItemModel *>(d->treeView->model());
    if (!model)
        return;
    if (d->simpleSearch)
        setFilterSimple(model->invisibleRootItem(), d->text);
    else
        setFilter(model->invisibleRootItem(), d->text, false);
    // Done last, because an empty text has just collapsed the tree and the first top-level row is
    // to be open again.
    d->treeView->expand(model->index(0, 0));
}

// Filters the rows below the item and returns whether a match was found there. ancestorMatched
// means that a group above already matched, so its whole content is shown: with the text "mot", a
// group "Motor" keeps its child "Speed" visible.
bool FilterTreeView::setFilter(QStandardItem *item, const QString &text, bool ancestorMatched)
{
    QTreeView *view = d->treeView;
    const QModelIndex index = item->index();

    if (text.isEmpty()) {
        view->collapse(index);
        for (int r = 0; r < item->rowCount(); ++r) {
            QStandardItem *child = item->child(r);
            if (!child)
                continue;
            view->collapse(child->index());
            view->setRowHidden(r, index, false);
            if (child->hasChildren())
                setFilter(child, text, false);
        }
        return true;
    }

    bool found = false;
    for (int r = 0; r < item->rowCount(); ++r) {
        QStandardItem *child = item->child(r);
        if (!child)
            continue;
        if (ancestorMatched) {
            view->expand(child->index());
            view->expand(index);
            view->setRowHidden(r, index, false);
            if (setFilter(child, text, true))
                found = true;
        } else if (!isGroup(child)) {
            const bool match = matches(child, text);
            view->setRowHidden(r, index, !match);
            if (match) {
                view->expand(index);
                found = true;
            }
            if (child->hasChildren()) {
                if (setFilter(child, text, false)) {
                    view->expand(index);
                    found = true;
                }
                // The search below hides a leaf without matches of its own
                // children; a leaf that matched itself stays shown.
                if (match)
                    view->setRowHidden(r, index, false);
            }
        } else if (matches(child, text)) {
            view->expand(child->index());
            view->expand(index);
            found = true;
            setFilter(child, text, true);
        } else if (setFilter(child, text, false)) {
            // Open the way down to a deeper match, or it stays out of sight.
            view->expand(index);
            found = true;
        }
    }

    // The item's own row is settled after its children, since a deeper match keeps it visible.
    // Top-level items have no parent item, so their rows are not touched here.
    if (item->parent())
        view->setRowHidden(item->row(), item->parent()->index(), !(found || ancestorMatched));
    return found;
}

// Returns whether something below the item matches. Unlike in setFilter, a matching parent does
// not keep its other children visible.
bool FilterTreeView::setFilterSimple(QStandardItem *item, const QString &text)
{
    QTreeView *view = d->treeView;
    const QModelIndex index = item->index();
    // The invisible root has an invalid index, so top-level rows are not hidden in this mode.
    const bool hasParentRow = item->index().isValid();
    bool found = false;
    for (int r = 0; r < item->rowCount(); ++r) {
        QStandardItem *child = item->child(r);
        if (!child)
            continue;
        bool match = text.isEmpty() || matches(child, text);
        // The recursion runs even when the child itself matched, because the rows further down
        // still need their visibility set.
        if (child->hasChildren() && setFilterSimple(child, text))
            match = true;
        if (hasParentRow)
            view->setRowHidden(r, index, !match);
        if (match)
            found = true;
    }
    return found;
}
