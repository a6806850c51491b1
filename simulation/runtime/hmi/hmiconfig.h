#pragma once

#include "hmifont.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>

class QFileSystemWatcher;
class QSettings;

namespace HmiLib2 {

// The look of the simulated display: colour roles, fonts, the information
// text and ready-coloured button and line images, from HMI.conf beside the
// program. Widgets read the public members directly, some while painting.
class HmiConfig : public QObject
{
    Q_OBJECT

public:
    explicit HmiConfig(QObject *parent = nullptr);
    ~HmiConfig() override;

    // The display's configuration; before the display made one, a private
    // one with the built-in values, so widgets always have colours.
    static HmiConfig *instance();

    void init();

    static QString configFilePath();
    static QString libraryFilePath(const QString &entry);
    static int headerHeight() { return 32; }
    static bool readColor(QSettings &settings, const QString &key, QColor &color);
    static HmiFont readFont(const QVariant &value);
    static void makeButtonImages(const QString &resource, const QColor &c0, const QColor &c1,
                                 QPixmap &normal, QPixmap &pressed);
    static void makeButtonImage(const QString &resource, const QColor &c0, const QColor &c1,
                                QPixmap &image);
    static QString defaultInfoText();

    bool enableHtml = false;
    // Set while only the built-in colours are in force; an HMI.conf that
    // was read clears it. Some device screens pick their colours by it.
    bool builtInPalette = false;
    QString infoText;

    QColor HeaderBack;
    QColor HeaderFore;
    QColor Canvas;
    QColor SelectionBack;
    QColor SeparatorLine;
    QColor StandardText;
    QColor DisabledText;
    QColor SelectionText;
    QColor ButtonColor;
    QColor ButtonLight;
    QColor ButtonLightPressed;
    QColor ButtonText;
    QColor ValueClickFrame;
    QColor ValueFrame;
    QColor ValueBack;
    QColor MenuScrollBar;
    QColor MenuScrollBarSelected;
    QColor ScrollButtonArrow;
    QColor ScrollButtonFace;
    QColor BargraphBar;
    QColor BargraphBack;
    // No HMI.conf key: the built-in look of the device screens' bars.
    QColor BargraphFrame;
    QColor BargraphStartLine;
    QColor CheckBoxOn;
    QColor TrendGrid;
    QColor TrendBack;
    QColor TrendCurve1;
    QColor TrendCurve2;
    QColor TrendCurve3;
    QColor TrendCurve4;
    QColor DialogBorder;
    QColor DialogBorderLight;
    QColor DialogBack;
    QColor DialogButtonFrame;
    QColor DialogButtonFace;
    QColor DialogButtonFacePressed;
    QColor DialogButtonText;
    QColor ModalDialogBack;

    HmiFont Header;
    HmiFont InfoLine;
    HmiFont Numpad;
    HmiFont MenuLine;

    QPixmap headerImage;
    QPixmap backButtonImage;
    QPixmap backButtonPressedImage;
    QPixmap backButtonDisabledImage;
    QPixmap prevButtonImage;
    QPixmap prevButtonPressedImage;
    QPixmap nextButtonImage;
    QPixmap nextButtonPressedImage;
    QPixmap scrollUpImage;
    QPixmap scrollUpPressedImage;
    QPixmap scrollDownImage;
    QPixmap scrollDownPressedImage;
    QPixmap menuLineImage;
    QPixmap menuLineSelectedImage;

    bool isWatching() const;

public slots:
    void load(const QString &path);

private:
    void setBuiltInColors();
    void buildImages();

    QFileSystemWatcher *m_watcher;
};

// Tints the image in place: every pixel takes the colour at its own
// brightness.
void colorizePixmap(QPixmap &image, const QColor &color);
// Paints the mask over the whole target with the colour as pen, so the set
// bits of a bitmap mask show in that colour.
void paintMask(QPixmap &target, const QPixmap &mask, const QColor &color);

} // namespace HmiLib2
