/*
 * Keeps the rows of a selection list, paints them and turns keys and touches into a chosen value.
 * The input handlers move the current row and the top row, partly without a range check, and ask
 * for a repaint. The paint then brings the top row back into range and shows or hides the arrow
 * buttons. A choice made by key or by tap ends in itemClicked with the row's value, provided the
 * row exists and is enabled.
 */
#include "hmilistbox.h"

#include "hmiconfig.h"
#include "hmifont.h"
#include "hmikeystate.h"
#include "hmipicturebutton.h"
#include "zebcommonlib.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace HmiLib2 {

namespace {

const int RowHeight = 41;
// The painted part of a row: row 0 covers y 1 to 38, and its separator line lies at y 40.
const int RowArea = 38;
const int StripWidth = 48;
const int ButtonHeight = 32;
// These key numbers are bit positions in the main window's key mask, where Right is 1, Down is 2
// and Up is 4.
const int KeyRight = 0;
const int KeyDown = 1;
const int KeyUp = 2;
const int TapCycles = 9;
const QString Separator = QStringLiteral("\n\t");

} // namespace

class HmiListBox::Private
{
public:
    QStringList texts;
    // Runs parallel to texts and enabled: one index means one row, so the three lists must grow
    // and empty together.
    QList<QVariant> values;
    QList<int> enabled;
    int currentRow = -1;
    // Below 0 means that no row was saved.
    int savedRow = -1;
    HmiPictureButton *scrollUpButton = nullptr;
    HmiPictureButton *scrollDownButton = nullptr;
    HmiFont captionFont{QStringLiteral("DejaVu Sans"), 13, 75};
    HmiFont valueFont{QStringLiteral("DejaVu Sans"), 11, 50};
    // Can be out of range between an input and the next paint, which clamps it.
    int firstVisibleRow = 0;
    int visibleRows = 0;
    QList<QPixmap> rowImages; // bordered once, painted every cycle

    bool validRow(int row) const { return row >= 0 && row < texts.size(); }
    // The range check comes first, because at() needs a valid index.
    bool selectable(int row) const { return validRow(row) && enabled.at(row) != 0; }
};

HmiListBox::HmiListBox(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("hmiListBox"));

    d->scrollUpButton = new HmiPictureButton(this);
    // While the button is held, auto-repeat sends pressed again and again, so the list keeps
    // scrolling.
    d->scrollUpButton->setAutoRepeat(true);
    connect(d->scrollUpButton, &QPushButton::pressed, this, &HmiListBox::slotScrollUpClicked);

    d->scrollDownButton = new HmiPictureButton(this);
    d->scrollDownButton->setAutoRepeat(true);
    connect(d->scrollDownButton, &QPushButton::pressed, this, &HmiListBox::slotScrollDownClicked);

    // Shown by the paint when the rows do not fit; placed now, as a list
    // that is not shown yet gets its resize event only when it shows.
    d->scrollUpButton->hide();
    d->scrollDownButton->hide();
    placeButtons();
}

void HmiListBox::placeButtons()
{
    d->scrollUpButton->setGeometry(width() - StripWidth, 0, StripWidth, ButtonHeight);
    d->scrollDownButton->setGeometry(width() - StripWidth, height() - ButtonHeight, StripWidth, ButtonHeight);
    // A hidden button gets its resize event only when shown, which the
    // paint does while a picture of a hidden display is taken: its images
    // are scaled to the new size now.
    const HmiConfig *config = HmiConfig::instance();
    d->scrollUpButton->setPixmap(config->scrollUpImage);
    d->scrollUpButton->setPressedPixmap(config->scrollUpPressedImage);
    d->scrollDownButton->setPixmap(config->scrollDownImage);
    d->scrollDownButton->setPressedPixmap(config->scrollDownPressedImage);
}

HmiListBox::~HmiListBox()
{
    delete d;
}

// A row with enabled 0 is still listed and can become current, but it cannot be chosen.
void HmiListBox::addItem(const QString &text, const QVariant &value, int enabled)
{
    d->texts.append(text);
    d->values.append(value);
    d->enabled.append(enabled);
    // Counts whole rows: a height of 240 gives 5, and the 35 pixels left over show no row.
    d->visibleRows = height() / RowHeight;
    update();
}

void HmiListBox::clear()
{
    // The current, saved and top rows stay, so an unchanged row set keeps
    // its position without restoreCurrentRow.
    d->texts.clear();
    d->values.clear();
    d->enabled.clear();
}

int HmiListBox::count() const
{
    return d->texts.size();
}

// Takes the row unchecked; -1 or a row past the end means no selection. It does not scroll, so
// call ensureCurrentVisible when the row must be seen.
void HmiListBox::setCurrentRow(int row)
{
    d->currentRow = row;
    update();
}

int HmiListBox::currentRow() const
{
    return d->currentRow;
}

QString HmiListBox::itemText(int row) const
{
    return d->validRow(row) ? d->texts.at(row) : QString();
}

QVariant HmiListBox::currentValue() const
{
    return d->validRow(d->currentRow) ? d->values.at(d->currentRow) : QVariant();
}

void HmiListBox::setCurrentValue(const QVariant &value)
{
    const int row = d->values.indexOf(value);
    if (row < 0 || row == d->currentRow)
        return;
    d->currentRow = row;
    // Asks for the row at the top; the paint may pull this back. With 10 rows and 5 visible, row 8
    // gives a top row of 5.
    d->firstVisibleRow = row;
    update();
}

int HmiListBox::firstVisibleRow() const
{
    return d->firstVisibleRow;
}

void HmiListBox::setFirstVisibleRow(int row)
{
    d->firstVisibleRow = row;
    update();
}

int HmiListBox::visibleRows() const
{
    return d->visibleRows;
}

// Scrolls no further than needed: with top row 2 and 5 visible rows, current row 9 moves the top
// to 5, so rows 5 to 9 show.
void HmiListBox::ensureCurrentVisible()
{
    if (d->currentRow < d->firstVisibleRow)
        d->firstVisibleRow = d->currentRow;
    else if (d->currentRow >= d->firstVisibleRow + d->visibleRows)
        d->firstVisibleRow = d->currentRow - d->visibleRows + 1;
    else
        return;
    update();
}

void HmiListBox::saveCurrentRow()
{
    d->savedRow = d->currentRow;
}

// A saved row wins over selectFirst and stays saved for later calls. It is not checked against the
// row count.
void HmiListBox::restoreCurrentRow(bool selectFirst)
{
    const int before = d->currentRow;
    if (d->savedRow >= 0)
        d->currentRow = d->savedRow;
    else if (selectFirst)
        d->currentRow = 0;
    if (d->currentRow != before)
        update();
}

void HmiListBox::setPixmaps(const QList<QVariant> &pixmaps)
{
    d->rowImages.clear();
    for (const QVariant &entry : pixmaps) {
        // An entry that holds no pixmap still adds an image, so that the image index stays equal
        // to the row.
        const QPixmap source = entry.canConvert<QPixmap>() ? entry.value<QPixmap>() : QPixmap();
        d->rowImages.append(ZebCommonLib::borderedPixmap(source, QSize(47, 32), QColor(0xc0, 0xc0, 0xc0)));
    }
}

bool HmiListBox::needsScrolling() const
{
    // At a height of 240, 5 rows take 205 pixels and fit, while 6 take 246 and scroll.
    return qint64(count()) * RowHeight > height();
}

HmiPictureButton *HmiListBox::scrollUpButton() const
{
    return d->scrollUpButton;
}

HmiPictureButton *HmiListBox::scrollDownButton() const
{
    return d->scrollDownButton;
}

void HmiListBox::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Counted after the base call, which can still change the height of a widget that was never
    // given a size.
    d->visibleRows = height() / RowHeight;
}

void HmiListBox::slotKeyCycle()
{
    // Only the list of the topmost page takes keys: a pad or box lying over
    // it, or hiding it, is what the parent finds at its corner instead.
    // (Its own arrow buttons count as the list: a very narrow list has one
    // at its corner.)
    const QWidget *parent = parentWidget();
    if (!parent || count() == 0)
        return;
    // With no visible child at that point this is null, isAncestorOf answers false and the keys
    // are ignored.
    QWidget *found = parent->childAt(pos());
    if (found != this && !isAncestorOf(found))
        return;
    const int rows = count();
    // One key acts per cycle: Up goes before Down, and Down before the release of Right.
    if (hmiKeyPressed(KeyUp)) {
        if (d->currentRow > 0 && d->currentRow < rows) {
            --d->currentRow;
            if (d->currentRow < d->firstVisibleRow)
                d->firstVisibleRow = d->currentRow;
        } else {
            // From the first row, and with no row current (none or past the
            // end), Up goes to the last row.
            d->currentRow = rows - 1;
            // Puts the last row at the bottom: 10 rows with 5 visible give top row 5. When the
            // rows fit, max keeps it at 0.
            d->firstVisibleRow = std::max(rows - d->visibleRows, 0);
        }
        update();
    } else if (hmiKeyPressed(KeyDown)) {
        // Wraps from the last row to the first, and -1 also leads to row 0. The second modulo
        // keeps lower values in range: -5 with 3 rows gives 2. The 64-bit sum cannot overflow.
        d->currentRow = int(((qint64(d->currentRow) + 1) % rows + rows) % rows);
        if (d->currentRow == 0)
            d->firstVisibleRow = 0;
        if (d->currentRow >= d->firstVisibleRow + d->visibleRows)
            d->firstVisibleRow = d->currentRow - d->visibleRows + 1;
        update();
    } else if (hmiKeyReleased(KeyRight) && hmiKeyPreviousHoldCount(KeyRight) <= TapCycles
               && d->selectable(d->currentRow)) {
        // Sent on release, as the length of the hold is not known before.
        emit itemClicked(d->values.at(d->currentRow));
    }
}

void HmiListBox::slotScrollUpClicked()
{
    --d->firstVisibleRow;
    update();
}

void HmiListBox::slotScrollDownClicked()
{
    ++d->firstVisibleRow;
    update();
}

void HmiListBox::mousePressEvent(QMouseEvent *event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    // Leaves a dead zone beside the strip: at width 320, x below 248 selects a row, x from 273
    // scrolls, and nothing happens in between.
    const int listEnd = needsScrolling() ? width() - 72 : width();
    if (x < listEnd) {
        // With top row 3, a press at y 100 makes row 5 current. A press below the last row gives a
        // row past the end, which the release then refuses.
        d->currentRow = d->firstVisibleRow + y / RowHeight;
        update();
    } else if (x >= width() - 47) {
        const int step = y < height() / 2 ? -1 : 1;
        for (int i = 0; i < 3; ++i) {
            d->firstVisibleRow += step;
            // Paints at once, so the three steps show one by one and each is clamped; update()
            // would merge them into one paint.
            repaint();
        }
    }
}

// Goes by the row set at the press, not by where the release happens vertically.
void HmiListBox::mouseReleaseEvent(QMouseEvent *event)
{
    const int listEnd = needsScrolling() ? width() - 72 : width();
    if (event->pos().x() < listEnd && d->selectable(d->currentRow))
        emit itemClicked(d->values.at(d->currentRow));
}

void HmiListBox::paintEvent(QPaintEvent *)
{
    const HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.fillRect(rect(), config->Canvas);
    painter.setPen(config->SeparatorLine);
    for (int y = RowHeight - 1; y <= height() - 1; y += RowHeight)
        painter.drawLine(0, y, width() - 1, y);

    const int rows = count();
    // The clamp is kept, so the arrows and the strip move from a row in range.
    d->firstVisibleRow = std::min(d->firstVisibleRow, rows - d->visibleRows);
    // Must follow the minimum above, which is negative when fewer rows exist than fit: 3 rows with
    // 5 visible give -2, corrected to 0 here.
    if (d->firstVisibleRow < 1)
        d->firstVisibleRow = 0;

    const bool scrolling = needsScrolling();
    const int rowRight = scrolling ? width() - 50 : width() - 2;
    for (int i = 0; i < d->visibleRows && d->firstVisibleRow + i < rows; ++i) {
        const int r = d->firstVisibleRow + i;
        const int top = 1 + RowHeight * i;
        const QRect rowRect(QPoint(1, top), QPoint(rowRight, top + RowArea - 1));
        if (r == d->currentRow)
            painter.fillRect(rowRect, config->SelectionBack);
        QRect textRect = rowRect;
        textRect.setLeft(5);
        textRect.setRight(rowRect.right() - 4);

        if (d->enabled.at(r) == 0)
            painter.setPen(config->DisabledText);
        else if (r == d->currentRow)
            painter.setPen(config->SelectionText);
        else
            painter.setPen(config->StandardText);
        // The split gives at least one part, so at(0) is valid even for an empty text. Parts after
        // the second are not drawn.
        const QStringList parts = d->texts.at(r).split(Separator);
        painter.setFont(d->captionFont);
        if (parts.size() == 1) {
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, parts.at(0));
        } else {
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, parts.at(0));
            painter.setFont(d->valueFont);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("   ") + parts.at(1));
        }

        // There may be fewer images than rows; the rest are painted without one.
        if (r < d->rowImages.size()) {
            const QPixmap &image = d->rowImages.at(r);
            painter.drawPixmap(textRect.right() - image.width(), top + (RowArea - image.height()) / 2, image);
        }
    }

    const bool showArrows = scrolling;
    // isVisibleTo ignores whether the list itself is shown, so the test also holds while a hidden
    // display is painted. Setting the state on a change alone avoids needless work in each paint.
    if (d->scrollUpButton->isVisibleTo(this) != showArrows)
        d->scrollUpButton->setVisible(showArrows);
    if (d->scrollDownButton->isVisibleTo(this) != showArrows)
        d->scrollDownButton->setVisible(showArrows);
    if (!scrolling)
        return;
    const int trackHeight = height() - 2 * ButtonHeight;
    painter.fillRect(width() - StripWidth, ButtonHeight, StripWidth, trackHeight, config->MenuScrollBar);
    // The thumb's share of the track equals the visible share of the rows, but is at least 16
    // pixels: at height 240, 5 of 10 rows give 88 of 176.
    const double thumbHeight = std::max(16.0, double(trackHeight) * d->visibleRows / rows);
    const int range = rows - d->visibleRows;
    // Spreads the top row over the free track. In that example top row 0 gives 32 and top row 5
    // gives 120, where the thumb ends at the lower arrow. The range test prevents a division by
    // zero.
    const double thumbTop =
        ButtonHeight + (range > 0 ? (trackHeight - thumbHeight) * d->firstVisibleRow / range : 0.0);
    painter.fillRect(QRectF(width() - StripWidth, thumbTop, StripWidth, thumbHeight), config->MenuScrollBarSelected);
}

void HmiListBox::resizeEvent(QResizeEvent *)
{
    placeButtons();
}

} // namespace HmiLib2
