#pragma once

#include "hmipaneglobal.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>

class GraphModelBlock;
class HmiModelBlock;
class HmiScene;
class ProjectModel;
class QoxPropertyItem;
class QoxPropertyItemList;
class QoxStandardItemModel;
class QoxTableViewItemDelegate;

// The properties of the current screen, element or the HMI-wide settings,
// the block's property list shown as the table. Links to screens, variables
// and pictures are chosen in dialogs and shown by name; passwords take
// digits only; the rows of the password system the project does not use
// stay hidden.
class HMIPANE_EXPORT HmiParameter : public QTableView
{
    Q_OBJECT

public:
    explicit HmiParameter(QWidget *parent = nullptr);

    HmiModelBlock *currentBlock() const { return m_block; }
    QoxStandardItemModel *placeholderModel() const { return m_placeholder; }

    // Rewrites the shown values of the link rows from their aux values.
    void updateValues();

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetScene(HmiScene *scene);
    void slotSetBlock(GraphModelBlock *block);
    void slotSetBlock(HmiModelBlock *block);
    void slotUpdateView(QObject *sender);
    void slotUpdateParameter(QObject *sender);

private slots:
    void slotItemChanged(QoxPropertyItem *item);
    void slotShowCrossReference();
    void hidePasswordRows();

signals:
    void updateView(QObject *sender);
    void dataChanged(QObject *sender);
    void selectVariable(QString ident);
    void blockChanged();
    void screenChanged(int width, int height);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Binds a property list to the table, or the placeholder for none; the
    // list shown before lets go of the table.
    void showList(QoxPropertyItemList *list);
    // Follows the changes of this list (the current block's) only.
    void listen(QoxPropertyItemList *list);
    // Kinds of edit; each returns false when its dialog was cancelled.
    bool chooseScreen(QoxPropertyItem *item);
    bool chooseVariable(QoxPropertyItem *item, const QString &key);
    bool choosePicture(QoxPropertyItem *item);
    void checkPassword(QoxPropertyItem *item);
    // The passwords as they are before the next edit.
    void rememberPasswords();
    void setKeyRowHidden(const QString &key, bool hidden);

    ProjectModel *m_model = nullptr;
    QoxStandardItemModel *m_placeholder;
    QoxTableViewItemDelegate *m_delegate;
    HmiScene *m_scene = nullptr;
    GraphModelBlock *m_graphBlock = nullptr;
    HmiModelBlock *m_block = nullptr;
    QString m_crossReference;
    QHash<QString, QVariant> m_passwords;
    QPointer<QoxPropertyItemList> m_shownList;
    QPointer<QoxPropertyItemList> m_listenedList;
    QMetaObject::Connection m_listening;
};
