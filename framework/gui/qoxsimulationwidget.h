/*
 * Keeps the pictures and the element list that painting, hit testing and input handling share.
 * Elements are only appended, so an index into the list, such as the remembered pressed one, stays
 * valid for the life of the widget. The short addElement() forms all end in the full one, with
 * neutral values for what they leave out.
 */
#pragma once

#include "qoximage.h"
#include "qoxpixmap.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

// A device picture stretched over the widget whose elements (keys, lamps and
// child widgets) are the regions of one colour each in a mask picture.
class QoxSimulationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QoxSimulationWidget(QWidget *parent = nullptr);
    ~QoxSimulationWidget() override;

    void setImageMain(const QString &fileName);
    void setImageMask(const QString &fileName);
    QSize imageSize() const;

    // Both pictures must be loaded before elements are added.
    void addElement(QColor mask, QWidget *widget, int key, bool momentary, QColor offColor,
                    QColor onColor);
    void addElement(QColor mask);
    void addElement(QColor mask, QColor offColor, QColor onColor);
    void addElement(QColor mask, QWidget *widget);
    // A plain int or a Qt::Key value selects this form, while a bool selects the momentary one;
    // the argument's type alone decides.
    void addElement(QColor mask, int key);
    void addElement(QColor mask, int key, bool momentary);
    void addElement(QColor mask, bool momentary);

    // Takes widget coordinates and returns -1 where no element lies.
    int pointToElementIndex(int x, int y);
    bool isChecked(QColor mask);
    void setChecked(QColor mask, bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    struct Element {
        // Null for keys and lamps, which are painted by the simulation widget itself.
        QWidget *widget = nullptr;
        QColor maskColor;
        // In picture pixels, never in widget pixels, so resizing leaves it untouched.
        QRect rect;
        int key = 0;
        QPixmap pressedPixmap;
        bool state = false;
        bool momentary = false;
        QColor offColor;
        QColor onColor;
    };

    int indexOf(const QColor &mask) const;
    QRect toWidget(const QRect &pictureRect) const;
    void repaintElement(int index);
    bool setKeyState(int key, bool pressed);

    QoxPixmap mainPixmap;
    QoxPixmap maskPixmap;
    QoxImage maskImage;
    QVector<Element> elements;
    // Set by each mouse press, -1 if it hit no element. A release does not reset it.
    int pressedIndex = -1;
};
