#include "hmiconfig.h"

#include "qoxfile.h"
#include "qoxfile_p.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGraphicsColorizeEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSettings>

namespace HmiLib2 {

namespace {

// Turns null when the registered configuration is destroyed; instance() then falls back to the
// built-in one.
QPointer<HmiConfig> g_instance;

// HMI.conf is a short hand-written file; anything far larger is no
// configuration and is not read into memory.
constexpr qint64 MaximumFileSize = 1024 * 1024;
// Fonts beyond this size do not fit any display and cost much to render.
constexpr int MaximumFontSize = 1000;

const char *const ImagePath = ":/HmiLib2/images/res/";

QString image(const char *name)
{
    return QLatin1String(ImagePath) + QLatin1String(name);
}

QColor opaque(quint32 rgb)
{
    // Drops the bits above the lower 24 and sets full alpha: 0x80123456 becomes 0xff123456.
    return QColor(QRgb(0xff000000u | (rgb & 0xffffffu)));
}

} // namespace

HmiConfig::HmiConfig(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher)
{
    if (!g_instance)
        g_instance = this;
}

HmiConfig::~HmiConfig()
{
    // The watcher is created without a parent, so Qt does not delete it for us.
    delete m_watcher;
}

HmiConfig *HmiConfig::instance()
{
    if (g_instance)
        return g_instance;
    // Widgets made before (or without) the display still paint with the
    // built-in look.
    static HmiConfig *builtIn = [] {
        auto *config = new HmiConfig;
        // Only a stand-in: the display's own, made later, is the instance.
        if (g_instance == config)
            g_instance = nullptr;
        // The colours must come before load(): with an empty path it reads no file but still sets
        // the default fonts and builds the images from the colours it finds.
        config->setBuiltInColors();
        config->load(QString());
        return config;
    }();
    return builtIn;
}

void HmiConfig::setBuiltInColors()
{
    // Stays true until load() has accepted a file. The file can override only the colours that
    // load() asks for; reading it leaves the others at the values set here.
    builtInPalette = true;
    HeaderBack = QColor(QRgb(0x546c93));
    HeaderFore = QColor(QRgb(0xffffff));
    Canvas = QColor(QRgb(0xffffff));
    SelectionBack = QColor(QRgb(0xd6d6d6));
    SeparatorLine = QColor(QRgb(0xd6d6d6));
    StandardText = QColor(QRgb(0x096399));
    DisabledText = QColor(QRgb(0xa0a0a0));
    SelectionText = QColor(QRgb(0x096399));
    ButtonColor = QColor(QRgb(0x358ed5));
    ButtonLight = QColor(QRgb(0xffffff));
    ButtonLightPressed = QColor(QRgb(0xc0c0c0));
    ButtonText = QColor(QRgb(0x096399));
    ValueClickFrame = QColor(QRgb(0x00c000));
    ValueFrame = QColor(QRgb(0xc0c0c0));
    ValueBack = QColor(QRgb(0xffffff));
    MenuScrollBar = QColor(QRgb(0xe0e0e0));
    MenuScrollBarSelected = QColor(QRgb(0x808080));
    ScrollButtonArrow = QColor(QRgb(0x404040));
    ScrollButtonFace = QColor(QRgb(0xb0b0b0));
    BargraphBar = QColor(QRgb(0x709ada));
    BargraphBack = QColor(QRgb(0xffffff));
    BargraphFrame = QColor(QRgb(0x096399));
    BargraphStartLine = QColor(QRgb(0x096399));
    CheckBoxOn = QColor(QRgb(0x21a121));
    TrendGrid = QColor(QRgb(0xa8a8a8));
    TrendBack = QColor(QRgb(0xffffff));
    TrendCurve1 = QColor(QRgb(0x008000));
    TrendCurve2 = QColor(QRgb(0x800000));
    TrendCurve3 = QColor(QRgb(0x000080));
    TrendCurve4 = QColor(QRgb(0x800080));
    DialogBorder = QColor(QRgb(0x999999));
    DialogBorderLight = QColor(QRgb(0xe0e0e0));
    DialogBack = QColor(QRgb(0xcccccc));
    DialogButtonFrame = QColor(QRgb(0x000000));
    DialogButtonFace = QColor(QRgb(0xcccccc));
    DialogButtonFacePressed = QColor(QRgb(0xacacac));
    DialogButtonText = QColor(QRgb(0x096399));
    ModalDialogBack = QColor(QRgb(0x000040));
}

QString HmiConfig::defaultInfoText()
{
    // The %{...} marks are stored as they are; nothing is filled in here.
    return QStringLiteral("C-ZEB Version %{VERSION}\n"
                          "Simulated device display\n"
                          "Engineering and test of device projects\n"
                          "\n"
                          "%{DATETIME}");
}

void HmiConfig::init()
{
    setBuiltInColors();
    const QString path = configFilePath();
    bool watch = false;
    // Looks into the file only for the watch switch, under the same size limit as load(). A
    // missing or oversized file means no watching; load() then deals with it.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() <= MaximumFileSize) {
        QSettings settings(path, QSettings::IniFormat);
        watch = settings.value(QStringLiteral("Settings/Watch"), false).toBool();
    }
    // The unique connection keeps a second init() from making load() run twice for one change. The
    // signal carries the file's path, which becomes the argument of load().
    if (watch && m_watcher->addPath(path))
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &HmiConfig::load, Qt::UniqueConnection);
    load(path);
}

bool HmiConfig::isWatching() const
{
    return !m_watcher->files().isEmpty();
}

QString HmiConfig::configFilePath()
{
    return QDir(QDir::fromNativeSeparators(QoxFilePrivate::programDirectory()))
        .absoluteFilePath(QStringLiteral("HMI.conf"));
}

// Screen libraries load only from the program's own plug-in folder: an
// entry naming a folder, a drive or a path upwards gives no file.
QString HmiConfig::libraryFilePath(const QString &entry)
{
    // Gives paths written with backslashes the form the lookup gets for others: "..\x" is handed
    // on as "../x". A colon, as in a drive or resource path, ends it before the lookup.
    const QString name = QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.contains(QLatin1Char(':')))
        return QString();
    return QoxFile::pluginFilePath(
        QDir(QDir::fromNativeSeparators(QoxFilePrivate::programDirectory())).filePath(QStringLiteral("plugins")),
        name);
}

bool HmiConfig::readColor(QSettings &settings, const QString &key, QColor &color)
{
    // A missing key leaves the colour untouched, so on a reload it keeps the value of the previous
    // load, not the built-in one.
    if (!settings.contains(key))
        return false;
    const QVariant value = settings.value(key);
    const QString where = QStringLiteral("%1 [%2] %3").arg(settings.fileName(), settings.group(), key);
    quint32 rgb = 0;
    // QSettings splits an unquoted value at its commas into a list, so 84,108,147 arrives as three
    // items.
    if (value.type() == QVariant::StringList) {
        for (const QString &item : value.toStringList()) {
            bool ok = false;
            const int number = item.trimmed().toInt(&ok);
            if (!ok)
                qWarning().noquote() << "### HmiConfig:" << where << "item" << item << "is no number, taken as 0";
            // Each item moves the earlier ones up by one byte: 84, 108, 147 become 0x54, 0x6c,
            // 0x93 and together 0x546c93. Only the low byte of an item counts, so 300 is taken as
            // 44; with four items only the last three remain.
            rgb = rgb * 256u + (static_cast<quint32>(number) & 0xffu);
        }
    } else {
        bool ok = false;
        const QString text = value.toString();
        // The first character is skipped without a look at it and the rest is read as hexadecimal:
        // "#546c93" gives 0x546c93.
        rgb = text.mid(1).trimmed().toUInt(&ok, 16);
        if (!ok) {
            qWarning().noquote() << "### HmiConfig:" << where << "value" << text.left(64)
                                 << "is no colour, taken as black";
            rgb = 0;
        }
    }
    color = opaque(rgb);
    return true;
}

HmiFont HmiConfig::readFont(const QVariant &value)
{
    // A value from the file comes as a list when its commas are unquoted; a quoted one and the
    // built-in defaults are plain strings and are split here. "DejaVu,14,1" gives family DejaVu,
    // size 14, bold.
    QStringList items = value.type() == QVariant::StringList
        ? value.toStringList()
        : value.toString().split(QLatin1Char(','));
    // Splitting an empty string yields one empty item, which would pass for a family name;
    // clearing it leads to the default font. The type is checked too, because a list of several
    // items also converts to an empty string.
    if (value.toString().isEmpty() && value.type() != QVariant::StringList)
        items.clear();
    if (items.isEmpty())
        return HmiFont(QStringLiteral("DejaVu Sans"), 10);
    const QString family = items.at(0).trimmed();
    if (items.size() == 1)
        return HmiFont(family, 10);
    bool ok = false;
    int size = items.at(1).trimmed().toInt(&ok);
    // Negative sizes are let through within the same limit; 0, unreadable and larger values become
    // 10.
    if (!ok || size == 0 || size < -MaximumFontSize || size > MaximumFontSize) {
        qWarning().noquote() << "### HmiConfig: font" << items.join(QLatin1Char(',')).left(64)
                             << "has no usable size, taken as 10";
        size = 10;
    }
    int weight = QFont::Normal;
    // Any number but 0 means bold; a third item that can't be read counts as 0 and gives the
    // normal weight.
    if (items.size() >= 3)
        weight = items.at(2).trimmed().toInt() != 0 ? QFont::Bold : QFont::Normal;
    return HmiFont(family, size, weight, false);
}

void HmiConfig::makeButtonImage(const QString &resource, const QColor &c0, const QColor &c1, QPixmap &image)
{
    QImage source(resource);
    // The button pictures are recoloured through their palette, so they need at least two entries.
    // A picture that failed to load or has no palette counts 0 colours and gives a null pixmap.
    if (source.colorCount() < 2) {
        image = QPixmap();
        return;
    }
    // Replacing the two palette entries recolours all pixels that refer to them, without touching
    // the pixel data.
    source.setColor(0, c0.rgba());
    source.setColor(1, c1.rgba());
    image = QPixmap::fromImage(source);
}

void HmiConfig::makeButtonImages(const QString &resource, const QColor &c0, const QColor &c1,
                                 QPixmap &normal, QPixmap &pressed)
{
    makeButtonImage(resource, c0, c1, normal);
    // Factor 120 divides the brightness by 1.2, from 240 to 200 for example, so a pressed button
    // is the same picture, slightly darker.
    makeButtonImage(resource, c0.darker(120), c1.darker(120), pressed);
}

void HmiConfig::buildImages()
{
    // Once this pixmap exists, load() takes it as the sign that a look is already in place and
    // keeps that look when a reload fails.
    headerImage = QPixmap(320, headerHeight());
    headerImage.fill(HeaderBack);

    menuLineImage = QPixmap(320, 26);
    menuLineImage.fill(Canvas);
    menuLineSelectedImage = QPixmap(320, 26);
    menuLineSelectedImage.fill(Canvas);
    {
        // The block ends the painter before the pixmap is used elsewhere.
        QPainter painter(&menuLineImage);
        painter.setPen(SeparatorLine);
        // Row 25 is the last of the 26 rows, so the separator lies at the very bottom of the line.
        painter.drawLine(0, 25, 320, 25);
    }
    {
        QPainter painter(&menuLineSelectedImage);
        // Fills rows 1 to 23; rows 0 and 24 keep the Canvas colour and set the selection apart
        // from the separators.
        painter.fillRect(0, 1, 320, 23, SelectionBack);
        painter.setPen(SeparatorLine);
        painter.drawLine(0, 25, 320, 25);
    }

    makeButtonImages(image("BackButtonBW.png"), HeaderBack, HeaderFore, backButtonImage, backButtonPressedImage);
    // The disabled arrow takes a lighter shade of the header's own background, so it stays visible
    // but faint.
    makeButtonImage(image("BackButtonBW.png"), HeaderBack, HeaderBack.lighter(150), backButtonDisabledImage);
    makeButtonImages(image("PrevButtonBW.png"), HeaderBack, HeaderFore, prevButtonImage, prevButtonPressedImage);
    makeButtonImages(image("NextButtonBW.png"), HeaderBack, HeaderFore, nextButtonImage, nextButtonPressedImage);
    makeButtonImages(image("ScrollUpButtonBW.png"), ScrollButtonArrow, ScrollButtonFace, scrollUpImage,
                     scrollUpPressedImage);
    makeButtonImages(image("ScrollDownButtonBW.png"), ScrollButtonArrow, ScrollButtonFace, scrollDownImage,
                     scrollDownPressedImage);
}

void HmiConfig::load(const QString &path)
{
    qDebug().noquote() << "HmiConfig::load" << ('"' + path + '"');

    // An editor that saves by replacing the file drops it from the watch.
    if (isWatching() && !m_watcher->files().contains(path) && QFileInfo(path).isFile())
        m_watcher->addPath(path);

    // A file that is there but can't be read as a whole is refused whole:
    // a reload keeps the look of the previous load, the first load the
    // built-in look.
    const QFileInfo info(path);
    // An empty path or a missing file gives no warning: it is the ordinary case of a display
    // without a configuration.
    bool readable = !path.isEmpty() && info.isFile();
    if (info.exists() && !info.isFile()) {
        qWarning().noquote() << "### HmiConfig::load" << path << "is no file, not read";
    } else if (readable && info.size() > MaximumFileSize) {
        qWarning().noquote() << "### HmiConfig::load" << path << "has" << info.size()
                             << "bytes, more than a configuration can hold; not read";
        readable = false;
    }
    QSettings settings(path, QSettings::IniFormat);
    // Must come before the first value is read, so that non-ASCII text in the file is decoded as
    // UTF-8.
    settings.setIniCodec("UTF-8");
    if (readable && settings.status() != QSettings::NoError) {
        qWarning().noquote() << "### HmiConfig::load" << path
                             << (settings.status() == QSettings::AccessError ? "can't be read" : "is no INI file")
                             << "; not read";
        readable = false;
    }
    // A look from an earlier load is kept whole. Without one the function goes on, and the value
    // helper below then hands out the defaults.
    if (!readable && !headerImage.isNull())
        return;
    const auto value = [&](const QString &key, const QVariant &fallback) {
        return readable ? settings.value(key, fallback) : fallback;
    };

    if (readable) {
        // Cleared for any accepted file, even one that names no colours.
        builtInPalette = false;
        // The section holding the colours can be chosen in the file: with Colors=Night under
        // [Settings] they are read from [Night]. The name is looked up before the group opens,
        // since keys are relative to the open group afterwards.
        settings.beginGroup(value(QStringLiteral("Settings/Colors"), QStringLiteral("Colors")).toString());
        readColor(settings, QStringLiteral("HeaderBack"), HeaderBack);
        readColor(settings, QStringLiteral("HeaderFore"), HeaderFore);
        readColor(settings, QStringLiteral("Canvas"), Canvas);
        readColor(settings, QStringLiteral("SelectionBack"), SelectionBack);
        readColor(settings, QStringLiteral("SeparatorLine"), SeparatorLine);
        readColor(settings, QStringLiteral("StandardText"), StandardText);
        readColor(settings, QStringLiteral("SelectionText"), SelectionText);
        readColor(settings, QStringLiteral("MenuScrollBar"), MenuScrollBar);
        readColor(settings, QStringLiteral("MenuScrollBarSelected"), MenuScrollBarSelected);
        readColor(settings, QStringLiteral("ModalDialogBack"), ModalDialogBack);
        // Without this the font and info keys below would be looked for inside the colour section.
        settings.endGroup();
    }

    // Unlike the colours, fonts and info text start from their defaults at each load, so a key
    // removed from the file returns to its default on a reload.
    Header = readFont(value(QStringLiteral("Fonts/Header"), QStringLiteral("DejaVu,14,1")));
    InfoLine = readFont(value(QStringLiteral("Fonts/InfoLine"), QStringLiteral("DejaVu,12,1")));
    Numpad = readFont(value(QStringLiteral("Fonts/Numpad"), QStringLiteral("DejaVu,14,1")));
    MenuLine = readFont(value(QStringLiteral("Fonts/MenuLine"), QStringLiteral("DejaVu,12,1")));

    // Comes after the colours are read, because they are painted into the images; colours changed
    // later need another build.
    buildImages();

    infoText = value(QStringLiteral("Info/InfoText"), defaultInfoText()).toString();
    enableHtml = value(QStringLiteral("Info/EnableHtml"), false).toBool();
}

void colorizePixmap(QPixmap &image, const QColor &color)
{
    if (image.isNull())
        return;
    // Qt applies graphics effects to widgets and scene items, not to bare pixmaps, so an unshown
    // label carries the pixmap and is grabbed with the effect on it. As a widget it needs the GUI
    // thread.
    QLabel label;
    label.setContentsMargins(0, 0, 0, 0);
    // The label is sized in logical pixels: a pixmap 40 pixels wide with ratio 2 gets a label 20
    // wide, so it is not surrounded by empty space in the grab.
    label.setFixedSize(image.size() / image.devicePixelRatio());
    label.setPixmap(image);
    auto *effect = new QGraphicsColorizeEffect;
    effect->setColor(color);
    effect->setStrength(1.0);
    // The label takes ownership of the effect and deletes it on return.
    label.setGraphicsEffect(effect);
    image = label.grab();
}

void paintMask(QPixmap &target, const QPixmap &mask, const QColor &color)
{
    if (target.isNull() || mask.isNull())
        return;
    QPainter painter(&target);
    // The pen colour matters for a mask that is a QBitmap: its set bits are drawn in this colour,
    // and in transparent mode the clear bits leave the target as it was. An ordinary pixmap is
    // drawn in its own colours.
    painter.setPen(color);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The mask is stretched to the whole target, so the two need not be the same size.
    painter.drawPixmap(target.rect(), mask);
}

} // namespace HmiLib2
