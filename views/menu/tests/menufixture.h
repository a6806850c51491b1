#pragma once

#include "menumodel.h"
#include "menutable.h"
#include "projectmodel.h"
#include "standinapp.h"

#include <QSignalSpy>
#include <QStringList>

class GraphModelBlock;
class QMimeData;

// A project on the test catalog with one ACONST "c" and a menu, shown in a
// menu table bound through the stand-in application's setModel.
struct MenuFixture
{
    MenuFixture();

    static StandInApp *app() { return static_cast<StandInApp *>(qApp); }
    // "text" for a value, "text/" for a level; children follow indented by
    // two spaces.
    void setMenu(const QStringList &lines);
    // The menu model as setMenu takes it.
    QStringList menu() const;
    // The table's rows the same way.
    QStringList rows() const;
    QStandardItem *row(const QString &text) const;
    QPoint centre(const QString &text) const;
    QPoint topEdge(const QString &text) const;
    QPoint emptySpace() const;
    // A block tree's drag text of ACONST's parameter `key`.
    QString dragText(const QString &key) const;
    // A drag of `mime` entering and dropping at `at`; the drop action after.
    Qt::DropAction drop(QMimeData *mime, const QPoint &at);
    // A move inside the table: the rows selected (the first current), then
    // dropped at `at`.
    Qt::DropAction move(const QStringList &texts, const QPoint &at);
    void select(const QStringList &texts);

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *constant = nullptr;
    MenuTable table;
    QSignalSpy changes{&table, &MenuTable::dataChanged};
};
