#pragma once

#include <QLocale>
#include <QTableWidget>

class PlotConfig;

// The settings under the value table: the y limits of both axes, the time
// window and the historical-data switch, edited straight into the
// configuration shown, which is then saved and drawn again.
class TrendTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit TrendTable(QWidget *parent = nullptr);

    // Both take effect with the next configuration shown.
    void setDurationEnabled(bool on) { m_durationEnabled = on; }
    void setHistoricalEnabled(bool on) { m_historicalEnabled = on; }

    // "hh:mm" of a time window in milliseconds.
    static QString durationText(double msecs);
    // The window of an "h:mm" or minutes text, in milliseconds; at least one
    // minute.
    static double durationFromText(const QString &text);

signals:
    void updateConfig();

public slots:
    void slotSetDataList(PlotConfig *config);
    void slotItemChanged(QTableWidgetItem *item);
    void selectionChanged(int row, int column, int selection);

private:
    void addRow(const QString &label);

    PlotConfig *m_config = nullptr;
    QLocale m_locale;
    bool m_durationEnabled = true;
    bool m_historicalEnabled = true;
};
