/*
 * Runs a whole device in the test's process and works it from outside: touches and commands go
 * over the network to its ports, values come back through a peer process, and the resulting
 * widgets are looked up directly in the device's window. One start() compiles an engineering from
 * blocks and links and hands it to the other, which starts the device with a user screen of one
 * button per instance. A button's index is the index in m_instances, which is how openScreen()
 * finds what to press. The other calls need a successful start(); the destructor shuts the device
 * down.
 */
#include "devicescreenrun.h"

#include "hmienumpad.h"
#include "hmilistbox.h"

#include "deviceproject.h"
#include "endtoendsupport.h"
#include "filestorage.h"
#include "graphmodelblock.h"
#include "hmiautoscreen.h"
#include "hmitestfiles.h"
#include "hmimainwindow2.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "isimruntime.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <limits>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// The screen's records with `texts` in its text table [6204, 6205] at
// their indexes, in both languages; the table grows to hold them.
QJsonArray withTexts(const QJsonArray &records, const QMap<int, QString> &texts)
{
    if (texts.isEmpty())
        return records;
    QJsonArray result;
    for (const QJsonValue &value : records) {
        QJsonObject record = value.toObject();
        const int tag = record.value(QStringLiteral("tag")).toInt();
        // The old texts at the given indexes are dropped in both languages, so that no index is
        // defined twice.
        if (tag == 6205 && texts.contains(record.value(QStringLiteral("index")).toInt()))
            continue;
        if (tag == 6204) {
            QJsonArray words = record.value(QStringLiteral("words")).toArray();
            // The map is sorted, so its last key is the highest index: texts 11 and 12 need a
            // table of at least 13. A larger table keeps its size.
            words[1] = qMax(words.at(1).toInt(), texts.lastKey() + 1);
            record.insert(QStringLiteral("words"), words);
            result.append(record);
            // The new texts follow the table record directly, so the table is there before its
            // entries. Records without a 6204 get no texts.
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
                for (int language : {0, 1})
                    result.append(HmiTest::text(language, it.key(), it.value()));
            }
            continue;
        }
        result.append(record);
    }
    return result;
}

// The button of block i on the user screen.
QRect buttonRect(int i)
{
    // Four buttons to a row: button 5 is in column 1 of row 1, at (80, 110). start() draws and
    // pressButton() touches by this same formula, so the two stay in step.
    return QRect(10 + 70 * (i % 4), 60 + 50 * (i / 4), 60, 40);
}

} // namespace

DeviceScreenRun::DeviceScreenRun() = default;

DeviceScreenRun::~DeviceScreenRun()
{
    if (!m_runtime)
        return;
    // After the shutdown the event loop is kept running until the window is gone, for at most 10
    // seconds, before the members are destroyed.
    m_runtime->shutdown();
    QElapsedTimer timer;
    timer.start();
    while (m_window && timer.elapsed() < 10000)
        QTest::qWait(20);
}

bool DeviceScreenRun::start(const QList<Block> &blocks, const QStringList &libraries, const QList<Link> &links,
                            const QList<QPair<int, int>> &buttons)
{
    if (!m_dir.isValid())
        return false;
    // The compiled file lies in a member's directory, because the device started below still needs
    // it after this function returns.
    const QString compiled = m_dir.filePath(QStringLiteral("compiled.qdf"));
    DeviceProject project;
    {
        // The host simulation and its model live in this scope alone and are gone before the
        // device starts. The project is declared outside, as the instance numbers are read from it
        // afterwards.
        Simulation host;
        host.loadTextLibraries(libraries, QStringLiteral(ZEB_PLUGIN_DIR));
        ProjectModel model(&host);
        model.loadDescriptions();
        if (model.create() != 0)
            return false;
        GraphModelBlock *root = model.rootBlock();
        QList<GraphModelBlock *> placed;
        for (int i = 0; i < blocks.size(); ++i) {
            GraphModelBlock *block = addTestBlock(model, root, blocks.at(i).type, blocks.at(i).name, 100 * i, 0);
            const QMap<QString, QString> &parameters = blocks.at(i).parameters;
            for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
                block->parameter.value(it.key()).value = it.value();
            placed << block;
        }
        for (const Link &link : links) {
            // Links name blocks by their position in the list, so both ends are checked before
            // they index the placed blocks.
            if (link.from < 0 || link.from >= placed.size() || link.to < 0 || link.to >= placed.size()) {
                qWarning() << "DeviceScreenRun: a link names no block";
                return false;
            }
            // The model's pin kinds: 2 / 4 a bool / float output, 1 / 3 an input.
            addTestLine(placed.at(link.from), link.digital ? 2 : 4, link.output, placed.at(link.to),
                        link.digital ? 1 : 3, link.input);
        }
        QString error;
        if (!model.compileDeviceProject(true, &project) || !project.write(compiled, &error)) {
            qWarning() << "DeviceScreenRun: the program:" << model.errorString() << error;
            return false;
        }
    }

    QList<QPair<int, int>> instances;
    for (int i = 0; i < blocks.size(); ++i) {
        const int type = blocks.at(i).type;
        // The instance number comes from the compiled engineering, looked up by type alone; zero
        // or less means that the type has none.
        const int number = instanceOfType(project.engineering, type);
        if (number <= 0) {
            qWarning() << "DeviceScreenRun: no instance of" << type;
            return false;
        }
        instances << qMakePair(type, number);
    }
    // The extra buttons come after those of the blocks, so block i keeps button i.
    return start(compiled, instances + buttons, libraries);
}

bool DeviceScreenRun::start(const QString &engineering, const QList<QPair<int, int>> &instances,
                            const QStringList &libraries, const QMap<int, QString> &texts)
{
    if (!m_folders.isValid() || !m_dir.isValid())
        return false;
    m_address = privateAddress();
    m_offset = freeOffset(m_address);
    // Added to the standard Modbus port 502, an offset of -502 would give port 0, so from there
    // down the result counts as no free port.
    if (m_offset <= -502) {
        qWarning() << "DeviceScreenRun: no free ports on" << m_address;
        return false;
    }
    Screen screen{{0xFFFF, 0xFFFF, 0}, {}};
    for (int i = 0; i < instances.size(); ++i) {
        const QRect r = buttonRect(i);
        // A momentary fixture button: no lock, no output, its screen output
        // the block's type and instance.
        screen.elements << Element{705, {r.x(), r.y(), r.width(), r.height(), 0, 0, -1, 0, -1, 0,
                                         instances.at(i).first, instances.at(i).second}};
    }
    // Set in the order of the buttons just made; pressButton() and openScreen() rely on that.
    m_instances = instances;
    m_runtime = startDevice(m_folders.root(), m_address, m_offset, QStringLiteral("HmiUserFixtureControls"),
                            withTexts(screenRecords({screen}), texts), engineering, libraries);
    if (!m_runtime)
        return false;
    m_window = m_runtime->hmiWindow();
    QElapsedTimer timer;
    timer.start();
    // The device shares this process, so the wait must let events run. The check after the loop
    // tells a shown screen from a timeout.
    while (!shownUserScreen(m_window) && timer.elapsed() < 10000)
        QTest::qWait(20);
    if (!shownUserScreen(m_window)) {
        qWarning() << "DeviceScreenRun: the user screen did not show";
        return false;
    }
    return true;
}

bool DeviceScreenRun::downloadPrograms(const QList<double> &setpoints)
{
    // Start, two timed segments, end.
    const auto segments = [](double setpoint) {
        return QJsonArray{QJsonObject{{"type", 1}}, QJsonObject{{"type", 2}, {"sp", setpoint}, {"time", 600}},
                          QJsonObject{{"type", 2}, {"sp", setpoint}, {"time", 600}}, QJsonObject{{"type", 8}}};
    };
    // Exactly three setpoints: the first two are for the two channels of program 1, the third is
    // for the single channel of program 2.
    if (setpoints.size() != 3 || !m_window)
        return false;
    QTemporaryDir dir;
    const QJsonObject spec{
        {"programs", QJsonArray{QJsonObject{{"p", 1},
                                            {"channels", QJsonArray{QJsonObject{{"segments", segments(setpoints.at(0))}},
                                                                    QJsonObject{{"segments", segments(setpoints.at(1))}}}}},
                                QJsonObject{{"p", 2},
                                            {"channels",
                                             QJsonArray{QJsonObject{{"segments", segments(setpoints.at(2))}}}}}}}};
    QFile specFile(dir.filePath(QStringLiteral("spec.json")));
    if (!specFile.open(QIODevice::WriteOnly) || specFile.write(QJsonDocument(spec).toJson()) < 0)
        return false;
    // Closing flushes the JSON to disk before the peer opens it.
    specFile.close();
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    int code = -1;
    QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                      {QStringLiteral(PROG3_PEER), QStringLiteral("image"), specFile.fileName(), image},
                                      &code);
    const QString target = FileStorage::instance()->programContainerTempFile();
    // An older container is removed first, so that a failed step cannot leave it to be loaded as
    // the new one.
    QFile::remove(target);
    // Each step runs only if the one before returned 0, so at the end the output and code are
    // those of the step that failed. The spec becomes an image, the image becomes the container
    // file, and only then is the device told.
    if (code == 0)
        out = ZebTest::peerOutput(ZebTest::systemPython(),
                                  {QStringLiteral(PROGRAM_PEER), QStringLiteral("two_programs"), image, target}, &code);
    // Writes command 6317 once to register 400, counted from 0. It comes last because the
    // container file must be in place by then.
    if (code == 0)
        out = ZebTest::peerOutput(QStringLiteral("mbpoll"),
                                  {"-m", "tcp", "-p", QString::number(devicePort()), "-0", "-r", "400", "-1", m_address,
                                   "6317"},
                                  &code);
    if (code != 0) {
        qWarning() << "DeviceScreenRun: the generator file:" << out;
        return false;
    }
    return true;
}

int DeviceScreenRun::instance(int type) const
{
    // The first entry of the type counts; 0 means that there is none.
    for (const auto &entry : m_instances) {
        if (entry.first == type)
            return entry.second;
    }
    return 0;
}

HmiAutoScreen *DeviceScreenRun::openScreen(int type, int timeoutMs)
{
    int index = -1;
    // Without a break, the last entry of the type gives the button.
    for (int i = 0; i < m_instances.size(); ++i) {
        if (m_instances.at(i).first == type)
            index = i;
    }
    if (index < 0 || !pressButton(index))
        return nullptr;
    const auto shown = [this, type]() -> HmiAutoScreen * {
        // Hidden screens of the type are passed over, so a screen that is still there but not on
        // display does not count as opened.
        for (HmiAutoScreen *screen : m_window->findChildren<HmiAutoScreen *>()) {
            if (screen->blockType() == type && !screen->isHidden())
                return screen;
        }
        return nullptr;
    };
    QElapsedTimer timer;
    timer.start();
    // The window is tested before each call of shown(), which uses it unchecked and could
    // otherwise run after the window has closed.
    while (m_window && !shown() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return m_window ? shown() : nullptr;
}

bool DeviceScreenRun::touch(QWidget *widget, bool down)
{
    if (!widget || !m_window)
        return false;
    // The touch goes to the middle of the widget in window coordinates, so the widget has to lie
    // inside the device's window. Press and release are separate calls here, which lets a test
    // hold a key down.
    const QPoint at = widget->mapTo(m_window.data(), widget->rect().center());
    return UserTest::touch(m_address, displayPort(), at.x(), at.y(), down);
}

bool DeviceScreenRun::pressButton(int index)
{
    if (index < 0 || index >= m_instances.size() || !m_window)
        return false;
    // Press and release at the button's middle, (39, 79) for button 0. If the press fails, no
    // release is sent.
    const QPoint centre = buttonRect(index).center();
    return UserTest::touch(m_address, displayPort(), centre.x(), centre.y(), true)
           && UserTest::touch(m_address, displayPort(), centre.x(), centre.y(), false);
}

bool DeviceScreenRun::choose(HmiLib2::HmiEnumPad *pad, int value)
{
    // The value is that of the entry, not its row number.
    return pad && chooseRow(pad->listBox(), value);
}

bool DeviceScreenRun::chooseRow(HmiLib2::HmiListBox *list, const QVariant &value)
{
    if (!list || !m_window)
        return false;
    for (int row = 0; row < list->count(); ++row) {
        // A row's value can be read only while the row is current. This alone chooses nothing for
        // the device; the touch below does that. When no row matches, the last one stays current.
        list->setCurrentRow(row);
        if (list->currentValue() != value)
            continue;
        // Rows are 41 pixels high from the first visible one.
        const QPoint at = list->mapTo(m_window.data(),
                                      QPoint(list->width() / 2, 41 * (row - list->firstVisibleRow()) + 20));
        return UserTest::touch(m_address, displayPort(), at.x(), at.y(), true)
               && UserTest::touch(m_address, displayPort(), at.x(), at.y(), false);
    }
    return false;
}

QList<double> DeviceScreenRun::readValues(int instance, const QStringList &keys)
{
    QProcess peer;
    // The values are read by a process of its own over the device's port, so they show what an
    // outside client sees and not the state inside this process.
    peer.start(ZebTest::systemPython(), QStringList{QStringLiteral(DEVICESCREEN_PEER), m_address,
                                                    QString::number(devicePort()), QString::number(instance)}
                                            + keys);
    if (!peer.waitForFinished(20000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        qWarning() << "DeviceScreenRun: the peer:" << peer.readAllStandardError();
        return {};
    }
    QList<double> values;
    for (const QJsonValue &value : QJsonDocument::fromJson(peer.readAllStandardOutput()).array())
        values << value.toDouble();
    // An answer with more or fewer values than keys counts as failed, so a non-empty result can be
    // indexed like the keys.
    return values.size() == keys.size() ? values : QList<double>();
}

double DeviceScreenRun::readValue(int instance, const QString &key)
{
    const QList<double> values = readValues(instance, {key});
    // NaN equals no number, so a failed read cannot pass for a value and a waiting comparison goes
    // on trying.
    return values.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : values.first();
}

HmiLib2::HmiPictureButton *DeviceScreenRun::padKey(HmiLib2::HmiNumPad *pad, const QString &text)
{
    // Keys are found by their exact label; the first match is taken, and null is returned without
    // one.
    for (HmiLib2::HmiPictureButton *key : pad->findChildren<HmiLib2::HmiPictureButton *>()) {
        if (key->text() == text)
            return key;
    }
    return nullptr;
}

QImage DeviceScreenRun::screenshot()
{
    const QString shot = QFileInfo(FileStorage::instance()->engineeringFile()).absolutePath()
                         + QStringLiteral("/screenshot.png");
    // The old picture must go before the command, or the loop below would return it as the new
    // one.
    QFile::remove(shot);
    bool ok = false;
    const QString out = mbpollWrite(m_address, displayPort(), {"6400", "0"}, &ok);
    if (!ok) {
        qWarning() << "DeviceScreenRun: the screenshot:" << out;
        return QImage();
    }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        // A file that is missing or cannot be read yet gives a null image, whose size does not
        // match, so it is tried again for up to 5 seconds. After that the caller gets a null
        // image.
        const QImage image(shot);
        if (image.size() == QSize(320, 240))
            return image;
        QTest::qWait(20);
    }
    return QImage();
}
