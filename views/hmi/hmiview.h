#pragma once

#include "hmipaneglobal.h"

#include <QGraphicsView>
#include <QPointF>
#include <QString>
#include <QVariantList>

class HmiModelBlock;
class HmiScene;
class ProjectModel;

// The HMI editor's central widget: the current screen of the project at
// zoom 2, one scene unit per device pixel. Takes element types dropped from
// the element palette, moves the selection with the arrow keys, zooms with
// the wheel and + and -, and does the main window's Cut, Copy and Paste
// while it is shown.
class HMIPANE_EXPORT HmiView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit HmiView(QWidget *parent = nullptr);

    HmiScene *scene() const { return m_scene; }
    ProjectModel *projectModel() const { return m_model; }
    HmiModelBlock *currentScreen() const { return m_screen; }
    QPointF center() const { return m_center; }

    void setCenter(const QPointF &centerPoint);
    void itemsToScene();

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotSetScreen(HmiModelBlock *screenBlock);
    // The model is about to replace its screens (the application's
    // clearScene()): the view lets go of the current one and its items.
    void slotClearScene();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void slotNotify(QObject *sender, QString command, QVariantList parameter);
    void slotScreenChanged(int width, int height);

signals:
    void dataChanged(QObject *sender);
    void fileOpen(QString fileName);
    void updateView(QObject *sender);
    void selectionChanged();
    void setScene(HmiScene *scene);
    void notify(QObject *sender, QString command, QVariantList parameter);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The element type a drag text names, when the project's element library
    // offers and makes it; 0 otherwise.
    int droppedType(const QString &text) const;
    bool dropElement(int type, const QPointF &at);
    bool moveSelection(int dx, int dy);

    HmiScene *m_scene = nullptr;
    ProjectModel *m_model = nullptr;
    HmiModelBlock *m_screen = nullptr;
    int m_width = 320;
    int m_height = 240;
    QPointF m_center;
};
