/*
 * Decodes the screen's exchange with a played runtime from the responder's write log and feeds
 * values back the way a device would. Registrations replayed from the log give setValues() the
 * register of each key; the data client's cyclic read then fetches the new words. Direct reads and
 * program texts are answered by rules that match the exact request. A test calls start(), then
 * create(), whose instance number the later value calls use. clearLog() folds the registrations
 * into a member first, so lookups still work after it.
 */
#include "devicescreenfixture.h"

#include "hmiautoscreen.h"
#include "hmiautoscreencreator.h"
#include "hmiconfig.h"
#include "hmienumpad.h"
#include "hmilabel.h"
#include "hmilistbox.h"
#include "hmidataclient.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmirecords.h"

#include <QDebug>
#include <QJsonObject>
#include <QMetaObject>
#include <QtEndian>

#include <cstring>

using namespace HmiLib2;

namespace {

// Writes to this register carry commands whose first word is the command number; log entries for
// other registers are skipped.
constexpr int CommandRegister = 401;
// The position in this string is the kind number: 0 to 3 in direct reads and value writes, one
// higher in registrations.
const char KindLetters[] = "psio";

QByteArray wordBytes(const QList<int> &words)
{
    return HmiResponder::wordBytes(words);
}

QVector<int> wordsOf(const QByteArray &bytes)
{
    // Words are big-endian, and a last odd byte is dropped.
    QVector<int> words;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        words << int(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData() + i)));
    return words;
}

QByteArray floatBytes(float value)
{
    // The bit pattern is copied, not converted, and sent high word first: 1.0 is 0x3F800000, so
    // the words are 0x3F80 and 0.
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return wordBytes({int(bits >> 16), int(bits & 0xffff)});
}

float floatOf(int high, int low)
{
    const quint32 bits = (quint32(high) << 16) | quint32(low);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// kind (0-based position in "psio") and number of a key, or kind -1.
QPair<int, int> keyPlace(const QString &key)
{
    // The middle of the key is its number and the last letter is left to the caller: "s6s" gives
    // kind 1 and number 6. An empty key, an unknown first letter or a middle that is no number
    // gives (-1, 0).
    const int kind = key.isEmpty() ? -1 : int(QByteArray(KindLetters).indexOf(key.at(0).toLatin1()));
    bool ok = false;
    const int number = key.mid(1, key.size() - 2).toInt(&ok);
    return ok && kind >= 0 ? qMakePair(kind, number) : qMakePair(-1, 0);
}

} // namespace

DeviceScreenFixture::DeviceScreenFixture() = default;

DeviceScreenFixture::~DeviceScreenFixture()
{
    // The creator and the window with its screens go while the display singletons and the
    // responder still exist, since members are destroyed after this body.
    m_creator.reset();
    m_window.reset();
    QLocale::setDefault(m_locale);
}

bool DeviceScreenFixture::start(int language)
{
    // The responder must run first, as the display is started against it.
    if (!m_responder.start() || !m_display.start(m_responder))
        return false;
    m_display.config()->init();
    HmiLabelText::instance()->loadBuiltInTexts();
    if (language != 0) {
        hmiTextCreateTable(2, 1);
        hmiTextCreatePool(16);
        if (!HmiLanguage::instance()->setLanguage(language))
            return false;
    }
    m_window.reset(new QWidget);
    m_window->setObjectName(QStringLiteral("DeviceScreenFixture"));
    m_window->setGeometry(0, 0, 320, 240);
    m_creator.reset(new HmiAutoScreenCreator);
    return true;
}

HmiAutoScreen *DeviceScreenFixture::create(int blockType, int instance)
{
    // Kept even when no screen is made, because setValues() and answerRead() address this
    // instance.
    m_instance = instance;
    m_screen = m_creator->create(m_window.get(), blockType, instance);
    if (m_screen) {
        m_screen->show();
        m_window->show();
    }
    return m_screen;
}

QList<QVector<int>> DeviceScreenFixture::applyLog()
{
    // Starts from what clearLog() kept and replays the log over it: a 6106 drops all entries so
    // far, a 6108 adds one. Entries shorter than nine words are left out, as setValues() reads up
    // to index 8 unchecked.
    QList<QVector<int>> result = m_registrations;
    for (const auto &write : m_responder.writes()) {
        if (write.first != CommandRegister)
            continue;
        const QVector<int> words = wordsOf(write.second);
        if (words.value(0) == 6106)
            result.clear();
        else if (words.value(0) == 6108 && words.size() >= 9)
            result << words;
    }
    return result;
}

QList<QVector<int>> DeviceScreenFixture::registrations()
{
    return applyLog();
}

QString DeviceScreenFixture::labelText(QWidget *screen, const char *name)
{
    auto *label = screen ? screen->findChild<HmiLib2::HmiLabel *>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QStringLiteral("<none %1>").arg(QLatin1String(name));
}

QStringList DeviceScreenFixture::padEntries(HmiLib2::HmiEnumPad *pad, bool markCurrent)
{
    QStringList entries;
    HmiLib2::HmiListBox *list = pad->listBox();
    const int current = list->currentRow();
    for (int row = 0; row < list->count(); ++row) {
        // The list gives a value for its current row alone, so each row is made current in turn
        // and the old row is put back at the end.
        list->setCurrentRow(row);
        const QString mark = markCurrent && row == current ? QStringLiteral("*") : QString();
        entries << mark + list->itemText(row) + QLatin1Char('=') + list->currentValue().toString();
    }
    list->setCurrentRow(current);
    return entries;
}

HmiLib2::HmiEnumPad *DeviceScreenFixture::lastPad(QWidget *screen)
{
    const auto pads = screen->findChildren<HmiLib2::HmiEnumPad *>();
    return pads.isEmpty() ? nullptr : pads.last();
}

QList<QVector<int>> DeviceScreenFixture::registrationsOf(const QStringList &keys, int instance)
{
    QList<QVector<int>> result;
    // Addresses run on without gaps: for "s6s", "p2f" and instance 1 the entries are [6108, 7, 1,
    // 0, 2048, 1, 1, 2, 7] and [6108, 7, 1, 1, 2049, 2, 1, 1, 3].
    int address = 2048;
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const int size = key.endsWith(QLatin1Char('f')) ? 2 : 1;
        const QPair<int, int> place = keyPlace(key);
        result << QVector<int>{6108, 7, 1, i, address, size, instance, place.first + 1, place.second + 1};
        address += size;
    }
    return result;
}

bool DeviceScreenFixture::clearLog()
{
    // The log must be folded in before it is cleared, or the keys' registers would be lost.
    m_registrations = applyLog();
    return m_responder.clear();
}

bool DeviceScreenFixture::setValues(const QMap<QString, double> &values)
{
    const QList<QVector<int>> registered = applyLog();
    bool ok = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QPair<int, int> place = keyPlace(it.key());
        // [6108, 7, 1, entry, register, size, instance, kind + 1, number + 1]
        const QVector<int> *entry = nullptr;
        // The loop runs to the end, so the latest registration of a key wins.
        for (const QVector<int> &words : registered) {
            if (words.at(6) == m_instance && words.at(7) == place.first + 1 && words.at(8) == place.second + 1)
                entry = &words;
        }
        if (!entry) {
            qWarning() << "DeviceScreenFixture: key" << it.key() << "is not registered";
            ok = false;
            continue;
        }
        // The registered size, not the key's last letter, picks the format. A single register
        // takes the rounded value as a signed 16-bit word: -1.0 becomes 0xFFFF.
        const QByteArray bytes = entry->at(5) == 2 ? floatBytes(float(it.value()))
                                                   : wordBytes({int(qint16(qRound(it.value()))) & 0xffff});
        // The write stands before "&& ok" so that it is still made after an earlier key failed.
        ok = m_responder.setWords(entry->at(4), wordsOf(bytes)) && ok;
    }
    if (HmiDataClient *client = HmiDataClient::instance())
        client->readCommEntries();
    return ok;
}

void DeviceScreenFixture::cycle(int n)
{
    // The screen pointer is tested before each round, as a cycle may end with the screen deleted.
    for (int i = 0; i < n && m_screen; ++i) {
        if (HmiDataClient *client = HmiDataClient::instance())
            client->readCommEntries();
        QMetaObject::invokeMethod(m_screen, "slotScreenCycle", Qt::DirectConnection);
    }
}

bool DeviceScreenFixture::answerRead(const QString &key, const QVariant &value, int count)
{
    const QPair<int, int> place = keyPlace(key);
    if (place.first < 0)
        return false;
    const QChar type = key.at(key.size() - 1).toLower();
    // A text's 33 registers are a length word and room for 64 bytes. The count is part of the
    // match, so it has to equal what the screen asks for.
    const int registers = type == QLatin1Char('t') ? 33 : type == QLatin1Char('b') ? 1 : 2;
    const QByteArray match = HmiResponder::commandRequest({6113, 3, m_instance, place.first, place.second}, registers);
    QJsonObject rule{{"op", "rule"}, {"match", QString::fromLatin1(match.toHex())}, {"count", count}, {"first", true}};
    if (!value.isValid()) {
        rule.insert("exception", 4);
    } else {
        QByteArray data;
        // A long goes high word first: 65538 is sent as 1 and 2.
        if (type == QLatin1Char('f'))
            data = floatBytes(value.toFloat());
        else if (type == QLatin1Char('l'))
            data = wordBytes({int(quint32(value.toInt()) >> 16), int(quint32(value.toInt()) & 0xffff)});
        else if (type == QLatin1Char('t'))
            data = wordBytes({int(value.toString().toUtf8().size())}) + value.toString().toUtf8();
        else
            data = wordBytes({value.toInt() & 0xffff});
        rule.insert("answer", QString::fromLatin1(HmiResponder::commandAnswer(data, registers).toHex()));
    }
    return !m_responder.command(rule).isNull();
}

QList<QPair<QString, QVariant>> DeviceScreenFixture::valueWrites()
{
    QList<QPair<QString, QVariant>> result;
    for (const auto &write : m_responder.writes()) {
        const QVector<int> words = wordsOf(write.second);
        // [6112, length, instance, kind, number, value]
        if (write.first != CommandRegister || words.value(0) != 6112 || words.size() < 6)
            continue;
        // The kind is held within 0 to 3 so that the array index stays valid.
        const QString place = QLatin1Char(KindLetters[qBound(0, words.at(3), 3)]) + QString::number(words.at(4));
        // The length counts the words after it, so 5 means a two-word value: [6112, 5, 1, 0, 3,
        // 0x3F80, 0] gives "p3f" and 1.0. A single word is read as signed, 65535 as -1.
        if (words.at(1) == 5 && words.size() >= 7)
            result << qMakePair(place + QLatin1Char('f'), QVariant(floatOf(words.at(5), words.at(6))));
        else
            result << qMakePair(place + QLatin1Char('s'), QVariant(int(qint16(words.at(5)))));
    }
    return result;
}

bool DeviceScreenFixture::answerProgramList(int count, int firstText)
{
    return m_responder.setReply(CommandRegister, 6405, wordBytes({count, firstText}));
}

bool DeviceScreenFixture::answerProgramText(int program, int index, const QByteArray &text, int first)
{
    const QByteArray match = HmiResponder::commandRequest({6406, 3, first, program, index}, 35);
    const QByteArray answer = HmiResponder::commandAnswer(QByteArray(4, '\0') + text.left(63), 35);
    // Four zero bytes stand before the text, which is cut at 63 bytes: at most 67 of the 70 bytes
    // in 35 registers.
    QJsonObject rule{{"op", "rule"},
                     {"match", QString::fromLatin1(match.toHex())},
                     {"answer", QString::fromLatin1(answer.toHex())},
                     {"count", 1000000},
                     {"first", true}};
    return !m_responder.command(rule).isNull();
}

bool DeviceScreenFixture::setProgramRegisters(int address, const QVector<int> &words)
{
    // The end is exclusive: two words at 59998 are accepted, at 59999 refused.
    if (address < 40000 || address + words.size() > 60000)
        return false;
    return m_responder.setWords(address, words);
}
