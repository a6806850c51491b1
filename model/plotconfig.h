#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

// One channel of a trend: its samples (times in ms since the epoch,
// ascending) and how the views show it.
class PlotChannel
{
public:
    PlotChannel() = default;
    PlotChannel(const PlotChannel &other);
    PlotChannel &operator=(const PlotChannel &) = delete;

    QString key;
    QString name;
    int type = 6; // 6 number, 1 switch, 10 caption
    QVector<double> times;
    QVector<double> values;
    double lastValue = 0;
    bool hidden = false;
    int selection = 0;
    int visibleCount = 0;
    QColor color = Qt::black;
    bool frozen = false;

    void append(double time, double value);
    // The sample at or before the time among the visible ones; invalid
    // outside them.
    QVariant value(double time) const;
};

// The channels of one trend with the views' settings. The online model keeps
// one for the values watched online and hands it to the online screen's
// tables and plots by pointer; it owns its channels.
class PlotConfig
{
public:
    PlotConfig();
    // Takes the name, the axis limits and the time window; no channels.
    PlotConfig(const PlotConfig &other);
    PlotConfig &operator=(const PlotConfig &) = delete;
    ~PlotConfig();

    QString name;
    double yMinLeft = 0;
    double yMaxLeft = 100;
    double yMinRight = 0;
    double yMaxRight = 100;
    double xDuration = 600000;
    bool slidingWindow = false;
    bool frozen = false;

    const QList<PlotChannel *> &channelList() const { return m_channels; }
    PlotChannel *channel(int index) const;
    PlotChannel *channel(const QString &key) const;
    PlotChannel *createChannel(const QString &key);
    void appendChannel(PlotChannel *channel);
    bool removeChannel(const QString &key);
    void appendData(double time, const QMap<QString, QVariant> &values);
    int selectedCount(int type) const;
    void setFrozen(bool frozen);
    void clear();
    void clearSamples();
    // Earliest and latest visible sample; without one, now and an hour on.
    void timeRange(double &start, double &end) const;
    // The user's choices (limits, time window, each channel's selection and
    // colour) in the per-user settings, one group per configuration name.
    void save() const;
    void load();
    QString settingsGroup() const;

private:
    QList<PlotChannel *> m_channels;
    QList<QColor> m_palette;
    QMap<QString, PlotChannel *> m_channelMap;
};

Q_DECLARE_METATYPE(PlotConfig *)
