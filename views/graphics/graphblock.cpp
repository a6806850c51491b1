/*
 * Draws one function block of the graph as a scene item and answers which of its pins lies under a
 * point. Creating the item passes the block's texts and pin names to a layout, whose size becomes
 * the body and whose anchors become pin stubs, connection points and hit rectangles. These three
 * lists run in parallel, and an offset per pin kind turns a kind and index into one flat index,
 * which hit testing and highlighting share. Painting reads the block again each time, so values
 * changed in the model show up at the next repaint.
 */
#include "graphblock.h"

#include "graphblockcolors.h"

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "zebcommonlib.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const int kBoolIn = 1;
const int kBoolOut = 2;
const int kFloatIn = 3;
const int kFloatOut = 4;

// The side of the layout that carries each pin kind.
int sideOfKind(int kind)
{
    // Sides are numbered clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. Bool pins
    // therefore sit above and below the body, float pins left and right of it.
    switch (kind) {
    case kBoolIn: return 0;
    case kBoolOut: return 2;
    case kFloatIn: return 3;
    default: return 1;
    }
}

// Toward zero, kept inside int: sizes may come from a project file.
int truncated(double v)
{
    // The negated comparison also catches NaN, for which every ordering test is false; v != v then
    // tells it apart and gives 0.
    if (!(v > std::numeric_limits<int>::min()))
        return v != v ? 0 : std::numeric_limits<int>::min();
    // Casting a double outside the range of int is undefined, so both limits are handled before
    // the cast. Inside the range, 3.9 gives 3 and -3.9 gives -3.
    if (v >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(std::trunc(v));
}

QFont labelFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 8);
}

const Qox_Map<DescriptionEntry> &parametersOf(const GraphModelBlock *block)
{
    return block->parameter;
}

} // namespace

GraphBlock::GraphBlock()
    : QGraphicsRectItem(nullptr)
{
}

GraphBlock::~GraphBlock() = default;

void GraphBlock::setPinNames(int kind, const QStringList &names)
{
    // The count starts out as the number of names; setPinCount() can change it later without
    // touching the names.
    pinCountMap[kind] = names.size();
    pinNameMap[kind] = names;
}

void GraphBlock::setPinCount(int kind, int count)
{
    pinCountMap[kind] = count;
}

int GraphBlock::pinCount(int kind) const
{
    // Counts the names, not the drawn pins, so neither setPinCount() nor the limit applied in
    // create() changes this result.
    return pinNameMap.value(kind).size();
}

QString GraphBlock::pinName(int kind, int index) const
{
    return pinNameMap.value(kind).value(index);
}

QPointF GraphBlock::pinPoint(int kind, int index) const
{
    // The range check covers the whole flat list, not the single kind. The index must therefore be
    // below the kind's own count, or the point of a pin of the next kind comes back.
    const int n = pinOffsetMap.value(kind, 0) + index;
    if (n < 0 || n >= pinPoints.size())
        return QPointF(0, 0);
    return pinPoints.at(n) + pos();
}

bool GraphBlock::isPointInPin(const QPointF &scenePoint, int &kind, int &index) const
{
    // The pin rectangles are in item coordinates, so the item's position is taken off first. On a
    // miss, kind and index keep the caller's values.
    const QPointF local = scenePoint - scenePos();
    for (int n = 0; n < pinRects.size(); ++n) {
        if (pinRects.at(n).contains(local))
            return lookupIndex(n, kind, index);
    }
    return false;
}

bool GraphBlock::lookupIndex(int n, int &kind, int &index) const
{
    // Reverses the flat numbering. With 2 bool inputs, 1 bool output and 2 float inputs the
    // offsets are 0, 2 and 3, so n = 4 is float input 1. A kind without pins shares its offset
    // with the next one but has an empty range and never matches.
    for (auto it = pinOffsetMap.cbegin(); it != pinOffsetMap.cend(); ++it) {
        const int first = it.value();
        if (first <= n && n < first + pinCountMap.value(it.key())) {
            kind = it.key();
            index = n - first;
            return true;
        }
    }
    return false;
}

void GraphBlock::setHighlighted(int kind, int index)
{
    // Kept as a flat index, so that paint() can compare it directly with its position in the pin
    // lists; -1 stands for no highlight.
    const int h = pinOffsetMap.value(kind, 0) + index;
    if (h == highlightIndex)
        return;
    highlightIndex = h;
    update();
}

void GraphBlock::resetHighlighted()
{
    if (highlightIndex == -1)
        return;
    highlightIndex = -1;
    update();
}

void GraphBlock::setDebug(bool on)
{
    debugMode = on;
    // setFlags() replaces the whole set, so the flags to keep are listed again. create() makes the
    // block movable once more, so debug mode has to be set after it.
    GraphicsItemFlags flags = ItemIsSelectable | ItemSendsGeometryChanges;
    if (!on)
        flags |= ItemIsMovable;
    setFlags(flags);
}

void GraphBlock::drawText(const QString &text)
{
    // While this text is not empty it changes the fill of an unselected block and takes the place
    // of its label; an empty text brings both back.
    debugText = text;
    update();
}

QRect GraphBlock::paintRect() const
{
    return QRect(0, 0, truncated(bodyRect.left() + bodyRect.width() + 20),
                 truncated(bodyRect.top() + bodyRect.height() + 20));
}

void GraphBlock::drawRotatedText(QPainter *painter, const QPointF &position, float angle, const QString &text)
{
    // Moving the origin to the position first makes the text turn about its own start point; save
    // and restore keep this from shifting what is drawn next.
    painter->save();
    painter->translate(position);
    painter->rotate(angle);
    painter->drawText(QPointF(0, 0), text);
    painter->restore();
}

QStringList GraphBlock::pinNames(ProjectModel *model, const QString &direction, const QString &valueKind) const
{
    if (!block)
        return {};
    // Type 10000 carries its pin names itself and works without a model. Higher types are
    // instances and take the names from their definition in the model, lower ones from the
    // description of the type.
    if (block->type == 10000)
        return block->blockNames(direction, valueKind);
    if (!model)
        return {};
    if (block->type > 10000) {
        // An instance whose definition went missing shows no pins.
        const GraphModelBlock *definition = model->graphModel()->userBlock(block->type);
        return definition ? definition->blockNames(direction, valueKind) : QStringList();
    }
    const Description *description = model->description();
    return description ? description->pinNames(block->type, direction, valueKind) : QStringList();
}

void GraphBlock::create(ProjectModel *model)
{
    // The steps depend on each other: the layout needs texts and pin names, the body needs the
    // layout's size, and the pins need its anchors. The pin lists are only appended to, so they
    // must be empty when this starts.
    shape.reset();
    shape.setType(block ? block->type : 0);
    shape.setTexts(block ? block->typeText : QString(), block ? block->text : QString());

    QStringList floatInputs;
    if (block && block->type == 130) {
        const Qox_Map<DescriptionEntry> &parameters = parametersOf(block);
        // This type names its twelve inputs after its own parameters. The first two characters are
        // dropped from a value with a '#', so "1#Temp" shows as "Temp"; a value without one shows
        // as "nc".
        for (int i = 1; i <= 12; ++i) {
            const QString value = parameters.value(QStringLiteral("ParaId%1").arg(i)).value.toString();
            floatInputs.append(value.contains(QLatin1Char('#')) ? value.mid(2) : QStringLiteral("nc"));
        }
    } else {
        floatInputs = pinNames(model, QStringLiteral("input"), QStringLiteral("float"));
    }
    shape.setPinNames(3, floatInputs);
    shape.setPinNames(0, pinNames(model, QStringLiteral("input"), QStringLiteral("bool")));
    shape.setPinNames(1, pinNames(model, QStringLiteral("output"), QStringLiteral("float")));
    shape.setPinNames(2, pinNames(model, QStringLiteral("output"), QStringLiteral("bool")));
    shape.layout();

    labelWidth = shape.textRect.width();
    labelHeight = shape.textRect.height();
    setBody(truncated(shape.size.width()), truncated(shape.size.height()));
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    applyCommentSize();

    const int m = margin;
    const int s = pinSize / 2;
    // The order of this list fixes the flat index of every pin.
    for (int kind : {kBoolIn, kBoolOut, kFloatIn, kFloatOut}) {
        // Has to be read before this kind's pins are appended, since the present length is the
        // index of its first pin.
        pinOffsetMap[kind] = pinPoints.size();
        const QVector<QPointF> anchors = shape.connectors.value(sideOfKind(kind));
        // A side gets no more pins than the layout gave it anchors; the
        // count follows, so that list indexes still map to one pin each.
        const int count = std::min(pinCountMap.value(kind), int(anchors.size()));
        // Only an existing entry is written, since the assignment would otherwise add one for a
        // kind that was never set.
        if (pinCountMap.contains(kind))
            pinCountMap[kind] = count;
        for (int j = 0; j < count; ++j) {
            const int x = truncated(anchors.at(j).x());
            const int y = truncated(anchors.at(j).y());
            switch (kind) {
            case kBoolIn:
                // The stub runs one margin outward and ends at the connection point, while the hit
                // rectangle reaches two margins out. With an anchor at (40, 0), a margin of 10 and
                // a pin size of 8, the stub ends at (40, -10) and the rectangle spans x 36 to 44
                // and y -20 to 0. The other kinds do the same in their own direction.
                pinLines.append(QLineF(x, y, x, y - m));
                pinPoints.append(QPointF(x, y - m));
                pinRects.append(QRectF(x - s, y - 2 * m, pinSize, 2 * m));
                break;
            case kBoolOut:
                pinLines.append(QLineF(x, y, x, y + m));
                pinPoints.append(QPointF(x, y + m));
                pinRects.append(QRectF(x - s, y, pinSize, 2 * m));
                break;
            case kFloatIn:
                pinLines.append(QLineF(x, y, x - m, y));
                pinPoints.append(QPointF(x - m, y));
                pinRects.append(QRectF(x - 2 * m, y - s, 2 * m, pinSize));
                break;
            default:
                pinLines.append(QLineF(x, y, x + m, y));
                pinPoints.append(QPointF(x + m, y));
                pinRects.append(QRectF(x, y - s, 2 * m, pinSize));
                break;
            }
        }
    }
    setAcceptHoverEvents(true);
}

void GraphBlock::setBody(double w, double h)
{
    bodyRect = QRectF(0, 0, w, h);
    // The hit and highlight rectangles reach two margins beyond their anchors. The item's
    // rectangle has to include them, or they would be neither repainted nor hit reliably.
    const int border = 2 * margin;
    setRect(bodyRect.adjusted(-border, -border, border, border));
}

void GraphBlock::applyCommentSize()
{
    // Only type 991 takes its size from parameters. It runs in create() and again on each paint,
    // so an edited text or size is picked up. A width of 200 gives a body of 202; without text the
    // size of the laid out label is used.
    if (!block || block->type != 991)
        return;
    const Qox_Map<DescriptionEntry> &parameters = parametersOf(block);
    if (parameters.value(QStringLiteral("text")).value.toString().isEmpty()) {
        labelWidth = shape.textRect.width();
        labelHeight = shape.textRect.height();
    } else {
        labelWidth = double(parameters.value(QStringLiteral("width")).value.toInt()) + 2;
        labelHeight = double(parameters.value(QStringLiteral("height")).value.toInt()) + 2;
    }
    setBody(labelWidth, labelHeight);
}

void GraphBlock::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mousePressEvent(event);
    // Runs after the base handler, so a press on the body ends with the block selected even where
    // the handler has just toggled it off.
    selectInBody(event);
}

void GraphBlock::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    // The base handler can also change the selection on release, hence the second call.
    selectInBody(event);
}

void GraphBlock::selectInBody(QGraphicsSceneMouseEvent *event)
{
    // The item's rectangle includes the pin area around the body; a click out there does not force
    // the selection.
    if (bodyRect.contains(event->scenePos() - scenePos()))
        setSelected(true);
}

QVariant GraphBlock::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        // The returned value replaces the requested position, which snaps the block to a grid of
        // 10 toward zero: 27 becomes 20 and -27 becomes -20. Qt asks here only while
        // ItemSendsGeometryChanges is set, so each setFlags() call has to include it.
        const QPointF p = value.toPointF();
        return QPointF(truncated(p.x()) / 10 * 10, truncated(p.y()) / 10 * 10);
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void GraphBlock::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    applyCommentSize();
    const double x = bodyRect.x(), y = bodyRect.y(), w = bodyRect.width(), h = bodyRect.height();
    const int type = block ? block->type : 0;
    const bool pnx = ZebCommonLib::isPnx();

    painter->save();
    painter->setFont(labelFont());

    // Drawn first, so that the body covers all of the shadow but a strip of 4 at the right and
    // bottom.
    painter->setPen(GraphBlockColors::shadowColor);
    painter->setBrush(QBrush(GraphBlockColors::shadowColor, Qt::SolidPattern));
    painter->drawRect(QRectF(x + 4, y + 4, w, h));

    for (int n = 0; n < pinLines.size(); ++n) {
        painter->setPen(Qt::black);
        // Debug mode shows no pin highlight, though the index is kept.
        if (n == highlightIndex && !debugMode) {
            painter->setPen(Qt::green);
            painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
            painter->drawRect(pinRects.at(n));
            painter->setPen(Qt::black);
        }
        const QLineF &stub = pinLines.at(n);
        // A vertical stub belongs to a bool pin and a horizontal one to a float pin. Comparing for
        // equality works because both ends were built from the same whole number.
        if (pnx)
            painter->setPen(stub.x1() == stub.x2() ? QColor(0, 0, 204) : QColor(204, 0, 0));
        painter->drawLine(stub);
    }

    // Selection overrides the type and debug colours. The pen chosen here stays in use for the
    // outline, the pin names and the centre text: white on blue, otherwise black.
    if (option && (option->state & QStyle::State_Selected)) {
        painter->setPen(Qt::white);
        painter->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    } else {
        QColor fill = GraphBlockColors::typeColor(type);
        if (!debugText.isEmpty())
            fill = pnx && debugText.contains(QLatin1String("(1)")) ? GraphBlockColors::forcedColor
                                                                    : GraphBlockColors::valueColor;
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
        painter->setPen(Qt::black);
    }
    painter->drawRect(QRectF(x, y, w, h));

    // These types show the text of their source block. Copying it into the block on each paint
    // makes a renamed source show up here.
    if (block && (type == 907 || type == 908) && block->source)
        block->text = block->source->text;

    for (int side : {3, 1, 0, 2}) {
        const QVector<QPointF> anchors = shape.connectors.value(side);
        const QVector<QPointF> starts = shape.textStarts.value(side);
        const QStringList names = shape.pinNames.value(side);
        for (int i = 0; i < anchors.size(); ++i) {
            // Starts and names may be fewer than the anchors; the first gap ends this side.
            if (i >= starts.size() || i >= names.size())
                break;
            // Names at the left and right run horizontally, those at the top and bottom are turned
            // by 270 degrees and read upward.
            const QPointF start = starts.at(i);
            if (side == 3 || side == 1)
                painter->drawText(QPoint(truncated(start.x()), truncated(start.y())), names.at(i));
            else
                drawRotatedText(painter, start, 270, names.at(i));
        }
    }

    paintCenter(painter);

    // The description only decides whether the badge appears; the number comes from the block. It
    // is placed from the right edge of the item's rectangle, not of the body: starting 45 before
    // the edge and 40 wide, it leaves a gap of 5.
    if (block && block->description && block->description->sequence() > 0) {
        const QRectF r = rect();
        const QRectF badge(r.x() + r.width() - 45, r.y() + 5, 40, 21);
        painter->fillRect(badge, GraphBlockColors::sequenceColor);
        painter->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(block->sequence));
    }
    painter->restore();
}

void GraphBlock::paintCenter(QPainter *painter)
{
    const QRectF valueRect = bodyRect.adjusted(2, 2, -2, -2);
    const int valueFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    // The three types handled here return early and so never show the debug text. Without
    // parameters they fall through to the ordinary label.
    if (block && !block->parameter.isEmpty()) {
        const Qox_Map<DescriptionEntry> &parameters = parametersOf(block);
        if (block->type == 991) {
            paintComment(painter, parameters.value(QStringLiteral("text")).value.toString());
            return;
        }
        if (block->type == 135) {
            QLocale locale;
            // Keeps the number compact: 1234.5 appears as 1234.500, with the decimal sign of the
            // default locale.
            locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
            const float value = parameters.value(QStringLiteral("y1")).value.toFloat();
            painter->drawText(valueRect, valueFlags, locale.toString(double(value), 'f', 3));
            return;
        }
        if (block->type == 136) {
            const bool value = parameters.value(QStringLiteral("z1")).value.toBool();
            painter->drawText(valueRect, valueFlags, value ? QStringLiteral("true") : QStringLiteral("false"));
            return;
        }
    }
    QString label;
    if (block) {
        label = block->text;
        // The type text gets a line of its own only if it says something else: "ADD" and "ADD "
        // give one line. Types from 10000 up show just their own text.
        if (block->typeText.trimmed() != block->text.trimmed() && block->type < 10000)
            label = block->typeText + QLatin1Char('\n') + block->text;
    }
    painter->drawText(shape.textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      debugText.isEmpty() ? label : debugText);
}

QString GraphBlock::commentText(const QString &stored)
{
    // Turns the two stored escapes back into characters: "A#x000DB#x00231" becomes "A", a line
    // break and "B#1".
    QString text = stored;
    // Line breaks first: "#x0023x000D" is a '#' followed by the text "x000D".
    text.replace(QLatin1String("#x000D"), QLatin1String("\n"));
    text.replace(QLatin1String("#x0023"), QLatin1String("#"));
    return text;
}

void GraphBlock::paintComment(QPainter *painter, const QString &stored)
{
    QString text = commentText(stored);
    const QRectF inner = bodyRect.adjusted(6, 6, -6, -6);
    if (!markupToHtml(text)) {
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    QTextDocument document;
    document.setDefaultFont(labelFont());
    document.setHtml(text);
    // Without a width the document would not wrap at the edge of the comment.
    document.setTextWidth(inner.width());
    QAbstractTextDocumentLayout::PaintContext context;
    // A position of -1 draws no text cursor.
    context.cursorPosition = -1;
    // The document takes its default text colour from this palette and not from the painter's pen,
    // so it does not turn white on a selected block.
    context.palette = QPalette();
    context.clip = inner;
    document.documentLayout()->draw(painter, context);
}

bool GraphBlock::markupToHtml(QString &text)
{
    static const struct
    {
        const char *tag;
        const char *html;
    } tags[] = {
        {"[/b]", "</b>"},
        {"[/big]", "</big>"},
        {"[/color]", "</font>"},
        {"[/i]", "</i>"},
        {"[/u]", "</u>"},
        {"[b]", "<b>"},
        {"[big]", "<big>"},
        {"[br]", "<br>"},
        {"[color:blue]", "<font color=\"#0000CC\">"},
        {"[color:green]", "<font color=\"#00CC00\">"},
        {"[color:red]", "<font color=\"#CC0000\">"},
        {"[i]", "<i>"},
        {"[u]", "<u>"},
    };
    static const QRegularExpression colorTag(QStringLiteral("\\[color[:]?(#[0-9A-Fa-f]*)\\]"));

    // Looks for tags before anything is changed, because a comment without them is drawn as plain
    // text and must not show "&lt;" where "<" was typed.
    bool html = false;
    for (const auto &t : tags) {
        if (text.contains(QLatin1String(t.tag))) {
            html = true;
            break;
        }
    }
    // The comment's own markup stays text: a project file brings no images
    // or links into the document. The tags hold none of these characters.
    if (html) {
        // The ampersand has to go first; done last, it would turn the "&lt;" made from "<" into
        // "&amp;lt;".
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    }

    bool found = false;
    // Runs after the escaping, so the angle brackets inserted here remain real HTML.
    for (const auto &t : tags) {
        if (text.contains(QLatin1String(t.tag))) {
            text.replace(QLatin1String(t.tag), QLatin1String(t.html));
            found = true;
        }
    }
    // Each pass replaces one tag, "[color:#00AA00]" becoming a font tag with that colour. The
    // inserted text no longer fits the pattern, so the loop ends.
    for (QRegularExpressionMatch match = colorTag.match(text); match.hasMatch(); match = colorTag.match(text))
        text.replace(match.capturedStart(), match.capturedLength(),
                     QStringLiteral("<font color=\"%1\">").arg(match.captured(1)));
    // HTML treats a line break as a blank, so breaks need a tag of their own to survive.
    if (found)
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return found;
}
