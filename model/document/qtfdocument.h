#pragma once

#include "hmidocument.h"
#include "menumodel.h"
#include "profilemodel.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>
#include <QCoreApplication>
#include <QList>
#include <QString>

class Description;
class GraphModelBlock;
class GraphModelLine;
class InfoModel;
struct InterfaceRecord;
class LanguageModel;
class QXmlStreamReader;
class QXmlStreamWriter;

// The project file (*.qtf) and the clipboard fragment: UTF-8 XML, numbers in
// the C locale, uuids with braces. Reading is all or nothing.
class QtfDocument
{
    Q_DECLARE_TR_FUNCTIONS(QtfDocument)

public:
    static const int FormatVersion = 1;

    struct Project
    {
        GraphModelBlock *root = nullptr;      // the root page
        GraphModelBlock *library = nullptr;   // its children are the user blocks
        bool libraryEnabled = true;
        // Catalog containers the project brings along, added to the
        // description before any block is read.
        QList<QByteArray> catalogs;
        // The rows of the online display: ident and name.
        QList<QPair<QString, QString>> online;
        // The HMI part: written when it holds something; read only with
        // setHmi, and then the caller's after a read.
        HmiDocument::Content hmi;
        // The device menu's root level: the model's when writing (written
        // when it holds an entry); after a read the caller's, null when the
        // file has no menu.
        MenuModel::Entry *menu = nullptr;
        // The setpoint profiles: written when there is one; after a read
        // the caller's.
        QList<ProfileModel::Profile *> profiles;
        // The fieldbus interface rows: the model's when writing (written
        // when there is one); after a read the caller's.
        QList<InterfaceRecord *> interfaces;
    };

    struct Fragment
    {
        QList<GraphModelBlock *> blocks;      // owned by the caller after read
        QList<GraphModelLine *> lines;        // between those blocks
        QList<GraphModelBlock *> definitions; // user blocks the blocks use
    };

    explicit QtfDocument(Description *description = nullptr);

    QByteArray writeProject(const Project &project, const InfoModel *info) const;
    // On success the caller owns project.root and project.library.
    bool readProject(const QByteArray &data, Project &project, InfoModel *info);

    QByteArray writeFragment(const QList<GraphModelBlock *> &blocks,
                             const QList<GraphModelLine *> &lines,
                             const QList<GraphModelBlock *> &definitions) const;
    bool readFragment(const QByteArray &data, Fragment &fragment);

    QString errorString() const { return m_error; }

    // Reading takes the HMI part, its elements made by `library` and seeing
    // `pictures`; without, <hmi> and <pictures> are passed over.
    void setHmi(HmiControlLibrary *library, QMap<QString, QString *> *pictures);
    // The screen editor's clipboard text: elements and the pictures they
    // show, in an element of its own beside the diagram's <clipboard>.
    QByteArray writeHmiFragment(const QList<HmiModelBlock *> &elements,
                                const QList<HmiPictureEntry *> &pictures) const;
    bool readHmiFragment(const QByteArray &data, HmiDocument::Content &content);
    // The screen editor's undo point: settings and screens.
    QByteArray writeHmiSnapshot(const HmiDocument::Content &content) const;
    bool readHmiSnapshot(const QByteArray &data, HmiDocument::Content &content);

    // Blocks listed here are written as the user-block instances they stand
    // for (type, no content), whatever they show at the moment.
    void setResolvedTypes(const QHash<QUuid, int> *types) { m_resolvedTypes = types; }

    // Marks a block whose type has no description (kept, never dropped).
    void markUnknownType(GraphModelBlock *block) const;

private:
    void writeBlock(QXmlStreamWriter &xml, const GraphModelBlock *block) const;
    void writeLine(QXmlStreamWriter &xml, const GraphModelLine *line) const;
    GraphModelBlock *readBlock(QXmlStreamReader &xml, GraphModelBlock *parent, int depth);
    bool readLine(QXmlStreamReader &xml, GraphModelBlock *page);
    bool readChildren(QXmlStreamReader &xml, GraphModelBlock *owner, int depth);
    bool readView(QXmlStreamReader &xml, GraphModelBlock *block);
    bool readCatalogs(QXmlStreamReader &xml, QList<QByteArray> &catalogs);
    void writeLanguages(QXmlStreamWriter &xml, const LanguageModel &languages) const;
    bool readLanguages(QXmlStreamReader &xml, LanguageModel &languages);
    bool readOnline(QXmlStreamReader &xml, QList<QPair<QString, QString>> &rows);
    void writeMenu(QXmlStreamWriter &xml, const MenuModel::Entry *level) const;
    // The <entry> elements below the current element into `level`.
    bool readMenu(QXmlStreamReader &xml, MenuModel::Entry *level, int depth);
    void writeInterfaces(QXmlStreamWriter &xml, const QList<InterfaceRecord *> &records) const;
    // Appends to `records`, which the caller frees on failure.
    bool readInterfaces(QXmlStreamReader &xml, QList<InterfaceRecord *> &records);
    void writeProfiles(QXmlStreamWriter &xml, const QList<ProfileModel::Profile *> &profiles) const;
    // Appends to `profiles`, which the caller frees on failure.
    bool readProfiles(QXmlStreamReader &xml, QList<ProfileModel::Profile *> &profiles);
    bool readProfile(QXmlStreamReader &xml, ProfileModel::Profile &profile);
    // A document holding only `part` of the HMI (its elements or its
    // screens); on failure the content is freed.
    bool readHmiDocument(const QByteArray &data, const QString &part, HmiDocument::Content &content);
    // The HMI reader's refusal as this reader's, or the XML reader's error.
    bool failHmi(const HmiDocument &hmi);
    bool fail(const QString &message);
    // The reader's own error, with its line.
    bool failXml(const QXmlStreamReader &xml);
    // Refuses what the writer never makes before the XML reader sees it:
    // an element with more attributes than any it writes, a document type.
    bool checkTags(const QByteArray &data);
    // A refusal that names the element and the line it starts on.
    bool failAt(qint64 line, const QString &element, const QString &reason);
    // Number attributes: an absent one keeps the value given; a present one
    // must be a finite number in range, or the read fails.
    bool intAttribute(const QXmlStreamReader &xml, const QString &name, int &value, qint64 line);
    bool numberAttribute(const QXmlStreamReader &xml, const QString &name, double &value, qint64 line);
    bool numbersAttribute(const QXmlStreamReader &xml, const QString &name, int count,
                          QList<double> &values, qint64 line);
    // Pins of one kind (1 bool in, 2 bool out, 3 float in, 4 float out) of a
    // catalog block, or -1 when no catalog describes the type.
    int catalogPinCount(int type, int kind);
    void startReading();

    Description *m_description;
    const QHash<QUuid, int> *m_resolvedTypes = nullptr;
    bool m_readsHmi = false;
    HmiControlLibrary *m_hmiLibrary = nullptr;
    QMap<QString, QString *> *m_hmiPictures = nullptr;
    QString m_error;
    // Every block read so far by its uuid: a duplicate is refused, and a
    // line finds its ends without searching the page.
    QHash<QUuid, GraphModelBlock *> m_blocksById;
    QHash<int, int> m_pinCounts;
};
