/*
 * Lets the user raise the access level with a code and drop it again. The login button opens a
 * number pad loaded with the codes of the levels; its accepted entry comes back to
 * slotPasswordDone, which finds the level and sets it in the data client. slotUpdate reads the
 * client for the label and the buttons, both on a timer and after each change made here. The level
 * itself is held by the client, not by this screen.
 */
#include "hmipasswordscreen.h"

#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmifont.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace HmiLib2 {

namespace {
// The level is polled, so a change made elsewhere shows up within about half a second.
constexpr int UpdateMs = 500;
// Levels 1 to 3 can be reached by a code.
constexpr int LoginLevels = 3;
} // namespace

class HmiPasswordScreen::Private
{
public:
    QPixmap releasedImage;
    QPixmap pressedImage;
    QLabel *levelLabel = nullptr;
    // The pad deletes itself after closing; the guarded pointer then turns null instead of
    // dangling.
    QPointer<HmiNumPad> pad;
    HmiPictureButton *loginButton = nullptr;
    HmiPictureButton *logoutButton = nullptr;
};

HmiPasswordScreen::HmiPasswordScreen(QWidget *parent)
    : HmiAutoScreen(parent), d(new Private)
{
    setObjectName(QStringLiteral("hmiPasswordScreen"));
    if (parent)
        setGeometry(parent->rect());
    // One page: the header's page buttons stay hidden. The parts lie over
    // it, in screen coordinates.
    createPages(1);

    const HmiConfig *config = HmiConfig::instance();
    // Fixed colours stand in when there is no configuration.
    const QColor text = config ? config->StandardText : QColor(0x09, 0x63, 0x99);
    const QColor disabled = config ? config->DisabledText : QColor(0xa0, 0xa0, 0xa0);
    const QPixmap key(QStringLiteral(":/HmiLib2/images/res/ButtonWidth182Gray.png"));
    if (config) {
        d->releasedImage = tintedButtonPixmap(key, config->ButtonColor, config->ButtonLight);
        d->pressedImage = tintedButtonPixmap(key, config->ButtonColor, config->ButtonLightPressed);
    } else {
        d->releasedImage = d->pressedImage = key;
    }

    d->levelLabel = new QLabel(this);
    d->levelLabel->setGeometry(0, 46, 320, 20);
    d->levelLabel->setAlignment(Qt::AlignCenter);
    if (config)
        d->levelLabel->setFont(config->Numpad);
    d->levelLabel->setStyleSheet(QStringLiteral("QLabel { color : rgb(%1,%2,%3); }")
                                     .arg(text.red()).arg(text.green()).arg(text.blue()));

    const HmiFont font(QStringLiteral("DejaVu Sans"), 14, 75, false);
    auto makeButton = [&](const QString &caption, int top) {
        auto *button = new HmiPictureButton(this);
        button->setPixmap(d->releasedImage);
        button->setPressedPixmap(d->pressedImage);
        button->setGeometry(69, top, 182, 63);
        button->setFont(font);
        button->setText(caption);
        button->setTextColor(text);
        button->setPressedTextColor(text);
        button->setDisabledTextColor(disabled);
        return button;
    };
    d->loginButton = makeButton(tr("Anmelden"), 80);
    d->logoutButton = makeButton(tr("Abmelden"), 160);
    connect(d->loginButton, &HmiPictureButton::buttonReleased, this, &HmiPasswordScreen::slotLoginClicked);
    connect(d->logoutButton, &HmiPictureButton::buttonReleased, this, &HmiPasswordScreen::slotLogoutClicked);

    // As a child of the screen the timer ends with it, so slotUpdate can't run on a deleted
    // screen.
    auto *timer = new QTimer(this);
    timer->setInterval(UpdateMs);
    connect(timer, &QTimer::timeout, this, &HmiPasswordScreen::slotUpdate);
    timer->start();
}

HmiPasswordScreen::~HmiPasswordScreen()
{
    delete d;
}

QLabel *HmiPasswordScreen::levelLabel() const { return d->levelLabel; }
HmiPictureButton *HmiPasswordScreen::loginButton() const { return d->loginButton; }
HmiPictureButton *HmiPasswordScreen::logoutButton() const { return d->logoutButton; }
HmiNumPad *HmiPasswordScreen::pad() const { return d->pad; }

void HmiPasswordScreen::show()
{
    HmiAutoScreen::show();
    // Refreshes at once instead of waiting for the first timer tick.
    slotUpdate();
}

void HmiPasswordScreen::slotLoginClicked(QString)
{
    auto *pad = new HmiNumPad(this);
    d->pad = pad;
    pad->setTitle(tr("Passwort"));
    // Mode 4 is Password. The value must be a whole-number type such as this int 0, since the pad
    // checks passwords only for those types; the 1 is just handed back.
    pad->setValue(1, 0, 4);
    QStringList codes;
    // The pad compares texts, so the codes are passed in decimal without leading zeros.
    for (int level = 1; level <= LoginLevels; ++level)
        codes.append(QString::number(hmiLevelCode(level)));
    pad->setPasswords(codes);
    pad->show();
    // Queued, so the level changes only after the pad has finished its own close and signal.
    connect(pad, &HmiNumPad::accepted, this, &HmiPasswordScreen::slotPasswordDone, Qt::QueuedConnection);
}

void HmiPasswordScreen::slotLogoutClicked(QString)
{
    // Logging out returns to the base level, which need not be 0.
    if (HmiDataClient *client = HmiDataClient::instance())
        client->setCurrentLevel(client->baseLevel());
    slotUpdate();
}

void HmiPasswordScreen::slotUpdate()
{
    const HmiDataClient *client = HmiDataClient::instance();
    if (!client)
        return;
    const int current = client->currentLevel();
    const bool flag = client->levelFlag();
    d->levelLabel->setText(QStringLiteral("%1 = %2").arg(tr("Aktuelle Ebene")).arg(current));
    d->loginButton->setVisible(!flag);
    // Logout appears only when there is something to give up: with base level 1 and current level
    // 3 it shows, at level 1 it does not.
    d->logoutButton->setVisible(client->baseLevel() < current && !flag);
}

// With equal codes the highest matching level is granted, once.
void HmiPasswordScreen::slotPasswordDone(QVariant, QVariant text)
{
    HmiDataClient *client = HmiDataClient::instance();
    bool ok = false;
    // The pad sends an int, or a 64-bit number for codes beyond int; this reads both.
    const qlonglong entry = text.toLongLong(&ok);
    if (client && ok) {
        // The pad reports only the entry, not its level, so the codes are searched again. If
        // levels 1 and 3 share a code, the loop ends with 3.
        int granted = 0;
        for (int level = 1; level <= LoginLevels; ++level) {
            if (entry == qlonglong(hmiLevelCode(level)))
                granted = level;
        }
        if (granted > 0)
            client->setCurrentLevel(qMax(client->baseLevel(), granted));
    }
    slotUpdate();
}

} // namespace HmiLib2
