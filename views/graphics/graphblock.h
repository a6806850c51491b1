#pragma once

#include "graphblockshape.h"

#include <QGraphicsRectItem>
#include <QLineF>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

class GraphModelBlock;
class ProjectModel;

// The scene item of one block: a body with pin stubs on its four sides.
// Pin kinds: 1 bool inputs (top), 2 bool outputs (bottom), 3 float inputs
// (left), 4 float outputs (right). The three pin lists run in parallel, kind
// by kind in the order 1, 2, 3, 4; pinOffsetMap holds each kind's first
// index. Items are told apart with dynamic_cast, type() stays Qt's.
class GraphBlock : public QGraphicsRectItem
{
public:
    GraphBlock();
    ~GraphBlock() override;

    void setPinNames(int kind, const QStringList &names);
    void setPinCount(int kind, int count);
    int pinCount(int kind) const;
    QString pinName(int kind, int index) const;
    QPointF pinPoint(int kind, int index) const;
    bool isPointInPin(const QPointF &scenePoint, int &kind, int &index) const;
    bool lookupIndex(int n, int &kind, int &index) const;
    void setHighlighted(int kind, int index);
    void resetHighlighted();
    void setDebug(bool on);
    void drawText(const QString &text);
    QRect paintRect() const;
    static void drawRotatedText(QPainter *painter, const QPointF &position, float angle, const QString &text);
    double width() const { return labelWidth; }
    double height() const { return labelHeight; }

    // The pin names of one direction ("input", "output") and value kind
    // ("bool", "float") of the block, in pin order.
    QStringList pinNames(ProjectModel *model, const QString &direction, const QString &valueKind) const;
    void create(ProjectModel *model);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Turns a comment's bracket markup into HTML in place; true when one of
    // the fixed tags occurred, and with it the text is to be shown as HTML.
    static bool markupToHtml(QString &text);
    // A stored comment text with its escaped line breaks and "#" decoded.
    static QString commentText(const QString &stored);

    GraphModelBlock *block = nullptr;
    QRectF bodyRect{0, 0, 0, 0};
    int margin = 5;
    int pinSize = 10;
    QMap<int, QStringList> pinNameMap;
    QMap<int, int> pinCountMap;
    QMap<int, int> pinOffsetMap;
    QVector<QPointF> pinPoints;
    QVector<QLineF> pinLines;
    QVector<QRectF> pinRects;
    double labelWidth = 0;
    double labelHeight = 0;
    int highlightIndex = -1;
    GraphBlockShape shape;
    QString debugText;
    bool debugMode = false;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void applyCommentSize();
    void setBody(double w, double h);
    void selectInBody(QGraphicsSceneMouseEvent *event);
    void paintCenter(QPainter *painter);
    void paintComment(QPainter *painter, const QString &text);
};
