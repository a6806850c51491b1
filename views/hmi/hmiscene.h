#pragma once

#include "hmipaneglobal.h"

#include <QColor>
#include <QGraphicsScene>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariantList>

class HmiBlock;
class HmiModelBlock;
class ProjectModel;

// The current HMI screen: its frame, background colour and picture, and
// one HmiBlock per element in the screen's drawing order. Carries out the
// edits of the selection and writes the items' positions back after mouse
// work. One scene unit is one pixel of the device's display.
class HMIPANE_EXPORT HmiScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit HmiScene(QObject *parent = nullptr);

    HmiModelBlock *screen() const { return m_screen; }
    ProjectModel *projectModel() const { return m_model; }
    QSize screenSize() const { return QSize(m_width, m_height); }
    QColor backgroundColor() const { return m_backgroundColor; }
    const QImage &backgroundPicture() const { return m_backgroundPicture; }

    void setScreen(HmiModelBlock *screen);
    HmiBlock *addBlock(HmiModelBlock *element);
    // The item of an element, or null.
    HmiBlock *findBlock(const HmiModelBlock *element) const;

    void deleteSelected();
    void copy();
    void cut();
    void paste();
    // The clipboard text of the selected elements, in the screen's order.
    QString copyText(bool cut);

    void renameBlock(HmiBlock *item);
    void renameSelected();
    bool renameElement(HmiModelBlock *element);

    void storePositions();

public slots:
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotScreenChanged(int width, int height);

private slots:
    void slotSelectionChanged();
    void slotRenameBlock();

signals:
    void updateView(QObject *sender);
    void updateParameter(QObject *sender);
    void dataChanged(QObject *sender);
    void notify(QObject *sender, QString command, QVariantList parameter);
    void enableUndoDelete(QObject *sender);
    void blockChanged();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void loadBackground();
    void toClipboard(bool cut);
    QList<HmiBlock *> blocks() const;
    HmiBlock *blockAt(const QPointF &pos) const;

    HmiModelBlock *m_screen = nullptr;
    ProjectModel *m_model = nullptr;
    QPointF m_contextPos;
    int m_width;
    int m_height;
    QColor m_backgroundColor{24, 24, 24};
    QImage m_backgroundPicture;
};
