/*
 * Stores the samples of a trend's channels together with the user's view settings. New values come
 * in through appendData, which finds each channel by key; while the trend is frozen the samples
 * still pile up but visibleCount stands still, and value and timeRange look only at the visible
 * ones. save and load build the same group name and channel keys, and those keys hold the
 * channel's place in the list, so the channels must be there, in the same order, before load runs.
 * The list owns the channels; the map only points to them.
 */
#include "plotconfig.h"

#include "inifile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace {

// load applies this limit twice: once to the switches and once to all other channels together.
const int maxSelectedPerKind = 12;

QString channelSettingsKey(const char *what, const PlotChannel *channel, int index)
{
    // The index keeps channels with the same key or name apart: the fourth channel with key "temp"
    // gives "Color.temp.3".
    const QString k = channel->key.isEmpty() ? channel->name : channel->key;
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(what), k).arg(index);
}

// A stored limit replaces the current one only when it is a finite number
// (the time window a positive one): a hand-edited or damaged file must not
// put NaN into the plots' ranges.
void readLimit(const QSettings &settings, const QString &group, const QString &key, double &target,
               bool positive = false)
{
    if (!settings.contains(key))
        return;
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || (positive && value <= 0)) {
        qWarning().noquote() << QStringLiteral("%1 [%2] %3: no number, kept %4")
                                    .arg(settings.fileName(), group, key)
                                    .arg(target);
        return;
    }
    target = value;
}

} // namespace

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
    // The times must come in ascending order, because value searches them by bisection.
    times.append(time);
    values.append(value);
    if (!frozen)
        visibleCount = times.size();
}

QVariant PlotChannel::value(double time) const
{
    // The count never exceeds either vector, so the plain pointers below stay within bounds.
    const int n = qMin(visibleCount, qMin(times.size(), values.size()));
    // Called for every channel at each cursor move: plain pointers, no
    // detach checks.
    const double *t = times.constData();
    // The test for no samples comes first, so t[0] is not read from an empty vector.
    if (n == 0 || time < t[0] || time > t[n - 1])
        return QVariant();
    int i = 0;
    if (n == 2) {
        i = 1;
    } else if (n > 2) {
        // Bisection over all but the last sample: the last one at or before
        // the time, so the time of the last sample gives the one before it.
        int lo = 0;
        // With times 0, 10, 20, 30 and time 15, len starts at 3: t[1] = 10 moves lo to 2, t[2] =
        // 20 ends the search, and i becomes 1, the sample at 10.
        int len = n - 1;
        while (len > 0) {
            const int half = len / 2;
            if (t[lo + half] <= time) {
                lo += half + 1;
                len -= half + 1;
            } else {
                len = half;
            }
        }
        i = lo - 1;
    }
    const double v = values.constData()[i];
    // A switch gives a bool, true for any value but 0; other types give the number itself.
    if (type == 1)
        return QVariant(v != 0);
    return QVariant(v);
}

PlotConfig::PlotConfig()
    : m_palette{QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x00), QColor(0x00, 0x00, 0x80),
                QColor(0x80, 0x80, 0x00), QColor(0x00, 0x80, 0x80), QColor(0x80, 0x00, 0x80)}
{
}

// Delegating to the default constructor fills the palette, which the copied members do not
// include.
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
    // The palette repeats after six colours: with six channels in the list, 6 % 6 = 0 gives the
    // seventh the first colour again.
    channel->color = m_palette.at(m_channels.size() % m_palette.size());
    channel->key = key;
    m_channels.append(channel);
    // A key used twice leaves both channels in the list, but a lookup by key then finds the newer
    // one.
    m_channelMap.insert(key, channel);
    return channel;
}

// The configuration deletes the channel from now on, so it must come from new and have no other
// owner. Its colour is kept as it is.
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
        // With a key used twice the loop finds the older channel while the map points to the newer
        // one; that map entry must survive.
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
        // Keys without a channel are skipped. A value that cannot be read as a number is stored as
        // 0.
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
        // Samples that arrived during the freeze become visible at once: 100 visible ones and 20
        // new ones make 120.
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
    // The extremes lie outside real times, so the first visible sample replaces both. If start is
    // still the maximum after the loop, no channel had a visible sample.
    start = std::numeric_limits<double>::max();
    end = std::numeric_limits<double>::lowest();
    for (const PlotChannel *channel : m_channels) {
        if (channel->visibleCount <= 0)
            continue;
        start = qMin(start, channel->times.at(0));
        end = qMax(end, channel->times.at(channel->visibleCount - 1));
    }
    if (start == std::numeric_limits<double>::max()) {
        start = double(QDateTime::currentMSecsSinceEpoch());
        end = start + 3600000.0;
    }
}

QString PlotConfig::settingsGroup() const
{
    // The hash turns any name into plain hex digits; a "/" in the name would otherwise open a
    // subgroup in the settings. A renamed configuration gets a new group and does not find its old
    // settings.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".Trend");
}

void PlotConfig::save() const
{
    IniFile settings;
    settings.beginGroup(settingsGroup());
    // An empty key removes everything in the current group, so channels that have left the trend
    // leave no old entries behind.
    settings.remove(QString());
    // The limits are rounded to float precision before they are stored, so a value such as 0.1
    // need not come back with exactly the same double.
    settings.setValue(QStringLiteral("yMinLeft"), double(float(yMinLeft)));
    settings.setValue(QStringLiteral("yMaxLeft"), double(float(yMaxLeft)));
    settings.setValue(QStringLiteral("yMinRight"), double(float(yMinRight)));
    settings.setValue(QStringLiteral("yMaxRight"), double(float(yMaxRight)));
    settings.setValue(QStringLiteral("xDuration"), double(float(xDuration)));
    for (int i = 0; i < m_channels.size(); ++i) {
        const PlotChannel *channel = m_channels.at(i);
        settings.setValue(channelSettingsKey("Selection", channel, i), channel->selection);
        settings.setValue(channelSettingsKey("Color", channel, i), channel->color);
    }
    settings.endGroup();
}

void PlotConfig::load()
{
    IniFile settings;
    const QString group = settingsGroup();
    settings.beginGroup(group);
    readLimit(settings, group, QStringLiteral("yMinLeft"), yMinLeft);
    readLimit(settings, group, QStringLiteral("yMaxLeft"), yMaxLeft);
    readLimit(settings, group, QStringLiteral("yMinRight"), yMinRight);
    readLimit(settings, group, QStringLiteral("yMaxRight"), yMaxRight);
    // A time window of no length is no window.
    readLimit(settings, group, QStringLiteral("xDuration"), xDuration, true);
    for (int i = 0; i < m_channels.size(); ++i) {
        PlotChannel *channel = m_channels.at(i);
        const QString selectionKey = channelSettingsKey("Selection", channel, i);
        if (settings.contains(selectionKey)) {
            bool ok = false;
            const int selection = settings.value(selectionKey).toInt(&ok);
            // A switch has one box and other channels have two, so a stored 2 is refused for a
            // switch. 0 means not selected.
            const int boxes = channel->type == 1 ? 1 : 2;
            if (ok && selection >= 0 && selection <= boxes) {
                channel->selection = selection;
            } else {
                qWarning().noquote() << QStringLiteral("%1 [%2] %3: no trend box, kept %4")
                                            .arg(settings.fileName(), group, selectionKey)
                                            .arg(channel->selection);
            }
        }
        const QString colorKey = channelSettingsKey("Color", channel, i);
        if (settings.contains(colorKey)) {
            const QVariant stored = settings.value(colorKey);
            const QColor color = stored.canConvert<QColor>() ? stored.value<QColor>() : QColor();
            if (color.isValid()) {
                channel->color = color;
            } else {
                qWarning().noquote() << QStringLiteral("%1 [%2] %3: no colour, kept %4")
                                            .arg(settings.fileName(), group, colorKey, channel->color.name());
            }
        }
    }
    settings.endGroup();
    // The limit is applied after all selections are known. Channels count in list order, so the
    // thirteenth selected switch is set to 0 while the first twelve stay; selections that were not
    // in the settings count too.
    int switches = 0;
    int others = 0;
    for (PlotChannel *channel : qAsConst(m_channels)) {
        if (channel->selection <= 0)
            continue;
        // A reference, so that the increment below reaches the chosen counter.
        int &count = channel->type == 1 ? switches : others;
        if (++count > maxSelectedPerKind)
            channel->selection = 0;
    }
}
