/*
 * Asks the user a yes/no question over the display and reports the answer through done(). The
 * constructor installs the translation, builds two labels and two buttons and starts a one-second
 * timer; setKind() has to follow, since it alone fills in the question. Both buttons and the
 * expired countdown end in answer(), which lets the first answer through, closes the widget and
 * emits the signal.
 */
#include "hmiusbconfirmwidget.h"

#include "hmifont.h"
#include "hmilabel.h"
#include "hmilanguage.h"
#include "hmipicturebutton.h"
#include "hmisettings.h"

#include <QPainter>
#include <QTimer>
#include <QtDebug>

namespace HmiLib2 {

class HmiUsbConfirmWidget::Private
{
public:
    // Seconds left, lowered by cycle(); its label gets no text before the first tick.
    int countdown = 30;
    QPixmap background;
    HmiLabel *countdownLabel = nullptr;
    HmiLabel *messageLabel = nullptr;
    int kind = 0;
    bool answered = false;
};

namespace {

HmiPictureButton *makeButton(QWidget *parent, const QRect &geometry, const QString &text)
{
    const QColor light(Qt::lightGray);
    auto *button = new HmiPictureButton(parent);
    button->setGeometry(geometry);
    button->setFrameColor(light);
    button->setTextColor(light);
    button->setPressedBackgroundColor(light);
    button->setPressedTextColor(QColor(64, 64, 64));
    button->setFont(HmiFont(QStringLiteral("DejaVu Sans"), 13, 75));
    button->setText(text);
    return button;
}

} // namespace

HmiUsbConfirmWidget::HmiUsbConfirmWidget(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setAttribute(Qt::WA_DeleteOnClose);

    // Read as text: the variant's own conversion cuts numbers beyond int.
    const HmiSettings settings;
    const QVariant saved = settings.value(QStringLiteral("Settings"), QStringLiteral("SimLanguageIndex"), 0);
    bool ok = false;
    // An empty or non-numeric entry leaves ok false and falls back to language 0 below.
    int language = saved.toString().toInt(&ok);
    if (!ok) {
        qDebug().noquote() << "### HmiUsbConfirmWidget:" << settings.fileName() << "[Settings] SimLanguageIndex"
                           << saved.toString() << "is no language number, taken as 0";
        language = 0;
    }
    // Has to run before the first tr() below: the button texts are translated once, here, and are
    // not set again later.
    if (HmiLanguage *hmiLanguage = HmiLanguage::instance())
        hmiLanguage->applyTranslator(language);

    d->background = QPixmap(QStringLiteral(":/HmiLib2/images/res/Frame 320.png"));

    const QColor light(Qt::lightGray);
    d->messageLabel = new HmiLabel(this);
    d->messageLabel->setGeometry(20, 20, 280, 90);
    d->messageLabel->setTextColor(light);
    d->messageLabel->setFont(HmiFont(QStringLiteral("DejaVu Sans"), 12, 75));
    d->messageLabel->setWordWrap(true);

    d->countdownLabel = new HmiLabel(this);
    d->countdownLabel->setGeometry(20, 110, 280, 30);
    d->countdownLabel->setTextColor(light);
    d->countdownLabel->setFont(HmiFont(QStringLiteral("DejaVu Sans"), 10, 75));

    HmiPictureButton *yes = makeButton(this, QRect(70, 150, 80, 40), tr("Ja"));
    yes->setObjectName(QStringLiteral("yesButton"));
    HmiPictureButton *no = makeButton(this, QRect(170, 150, 80, 40), tr("Nein"));
    no->setObjectName(QStringLiteral("noButton"));
    connect(yes, &QPushButton::clicked, this, &HmiUsbConfirmWidget::slotButtonYesClicked);
    connect(no, &QPushButton::clicked, this, &HmiUsbConfirmWidget::slotButtonNoClicked);

    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &HmiUsbConfirmWidget::cycle);
    timer->start();
}

HmiUsbConfirmWidget::~HmiUsbConfirmWidget()
{
    qDebug() << "~HmiUsbConfirmWidget";
    delete d;
}

void HmiUsbConfirmWidget::setKind(int kind)
{
    d->kind = kind;
    d->messageLabel->setText(kind == 1
        ? tr("Auf dem angeschlossenen USB-Stick wurde eine Firmware gefunden.\nSoll die Firmware geladen werden?")
        : tr("Auf dem angeschlossenen USB-Stick wurde ein Projekt gefunden.\nSoll das Projekt geladen werden?"));
}

int HmiUsbConfirmWidget::kind() const
{
    return d->kind;
}

void HmiUsbConfirmWidget::cycle()
{
    // Tick 1 takes 30 and shows [29 s], tick 30 takes 1 and shows [0 s], tick 31 takes 0 and
    // answers no.
    const int c = d->countdown;
    d->countdown = c - 1;
    if (c < 1) {
        answer(false);
        return;
    }
    d->countdownLabel->setText(QStringLiteral("[%1 s]").arg(c - 1));
}

void HmiUsbConfirmWidget::slotButtonYesClicked(bool)
{
    answer(true);
}

void HmiUsbConfirmWidget::slotButtonNoClicked(bool)
{
    answer(false);
}

void HmiUsbConfirmWidget::answer(bool yes)
{
    // One answer only: the close deletes the prompt later, and a tick or a
    // second tap may still arrive before that.
    if (d->answered)
        return;
    // Set before close() and done(), so that code they run finds the prompt answered if it leads
    // back here.
    d->answered = true;
    // WA_DeleteOnClose deletes through the event loop, so the object still exists for the emit
    // below.
    close();
    emit done(yes);
}

void HmiUsbConfirmWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Stretches the picture to the widget's size, whatever its own size is.
    painter.drawPixmap(rect(), d->background);
}

} // namespace HmiLib2
