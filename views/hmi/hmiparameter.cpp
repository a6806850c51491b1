#include "hmiparameter.h"

#include "graphsignalbus.h"
#include "hmidialogselectpicture.h"
#include "hmidialogselectscreen.h"
#include "hmidialogselectsource.h"
#include "qoxpropertyitemlist.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "menumodel.h"
#include "projectmodel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QUuid>

namespace {

const QString ScreenLink = QStringLiteral("screen:");
const QString VariableLink = QStringLiteral("variable-");
const QString PictureLink = QStringLiteral("picture:");
const QString Password = QStringLiteral("pw");
const QString ScreenSize = QStringLiteral("screen");
const QString NoLink = QStringLiteral("{-}");
const QString MainMenu = QStringLiteral("{mainmenu}");
const int ButtonType = 705;

// The block types a variable link may name, by its key.
QList<int> variableFilter(const QString &key)
{
    if (key.startsWith(QLatin1String("variable-ainp:")))
        return {909};
    if (key.startsWith(QLatin1String("variable-dinp:")))
        return {910};
    if (key.startsWith(QLatin1String("variable-aout:")))
        return {911, 913};
    if (key.startsWith(QLatin1String("variable-dout:")))
        return {912, 914};
    return {};
}

// An entry of the variable list as its link shows it: a five-field entry
// (an older form) as "D#{name}" after its kind, any other by its name.
QString variableText(const QString &entry)
{
    const QStringList fields = entry.split(QLatin1Char(';'));
    if (fields.size() == 5) {
        // Without a kind there is no letter to show.
        if (fields.at(3).isEmpty())
            return QStringLiteral("{%1}").arg(fields.at(2));
        return QStringLiteral("%1#{%2}").arg(fields.at(3).left(1).toUpper(), fields.at(2));
    }
    return QStringLiteral("{%1}").arg(fields.value(1));
}

bool onlyDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

HmiParameter::HmiParameter(QWidget *parent)
    : QTableView(parent)
    , m_placeholder(new QoxStandardItemModel(0, 2, this))
    , m_delegate(nullptr)
{
    m_placeholder->setColumnName(0, QStringLiteral("Name"));
    m_placeholder->setColumnName(1, QStringLiteral("Value"));
    m_placeholder->setHorizontalHeaderLabels({tr("Name"), tr("Wert")});
    setModel(m_placeholder);
    horizontalHeader()->setStretchLastSection(true);
    // Qt keeps rows at least as high as the header's font needs.
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    m_delegate = new QoxTableViewItemDelegate(this);
    setItemDelegate(m_delegate);

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
}

// Model, scene and block -------------------------------------------------

void HmiParameter::slotSetModel(ProjectModel *model)
{
    m_model = model;
    // Undo, New and Open free the blocks; a project without screens selects
    // none anew, so the next refresh would reach into a freed one.
    m_block = nullptr;
    verticalHeader()->hide();
    if (m_model) {
        const QSize size = m_model->hmiModel()->screenSize();
        emit screenChanged(size.width(), size.height());
    }
}

void HmiParameter::slotSetScene(HmiScene *scene)
{
    m_scene = scene;
}

void HmiParameter::slotSetBlock(GraphModelBlock *block)
{
    m_graphBlock = block;
    slotUpdateView(nullptr);
}

void HmiParameter::slotSetBlock(HmiModelBlock *block)
{
    m_block = block;
    if (m_block) {
        listen(m_block->properties());
        if (m_block->control())
            m_block->control()->updateParameter();
    }
    rememberPasswords();
    slotUpdateView(nullptr);
}

void HmiParameter::listen(QoxPropertyItemList *list)
{
    if (m_listenedList == list && m_listening)
        return;
    disconnect(m_listening);
    m_listenedList = list;
    // Unique: a block shown twice is still handled once per change.
    m_listening = list ? connect(list, &QoxPropertyItemList::itemChanged, this, &HmiParameter::slotItemChanged,
                                 Qt::UniqueConnection)
                       : QMetaObject::Connection();
}

// Refresh ----------------------------------------------------------------

void HmiParameter::slotUpdateView(QObject *sender)
{
    if (sender == this || !m_model)
        return;
    if (!m_block) {
        m_placeholder->removeRows(0, m_placeholder->rowCount());
        showList(nullptr);
        return;
    }
    QoxPropertyItemList *list = m_block->properties();
    const bool blocked = list->blockSignals(true);
    showList(list);
    list->blockSignals(blocked);
    rememberPasswords();
    updateValues();
}

void HmiParameter::slotUpdateParameter(QObject *sender)
{
    slotUpdateView(sender);
}

void HmiParameter::showList(QoxPropertyItemList *list)
{
    QAbstractItemDelegate *before = itemDelegate();
    // A list no longer shown must not hide rows of this table when its
    // element updates.
    if (m_shownList && m_shownList != list)
        m_shownList->setView(nullptr);
    m_shownList = list;
    if (list) {
        list->setView(this);
        // The list's own header would name its columns by number.
        list->setHorizontalHeaderLabels({tr("Name"), tr("Wert")});
    } else {
        setModel(m_placeholder);
        setItemDelegate(m_delegate);
    }
    // Each binding brings a delegate of its own; the one it replaced goes
    // once the event that may still run in it is over.
    if (before && before != m_delegate && before != itemDelegate())
        before->deleteLater();
}

void HmiParameter::updateValues()
{
    if (!m_block || !m_model)
        return;
    QoxPropertyItemList *list = m_block->properties();
    const bool blocked = list->blockSignals(true);
    HmiModel *hmi = m_model->hmiModel();
    for (int row = 0; row < list->count(); ++row) {
        QoxPropertyItem *item = list->item(row);
        if (!item->auxValue.isValid())
            continue;
        const QString aux = item->auxValue.toString();
        if (item->name.startsWith(PictureLink)) {
            item->setValue(QStringLiteral("{%1}").arg(hmi->pictureName(aux)));
        } else if (item->name.startsWith(ScreenLink)) {
            if (aux == MainMenu) {
                item->setValue(tr("{Hauptmenü}"));
                continue;
            }
            // A target that is gone keeps what it showed.
            if (const HmiModelBlock *screen = hmi->findScreen(QUuid(aux).toString()))
                item->setValue(QStringLiteral("{%1}").arg(screen->itemValue(QStringLiteral("name")).toString()));
        } else {
            const GraphModelBlock *variable = m_model->variableModel()->findBlock(QUuid(aux));
            item->setValue(variable ? QStringLiteral("{%1}").arg(variable->text) : NoLink);
        }
    }
    hidePasswordRows();
    list->blockSignals(blocked);
    // The cells learnt nothing while the list was quiet.
    viewport()->update();
}

// Password rows ----------------------------------------------------------

void HmiParameter::setKeyRowHidden(const QString &key, bool hidden)
{
    const QoxPropertyItemList *list = m_block->properties();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->name == key)
            setRowHidden(row, hidden);
    }
}

// Version 0 guards controls with the access level of the first system,
// version 1 with the login level of the second; only three passwords belong
// to the first.
void HmiParameter::hidePasswordRows()
{
    if (!m_block || !m_model || m_shownList != m_block->properties())
        return;
    const int version = m_model->hmiModel()->settingsBlock()->itemValue(QStringLiteral("pwVersion")).toInt();
    const QoxPropertyItemList *list = m_block->properties();
    if (list->item(QStringLiteral("pwVersion"))) {
        // Shown only where the list itself shows it.
        const QoxPropertyItem *timeout = list->item(QStringLiteral("pwTimeout"));
        if (timeout)
            setKeyRowHidden(timeout->name, version == 0 || !timeout->visible);
        for (int level = 4; level <= 7; ++level)
            setKeyRowHidden(QStringLiteral("pw%1").arg(level), true);
    }
    if (version != 0)
        setKeyRowHidden(QStringLiteral("level"), true);
    if (version == 0) {
        setKeyRowHidden(QStringLiteral("level2"), true);
        setKeyRowHidden(QStringLiteral("headerOutputsLevel2"), true);
    }
}

void HmiParameter::rememberPasswords()
{
    m_passwords.clear();
    if (!m_block)
        return;
    const QoxPropertyItemList *list = m_block->properties();
    for (int row = 0; row < list->count(); ++row) {
        const QoxPropertyItem *item = list->item(row);
        if (item->name.startsWith(Password))
            m_passwords.insert(item->name, item->value);
    }
}

// Edits ------------------------------------------------------------------

void HmiParameter::slotItemChanged(QoxPropertyItem *item)
{
    if (!item || !m_block || !m_model || (parentWidget() && parentWidget()->isHidden()))
        return;
    HmiModelBlock *block = m_block;
    QoxPropertyItemList *list = block->properties();
    // Only the current block's items.
    if (list->item(item->name) != item)
        return;
    if (block->typeCode() == ButtonType)
        m_model->hmiModel()->synchronizeLevelParameter();

    // What the handler writes itself is no edit to handle again.
    const QPointer<QoxPropertyItemList> guarded(list);
    const bool blocked = list->blockSignals(true);
    disconnect(m_listening);
    const auto restore = qScopeGuard([this, guarded, blocked]() {
        if (!guarded)
            return;
        guarded->blockSignals(blocked);
        viewport()->update();
        if (guarded == m_listenedList && !m_listening)
            m_listening = connect(guarded.data(), &QoxPropertyItemList::itemChanged, this,
                                  &HmiParameter::slotItemChanged, Qt::UniqueConnection);
    });

    const QString key = item->name;
    if (key.startsWith(ScreenLink) || key.startsWith(VariableLink) || key.startsWith(PictureLink)) {
        bool accepted = false;
        if (key.startsWith(ScreenLink))
            accepted = chooseScreen(item);
        else if (key.startsWith(VariableLink))
            accepted = chooseVariable(item, key);
        else
            accepted = choosePicture(item);
        // The dialog ran an event loop: the block must still be the one
        // shown.
        if (!accepted || !guarded || m_block != block)
            return;
    } else if (key.startsWith(Password)) {
        checkPassword(item);
    } else if (key.startsWith(ScreenSize)) {
        emit screenChanged(block->itemValue(QStringLiteral("screenWidth")).toInt(),
                           block->itemValue(QStringLiteral("screenHeight")).toInt());
    }

    if (block->control())
        block->control()->updateParameter();
    hidePasswordRows();
    rememberPasswords();
    emit dataChanged(this);
    emit updateView(this);
}

bool HmiParameter::chooseScreen(QoxPropertyItem *item)
{
    const QStringList targets = m_model->hmiModel()->existingNames()
                                + m_model->graphModel()->existingHmiBlockNames(false)
                                + m_model->menuModel()->existingNames();
    DialogSelectScreen dialog;
    dialog.setScreenList(targets);
    dialog.setCurrentScreen(item->auxValue.toString());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.screenText.isEmpty()) {
        item->setValue(NoLink);
        item->setAuxValue(QVariant());
    } else {
        item->setValue(dialog.screenText);
        item->setAuxValue(dialog.screenKey);
    }
    updateValues();
    return true;
}

bool HmiParameter::chooseVariable(QoxPropertyItem *item, const QString &key)
{
    DialogSelectSource dialog;
    dialog.setSourceList(m_model->variableModel()->existingNames(variableFilter(key)));
    dialog.setCurrentSource(item->auxValue.toString());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.source == NoLink) {
        item->setValue(NoLink);
        item->setAuxValue(QVariant());
    } else {
        // The entry's form stays shown until the next refresh names the
        // block.
        item->setValue(variableText(dialog.source));
        item->setAuxValue(dialog.source);
    }
    emit blockChanged();
    return true;
}

bool HmiParameter::choosePicture(QoxPropertyItem *item)
{
    DialogSelectPicture dialog;
    dialog.selectedKey = item->auxValue.toString();
    dialog.setModel(m_model);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The "---" row, or no row chosen for a property without picture.
    if (dialog.selectedRow == 0 || dialog.selectedKey.isEmpty()) {
        item->setValue(NoLink);
        item->setAuxValue(QVariant());
    } else {
        item->setAuxValue(dialog.selectedKey);
    }
    updateValues();
    return true;
}

// A wrong character gives back the password the item had: a typing slip
// must not leave the device open.
void HmiParameter::checkPassword(QoxPropertyItem *item)
{
    if (onlyDigits(item->value.toString()))
        return;
    QMessageBox::warning(parentWidget(), tr("Passwort"), tr("Das Passwort darf nur aus den Ziffern [0...9] bestehen."),
                         QMessageBox::Ok);
    item->setValue(m_passwords.value(item->name, QStringLiteral("0")));
}

// Cross reference --------------------------------------------------------

void HmiParameter::contextMenuEvent(QContextMenuEvent *)
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty() || !m_block || m_shownList != m_block->properties())
        return;
    const QoxPropertyItem *item = m_block->properties()->item(selected.first().row());
    if (!item || item->value.toString() == NoLink)
        return;
    m_crossReference = item->auxValue.toString();
    QMenu menu;
    menu.addAction(tr("Querverweise"), this, &HmiParameter::slotShowCrossReference);
    menu.exec(QCursor::pos());
}

void HmiParameter::slotShowCrossReference()
{
    emit selectVariable(m_crossReference);
}
