/*
 * Edits a comment in a small tool window and keeps its text in an escaped single-line form. The
 * caller sets commentText and the wanted size of the edit field; showEvent unescapes the text and
 * fits the dialog to that size. accept writes text and size back to the same fields, while
 * cancelling leaves them as they were.
 */
#include "dialogcomment.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>

namespace {

// The button's text with the style's frame and margins around it, as the
// style sizes a button, but without its minimum width for buttons with text.
int textWidth(const QPushButton *button)
{
    QStyleOptionButton option;
    // initFrom fills in only the general widget state, so the auto-default feature is added by
    // hand before the style is asked for its metrics.
    option.initFrom(button);
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QStyle *style = button->style();
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
                + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, button)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    if (option.features & QStyleOptionButton::AutoDefaultButton)
        width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button);
    return width;
}

} // namespace

DialogComment::DialogComment(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setObjectName(QStringLiteral("DialogComment"));
    resize(174, 70);
    setSizeGripEnabled(true);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAcceptRichText(false);
    QFont font(QStringLiteral("DejaVu Sans"));
    textEdit->setFont(font);
    textEdit->setMinimumHeight(23);
    textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    gridLayout->addWidget(textEdit, 1, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 2, 0);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Esc"));
    // Narrow buttons: as wide as the box is high before any layout, without
    // the icon a platform theme may add, yet never cutting their text.
    const int narrow = buttonBox->height();
    const QList<QAbstractButton *> buttons = buttonBox->buttons();
    for (QAbstractButton *button : buttons) {
        button->setIcon(QIcon());
        // Measured after the text became "Esc" above. With a box height of 30, a fit of 56 fixes
        // the button at 56, while a fit of 26 lets it range from 26 to 30.
        const int fit = textWidth(qobject_cast<QPushButton *>(button));
        button->setMinimumWidth(fit);
        button->setMaximumWidth(qMax(narrow, fit));
    }
    setWindowTitle(tr("Kommentar"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogComment::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogComment::reject);
    QMetaObject::connectSlotsByName(this);
}

QString DialogComment::toEditable(const QString &stored)
{
    QString text = stored;
    // Line breaks go first. A typed "#x000D" is stored as "#x0023x000D"; were "#" restored first,
    // it would turn into "#x000D" and then wrongly into a line break.
    text.replace(QStringLiteral("#x000D"), QStringLiteral("\n"));
    text.replace(QStringLiteral("#x0023"), QStringLiteral("#"));
    return text;
}

QString DialogComment::toStored(const QString &editable)
{
    QString text = editable;
    // "#" has to be escaped before the line breaks, or the "#" of each new "#x000D" would be
    // escaped too. "A", a line break and "B#1" become "A#x000DB#x00231".
    text.replace(QStringLiteral("#"), QStringLiteral("#x0023"));
    text.replace(QStringLiteral("\n"), QStringLiteral("#x000D"));
    return text;
}

void DialogComment::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    textEdit->setPlainText(toEditable(commentText));
    // The dialog grows by what the edit field lacks: at 174 wide with a field of 150, an editWidth
    // of 200 gives 224. The initial 0 shrinks it as far as the layout's minimum allows.
    resize(width() + editWidth - textEdit->width(), height() + editHeight - textEdit->height());
}

void DialogComment::accept()
{
    commentText = toStored(textEdit->toPlainText());
    editWidth = textEdit->width();
    editHeight = textEdit->height();
    QDialog::accept();
}
