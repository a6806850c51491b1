/*
 * Keeps the list of setpoint profiles and does the arithmetic on their segments and times. The
 * views change segments directly, so updateValues has to run after an edit to bring times and
 * gradients back into line with the setpoints. The model owns its profiles; a removed one moves to
 * a second list and is freed together with the others.
 */
#include "profilemodel.h"

#include <QStringList>

#include <cmath>

namespace {

const char *const LowerBand = "lowerBand";
const char *const UpperBand = "upperBand";

// Beyond this the hours no longer count whole seconds in a double.
const double MaxSeconds = 9.0e15;

} // namespace

ProfileModel::Profile::Profile()
{
    header.append({QLatin1String(LowerBand), titleOf(QLatin1String(LowerBand)), QVariant(10.0)});
    header.append({QLatin1String(UpperBand), titleOf(QLatin1String(UpperBand)), QVariant(10.0)});
    Segment start;
    start.type = Start;
    start.setpoint = 20.0;
    start.time = 0.0;
    start.gradient = 0.0;
    segments.append(start);
    // A default segment is an end, which completes the shortest profile.
    segments.append(Segment());
}

int ProfileModel::Profile::usedSegmentCount() const
{
    for (int i = 0; i < segments.size(); ++i) {
        if (segments.at(i).type == End)
            return i + 1;
    }
    return segments.size();
}

void ProfileModel::Profile::updateValues()
{
    bool hasEnd = false;
    for (int i = 0; i < segments.size(); ++i) {
        Segment &segment = segments[i];
        // The distance from the setpoint before; the first segment has none before it and gets 0.
        const double delta = i > 0 ? std::fabs(segment.setpoint - segments.at(i - 1).setpoint) : 0.0;
        switch (segment.type) {
        case Start:
        case Step:
            segment.time = 0.0;
            segment.gradient = 0.0;
            break;
        case RampTime: {
            const double time = std::fabs(segment.time);
            // The time is in seconds and the gradient per minute: from 20 to 80 in 1800 s gives 60
            // * 60 / 1800 = 2. A time of 0 gives gradient 0 instead of a division by zero.
            segment.gradient = time > 0.0 ? delta * 60.0 / time : 0.0;
            break;
        }
        case RampGradient: {
            const double gradient = std::fabs(segment.gradient);
            // The reverse: 60 units at 2 per minute take 60 * 60 / 2 = 1800 s.
            segment.time = gradient > 0.0 ? delta * 60.0 / gradient : 0.0;
            break;
        }
        case Dwell:
            segment.gradient = 0.0;
            break;
        case End:
            hasEnd = true;
            break;
        default:
            break;
        }
    }
    // An end turned into a ramp: the profile needs a new end.
    if (!hasEnd && segments.size() < MaxSegments)
        segments.append(Segment());
}

ProfileModel::~ProfileModel()
{
    clear();
}

void ProfileModel::appendProfile(Profile *profile)
{
    // A profile listed twice would be deleted twice in clear.
    if (profile && !m_profiles.contains(profile))
        m_profiles.append(profile);
}

void ProfileModel::removeProfile(Profile *profile)
{
    // Only a profile that was in the list is kept for deletion; a foreign one stays with its
    // owner.
    if (m_profiles.removeOne(profile))
        m_removed.append(profile);
}

void ProfileModel::clear()
{
    qDeleteAll(m_profiles);
    qDeleteAll(m_removed);
    m_profiles.clear();
    m_removed.clear();
}

void ProfileModel::setProfiles(const QList<Profile *> &profiles)
{
    // The current profiles are deleted first, so the new list must not contain any of them.
    clear();
    m_profiles = profiles;
}

int ProfileModel::usedSegmentCount(int index) const
{
    if (index < 0 || index >= m_profiles.size())
        return 0;
    return m_profiles.at(index)->usedSegmentCount();
}

QString ProfileModel::timeToString(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // Fractions are cut off, so -0.5 becomes zero and must not get a minus sign.
    const bool negative = seconds <= -1.0;
    // The cap comes before the cast, because a double too large for qint64 has no defined result.
    const double whole = std::min(std::trunc(std::fabs(seconds)), MaxSeconds);
    const qint64 total = qint64(whole);
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(total / 3600, 2, 10, QLatin1Char('0'))
                             .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(total % 60, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

double ProfileModel::stringToTime(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 3)
        return 0.0;
    double seconds = 0.0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.trimmed().toUInt(&ok);
        // Digits only: no sign, no fraction.
        if (!ok || part.trimmed().isEmpty() || !part.trimmed().at(0).isDigit())
            return 0.0;
        // Each further part shifts the sum by 60: "1:02:05" goes 1, 62, 3725. Parts above 59 are
        // accepted, so "90:00" is 5400 s.
        seconds = seconds * 60.0 + double(value);
    }
    return seconds;
}

QString ProfileModel::titleOf(const QString &key)
{
    if (key == QLatin1String(LowerBand))
        return tr("Untere Bandbreite");
    if (key == QLatin1String(UpperBand))
        return tr("Obere Bandbreite");
    return key;
}
