/*
 * Puts one control at a time on a real user screen by writing the display's text and element
 * tables directly. The plug-in is loaded and registered once for the whole process, and the
 * constructor sees to that before a screen with a control is asked for. From there the order is
 * show(), link(), cycle(): the first writes the tables and switches the screen, the second ties
 * rows of the new control to slots, the third hands over the values. The picture helpers are
 * static and work on a control or image the caller already has.
 */
#include "controlhost.h"

#include "hmirecords.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstring>

using namespace HmiLib2;

namespace {

struct Library
{
    HmiTypeListFunction typeList = nullptr;
    HmiCreateControlFunction createControl = nullptr;
};

// Loaded and registered before anything asks the registry for a control:
// the registry maps the types at its first call.
const Library &library()
{
    // The result is cached even when loading fails: both pointers are then null for the rest of
    // the process, and no later call tries again.
    static const Library entries = [] {
        Library result;
        static QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/libControlsBasic.so"));
        if (!plugin.load()) {
            qWarning().noquote() << "ControlsBasic:" << plugin.errorString();
            return result;
        }
        result.typeList = reinterpret_cast<HmiTypeListFunction>(plugin.resolve("typeList"));
        result.createControl = reinterpret_cast<HmiCreateControlFunction>(plugin.resolve("createControl"));
        // The registry needs both functions, so a plug-in with only one of them is not registered.
        if (result.typeList && result.createControl)
            HmiControlLibrary::instance()->addLibrary(result.typeList, result.createControl);
        return result;
    }();
    return entries;
}

QTranslator &english()
{
    // One instance for the process, because removeTranslator() must get the very object that was
    // installed.
    static QTranslator translator;
    return translator;
}

const int ScreenColor[] = {0xFF33, 0x6699};

} // namespace

ControlHost::ControlHost()
{
    library();
}

ControlHost::~ControlHost() = default;

HmiTypeListFunction ControlHost::typeList()
{
    return library().typeList;
}

HmiCreateControlFunction ControlHost::createControl()
{
    return library().createControl;
}

bool ControlHost::installEnglish()
{
    // The catalogue is a Qt resource, which can be opened only once the binary carrying it is
    // loaded.
    library();
    if (!english().load(QStringLiteral(":/ControlsBasic/data/res/ControlsBasic_en.qm")))
        return false;
    return QCoreApplication::installTranslator(&english());
}

void ControlHost::removeEnglish()
{
    QCoreApplication::removeTranslator(&english());
}

QColor ControlHost::background()
{
    // The words hold alpha and red, then green and blue, while QColor takes alpha last: 0xFF33 and
    // 0x6699 give red 0x33, green 0x66, blue 0x99, alpha 0xFF.
    return QColor(ScreenColor[0] & 0xFF, ScreenColor[1] >> 8, ScreenColor[1] & 0xFF, ScreenColor[0] >> 8);
}

QPixmap ControlHost::convert(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QProcess convert;
    // PNG32: makes ImageMagick write RGBA whatever the content, so the alpha channel is kept. The
    // file goes with `dir` on return, after QPixmap has read it.
    convert.start(QStringLiteral("convert"), arguments + QStringList{QStringLiteral("PNG32:") + path});
    if (!convert.waitForFinished(60000) || convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0) {
        qWarning().noquote() << "convert:" << convert.readAllStandardError();
        return QPixmap();
    }
    return QPixmap(path);
}

QImage ControlHost::pictureOfText(HmiControlClass *control, int textRow, const QString &text)
{
    const HmiControlClass::TextCallback callback = control->textCallback;
    const QVariant format = control->propertyData(textRow, HmiControlClass::ValueRole);
    control->textCallback = nullptr;
    control->setPropertyData(textRow, text, HmiControlClass::ValueRole);
    // Must be drawn before the callback and the template are put back.
    const QImage image = HmiLookTest::picture(control);
    control->textCallback = callback;
    control->setPropertyData(textRow, format, HmiControlClass::ValueRole);
    return image;
}

QString ControlHost::centredInFrame(const QImage &image, const QColor &frame, const QColor &back)
{
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const QList<QColor> wanted{frame, frame, frame, frame, back, back};
    // The points follow the order of `wanted`: four corners on the frame, then two points just
    // inside it.
    const QList<QColor> found =
        HmiLookTest::probe(image, {{0, 0}, {right, bottom}, {right, 0}, {0, bottom}, {right - 1, bottom - 1}, {1, 1}});
    if (found != wanted)
        return QStringLiteral("frame and background differ");
    // The one-pixel frame is cut off so that it does not count as ink; the shift returns to the
    // coordinates of the whole image.
    const QRect ink = HmiLookTest::inkBox(image.copy(1, 1, right - 1, bottom - 1)).translated(1, 1);
    if (ink.isNull())
        return QStringLiteral("no text");
    // Centred ink has left + right equal to the last column. In a width of 100, ink at 30..70
    // gives |100 - 99| = 1 and passes, ink at 28..68 gives 3 and fails.
    if (qAbs(ink.left() + ink.right() - right) > 2)
        return QStringLiteral("text at %1..%2").arg(ink.left()).arg(ink.right());
    return QString();
}

QList<int> ControlHost::colorWords(const QColor &color)
{
    return {color.alpha() << 8 | color.red(), color.green() << 8 | color.blue()};
}

QList<int> ControlHost::floatWords(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // 1.0f has the bits 0x3F800000 and gives {0, 0x3F80}.
    return {int(bits & 0xFFFF), int(bits >> 16)};
}

HmiControlClass *ControlHost::show(int type, const QList<int> &values, const QStringList &texts)
{
    hmiTextCreateTable(1, texts.size());
    qint64 bytes = 0;
    // Counts UTF-8 bytes, not characters, and one terminating zero for each text: "ein" takes 4,
    // "ü" takes 3.
    for (const QString &text : texts)
        bytes += text.toUtf8().size() + 1;
    hmiTextCreatePool(bytes + 16);
    for (int i = 0; i < texts.size(); ++i)
        hmiTextAdd(0, i, texts.at(i).toUtf8().constData());

    const quint32 codes[3] = {0, 0, 0};
    hmiElementCreateTable(2, 0, codes);
    hmiElementSet(0, HmiScreenHeaderType, 1);
    // Two bytes for each 16-bit value, so 15 values make 30. Sizes are set before the data is
    // created, values after it.
    hmiElementSet(1, type, 2 * values.size());
    hmiElementCreateData();
    hmiElementSetValue(0, 0, ScreenColor[0]);
    hmiElementSetValue(0, 1, ScreenColor[1]);
    hmiElementSetValue(0, 2, 0);
    for (int column = 0; column < values.size(); ++column)
        hmiElementSetValue(1, column, values.at(column));

    screen()->showScreen(1);
    // The controls of the screen before go now, not at some later loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return control();
}

bool ControlHost::link(const QString &key, int index)
{
    HmiControlClass *shown = control();
    const int row = shown ? shown->rowOfKey(key) : -1;
    if (row < 0)
        return false;
    // Output rows get the slot in both roles; the row's type decides that.
    shown->setPropertyData(row, index, HmiControlClass::InputRole);
    const int type = shown->propertyData(row, HmiControlClass::TypeRole).toInt();
    if (type == HmiControlClass::AOutput || type == HmiControlClass::DOutput)
        shown->setPropertyData(row, index, HmiControlClass::OutputRole);
    return true;
}

void ControlHost::cycle(const QList<QVariant> &values)
{
    screen()->updateScreen(values);
}

HmiControlClass *ControlHost::control() const
{
    const QList<HmiControlClass *> controls = screen()->controls();
    return controls.isEmpty() ? nullptr : controls.first();
}

HmiControlClass *ControlHost::showLinked(int type, const QList<int> &values, const QStringList &texts,
                                         const QStringList &keys)
{
    HmiControlClass *shown = show(type, values, texts);
    // With keys {"inpHide", "inpLock"}, slot 0 hides and slot 1 locks.
    for (int slot = 0; shown && slot < keys.size(); ++slot) {
        if (!link(keys.at(slot), slot))
            return nullptr;
    }
    return shown;
}

HmiUserWidget *ControlHost::screen() const
{
    return m_screen.user();
}

QWidget *ControlHost::display()
{
    return m_screen.display();
}

QImage ControlHost::onScreen(HmiControlClass *control)
{
    // The parent is drawn, not the control alone, so whatever the control leaves transparent shows
    // the screen behind it.
    return HmiLookTest::picture(control->parentWidget()).copy(control->geometry());
}

QImage ControlHost::filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}
