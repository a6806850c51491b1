#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>

class ProjectModel;

// The block help pane: for the block type of a help key ("<type>[;...]") it
// shows a heading, a picture of the block drawn by its diagram item and the
// block's page from the help libraries. exportManual() writes the pages of
// all loaded block libraries into one HTML manual.
class GraphHelp : public QTextBrowser
{
    Q_OBJECT

public:
    explicit GraphHelp(QWidget *parent = nullptr);

    // Pin names of one pin group ("input"/"output", "bool"/"float").
    QStringList blockNames(int type, const QString &direction, const QString &kind) const;
    // The translated type name from the simulation's library lists, or "".
    QString typeNameTranslated(const QString &library, const QString &shortName) const;

    int shownType() const { return lastType; }

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetHelp(const QString &key);
    // The page of the key's block type; "" without one.
    QString blockHelp(const QString &key);
    // Writes Manual.html into the tool's temporary folder and opens it;
    // the manual's path, or "" when it could not be written.
    QString exportManual();

private:
    QString pageHtml(const QString &key, bool forManual);
    QString manualPictures(const QString &body, const QString &key, const QString &folder) const;
    QString renderPicture(int type, const QString &shortName, const QString &key);

    // (library, short name) -> translated name, built once per manual:
    // looking each block up in all lists would grow with their square.
    QHash<QString, QString> buildNameIndex() const;
    static QString nameKey(const QString &library, const QString &shortName);
    const QHash<QString, QString> *nameIndex = nullptr;

    QPointer<ProjectModel> model;
    int lastType = -1;
};
