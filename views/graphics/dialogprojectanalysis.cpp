/*
 * Counts the project's blocks by type and warns about links between blocks that lead nowhere. init
 * stores the project and calls slotBlockChanged, which collects the blocks once, writes the counts
 * to the info tab and sorts unconnected blocks into three lists. addGroup turns each list that is
 * not empty into a group of the warnings tree. Rows keep their block pointer under BlockRole, from
 * which slotCurrentItemChanged emits selectBlock.
 */
#include "dialogprojectanalysis.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "qoxwidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
const int BlockRole = Qt::UserRole + 1;
}

DialogProjectAnalysis::DialogProjectAnalysis(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogProjectAnalysis"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(359, 411);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowTitle(tr("Projektanalyse"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Created without a parent, like the warnings page; addTab below hands both to the tab widget.
    auto *tabInfo = new QWidget;
    tabInfo->setObjectName(QStringLiteral("tabInfo"));
    auto *grid3 = new QGridLayout(tabInfo);
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    textEdit = new QTextEdit(tabInfo);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    grid3->addWidget(textEdit, 0, 0);
    auto *tabWarnings = new QWidget;
    tabWarnings->setObjectName(QStringLiteral("tabWarnings"));
    auto *grid2 = new QGridLayout(tabWarnings);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    label = new QLabel(tr("Keine Warnungen vorhanden."), tabWarnings);
    label->setObjectName(QStringLiteral("label"));
    treeWidget = new QTreeWidget(tabWarnings);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(1);
    treeWidget->header()->hide();
    grid2->addWidget(label, 0, 0);
    grid2->addWidget(treeWidget, 1, 0);
    tabWidget->addTab(tabInfo, tr("Info"));
    tabWidget->addTab(tabWarnings, tr("Warnungen"));
    tabWidget->setCurrentIndex(0);
    grid->addWidget(tabWidget, 0, 0);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto *button = new QPushButton(tr("Neu laden"), this);
    button->setObjectName(QStringLiteral("pushButtonReload"));
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(button);
    row->addWidget(buttonBox);
    grid->addLayout(row, 1, 0);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogProjectAnalysis::reject);
    QMetaObject::connectSlotsByName(this);

    connect(treeWidget, &QTreeWidget::currentItemChanged, this, &DialogProjectAnalysis::slotCurrentItemChanged);
    move(20, 300);
    // Follows the default size and position set above; reject saves under the same key.
    QoxWidget::restoreWindowSettings(this, QStringLiteral("DialogProjectAnalysis"), false);
}

// Null is accepted: slotBlockChanged then returns at once and the tabs keep their content.
void DialogProjectAnalysis::init(ProjectModel *newModel)
{
    model = newModel;
    slotBlockChanged();
}

void DialogProjectAnalysis::slotBlockChanged()
{
    if (!model)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GraphModel *graph = model->graphModel();
    GraphModelBlock *root = model->rootBlock();
    QList<GraphModelBlock *> blocks;
    graph->blockList(blocks, root, -1);

    QStringList lines{tr("Anzahl Blöcke = %1").arg(blocks.size())};
    // The map keeps its keys sorted, so the types are listed by name. Blocks of type text OR, AND,
    // AND give a total of 3, then AND = 2 and OR = 1.
    QMap<QString, int> counts;
    for (const GraphModelBlock *block : qAsConst(blocks))
        ++counts[block->typeText];
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        lines << tr("   %1 = %2").arg(it.key()).arg(it.value());
    textEdit->setText(lines.join(QStringLiteral("\r\n")));

    // One look-up table instead of a tree search per block: the same blocks
    // that a search from the root finds, so the refill stays linear.
    QSet<QUuid> present;
    present.reserve(blocks.size() + 1);
    // The root is added by hand so that a link to it counts as valid whether or not blocks
    // contains it.
    if (root)
        present.insert(root->uuid);
    for (const GraphModelBlock *block : qAsConst(blocks))
        present.insert(block->uuid);
    // An empty or malformed target reads as the null UUID. Taking that out of the set makes such a
    // link count as unconnected even if some block has a null UUID.
    present.remove(QUuid());
    QList<GraphModelBlock *> blpara;
    QList<GraphModelBlock *> sources;
    QList<GraphModelBlock *> sinks;
    QSet<QUuid> read;
    for (GraphModelBlock *block : qAsConst(blocks)) {
        if (block->type == 129) {
            // For type 129 the link is the UUID text in the parameter BlockNo.
            const QUuid target(block->parameter.value(QStringLiteral("BlockNo")).value.toString());
            if (!present.contains(target))
                blpara << block;
        } else if (block->type == 905 || block->type == 906) {
            sources << block;
        } else if (block->type == 907 || block->type == 908) {
            // Recorded whether or not the source exists. Sinks are checked against all blocks, not
            // only against those of type 905 or 906.
            read.insert(block->uuidSource);
            if (!present.contains(block->uuidSource))
                sinks << block;
        }
    }
    // Needs a pass of its own, because a sink may come after its source in blocks. With sources a
    // and b and one sink reading a, read holds a and only b is listed.
    QList<GraphModelBlock *> unread;
    for (GraphModelBlock *source : qAsConst(sources)) {
        if (!read.contains(source->uuid))
            unread << source;
    }

    // Keeps clearing and refilling the tree from emitting selectBlock through the current row.
    QSignalBlocker blocker(treeWidget);
    treeWidget->clear();
    if (blpara.isEmpty() && sinks.isEmpty() && unread.isEmpty()) {
        label->setText(tr("Keine Warnungen vorhanden."));
    } else {
        label->setText(tr("Die folgenden Blöcke sind nicht verbunden:"));
        addGroup(tr("Nicht verbundene BLPARA"), blpara);
        addGroup(tr("Nicht genutzte Variablen-Quellen"), unread);
        addGroup(tr("Nicht verbundene Variablen-Senken"), sinks);
    }
    QApplication::restoreOverrideCursor();
}

void DialogProjectAnalysis::addGroup(const QString &text, const QList<GraphModelBlock *> &blocks)
{
    // An empty list gets no heading, so only groups with findings appear.
    if (blocks.isEmpty())
        return;
    auto *group = new QTreeWidgetItem(treeWidget, QStringList{text});
    for (GraphModelBlock *block : blocks) {
        QString name = block->typeText;
        // Type text ADD with text Sum gives "ADD - Sum"; an empty text or a second ADD gives just
        // "ADD".
        if (!block->text.isEmpty() && block->text != block->typeText)
            name += QStringLiteral(" - ") + block->text;
        auto *child = new QTreeWidgetItem(group, QStringList{name});
        child->setData(0, BlockRole, QVariant::fromValue(block));
    }
    group->setExpanded(true);
}

void DialogProjectAnalysis::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (!current)
        return;
    // Group headings carry no block, so the value is null for them and nothing is emitted.
    if (auto *block = current->data(0, BlockRole).value<GraphModelBlock *>())
        emit selectBlock(block);
}

// The Close button, Escape and closing the window all lead here, so the window settings are saved
// in each case.
void DialogProjectAnalysis::reject()
{
    QoxWidget::saveWindowSettings(this, QStringLiteral("DialogProjectAnalysis"), false);
    QDialog::reject();
}
