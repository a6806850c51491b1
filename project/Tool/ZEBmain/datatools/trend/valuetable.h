#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QTableWidget>
#include <QVariantList>
#include <QVariantMap>

class PlotConfig;

// One row per channel of a trend: name, current value, trend boxes and
// curve colour. Trend boxes and colours change the configuration directly;
// renames, drops and removals go to the configuration's owner as requests.
class ValueTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit ValueTable(QWidget *parent = nullptr);

    bool isEditEnabled() const { return m_editEnabled; }
    bool isCursorMode() const { return m_cursorMode; }

signals:
    void updateConfig();
    void textChanged(int row, QString text);
    void rowsRemoved(QList<int> rowList);
    void droppedMimeText(QString text);
    void itemSelected(int row);

public slots:
    void slotSetDataList(PlotConfig *config);
    void slotReceivedValueList(QDateTime dateTime, QVariantMap values);
    void slotCursorValues(QVariantList values);
    void setEditEnabled(bool on);
    void colorChanged(int row, int column, QColor color);
    void selectionChanged(int row, int column, int selection);
    void slotCellChanged(int row, int column);
    void slotCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void contextMenuEvent(QPoint pos);
    void slotRemoveItems();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    using QTableWidget::contextMenuEvent;

private:
    void setNameFlags();
    void setValueCell(int row, const QColor &background, const QString &text);

    PlotConfig *m_config = nullptr;
    QMap<QString, int> m_keyRows;
    QList<int> m_removeRows;
    bool m_cursorMode = false;
    bool m_editEnabled = true;
    QLocale m_locale;
};
