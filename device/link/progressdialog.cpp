/*
 * Turns the signals of a running device operation into one dialog. clear() comes before each run:
 * it empties the log, disables both buttons and resets the result. While exec() blocks, the
 * progress slots move the bar and append lines; slotDone() then stores the outcome, leaves only OK
 * enabled and may start the timer that accepts the dialog. communicationResult() is read
 * afterwards.
 */
#include "progressdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

struct ProgressDialog::Private
{
    QProgressBar *progressBar = nullptr;
    QLabel *labelMessages = nullptr;
    QTextEdit *editMessages = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QTimer autoCloseTimer;
    bool result = false;
    bool autoClose = true;

    void setButtons(bool ok, bool cancel)
    {
        buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
        buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(cancel);
    }

    // The log is rich text: the worker's texts are shown, never interpreted.
    void append(const QString &html)
    {
        // The user can click or select in the read-only log, and insertHtml() writes at the
        // cursor, replacing a selection. Moving the cursor to the end first keeps new lines last.
        QTextCursor cursor = editMessages->textCursor();
        cursor.movePosition(QTextCursor::End);
        editMessages->setTextCursor(cursor);
        editMessages->insertHtml(html);
        editMessages->ensureCursorVisible();
    }
};

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(tr("Übertragung"));
    resize(364, 280);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    d->progressBar = new QProgressBar(this);
    d->progressBar->setObjectName(QStringLiteral("progressBar"));
    d->labelMessages = new QLabel(tr("Meldungen:"), this);
    d->labelMessages->setObjectName(QStringLiteral("labelMessages"));
    d->editMessages = new QTextEdit(this);
    d->editMessages->setObjectName(QStringLiteral("editMessages"));
    d->editMessages->setReadOnly(true);
    QFont font = d->editMessages->font();
    font.setPointSize(10);
    d->editMessages->setFont(font);
    d->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                        Qt::Horizontal, this);
    d->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(d->progressBar, 0, 0);
    gridLayout->addWidget(d->labelMessages, 1, 0);
    gridLayout->addWidget(d->editMessages, 2, 0);
    gridLayout->addWidget(d->buttonBox, 3, 0);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    d->autoCloseTimer.setSingleShot(true);
    d->autoCloseTimer.setInterval(1500);
    connect(&d->autoCloseTimer, &QTimer::timeout, this, &ProgressDialog::slotAutoClose);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::clear()
{
    // Limits of 0 and 0 make the bar a busy indicator until slotProgressRange() sets real ones.
    // The value must start at 0 because slotProgressStep() adds to what stands there.
    d->progressBar->setRange(0, 0);
    d->progressBar->setValue(0);
    d->editMessages->clear();
    d->setButtons(false, false);
    // A close still pending from the last operation must not end the next one.
    d->autoCloseTimer.stop();
    // The result of an operation that never reports must not be the last one's.
    d->result = false;
}

int ProgressDialog::exec()
{
    setWindowModality(Qt::ApplicationModal);
    activateWindow();
    raise();
    return QDialog::exec();
}

bool ProgressDialog::autoClose() const
{
    return d->autoClose;
}

void ProgressDialog::slotProgressRange(int minValue, int maxValue)
{
    // Cancel, disabled by clear(), becomes usable once the operation reports its range.
    d->buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(true);
    d->progressBar->setRange(minValue, maxValue);
}

void ProgressDialog::slotProgressValue(int value)
{
    d->progressBar->setValue(value);
}

void ProgressDialog::slotProgressStep(int value)
{
    // QProgressBar ignores a value outside its range: at 936 of 1000 a step of 64 fills the bar,
    // while one of 65 would leave it at 936.
    d->progressBar->setValue(d->progressBar->value() + value);
}

void ProgressDialog::slotProgressText(QString text)
{
    d->append(text.toHtmlEscaped() + QLatin1String("<br>"));
}

void ProgressDialog::slotProgressSuccess(QString text)
{
    d->append(QStringLiteral("<b><font color=\"#00AA00\">%1</font></b><br>").arg(text.toHtmlEscaped()));
}

void ProgressDialog::slotProgressError(QString text)
{
    d->append(QStringLiteral("<b><font color=\"#CC0000\">%1</font></b><br>").arg(text.toHtmlEscaped()));
}

void ProgressDialog::slotDone(bool success)
{
    // OK accepts the dialog after a failure too, so the return value of exec() cannot tell the
    // outcome; this flag does.
    d->result = success;
    d->setButtons(true, false);
    // After a failure the dialog stays open with its error lines until the user closes it.
    if (success && d->autoClose)
        d->autoCloseTimer.start();
}

void ProgressDialog::slotSetAutoClose(bool flag)
{
    d->autoClose = flag;
}

bool ProgressDialog::communicationResult() const
{
    // False from clear() until slotDone(true), so a dialog closed before the operation ended reads
    // as a failure.
    return d->result;
}

void ProgressDialog::slotAutoClose()
{
    accept();
}
