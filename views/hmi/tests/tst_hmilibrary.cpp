// The element palette: the library's types in its order, again for every
// project, and the drag a press and a move start.

#include "hmipanelsfixture.h"
#include "zebtest.h"

#include "hmicontrollibrary.h"
#include "hmimodel.h"

#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

namespace {

QStringList dragTexts(const HmiLibrary *palette)
{
    QStringList texts;
    const QStandardItemModel *rows = palette->libraryModel();
    for (int row = 0; row < rows->rowCount(); ++row)
        texts << rows->index(row, 0).data(Qt::UserRole + 1).toString();
    return texts;
}

// What the library offers, as the palette should list it.
QStringList offered(const HmiControlLibrary *library)
{
    QStringList texts;
    for (int i = 0; i < library->count(); ++i)
        texts << QStringLiteral("%1:%2:%3").arg(library->libraryName()).arg(library->type(i)).arg(library->name(i));
    return texts;
}

struct DragSeen
{
    bool started = false;
    QString text;
    Qt::DropActions actions;
};

// Sends a mouse event to the palette's viewport and reports the drag it
// started: the offscreen platform ends a drag at once, others run it in an
// event loop of its own, where it is looked at and cancelled.
DragSeen mouse(HmiLibrary *palette, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    DragSeen seen;
    const auto look = [&]() {
        const QList<QDrag *> drags = palette->findChildren<QDrag *>();
        if (drags.isEmpty() || seen.started)
            return;
        seen.started = true;
        seen.text = drags.first()->mimeData()->text();
        seen.actions = drags.first()->supportedActions();
    };
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&]() {
        look();
        QDrag::cancel();
    });
    probe.start(0);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, palette->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(palette->viewport(), &event);
    probe.stop();
    look();
    // A finished drag goes later: the next look must not find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}

} // namespace

class TestHmiLibrary : public QObject
{
    Q_OBJECT

private slots:
    void listsTheLibrary()
    {
        HmiPanelsFixture f;
        f.setModel();
        const HmiControlLibrary *library = f.model.hmiModel()->controlLibrary();
        QVERIFY(library->count() > 0);
        QCOMPARE(dragTexts(f.library), offered(library));
        QStandardItemModel *rows = f.library->libraryModel();
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->index(row, 0).data().toString(), library->name(row));
            QVERIFY(!(rows->flags(rows->index(row, 0)) & Qt::ItemIsEditable));
            QVERIFY(!rows->hasChildren(rows->index(row, 0)));
        }
        QCOMPARE(f.typeRow(HmiFixture::Text).data(Qt::UserRole + 1).toString(),
                 QStringLiteral("ElementsBasic:703:Text"));
        QVERIFY(f.library->isHeaderHidden());
    }

    // No model leaves the rows; each model lists its library again, one
    // without types none.
    void eachModelListsAgain()
    {
        HmiPanelsFixture f;
        f.setModel();
        const QStringList types = dragTexts(f.library);
        emit HmiFixture::app()->setModel(nullptr);
        QCOMPARE(dragTexts(f.library), types);
        QCOMPARE(f.library->projectModel(), nullptr);

        ProjectModel bare{static_cast<Simulation *>(nullptr)};
        QVERIFY(!bare.hmiModel()->controlLibrary()->load(QDir::temp().filePath("no-plugins-here"), "de"));
        emit HmiFixture::app()->setModel(&bare);
        QCOMPARE(f.library->libraryModel()->rowCount(), 0);

        f.setModel();
        QCOMPARE(dragTexts(f.library), types);
    }

    // A press takes the row's drag text and makes it current; the first
    // move with the left button drags it, plain text, copy or move.
    void pressAndMove()
    {
        HmiPanelsFixture f;
        f.setModel();
        // The palette alone on the left: room below the last row.
        f.tree->parentWidget()->hide();
        QVERIFY(f.show());
        QSignalSpy nodes(f.library, &HmiLibrary::setParentNode);
        const QModelIndex row = f.typeRow(HmiFixture::Text);
        const QPoint on = f.library->visualRect(row).center();
        QVERIFY(!mouse(f.library, QEvent::MouseButtonPress, on, Qt::LeftButton).started);
        QCOMPARE(f.library->dragText(), QStringLiteral("ElementsBasic:703:Text"));
        QCOMPARE(nodes.size(), 1);
        QCOMPARE(nodes.first().first().toString(), QStringLiteral("ElementsBasic:703:Text"));

        // Without the left button no drag.
        QVERIFY(!mouse(f.library, QEvent::MouseMove, on + QPoint(1, 0), Qt::RightButton).started);
        const DragSeen seen = mouse(f.library, QEvent::MouseMove, on + QPoint(1, 0), Qt::LeftButton);
        QVERIFY(seen.started);
        QCOMPARE(seen.text, QStringLiteral("ElementsBasic:703:Text"));
        QCOMPARE(seen.actions, Qt::CopyAction | Qt::MoveAction);
        mouse(f.library, QEvent::MouseButtonRelease, on, Qt::NoButton);

        // Below the last row there is nothing to drag.
        const QPoint below(5, f.library->viewport()->height() - 2);
        QVERIFY(!f.library->indexAt(below).isValid());
        mouse(f.library, QEvent::MouseButtonPress, below, Qt::LeftButton);
        QVERIFY(f.library->dragText().isEmpty());
        QVERIFY(!mouse(f.library, QEvent::MouseMove, below - QPoint(0, 1), Qt::LeftButton).started);
    }
};

ZEB_TEST_CLASS(TestHmiLibrary)
#include "tst_hmilibrary.moc"
