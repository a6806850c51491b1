/*
 * Sets up a project with a shown menu table and lets tests write, read and drag its menu as
 * indented text. setMenu fills the menu model and has the table refill from it; menu() and rows()
 * print the model and the table in the same form, so both can be compared with one list. move()
 * selects rows and passes their data to drop(), which sends the table the three events of a drag.
 */
#include "menufixture.h"

#include "graphmodelblock.h"
#include "modelbuilder.h"
#include "testcatalog.h"
#include "textcolormodel.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>

namespace {

void outlineRows(const QStandardItem *parent, int depth, QStringList &lines)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QStandardItem *item = parent->child(row);
        // Uses the table's own sign of a level, an empty ident, so the outline shows what
        // updateModel would write.
        const bool level = item->data(MenuTable::IdentRole).toString().isEmpty();
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text() + (level ? "/" : "");
        outlineRows(item, depth + 1, lines);
    }
}

void outlineMenu(const MenuModel::Entry *parent, int depth, QStringList &lines)
{
    for (const MenuModel::Entry *entry : parent->children) {
        lines << QString(depth * 2, QLatin1Char(' ')) + entry->text + (entry->isLevel() ? "/" : "");
        outlineMenu(entry, depth + 1, lines);
    }
}

// Searches depth first and returns the first match, so texts in a test menu should be unique. The
// callers that go on to index() need a text that is in the table.
QStandardItem *findRow(QStandardItem *parent, const QString &text)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *item = parent->child(row);
        if (item->text() == text)
            return item;
        if (QStandardItem *found = findRow(item, text))
            return found;
    }
    return nullptr;
}

} // namespace

MenuFixture::MenuFixture()
{
    TestCatalog::install(model);
    model.create();
    constant = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c"));
    // The table, a member, is already connected by now and fills itself from this signal.
    emit app()->setModel(&model);
    table.resize(400, 400);
    table.show();
    QTest::qWaitForWindowExposed(&table);
    // Drops whatever was announced during setup, so that a test counts only its own changes.
    changes.clear();
}

void MenuFixture::setMenu(const QStringList &lines)
{
    MenuModel *menu = model.menuModel();
    menu->clear();
    QList<MenuModel::Entry *> levels{menu->root()};
    for (const QString &line : lines) {
        // Two leading spaces make one depth: "  v" has 3 characters, 1 after trimming, so depth 1.
        // Trailing spaces would count as well.
        const int depth = (line.size() - line.trimmed().size()) / 2;
        QString text = line.trimmed();
        const bool level = text.endsWith('/');
        if (level)
            text.chop(1);
        const QString ident = level ? QString() : QStringLiteral("%1.p#%2.%2").arg(constant->uuid.toString(), text);
        auto entry = new MenuModel::Entry(ident, text);
        // Cuts the path back to the parent of this line. For "L/", "  v", "w" the path is root, L,
        // v after the second line; "w" has depth 0, which leaves only root to append to.
        levels = levels.mid(0, depth + 1);
        levels.last()->children.append(entry);
        levels.append(entry);
    }
    // The sender is the application, not the table, so slotUpdateView does refill the rows.
    emit app()->updateView(app());
    changes.clear();
}

QStringList MenuFixture::menu() const
{
    QStringList lines;
    outlineMenu(model.menuModel()->root(), 0, lines);
    return lines;
}

QStringList MenuFixture::rows() const
{
    QStringList lines;
    outlineRows(table.itemModel()->invisibleRootItem(), 0, lines);
    return lines;
}

QStandardItem *MenuFixture::row(const QString &text) const
{
    return findRow(table.itemModel()->invisibleRootItem(), text);
}

QPoint MenuFixture::centre(const QString &text) const
{
    return table.visualRect(row(text)->index()).center();
}

QPoint MenuFixture::topEdge(const QString &text) const
{
    // One pixel below the top is within the smallest edge margin of moveToPlace, 2, so on a level
    // this means above it at any row height.
    return table.visualRect(row(text)->index()).topLeft() + QPoint(20, 1);
}

QPoint MenuFixture::emptySpace() const
{
    return QPoint(20, table.viewport()->height() - 5);
}

QString MenuFixture::dragText(const QString &key) const
{
    // The test catalog has no short texts: field 1, which the menu shows,
    // is given here as a core catalog's line has it.
    for (QString line : model.parameterList(135, false)) {
        QStringList fields = line.split(';');
        if (fields.value(0) == key) {
            // The line's fields start at part 2 of the drag text, so field 1 becomes part 3, the
            // name dropEvent reads first, and field 5 is part 7, its fallback.
            fields[1] = fields.value(5);
            return QStringLiteral("%1;%2;%3").arg(constant->uuid.toString(), constant->text, fields.join(';'));
        }
    }
    return QString();
}

Qt::DropAction MenuFixture::drop(QMimeData *mime, const QPoint &at)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &enter);
    QDragMoveEvent over(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &over);
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // The drop carries the action the table chose in dragMoveEvent.
    event.setDropAction(over.dropAction());
    QCoreApplication::sendEvent(table.viewport(), &event);
    // The caller hands over the mime data and must not use it afterwards.
    delete mime;
    return event.dropAction();
}

void MenuFixture::select(const QStringList &texts)
{
    table.selectionModel()->clear();
    for (const QString &text : texts)
        table.selectionModel()->select(row(text)->index(), QItemSelectionModel::Select);
    if (!texts.isEmpty())
        table.selectionModel()->setCurrentIndex(row(texts.first())->index(), QItemSelectionModel::NoUpdate);
}

Qt::DropAction MenuFixture::move(const QStringList &texts, const QPoint &at)
{
    select(texts);
    QModelIndexList indexes;
    for (const QString &text : texts)
        indexes << row(text)->index();
    // The table moves the rows it recorded from the selection; this data only has to come without
    // text to be taken as a move.
    return drop(table.itemModel()->mimeData(indexes), at);
}
