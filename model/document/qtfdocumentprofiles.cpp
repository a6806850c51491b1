// The <profiles> part of the project file: the setpoint profiles with their
// header parameters and segments.

#include "qtfdocument.h"

#include "qtfxml.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace {

// Writes the fewest digits that read back as exactly the same double, so repeated saving and
// loading never shifts a value: 0.1 is stored as "0.1".
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Track i becomes bit i, so tracks 0 and 2 give 1 + 4 = 5. A shorter array leaves its missing
// tracks off and entries past the eighth are ignored, which keeps the result within the 0 to 255
// that readProfile() accepts.
int tracksToInt(const QBitArray &tracks)
{
    int bits = 0;
    for (int i = 0; i < 8 && i < tracks.size(); ++i) {
        if (tracks.testBit(i))
            bits |= 1 << i;
    }
    return bits;
}

} // namespace

void QtfDocument::writeProfiles(QXmlStreamWriter &xml, const QList<ProfileModel::Profile *> &profiles) const
{
    xml.writeStartElement(QStringLiteral("profiles"));
    for (const ProfileModel::Profile *profile : profiles) {
        xml.writeStartElement(QStringLiteral("profile"));
        xml.writeAttribute(QStringLiteral("name"), QtfXml::xmlSafe(profile->name));
        for (const ProfileModel::Parameter &parameter : profile->header) {
            xml.writeStartElement(QStringLiteral("parameter"));
            xml.writeAttribute(QStringLiteral("key"), QtfXml::xmlSafe(parameter.key));
            const QVariant &value = parameter.value;
            // Only a value held as a double needs number(). The type is not stored, so
            // readProfile() brings every value back as a string, and the next save writes that
            // same text again.
            QtfXml::writeText(xml, value.type() == QVariant::Double ? number(value.toDouble()) : value.toString());
            xml.writeEndElement();
        }
        for (const ProfileModel::Segment &segment : profile->segments) {
            xml.writeStartElement(QStringLiteral("segment"));
            xml.writeAttribute(QStringLiteral("type"), QString::number(segment.type));
            xml.writeAttribute(QStringLiteral("setpoint"), number(segment.setpoint));
            xml.writeAttribute(QStringLiteral("time"), number(segment.time));
            xml.writeAttribute(QStringLiteral("gradient"), number(segment.gradient));
            xml.writeAttribute(QStringLiteral("tracks"), QString::number(tracksToInt(segment.tracks)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Expects the reader to stand on the enclosing element and appends to the list. When it fails, the
// profiles read so far stay in the list and belong to the caller.
bool QtfDocument::readProfiles(QXmlStreamReader &xml, QList<ProfileModel::Profile *> &profiles)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("profile")) {
            xml.skipCurrentElement();
            continue;
        }
        if (profiles.size() >= ProfileModel::MaxProfiles)
            return failAt(xml.lineNumber(), QStringLiteral("profile"),
                          tr("Mehr als %1 Programme.").arg(ProfileModel::MaxProfiles));
        // Held by the smart pointer until it is read completely, so the early return frees it;
        // release() then hands it to the list.
        auto profile = std::make_unique<ProfileModel::Profile>();
        if (!readProfile(xml, *profile))
            return false;
        profiles.append(profile.release());
    }
    // The loop ends both at the closing tag and on malformed XML; only hasError() tells them
    // apart.
    return !xml.hasError();
}

bool QtfDocument::readProfile(QXmlStreamReader &xml, ProfileModel::Profile &profile)
{
    // A file brings its own header and segments; a new profile's stay out.
    profile.name = xml.attributes().value(QStringLiteral("name")).toString();
    profile.header.clear();
    profile.segments.clear();
    while (xml.readNextStartElement()) {
        const qint64 line = xml.lineNumber();
        if (xml.name() == QLatin1String("parameter")) {
            // Must be taken before readElementText(), which moves the reader on to the end tag,
            // where no attributes are left.
            const QString key = xml.attributes().value(QStringLiteral("key")).toString();
            if (key.trimmed().isEmpty())
                return failAt(line, QStringLiteral("parameter"), tr("Der Parameter hat keinen Schlüssel."));
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            // The title is looked up from the key, as the file does not hold it.
            profile.header.append({key, ProfileModel::titleOf(key), value});
        } else if (xml.name() == QLatin1String("segment")) {
            if (profile.segments.size() >= ProfileModel::MaxSegments)
                return failAt(line, QStringLiteral("segment"),
                              tr("Mehr als %1 Segmente im Programm.").arg(ProfileModel::MaxSegments));
            ProfileModel::Segment segment;
            int tracks = 0;
            if (!intAttribute(xml, QStringLiteral("type"), segment.type, line)
                || !numberAttribute(xml, QStringLiteral("setpoint"), segment.setpoint, line)
                || !numberAttribute(xml, QStringLiteral("time"), segment.time, line)
                || !numberAttribute(xml, QStringLiteral("gradient"), segment.gradient, line)
                || !intAttribute(xml, QStringLiteral("tracks"), tracks, line))
                return false;
            // Checked before the bits are unpacked: 256 would otherwise pass as a segment with no
            // track set.
            if (tracks < 0 || tracks > 255)
                return failAt(line, QStringLiteral("segment"),
                              tr("Die Spuren %1 liegen nicht zwischen 0 und 255.").arg(tracks));
            // Reverses tracksToInt(): 5 sets tracks 0 and 2. setBit() needs an existing index, so
            // a new Segment must come with at least eight tracks.
            for (int i = 0; i < 8; ++i)
                segment.tracks.setBit(i, tracks & (1 << i));
            profile.segments.append(segment);
            // The data sits in the attributes alone; skipping to the end tag lets the loop go on
            // with the next sibling.
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}
