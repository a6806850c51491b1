/*
 * Draws and edits table cells according to the roles their model supplies: coded values as texts
 * with a drop-down list, button, colour and font cells with a "..." button, and check cells as a
 * bare box. When such a list or button cell becomes current, its editor opens at once. Lists and
 * dialogs write to the model from their own slots, so the usual commit step has nothing to store
 * for them. The open list is remembered in a property of the view, which setEditorData() sets and
 * commit, close or destruction clears.
 */
#include "qoxtableviewitemdelegate.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

// Holds the address of the open combo box as void *. An invalid variant means that no list is
// open.
const char *const currentEditorProperty = "qox::CurrentEditor";

bool flagSet(const QModelIndex &index, int role)
{
    return index.data(role) == QVariant(true);
}

bool isCodeCell(const QModelIndex &index)
{
    return !index.data(QoxTableViewItemDelegate::CodeMapRole).toMap().isEmpty();
}

bool isUserCheckable(const QModelIndex &index)
{
    return index.flags() & Qt::ItemIsUserCheckable;
}

bool isButtonKind(const QModelIndex &index)
{
    return flagSet(index, QoxTableViewItemDelegate::ButtonCellRole)
        || flagSet(index, QoxTableViewItemDelegate::ColorCellRole)
        || flagSet(index, QoxTableViewItemDelegate::FontCellRole);
}

QColor colorOf(const QVariant &value)
{
    // Only a real QColor counts; a QBrush stored under a colour role yields an invalid colour.
    return value.type() == QVariant::Color ? value.value<QColor>() : QColor();
}

} // namespace

// Turns "0=off;1=on" into a map from text to code: "off" to "0", "on" to "1". Parts without
// exactly one "=" are dropped, and a repeated text keeps its last code.
QVariantMap QoxTableViewItemDelegate::codeMap(const QString &range)
{
    QVariantMap codes;
    const QStringList parts = range.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QStringList pair = part.split(QLatin1Char('='));
        if (pair.size() == 2)
            codes.insert(pair.at(1), pair.at(0));
    }
    return codes;
}

QoxTableViewItemDelegate::QoxTableViewItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
    // The selection model is taken once, here. The view must therefore have its model before the
    // delegate is made, since setting a model gives the view a new selection model.
    if (QAbstractItemView *v = view()) {
        if (v->selectionModel())
            connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &QoxTableViewItemDelegate::slotIndexChanged);
    }
    // A list closed without commit (Escape) never reaches setModelData; without
    // this the view's next list would be neither filled nor connected.
    connect(this, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor) { clearCurrentEditor(editor); });
}

QAbstractItemView *QoxTableViewItemDelegate::view() const
{
    // The delegate's parent serves as its view. With any other parent this is null, and callers
    // have to check for it.
    return qobject_cast<QAbstractItemView *>(parent());
}

QComboBox *QoxTableViewItemDelegate::currentCombo() const
{
    QAbstractItemView *v = view();
    if (!v)
        return nullptr;
    const QVariant mark = v->property(currentEditorProperty);
    if (!mark.isValid())
        return nullptr;
    // Must cast back to the very type whose pointer was stored in setEditorData().
    return static_cast<QComboBox *>(mark.value<void *>());
}

void QoxTableViewItemDelegate::clearCurrentEditor(QWidget *editor) const
{
    QAbstractItemView *v = view();
    if (!v)
        return;
    const QVariant mark = v->property(currentEditorProperty);
    // A null editor clears any mark. Otherwise only the editor's own mark goes, so the late end of
    // an old list cannot unmark a newer one.
    if (mark.isValid() && (!editor || mark.value<void *>() == static_cast<void *>(editor)))
        v->setProperty(currentEditorProperty, QVariant());
}

void QoxTableViewItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QVariantMap codes = index.data(CodeMapRole).toMap();
    const QColor text = colorOf(index.data(Qt::ForegroundRole));
    const QColor background = colorOf(index.data(Qt::BackgroundRole));

    drawFocus(painter, option, option.rect);
    drawBackground(painter, option, index);

    const int indent = index.data(IndentRole).toInt();
    const bool hidden = text.isValid() && text == background;

    // The kinds are tried in a fixed order: code, indent, check box, then the standard drawing. A
    // code cell whose text and background colours are equal skips the first branch.
    if (!codes.isEmpty() && !hidden) {
        const int code = index.data(Qt::DisplayRole).toInt();
        QString shown;
        for (auto it = codes.constBegin(); it != codes.constEnd(); ++it) {
            // Codes are compared as numbers, so "01" matches 1, and a non-numeric value counts as
            // 0. A code that is not in the map is drawn as empty text.
            if (it.value().toInt() == code) {
                shown = it.key();
                break;
            }
        }
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), int(option.displayAlignment), shown);
    } else if (indent >= 1) {
        // The indent is a number of pixels added at the left edge.
        painter->drawText(option.rect.adjusted(indent, 0, 0, 0), int(option.displayAlignment),
                          index.data(Qt::DisplayRole).toString());
    } else if (isUserCheckable(index)) {
        const QStyleOptionViewItem opt = setOptions(index, option);
        const QVariant state = index.data(Qt::CheckStateRole);
        QRect checkRect = doCheck(opt, opt.rect, state);
        QRect pixmapRect;
        QRect textRect;
        // The layout also yields a text rectangle, but only the box is drawn, so the true or false
        // stored as the cell's value does not show beside it.
        doLayout(opt, &checkRect, &pixmapRect, &textRect, false);
        drawFocus(painter, opt, opt.rect);
        drawCheck(painter, opt, checkRect, Qt::CheckState(state.toInt()));
    } else {
        QItemDelegate::paint(painter, option, index);
    }
}

QWidget *QoxTableViewItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    if (isCodeCell(index))
        return new QComboBox(parent);
    // No editor is opened, as a click on the box itself toggles the cell.
    if (isUserCheckable(index))
        return nullptr;
    // The slot is chosen as a string and looked up at run time, so renaming one of these slots
    // breaks its button without a compile error. With several flags set, the button flag wins over
    // colour, and colour over font.
    const char *slot = nullptr;
    if (flagSet(index, ButtonCellRole))
        slot = SLOT(slotButtonClicked());
    else if (flagSet(index, ColorCellRole))
        slot = SLOT(slotColorClicked());
    else if (flagSet(index, FontCellRole))
        slot = SLOT(slotFontClicked());
    if (slot) {
        auto *button = new QPushButton(QStringLiteral("..."), parent);
        connect(button, SIGNAL(clicked()), this, slot);
        return button;
    }
    return QItemDelegate::createEditor(parent, option, index);
}

void QoxTableViewItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (!isCodeCell(index)) {
        QItemDelegate::setEditorData(editor, index);
        return;
    }
    QAbstractItemView *v = view();
    auto *combo = qobject_cast<QComboBox *>(editor);
    // Each choice writes to the model, and the view answers the data change by calling this again
    // for the open editor. The mark stops the list from being cleared and refilled while it is in
    // use.
    if (!v || !combo || v->property(currentEditorProperty).isValid())
        return;

    combo->clear();
    const QVariantMap codes = index.data(CodeMapRole).toMap();
    // The role's map is sorted by text; this one sorts by numeric code, so 2 comes before 10. Of
    // two texts with the same code only one remains.
    QMap<int, QString> byCode;
    for (auto it = codes.constBegin(); it != codes.constEnd(); ++it)
        byCode.insert(it.value().toInt(), it.key());
    for (auto it = byCode.constBegin(); it != byCode.constEnd(); ++it)
        combo->addItem(QIcon(), it.value(), it.key());
    // A value outside the list gives index -1 and leaves nothing selected. This comes before the
    // connect below, so preselecting does not write to the model.
    combo->setCurrentIndex(combo->findData(index.data(Qt::DisplayRole).toString(), Qt::UserRole,
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));

    v->setProperty(currentEditorProperty, QVariant::fromValue(static_cast<void *>(combo)));
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QoxTableViewItemDelegate::slotComboIndexChanged, Qt::UniqueConnection);
    // An editor that goes away unnoticed must not stay marked as open.
    connect(combo, &QObject::destroyed, this, [this](QObject *gone) {
        // Only the address is used here, because the object is already being destroyed when this
        // runs.
        clearCurrentEditor(static_cast<QWidget *>(gone));
    });
}

void QoxTableViewItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                            const QModelIndex &index) const
{
    // The chosen code was already written by slotComboIndexChanged(), so committing just removes
    // the mark.
    if (qobject_cast<QComboBox *>(editor)) {
        if (QAbstractItemView *v = view())
            v->setProperty(currentEditorProperty, QVariant());
        return;
    }
    // Button editors hold no value; the slots behind them do the writing.
    if (qobject_cast<QPushButton *>(editor))
        return;
    QItemDelegate::setModelData(editor, model, index);
}

void QoxTableViewItemDelegate::updateEditorGeometry(QWidget *editor,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const
{
    if (isButtonKind(index)) {
        const QRect &cell = option.rect;
        // Places the button at the right end, leaving the rest of the cell visible. For a cell 100
        // wide and 20 high starting at 0, right() is 99, so the button spans 79 to 99.
        editor->setGeometry(QRect(QPoint(cell.right() - cell.height(), cell.top()),
                                  QPoint(cell.right(), cell.bottom())));
        return;
    }
    QItemDelegate::updateEditorGeometry(editor, option, index);
}

void QoxTableViewItemDelegate::slotIndexChanged(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (isCodeCell(index) || flagSet(index, ButtonCellRole) || flagSet(index, ColorCellRole)
        || flagSet(index, FontCellRole)) {
        // edit() opens the editor whatever edit triggers the view has set.
        if (QAbstractItemView *v = view())
            v->edit(index);
    }
}

void QoxTableViewItemDelegate::slotComboIndexChanged(int)
{
    QComboBox *combo = currentCombo();
    QAbstractItemView *v = view();
    if (!combo || !v || !v->model())
        return;
    const QString code = combo->itemData(combo->currentIndex()).toString();
    // Writes to the view's current cell, so the open list has to belong to that cell. The code
    // goes in as a string.
    v->model()->setData(v->currentIndex(), code, Qt::EditRole);
}

void QoxTableViewItemDelegate::slotButtonClicked()
{
    QAbstractItemView *v = view();
    if (!v)
        return;
    QModelIndex index = v->currentIndex();
    // Changes nothing in the model; what the click does is left to whoever is connected to the
    // signal.
    emit userButtonClicked(index);
}

void QoxTableViewItemDelegate::slotColorClicked()
{
    QAbstractItemView *v = view();
    if (!v || !v->model())
        return;
    const QModelIndex index = v->currentIndex();
    const QVariant value = index.data(Qt::EditRole);
    QColor start = colorOf(value);
    if (value.type() == QVariant::String) {
        // Expects "#AARRGGBB": "#80FF0000" gives alpha 128, red 255, green 0 and blue 0. With only
        // six digits the alpha becomes 0.
        const uint n = value.toString().mid(1).toUInt(nullptr, 16);
        start = QColor((n >> 16) & 255, (n >> 8) & 255, n & 255, n >> 24);
    }
    const QColor chosen = QColorDialog::getColor(start, nullptr, QString(),
                                                 QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, and the cell stays as it was.
    if (!chosen.isValid())
        return;
    QAbstractItemModel *model = v->model();
    model->setData(index, chosen, Qt::EditRole);
    model->setData(index, QStringLiteral("#%1").arg(chosen.rgba(), 8, 16, QLatin1Char('0')),
                   Qt::DisplayRole);
    // Standard items keep one value for the edit and display roles, so the text just written
    // replaced the colour. This last write puts the QColor back, and colorOf() can read it next
    // time.
    model->setData(index, chosen, Qt::EditRole);
}

void QoxTableViewItemDelegate::slotFontClicked()
{
    QAbstractItemView *v = view();
    if (!v || !v->model())
        return;
    const QModelIndex index = v->currentIndex();
    const QVariant value = index.data(Qt::DisplayRole);
    const QFont start = value.type() == QVariant::Font ? value.value<QFont>() : QFont();
    // getFont() returns a usable font even on cancel, so only this flag tells whether to store it.
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, start, nullptr);
    if (accepted)
        v->model()->setData(index, chosen, Qt::EditRole);
}
