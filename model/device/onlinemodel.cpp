/*
 * Keeps the list of watched values, maps them into registers of the device and turns the polled
 * bytes into texts, trend samples and CSV lines. update() resolves the idents, sends the map in a
 * short session of its own and then lets the link's worker poll; cycle() decodes what the worker
 * has fetched last. m_mapped ties registers to row indexes of m_records, which is why
 * removeRecord() refuses while m_active is set. m_plot follows the records, with channels found by
 * ident.
 */
#include "onlinemodel.h"

#include "devicelayout.h"
#include "deviceinstances.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "devicesession.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "description.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A record's place in the program: its block's instance, the value class
// on the wire (1 parameter, 2 variable, 4 output) and its number
// (targetIndex + 1).
struct Target
{
    // Counted from 1; 0 marks an ident that could not be resolved, and update() skips such a row.
    int instance = 0;
    int valueClass = 0;
    int number = 0;
    int format = 0;
    int channelType = 6;
};

// The trend kind of a value's data type: a switch for "bool", else a number.
int channelTypeOf(const QString &dataType)
{
    return dataType == QLatin1String("bool") ? 1 : 6;
}

// The kind a block tree's six-field ident names in its field 5; the stored
// "{uuid};k#key" names none (-1).
int channelTypeOfIdent(const QString &ident)
{
    const QStringList fields = ident.split(QLatin1Char(';'));
    return fields.size() == 6 ? channelTypeOf(fields.at(5)) : -1;
}

// The block and the "k#key" of an ident: the stored "{uuid};k#key", or the
// six fields a block tree's value gives, "{uuid};name;key;text;k#key;type".
bool identParts(const QString &ident, QUuid &uuid, QString &kindKey)
{
    const QStringList fields = ident.split(QLatin1Char(';'));
    if (fields.size() == 2)
        kindKey = fields.at(1);
    else if (fields.size() == 6)
        kindKey = fields.at(4);
    else
        return false;
    uuid = QUuid(fields.at(0));
    // QUuid turns malformed text into a null uuid, so bad text fails here as well. The shortest
    // kindKey accepted has one letter, the '#' and one character of key, such as "p#5".
    return !uuid.isNull() && kindKey.size() >= 3 && kindKey.at(1) == QLatin1Char('#');
}

// The block's position in the instance order gives the instance; the entry found under the key
// gives value class, number and format. The instance is filled in last, so every early return
// hands back a target with instance 0.
Target targetOf(const QList<DeviceInstances::Instance> &instances, const QString &ident)
{
    Target target;
    QUuid uuid;
    QString kindKey;
    if (!identParts(ident, uuid, kindKey))
        return target;
    const QChar kind = kindKey.at(0);
    const QString key = kindKey.mid(2);
    const GraphModelBlock *block = nullptr;
    int instance = 0;
    for (int i = 0; i < instances.size(); ++i) {
        // Instances with a path are never matched but still count: a block found at index 2 is
        // instance 3.
        if (instances.at(i).path.isEmpty() && instances.at(i).block->uuid == uuid) {
            block = instances.at(i).block;
            instance = i + 1;
            break;
        }
    }
    if (!block)
        return target;
    DescriptionEntry entry;
    // A parameter's entry comes from the block itself, while signals and outputs are looked up in
    // the defaults its description gives for the block's type.
    if (kind == QLatin1Char('p') && block->parameter.contains(key)) {
        entry = block->parameter.value(key);
        target.valueClass = 1;
    } else if ((kind == QLatin1Char('s') || kind == QLatin1Char('o')) && block->description) {
        const bool output = kind == QLatin1Char('o');
        const auto values = output ? block->description->defaultOutput(block->type)
                                   : block->description->defaultSignal(block->type);
        if (!values.contains(key))
            return target;
        entry = values.value(key);
        target.valueClass = output ? 4 : 2;
    } else {
        return target;
    }
    // Entries without a target index, texts and headers cannot be mapped; a fresh Target also
    // drops the value class set above.
    if (entry.targetIndex < 0 || entry.dataType == QLatin1String("text") || entry.dataType == QLatin1String("header"))
        return Target();
    target.instance = instance;
    target.number = entry.targetIndex + 1;
    // Whatever is not a float, a bool included, is read as one signed 16-bit word.
    target.format = entry.dataType == QLatin1String("float") ? DeviceLayout::FormatFloat : DeviceLayout::FormatInt16;
    target.channelType = channelTypeOf(entry.dataType);
    return target;
}

// The data logger's time stamps and decimal numbers.
QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

} // namespace

OnlineModel::OnlineModel(QObject *parent)
    : QObject(parent)
{
    // Registering the pointer type lets setDataList pass it through queued connections too.
    qRegisterMetaType<PlotConfig *>("PlotConfig*");
    // Made here under a name nobody can guess, for the owner only: a name
    // known in advance could be planted in the shared temporary folder as a
    // link, and each cycle would append through it.
    QTemporaryFile file(QDir::temp().filePath(
        QStringLiteral("zeb-online-%1-XXXXXX.csv").arg(QCoreApplication::applicationPid())));
    // Automatic removal would delete the file as soon as this local object goes out of scope; the
    // destructor removes it instead.
    file.setAutoRemove(false);
    // If no file could be made, the name stays empty and cycle() writes no temporary log.
    if (file.open())
        m_onlineFileName = file.fileName();
}

OnlineModel::~OnlineModel()
{
    if (!m_onlineFileName.isEmpty())
        QFile::remove(m_onlineFileName);
}

bool OnlineModel::addRecord(const QString &ident, const QString &name)
{
    for (const Record &record : qAsConst(m_records)) {
        if (record.ident == ident) {
            m_error = tr("Der Wert %1 wird schon angezeigt.").arg(name);
            return false;
        }
    }
    if (m_records.size() >= DeviceLayout::OnlineFloatCapacity) {
        m_error = tr("Es können höchstens %1 Werte angezeigt werden.").arg(DeviceLayout::OnlineFloatCapacity);
        return false;
    }
    m_records.append({ident, name, QString()});
    addChannel(ident, name);
    emit dataChanged(this);
    return true;
}

void OnlineModel::addChannel(const QString &ident, const QString &name)
{
    PlotChannel *channel = m_plot.createChannel(ident);
    channel->name = name;
    const int type = channelTypeOfIdent(ident);
    // A stored two-field ident gives -1 and leaves the channel's default kind, until update()
    // takes the kind from the catalog entry.
    if (type > 0)
        channel->type = type;
}

bool OnlineModel::removeRecord(int row)
{
    if (row < 0 || row >= m_records.size())
        return false;
    if (m_active) {
        m_error = tr("Während der Online-Anzeige können keine Werte entfernt werden.");
        return false;
    }
    // The channel is found through the record's ident, so it has to go before the record does.
    m_plot.removeChannel(m_records.at(row).ident);
    m_records.removeAt(row);
    emit dataChanged(this);
    return true;
}

void OnlineModel::clearRecords()
{
    m_records.clear();
    // The mapping holds row indexes, which mean nothing once the rows are gone.
    m_mapped.clear();
    m_plot.clear();
}

QList<QPair<QString, QString>> OnlineModel::rows() const
{
    QList<QPair<QString, QString>> out;
    for (const Record &record : m_records)
        out.append({record.ident, record.name});
    return out;
}

void OnlineModel::setRows(const QList<QPair<QString, QString>> &rows)
{
    clearRecords();
    for (const auto &row : rows) {
        // Rows are appended directly, because addRecord() would emit dataChanged for each of them.
        // Rows beyond the capacity are left out without an error text.
        if (m_records.size() >= DeviceLayout::OnlineFloatCapacity)
            break;
        m_records.append({row.first, row.second, QString()});
        addChannel(row.first, row.second);
    }
    emit setDataList(&m_plot);
}

void OnlineModel::init()
{
    emit setDataList(&m_plot);
    emit setEditEnabled(!m_active);
}

void OnlineModel::slotTextChanged(int row, const QString &text)
{
    // An unchanged name returns here too, so it does not count as a change of the project.
    if (row < 0 || row >= m_records.size() || m_records.at(row).name == text)
        return;
    m_records[row].name = text;
    if (PlotChannel *channel = m_plot.channel(m_records.at(row).ident))
        channel->name = text;
    emit dataChanged(this);
}

void OnlineModel::slotRowsRemoved(const QList<int> &rows)
{
    // From the last row up, so the earlier indexes stay right.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    // A row listed twice would cost a neighbour: with {3, 3} the second pass would remove the row
    // that had just moved up to index 3.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool removed = false;
    // removeRecord() stands left of the "||" so that it runs for every row, even after one has
    // been removed.
    for (int row : qAsConst(sorted))
        removed = removeRecord(row) || removed;
    if (removed)
        emit setDataList(&m_plot);
}

void OnlineModel::slotDroppedMimeText(const QString &text)
{
    if (m_active) {
        m_error = tr("Während der Online-Anzeige können keine Werte hinzugefügt werden.");
        return;
    }
    bool added = false;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QString ident;
        QString name;
        const QStringList values = line.trimmed().split(QLatin1Char(';'));
        // The first six fields are joined back into the ident, so its field 4 is still k#key and
        // its field 5 the data type. The last field is the shown name.
        if (values.size() == 8) {
            // A value from a block tree: "{uuid};block;" and its value line.
            if (values.at(4) == QLatin1String("h"))
                continue;
            ident = values.mid(0, 6).join(QLatin1Char(';'));
            name = values.at(7);
        } else {
            // A line without a tab uses its ident as the name as well.
            const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
            ident = fields.value(0).trimmed();
            name = fields.size() > 1 ? fields.at(1).trimmed() : ident;
        }
        // Lines holding only blanks survive the split above and end here.
        if (ident.isEmpty())
            continue;
        // A refused entry (there already, or the map is full) is passed over;
        // errorString tells the last reason.
        added = addRecord(ident, name) || added;
    }
    if (added)
        emit setDataList(&m_plot);
}

void OnlineModel::slotItemSelected(int row)
{
    if (row >= 0 && row < m_records.size())
        emit selectItem(m_records.at(row).ident);
}

// Returns -1 without a graph or session, -2 when the connection fails, -3 when the map could not
// be sent and -4 when the link is not up after the worker's connect.
int OnlineModel::update(GraphModel *graph, int target, const QString &address, int port)
{
    // Dropping the old state first means that every early return below leaves the display
    // inactive, with cycle() answering -1.
    m_active = false;
    m_mapped.clear();
    if (!graph || !m_session)
        return -1;
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(graph);
    QList<QByteArray> records;
    QByteArray clear;
    DeviceProject::addRecord(clear, DeviceLayout::OpClearMap, {DeviceLayout::OnlineMap});
    // The clearing record leads the batch, so entries of an earlier display are gone before new
    // ones are set. It is sent even when no row can be mapped.
    records.append(clear);
    // Every value takes two registers, so the map's range holds 464 values
    // whatever their format. Each mapped value's trend kind comes from its
    // catalog entry: rows kept as "{uuid};k#key" carry no data type.
    bool kindsChanged = false;
    for (int row = 0; row < m_records.size(); ++row) {
        const Target where = targetOf(instances, m_records.at(row).ident);
        // An unresolved row stays in the list but takes no register, so map positions and row
        // indexes can drift apart.
        if (where.instance == 0)
            continue;
        PlotChannel *channel = m_plot.channel(m_records.at(row).ident);
        if (channel && channel->type != where.channelType) {
            channel->type = where.channelType;
            kindsChanged = true;
        }
        // The register follows the map position, not the row: if row 1 of three is unresolved, row
        // 2 becomes entry 1 at OnlineArea + 2.
        const int reg = DeviceLayout::OnlineArea + 2 * m_mapped.size();
        QByteArray record;
        DeviceProject::addRecord(record, DeviceLayout::OpSetMapEntry,
                                 {DeviceLayout::OnlineMap, m_mapped.size(), reg, where.format, where.instance,
                                  where.valueClass, where.number});
        records.append(record);
        m_mapped.append({row, reg, where.format});
    }
    // Hands out the trend again so the views can take up the changed kinds.
    if (kindsChanged)
        emit setDataList(&m_plot);
    if (!m_session->open(target, address, port))
        return -2;
    const bool sent = m_session->programRecords(records);
    // This hold served only to send the records; the polling below runs on the worker's own
    // connect.
    m_session->close();
    if (!sent)
        return -3;
    // Polled up to the last register in use.
    m_registers = m_mapped.isEmpty() ? 0
                                     : m_mapped.last().registerNumber + (m_mapped.last().format == DeviceLayout::FormatFloat ? 2 : 1)
                                           - DeviceLayout::OnlineArea;
    DeviceLink *link = m_session->link();
    // The size is in bytes, two per register: a float in the first two registers and a word in the
    // third make 3 registers, so 6 bytes.
    link->setOnlineSize(m_registers * 2);
    link->connectToDeviceBackground();
    // The connect is carried out by the worker, so without waiting the test below could run before
    // the link is up.
    m_session->waitForWorker();
    if (!m_session->isConnected())
        return -4;
    m_active = true;
    return 0;
}

// Returns -1 while the display is inactive and -2 when the link is down. The latter leaves
// m_active set, so a later call goes on once the link is valid again.
int OnlineModel::cycle()
{
    if (!m_active || !m_session)
        return -1;
    if (!m_session->isConnected())
        return -2;
    // All values of a cycle are decoded from this one block and share one time stamp.
    const QByteArray data = m_session->link()->onlineData();
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap values;
    QMap<QString, QVariant> samples;
    QStringList line{timeText(now)};
    for (const Mapped &mapped : qAsConst(m_mapped)) {
        // Byte offset into the polled block: a value at OnlineArea + 2 starts at byte 4.
        const int offset = (mapped.registerNumber - DeviceLayout::OnlineArea) * 2;
        QString text;
        // The views get numbers: a float as a double with its fractions, a
        // word as an integer; nothing when the poll did not reach it.
        QVariant number;
        if (mapped.format == DeviceLayout::FormatFloat && offset + 4 <= data.size()) {
            // The four bytes are put into host order as an integer first, then copied bit by bit
            // into the float.
            const quint32 bits = qFromBigEndian<quint32>(data.constData() + offset);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            text = QLocale::c().toString(double(value), 'g', 7);
            // Reading the rounded text back makes the number agree with it: the float nearest to
            // 0.1 gives 0.1 and not 0.10000000149.
            number = QLocale::c().toDouble(text);
        } else if (offset + 2 <= data.size()) {
            const int value = qFromBigEndian<qint16>(data.constData() + offset);
            text = QString::number(value);
            number = value;
        }
        // The mapping knows a row only by its index, so the index is checked before it is used.
        if (mapped.row >= m_records.size())
            continue;
        m_records[mapped.row].value = text;
        // A value the poll did not reach goes to the views as an invalid variant, but is kept out
        // of the samples, so the trend gets no false point.
        values.insert(m_records.at(mapped.row).ident, number);
        if (number.isValid())
            samples.insert(m_records.at(mapped.row).ident, number.toDouble());
    }
    // Runs over the records and not the mapping, so an unmapped row keeps its column and the line
    // matches csvHeader(). Decimal commas are free to use because the fields are separated by
    // semicolons: 21.5 becomes 21,5.
    for (const Record &record : qAsConst(m_records))
        line.append(QString(record.value).replace(QLatin1Char('.'), QLatin1Char(',')));
    if (!m_onlineFileName.isEmpty())
        appendLine(m_onlineFileName, line.join(QLatin1Char(';')), true);
    // A failed write ends only the recording; the display and the trend go on.
    if (m_recording && !appendLine(recordingFileName, line.join(QLatin1Char(';')), true))
        m_recording = false;
    m_plot.appendData(double(now.toMSecsSinceEpoch()), samples);
    emit receivedValueList(now, values);
    emit updateCurves();
    emit onlineCycle();
    return 0;
}

void OnlineModel::start(bool on)
{
    // Only switching off changes the state here. Switching on is the work of update(), which must
    // have succeeded before, and this call then merely reports it.
    if (!on && m_active && m_session) {
        m_session->link()->setOnlineSize(0);
        m_active = false;
    }
    emit setEditEnabled(!m_active);
    emit onlineCycle(on, QDateTime::currentDateTime());
}

// Returns -1 without a session, -2 when the connection fails and -3 when the record could not be
// written.
int OnlineModel::clearTarget(int target, const QString &address, int port)
{
    if (!m_session)
        return -1;
    QByteArray record;
    DeviceProject::addRecord(record, DeviceLayout::OpClearMap, {DeviceLayout::OnlineMap});
    // A separate session on the same link keeps its own open flag, so closing it does not alter
    // the one in m_session.
    DeviceSession session(m_session->link());
    if (!session.open(target, address, port))
        return -2;
    const bool sent = session.program(record);
    session.close();
    return sent ? 0 : -3;
}

void OnlineModel::startRecorder(bool on)
{
    // A blank file name leaves the recording off.
    m_recording = on && !recordingFileName.trimmed().isEmpty();
    // Removing an older recording makes appendLine() see a new file and write the header for the
    // present rows.
    if (m_recording)
        QFile::remove(recordingFileName);
}

QString OnlineModel::csvHeader() const
{
    // Separators and line breaks inside names are replaced so that each record stays one column:
    // "a;b" is written as "a,b".
    QStringList names{QStringLiteral("Zeit")};
    for (const Record &record : m_records)
        names.append(QString(record.name)
                         .replace(QLatin1Char(';'), QLatin1Char(','))
                         .replace(QLatin1Char('\r'), QLatin1Char(' '))
                         .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return names.join(QLatin1Char(';'));
}

// A new file starts with the header line; a file that cannot be written
// ends the recording.
bool OnlineModel::appendLine(const QString &fileName, const QString &line, bool header)
{
    QFile file(fileName);
    // This has to be asked before opening, since opening for append creates a missing file.
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    if (fresh && header)
        out << csvHeader() << '\n';
    out << line << '\n';
    // The stream buffers its text, so without the flush a write error such as a full disk would
    // not show in the test below.
    out.flush();
    return file.error() == QFileDevice::NoError;
}
