/*
 * Covers its parent with a message about a missing access level and offers a login. setLevels
 * supplies the two levels and the message, and setLoginVisible chooses between the login and
 * cancel pair and a single OK button. Login opens a number pad whose accepted signal leads to
 * slotPasswordDone, which raises the level in the data client. The box reports through finished, 1
 * after a granted level and 0 after cancel or OK, and then closes. The levels must be set before
 * the login is used, as they decide which codes count.
 */
#include "hmilevelbox.h"

#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmifont.h"
#include "hmilabel.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace HmiLib2 {

class HmiLevelBox::Private
{
public:
    HmiLabel *label = nullptr;
    HmiPictureButton *buttonLogin = nullptr;
    HmiPictureButton *buttonCancel = nullptr;
    HmiPictureButton *buttonOk = nullptr;
    int currentLevel = 0;
    int requiredLevel = 0;
    // Becomes null by itself once the pad is destroyed, which allows the next login.
    QPointer<HmiNumPad> pad;
    bool loginVisible = true;
};

HmiLevelBox::HmiLevelBox(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("HmiLevelBox"));
    // close() also deletes the box, so it must be created with new and not be used after finished.
    setAttribute(Qt::WA_DeleteOnClose);
    // Over the whole parent, wherever the parent sits in its own parent.
    if (parent)
        setGeometry(parent->rect());
    const HmiConfig *config = HmiConfig::instance();

    d->label = new HmiLabel(this);
    d->label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    d->label->setWordWrap(false);
    d->label->setBackgroundColor(Qt::transparent);
    d->label->setGeometry(20, 40, width() - 40, height() - 120);

    HmiFont font(QStringLiteral("DejaVu Sans"), 13, 75, false);
    // Captures font by reference, which is fine because the lambda is called only within this
    // constructor.
    auto button = [this, config, &font](const char *name, const QString &text, const QRect &geometry) {
        auto *b = new HmiPictureButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font);
        b->setText(text);
        b->setFrameColor(config->DialogButtonFrame);
        b->setBackgroundColor(config->DialogButtonFace);
        b->setPressedBackgroundColor(config->DialogButtonFacePressed);
        b->setTextColor(config->DialogButtonText);
        b->setPressedTextColor(config->DialogButtonText);
        b->setDisabledTextColor(config->DisabledText);
        b->setGeometry(geometry);
        return b;
    };
    // The positions are fixed for a parent 320 wide: the pair spans 30 to 290 with a gap of 14,
    // and OK sits in the middle from 110 to 210. OK overlaps the pair, which works because they
    // are never shown together.
    d->buttonLogin = button("buttonLogin", tr("Anmelden"), QRect(30, 145, 123, 45));
    d->buttonCancel = button("buttonCancel", tr("Abbrechen"), QRect(167, 145, 123, 45));
    d->buttonOk = button("buttonOk", tr("OK"), QRect(110, 140, 100, 45));
    connect(d->buttonLogin, &QAbstractButton::released, this, &HmiLevelBox::slotLoginClicked);
    connect(d->buttonCancel, &QAbstractButton::released, this, &HmiLevelBox::slotCancelClicked);
    // OK merely dismisses the message, so it shares the cancel slot and reports 0.
    connect(d->buttonOk, &QAbstractButton::released, this, &HmiLevelBox::slotCancelClicked);
    setLoginVisible(true);
}

HmiLevelBox::~HmiLevelBox()
{
    delete d;
}

void HmiLevelBox::setLevels(int current, int required)
{
    d->currentLevel = current;
    d->requiredLevel = required;
    d->label->setFont(HmiFont(QStringLiteral("DejaVu Sans"), 14, 75, false));
    d->label->setTextColor(HmiConfig::instance()->StandardText);
    d->label->setText(tr("Zugangsebene nicht\nhinreichend.\nAktuelle Ebene = %1\nErforderliche Ebene = %2\n")
                          .arg(current)
                          .arg(required));
}

void HmiLevelBox::setLoginVisible(bool visible)
{
    d->loginVisible = visible;
    d->buttonLogin->setVisible(visible);
    d->buttonCancel->setVisible(visible);
    d->buttonOk->setVisible(!visible);
}

void HmiLevelBox::show()
{
    QWidget::show();
}

void HmiLevelBox::paintEvent(QPaintEvent *)
{
    const HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    // Transparent over the screen below: that stays as it is.
    painter.fillRect(rect(), Qt::transparent);
    // In a parent of 320 x 240 the dialog takes 300 x 180 at (10, 30), with a border of one pixel,
    // a lighter one of five and the face inside.
    QRect frame = rect().adjusted(10, 30, -10, -30);
    painter.fillRect(frame, config->DialogBorder);
    frame.adjust(1, 1, -1, -1);
    painter.fillRect(frame, config->DialogBorderLight);
    frame.adjust(5, 5, -5, -5);
    painter.fillRect(frame, config->DialogBack);
}

// Touches off the buttons stop here, so the screen below stays untouched.
void HmiLevelBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void HmiLevelBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void HmiLevelBox::slotLoginClicked()
{
    // A second touch does nothing while a pad still exists.
    if (d->pad)
        return;
    auto *pad = new HmiNumPad(this);
    d->pad = pad;
    pad->setTitle(tr("Passwort (Aktuell = %1)").arg(d->currentLevel));
    pad->setValue(1, 0, HmiNumPad::Password);
    QStringList passwords;
    // A placeholder no entry of digits can match for every level below the
    // required one, then the codes of the required level and above.
    for (int level = 0; level < qMin(d->requiredLevel, 4); ++level)
        passwords << QStringLiteral("???");
    // Both loops together always give four entries, so the index in the list is the level.
    // Required level 2 gives two placeholders and the codes of 2 and 3; a required level above 3
    // gives placeholders only.
    for (int level = qMax(d->requiredLevel, 0); level <= 3; ++level)
        passwords << QString::number(hmiLevelCode(level));
    pad->setPasswords(passwords);
    pad->show();
    // Queued, so that the slot, which may close this box and with it the pad, runs after the pad
    // has finished sending its signal.
    connect(pad, &HmiNumPad::accepted, this, &HmiLevelBox::slotPasswordDone, Qt::QueuedConnection);
}

void HmiLevelBox::slotCancelClicked()
{
    // Sent before close(), while the box is certain to exist for the receivers.
    emit finished(0);
    close();
}

void HmiLevelBox::slotPasswordDone(const QVariant &, const QVariant &text)
{
    bool ok = false;
    // Read as 64 bits and compared as 64 bits, so a long entry is not cut down to a number that
    // happens to equal a code.
    const qint64 entry = text.toLongLong(&ok);
    if (!ok)
        return;
    // With equal codes the highest matching level is granted, once.
    int granted = -1;
    // The codes are compared again here because the pad hands over only the entered text, not the
    // level it belongs to.
    for (int level = qMax(d->requiredLevel, 0); level <= 3; ++level)
        if (qint64(hmiLevelCode(level)) == entry)
            granted = level;
    // Without a match the box stays open and sends no signal, so the user can try again or cancel.
    if (granted < 0)
        return;
    // The level never drops below the client's base level: with base level 2 and a granted level
    // of 1 it is set to 2.
    if (HmiDataClient *client = HmiDataClient::instance())
        client->setCurrentLevel(qMax(client->baseLevel(), granted));
    emit finished(1);
    close();
}

} // namespace HmiLib2
