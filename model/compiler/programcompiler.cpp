/*
 * Turns the project's profiles into the device's program records and puts their names into the
 * shared text table. compile gathers program headers and segments in two separate buffers while it
 * checks all programs, so one run reports the problems of each. Only without errors does it append
 * the names and join the buffers behind a header record holding the text base. The program
 * therefore belongs with the very text table it was compiled against.
 */
#include "programcompiler.h"

#include "devicelayout.h"
#include "deviceproject.h"
#include "hmitexttable.h"
#include "profilemodel.h"
#include "projectmodel.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const int OpProgram = 6503;
const int OpSegment = 6505;
const char *const NoProgram = "---";

// Splits the 32 bits of a float into two words, high word first: 1.0 is 0x3F800000 and gives 16256
// and 0.
void addFloat(QList<int> &words, double value)
{
    const float single = float(value);
    quint32 bits;
    std::memcpy(&bits, &single, sizeof bits);
    words << int(bits >> 16) << int(bits & 0xFFFF);
}

// The same word order as addFloat: 90000 gives 1 and 24464, and -1 gives 65535 twice.
void addLong(QList<int> &words, qint32 value)
{
    const quint32 bits = quint32(value);
    words << int(bits >> 16) << int(bits & 0xFFFF);
}

// Refuses NaN, infinities and values beyond the float range; 1e39 is a finite double but fails
// here.
bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

// A band as the user typed it, in the C form or the German one.
bool readNumber(const QVariant &value, double &number)
{
    bool ok = false;
    if (value.type() == QVariant::Double || value.type() == QVariant::Int) {
        number = value.toDouble(&ok);
        return ok;
    }
    const QString text = value.toString().trimmed();
    // The C form is tried first, so "1.500" is 1.5 and not the German 1500; "1,5" is left to the
    // German form. Empty text fails both.
    number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        number = QLocale(QLocale::German).toDouble(text, &ok);
    return ok;
}

} // namespace

bool ProgramCompiler::compile(const ProjectModel &model, HmiTextTable &texts)
{
    using namespace DeviceLayout;
    // Without profiles this empty program is the result, and the text table is not touched.
    m_program = DeviceProject::empty().program;
    m_textBase = 0;
    m_errors.clear();
    m_warnings.clear();
    const ProfileModel *profiles = model.profileModel();
    if (!profiles || profiles->profileList().isEmpty())
        return true;
    const QList<ProfileModel::Profile *> &list = profiles->profileList();
    if (list.size() > ProfileModel::MaxProfiles) {
        m_errors.append(tr("Programme: %1 Programme, höchstens %2 gehen.").arg(list.size()).arg(ProfileModel::MaxProfiles));
        return false;
    }

    QByteArray headers;
    QByteArray segments;
    // Segments are numbered across all programs: with 3 and 5 segments the programs start at 0 and
    // 3, and a third would start at 8.
    int first = 0;
    for (int n = 0; n < list.size(); ++n) {
        // The ramps' times and the end as the editor shows them, on a copy.
        ProfileModel::Profile profile = *list.at(n);
        profile.updateValues();
        const QString where = tr("Programm %1 \"%2\"").arg(n + 1).arg(profile.name);
        const int used = profile.usedSegmentCount();
        if (used > ProfileModel::MaxSegments) {
            m_errors.append(tr("%1: %2 Segmente, höchstens %3 gehen.").arg(where).arg(used).arg(ProfileModel::MaxSegments));
            continue;
        }
        double bands[2] = {0, 0};
        const char *const keys[2] = {"lowerBand", "upperBand"};
        for (int b = 0; b < 2; ++b) {
            // Stays invalid when the header has no such key, which readNumber then refuses like a
            // wrong entry.
            QVariant value;
            for (const ProfileModel::Parameter &p : qAsConst(profile.header)) {
                if (p.key == QLatin1String(keys[b]))
                    value = p.value;
            }
            if (!readNumber(value, bands[b]) || !fitsFloat(bands[b]))
                m_errors.append(tr("%1: das Band \"%2\" ist keine Zahl des Geräts.")
                                    .arg(where, ProfileModel::titleOf(QLatin1String(keys[b]))));
        }
        QList<int> header{n, first, used};
        addFloat(header, bands[0]);
        addFloat(header, bands[1]);
        DeviceProject::addRecord(headers, OpProgram, header);

        double previous = 0;
        for (int s = 0; s < used; ++s) {
            const ProfileModel::Segment &segment = profile.segments.at(s);
            const QString at = tr("%1, Segment %2").arg(where).arg(s);
            double setpoint = segment.setpoint;
            double seconds = segment.time;
            // Start, Step and End take no time whatever the segment holds; the remaining types
            // keep their own time.
            switch (segment.type) {
            case ProfileModel::Start:
            case ProfileModel::Step:
            case ProfileModel::End:
                seconds = 0;
                break;
            case ProfileModel::Dwell:
                // A dwell holds the setpoint reached before it: after a segment to 80 it goes out
                // with 80, whatever its own field says. As first segment it gets 0.
                setpoint = previous;
                break;
            default:
                break;
            }
            previous = setpoint;
            if (!fitsFloat(setpoint))
                m_errors.append(tr("%1: der Sollwert %2 passt in keine Gleitkommazahl des Geräts.").arg(at).arg(setpoint));
            // Rounded before the range check, so that the check sees the whole seconds to be
            // written; 89.5 becomes 90.
            const double rounded = std::round(seconds);
            if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<qint32>::min())
                || rounded > double(std::numeric_limits<qint32>::max()))
                m_errors.append(tr("%1: die Zeit %2 s ist zu lang für das Gerät.").arg(at).arg(seconds));
            int tracks = 0;
            bool beyond = false;
            for (int t = 0; t < segment.tracks.size(); ++t) {
                if (!segment.tracks.testBit(t))
                    continue;
                // One bit per track: tracks 0 and 2 give 1 + 4 = 5. Tracks the device lacks are
                // dropped with a warning and do not stop the compile.
                if (t < DeviceTracks)
                    tracks |= 1 << t;
                else
                    beyond = true;
            }
            if (beyond)
                m_warnings.append(tr("%1: das Gerät hat %2 Spuren; die Spuren 7 und 8 fehlen dort.")
                                      .arg(at)
                                      .arg(DeviceTracks));
            // The segment type goes out as the enum's number, so renumbering the enum would change
            // the device program.
            QList<int> words{first + s, segment.type, tracks};
            // A refused setpoint goes in as 0 to avoid an undefined conversion; the record is
            // discarded anyway because of the error.
            addFloat(words, fitsFloat(setpoint) ? setpoint : 0);
            addLong(words, std::isfinite(rounded) && std::fabs(rounded) < 2147483648.0 ? qint32(rounded) : 0);
            DeviceProject::addRecord(segments, OpSegment, words);
        }
        first += used;
    }
    // Checked after the loop, so that all programs have been looked at, and before any name enters
    // the text table.
    if (!m_errors.isEmpty()) {
        m_program = DeviceProject::empty().program;
        return false;
    }

    // The names: "---" for no program, then each program's.
    m_textBase = texts.append(QString::fromLatin1(NoProgram)) - 1;
    // If "---" gets number 40, the text base is 39 and the programs' names get 41, 42 and so on.
    // They are appended rather than shared, since two equal names would otherwise break the
    // consecutive numbers.
    for (const ProfileModel::Profile *profile : list)
        texts.append(profile->name);

    // Replaces the empty program set at the start. All program headers come before all segments,
    // which is why each header carries its first segment and count.
    m_program.clear();
    DeviceProject::addRecord(m_program, OpProgramHeader, {0, list.size(), m_textBase});
    m_program += headers;
    m_program += segments;
    DeviceProject::addRecord(m_program, OpProgramEnd);
    return true;
}
