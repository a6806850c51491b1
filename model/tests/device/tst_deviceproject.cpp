/*
 * Tests two things a device project rests on: the container written by DeviceProject, and the list
 * of block instances DeviceInstances::order() derives from a graph. The container is written to a
 * temporary directory and read back by a separate Python process, so writer and reader share no
 * code in this test. The ordering tests build a small graph by hand with add(), flatten it, and
 * turn the result into strings with names() so that one comparison covers order, nesting and type.
 */
#include "zebtest.h"

#include "deviceinstances.h"
#include "deviceproject.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modbuscrypt.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Sets the parent pointer and also enters the block in the page's list, so both directions of the
// link exist. Without a text the block is named after its type, e.g. "951".
GraphModelBlock *add(GraphModelBlock *page, int type, int sequence, const QString &text = QString())
{
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = type;
    block->parent = page;
    block->sequence = sequence;
    block->text = text.isEmpty() ? QString::number(type) : text;
    page->addBlock(block);
    return block;
}

// Each path entry is put in front of what is already there, so the first entry ends up next to the
// block's own name. A suffix appears only where the instance's type differs from its block's: type
// 955 listed as 954 reads "force1=954".
QStringList names(const QList<DeviceInstances::Instance> &instances)
{
    QStringList out;
    for (const DeviceInstances::Instance &instance : instances) {
        QString name = instance.block->text;
        for (const GraphModelBlock *outer : instance.path)
            name.prepend(outer->text + QLatin1Char('/'));
        if (instance.type != instance.block->type)
            name += QStringLiteral("=%1").arg(instance.type);
        out.append(name);
    }
    return out;
}

} // namespace

// The project's device files: the instance order the device numbers by and
// the container the device loads.
class TestDeviceProject : public QObject
{
    Q_OBJECT

private slots:
    // The container of the empty project read by an independent reader:
    // members, plain streams and the digest of the plain bytes.
    void emptyProjectContainer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DeviceProject project = DeviceProject::empty();
        project.toolInfo = "downloadUuid={x}|toolVersion=2";
        const QString file = dir.filePath(QStringLiteral("1.tmp.qdf"));
        QString error;
        QVERIFY2(project.write(file, &error), qPrintable(error));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        QProcess peer;
        // The key is passed as 0x and 16 hex digits, padded with leading zeros.
        peer.start(ZebTest::systemPython(), {QStringLiteral(CONTAINER_PEER), file,
                              QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                              QStringLiteral(CRYPT_PEER_DIR)});
        QVERIFY(peer.waitForFinished(20000));
        // Error output is appended to the normal output, so a Python traceback shows up in the
        // failed comparison below.
        const QStringList lines =
            QString::fromUtf8(peer.readAllStandardOutput() + peer.readAllStandardError()).trimmed().split('\n');
        const QStringList expected{"members 0.eng 0.hmi 0.md5 0.prg 0.tnf",
                                   QStringLiteral("0.tnf %1 bytes").arg(project.toolInfo.size()),
                                   "0.eng 6101[] 6102[0] 6104[] 6107[0,1024] 6107[1,120] 6107[2,1024] 6107[3,60] 6199[]",
                                   "0.hmi 6201[] 6299[]",
                                   "0.prg 6502[0,0,0] 6506[]",
                                   "md5 ok"};
        QCOMPARE(lines, expected);
        // The digest covers the three parts in exactly this order and leaves out toolInfo. That is
        // why a fresh empty project, whose toolInfo was not set here, must still give the same
        // value.
        QCOMPARE(project.digest(),
                 QCryptographicHash::hash(project.engineering + project.hmi + project.program,
                                          QCryptographicHash::Md5));
        // The cipher adds a random byte; the digest stays the same.
        QCOMPARE(DeviceProject::empty().digest(), project.digest());
    }

    void unwritableContainerLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The directory "missing" is never created, so the file cannot be opened for writing.
        const QString file = dir.filePath(QStringLiteral("missing/1.tmp.qdf"));
        QString error;
        QVERIFY(!DeviceProject::empty().write(file, &error));
        QVERIFY(error.contains(file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
    }

    // Depth first by sequence; structure pages and user-block instances
    // expanded in place; pins, variables and comments give no instance.
    void instanceOrder()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *root = model.rootBlock();
        // A user block holding a probe and a pin.
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        definition->text = QStringLiteral("U");
        const int user = model.graphModel()->addLibrary(definition);
        // The contents go into the block looked up by type number, not into the pointer handed to
        // addLibrary(), so the test need not assume they are the same object.
        GraphModelBlock *library = model.graphModel()->userBlock(user);
        QVERIFY(library);
        add(library, 901, 1, QStringLiteral("pin"));
        add(library, 951, 2, QStringLiteral("inner"));

        add(root, 991, 1, QStringLiteral("comment"));
        // Blocks are added out of sequence on purpose: this page has sequence 4 but comes before 2
        // and 3, and p2 comes before p1. A walk in insertion order would fail.
        GraphModelBlock *page = add(root, 10000, 4, QStringLiteral("page"));
        add(root, 135, 2, QStringLiteral("first"));
        add(root, 955, 3, QStringLiteral("force1"));
        add(root, user, 5, QStringLiteral("u1"));
        add(root, 905, 6, QStringLiteral("variable"));
        add(root, 952, 7, QStringLiteral("last"));
        add(page, 953, 2, QStringLiteral("p2"));
        add(page, 951, 1, QStringLiteral("p1"));
        GraphModelBlock *deeper = add(page, 10000, 3, QStringLiteral("deeper"));
        add(deeper, 136, 1, QStringLiteral("d1"));
        add(page, user, 4, QStringLiteral("u2"));

        const QList<DeviceInstances::Instance> order = DeviceInstances::order(model.graphModel());
        // The page at sequence 4 gives way to p1, p2, d1 and u2/inner before u1 at 5 is reached.
        // Structure pages leave no prefix, while a user block instance does.
        QCOMPARE(names(order), (QStringList{"first", "force1=954", "p1", "p2", "d1", "u2/inner", "u1/inner", "last"}));
        // Numbers start at 1, so index 2 has number 3, and 0 means none.
        QCOMPARE(DeviceInstances::numberOf(order, order.at(2).block), 3);
        // A block inside a user block has no number of its own.
        QCOMPARE(DeviceInstances::numberOf(order, order.at(5).block), 0);
    }

    // A user block that holds an instance of itself gives no endless walk.
    void selfContainingUserBlock()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        definition->text = QStringLiteral("U");
        const int user = model.graphModel()->addLibrary(definition);
        GraphModelBlock *library = model.graphModel()->userBlock(user);
        add(library, 951, 1, QStringLiteral("inner"));
        add(library, user, 2, QStringLiteral("self"));
        add(model.rootBlock(), user, 1, QStringLiteral("u"));
        // The outer instance is expanded once and gives "u/inner"; the nested "self" adds no
        // entry.
        QCOMPARE(names(DeviceInstances::order(model.graphModel())), QStringList{"u/inner"});
    }
};

ZEB_TEST_CLASS(TestDeviceProject)
#include "tst_deviceproject.moc"
