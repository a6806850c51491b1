/*
 * Paints a document into a PDF, sheet by sheet. start() removes an old file, opens the painter and
 * hands it out. Each slotNewPage() then opens a sheet, draws the header and footer around it and
 * leaves the clip on the space between them, where the caller paints with the same painter.
 * Private holds the painter, the printer and the values that the tokens stand for. Without a
 * successful start(), slotNewPage() does nothing.
 */
#include "printer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

class Printer::Private
{
public:
    // Screen resolution makes one painter unit one screen pixel, so the sizes below are small
    // pixel counts.
    Private()
        : printer(QPrinter::ScreenResolution)
    {
    }
    // The painter goes first: ending it completes the file.
    ~Private()
    {
        if (painter.isActive())
            painter.end();
    }

    QString replaceToken(const QString &text) const;
    // The sheet in painter coordinates.
    QRect pageRect() const
    {
        // The painter's origin is the corner of the printable area, so only the size of the paint
        // rectangle is kept and its offset is dropped.
        return QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    }
    // Measured with the font the painter holds at the moment of the call, so the painter must be
    // active, and a changed font moves the header and footer lines.
    int letterHeight() const { return painter.fontMetrics().boundingRect(QLatin1Char('X')).height(); }

    QPrinter printer;
    // Declared after the printer, so that it is also destroyed before the device it paints on.
    QPainter painter;
    int pageNumber = 0;
    QString pageInfo;
    QString dateTimeText;
    QString headerTextLeft;
    QString headerTextCenter;
    QString headerTextRight;
    QString footerTextLeft;
    QString footerTextCenter;
    QString footerTextRight;
    QString projectName;
    QString projectVersion;
    QString blockName;
    QString blockPath;
    QString filePath;
};

QString Printer::Private::replaceToken(const QString &text) const
{
    // The tokens are replaced one after the other in a copy. Text without a token comes back
    // unchanged, and a token whose value is empty disappears.
    QString result = text;
    result.replace(QLatin1String("%{PROJECTNAME}"), projectName);
    result.replace(QLatin1String("%{PROJECTVERSION}"), projectVersion);
    result.replace(QLatin1String("%{PAGEINFO}"), pageInfo);
    result.replace(QLatin1String("%{PAGENUMBER}"), QString::number(pageNumber));
    result.replace(QLatin1String("%{DATETIME}"), dateTimeText);
    result.replace(QLatin1String("%{BLOCKNAME}"), blockName);
    result.replace(QLatin1String("%{BLOCKPATH}"), blockPath);
    return result;
}

// Sets default texts for three corners and the page number; the two centre texts stay empty until
// a setter fills them.
Printer::Printer(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->headerTextLeft = QStringLiteral("%{PROJECTNAME}");
    d->headerTextRight = tr("Version") + QLatin1String(" %{PROJECTVERSION}");
    d->footerTextLeft = QStringLiteral("%{BLOCKPATH}");
    d->footerTextRight = tr("Seite") + QLatin1String(" %{PAGENUMBER}");
}

Printer::~Printer()
{
    delete d;
}

void Printer::setOrientation(QPrinter::Orientation orientation)
{
    d->printer.setPageOrientation(orientation == QPrinter::Landscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
}

void Printer::setFilePath(const QString &filePath)
{
    d->filePath = filePath;
    d->printer.setOutputFileName(filePath);
}

// The header and footer setters store the raw text with its tokens. slotNewPage() resolves them
// for each sheet, so a change shows from the next sheet on.
void Printer::setHeaderTextLeft(const QString &text) { d->headerTextLeft = text; }
void Printer::setHeaderTextCenter(const QString &text) { d->headerTextCenter = text; }
void Printer::setHeaderTextRight(const QString &text) { d->headerTextRight = text; }
void Printer::setFooterTextLeft(const QString &text) { d->footerTextLeft = text; }
void Printer::setFooterTextCenter(const QString &text) { d->footerTextCenter = text; }
void Printer::setFooterTextRight(const QString &text) { d->footerTextRight = text; }
void Printer::setProjectName(const QString &text) { d->projectName = text; }
void Printer::setProjectVersion(const QString &text) { d->projectVersion = text; }

QString Printer::headerTextLeft() const { return d->headerTextLeft; }
QString Printer::headerTextCenter() const { return d->headerTextCenter; }
QString Printer::headerTextRight() const { return d->headerTextRight; }
QString Printer::footerTextLeft() const { return d->footerTextLeft; }
QString Printer::footerTextCenter() const { return d->footerTextCenter; }
QString Printer::footerTextRight() const { return d->footerTextRight; }

int Printer::pageNumber() const
{
    // Stays 0 until the first slotNewPage(), then gives the number of the sheet being painted.
    return d->pageNumber;
}

QString Printer::replaceToken(const QString &text) const
{
    return d->replaceToken(text);
}

// The returned painter is a member of Private: the caller paints with it but must not delete it,
// and it is gone once the Printer is destroyed.
QPainter *Printer::start()
{
    d->pageNumber = 0;
    // Taken once here, so that every sheet carries the same time however long the printing runs.
    d->dateTimeText = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // exists() follows a link and reports false when its target is gone, so the second test
    // catches a dangling link. A folder passes the first test, but remove() fails on it and
    // start() returns null.
    if (QFileInfo::exists(d->filePath) || QFileInfo(d->filePath).isSymLink()) {
        if (!QFile::remove(d->filePath))
            return nullptr;
    }
    // The format is set explicitly, so a path without a pdf suffix is written as PDF too.
    d->printer.setOutputFormat(QPrinter::PdfFormat);
    d->printer.setOutputFileName(d->filePath);
    d->printer.setPageSize(QPageSize(QPageSize::A4));
    // An unwritable file (missing folder, a folder as path, no right to
    // write) must not pass for a printed one.
    if (d->filePath.isEmpty() || !d->painter.begin(&d->printer))
        return nullptr;

    // The same content area that slotNewPage() leaves. With a sheet 800 wide and letters 10 high,
    // the right and bottom edges move in by 40, then the top and bottom by 20 more for the header
    // and footer.
    const int h = d->letterHeight();
    QRect area = d->pageRect();
    const int w = area.width();
    area.setRight(area.right() - w / 20);
    area.setBottom(area.bottom() - w / 20);
    area.setTop(area.top() + 2 * h);
    area.setBottom(area.bottom() - 2 * h);
    d->painter.setClipRect(area, Qt::ReplaceClip);
    return &d->painter;
}

void Printer::slotNewPage(QVariant data)
{
    if (!d->painter.isActive())
        return;
    // begin() has already opened the first sheet; a newPage() for it would leave a blank sheet in
    // front.
    if (d->pageNumber > 0)
        d->printer.newPage();
    // Counted before the texts are drawn, so that the first sheet shows 1.
    ++d->pageNumber;
    // Data that holds no map, or a map without these keys, gives empty strings, so the names of
    // the previous sheet do not linger.
    const QVariantMap map = data.toMap();
    d->blockName = map.value(QStringLiteral("BlockName")).toString();
    d->blockPath = map.value(QStringLiteral("BlockPath")).toString();

    QPainter &painter = d->painter;
    const int h = d->letterHeight();
    const QRect page = d->pageRect();
    // The previous call left the clip on the content area; without widening it, the header and
    // footer would be cut away.
    painter.setClipRect(page, Qt::ReplaceClip);
    QRect frame = page;
    const int w = page.width();
    frame.setRight(frame.right() - w / 20);
    frame.setBottom(frame.bottom() - w / 20);

    // One and a half letter heights: with letters 10 high the line lies 15 below the top edge, and
    // the content starts at 20. Integer division rounds down, so 7 gives 10.
    const int rule = h * 150 / 100;
    painter.drawText(frame, Qt::AlignTop | Qt::AlignLeft, d->replaceToken(d->headerTextLeft));
    painter.drawText(frame, Qt::AlignTop | Qt::AlignHCenter, d->replaceToken(d->headerTextCenter));
    painter.drawText(frame, Qt::AlignTop | Qt::AlignRight, d->replaceToken(d->headerTextRight));
    painter.drawLine(QPoint(frame.left(), frame.top() + rule), QPoint(frame.right() + 1, frame.top() + rule));
    painter.drawText(frame, Qt::AlignBottom | Qt::AlignLeft, d->replaceToken(d->footerTextLeft));
    painter.drawText(frame, Qt::AlignBottom | Qt::AlignHCenter, d->replaceToken(d->footerTextCenter));
    painter.drawText(frame, Qt::AlignBottom | Qt::AlignRight, d->replaceToken(d->footerTextRight));
    painter.drawLine(QPoint(frame.left(), frame.bottom() - rule),
                     QPoint(frame.right() + 1, frame.bottom() - rule));

    // Two letter heights at both ends keep the caller's drawing off the texts and their lines.
    frame.setTop(frame.top() + 2 * h);
    frame.setBottom(frame.bottom() - 2 * h);
    painter.setClipRect(frame, Qt::ReplaceClip);
}
