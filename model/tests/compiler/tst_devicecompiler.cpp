/*
 * Each case draws blocks and lines into a fresh ProjectModel, compiles it for the simulated or the
 * real device and compares the result with literal records. Some cases look straight into the
 * compiled engineering stream; others write the container and let a separate Python process print
 * its members and records. Many share the program that buildChain() draws, so their instance
 * numbers and child indices depend on the order in which it adds blocks. The simulation host
 * belongs to the test, has to be filled before the model loads its catalogs from it, and has to
 * outlive the model.
 */
#include "zebtest.h"

#include "devicecompiler.h"
#include "deviceinstances.h"
#include "devicelayout.h"
#include "deviceproject.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modbuscrypt.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "runtimetypes.h"
#include "simulation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// BlocksCalc is in the list on purpose: it brings a catalog but no runtime library, and the case
// on runtime types expects exactly one load error from it.
const QStringList kLibraries{"BlocksVar", "BlocksLinear", "BlocksCalc", "BlocksDebug"};

// The container read by the independent reader: one line per member with its
// records, then "md5 ok".
QStringList readContainer(const QString &file)
{
    // The key is handed over as text, "0x" and 16 hex digits padded with zeros, next to the folder
    // of the peer's crypt code.
    QProcess peer;
    peer.start(ZebTest::systemPython(),
               {QStringLiteral(CONTAINER_PEER), file,
                QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                QStringLiteral(CRYPT_PEER_DIR)});
    // waitForFinished() is false after 20 seconds and also when Python could not be started. The
    // single line returned then shows up in the caller's failed comparison.
    if (!peer.waitForFinished(20000))
        return {"peer did not finish"};
    // Error output is appended so that a Python traceback appears in the failed comparison.
    // Trimming drops the final newline, which would otherwise split into an extra empty entry.
    return QString::fromUtf8(peer.readAllStandardOutput() + peer.readAllStandardError()).trimmed().split('\n');
}

// The loader peer: member names in directory order, "1.qdf" extracted into
// outDir, the password file's digest.
QStringList readLoader(const QString &file, const QString &outDir)
{
    QProcess peer;
    // The last argument is the folder that receives "1.qdf"; loaderFile() passes that extracted
    // file on to readContainer(). The argument before it is the folder of the container peer's
    // script.
    peer.start(ZebTest::systemPython(),
               {QStringLiteral(LOADER_PEER), file,
                QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                QStringLiteral(CRYPT_PEER_DIR), QFileInfo(QStringLiteral(CONTAINER_PEER)).absolutePath(), outDir});
    if (!peer.waitForFinished(20000))
        return {"peer did not finish"};
    return QString::fromUtf8(peer.readAllStandardOutput() + peer.readAllStandardError()).trimmed().split('\n');
}

// The two 16-bit words of a float as the container peer prints them, high word first: 3.5 is
// 0x40600000 and gives "16480,0". The bits are copied with memcpy because reading a float through
// an integer pointer is undefined.
QString floatWords(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return QStringLiteral("%1,%2").arg(bits >> 16).arg(bits & 0xFFFF);
}

// Type 10000 is a structure block: a page of its own, whose inner 901 and 903 blocks stand for the
// input and output pins seen from outside.
GraphModelBlock *addPage(ProjectModel &model, GraphModelBlock *page, const QString &text)
{
    return addTestBlock(model, page, 10000, text);
}

} // namespace

// The compiler from the drawn project to the device project.
class TestDeviceCompiler : public QObject
{
    Q_OBJECT

    std::unique_ptr<Simulation> m_host;
    // Declared after the host and so destroyed before it, even if cleanup() has not run.
    std::unique_ptr<ProjectModel> m_model;

    GraphModelBlock *root() const { return m_model->rootBlock(); }

    // AOUT2H (3.5) -> variable pair -> structure block -> user block with
    // LINEAR -> PROBEA.
    void buildChain(GraphModelBlock **linear = nullptr)
    {
        ProjectModel &model = *m_model;
        GraphModelBlock *out = addTestBlock(model, root(), 913, "A1");
        // A value that is easy to find again: chainCompiles() looks for it in the first value
        // record.
        out->parameter.value("value").value = "3.5";
        GraphModelBlock *source = addTestBlock(model, root(), 905, "v1");
        // A line is given as start block, pin kind and index, then the same for its end. In this
        // chain kind 4 is where a value leaves a block and kind 3 where it enters.
        addTestLine(out, 4, 0, source, 3, 0);
        GraphModelBlock *sink = addTestBlock(model, root(), 907, "v1");
        // The pair is joined through the source's uuid, not just by the text both blocks share.
        sink->uuidSource = source->uuid;
        // Must stay the root's fourth child, because userParameterApplies() fetches it with
        // children.at(3).
        GraphModelBlock *structure = addPage(model, root(), "S1");
        addTestLine(sink, 4, 0, structure, 3, 0);

        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        definition->text = "U";
        // addLibrary() returns the type number under which the definition can be placed like a
        // built-in block. The blocks inside are drawn afterwards, into the registered definition.
        const int userType = model.graphModel()->addLibrary(definition);
        GraphModelBlock *dIn = addTestBlock(model, definition, 901, "in");
        GraphModelBlock *lin = addTestBlock(model, definition, 7, "L1");
        GraphModelBlock *dOut = addTestBlock(model, definition, 903, "out");
        addTestLine(dIn, 4, 0, lin, 3, 0);
        addTestLine(lin, 4, 0, dOut, 3, 0);

        GraphModelBlock *sIn = addTestBlock(model, structure, 901, "in");
        // Must stay the second child of the page; userParameterApplies() reaches it with
        // children.at(1).
        GraphModelBlock *user = addTestBlock(model, structure, userType, "U1");
        GraphModelBlock *sOut = addTestBlock(model, structure, 903, "out");
        addTestLine(sIn, 4, 0, user, 3, 0);
        addTestLine(user, 4, 0, sOut, 3, 0);

        // Drawn last on the root page, and the compiled order ends with it: A1, the LINEAR inside
        // U1, P1.
        GraphModelBlock *probe = addTestBlock(model, root(), 951, "P1");
        addTestLine(structure, 4, 0, probe, 3, 0);
        // This is the LINEAR in the definition, not a copy belonging to U1. Its parent is
        // therefore the definition itself.
        if (linear)
            *linear = lin;
    }

    // Compiles the current model and returns the container peer's lines. A refusal or a write
    // error comes back as a single line instead, so value(2) of the result is then an empty string
    // and the caller's comparison fails.
    QStringList compileAndRead(DeviceCompiler::Target target, QStringList *warnings = nullptr)
    {
        DeviceCompiler compiler(m_model->runtimeTypes());
        if (!compiler.compile(*m_model, target))
            return {"refused: " + compiler.errors().join('|')};
        if (warnings)
            *warnings = compiler.warnings();
        // The folder is deleted on return, so the peer has to finish reading before that;
        // readContainer() waits for it.
        QTemporaryDir dir;
        const QString file = dir.filePath("1.tmp.qdf");
        QString error;
        if (!compiler.project().write(file, &error))
            return {error};
        return readContainer(file);
    }

private slots:
    // Runs before every test function and every data row, so no case sees blocks drawn by another.
    // The order is fixed: the host needs its text libraries before loadDescriptions() reads the
    // catalogs from it, and the empty project comes last.
    void init()
    {
        m_host = std::make_unique<Simulation>();
        m_host->loadTextLibraries(kLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        m_model = std::make_unique<ProjectModel>(m_host.get());
        m_model->loadDescriptions();
        QCOMPARE(m_model->create(), 0);
    }

    void cleanup()
    {
        // The model keeps a pointer to the host and has to go first.
        m_model.reset();
        m_host.reset();
    }

    void runtimeTypesComeFromTheBlockLibraries()
    {
        const RuntimeTypes *types = m_model->runtimeTypes();
        QVERIFY(types->contains(7));
        QVERIFY(types->contains(913));
        QVERIFY(types->contains(954));
        // Type 955 has no runtime of its own; forceOneCompilesAsForce8() shows it being compiled
        // as 954.
        QVERIFY(!types->contains(955));
        // The calculation blocks have a catalog but no runtime.
        QVERIFY(m_model->description()->knowsType(1));
        QVERIFY(!types->contains(1));
        QCOMPARE(types->type(7)->inputs, 2);
        QCOMPARE(types->type(7)->outputs, 1);
        QCOMPARE(types->errors().size(), 1); // BlocksCalc has no runtime library
    }

    // Damaged or foreign library files add no type and name the library.
    void runtimeLibrariesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: copy of the named plug-in below
        QTest::addColumn<QString>("copyOf");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "BlocksNone" << QByteArray() << QString() << "block library BlocksNone: no file";
        QTest::newRow("no library") << "BlocksText" << QByteArray("not a library\n") << QString()
                                    << "block library BlocksText: ";
        // For this row and the one before, the expected message stops after the library's name, so
        // the reason that follows is left open.
        QTest::newRow("truncated") << "BlocksCut" << QByteArray() << "BlocksLinear"
                                   << "block library BlocksCut: ";
        QTest::newRow("without block exports") << "BlocksForeign" << QByteArray() << "BlocksLinearText"
                                               << "block library BlocksForeign: refused";
        // The same library is loaded twice under two names. The first load keeps its types and the
        // second is refused as a whole.
        QTest::newRow("types declared twice") << "BlocksTwice" << QByteArray() << "BlocksLinear"
                                              << "block library BlocksTwice: type 7 declared twice";
    }

    // Builds one library file per row: from the given bytes, from a copy of a real plug-in, or not
    // at all for the "missing" row, where both columns are empty.
    void runtimeLibrariesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, copyOf);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString target = dir.filePath("lib" + name + ".so");
        if (!content.isEmpty()) {
            // The file object ends with this block, which flushes and closes the file before
            // load() opens it.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else if (!copyOf.isEmpty()) {
            QFile source(QStringLiteral(ZEB_PLUGIN_DIR) + "/lib" + copyOf + ".so");
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            // A third of the bytes keeps the start of a real library file but not the rest.
            if (QByteArray(QTest::currentDataTag()) == "truncated")
                bytes.truncate(bytes.size() / 3);
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        RuntimeTypes types;
        QStringList names{name};
        const bool twice = QByteArray(QTest::currentDataTag()) == "types declared twice";
        if (twice) {
            QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR) + "/libBlocksLinear.so", dir.filePath("libBlocksLinear.so")));
            // The real library goes first, so the error has to name the copy, BlocksTwice.
            names.prepend("BlocksLinear");
        }
        QCOMPARE(types.load(names, dir.path()), twice ? 1 : 0);
        QCOMPARE(types.errors().size(), 1);
        QVERIFY2(types.errors().first().startsWith(message), qPrintable(types.errors().first()));
        // The three types are those of the BlocksLinear loaded first; a refused library
        // contributes none.
        QCOMPARE(types.typeIds().size(), twice ? 3 : 0);
    }

    // The chain through a variable pair, a structure block and a user block
    // becomes two links between three instances.
    void chainCompiles()
    {
        buildChain();
        const QStringList lines = compileAndRead(DeviceCompiler::Simulation);
        // The container peer prints the members by name, while the file stores them in another
        // order, which membersInTheirOrder() checks. The lines used below are 2 for 0.eng, 3 for
        // 0.hmi, 4 for 0.prg and 5 for the digest check.
        QCOMPARE(lines.value(0), QString("members 0.eng 0.hmi 0.md5 0.prg 0.tnf"));
        // A program gets the device menu and its texts.
        QVERIFY2(lines.value(3).startsWith("0.hmi 6201[] 6202["), qPrintable(lines.value(3)));
        QVERIFY2(lines.value(3).endsWith(" 6299[]"), qPrintable(lines.value(3)));
        QCOMPARE(lines.value(4), QString("0.prg 6502[0,0,0] 6506[]"));
        QCOMPARE(lines.value(5), QString("md5 ok"));
        const QStringList eng = lines.value(2).split(' ');
        // 6102 holds the instance count and each 6103 one instance's type. The variable pair, the
        // page, the pins and the user block get none. A 6105 link starts with the reading instance
        // and has the giving one third, counted from zero: [1,0,0,0] is LINEAR reading A1,
        // [2,0,1,0] is P1 reading LINEAR.
        QCOMPARE(eng.mid(0, 11), (QStringList{"0.eng", "6101[]", "6102[3]", "6103[0,913]", "6103[0,7]",
                                              "6103[0,951]", "6104[]", "6105[1,0,0,0]", "6105[2,0,1,0]",
                                              "6107[0,1024]", "6107[1,120]"}));
        QCOMPARE(eng.mid(11, 3), (QStringList{"6107[2,1024]", "6107[3,60]", "6108[0,0,1024,2,3,2,1]"}));
        // Value records count instances from one, unlike the links: 6110[1,...] belongs to A1,
        // which is instance 0 in the 6105 records.
        QVERIFY2(eng.value(14).startsWith("6110[1,0,0," + floatWords(3.5f) + ","), qPrintable(eng.value(14)));
        QVERIFY2(eng.value(15).startsWith("6110[2,0,0,"), qPrintable(eng.value(15)));
        // LINEAR's 22 float parameters, two words each.
        QCOMPARE(eng.value(15).count(',') + 1, 3 + 44);
        QCOMPARE(eng.last(), QString("6199[]"));
    }

    void membersInTheirOrder()
    {
        buildChain();
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY(compiler.compile(*m_model, DeviceCompiler::Simulation));
        QTemporaryDir dir;
        QVERIFY(compiler.project().write(dir.filePath("1.tmp.qdf")));
        // The result has to be this one line: a container holds no "1.qdf" to extract and no
        // password file.
        QCOMPARE(readLoader(dir.filePath("1.tmp.qdf"), dir.path()),
                 QStringList{"members 0.md5 0.tnf 0.eng 0.hmi 0.prg"});
    }

    // The loader file holds the container compiled for a device (calc
    // blocks only warned about) and the password file only for a password.
    void loaderFile_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString();
        QTest::newRow("password") << QStringLiteral("geheim");
    }

    void loaderFile()
    {
        QFETCH(QString, password);
        buildChain();
        // This block has no runtime, so a compile for the simulation would be refused; that the
        // export succeeds shows it compiles for a device.
        addTestBlock(*m_model, root(), 1, "C1");
        QTemporaryDir dir;
        const QString file = dir.filePath("project.qtl");
        QCOMPARE(m_model->exportLoaderFile(file, password), 0);
        // The export writes under this name first; a finished export must not leave the file
        // behind.
        QVERIFY(!QFile::exists(file + ".part"));
        const QStringList lines = readLoader(file, dir.path());
        QStringList expected{password.isEmpty() ? "members 1.qdf" : "members 1.qdf 1.csf"};
        if (!password.isEmpty())
            expected << "password " + QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
        QCOMPARE(lines, expected);
        const QStringList container = readContainer(dir.filePath("1.qdf"));
        QCOMPARE(container.value(5), QString("md5 ok"));
        // Type 1 is C1: the block that was only warned about is still part of the container.
        QVERIFY(container.value(2).contains("6103[0,1]"));
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY(compiler.compile(*m_model, DeviceCompiler::Device));
        // Four instances: the three of the chain and C1.
        QVERIFY(container.value(2).startsWith("0.eng 6101[] 6102[4]"));

        // An unwritable target leaves nothing behind.
        const QString blocked = dir.filePath("missing/folder/project.qtl");
        QVERIFY(m_model->exportLoaderFile(blocked, password) != 0);
        QVERIFY(m_model->errorString().contains(blocked));
        QVERIFY(!QFile::exists(blocked + ".part"));
    }

    void compilingTwiceGivesTheSamePlainBytes()
    {
        buildChain();
        // Two separate compilers, so that nothing carried over from a first run can make the
        // results equal.
        DeviceCompiler a(m_model->runtimeTypes());
        DeviceCompiler b(m_model->runtimeTypes());
        QVERIFY(a.compile(*m_model, DeviceCompiler::Simulation));
        QVERIFY(b.compile(*m_model, DeviceCompiler::Simulation));
        QCOMPARE(a.project().engineering, b.project().engineering);
        QCOMPARE(a.project().digest(), b.project().digest());
        // The model's own way to the project has to end in the same digest.
        // compareDeviceHashValue() holds the device's digest against the project's, and a digest
        // that varied would report an unchanged project as different.
        QCOMPARE(m_model->deviceProject().digest(), a.project().digest());
    }

    void emptyProjectIsTheEmptyEngineering()
    {
        // create() has left a project without program blocks; its three streams must equal those
        // of the ready-made empty project.
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY(compiler.compile(*m_model, DeviceCompiler::Simulation));
        const DeviceProject empty = DeviceProject::empty();
        QCOMPARE(compiler.project().engineering, empty.engineering);
        QCOMPARE(compiler.project().hmi, empty.hmi);
        QCOMPARE(compiler.project().program, empty.program);
    }

    // A user parameter of the instance reaches the block inside.
    void userParameterApplies()
    {
        GraphModelBlock *linear = nullptr;
        buildChain(&linear);
        GraphModelBlock *definition = linear->parent;
        // The record exposes X1 of the inner LINEAR, tied to it by the block's uuid, with 2 as the
        // definition's value.
        auto p = new GraphModelBlock::UserParameter;
        p->id = QUuid::createUuid();
        p->blockType = 7;
        p->blockId = linear->uuid;
        p->ident = "X1";
        p->value = "2";
        definition->userParameterList.append(p);
        // U1 was placed before the record existed and gets its own copy only through this call.
        // The instance's value can be set after it, not before.
        m_model->graphModel()->updateUserParameter(definition);
        GraphModelBlock *user = root()->children.at(3)->children.at(1);
        QCOMPARE(user->userParameterList.size(), 1);
        user->userParameterList.first()->value = "1.25";
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY(compiler.compile(*m_model, DeviceCompiler::Simulation));
        // The position of X1 among LINEAR's values, from which the byte offset is worked out
        // below.
        const int x1 = linear->parameter.value("X1").targetIndex;
        QVERIFY(x1 >= 0);
        // The instance's value, not the definition's.
        QByteArray words;
        float value = 1.25f;
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        // High byte first, as the stream stores its words: 1.25 is 0x3FA00000 and becomes 3F A0 00
        // 00.
        words.append(char(bits >> 24)).append(char(bits >> 16)).append(char(bits >> 8)).append(char(bits));
        QByteArray head;
        // The start of LINEAR's value record: opcode, length in words, instance 2 counted from
        // one, then two zeros. The length covers what follows it, the three head words and 22
        // floats of two words each, so 47.
        const QList<int> front{6110, 3 + 44, 2, 0, 0};
        for (int w : front)
            head.append(char(w >> 8)).append(char(w & 0xFF));
        const int at = compiler.project().engineering.indexOf(head);
        QVERIFY(at > 0);
        // The five head words take 10 bytes and each float 4, so a parameter at position 3 would
        // begin 22 bytes after the record's start.
        QCOMPARE(compiler.project().engineering.mid(at + head.size() + 4 * x1, 4), words);
    }

    // A user block D with two LINEAR blocks that both expose "X1", wrapped
    // in a user block W that exposes both of D's parameters again (keyed by
    // D's record ids): each value set on W's instance lands at its own block.
    void nestedUserParametersReachTheirOwnBlocks()
    {
        ProjectModel &model = *m_model;
        auto *inner = new GraphModelBlock;
        inner->uuid = QUuid::createUuid();
        inner->text = "D";
        const int innerType = model.graphModel()->addLibrary(inner);
        GraphModelBlock *l1 = addTestBlock(model, inner, 7, "L1");
        GraphModelBlock *l2 = addTestBlock(model, inner, 7, "L2");
        auto expose = [](GraphModelBlock *definition, GraphModelBlock *block, const QString &ident) {
            return addTestUserParameter(definition, block, ident, ident);
        };
        const GraphModelBlock::UserParameter *x1a = expose(inner, l1, "X1");
        const GraphModelBlock::UserParameter *x1b = expose(inner, l2, "X1");

        auto *outer = new GraphModelBlock;
        outer->uuid = QUuid::createUuid();
        outer->text = "W";
        const int outerType = model.graphModel()->addLibrary(outer);
        GraphModelBlock *d1 = addTestBlock(model, outer, innerType, "D1");
        // Called once D1 stands in W, so that D1 receives both records of D.
        model.graphModel()->updateUserParameter(inner);
        const QStringList lines = model.parameterList(innerType, false);
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines) {
            const QStringList f = line.split(';');
            // The first field is the id of D's record. Used as the ident, it keeps the two
            // parameters apart although both are called "X1" inside D.
            expose(outer, d1, f.at(0));
        }
        GraphModelBlock *w1 = addTestBlock(model, root(), outerType, "W1");
        model.graphModel()->updateUserParameter(outer);
        QCOMPARE(w1->userParameterList.size(), 2);
        // The order of the exposed records decides which is which: the first leads to L1, the
        // second to L2.
        w1->userParameterList.at(0)->value = "3.25";
        w1->userParameterList.at(1)->value = "4.75";

        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY2(compiler.compile(model, DeviceCompiler::Simulation), qPrintable(compiler.errors().join('|')));
        // Instance number -> "slot:word,word..." of its value records.
        QMap<int, QMap<int, QList<int>>> records;
        const QByteArray &stream = compiler.project().engineering;
        // The casts matter: where char is signed, a byte from 0x80 up would otherwise turn
        // negative and spoil the upper bits.
        auto word = [&stream](int at) { return (quint8(stream.at(at)) << 8) | quint8(stream.at(at + 1)); };
        // Walks the stream record by record: opcode, length in words, then that many words. 6102
        // with one word takes 6 bytes, so the next record starts at at + 6.
        for (int at = 0; at + 4 <= stream.size();) {
            const int op = word(at);
            const int length = word(at + 2);
            // The first three words are read as instance, an unused word and first slot, so a
            // shorter record is passed over.
            if (op == DeviceLayout::OpInitValues && length >= 3) {
                QList<int> words;
                for (int w = 3; w < length; ++w)
                    words << word(at + 4 + 2 * w);
                records[word(at + 4)][word(at + 8)] = words;
            }
            at += 4 + 2 * length;
        }
        const QList<DeviceInstances::Instance> order = DeviceInstances::order(model.graphModel());
        // Finds the words of a block's X1 in the stream. Comparing pointers is enough here, since
        // D and W are each placed once and an inner block therefore stands for one instance.
        auto valueAt = [&](GraphModelBlock *block) {
            const int slot = block->parameter.value("X1").targetIndex;
            for (int n = 0; n < order.size(); ++n) {
                if (order.at(n).block != block)
                    continue;
                // The order counts from zero and the records from one, hence n + 1.
                for (auto it = records.value(n + 1).constBegin(); it != records.value(n + 1).constEnd(); ++it) {
                    // A record may start at a later slot, and each slot takes two words: slot 5 in
                    // a record starting at slot 3 is at words 4 and 5. A slot outside the record
                    // fails the check below and the next record is tried.
                    const int offset = 2 * (slot - it.key());
                    if (offset >= 0 && offset + 1 < it.value().size())
                        return QStringLiteral("%1,%2").arg(it.value().at(offset)).arg(it.value().at(offset + 1));
                }
            }
            return QStringLiteral("<none>");
        };
        QCOMPARE(valueAt(l1), floatWords(3.25f));
        QCOMPARE(valueAt(l2), floatWords(4.75f));
        Q_UNUSED(x1a)
        Q_UNUSED(x1b)
    }

    void calcBlockRefusedForTheSimulationOnly()
    {
        buildChain();
        const int calcType = 1;
        QVERIFY(m_model->description()->knowsType(calcType));
        addTestBlock(*m_model, root(), calcType, "C1");
        DeviceCompiler compiler(m_model->runtimeTypes());
        QVERIFY(!compiler.compile(*m_model, DeviceCompiler::Simulation));
        QCOMPARE(compiler.errors().size(), 1);
        // The message has to name the block by its text and its type number, so the user can find
        // it in the drawing.
        QVERIFY2(compiler.errors().first().contains("\"C1\"") && compiler.errors().first().contains("Typ 1)"),
                 qPrintable(compiler.errors().first()));
        // A refused compile hands out no half-built stream.
        QVERIFY(compiler.project().engineering.isEmpty());
        // The same compiler object is used again: the earlier refusal must not affect this run.
        QVERIFY(compiler.compile(*m_model, DeviceCompiler::Device));
        QCOMPARE(compiler.warnings().size(), 1);
        // The record 6103[0,1] as bytes: 0x17D7 is 6103, then length 2 and the words 0 and 1. The
        // size is given because the literal contains zero bytes, at which it would otherwise end.
        QVERIFY(compiler.project().engineering.contains(QByteArray("\x17\xd7\x00\x02\x00\x00\x00\x01", 8)));

        // Download to the simulation refuses it before anything is written.
        DeviceProject project;
        QVERIFY(!m_model->compileDeviceProject(true, &project));
        QVERIFY(m_model->errorString().contains("\"C1\""));
    }

    void forceOneCompilesAsForce8()
    {
        GraphModelBlock *force = addTestBlock(*m_model, root(), 955, "F1");
        GraphModelBlock *probe = addTestBlock(*m_model, root(), 952, "P1");
        // These two blocks are joined through pin kinds 2 and 1, where the chain uses 4 and 3.
        addTestLine(force, 2, 0, probe, 1, 0);
        const QStringList eng = compileAndRead(DeviceCompiler::Simulation).value(2).split(' ');
        QCOMPARE(eng.mid(1, 6), (QStringList{"6101[]", "6102[2]", "6103[0,954]", "6103[0,952]", "6104[]",
                                             "6105[1,0,0,0]"}));
        // The force word after its value, then the probe's value.
        QVERIFY(eng.contains("6108[0,0,1024,2,1,2,2]"));
        // The third word is a running address and the fourth the words taken there: the value at
        // 1024 takes two, so the force word is at 1026, takes one, and the probe's value follows
        // at 1027. The fifth word is the instance, counted from one.
        QVERIFY(eng.contains("6108[0,1,1026,1,1,2,1]"));
        QVERIFY(eng.contains("6108[0,2,1027,2,2,2,1]"));
    }

    // A damaged project whose lines run in a circle through pins and
    // variables compiles with the input left open, and ends.
    void circularPinsLeaveTheInputOpen()
    {
        GraphModelBlock *structure = addPage(*m_model, root(), "S1");
        GraphModelBlock *in = addTestBlock(*m_model, structure, 901, "in");
        GraphModelBlock *out = addTestBlock(*m_model, structure, 903, "out");
        addTestLine(in, 4, 0, out, 3, 0);
        // Traced back from P1, the way leads through the out pin to the in pin, to the page's own
        // input and from there to its output again.
        addTestLine(structure, 4, 0, structure, 3, 0);
        GraphModelBlock *probe = addTestBlock(*m_model, root(), 951, "P1");
        addTestLine(structure, 4, 0, probe, 3, 0);
        GraphModelBlock *source = addTestBlock(*m_model, root(), 905, "v1");
        GraphModelBlock *sink = addTestBlock(*m_model, root(), 907, "v1");
        sink->uuidSource = source->uuid;
        // The second circle goes through a variable: the sink takes its value from the source,
        // which is fed by that same sink.
        addTestLine(sink, 4, 0, source, 3, 0);
        GraphModelBlock *probe2 = addTestBlock(*m_model, root(), 951, "P2");
        addTestLine(sink, 4, 0, probe2, 3, 0);
        const QStringList eng = compileAndRead(DeviceCompiler::Simulation).value(2).split(' ');
        QCOMPARE(eng.mid(1, 5), (QStringList{"6101[]", "6102[2]", "6103[0,951]", "6103[0,951]", "6104[]"}));
        // Both probes exist, but no link is written, since neither way back reaches a block that
        // gives a value.
        QVERIFY(!eng.join(' ').contains("6105["));
    }

    void refusedForEveryTarget_data()
    {
        QTest::addColumn<int>("probes");
        QTest::addColumn<int>("textBytes");
        QTest::addColumn<bool>("refused");
        // The longest text accepted has 63 bytes; the next two rows show the refusal right at the
        // limit and far beyond it.
        QTest::newRow("text of 63 bytes") << 0 << 63 << false;
        QTest::newRow("text of 64 bytes") << 0 << 64 << true;
        QTest::newRow("text of 300 bytes") << 0 << 300 << true;
        // Each probe adds one debug value: 1024 of them fit and the next one is refused.
        QTest::newRow("a full debug map") << 1024 << 0 << false;
        QTest::newRow("one debug value more") << 1025 << 0 << true;
    }

    void refusedForEveryTarget()
    {
        QFETCH(int, probes);
        QFETCH(int, textBytes);
        QFETCH(bool, refused);
        for (int i = 0; i < probes; ++i)
            addTestBlock(*m_model, root(), 952, QString("P%1").arg(i));
        if (textBytes) {
            GraphModelBlock *out = addTestBlock(*m_model, root(), 913, "A1");
            DescriptionEntry &entry = out->parameter.value("value");
            // Turns the number of this one block into a text. The entry is taken by reference so
            // that the change reaches the drawn block.
            entry.dataType = "text";
            // Each 'x' is one byte in UTF-8, so the length in characters equals the length in
            // bytes.
            entry.value = QString(textBytes, 'x');
        }
        // Without the runtime's types the catalog tells the widths.
        for (DeviceCompiler::Target target : {DeviceCompiler::Simulation, DeviceCompiler::Device}) {
            DeviceCompiler compiler;
            // These limits hold for both targets, unlike a missing runtime type, which a compile
            // for a device only warns about.
            QCOMPARE(compiler.compile(*m_model, target), !refused);
            QCOMPARE(compiler.errors().size(), refused ? 1 : 0);
        }
    }
};

ZEB_TEST_CLASS(TestDeviceCompiler)
#include "tst_devicecompiler.moc"
