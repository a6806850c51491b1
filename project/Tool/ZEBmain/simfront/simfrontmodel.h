/*
 * Presents the panel as numbered rows that callers fill and query. Pictures go in first through
 * setMainImage and setMaskImage, then createRegion adds an area and returns its row, the handle
 * that the per-row setters and getters take. Rows can be found again by point, key or name, which
 * is needed after removeRegion or clear has changed which rows exist.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QScopedPointer>
#include <QStringList>

class QDataStream;
class QItemSelectionModel;
class QStandardItem;
class QWidget;
class TableItemModel;

// The simulated device's front panel: the main picture, its colour mask and
// one region per active area (display, keys, LEDs), kept in a table model and
// saved as a front-panel file (.smf) that the simulation panel reads.
class SimFrontModel : public QObject
{
    Q_OBJECT

public:
    enum RegionType { TypeDisplay = 0, TypeButton = 1 };
    // A record in the front-panel file holds its fields in this order, and ColumnCount is stored
    // in the file too, so adding or moving a column changes the file format.
    enum Column {
        ColumnRegion = 0,
        ColumnChecked,
        ColumnElement,
        ColumnRect,
        ColumnColor,
        ColumnType,
        ColumnModifier,
        ColumnKey,
        ColumnName,
        ColumnCount
    };
    static constexpr int CheckedRole = Qt::UserRole + 1;

    explicit SimFrontModel(QObject *parent = nullptr);
    // Defined outside the header because QScopedPointer needs the complete Private type to delete
    // it, and only a forward declaration stands here.
    ~SimFrontModel() override;

    void setMainImage(const QImage &image);
    void setMaskImage(const QImage &image);
    QPixmap mainPixmap() const;
    QPixmap maskPixmap() const;

    QRegion region(int row) const;
    bool regionChecked(int row) const;
    QPixmap regionElement(int row) const;
    QRect regionRect(int row) const;
    QColor regionColor(int row) const;
    int regionType(int row) const;
    QString regionModifier(int row) const;
    int regionKey(int row) const;
    QString regionName(int row) const;

    void setRegion(int row, const QRegion &region);
    void setRegionElement(int row, const QImage &element);
    void setRegionRect(int row, const QRect &rect);
    void setRegionColor(int row, const QColor &color);
    void setRegionType(int row, int type);
    void setRegionModifier(int row, const QString &modifier);
    void setRegionKey(int row, int key);
    void setRegionName(int row, const QString &name);
    void setRegionChecked(int row, bool checked);

    int regionCount() const;
    int regionIndex(const QPoint &point) const;
    // Areas without a key carry 0 in the region table, so 0 does not single out one row.
    int regionIndex(int key) const;
    int regionIndex(const QString &name) const;

    // The colour picks the area out of the mask, for example red 80 for KeyLeft. Check that the
    // returned row is at least 0 before using it.
    int createRegion(const QColor &color);
    int createRegion(const QPoint &point);
    void removeRegion(int row);
    void removeSelectedRows(QItemSelectionModel *selection);
    void clear();

    void createElement(int row, const QList<float> &factors);
    // The text holds factors separated by commas: "1.5,0.0,0.0" gives the red light an element
    // without green or blue.
    void createElement(int row, const QString &modifier);
    void updateRegion(int row);
    void updateAllElements();

    void addView(QWidget *view);
    void removeView(QWidget *view);
    void updateAllViews();

    QString documentPath() const;
    QString documentName() const;
    bool isModified() const;
    void setModified(bool modified);

    TableItemModel *itemModel() const;
    QList<QStringList> delegateItemList() const;

    bool save(const QString &path);
    // A refused file returns false, leaves the regions, mask and path as they were and does not
    // emit modified().
    bool load(const QString &path);
    static void saveImage(QDataStream &stream, const QImage &image);
    static QImage loadImage(QDataStream &stream);

signals:
    void modified();
    void checked(const QString &name, bool checked);

public slots:
    // A mask of 2 checks LedRed and 0 unchecks it again.
    void slotUpdateSimulationLeds(int ledMask);

private slots:
    void slotItemChanged(QStandardItem *item);

private:
    class Private;
    QScopedPointer<Private> d;
};
