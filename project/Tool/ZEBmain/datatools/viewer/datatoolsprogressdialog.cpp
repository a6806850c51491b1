#include "datatoolsprogressdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

struct ProgressDialog::Private
{
    QGridLayout *gridLayout = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *labelMessages = nullptr;
    QTextEdit *editMessages = nullptr;
    bool result = false;

    QPushButton *ok() const { return buttonBox->button(QDialogButtonBox::Ok); }
    QPushButton *cancel() const { return buttonBox->button(QDialogButtonBox::Cancel); }
};

// Without a window type among the flags QDialog adds Qt::Dialog itself, so
// the dialog stays a window even with a parent.
ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint)
    , d(new Private)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProgressDialog"));
    resize(364, 280);
    setWindowTitle(tr("Laden"));

    d->gridLayout = new QGridLayout(this);
    d->progressBar = new QProgressBar(this);
    d->gridLayout->addWidget(d->progressBar, 0, 0);
    d->labelMessages = new QLabel(tr("Meldungen:"), this);
    d->gridLayout->addWidget(d->labelMessages, 1, 0);
    d->editMessages = new QTextEdit(this);
    d->editMessages->setReadOnly(true);
    d->editMessages->setAcceptRichText(true);
    QFont font = d->editMessages->font();
    font.setPointSize(10);
    d->editMessages->setFont(font);
    d->gridLayout->addWidget(d->editMessages, 2, 0);
    d->buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    d->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    d->gridLayout->addWidget(d->buttonBox, 3, 0);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &ProgressDialog::reject);

    // Busy until the job reports a range; nothing to press until it ends.
    d->progressBar->setRange(0, 0);
    d->ok()->setEnabled(false);
    d->cancel()->setVisible(false);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::connectToThread(QObject *worker)
{
    connect(worker, SIGNAL(signalProgressRange(int,int)), this, SLOT(slotProgressRange(int,int)),
            Qt::QueuedConnection);
    connect(worker, SIGNAL(signalProgressValue(int)), this, SLOT(slotProgressValue(int)), Qt::QueuedConnection);
    connect(worker, SIGNAL(signalProgressStep(int)), this, SLOT(slotProgressStep(int)), Qt::QueuedConnection);
    connect(worker, SIGNAL(signalProgressText(QString)), this, SLOT(slotProgressText(QString)),
            Qt::QueuedConnection);
    connect(worker, SIGNAL(signalDone(bool)), this, SLOT(slotDone(bool)), Qt::QueuedConnection);
}

int ProgressDialog::exec()
{
    // Bound to this dialog: a dialog destroyed before it fires never starts
    // its job.
    QTimer::singleShot(200, this, &ProgressDialog::slotStarted);
    return QDialog::exec();
}

void ProgressDialog::clear()
{
    d->progressBar->setRange(0, 0);
    d->progressBar->setValue(0);
    d->editMessages->clear();
    d->ok()->setEnabled(false);
    d->cancel()->setEnabled(false);
}

// Escape and the window's close request both end up here: the job cannot be
// cancelled, so the dialog stays.
void ProgressDialog::reject()
{
}

void ProgressDialog::slotProgress(qint64 currentValue, qint64 maxValue)
{
    d->progressBar->setRange(0, static_cast<int>(maxValue));
    d->progressBar->setValue(static_cast<int>(currentValue));
}

void ProgressDialog::slotProgressRange(int minValue, int maxValue)
{
    d->progressBar->setRange(minValue, maxValue);
    d->progressBar->setValue(minValue);
}

void ProgressDialog::slotProgressValue(int value)
{
    d->progressBar->setValue(value);
}

void ProgressDialog::slotProgressStep(int value)
{
    d->progressBar->setValue(d->progressBar->value() + value);
}

void ProgressDialog::slotProgressText(QString text)
{
    d->editMessages->append(text);
}

// Workers send a command and later its outcome as two raw texts that belong
// on one line; the texts carry the workers' own markup, so they go in as they
// are (text from a peer is escaped by the worker that sends it).
void ProgressDialog::slotProgressRawText(QString text)
{
    QString html = d->editMessages->toHtml();
    const int end = html.lastIndexOf(QLatin1String("</p>"), -1, Qt::CaseInsensitive);
    if (end > 0) {
        html.insert(end, text);
        d->editMessages->setHtml(html);
    } else {
        d->editMessages->setPlainText(d->editMessages->toPlainText() + text);
    }
}

void ProgressDialog::slotProgressSuccess(QString text)
{
    d->editMessages->append(QStringLiteral("<b><font color=\"#00AA00\">%1</font></b><br>").arg(text));
}

void ProgressDialog::slotProgressError(QString text)
{
    d->editMessages->append(QStringLiteral("<b><font color=\"#CC0000\">%1</font></b><br>").arg(text));
}

void ProgressDialog::slotDone(bool success)
{
    d->result = success;
    d->ok()->setEnabled(true);
    d->cancel()->setEnabled(false);
    if (success)
        QTimer::singleShot(100, this, &ProgressDialog::slotAutoClose);
}

bool ProgressDialog::communicationResult() const
{
    return d->result;
}

void ProgressDialog::slotStarted()
{
    emit started();
}

void ProgressDialog::slotAutoClose()
{
    accept();
}
