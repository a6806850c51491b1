/*
 * Shows the project's profiles as a tree, each with a node for its header data and one for its
 * segments, and adds, renames or removes them through a context menu. Choosing a node emits
 * setParentNode with its type and profile, which is what other views follow. Updates throw all
 * items away and build new ones; m_current remembers the chosen profile and m_items finds its new
 * item, so the choice survives.
 */
#include "profiletree.h"

#include "graphsignalbus.h"
#include "hmidialogrename.h"
#include "projectmodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QStandardItemModel>

namespace {

// Must read the same void pointer type that nodeItem stores. An invalid index yields null.
ProfileModel::Profile *profileOf(const QModelIndex &index)
{
    return static_cast<ProfileModel::Profile *>(index.data(ProfileTree::ProfileRole).value<void *>());
}

// Node types are 1 for the profile, 2 for header data and 3 for segment data. Child nodes carry
// the profile as well, so none has to ask its parent.
QStandardItem *nodeItem(const QString &text, int nodeType, ProfileModel::Profile *profile)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(nodeType, ProfileTree::NodeTypeRole);
    item->setData(QVariant::fromValue(static_cast<void *>(profile)), ProfileTree::ProfileRole);
    return item;
}

} // namespace

ProfileTree::ProfileTree(QWidget *parent)
    : QTreeView(parent)
{
    m_model = new QStandardItemModel(0, 1, this);
    setModel(m_model);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // setModel has to come first, as it creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ProfileTree::slotItemSelected);
    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

void ProfileTree::addChilds(QStandardItem *parent)
{
    if (!m_projectModel)
        return;
    for (ProfileModel::Profile *profile : m_projectModel->profileModel()->profileList()) {
        QStandardItem *item = nodeItem(profile->name, 1, profile);
        parent->appendRow(item);
        // Only the profile's own item is mapped, not its two children.
        m_items.insert(profile, item);
        item->appendRow(nodeItem(tr("Kopfdaten"), 2, profile));
        item->appendRow(nodeItem(tr("Segmentdaten"), 3, profile));
        expand(item->index());
    }
}

void ProfileTree::slotSetModel(ProjectModel *model)
{
    m_projectModel = model;
    m_model->clear();
    m_model->setColumnCount(1);
    m_items.clear();
    // These pointers and the index refer to the former project and must not outlive it here.
    m_current = nullptr;
    m_menuProfile = nullptr;
    m_menuIndex = QPersistentModelIndex();
    if (model)
        addChilds(m_model->invisibleRootItem());
    // Type 0 with no profile tells the listeners that nothing is chosen.
    emit setParentNode(0, nullptr);
}

void ProfileTree::rebuild()
{
    m_model->removeRows(0, m_model->rowCount());
    m_items.clear();
    addChilds(m_model->invisibleRootItem());
}

void ProfileTree::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_projectModel)
        return;
    // The rebuild moves the current index; the profile to select again is
    // the one chosen before.
    ProfileModel::Profile *current = m_current;
    rebuild();
    // Selects the profile's own node, even if one of its children was chosen before. A null or
    // removed profile is not in the map, and then nothing is selected.
    selectProfile(current);
}

void ProfileTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // Every show rebuilds the tree from the current list.
    slotUpdateView(nullptr);
}

void ProfileTree::selectProfile(ProfileModel::Profile *profile)
{
    QStandardItem *item = m_items.value(profile);
    if (!item)
        return;
    m_current = profile;
    expand(item->index());
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(item->index(), QItemSelectionModel::ClearAndSelect);
}

void ProfileTree::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    // The current index turns invalid when the last rows go. m_current then keeps its value, and
    // nothing is emitted.
    if (!m_model->itemFromIndex(current))
        return;
    m_current = profileOf(current);
    emit setParentNode(current.data(NodeTypeRole).toInt(), m_current);
}

void ProfileTree::contextMenuEvent(QContextMenuEvent *event)
{
    // A persistent index, since menu and dialog run their own event loops: it follows its row and
    // becomes invalid once the row is removed. Empty space offers adding, a profile renaming and
    // removal, the child nodes no menu.
    m_menuIndex = QPersistentModelIndex(indexAt(event->pos()));
    QMenu menu(this);
    if (!m_menuIndex.isValid()) {
        menu.addAction(tr("Programm hinzufügen"), this, &ProfileTree::slotAddProfile);
    } else if (m_menuIndex.data(NodeTypeRole).toInt() == 1) {
        m_menuProfile = profileOf(m_menuIndex);
        if (!m_menuProfile)
            return;
        menu.addAction(tr("Umbennen"), this, &ProfileTree::slotRenameProfile);
        menu.addAction(tr("Löschen"), this, &ProfileTree::slotRemoveProfile);
    } else {
        return;
    }
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(QCursor::pos());
}

void ProfileTree::slotAddProfile()
{
    if (!m_projectModel)
        return;
    ProfileModel *profiles = m_projectModel->profileModel();
    const int count = profiles->profileList().size();
    if (count >= ProfileModel::MaxProfiles) {
        QMessageBox::warning(this, tr("Fehler"),
                             tr("Die maximale Anzahl von %1 Programmen ist erreicht.").arg(ProfileModel::MaxProfiles),
                             QMessageBox::Ok);
        return;
    }
    auto *profile = new ProfileModel::Profile;
    // With two profiles in the list, the new one gets number 3.
    profile->name = QStringLiteral("%1 %2").arg(tr("Programm")).arg(count + 1);
    profiles->appendProfile(profile);
    emit dataChanged(this);
    // Set before the rebuild, which then selects the new profile.
    m_current = profile;
    slotUpdateView(nullptr);
}

void ProfileTree::slotRemoveProfile()
{
    if (!m_projectModel || !m_menuProfile)
        return;
    m_projectModel->profileModel()->removeProfile(m_menuProfile);
    // Both pointers are cleared before any signal goes out, so no slot called in between can pick
    // up the removed profile from here.
    m_menuProfile = nullptr;
    m_current = nullptr;
    emit dataChanged(this);
    emit setParentNode(0, nullptr);
    slotUpdateView(nullptr);
}

void ProfileTree::slotRenameProfile()
{
    // A local copy, because slotSetModel may reset m_menuProfile while the dialog is open. The
    // check after the dialog compares the pointer without following it.
    ProfileModel::Profile *profile = m_menuProfile;
    if (!m_projectModel || !profile)
        return;
    DialogRename dialog(nullptr);
    dialog.setName(profile->name);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The model may have changed while the dialog was open.
    if (!m_projectModel || !m_projectModel->profileModel()->profileList().contains(profile))
        return;
    profile->name = dialog.name();
    // The tree skips updates it sent itself, so the item's text is set directly. If a rebuild has
    // removed the row, the index is invalid and this is passed over.
    if (QStandardItem *item = m_model->itemFromIndex(m_menuIndex))
        item->setText(profile->name);
    emit dataChanged(this);
}
