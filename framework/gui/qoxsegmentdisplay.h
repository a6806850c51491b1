/*
 * Holds the pattern words, colours and geometry of a row of segment digits and declares the
 * painting over them. Per-digit data sits in fixed arrays of 32 entries, which is what bounds the
 * digit count. Each supported segment count has its own builder, and the outlines of the seven
 * outer segments travel as one value.
 */
#pragma once

#include <QColor>
#include <QPolygon>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>

// A row of LED segment digits (7, 8, 9, 14 or 16 segments), each with a decimal
// point to its right. Position 0 of the raw data is the rightmost digit.
class QoxSegmentDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit QoxSegmentDisplay(QWidget *parent = nullptr);
    ~QoxSegmentDisplay() override;

    int segmentCount() const { return m_segmentCount; }
    int digitCount() const { return m_digitCount; }
    QString text() const { return m_text; }

    void setSegmentCount(int count);
    // 1 to 32 digits.
    void setDigitCount(int count);
    void setText(const QString &text);
    // Takes a modifiable reference, so a caller has to pass a named vector; a temporary does not
    // compile.
    void setRawData(QVector<unsigned long> &bits);
    QVector<unsigned long> rawData() const;

    void draw(QPainter &painter);
    void resizeElements();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildDigits7();
    void buildDigits8();
    void buildDigits9();
    void buildDigits14();
    void buildDigits16();

    struct Outline {
        QPolygon bottom, lowerRight, upperRight, top, upperLeft, lowerLeft, middle;
    };
    Outline outerSegments() const;
    void addCentreBars8(bool upper);
    void addStarSegments(bool sixteen, QPolygon *lowerLeftDiag, QPolygon *lowerBar,
                         QPolygon *lowerRightDiag, QPolygon *middleRight,
                         QPolygon *upperRightDiag, QPolygon *upperBar,
                         QPolygon *upperLeftDiag, QPolygon *middleLeft) const;

    int m_digitCount = 4;
    int m_segmentCount = 7;
    QString m_text;
    // Starts all zero. This array and m_digitPositions must both stay as long as the largest digit
    // count allowed.
    std::array<quint32, 32> m_raw{};
    quint32 m_dotMask = 0xffffffffu;
    QColor m_backgroundColor{32, 0, 0};
    QColor m_segmentOnColor{255, 0, 0};
    // Slightly brighter than the background by default (red 48 against 32), so unlit segments stay
    // faintly visible.
    QColor m_segmentOffColor{48, 0, 0};
    int m_digitWidth = 0;
    int m_digitHeight = 0;
    int m_strokeWidth = 0;
    int m_dotWidth = 0;
    int m_dotHeight = 0;
    int m_dotOffset = 0;
    std::array<int, 32> m_digitPositions{};
    QVector<QPolygon> m_polygons;
};
