#pragma once

#include "hmidocument.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QStringList>

class GraphModel;
class HmiControlLibrary;
class HmiModelBlock;
struct HmiPictureEntry;

// The HMI part of a project: the HMI-wide settings, the screens with their
// elements, the pictures and the element library that makes the elements.
// Screens, elements and the settings block stay valid until clear,
// takeContent or loadTemp, removed ones too.
class HmiModel : public QObject
{
    Q_OBJECT

public:
    explicit HmiModel(QObject *parent = nullptr);
    ~HmiModel() override;

    HmiControlLibrary *controlLibrary() const { return m_library; }
    // Picture key to the image text of its entry: one map for the model's
    // life, which screens and elements keep a pointer to.
    QMap<QString, QString *> *pictureMap() { return &m_pictureMap; }
    HmiModelBlock *settingsBlock() const { return m_settings; }

    // The screens in tree order. A screen appended is owned by the model;
    // one removed stays allocated until the HMI part is replaced.
    const QList<HmiModelBlock *> &screenList() const { return m_screens; }
    void appendScreen(HmiModelBlock *screen);
    void removeScreen(HmiModelBlock *screen);

    // The pictures, owned by the model; after changing the list, call
    // updatePictureMap().
    QList<HmiPictureEntry *> &pictureList() { return m_pictures; }
    const QList<HmiPictureEntry *> &pictureList() const { return m_pictures; }

    // No screen, no picture, the settings at their defaults, no undo point.
    void clear();
    void create();
    // The HMI part as the file writes it (pointers borrowed).
    HmiDocument::Content content() const;
    // Replaces the HMI part with one read (taken over, the content left
    // empty). Elements the library did not make are reported in one log line.
    void takeContent(HmiDocument::Content &content);

    // Without a start screen, the first one becomes it.
    void updateStartFlags();
    void setStartFlag(HmiModelBlock *screen);

    // The one-step undo point of the screen editor: screens, elements and
    // settings.
    void saveTemp();
    bool loadTemp();

    // Numbers the screen's elements in drawing order, which copy keeps.
    void updateSequence(HmiModelBlock *screen);
    // The clipboard text of the clip's elements (in the order updateSequence
    // gave them) and the pictures they show.
    QString copy(HmiModelBlock *clip, HmiModelBlock *screen, bool cut);
    // Appends the elements of a clipboard text to the screen with new uuids,
    // marked to be selected, and adds the pictures the project lacks. A text
    // that does not read, holds no element, or of more than 16 MiB, pastes
    // nothing. Returns the number of elements pasted.
    int paste(HmiModelBlock *screen, const QString &text);

    // "screenWidth" x "screenHeight" of the settings.
    QSize screenSize() const;
    // By the uuid the text starts with (read as QUuid reads it), else by
    // "name"; null when none.
    HmiModelBlock *findScreen(const QString &text) const;
    HmiModelBlock *findBlock(HmiModelBlock *screen, const QString &text) const;
    // Empty for an unknown key.
    QString pictureName(const QString &key) const;
    // Both level items are kept; the device reads the one of its password
    // version, so there is nothing to bring in line.
    void synchronizeLevelParameter();
    // The screens as targets of a screen link: "{uuid}:name".
    QStringList existingNames() const;
    // Per picture "key;name;count": how many element pictures and screen
    // backgrounds show it.
    QStringList usedList() const;
    void removePicture(const QString &key);
    void updatePictureMap();

    // Pictures are kept at most 320 x 320, their aspect kept.
    static constexpr int MaximumPictureSide = 320;
    static QImage downscaleImage(const QImage &image);
    // The size downscaleImage gives a picture of this size: a side that the
    // scaling takes below one pixel stays one pixel.
    static QSize downscaleSize(const QSize &size);
    // The image as Base64 of a PNG file; empty for a null image.
    static QString imageToText(const QImage &image);
    // The image of such a text, its format found in the data; null for a
    // text that is not Base64, no picture, or a picture declaring a side
    // above 4096 (refused before it is decoded).
    static QImage imageFromText(const QString &text);

    // Unlinks every variable link whose variable block (909 to 914) is gone:
    // "{-}" without aux. Returns the number of links dropped.
    int removeLostVariableConnections(GraphModel *graph);
    // The elements' links to the variable block `ident` (its uuid text), one
    // per linked item: "screen / element (item)", a tab, the screen's uuid,
    // a tab, the element's uuid.
    virtual QStringList variableReferenceList(GraphModel *graph, const QString &ident) const;

private:
    void replace(HmiDocument::Content &content);
    void refreshElements(const QList<HmiModelBlock *> &elements);
    void deleteContent();
    HmiPictureEntry *picture(const QString &key) const;

    HmiControlLibrary *m_library;
    HmiModelBlock *m_settings = nullptr;
    QList<HmiModelBlock *> m_screens;
    QList<HmiModelBlock *> m_removedScreens;
    QList<HmiPictureEntry *> m_pictures;
    QMap<QString, QString *> m_pictureMap;
    QByteArray m_temp;
};
