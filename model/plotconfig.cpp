#include "plotconfig.h"

#include <limits>

PlotChannel::PlotChannel(const PlotChannel &other)
    : key(other.key)
    , name(other.name)
    , type(other.type)
    , times(other.times)
    , values(other.values)
    , lastValue(other.lastValue)
    , hidden(other.hidden)
    , selection(other.selection)
    , color(other.color)
{
}

void PlotChannel::append(double time, double value)
{
    times.append(time);
    values.append(value);
    if (!frozen)
        visibleCount = times.size();
}

QVariant PlotChannel::value(double time) const
{
    const int n = qMin(visibleCount, times.size());
    if (n == 0 || time < times.at(0) || time > times.at(n - 1))
        return QVariant();
    int i = 0;
    if (n == 2) {
        i = 1;
    } else if (n > 2) {
        int lo = 0;
        int hi = n - 1;
        i = -1;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (times.at(mid) > time) {
                hi = mid;
            } else if (times.at(mid) < time) {
                lo = mid;
            } else {
                i = mid;
                break;
            }
        }
        if (i < 0)
            i = lo;
    }
    if (type == 1)
        return QVariant(values.at(i) != 0);
    return QVariant(values.at(i));
}

PlotConfig::PlotConfig()
    : m_palette{QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x00), QColor(0x00, 0x00, 0x80),
                QColor(0x80, 0x80, 0x00), QColor(0x00, 0x80, 0x80), QColor(0x80, 0x00, 0x80)}
{
}

PlotConfig::PlotConfig(const PlotConfig &other)
    : PlotConfig()
{
    name = other.name;
    yMinLeft = other.yMinLeft;
    yMaxLeft = other.yMaxLeft;
    yMinRight = other.yMinRight;
    yMaxRight = other.yMaxRight;
    xDuration = other.xDuration;
}

PlotConfig::~PlotConfig()
{
    clear();
}

PlotChannel *PlotConfig::channel(int index) const
{
    return index >= 0 && index < m_channels.size() ? m_channels.at(index) : nullptr;
}

PlotChannel *PlotConfig::channel(const QString &key) const
{
    return m_channelMap.value(key, nullptr);
}

PlotChannel *PlotConfig::createChannel(const QString &key)
{
    auto channel = new PlotChannel;
    channel->color = m_palette.at(m_channels.size() % m_palette.size());
    channel->key = key;
    m_channels.append(channel);
    m_channelMap.insert(key, channel);
    return channel;
}

void PlotConfig::appendChannel(PlotChannel *channel)
{
    m_channels.append(channel);
    m_channelMap.insert(channel->key, channel);
}

bool PlotConfig::removeChannel(const QString &key)
{
    for (int i = 0; i < m_channels.size(); ++i) {
        if (m_channels.at(i)->key != key)
            continue;
        PlotChannel *channel = m_channels.takeAt(i);
        if (m_channelMap.value(key) == channel)
            m_channelMap.remove(key);
        delete channel;
        return true;
    }
    return false;
}

void PlotConfig::appendData(double time, const QMap<QString, QVariant> &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (PlotChannel *target = channel(it.key()))
            target->append(time, it.value().toDouble());
    }
}

int PlotConfig::selectedCount(int type) const
{
    int count = 0;
    for (const PlotChannel *channel : m_channels) {
        if (!channel->hidden && channel->selection > 0 && channel->type == type)
            ++count;
    }
    return count;
}

void PlotConfig::setFrozen(bool on)
{
    frozen = on;
    for (PlotChannel *channel : qAsConst(m_channels)) {
        channel->frozen = on;
        if (!on)
            channel->visibleCount = channel->times.size();
    }
}

void PlotConfig::clear()
{
    qDeleteAll(m_channels);
    m_channels.clear();
    m_channelMap.clear();
}

void PlotConfig::clearSamples()
{
    for (PlotChannel *channel : qAsConst(m_channels)) {
        channel->times.clear();
        channel->values.clear();
        channel->visibleCount = 0;
        channel->frozen = false;
    }
}

void PlotConfig::timeRange(double &start, double &end) const
{
    start = std::numeric_limits<double>::max();
    end = std::numeric_limits<double>::lowest();
    for (const PlotChannel *channel : m_channels) {
        if (channel->visibleCount <= 0)
            continue;
        start = qMin(start, channel->times.at(0));
        end = qMax(end, channel->times.at(channel->visibleCount - 1));
    }
}
