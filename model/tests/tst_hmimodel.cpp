/*
 * Tests the HMI part of a project: screens and their elements, settings, pictures and the element
 * library, and how they are saved, read, copied, undone and linked to variables. Free helpers make
 * images, change item values and compare two projects, while buildSample fills the project shared
 * by the file and undo cases; the other cases set up smaller ones. Several cases compare projects
 * through fileBytes, so two models count as equal when they would write the same bytes. Qt Test
 * runs the private slots in the order they are declared, after initTestCase, whose failure skips
 * the rest.
 */
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelvariable.h"
#include "hmibuilder.h"
#include "hmidocument.h"
#include "infomodel.h"
#include "menumodel.h"
#include "messagelog.h"
#include "modelbuilder.h"
#include "qoxpropertyitem.h"
#include "testcatalog.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// The type most cases use for a plain element; initTestCase insists that the library makes it, and
// its caption is "Text".
const int TextType = 703;

// A picture with something on it: an image text that tells sizes apart.
QImage testImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    // White covers the upper left quarter. At 30 x 20 that is columns 0 to 14 and rows 0 to 9, so
    // pixel (0, 0) is white and (29, 19) keeps the colour. A side of 1 halves to 0 and leaves the
    // picture in one colour.
    painter.fillRect(0, 0, width / 2, height / 2, Qt::white);
    return image;
}

// The project file's bytes as a save writes them.
QByteArray fileBytes(ProjectModel &model)
{
    // The HMI content is handed in as an argument, and one document comes out for both parts.
    // noHmiNoBytes leaves it out to get the bytes of a project without HMI.
    return model.graphModel()->snapshot(model.infoModel(), {}, model.hmiModel()->content());
}

// The types the element library makes, offered or not: the rows that grow
// with the library.
QList<int> creatableTypes(ProjectModel &model)
{
    QList<int> types;
    // Each code is tried on a throwaway element. The result of setType cannot tell whether the
    // library knows the type, since it is true even with no library loaded, so the presence of a
    // control decides. A type outside 701 to 714 goes unnoticed until this range is widened.
    for (int type = 701; type <= 714; ++type) {
        HmiModelBlock probe(HmiModelBlock::Element);
        probe.setType(model.hmiModel()->controlLibrary(), type, model.hmiModel()->pictureMap());
        if (probe.control())
            types.append(type);
    }
    return types;
}

// Every item of an element away from its default, by its type; each kind
// of link with an aux value, the first of them with an empty one.
void changeEveryItem(HmiModelBlock *element, int seed, const QString &pictureKey, const QString &variable)
{
    QoxPropertyItemList *items = element->properties();
    bool emptyAux = true;
    for (int i = 0; i < items->count(); ++i) {
        QoxPropertyItem *item = items->item(i);
        const QVariant value = item->value;
        // Links are told by the prefix of their key and handled before the switch: their value is
        // a text too, and the string case would leave the aux value alone.
        if (item->name.startsWith("variable-") || item->name.startsWith("picture:") || item->name.startsWith("screen:")) {
            QString aux = item->name.startsWith("variable-") ? variable
                : item->name.startsWith("picture:")           ? pictureKey
                                                              : QStringLiteral("{mainmenu}");
            // An empty aux value is not the same as none, and the file has to keep the two apart;
            // compareItems checks that through isValid.
            if (emptyAux)
                aux.clear();
            emptyAux = false;
            // The shown text is just the aux value in one more pair of braces, so a screen link
            // reads "{{mainmenu}}".
            item->setValue(QStringLiteral("{%1}").arg(aux));
            item->setAuxValue(aux);
            continue;
        }
        switch (value.type()) {
        case QVariant::Int:
            // The extra 1 makes the value differ even for a seed of 0: a width of 64 becomes 66
            // with seed 1.
            item->setValue(value.toInt() + seed + 1);
            break;
        case QVariant::Double:
            // A third often has no finite decimal form: 1.0 with seed 2 gives 2.333..., so the
            // file needs enough digits to bring the value back.
            item->setValue(value.toDouble() / 3 + seed);
            break;
        case QVariant::Bool:
            item->setValue(!value.toBool());
            break;
        case QVariant::String:
            // Holds what XML makes hard: characters that need escaping, umlauts, a tab and a CR
            // LF. An XML reader turns a bare CR LF into LF, and in an attribute a tab into a
            // space, so these survive only when written as character references.
            item->setValue(QStringLiteral("%1 %2 <Grüße & \"mehr\">\r\n\tZeile").arg(value.toString()).arg(seed));
            break;
        case QVariant::Color:
            // The remainder keeps red within 0 to 255: seed 1 gives 20, seed 13 gives 260 % 256 =
            // 4. An alpha of 100 + seed is not opaque, so a file that dropped alpha would be
            // noticed.
            item->setValue(QColor(seed * 20 % 256, 128, 7, 100 + seed));
            break;
        case QVariant::Font:
            item->setValue(QFont(QStringLiteral("DejaVu Serif"), 11 + seed, QFont::Bold, true));
            break;
        default:
            break;
        }
    }
}

// Compares two blocks item by item, in order, with the written one as the expected side. A failing
// QCOMPARE returns from this function only: the caller carries on, but the test is already marked
// as failed.
void compareItems(const HmiModelBlock *read, const HmiModelBlock *written)
{
    const QoxPropertyItemList *a = written->properties();
    const QoxPropertyItemList *b = read->properties();
    // Has to come first, because the loop uses the written list's count to index both lists.
    QCOMPARE(b->count(), a->count());
    for (int i = 0; i < a->count(); ++i) {
        const QoxPropertyItem *x = a->item(i);
        const QoxPropertyItem *y = b->item(i);
        QCOMPARE(y->name, x->name);
        QCOMPARE(y->value.type(), x->value.type());
        // Fonts are compared by their text form, which holds family, size, weight and style and
        // shows the difference in the failure message.
        if (x->value.type() == QVariant::Font)
            QCOMPARE(y->value.value<QFont>().toString(), x->value.value<QFont>().toString());
        else
            QCOMPARE(y->value, x->value);
        // Validity is compared separately because toString gives an empty string both for a
        // missing aux value and for an empty one.
        QCOMPARE(y->auxValue.isValid(), x->auxValue.isValid());
        QCOMPARE(y->auxValue.toString(), x->auxValue.toString());
    }
}

// Walks both models by position, so screens, elements or pictures in another order fail even when
// the same ones are present. The sizes are compared before each loop, since the loop indexes both
// lists.
void compareHmi(ProjectModel &read, ProjectModel &written)
{
    HmiModel *a = written.hmiModel();
    HmiModel *b = read.hmiModel();
    compareItems(b->settingsBlock(), a->settingsBlock());
    QCOMPARE(b->screenList().size(), a->screenList().size());
    for (int s = 0; s < a->screenList().size(); ++s) {
        const HmiModelBlock *x = a->screenList().at(s);
        const HmiModelBlock *y = b->screenList().at(s);
        QCOMPARE(y->uuid, x->uuid);
        QCOMPARE(y->startFlag, x->startFlag);
        compareItems(y, x);
        QCOMPARE(y->children().size(), x->children().size());
        for (int e = 0; e < x->children().size(); ++e) {
            const HmiModelBlock *ex = x->children().at(e);
            const HmiModelBlock *ey = y->children().at(e);
            QCOMPARE(ey->uuid, ex->uuid);
            QCOMPARE(ey->typeCode(), ex->typeCode());
            QCOMPARE(ey->typeCaption(), ex->typeCaption());
            // Whether the library could make the element has to agree on both sides; the sample's
            // type 799 has no control in either.
            QCOMPARE(bool(ey->control()), bool(ex->control()));
            compareItems(ey, ex);
        }
    }
    QCOMPARE(b->pictureList().size(), a->pictureList().size());
    for (int p = 0; p < a->pictureList().size(); ++p) {
        const HmiPictureEntry *x = a->pictureList().at(p);
        const HmiPictureEntry *y = b->pictureList().at(p);
        QCOMPARE(QStringList({y->key, y->name, y->fileName, y->imageText}),
                 QStringList({x->key, x->name, x->fileName, x->imageText}));
        QCOMPARE(QSize(y->width, y->height), QSize(x->width, x->height));
        // The map holds pointers. The one for this key must be the address of the text in the read
        // model's own entry; an equal text elsewhere is not enough.
        QCOMPARE(b->pictureMap()->value(y->key), &y->imageText);
    }
}

// One line per block as the peer writes it: each item's key, "+aux" when it
// has an aux value.
QString peerItems(const HmiModelBlock *block)
{
    QStringList keys;
    const QoxPropertyItemList *items = block->properties();
    for (int i = 0; i < items->count(); ++i) {
        // Items without a valid value are left out, so the peer script must not report them
        // either.
        if (items->item(i)->value.isValid())
            keys.append(items->item(i)->name + (items->item(i)->auxValue.isValid() ? "+aux" : ""));
    }
    return keys.join(',');
}

// The key of a target entry as the screen selection dialog takes it: the
// text before the third colon, or all of it.
QString targetKey(const QString &entry)
{
    const int c1 = entry.indexOf(':');
    const int c2 = entry.indexOf(':', c1 + 1);
    // With one colon the second search gives -1, so the third starts at 0 and finds the first
    // again: "{mainmenu}:Hauptmenü" gives 10, -1, 10 and the key "{mainmenu}". With two colons the
    // third search fails and the whole entry comes back. "block:U:301:a:b" is cut before "a:b", so
    // a block's text may hold colons.
    const int c3 = entry.indexOf(':', c2 + 1);
    return c3 < 0 ? entry : entry.left(c3);
}

} // namespace

// Each case makes its own ProjectModel on the stack, so no project content passes from one case to
// the next. The one member, m_variable, is set again whenever buildSample runs.
class TestHmiModel : public QObject
{
    Q_OBJECT

private:
    QString m_variable; // a variable entry text of the sample's 909 block

    // Two screens, the second the start screen with a background picture;
    // on the first an element of every type the library makes, each item
    // set away from its default, and one of a type no library makes.
    void buildSample(ProjectModel &model)
    {
        model.clear();
        model.create();
        TestCatalog::install(model);
        GraphModelBlock *hmi = addTestBlock(model, model.rootBlock(), 909, "Füllstand");
        // The variables are brought up to date after the 909 block is added and before its entry
        // is read; first() needs a list that is not empty.
        model.graphModel()->updateVariables(nullptr);
        m_variable = model.variableModel()->existingNames(909).first();
        const QString picture = addTestPicture(model, testImage(640, 480, Qt::red), "Logo");
        // Small enough to keep its 20 x 10, while the picture before it is stored at 320 x 240.
        // The semicolon is the separator in usedList and has to come through the file as part of
        // the name.
        addTestPicture(model, testImage(20, 10, Qt::blue), "Pfeil;klein");
        HmiModelBlock *settings = model.hmiModel()->settingsBlock();
        // Settings at their defaults write nothing, so some are changed to get them into the file.
        settings->setItemValue("pwVersion", 1);
        settings->setItemValue("pw1", "4711");
        HmiModelBlock *first = addTestScreen(model, "Übersicht");
        HmiModelBlock *second = addTestScreen(model, "Details: Kessel");
        second->setItemValue("backgroundColor", QColor(1, 2, 3));
        second->setItemValue("picture:", "{Logo}");
        setTestAux(second, "picture:", picture);
        // The first screen added gets the flag by itself. Moving it to the second shows that a
        // file keeps the choice and does not fall back to the first.
        model.hmiModel()->setStartFlag(second);
        int seed = 0;
        // The seed rises by one per element, starting at 1, so two elements of similar types still
        // differ in their values and a mix-up shows.
        for (int type : creatableTypes(model))
            changeEveryItem(addTestElement(model, first, type), ++seed, picture, m_variable);
        // Must stay the last element of the first screen: roundTrip finds it there with last().
        HmiModelBlock *kept = addTestElement(model, first, 799);
        kept->setItemValue("name", "aus einer neueren Fassung");
        QVERIFY(!kept->control());
        // keptElements reads this element as the first child of the second screen and expects its
        // x of 12.
        addTestElement(model, second, TextType, "Wert")->setItemValue("x", 12);
        Q_UNUSED(hmi)
    }

    // The sample saved in `dir`: its path.
    QString writeSample(ProjectModel &model, const QTemporaryDir &dir)
    {
        buildSample(model);
        const QString path = dir.filePath("hmi.qtf");
        // An empty path stands for a failed write, which callers check before they read. The file
        // lives only as long as the caller's directory object.
        return model.write(path) == 0 ? path : QString();
    }

private slots:
    void initTestCase()
    {
        // The typed null picks the constructor that takes a Simulation pointer and passes none, so
        // the model stands alone.
        ProjectModel model(static_cast<Simulation *>(nullptr));
        QVERIFY2(model.hmiModel()->controlLibrary()->isLoaded(), "ElementsBasic not in bin/plugins");
        QVERIFY(creatableTypes(model).contains(TextType));
    }

    // The order of the steps matters: the failed load near the end empties the model's library, so
    // checks that need its types have to come before it.
    void library()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        HmiControlLibrary *library = model.hmiModel()->controlLibrary();
        QCOMPARE(library->libraryName(), QStringLiteral("ElementsBasic"));
        QCOMPARE(library->count(), 11);
        QCOMPARE(library->type(3), 707);
        QCOMPARE(library->name(3), QStringLiteral("Bargraf"));
        QCOMPARE(library->type(10), TextType);
        // Valid indexes here are 0 to 10. One past the end gives type 0 and a negative one an
        // empty name, so a caller may ask without checking the range.
        QCOMPARE(library->type(11), 0);
        QCOMPARE(library->name(-1), QString());
        QVERIFY(library->load(HmiControlLibrary::defaultFolder(), "en"));
        QCOMPARE(library->name(3), QStringLiteral("Bargraph"));
        // Goes back to German, because the captions compared next are the German ones.
        QVERIFY(library->load(HmiControlLibrary::defaultFolder(), "de"));

        // Types made but not offered take their caption from the element.
        for (int type : {701, 702, 704}) {
            HmiModelBlock element(HmiModelBlock::Element);
            element.setType(library, type, model.hmiModel()->pictureMap());
            // A library that does not make one of these types passes as well; the caption is
            // checked only where a control exists.
            if (element.control())
                QCOMPARE(element.typeCaption(), QStringLiteral("Rechteck"));
        }

        // Without the library: no types, no elements, one log line.
        QTemporaryDir empty;
        // The log has to exist before the load, or the message would not be caught.
        ZebTest::MessageLog log;
        QVERIFY(!library->load(empty.path(), "de"));
        QCOMPARE(log.messages().size(), 1);
        QVERIFY(log.messages().first().contains("ElementsBasic"));
        // A failed load does not leave the previously loaded types in place.
        QCOMPARE(library->count(), 0);
        QVERIFY(!library->createElement(TextType));
        HmiModelBlock element(HmiModelBlock::Element);
        // The type is accepted without a control, which lets a project keep elements that the
        // library cannot make. Position and size items come with the control, so a single item is
        // left.
        QVERIFY(element.setType(library, TextType, model.hmiModel()->pictureMap()));
        QVERIFY(!element.control());
        QCOMPARE(element.properties()->count(), 1);
    }

    void blocks()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        HmiModelBlock screen(HmiModelBlock::Screen);
        // The placeholder is part of the default value; it is not filled in when the block is
        // made.
        QCOMPARE(screen.itemValue("name").toString(), QStringLiteral("Bildschirm %1"));
        QCOMPARE(screen.itemValue("backgroundColor").value<QColor>(), QColor(24, 24, 24));
        // "{-}" is the text shown for no link. The aux value, which carries the real target, is
        // not valid then.
        QCOMPARE(screen.itemValue("picture:").toString(), QStringLiteral("{-}"));
        QVERIFY(!screen.properties()->itemAuxValue("picture:").isValid());
        QVERIFY(!screen.uuid.isNull());
        QVERIFY(!screen.control());

        // On the heap, because the screen takes this element over further down and frees it when
        // it goes out of scope.
        auto element = new HmiModelBlock(HmiModelBlock::Element);
        QCOMPARE(element->itemValue("name").toString(), QString());
        QVERIFY(element->setType(model.hmiModel()->controlLibrary(), TextType, model.hmiModel()->pictureMap()));
        // A type can be set once: the second call is refused even though it names the same type.
        QVERIFY(!element->setType(model.hmiModel()->controlLibrary(), TextType, model.hmiModel()->pictureMap()));
        QCOMPARE(element->typeCode(), TextType);
        QCOMPARE(element->typeCaption(), QStringLiteral("Text"));
        QCOMPARE(element->itemValue("name").toString(), QStringLiteral("Text"));
        const QStringList first{"name", "x", "y", "width", "height"};
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(element->properties()->item(i)->name, first.at(i));
        QCOMPARE(element->itemValue("width").toInt(), 64);
        QCOMPARE(element->itemValue("height").toInt(), 32);
        QVERIFY(element->properties()->count() > 5);
        QVERIFY(element->control());
        QCOMPARE(element->control()->draw().size(), QSize(64, 32));
        element->setItemValue("width", 100);
        // The control takes its size from the items when it draws, so a changed width counts
        // without setting the type again.
        QCOMPARE(element->control()->draw().size(), QSize(100, 32));
        QStringList lines;
        element->control()->compile(lines);
        // value(2) gives an empty string when there are fewer than three lines, so a short result
        // fails the comparison and does not stop the program.
        QCOMPARE(lines.value(2), QStringLiteral("S:100"));
        // Zero, a negative side and 4097, one more than 4096, must each give a null image and not
        // a failed or huge allocation.
        for (int side : {0, -5, 4097}) {
            element->setItemValue("height", side);
            QVERIFY(element->control()->draw().isNull());
        }
        // Setting a key the element does not have is ignored; it does not add an item.
        element->setItemValue("unknown", 5);
        QVERIFY(!element->properties()->item("unknown"));

        // A removed child stays allocated until its screen goes; a list
        // that only borrows elements frees none of them.
        auto other = new HmiModelBlock(HmiModelBlock::Element);
        screen.append(element);
        screen.append(other);
        // Appending a child a second time changes nothing, neither the count nor its place.
        screen.append(element);
        QCOMPARE(screen.children(), (QList<HmiModelBlock *>{element, other}));
        screen.swap(0, 1);
        QCOMPARE(screen.children(), (QList<HmiModelBlock *>{other, element}));
        // The index 5 is past the end of a list of two, and the call must leave the list alone.
        screen.swap(0, 5);
        screen.remove(element);
        QCOMPARE(element->itemValue("name").toString(), QStringLiteral("Text"));
        {
            // The clip is destroyed at the closing brace while the screen still holds the other
            // element. If the clip freed it, the screen would free it a second time.
            HmiModelBlock clip(HmiModelBlock::Element);
            clip.append(other);
            clip.remove(other);
            clip.append(other);
        }
        QCOMPARE(screen.children(), (QList<HmiModelBlock *>{other}));
    }

    void settingsByEdition()
    {
        for (const bool q5 : {false, true}) {
            if (q5)
                qApp->setProperty("oemToolIdent", "ZEB-3372");
            HmiModel hmi;
            // Cleared right after the constructor has read it and before the first check, so a
            // failing comparison cannot leave the property set for later cases. The checks below
            // thus also show that the size is fixed at construction.
            qApp->setProperty("oemToolIdent", QVariant());
            const QSize size = q5 ? QSize(240, 320) : QSize(320, 240);
            QCOMPARE(hmi.screenSize(), size);
            const QStringList keys{"pwVersion", "pwTimeout", "pw1", "pw2", "pw3", "pw4", "pw5", "pw6", "pw7",
                                   "screenWidth", "screenHeight"};
            QCOMPARE(hmi.settingsBlock()->properties()->count(), keys.size());
            for (int i = 0; i < keys.size(); ++i)
                QCOMPARE(hmi.settingsBlock()->properties()->item(i)->name, keys.at(i));
            QCOMPARE(hmi.settingsBlock()->properties()->item("pwVersion")->comboItems.values(), (QList<QVariant>{0, 1}));
            // Passwords are kept as text, so the default is the string "0" and not a number.
            QCOMPARE(hmi.settingsBlock()->itemValue("pw7").toString(), QStringLiteral("0"));
        }
    }

    // Save and open keep every item with its type and aux value, the order
    // of screens and elements, the start screen and the pictures; the file
    // read writes the same bytes again.
    void roundTrip()
    {
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        const QString path = writeSample(model, dir);
        QVERIFY(!path.isEmpty());
        ProjectModel other(static_cast<Simulation *>(nullptr));
        // The reading model needs the test catalog too, since the sample holds a 909 block.
        TestCatalog::install(other);
        QVERIFY2(other.read(path) == 0, qPrintable(other.errorString()));
        // The comparison item by item names what differs; the byte comparison after it also covers
        // what the first does not look at, such as the diagram.
        compareHmi(other, model);
        QCOMPARE(fileBytes(other), fileBytes(model));
        const HmiModelBlock *kept = other.hmiModel()->screenList().first()->children().last();
        QCOMPARE(kept->typeCode(), 799);
        QCOMPARE(kept->itemValue("name").toString(), QStringLiteral("aus einer neueren Fassung"));
        // Screens share one map with the model, so the pointers themselves must be equal.
        QCOMPARE(other.hmiModel()->screenList().at(1)->pictureMap, other.hmiModel()->pictureMap());

        // The file as a plain XML reader sees it.
        int exitCode = -1;
        ZebTest::peerOutput(ZebTest::requireProgram("xmllint"), {"--noout", path}, &exitCode);
        QCOMPARE(exitCode, 0);
        // The expected lines are built from the model that wrote the file and compared with what
        // the script finds in it. An error that the model's writer and reader share would pass the
        // comparison above, but not this one.
        QStringList expected{"settings " + peerItems(model.hmiModel()->settingsBlock())};
        for (const HmiModelBlock *screen : model.hmiModel()->screenList()) {
            expected.append(QStringLiteral("screen start=%1 %2").arg(screen->startFlag ? 1 : 0).arg(peerItems(screen)));
            for (const HmiModelBlock *element : screen->children())
                expected.append(QStringLiteral("element %1 %2").arg(element->typeCode()).arg(peerItems(element)));
        }
        for (const HmiPictureEntry *picture : model.hmiModel()->pictureList())
            expected.append(QStringLiteral("picture %1 %2x%3").arg(picture->key).arg(picture->width).arg(picture->height));
        const QString peer = ZebTest::peerOutput(ZebTest::systemPython(), {ZEB_TEST_DIR "/hmi_peer.py", path}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(peer.trimmed().split('\n'), expected);
        // Guards the comparison above against proving nothing: the sample must really contain aux
        // values.
        QVERIFY(expected.filter("+aux").size() >= 2);
        // The pictures come last in the list. The second keeps its 20 x 10, while the first is
        // recorded at its reduced 320 x 240, not at the 640 x 480 it was made with.
        QCOMPARE(expected.last(), QStringLiteral("picture %1 20x10").arg(model.hmiModel()->pictureList().last()->key));
        QVERIFY(expected.contains(QStringLiteral("picture %1 320x240").arg(model.hmiModel()->pictureList().first()->key)));
    }

    // A project without HMI keeps the bytes it had before the HMI part:
    // nothing for settings at their defaults, nothing for no pictures.
    void noHmiNoBytes()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        addTestBlock(model, model.rootBlock(), 135, "c1");
        // The reference is a snapshot given no HMI content at all; the full one has to match it
        // byte for byte.
        const QByteArray before = model.graphModel()->snapshot(model.infoModel());
        QCOMPARE(fileBytes(model), before);
        QVERIFY(!before.contains("<hmi") && !before.contains("<pictures"));
        // 6 is one away from the default of 5. Going back to 5 below must remove the part again,
        // so the value decides and not the fact that it was set.
        model.hmiModel()->settingsBlock()->setItemValue("pwTimeout", 6);
        QVERIFY(fileBytes(model).contains("<hmi>"));
        model.hmiModel()->settingsBlock()->setItemValue("pwTimeout", 5);
        QCOMPARE(fileBytes(model), before);
        addTestPicture(model, testImage(4, 4, Qt::green), "p");
        QVERIFY(fileBytes(model).contains("<pictures>") && !fileBytes(model).contains("<hmi>"));

        // create gives the settings and no screen; clear empties the part.
        HmiModelBlock *screen = addTestScreen(model, "A");
        // Leaves an undo point behind on purpose: clear has to drop it, or loadTemp would bring
        // back screens of the project that was closed.
        model.hmiModel()->saveTemp();
        QCOMPARE(model.clear(), 0);
        QVERIFY(model.hmiModel()->screenList().isEmpty() && model.hmiModel()->pictureList().isEmpty());
        QVERIFY(model.hmiModel()->pictureMap()->isEmpty());
        QVERIFY(!model.hmiModel()->loadTemp());
        QCOMPARE(model.create(), 0);
        QVERIFY(model.hmiModel()->screenList().isEmpty());
        QCOMPARE(model.hmiModel()->settingsBlock()->itemValue("pwTimeout").toInt(), 5);
        Q_UNUSED(screen)
    }

    // An element of a type no library makes, and every element while the
    // library is missing: kept with its items as text, written back
    // unchanged, reported once.
    void keptElements()
    {
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        const QString path = writeSample(model, dir);
        QVERIFY(!path.isEmpty());
        const QByteArray written = fileBytes(model);

        ProjectModel other(static_cast<Simulation *>(nullptr));
        TestCatalog::install(other);
        QTemporaryDir empty;
        {
            ZebTest::MessageLog log;
            // The load fails before the file is read, so the reader meets known types with no
            // library to make them.
            QVERIFY(!other.hmiModel()->controlLibrary()->load(empty.path(), "de"));
            QVERIFY2(other.read(path) == 0, qPrintable(other.errorString()));
            // One message from the failed load and one from the read, however many elements the
            // read had to keep.
            QCOMPARE(log.messages().size(), 2);
            QVERIFY2(log.messages().last().contains("library not loaded"), qPrintable(log.messages().last()));
        }
        for (const HmiModelBlock *screen : other.hmiModel()->screenList()) {
            for (const HmiModelBlock *element : screen->children())
                QVERIFY(!element->control());
        }
        const HmiModelBlock *text = other.hmiModel()->screenList().at(1)->children().first();
        // With no library to name the type, the caption is its number.
        QCOMPARE(text->typeCaption(), QString::number(TextType));
        // Without a control nothing says that x is a number, so it stays the text "12". Written
        // back, it gives the same bytes as the number.
        QCOMPARE(text->itemValue("x"), QVariant(QStringLiteral("12")));
        QCOMPARE(fileBytes(other), written);

        // A new log, so the two messages above do not count; they went to the one in the inner
        // block.
        ZebTest::MessageLog log;
        QVERIFY(other.hmiModel()->controlLibrary()->load(HmiControlLibrary::defaultFolder(), "de"));
        // Reads over the content already there. With the library back, type 799 is the one kind
        // still reported.
        QCOMPARE(other.read(path), 0);
        QCOMPARE(log.messages().size(), 1);
        QVERIFY2(log.messages().first().contains("type 799"), qPrintable(log.messages().first()));
        QCOMPARE(fileBytes(other), written);
    }

    void startFlagsAndLookups()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModel *hmi = model.hmiModel();
        HmiModelBlock *a = addTestScreen(model, "A");
        HmiModelBlock *b = addTestScreen(model, "B: mit Doppelpunkt");
        // The first screen added becomes the start screen; later ones do not take the flag.
        QVERIFY(a->startFlag && !b->startFlag);
        hmi->setStartFlag(b);
        QVERIFY(!a->startFlag && b->startFlag);
        b->startFlag = false;
        // With no start screen left, the first in the list gets the flag. With two, as set up
        // next, the first keeps it and the other loses it.
        hmi->updateStartFlags();
        QVERIFY(a->startFlag);
        b->startFlag = true;
        hmi->updateStartFlags();
        QVERIFY(a->startFlag && !b->startFlag);

        const QStringList names = hmi->existingNames();
        QCOMPARE(names, (QStringList{a->uuid.toString() + ":A", b->uuid.toString() + ":B: mit Doppelpunkt"}));
        // Every reader of a target key takes the uuid at its start.
        for (const QString &name : names) {
            HmiModelBlock *screen = name.startsWith(a->uuid.toString()) ? a : b;
            // For "A" the key is the bare uuid, but the second colon in the other name makes
            // targetKey return the whole entry. findScreen has to cope with both forms.
            QCOMPARE(hmi->findScreen(targetKey(name)), screen);
            QCOMPARE(hmi->findScreen(name), screen);
        }
        // A uuid in text form has 38 characters; taking 36 from position 1 drops the braces, and
        // that form is found too.
        QCOMPARE(hmi->findScreen(a->uuid.toString().mid(1, 36)), a);
        QCOMPARE(hmi->findScreen("B: mit Doppelpunkt"), b);
        QCOMPARE(hmi->findScreen(QUuid::createUuid().toString()), nullptr);
        QCOMPARE(hmi->findScreen(QString()), nullptr);
        HmiModelBlock *element = addTestElement(model, b, TextType, "Anzeige 1");
        QCOMPARE(hmi->findBlock(b, element->uuid.toString()), element);
        QCOMPARE(hmi->findBlock(b, "Anzeige 1"), element);
        // The search stays within the given screen, and with no screen it finds nothing.
        QCOMPARE(hmi->findBlock(a, "Anzeige 1"), nullptr);
        QCOMPARE(hmi->findBlock(nullptr, "Anzeige 1"), nullptr);

        // The other target lists keep to the same colon rule.
        QCOMPARE(model.menuModel()->existingNames(), QStringList{"{mainmenu}:Hauptmenü"});
        QCOMPARE(targetKey(model.menuModel()->existingNames().first()), QStringLiteral("{mainmenu}"));
        TestCatalog::install(model);
        GraphModelBlock *page = addTestBlock(model, model.rootBlock(), 10000, "Seite");
        QList<GraphModelBlock *> screens;
        // One block of each type that the list is expected to offer. The colons in their texts
        // show that the key ends at the third colon and the text goes on to the end.
        for (int type : {24, 25, 27, 99, 301, 4713, 4714, 4724, 4728})
            screens.append(addTestBlock(model, page, type, QStringLiteral("Regler %1: a:b").arg(type)));
        addTestBlock(model, page, 135, "ohne Bildschirm");
        const QStringList blocks = model.graphModel()->existingHmiBlockNames(false);
        // The 135 block and the page itself must not be listed. Equal sizes also keep the loop
        // within both lists.
        QCOMPARE(blocks.size(), screens.size());
        for (int i = 0; i < screens.size(); ++i) {
            QCOMPARE(targetKey(blocks.at(i)),
                     QStringLiteral("block:%1:%2").arg(screens.at(i)->uuid.toString()).arg(screens.at(i)->type));
            // What follows the key and one colon is the block's text, unshortened.
            QCOMPARE(blocks.at(i).mid(targetKey(blocks.at(i)).size() + 1), screens.at(i)->text);
        }
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        model.graphModel()->addLibrary(definition);
        addTestBlock(model, definition, 301, "Alarm im Anwenderblock");
        // Blocks inside a library definition count only when the argument is true, which adds
        // exactly the one alarm block.
        QCOMPARE(model.graphModel()->existingHmiBlockNames(false).size(), screens.size());
        QCOMPARE(model.graphModel()->existingHmiBlockNames(true).size(), screens.size() + 1);
    }

    void pictures()
    {
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModel *hmi = model.hmiModel();
        // The longer side is brought to 320 and the other follows in proportion: 640 x 480 is
        // halved, 200 x 1000 becomes 64 x 320, and 100 x 50 is not enlarged.
        QCOMPARE(HmiModel::downscaleImage(testImage(640, 480, Qt::red)).size(), QSize(320, 240));
        QCOMPARE(HmiModel::downscaleImage(testImage(200, 1000, Qt::red)).size(), QSize(64, 320));
        QCOMPARE(HmiModel::downscaleImage(testImage(100, 50, Qt::red)).size(), QSize(100, 50));
        // A thin picture keeps one pixel rather than becoming none.
        QCOMPARE(HmiModel::downscaleImage(testImage(1000, 1, Qt::red)).size(), QSize(320, 1));
        // 2 x 320 / 1000 is 0.64 of a pixel, which must not be cut to 0.
        QCOMPARE(HmiModel::downscaleImage(testImage(2, 1000, Qt::red)).size(), QSize(1, 320));
        QVERIFY(HmiModel::imageToText(QImage()).isEmpty());
        const QByteArray png = QByteArray::fromBase64(HmiModel::imageToText(testImage(30, 20, Qt::red)).toLatin1());
        // QBuffer asks for a pointer to non-const data; the reader only reads, so the array does
        // not change.
        QBuffer buffer(const_cast<QByteArray *>(&png));
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(30, 20));
        const QImage back = HmiModel::imageFromText(HmiModel::imageToText(testImage(30, 20, Qt::red)));
        QCOMPARE(back.size(), QSize(30, 20));
        QCOMPARE(back.pixelColor(29, 19), QColor(Qt::red));
        QCOMPARE(back.pixelColor(0, 0), QColor(Qt::white));
        // Any format the data shows; nothing from what is no picture, and
        // nothing from a header that claims a picture beyond 4096 pixels.
        QByteArray bmp;
        QBuffer bmpBuffer(&bmp);
        bmpBuffer.open(QIODevice::WriteOnly);
        testImage(6, 4, Qt::red).save(&bmpBuffer, "BMP");
        QCOMPARE(HmiModel::imageFromText(QString::fromLatin1(bmp.toBase64())).size(), QSize(6, 4));
        QVERIFY(HmiModel::imageFromText(QString()).isNull());
        // "#" is not in the Base64 alphabet, so the text is refused before any picture is looked
        // for. The next text is valid Base64, but what it holds is no picture.
        QVERIFY(HmiModel::imageFromText("iVBOR#").isNull());
        QVERIFY(HmiModel::imageFromText(QString::fromLatin1(QByteArray("kein Bild").toBase64())).isNull());
        int exitCode = -1;
        // The script writes a PNG 5000 wide and 10 high: few pixels in all, but one side beyond
        // the limit.
        ZebTest::peerOutput(
            ZebTest::systemPython(),
            {ZEB_SOURCE_DIR "/simulation/runtime/hmi/tests/support/bigpng_peer.py", "5000", "10", dir.filePath("big.png")},
            &exitCode);
        QCOMPARE(exitCode, 0);
        QFile bigFile(dir.filePath("big.png"));
        QVERIFY(bigFile.open(QIODevice::ReadOnly));
        QVERIFY(HmiModel::imageFromText(QString::fromLatin1(bigFile.readAll().toBase64())).isNull());

        const QString used = addTestPicture(model, testImage(8, 8, Qt::red), "Hintergrund; rot");
        const QString twice = addTestPicture(model, testImage(8, 8, Qt::blue), "Knopf");
        const QString unused = addTestPicture(model, testImage(8, 8, Qt::green), "frei");
        QCOMPARE(hmi->pictureName(twice), QStringLiteral("Knopf"));
        QCOMPARE(hmi->pictureName("{fehlt}"), QString());
        HmiModelBlock *a = addTestScreen(model, "A");
        HmiModelBlock *b = addTestScreen(model, "B");
        setTestAux(a, "picture:", used);
        setTestAux(b, "picture:", twice);
        // Element pictures count like backgrounds, whatever the element's
        // type; an empty aux is no picture.
        HmiModelBlock *element = addTestElement(model, a, 799);
        element->properties()->append("picture:1", "Bild", "{Knopf}", "...");
        element->properties()->append("picture:2", "Bild", "{-}", "...");
        setTestAux(element, "picture:1", twice);
        setTestAux(element, "picture:2", "");
        // Each line is key, name and count, in the order the pictures were added. "Knopf" counts
        // 2, for a background and an element, while the empty link adds nothing. The semicolon in
        // the first name turns into a comma so that the line still splits into three.
        QCOMPARE(hmi->usedList(), (QStringList{used + ";Hintergrund, rot;1", twice + ";Knopf;2", unused + ";frei;0"}));

        // The map is one object: entries point at the pictures' texts.
        QMap<QString, QString *> *map = hmi->pictureMap();
        QCOMPARE(map->size(), 3);
        QCOMPARE(map->value(used), &hmi->pictureList().first()->imageText);
        hmi->removePicture(unused);
        // Removing an unknown key is allowed and changes nothing.
        hmi->removePicture("{fehlt}");
        // Blocks hold a pointer to this map, so it must be changed in place; a new map would leave
        // them pointing at the old one.
        QCOMPARE(hmi->pictureMap(), map);
        QCOMPARE(map->keys().size(), 2);
        QVERIFY(!map->contains(unused));
        QCOMPARE(hmi->usedList().size(), 2);
    }

    // Copy and paste within a screen, to another screen and into another
    // project, which gets the pictures it lacks.
    void copyAndPaste()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModel *hmi = model.hmiModel();
        const QString picture = addTestPicture(model, testImage(50, 40, Qt::red), "Bild");
        HmiModelBlock *a = addTestScreen(model, "A");
        HmiModelBlock *b = addTestScreen(model, "B");
        HmiModelBlock *back = addTestElement(model, a, TextType, "hinten");
        HmiModelBlock *middle = addTestElement(model, a, TextType, "Mitte");
        HmiModelBlock *front = addTestElement(model, a, 799, "vorn");
        front->properties()->append("picture:1", "Bild", "{Bild}", "...");
        setTestAux(front, "picture:1", picture);
        middle->setItemValue("x", 17);
        // No such variable exists in this project. Pasting must carry the link over as it is.
        setTestAux(middle, "variable-dinp:hidden", "{11111111-1111-1111-1111-111111111111};v");

        // The clip lists the selection in any order; the text keeps the
        // screen's.
        hmi->updateSequence(a);
        // The clip borrows the elements, which stay on the screen, and lists them front, back,
        // middle to differ from the screen's order.
        HmiModelBlock clip(HmiModelBlock::Element);
        clip.setItemValue("name", "Clipboard");
        clip.append(front);
        clip.append(back);
        clip.append(middle);
        const QString text = hmi->copy(&clip, a, false);
        // The root of the text has a name of its own, so the HMI editor and the diagram can tell
        // each other's clipboard texts apart.
        QVERIFY(text.contains("<hmiClipboard>") && !text.contains("<clipboard>"));
        QCOMPARE(text.count("<picture "), 1);

        // The result is the number of elements added. Pasting into the source screen doubles its
        // three to six.
        QCOMPARE(hmi->paste(a, text), 3);
        QCOMPARE(a->children().size(), 6);
        QCOMPARE(hmi->paste(b, text), 3);
        QStringList names;
        for (const HmiModelBlock *element : b->children()) {
            names.append(element->itemValue("name").toString());
            QVERIFY(element->selectAfterPaste);
            // Pasted elements get new uuids, or a later search by uuid could find the original.
            QVERIFY(element->uuid != back->uuid && element->uuid != middle->uuid && element->uuid != front->uuid);
        }
        QCOMPARE(names, (QStringList{"hinten", "Mitte", "vorn"}));
        QCOMPARE(b->children().at(1)->itemValue("x").toInt(), 17);
        QCOMPARE(b->children().at(1)->properties()->itemAuxValue("variable-dinp:hidden"),
                 middle->properties()->itemAuxValue("variable-dinp:hidden"));
        QVERIFY(b->children().at(1)->control());
        QCOMPARE(b->children().at(2)->typeCode(), 799);
        // The project already has a picture of that key, so pasting adds no second copy.
        QCOMPARE(hmi->pictureList().size(), 1);
        QVERIFY(a->children().at(3)->uuid != b->children().at(0)->uuid);

        ProjectModel second(static_cast<Simulation *>(nullptr));
        second.create();
        HmiModelBlock *target = addTestScreen(second, "Ziel");
        QCOMPARE(second.hmiModel()->paste(target, text), 3);
        QCOMPARE(second.hmiModel()->pictureList().size(), 1);
        // The picture keeps its key in the other project, because the pasted elements refer to it
        // by that key.
        QCOMPARE(second.hmiModel()->pictureList().first()->key, picture);
        QCOMPARE(second.hmiModel()->pictureList().first()->imageText, hmi->pictureList().first()->imageText);
        QCOMPARE(second.hmiModel()->pictureMap()->value(picture), &second.hmiModel()->pictureList().first()->imageText);
        QCOMPARE(target->children().at(2)->pictureMap, second.hmiModel()->pictureMap());
    }

    // Texts that are not the editor's clipboard text paste nothing.
    void pasteRefuses_data()
    {
        QTest::addColumn<QString>("text");
        // A complete text with one element and a slot before the closing tags. Each row puts one
        // fault into the slot or damages the text, so the good element must be refused along with
        // the rest.
        const QString good = QStringLiteral(
            "<?xml version=\"1.0\"?><qtf version=\"1\"><hmiClipboard><element uuid=\"{11111111-1111-1111-1111-111111111111}\" "
            "type=\"703\"><item key=\"name\">A</item></element>%1</hmiClipboard></qtf>");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain words") << QStringLiteral("Hallo Welt");
        QTest::newRow("diagram blocks")
            << QStringLiteral("<?xml version=\"1.0\"?><qtf version=\"1\"><clipboard><block type=\"135\"/></clipboard></qtf>");
        // 120 characters end just inside the item tag, so the document is never closed.
        QTest::newRow("cut off") << good.arg(QString()).left(120);
        // Matching up to the start of the next tag changes the version of the qtf element alone
        // and leaves the XML declaration as it is.
        QTest::newRow("other version") << QString(good.arg(QString())).replace("version=\"1\"><hmi", "version=\"2\"><hmi");
        QTest::newRow("one good, one of a uuid twice")
            << good.arg("<element uuid=\"{11111111-1111-1111-1111-111111111111}\" type=\"703\"/>");
        QTest::newRow("a value of the wrong type") << good.arg("<element type=\"703\"><item key=\"x\">links</item></element>");
        QTest::newRow("a picture not Base64")
            << good.arg("<pictures><picture key=\"{p}\">iVBOR*</picture></pictures>");
        // Pasting nothing is no edit: no picture comes without an element.
        QTest::newRow("pictures without elements")
            << QStringLiteral("<?xml version=\"1.0\"?><qtf version=\"1\"><hmiClipboard><pictures>"
                              "<picture key=\"{p}\" name=\"P\">AAAA</picture></pictures></hmiClipboard></qtf>");
        // Ten attributes on one element: the type and nine unknown ones.
        QTest::newRow("too many attributes")
            << good.arg("<element type=\"703\" a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\"/>");
        // Beyond 16 MiB, even when it would read.
        QTest::newRow("17 MiB") << good.arg(QStringLiteral("<!--%1-->").arg(QString(17 * 1024 * 1024, 'x')));
    }

    void pasteRefuses()
    {
        QFETCH(QString, text);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModelBlock *screen = addTestScreen(model, "A");
        // One element is there beforehand, so an unchanged count of 1 shows that nothing was added
        // and nothing lost.
        addTestElement(model, screen, TextType);
        const QByteArray before = fileBytes(model);
        QCOMPARE(model.hmiModel()->paste(screen, text), 0);
        QCOMPARE(screen->children().size(), 1);
        QVERIFY(model.hmiModel()->pictureList().isEmpty());
        // The bytes cover what the counts do not, such as a changed name or setting.
        QCOMPARE(fileBytes(model), before);
        // The diagram does not take the editor's text either.
        QCOMPARE(model.graphModel()->paste(model.rootBlock(), model.hmiModel()->copy(screen, screen, false)), 0);
    }

    void pasteTakesTheMostItMay()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModelBlock *screen = addTestScreen(model, "A");
        HmiModelBlock *clip = addTestScreen(model, "Quelle");
        // 15 MiB of a one-byte character leaves about 1 MiB for the markup. The check below makes
        // sure that the text really stays under the 16 MiB limit before the paste is judged.
        HmiModelBlock *element = addTestElement(model, clip, TextType, QString(15 * 1024 * 1024, 'n'));
        const QString text = model.hmiModel()->copy(clip, clip, false);
        QVERIFY(text.toUtf8().size() < 16 * 1024 * 1024);
        QCOMPARE(model.hmiModel()->paste(screen, text), 1);
        QCOMPARE(screen->children().first()->itemValue("name"), element->itemValue("name"));
    }

    // The undo point: deleting and removing are taken back; one undo point
    // at a time.
    void undo()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        buildSample(model);
        HmiModel *hmi = model.hmiModel();
        const QByteArray before = fileBytes(model);
        hmi->saveTemp();
        HmiModelBlock *first = hmi->screenList().first();
        HmiModelBlock *removed = first->children().first();
        first->remove(removed);
        // The second screen is the start screen, so the undo has to restore the flag as well.
        hmi->removeScreen(hmi->screenList().at(1));
        hmi->settingsBlock()->setItemValue("pw2", "99");
        QCOMPARE(hmi->screenList().size(), 1);
        // What the views still point at stays until the undo.
        QVERIFY(removed->properties()->count() > 1);
        QVERIFY(hmi->loadTemp());
        QCOMPARE(fileBytes(model), before);
        QCOMPARE(hmi->screenList().size(), 2);
        // Controls are not merely kept as data: the restored elements must have theirs made again.
        QVERIFY(hmi->screenList().first()->children().first()->control());
        QCOMPARE(hmi->screenList().at(1)->pictureMap, hmi->pictureMap());
        addTestScreen(model, "C");
        // There was no saveTemp in between, so the undo point outlives its first use and screen C
        // goes away.
        QVERIFY(hmi->loadTemp());
        QCOMPARE(hmi->screenList().size(), 2);
    }

    // Costs that grow with the input only: each case is quick when linear
    // and takes many times its bound when it grows with a square.

    // A screen that takes a large file's or a paste's elements one by one.
    void appendingToALargeScreen()
    {
        const int count = 60000;
        HmiModelBlock screen(HmiModelBlock::Screen);
        QList<HmiModelBlock *> elements;
        // Made before the clock starts, so that the time covers only the list operations.
        for (int i = 0; i < count; ++i)
            elements.append(new HmiModelBlock(HmiModelBlock::Element));
        QElapsedTimer clock;
        clock.start();
        for (HmiModelBlock *element : qAsConst(elements))
            screen.append(element);
        // Repeats that must change nothing and stay cheap: a child already present is appended
        // twice, and the second remove finds nothing.
        screen.append(elements.first());
        screen.remove(elements.at(count / 2));
        screen.remove(elements.at(count / 2));
        screen.append(elements.last());
        // Searching the list on each append would take about 60000 x 60000 / 2, or 1.8 billion,
        // comparisons, far beyond this bound.
        QVERIFY2(clock.elapsed() < 100, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(screen.children().size(), count - 1);
        QCOMPARE(screen.children().first(), elements.first());
        QCOMPARE(screen.children().last(), elements.last());
        QVERIFY(!screen.children().contains(elements.at(count / 2)));
    }

    // Links to variables: the cross reference finds them, the lookups find
    // the screen and element again, a link whose 909 block is gone drops.
    void variableLinks()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *kept = addTestBlock(model, model.rootBlock(), 909, "Sollwert");
        GraphModelBlock *lost = addTestBlock(model, model.rootBlock(), 909, "Alarm");
        GraphModelBlock *source = addTestBlock(model, model.rootBlock(), 905, "Quelle");
        model.graphModel()->updateVariables(nullptr);
        const QString keptEntry = kept->uuid.toString() + ";Sollwert";
        const QString lostEntry = lost->uuid.toString() + ";Alarm";
        // The tab in the name is deliberate: it separates the fields of a reference line and must
        // come out as a space.
        HmiModelBlock *screen = addTestScreen(model, "Tab\tSeite");
        HmiModelBlock *element = addTestElement(model, screen, TextType, "Anzeige");
        HmiModelBlock *other = addTestElement(model, screen, 799, "fremd");
        // Type 799 has no control to bring these items, so they are added by hand. The last one
        // stays without an aux value and must never count as a link.
        other->properties()->append("variable-ainp:value", "Wert", "{-}", "...");
        other->properties()->append("variable-dinp:hidden", "Unsichtbar", "{-}", "...");
        other->properties()->append("variable-dinp:locked", "Gesperrt", "{-}", "...");
        other->properties()->append("variable-dinp:none", "Leer", "{-}", "...");
        setTestAux(element, "variable-dinp:hidden", keptEntry);
        setTestAux(other, "variable-ainp:value", keptEntry);
        setTestAux(other, "variable-dinp:hidden", lostEntry);
        setTestAux(other, "variable-dinp:locked", source->uuid.toString() + ";Quelle");
        other->properties()->item("variable-dinp:hidden")->setValue("{Alarm}");

        const QStringList references = model.hmiModel()->variableReferenceList(model.graphModel(), kept->uuid.toString());
        // One link on each element names this block; the links to the other two blocks are left
        // out.
        QCOMPARE(references.size(), 2);
        QCOMPARE(references.first(), QStringLiteral("Tab Seite / Anzeige (Unsichtbar)\t%1\t%2")
                                         .arg(screen->uuid.toString(), element->uuid.toString()));
        // Three parts are the shown text, the screen's uuid and the element's uuid. The lookups
        // below turn the last two back into blocks.
        const QStringList parts = references.last().split('\t');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(model.hmiModel()->findScreen(parts.at(1)), screen);
        QCOMPARE(model.hmiModel()->findBlock(screen, parts.at(2)), other);
        QVERIFY(model.hmiModel()->variableReferenceList(model.graphModel(), QString()).isEmpty());

        // The second 909 block goes: its link drops; the 905 block was never
        // one an HMI link may name.
        model.rootBlock()->removeBlock(lost);
        // Two links drop: the one to the removed block and the one to the 905 block, which still
        // exists. No updateVariables is called first, so the result must not depend on the caller
        // doing so.
        QCOMPARE(model.hmiModel()->removeLostVariableConnections(model.graphModel()), 2);
        QCOMPARE(other->itemValue("variable-dinp:hidden").toString(), QStringLiteral("{-}"));
        QVERIFY(!other->properties()->itemAuxValue("variable-dinp:hidden").isValid());
        QVERIFY(!other->properties()->itemAuxValue("variable-dinp:locked").isValid());
        QCOMPARE(other->properties()->itemAuxValue("variable-ainp:value").toString(), keptEntry);
        QCOMPARE(element->properties()->itemAuxValue("variable-dinp:hidden").toString(), keptEntry);
        // A second run finds nothing more to drop, and without a diagram to check against the
        // result is 0.
        QCOMPARE(model.hmiModel()->removeLostVariableConnections(model.graphModel()), 0);
        QCOMPARE(model.hmiModel()->removeLostVariableConnections(nullptr), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file; Qt
// Test finds the slots through the meta-object it defines.
ZEB_TEST_CLASS(TestHmiModel)
#include "tst_hmimodel.moc"
