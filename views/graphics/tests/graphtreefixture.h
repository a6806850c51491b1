#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class GraphTree;
class ProjectModel;
class Simulation;

// A project on the library tree's two test catalogs (BlocksTreeA and
// BlocksTreeB), and the ways a test reads and drives the tree.
struct TreeProject
{
    TreeProject();
    ~TreeProject();
    bool loaded() const;

    std::unique_ptr<Simulation> host;
    std::unique_ptr<ProjectModel> model;

    // Per-user settings in a folder of the test program's own, kept until
    // the program ends; clearSettings empties them.
    static void isolateSettings();
    static void clearSettings();
    static void setValue(const QString &group, const QString &key, const QString &value);
    // A switch of the section Functionality.
    static void setSwitch(const QString &key, const QString &value);

    // The tree as indented lines "text [type]", "+" on expanded entries.
    static QStringList outline(const GraphTree &tree);
    // Group titles and block names under the device libraries.
    static QStringList names(const GraphTree &tree);
    // "type|name" of every block entry below parent.
    static QStringList leaves(const GraphTree &tree, const QModelIndex &parent);
    // The first entry whose text, block name or "text [type]" is text.
    static QModelIndex find(const GraphTree &tree, const QString &text);

    // A context-menu request on the entry; with an entry text that menu
    // entry is chosen, without the caller's answerer closes the menu.
    static void contextMenu(GraphTree &tree, const QModelIndex &index, const QString &choose = QString());
    static void contextMenuAt(GraphTree &tree, const QPoint &at);

    // Runs one named test class of this program in a child process.
    static bool runChild(const QString &testClass);
};
