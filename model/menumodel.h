#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

class GraphModel;

// The device menu of a project: a tree of levels (sub-menus) and value
// entries under one root level. The menu editor rewrites it whole on each
// change; the project file keeps it.
class MenuModel : public QObject
{
    Q_OBJECT

public:
    // One line of the menu. A level has no ident; a value's ident is
    // "{block uuid}.<line field 2>.<line field 0>" of the value line it
    // shows. An entry owns its children.
    struct Entry
    {
        Entry() = default;
        Entry(const QString &ident, const QString &text, const QUuid &id = QUuid::createUuid())
            : ident(ident), text(text), id(id)
        {
        }
        ~Entry() { qDeleteAll(children); }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        bool isLevel() const { return ident.isEmpty(); }

        // Kept for the device's menu records; the editor writes 0.
        int number1 = 0;
        int number2 = 0;
        QString ident;
        QString text;
        QList<Entry *> children;
        // False once the value's block or the value itself is gone.
        bool valid = true;
        QUuid id;
    };

    explicit MenuModel(QObject *parent = nullptr);
    ~MenuModel() override;

    // The menu's entries as targets of an HMI screen link, "key:name": the
    // main menu, "{mainmenu}".
    QStringList existingNames() const;

    // The root level; its children are the menu's top level.
    Entry *root() const { return m_root; }
    // Empties the menu.
    void clear();
    // Takes the children of `root` (a menu read from a file) in place of the
    // menu's own, and deletes `root`.
    void takeRoot(Entry *root);
    bool isEmpty() const { return m_root->children.isEmpty(); }

    // Brings the valid flags below `entry` up to date against the diagram:
    // a value is valid while its block is there and the block's type still
    // offers the value (its key in field 2 of one of the type's value lines
    // of the owning project model). Levels are valid. The flag is not used.
    void check(Entry *entry, GraphModel *graph, bool flag);

private:
    bool valueExists(const QString &ident, GraphModel *graph) const;

    Entry *m_root;
};
