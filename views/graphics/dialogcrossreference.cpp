/*
 * Lists variable sources with the sinks that read them, and HMI variables with their references,
 * and reports the row that becomes current. init stores the project and an optional block UUID as
 * filter, then slotBlockChanged rebuilds the tree from the variable model. Each row keeps either a
 * block pointer or a reference string under BlockRole, and slotCurrentItemChanged picks the
 * matching selectBlock signal by that type. Signals of the tree are blocked during a rebuild, so a
 * reload by itself selects nothing.
 */
#include "dialogcrossreference.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmimodel.h"
#include "projectmodel.h"
#include "qoxwidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const int BlockRole = Qt::UserRole + 1;
}

DialogCrossReference::DialogCrossReference(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogCrossReference"));
    setWindowTitle(tr("Querverweise"));
    resize(300, 400);
    move(20, 160);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    hmiModel = new HmiModel(this);
    auto *grid = new QGridLayout(this);
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(1);
    treeWidget->header()->hide();
    grid->addWidget(treeWidget, 0, 0);
    auto *row = new QHBoxLayout;
    auto *button = new QPushButton(tr("Neu laden"), this);
    button->setObjectName(QStringLiteral("pushButton"));
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(button);
    row->addWidget(buttonBox);
    grid->addLayout(row, 1, 0);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogCrossReference::reject);
    connect(treeWidget, &QTreeWidget::currentItemChanged, this, &DialogCrossReference::slotCurrentItemChanged);
    QMetaObject::connectSlotsByName(this);
    QoxWidget::restoreWindowSettings(this, QStringLiteral("DialogCrossReference"), false);
}

// The flag, not the pointer, records that a model was set, so null counts as a choice too: HMI
// rows then have no references. A call after init takes effect at the next reload.
void DialogCrossReference::setHmiModel(HmiModel *hmi)
{
    hmiModel = hmi;
    hmiModelSet = true;
}

void DialogCrossReference::init(ProjectModel *newModel, const QString &newIdent)
{
    // Null keeps the previous project and filter, and the tree is not rebuilt.
    if (!newModel)
        return;
    model = newModel;
    ident = newIdent;
    if (!hmiModelSet)
        hmiModel = model->hmiModel();
    slotBlockChanged();
}

void DialogCrossReference::slotBlockChanged()
{
    if (!model)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays in force until the method returns, so it also covers setCurrentItem at the end.
    QSignalBlocker blocker(treeWidget);
    treeWidget->clear();
    GraphModel *graph = model->graphModel();
    graph->updateVariables(model->rootBlock());
    GraphModelVariable *variables = model->variableModel();
    const bool filtered = !ident.isEmpty();
    // A text that is no UUID gives the null UUID while filtered stays true, so rows are still
    // hidden rather than all shown.
    const QUuid id(ident);

    // Sinks by the source they read, in register order: one pass instead of
    // one per source.
    QHash<QUuid, QList<GraphModelBlock *>> readers;
    for (GraphModelBlock *sink : qAsConst(variables->sinkList))
        readers[sink->uuidSource].append(sink);

    for (GraphModelBlock *source : qAsConst(variables->sourceList)) {
        auto *item = new QTreeWidgetItem(treeWidget, QStringList{source->text});
        item->setData(0, BlockRole, QVariant::fromValue(source));
        if (filtered)
            item->setHidden(source->uuid != id);
        // A sink is listed under the text of the block that contains it. Sinks whose source is not
        // in sourceList get no row.
        for (GraphModelBlock *sink : readers.value(source->uuid)) {
            auto *child = new QTreeWidgetItem(item, QStringList{sink->parent ? sink->parent->text : QString()});
            child->setData(0, BlockRole, QVariant::fromValue(sink));
            // One matching reader brings the whole source back: if A and B read S and ident is A,
            // S is shown with both A and B below it.
            if (filtered && sink->uuid == id)
                item->setHidden(false);
        }
        item->setExpanded(filtered);
    }
    for (GraphModelBlock *hmi : qAsConst(variables->hmiList)) {
        auto *item = new QTreeWidgetItem(treeWidget, QStringList{hmi->text});
        item->setData(0, BlockRole, QVariant::fromValue(hmi));
        if (filtered)
            item->setHidden(hmi->uuid != id);
        const QStringList references =
            hmiModel ? hmiModel->variableReferenceList(graph, hmi->uuid.toString()) : QStringList();
        for (const QString &reference : references) {
            // Only the part before the first tab is shown, but the whole reference is stored and
            // later emitted.
            auto *child = new QTreeWidgetItem(item, QStringList{reference.section(QLatin1Char('\t'), 0, 0)});
            child->setData(0, BlockRole, reference);
        }
        item->setExpanded(filtered);
    }
    // With no current row, the next click on a row is a change and gets reported.
    treeWidget->setCurrentItem(nullptr);
    QApplication::restoreOverrideCursor();
}

void DialogCrossReference::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (!current)
        return;
    if (current->childCount() > 0)
        current->setExpanded(true);
    const QVariant data = current->data(0, BlockRole);
    // The string test separates HMI references from blocks; the two kinds go out through different
    // overloads of selectBlock.
    if (data.userType() == QMetaType::QString) {
        emit selectBlock(data.toString());
    } else if (auto *block = data.value<GraphModelBlock *>()) {
        emit selectBlock(block);
    }
}

void DialogCrossReference::reject()
{
    QoxWidget::saveWindowSettings(this, QStringLiteral("DialogCrossReference"), false);
    QDialog::reject();
}
