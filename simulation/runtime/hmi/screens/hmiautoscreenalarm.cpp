/*
 * Shows the four alarm states of one block and sends acknowledgements back. setInstance registers
 * eight values with the data client and fills in the line texts; each slotScreenCycle then reads
 * the first four entries and updates state and picture. A line's quitAlarm signal leads to
 * slotQuitAlarm, which writes to the second four. The registration order ties these steps
 * together, because later access is by entry number alone.
 */
#include "hmiautoscreenalarm.h"

#include "hmialarmstate.h"
#include "hmidataclient.h"
#include "hmilanguage.h"
#include "hmirequests.h"
#include "textlibrary2.h"

#include <QtMath>

namespace HmiLib2 {

namespace {

// ALARML's internal variables: the four states first, the four acknowledge
// variables after them; entry k of the HMI area is variable k.
constexpr int InternalKind = 2;
constexpr int FloatSize = 2;
constexpr int FirstQuitEntry = 4;

} // namespace

HmiAutoScreenAlarm::HmiAutoScreenAlarm(QWidget *parent)
    : HmiAutoScreen(parent)
{
    // The order is the state number, since slotScreenCycle indexes the loaded images directly with
    // the state: state 2 shows AlarmActive.png.
    static const char *const images[AlarmCount] = {
        ":/HmiLib2/images/res/AlarmNone.png", ":/HmiLib2/images/res/AlarmWait.png",
        ":/HmiLib2/images/res/AlarmActive.png", ":/HmiLib2/images/res/AlarmActiveAcknowledged.png"};
    for (int i = 0; i < AlarmCount; ++i) {
        m_lines[i] = new HmiAlarmState(this);
        m_lines[i]->setObjectName(QStringLiteral("alarm%1").arg(i));
        m_lines[i]->setGeometry(7, 45 + 48 * i, 306, 42);
        connect(m_lines[i], &HmiAlarmState::quitAlarm, this, &HmiAutoScreenAlarm::slotQuitAlarm);
        m_stateImages[i].load(QLatin1String(images[i]));
    }
}

HmiAutoScreenAlarm::~HmiAutoScreenAlarm()
{
    // The lines go after this body: they must not point at freed images.
    for (HmiAlarmState *line : m_lines)
        line->setStatePixmap(nullptr);
}

void HmiAutoScreenAlarm::setInstance(int instance)
{
    HmiAutoScreen::setInstance(instance);
    HmiDataClient *client = HmiDataClient::instance();
    if (client) {
        // Earlier entries are dropped first because slotScreenCycle expects this screen's states
        // at entries 0 to 3.
        client->clearAllCommEntries();
        for (int k = 0; k < 2 * AlarmCount; ++k)
            client->addCommEntry(instance, InternalKind, FloatSize, k);
    }
    const TextLibrary2 *texts = TextLibrary2::instance();
    const HmiLanguage *language = HmiLanguage::instance();
    const int current = language ? language->currentLanguage() : 0;
    for (int i = 0; i < AlarmCount; ++i) {
        QString text = texts ? texts->textParameter(instance, i, current) : QString();
        // The block text is requested only when the text library has none; if that request fails,
        // the text is cleared so that nothing partial is shown.
        if (text.isEmpty() && !hmiRequestBlockText(instance, i, text))
            text.clear();
        m_lines[i]->setIndex(i);
        m_lines[i]->setText(text);
    }
}

void HmiAutoScreenAlarm::slotScreenCycle()
{
    const HmiDataClient *client = HmiDataClient::instance();
    for (int i = 0; i < AlarmCount; ++i) {
        const float value = client ? client->entryValue(i) : 0.0f;
        // The fraction dropped; a value no int holds is no state either.
        const int state = qIsFinite(value) && qAbs(value) < 1.0e9f ? int(value) : -1;
        m_lines[i]->setState(state);
        // The range check guards the array access. A value of 2.9 becomes state 2 and gets its
        // image; NaN becomes -1 and gets none.
        m_lines[i]->setStatePixmap(state >= 0 && state < AlarmCount ? &m_stateImages[state] : nullptr);
    }
}

void HmiAutoScreenAlarm::slotQuitAlarm(int index)
{
    // Acknowledging alarm 2 writes 1 to entry 6, four places above its state.
    if (index >= 0 && index < AlarmCount)
        hmiWriteHmiAreaFloat(FirstQuitEntry + index, 1.0f);
}

} // namespace HmiLib2
