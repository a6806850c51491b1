/*
 * Draws one diagram block per data row and compares the image with a stored golden picture. The
 * row's name steers the whole test: makeBlock() chooses the model block, its parameters and its
 * display state by it, render() paints the built item off screen, and the comparison finds the PNG
 * by the same name. Font and locale are fixed in initTestCase(), and the application property that
 * one row sets is cleared after each row.
 */
#include "goldenpicture.h"
#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphblockforcing.h"
#include "graphtestproject.h"

#include "description.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionGraphicsItem>

#include <memory>

namespace {

struct Picture
{
    std::unique_ptr<GraphBlock> item;
    bool selected = false;
};

// The block of one golden picture, in the state it is drawn in.
Picture makeBlock(const QString &name, GraphTestProject &project)
{
    Picture picture;
    // The item's type has to be chosen before the build. A pointer to the base may delete either
    // type, as QGraphicsItem has a virtual destructor.
    picture.item.reset(name == "pnx-forced" ? new GraphBlockForcing : new GraphBlock);
    GraphBlock &item = *picture.item;
    GraphModelBlock *block = nullptr;
    if (name == "four-sides") {
        project.userBlock("Regler", {"ein", "frei"}, {"ok"}, {"w", "x", "xp"}, {"y"});
        block = project.add(10001, "Regler1");
    } else if (name == "structure") {
        block = project.add(10000, "Seite 2");
        block->typeText = "STRUCT";
        // The pins of a page are the block inputs and outputs on it.
        addTestBlock(project.model, block, 901, "soll");
        addTestBlock(project.model, block, 904, "fertig");
    } else if (name == "variable") {
        block = project.add(905, "temperatur");
    } else if (name == "hmi-variable") {
        block = project.add(909, "anzeige");
    } else if (name == "debug-display") {
        block = project.add(951, "sonde");
    } else if (name == "aconst") {
        block = project.add(135, "k1");
        GraphTestProject::setParameter(block, "y1", 3.14159);
    } else if (name == "dconst") {
        block = project.add(136, "d1");
        GraphTestProject::setParameter(block, "z1", true);
    } else if (name == "comment-plain" || name == "comment-html") {
        block = project.add(991, "Kommentar");
        GraphTestProject::setParameter(block, "width", 200);
        GraphTestProject::setParameter(block, "height", 60);
        // In stored comment text #x000D is a line break and #x0023 a hash sign.
        GraphTestProject::setParameter(block, "text", name == "comment-plain"
            ? "Erste Zeile#x000Dzweite Zeile mit #x0023 und <Klammern>, [color#CC0000]umbrochen"
            : "[b]Fett[/b] und [color:red]rot[/color]#x000D[i]kursiv[/i] [u]unter[/u] "
              "[color:#0000CC]blau[/color] [big]gross[/big] <img src=\"x.png\">");
    } else if (name == "pnx-forced") {
        // Stays set when this function returns, since painting comes later in render(); cleanup()
        // removes it after the row.
        qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
        block = project.add(953, "force1");
    } else {
        // The rows ordinary, selected, highlighted, debug-text and badge share this block and
        // differ only in the state set below.
        block = project.add(200, "add1");
    }
    // Type text, child pins and parameters are in the model by now; what follows changes the state
    // of the finished item.
    project.build(item, block);

    if (name == "selected") {
        // Not set on the item itself: render() passes it to paint() as a style flag.
        picture.selected = true;
    } else if (name == "highlighted") {
        // Kind 3, index 1: the second pin of that kind.
        item.setHighlighted(3, 1);
    } else if (name == "debug-text") {
        item.setDebug(true);
        item.setHighlighted(3, 1); // not drawn in debug mode
        item.drawText("12,500");
    } else if (name == "pnx-forced") {
        item.setDebug(true);
        item.drawText("(1) 5,000");
    } else if (name == "badge") {
        block->sequence = 7;
        project.model.description()->setSequence(1);
    }
    return picture;
}

// Drawn as the block help draws it: a white picture, the painter moved by
// (10, 10), cut to the painted rectangle.
QImage render(const Picture &picture)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);
    QStyleOptionGraphicsItem option;
    if (picture.selected)
        option.state |= QStyle::State_Selected;
    picture.item->paint(&painter, &option, nullptr);
    painter.end();
    // The paint rectangle is 20 wider and higher than the body, which leaves the margin of 10 on
    // each side. A comment of 200 by 60 has a body of 202 by 62 and gives a picture of 222 by 82.
    return image.copy(picture.item->paintRect());
}

} // namespace

class TestBlockPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(loadDejaVuSans(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        // The comment's italic text is drawn in the oblique face.
        QVERIFY2(loadDejaVuSansOblique(),
                 "DejaVu Sans Oblique (fonts-dejavu-extra) is not installed");
        // Copies the current default locale, which cleanupTestCase() puts back.
        locale = QLocale();
        // Values are written in the default locale: German shows its decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        outputDir = QDir::current().absoluteFilePath("block-pictures");
        QVERIFY(QDir().mkpath(outputDir));
    }
    void cleanupTestCase() { QLocale::setDefault(locale); }
    void cleanup() { qApp->setProperty("oemToolIdent", QVariant()); }

    void pictureMatchesItsGolden_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"four-sides", "ordinary", "structure", "variable", "hmi-variable",
                                 "debug-display", "selected", "highlighted", "debug-text", "pnx-forced",
                                 "badge", "aconst", "dconst", "comment-plain", "comment-html"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void pictureMatchesItsGolden()
    {
        QFETCH(QString, name);
        // Declared before the picture, so that the item is destroyed before the project it was
        // built from.
        GraphTestProject project;
        const Picture picture = makeBlock(name, project);
        const QImage image = render(picture);
        // ZEB_GOLDEN_DIR must be a string literal, because it is joined to the pattern at compile
        // time. The row badge gives badge.png.
        const QString golden = QStringLiteral(ZEB_GOLDEN_DIR "/%1.png").arg(name);
        QString message;
        QVERIFY2(ZebTest::matchesGolden(image, golden, outputDir, &message), qPrintable(message));
    }

private:
    QLocale locale;
    QString outputDir;
};

ZEB_TEST_CLASS(TestBlockPictures)
#include "tst_blockpictures.moc"
