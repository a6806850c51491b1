// Every element the library makes, through its whole life as the project
// model leads it: made, attached, built, updated, drawn at several sizes,
// compiled, released; and released straight after it was made. The
// memcheck run of this class finds what leaks or is touched after its end.

#include "elementhost.h"
#include "zebtest.h"

#include <QBuffer>

namespace {

// The Base64 text of a small PNG.
QString pictureText()
{
    QImage image(12, 6, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 128));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(data.toBase64());
}

} // namespace

class TestElementLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void wholeLife()
    {
        int made = 0;
        for (int type = 700; type <= 715; ++type) {
            ElementHost host(type);
            if (!host.element())
                continue;
            ++made;
            // Elements with a picture load it, keep it and let it go; one
            // that does not read is passed over.
            host.addPicture(QStringLiteral("{good}"), pictureText());
            host.addPicture(QStringLiteral("{bad}"), pictureText().left(40));
            host.setAux("picture:1", QStringLiteral("{good}"));
            host.draw();
            host.setAux("picture:1", QStringLiteral("{bad}"));
            host.draw();
            host.setAux("picture:1", QStringLiteral("{good}"));
            for (const QSize &size : {QSize(64, 32), QSize(320, 240), QSize(0, 10), QSize(1, 1)}) {
                host.set("width", size.width());
                host.set("height", size.height());
                host.draw();
            }
            // compile appends and never clears.
            const QStringList lines = host.compile();
            QVERIFY(!lines.isEmpty());
            QStringList twice{QStringLiteral("before")};
            host.element()->compile(twice);
            host.element()->compile(twice);
            QCOMPARE(twice, QStringList{QStringLiteral("before")} + lines + lines);
            QCOMPARE(host.element()->status(), 1);
        }
        QVERIFY(made > 0);
    }

    void releasedUnattached()
    {
        for (int type = 700; type <= 715; ++type) {
            if (IHmiElement *element = ElementHost::library().createElement(type))
                element->release();
        }
    }
};

ZEB_TEST_CLASS(TestElementLifetime)

#include "tst_elementlifetime.moc"
