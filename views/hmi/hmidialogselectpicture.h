#pragma once

#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QString>

class HmiModel;
class ProjectModel;
class QModelIndex;
class QPoint;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class DialogSelectPicture;
}

// What the picture dialog keeps of one table row.
struct PictureRecord
{
    QString key;
    QString fileName;
    QString imageText;
    // The picture new sizes are scaled from: null for a stored picture
    // until a size edit needs it.
    QPixmap baseImage;
    // The picture at its current size, as the preview shows it.
    QPixmap image;
};

// Picks the picture of a "picture:" property, and imports, resizes and
// reloads pictures. The HMI model's picture list is rewritten from the
// table on OK only; the delete dialog it opens removes at once.
class DialogSelectPicture : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectPicture(QWidget *parent = nullptr);
    ~DialogSelectPicture() override;

    // Fills the table from the project's pictures and selects the row of
    // selectedKey ("---", row 0, for an empty key).
    void setModel(ProjectModel *model);
    // The first row with this key; none selects nothing.
    void selectPicture(const QString &key);
    // Selects the whole row and makes its first cell current.
    void selectRow(int row);

    // Results: the chosen row (0 for no picture, -1 when cancelled or
    // without a selected row), its key and name. selectedKey is also the
    // preset, written before setModel.
    int selectedRow = -1;
    QString selectedKey;
    QString selectedName;

public slots:
    void done(int result) override;

private slots:
    void on_pushButtonImport_clicked();
    void on_pushButtonDelete_clicked();
    void slotCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void slotItemChanged(QStandardItem *item);
    void slotRemoveEntry();
    void slotTableViewDoubleClicked(const QModelIndex &index);
    void slotContextMenu(const QPoint &position);

private:
    void appendRow(const QString &name, const QSize &size, bool editable, const PictureRecord &record);
    // Writes the size into the row's cells, the table's signals blocked.
    void showSize(int row, const QSize &size);
    // The one selected row, else -1.
    int selectedTableRow() const;

    Ui::DialogSelectPicture *ui;
    QStandardItemModel *m_table;
    ProjectModel *m_model = nullptr;
    HmiModel *m_hmi = nullptr;
    QList<PictureRecord> m_records;
    QList<QMetaObject::Connection> m_connections;
};
