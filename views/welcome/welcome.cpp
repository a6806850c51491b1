/*
 * Turns clicks on links and dropped files into signals, most of which the constructor wires
 * straight to slots of the application object. The recent list comes back through a public slot
 * that refills a fixed row of labels, whose link targets are indexes into that list. A timer first
 * fires after 200 ms and then every 3 s; it enables the links, shows the stored version and opens
 * the page for drops. The file-name signal of a drop is left for the page's owner to connect.
 */
#include "welcome.h"

#include "ui_welcome.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

Welcome::Welcome(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Welcome)
{
    // Also connects the on_..._linkActivated slots by object name, so renaming a label or slot
    // breaks its link without a compile error.
    ui->setupUi(this);
    // Position j shows recent file j, so the order matters.
    recentLabels = {ui->labelOpenRecent01, ui->labelOpenRecent02, ui->labelOpenRecent03,
                    ui->labelOpenRecent04, ui->labelOpenRecent05, ui->labelOpenRecent06,
                    ui->labelOpenRecent07, ui->labelOpenRecent08};

    // The edition's logo; without one (or with something that is no
    // picture) the logo area stays blank.
    ui->labelLogo->setPixmap(qApp->property("oemWelcomeLogoPixmap").value<QPixmap>());
    showVersion();

    // Direct: the results come back through int&, which cannot be queued.
    QObject *app = QCoreApplication::instance();
    // Connected by text: a slot missing in the application object gives only a warning at run
    // time.
    connect(this, SIGNAL(fileNew(int &)), app, SLOT(slotFileNew(int &)), Qt::DirectConnection);
    connect(this, SIGNAL(fileNew()), app, SLOT(slotFileNew()), Qt::DirectConnection);
    connect(this, SIGNAL(fileOpen(int &)), app, SLOT(slotFileOpen(int &)), Qt::DirectConnection);
    connect(this, SIGNAL(dataFromDevice()), app, SLOT(slotDataFromDevice()), Qt::DirectConnection);
    connect(this, SIGNAL(fileOpenRecent(int, int &)), app, SLOT(slotFileOpenRecent(int, int &)),
            Qt::DirectConnection);
    for (QLabel *label : qAsConst(recentLabels))
        connect(label, &QLabel::linkActivated, this, &Welcome::slotLabelOpenRecent_linkActivated);

    QTimer::singleShot(200, this, &Welcome::slotTimeout);
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &Welcome::slotTimeout);
    refreshTimer->start(3000);
}

Welcome::~Welcome()
{
    delete ui;
}

void Welcome::setVersion(const QString &text)
{
    version = text;
}

void Welcome::showVersion()
{
    // Both arguments are filled in together, so a "%1" inside the version is not replaced again.
    ui->labelVersion->setText(QStringLiteral("%1 %2").arg(tr("Version"), version));
}

void Welcome::slotTimeout()
{
    for (QLabel *label : {ui->labelNewProject, ui->labelOpenProject, ui->labelDataFromDevice})
        label->setEnabled(true);
    for (QLabel *label : qAsConst(recentLabels))
        label->setEnabled(true);
    showVersion();
    setAcceptDrops(true);
}

void Welcome::on_labelNewProject_linkActivated(const QString &)
{
    int result = 0;
    emit fileNew(result);
    emit fileNew();
}

void Welcome::on_labelOpenProject_linkActivated(const QString &)
{
    int result = 0;
    emit fileOpen(result);
}

void Welcome::on_labelDataFromDevice_linkActivated(const QString &)
{
    emit dataFromDevice();
}

// The placeholders' targets ("openRecent01") are no number: they ask for
// the first entry.
void Welcome::slotLabelOpenRecent_linkActivated(const QString &link)
{
    int result = 0;
    emit fileOpenRecent(link.toInt(), result);
}

void Welcome::slotUpdateRecentFileNames(const QStringList &files)
{
    recentFiles = files;
    // Hides all labels first, so a shorter list leaves no old entries showing.
    for (QLabel *label : qAsConst(recentLabels))
        label->hide();
    // The cast makes a temporary; qMin() takes references, which would need RecentCount defined
    // outside the class.
    const int shown = qMin(int(RecentCount), recentFiles.size());
    for (int j = 0; j < shown; ++j) {
        // Escaped, so that a path holding "<" or "&" shows as it is.
        recentLabels.at(j)->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::number(j), recentFiles.at(j).toHtmlEscaped()));
        recentLabels.at(j)->show();
    }
}

void Welcome::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void Welcome::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

// One local file opens; anything else (several files, a web address, text)
// is ignored.
void Welcome::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    emit fileOpen(urls.first().toLocalFile());
}
