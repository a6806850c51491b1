#pragma once

#include "hmipaneglobal.h"

#include <QList>
#include <QTableView>
#include <QVariantList>
#include <QVector>

class HmiModelBlock;
class HmiScene;
class ProjectModel;
class QoxStandardItemModel;

// The current screen (row 0) and its elements in drawing order, the back
// first. Its selection and the scene's follow each other; one selected row
// goes to the property editor. Its menu moves elements back and front.
class HMIPANE_EXPORT HmiElements : public QTableView
{
    Q_OBJECT

public:
    explicit HmiElements(QWidget *parent = nullptr);

    QoxStandardItemModel *elementModel() const { return m_items; }
    HmiModelBlock *currentScreen() const { return m_screen; }
    HmiScene *scene() const { return m_scene; }
    // The screen or element of a row; null for a row without one.
    HmiModelBlock *rowBlock(int row) const;
    // The selected rows, ascending.
    QList<int> selectedRowNumbers() const;

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotSetScreen(HmiModelBlock *screen);
    void slotSetScene(HmiScene *scene);
    void slotSetBlock(HmiModelBlock *block);
    void slotSelectionChanged();
    void slotNotify(QObject *sender, QString command, QVariantList parameter);
    // The model is about to replace its screens: the rows and the current
    // screen go before the pointers behind them do.
    void slotClearScene();

private slots:
    void slotActionFront();
    void slotActionBack();

signals:
    void setBlock(HmiModelBlock *block);
    void setScreen(HmiModelBlock *screen);
    void dataChanged(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int elementCount() const;
    void writeRow(int row, HmiModelBlock *block, const QString &type);
    // Both cells of these rows selected, all others not, in one change.
    void selectRows(const QList<int> &rows);
    QList<HmiModelBlock *> selectedBlocks() const;
    QVector<bool> selectedFlags() const;
    // Selects on the scene exactly the items of these elements.
    void selectInScene(const QList<HmiModelBlock *> &elements);
    void reordered(const QList<int> &selectedRows);

    QoxStandardItemModel *m_items;
    ProjectModel *m_model = nullptr;
    HmiScene *m_scene = nullptr;
    HmiModelBlock *m_screen = nullptr;
    int m_count = 0;
    // Set while slotSetBlock selects a row: the scene follows then as well.
    bool m_outside = false;
    // Set while the list selects on the scene, whose notes come back.
    bool m_toScene = false;
};
