/*
 * Shows one user screen at a time, built from the element table, and ties its controls to device
 * values. showScreen() drops the old controls and bindings, creates the new controls and lets
 * readRows() fill their property rows and register comm entries. updateScreen() then feeds device
 * values into the rows by entry number, while the press and release slots write outputs, open pads
 * or lead to other screens. The current control is remembered for the pad's answer, which counts
 * only while that control still belongs to the screen. Menu, block and program screens opened on
 * top cause a rebuild when they are destroyed.
 */
#include "hmiuserwidget.h"

#include "hmiautoscreen.h"
#include "hmiautoscreencreator.h"
#include "hmidataclient.h"
#include "hmicontrollibrary.h"
#include "hmielementreader.h"
#include "hmienumpad.h"
#include "hmifont.h"
#include "hmiformattext.h"
#include "hmilanguage.h"
#include "hmilanguagepad.h"
#include "hmilevelbox.h"
#include "hmimainwindow2.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipasswordscreen.h"
#include "hmipicturelist.h"
#include "hmiprogramselectwidget.h"
#include "hmirecords.h"
#include "hmirequests.h"
#include "hmitreewidget.h"
#include "hmivalueformat.h"

#include <QDebug>
#include <QPainter>

#include <cmath>
#include <limits>

namespace HmiLib2 {

namespace {

// An element of this type stops showScreen(), and a screen that begins with it does not count as a
// user screen in hmiUserScreensExist().
constexpr int SystemElement = 799;
// The kind in a ScreenOutput row that makes its target a user screen number.
constexpr int UserScreenKind = 700;
// Both names are compared with a control's objectName() on release to choose the pad.
const char *const LanguageControl = "HmiControlClass::HmcLanguage";
const char *const SelectControl = "HmiControlClass::HmcSelect";

// The controls ask for the picture of the display language, whatever name.
QVariant controlValue(const char *)
{
    return hmiLanguageFlagValue(nullptr);
}

// Without a client the level is 0, so in a password mode above 0 a control with level2() of 1 or
// more is refused.
int currentLevel()
{
    const HmiDataClient *client = HmiDataClient::instance();
    return client ? client->currentLevel() : 0;
}

// A binding of (instance, code): code bits 0..11 the number, 12..14 the
// kind (0 stands for 2). -1 when either is negative or the client refuses.
int commEntry(int instance, int code, int size)
{
    HmiDataClient *client = HmiDataClient::instance();
    if (!client || instance < 0 || code < 0)
        return -1;
    // Code 0x3005 gives kind 3 and number 5, code 0x0005 gives kind 2 and number 5; bits from 15
    // up are ignored.
    int kind = (code >> 12) & 7;
    if (kind == 0)
        kind = 2;
    return client->addCommEntry(instance, kind, size, code & 0xfff);
}

// A value that does not convert reads as 0 with ok false. Since 0 is also a valid entry number,
// callers have to test ok and not just the number.
int intRole(const HmiControlClass *control, int row, int role, bool *ok)
{
    return control->propertyData(row, role).toInt(ok);
}

QString lookup(int index)
{
    // Asked anew for each text, so that refreshTexts() picks up a changed language; without a
    // language object language 0 is used.
    const HmiLanguage *language = HmiLanguage::instance();
    const int current = language ? language->currentLanguage() : 0;
    return QString::fromUtf8(hmiTextLookup(current, index, HmiLanguage::defaultLanguage()));
}

// The device's value of a time, its fraction cut off. Values no int holds
// are held at its limits and a value that is no number is 0: converting
// them as they stand is undefined.
int wholeSeconds(float value)
{
    if (std::isnan(value))
        return 0;
    // The int maximum rounds up to 2147483648 as a float, hence >= and not >: that value itself no
    // longer fits. The next float below, 2147483520, does.
    if (value >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// ScreenOutput is left out on purpose: its roles hold a kind and a target, which must not be used
// as entry numbers.
bool isOutput(int type)
{
    return type == HmiControlClass::AOutput || type == HmiControlClass::DOutput;
}

} // namespace

class HmiUserWidget::Private
{
public:
    QColor background = QColor(128, 128, 128);
    // Picture number from the screen's header; 0 or less paints the plain background colour.
    int picture = 0;
    // Screen numbers count from 1, and 0 means none yet; the element tables count from 0, hence
    // the many `- 1`.
    int current = 0;
    int previous = 0;
    // Each control with the 1-based element it was built from.
    QList<QPointer<HmiControlClass>> controls;
    // Runs parallel to controls, index by index: both lists must be appended to and cleared
    // together.
    QList<int> elements;
    // Set by showScreen() and cleared by the next updateScreen(), which also loads the outputs'
    // set values through their output entries.
    bool firstCycle = false;
    // The control whose pad or target is being handled. Pads hand back just the row number, so the
    // slots for their answers take the control from here.
    QPointer<HmiControlClass> currentControl;
    // The level prompt on show, null when there is none; keeps a second one from opening over it.
    QPointer<HmiLevelBox> levelBox;
    // Made without parent; block screens it makes are children of this one.
    HmiAutoScreenCreator creator;

    // Reads the element's values into rows 2.. of the control. Without
    // `bind` only texts are stored and nothing is registered.
    static void readRows(HmiControlClass *control, int screen, int element, bool bind);
    bool owns(HmiControlClass *control) const;
    void writeOutput(int entry, const QVariant &value);
    // Writes 0 to the digital outputs from row `first` on of a momentary
    // control.
    void endMomentaryOutputs(HmiControlClass *control, int first);
};

void HmiUserWidget::Private::readRows(HmiControlClass *control, int screen, int element, bool bind)
{
    // The reader goes through the element's words in order. Each case therefore has to take its
    // words even when `bind` is false, or the rows after it would read the wrong ones.
    HmiElementReader reader;
    reader.reset(screen, element);
    const int rows = control->model.rowCount();
    for (int row = 2; row < rows; ++row) {
        // Starts as unbound: the slots write to entries of 0 and up, so a row that gets no output
        // below stays without effect.
        if (bind)
            control->setPropertyData(row, -1, HmiControlClass::OutputRole);
        const int type = control->propertyData(row, HmiControlClass::TypeRole).toInt();
        switch (type) {
        case HmiControlClass::Header:
            // A heading row has no words in the element, so nothing is read.
            break;
        case HmiControlClass::Enum:
        case HmiControlClass::Short: {
            const int value = reader.nextWord();
            if (bind)
                control->setPropertyData(row, value, HmiControlClass::ValueRole);
            break;
        }
        case HmiControlClass::Long: {
            const int value = reader.nextLong();
            if (bind)
                control->setPropertyData(row, value, HmiControlClass::ValueRole);
            break;
        }
        case HmiControlClass::Float: {
            const float value = reader.nextFloat();
            if (bind)
                control->setPropertyData(row, value, HmiControlClass::ValueRole);
            break;
        }
        case HmiControlClass::String:
            control->setPropertyData(row, lookup(reader.nextWord()), HmiControlClass::ValueRole);
            break;
        case HmiControlClass::StringList: {
            QStringList texts;
            // The count comes first, then one text number each: the words 2, 15, 16 give the texts
            // 15 and 16.
            const int count = reader.nextWord();
            for (int i = 0; i < count; ++i)
                texts.append(lookup(reader.nextWord()));
            control->setPropertyData(row, texts, HmiControlClass::ValueRole);
            break;
        }
        case HmiControlClass::Color: {
            const QColor color = reader.nextColor();
            if (bind)
                control->setPropertyData(row, color, HmiControlClass::ValueRole);
            break;
        }
        case HmiControlClass::Font: {
            // Taken before the `bind` test, so that the reader moves on in a text refresh too.
            const int index = reader.nextWord();
            if (!bind)
                break;
            // Qt 4 (10 fields) and Qt 5 (11 and more) texts both parse.
            QFont font;
            // Font descriptions are looked up under language 0, not under the display language.
            if (font.fromString(QString::fromUtf8(hmiTextLookup(0, index, 0)))) {
                // A font given in pixels reports a point size of -1 and keeps its size; one given
                // in points is converted to pixels.
                if (font.pointSize() > 0)
                    font.setPixelSize(HmiFont::toPixelSize(font.pointSize()));
                control->setPropertyData(row, font, HmiControlClass::FontRole);
            } else {
                qDebug() << "### font text" << index;
            }
            break;
        }
        case HmiControlClass::Image: {
            const int number = reader.nextWord();
            if (!bind)
                break;
            HmiPictureList *pictures = HmiPictureList::instance();
            // Without a picture list the row gets an empty pixmap rather than keeping an old one.
            control->setPropertyData(row, pictures ? pictures->pixmap(number) : QPixmap(),
                                     HmiControlClass::ImageRole);
            break;
        }
        case HmiControlClass::AInput:
        case HmiControlClass::DInput:
        case HmiControlClass::AOutput:
        case HmiControlClass::DOutput: {
            // The instance comes before the code in the element; swapping the two reads would bind
            // the wrong value.
            const int instance = reader.nextWord();
            const int code = reader.nextWord();
            if (!bind)
                break;
            const bool analog = type == HmiControlClass::AInput || type == HmiControlClass::AOutput;
            const int entry = commEntry(instance, code, analog ? 2 : 1);
            // An output gets the same entry in both roles: updateScreen() reads its value through
            // the input role, and the slots write through the output role. A refused binding is
            // stored as -1.
            control->setPropertyData(row, entry, HmiControlClass::InputRole);
            if (isOutput(type))
                control->setPropertyData(row, entry, HmiControlClass::OutputRole);
            break;
        }
        case HmiControlClass::ScreenOutput: {
            const int kind = reader.nextWord();
            const int target = reader.nextWord();
            if (bind) {
                // These two roles are reused here: output holds the kind and input the target, and
                // slotPasswordDone() reads them back that way.
                control->setPropertyData(row, kind, HmiControlClass::OutputRole);
                control->setPropertyData(row, target, HmiControlClass::InputRole);
            }
            break;
        }
        default:
            // No words are taken for an unknown type, and the walk goes on with the next row.
            if (bind)
                qDebug() << "### error in type" << type;
            break;
        }
    }
}

// Compares addresses without touching the control, so it can be asked about one that is already
// gone. The queued press and release signals need this: a screen change may come between the
// signal and its slot.
bool HmiUserWidget::Private::owns(HmiControlClass *control) const
{
    if (!control)
        return false;
    for (const QPointer<HmiControlClass> &c : controls) {
        if (c.data() == control)
            return true;
    }
    return false;
}

void HmiUserWidget::Private::writeOutput(int entry, const QVariant &value)
{
    if (HmiDataClient *client = HmiDataClient::instance())
        client->writeEntryValue(entry, value);
}

void HmiUserWidget::Private::endMomentaryOutputs(HmiControlClass *control, int first)
{
    // A negative state marks a momentary control, which gets 1 on press and 0 on release. A state
    // of 0 or more is itself the value written on press and must stay.
    if (control->state() >= 0)
        return;
    // A write waits for its answer with events running: the control may go.
    const QPointer<HmiControlClass> guard(control);
    for (int row = first; guard && row < control->model.rowCount(); ++row) {
        if (control->propertyData(row, HmiControlClass::TypeRole).toInt() != HmiControlClass::DOutput)
            continue;
        bool ok = false;
        const int o = intRole(control, row, HmiControlClass::OutputRole, &ok);
        if (ok && o >= 0)
            writeOutput(o, 0);
    }
}

HmiUserWidget::HmiUserWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setHeaderVisible(false);
    setInfoVisible(false);
    setListBoxVisible(false);
    if (parent)
        setGeometry(parent->rect());
}

HmiUserWidget::~HmiUserWidget()
{
    // Screens opened over this one go with it: their end must not rebuild it.
    for (QObject *child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // The base class deletes the child widgets after this destructor, when d is gone; a destroyed
    // signal still connected would then call childDestroyed() on it.
    delete d;
}

// Takes a number from 1 to the screen count. Returns 0 for a number out of range, which leaves the
// present screen alone, and 0 when a system element ends the build; otherwise 1.
int HmiUserWidget::showScreen(int screen)
{
    if (screen < 1 || screen > hmiScreenCount())
        return 0;
    // With screen 3 on show and 2 before it, going back to 2 makes 3 the previous one, so going
    // back again returns to 3.
    d->previous = d->current;
    d->current = screen;
    for (const QPointer<HmiControlClass> &control : qAsConst(d->controls)) {
        if (control) {
            // Closing a pressed control reports a release, but through a queued connection: by
            // then the list is empty and owns() turns it away.
            control->close();
            // Deleted later because slotControlReleased() may be further up the call chain, still
            // holding one of these controls.
            control->deleteLater();
        }
    }
    d->controls.clear();
    d->elements.clear();
    d->currentControl = nullptr;
    // Must come before readRows() registers the new bindings, or they would be cleared along with
    // the old ones.
    if (HmiDataClient *client = HmiDataClient::instance())
        client->clearAllCommEntries();
    d->firstCycle = true;

    HmiElementReader header;
    // Element 0 is the screen's header: the background colour, then the picture number. The real
    // elements start at 1.
    header.reset(screen - 1, 0);
    d->background = header.nextColor();
    d->picture = header.nextWord();

    HmiControlLibrary *library = HmiControlLibrary::instance();
    const int count = hmiScreenElementCount(screen - 1);
    for (int e = 1; e <= count; ++e) {
        const int type = hmiScreenElementType(screen - 1, e - 1);
        // Leaves without reporting the screen as active.
        if (type == SystemElement)
            return 0;
        HmiControlClass *control = library ? library->createControl(type, this) : nullptr;
        // An element type the library cannot make is skipped, and the rest of the screen is still
        // built.
        if (!control)
            continue;
        d->controls.append(control);
        // Keeps the element number, as the index in the list falls behind once an element has been
        // skipped.
        d->elements.append(e);
        control->textCallback = &hmiFormatText;
        control->valueCallback = &controlValue;
        Private::readRows(control, screen - 1, e, true);
        control->initialize();
        control->applyGeometry();
        // Queued, so the control's own event handling has returned before a slot runs: a release
        // may replace the whole screen, this control included.
        connect(control, &HmiControlClass::controlPressed, this, &HmiUserWidget::slotControlPressed,
                Qt::QueuedConnection);
        connect(control, &HmiControlClass::controlReleased, this, &HmiUserWidget::slotControlReleased,
                Qt::QueuedConnection);
        connect(control, &HmiControlClass::controlLocked, this, &HmiUserWidget::slotControlLocked,
                Qt::QueuedConnection);
        // Direct, because the slot answers through the `blocked` reference and the control needs
        // that answer when the emit returns.
        connect(control, &HmiControlClass::controlCheckLevel2, this, &HmiUserWidget::slotControlCheckLevel2,
                Qt::DirectConnection);
        control->show();
    }
    hmiWriteActiveScreen(screen);
    update();
    return 1;
}

int HmiUserWidget::currentScreen() const { return d->current; }
int HmiUserWidget::previousScreen() const { return d->previous; }
QColor HmiUserWidget::backgroundColor() const { return d->background; }
int HmiUserWidget::backgroundPicture() const { return d->picture; }
HmiLevelBox *HmiUserWidget::levelBox() const { return d->levelBox; }

// A control destroyed in the meantime stays in the list as a null pointer, so the positions still
// match and callers have to test each one.
QList<HmiControlClass *> HmiUserWidget::controls() const
{
    QList<HmiControlClass *> list;
    for (const QPointer<HmiControlClass> &control : d->controls)
        list.append(control.data());
    return list;
}

QWidget *HmiUserWidget::createOnWindow(HmiMainWindow2 *window, int screen)
{
    // Null tells the caller that there are no user screens to show; otherwise the window is the
    // parent and owns the widget.
    if (!hmiUserScreensExist())
        return nullptr;
    auto *widget = new HmiUserWidget(window);
    widget->show();
    widget->showScreen(screen);
    return widget;
}

void HmiUserWidget::updateScreen(QList<QVariant> data)
{
    const int values = data.size();
    for (const QPointer<HmiControlClass> &control : qAsConst(d->controls)) {
        if (!control)
            continue;
        const int rows = control->model.rowCount();
        for (int row = 0; row < rows; ++row) {
            const int type = control->propertyData(row, HmiControlClass::TypeRole).toInt();
            const bool input = type == HmiControlClass::AInput || type == HmiControlClass::DInput;
            if (!input && !isOutput(type))
                continue;
            bool ok = false;
            const int i = intRole(control, row, HmiControlClass::InputRole, &ok);
            // The list is indexed by entry number. Entry -1 is unbound, and with 3 values entry 3
            // is out of range; in both cases the row keeps its last value.
            if (ok && i >= 0 && i < values)
                control->setPropertyData(row, data.at(i).toFloat(),
                                         input ? HmiControlClass::CurrentRole : HmiControlClass::SetRole);
            if (d->firstCycle && isOutput(type)) {
                const int o = intRole(control, row, HmiControlClass::OutputRole, &ok);
                if (ok && o >= 0 && o < values)
                    control->setPropertyData(row, data.at(o).toFloat(), HmiControlClass::SetRole);
            }
        }
        // Called once per control, after all its rows have their new values.
        control->updateState();
    }
    d->firstCycle = false;
}

// Each control reads the texts of its own element, so an element that made
// no control does not shift the texts of the controls after it.
void HmiUserWidget::refreshTexts()
{
    for (int k = 0; k < d->controls.size(); ++k) {
        HmiControlClass *control = d->controls.at(k);
        if (!control)
            continue;
        // Without `bind` only the texts change: entries, device values, colours and pictures stay
        // as they are.
        Private::readRows(control, d->current - 1, d->elements.at(k), false);
        control->propertiesLoaded();
    }
    update();
}

void HmiUserWidget::slotControlPressed(HmiControlClass *control)
{
    if (!d->owns(control))
        return;
    // Checked again here since the slot runs later than the press, and the level may have changed
    // by then.
    if (hmiPasswordMode() > 0 && currentLevel() < control->level2())
        return;
    const int rows = control->model.rowCount();
    // The lock is tested before each row, not once, as a write lets events run that may change it.
    for (int row = 0; row < rows && !control->isLocked(); ++row) {
        if (control->propertyData(row, HmiControlClass::TypeRole).toInt() != HmiControlClass::DOutput)
            continue;
        bool ok = false;
        const int o = intRole(control, row, HmiControlClass::OutputRole, &ok);
        if (ok && o >= 0) {
            const int state = control->state();
            // A momentary control (state below 0) writes 1 here and its 0 on release; any other
            // control writes its state as it stands.
            d->writeOutput(o, state < 0 ? 1 : state);
        }
    }
}

void HmiUserWidget::slotControlReleased(HmiControlClass *control)
{
    if (!d->owns(control))
        return;
    const QPointer<HmiControlClass> guard(control);
    const int codeLevel = control->level();
    // In password mode 0 a control with a level of its own asks for a number code before it opens
    // a screen. Modes above 0 work with level2() instead.
    const bool withCode = hmiPasswordMode() == 0 && codeLevel > 0;
    const quint32 code = withCode ? hmiLevelCode(codeLevel) : 0;
    // The base reports hiding a pressed control as its release: that is no
    // user's release, so it only ends momentary outputs, as when locked.
    const bool userRelease = !control->isHidden();
    if (control->objectName() == QLatin1String(LanguageControl)) {
        // Hiding the language control must not bring up a pad.
        if (!userRelease)
            return;
        auto *pad = new HmiLanguagePad(this);
        connect(pad, &HmiLanguagePad::accepted, this, &HmiUserWidget::slotLanguageDone);
        pad->show();
        return;
    }
    // Set once the rows after a screen output have been given their 0, so the walk does not write
    // it to them again.
    bool momentaryEnded = false;
    for (int row = 0; guard && row < control->model.rowCount(); ++row) {
        const int type = control->propertyData(row, HmiControlClass::TypeRole).toInt();
        // Worked out per row, since a write may run events that lock the control.
        const bool open = userRelease && !control->isLocked();
        if (open && type == HmiControlClass::ScreenOutput) {
            d->currentControl = control;
            // The walk ends here (a pad, or a new screen whose bindings are
            // new): momentary outputs of later rows end first, or they would
            // stay on.
            if (!momentaryEnded) {
                // Starts after this row because the walk has already dealt with the digital
                // outputs before it.
                d->endMomentaryOutputs(control, row + 1);
                momentaryEnded = true;
            }
            if (withCode) {
                auto *pad = new HmiNumPad(this);
                pad->setTitle(tr("Passwort"));
                pad->setPassword(QString::number(code));
                // The row travels with the pad and comes back in accepted(), which tells
                // slotPasswordDone() which target was meant.
                pad->setValue(row, 0, 4);
                connect(pad, &HmiNumPad::accepted, this, &HmiUserWidget::slotPasswordDone);
                pad->show();
                return;
            }
            // No code is needed, so the target opens at once. After a menu or another screen
            // opened on top, the control is still owned and the walk goes on.
            slotPasswordDone(row, 0);
            // A new screen has new bindings: the old control's rows are done.
            if (!d->owns(control))
                return;
        } else if (open && type == HmiControlClass::AOutput) {
            d->currentControl = control;
            const QVariant value = control->propertyData(row, HmiControlClass::SetRole);
            if (control->objectName() == QLatin1String(SelectControl)) {
                auto *pad = new HmiEnumPad(this);
                pad->setTitle(tr("Auswahl"));
                QList<QVariant> values;
                QStringList texts;
                control->list(values, texts);
                // value() gives an empty text when there are fewer texts than values, where at()
                // would go out of range.
                for (int i = 0; i < values.size(); ++i)
                    pad->addItem(texts.value(i), values.at(i));
                pad->setValue(row, value);
                connect(pad, &HmiEnumPad::accepted, this, &HmiUserWidget::slotEditDone);
                pad->show();
            } else {
                auto *pad = new HmiNumPad(this);
                float minimum = 0;
                float maximum = 0;
                control->range(&minimum, &maximum);
                pad->setLimits(minimum, maximum, false);
                // A time is edited as text made from whole seconds; slotEditDone() turns that text
                // back into seconds.
                if (control->property("isTime").toBool())
                    pad->setValue(row, HmiValueFormat().secondsText(wholeSeconds(value.toFloat())), 3);
                else
                    pad->setValue(row, value.toFloat(), 0);
                connect(pad, &HmiNumPad::accepted, this, &HmiUserWidget::slotEditDone);
                pad->show();
            }
        } else if (type == HmiControlClass::DOutput && !momentaryEnded) {
            // Does not depend on `open`: an output set on press has to return to 0 even if the
            // control was locked or hidden in between.
            bool ok = false;
            const int o = intRole(control, row, HmiControlClass::OutputRole, &ok);
            if (ok && o >= 0 && control->state() < 0)
                d->writeOutput(o, 0);
        }
    }
}

void HmiUserWidget::slotControlLocked(HmiControlClass *control)
{
    // The signal is queued, so a control of a screen that has been replaced gets no message.
    if (!d->owns(control))
        return;
    auto *box = new HmiMessageBox(this);
    box->setText(tr("Element\nist gesperrt."));
    box->setMode(1);
    box->show();
}

void HmiUserWidget::slotControlCheckLevel2(HmiControlClass *control, bool &blocked)
{
    blocked = false;
    if (!control)
        return;
    const int needed = control->level2();
    const int current = currentLevel();
    // In a mode above 0, level 2 with 3 needed blocks and opens the prompt; level 3 passes.
    // Further tries block as well, but leave the open prompt alone.
    if (hmiPasswordMode() > 0 && current < needed) {
        blocked = true;
        if (!d->levelBox) {
            const HmiDataClient *client = HmiDataClient::instance();
            auto *box = new HmiLevelBox(this);
            box->setLevels(current, needed);
            // Without a client the login is offered.
            box->setLoginVisible(!(client && client->levelFlag()));
            d->levelBox = box;
            connect(box, &HmiLevelBox::finished, this, &HmiUserWidget::slotLevelPasswordDone);
            box->show();
        }
    }
}

void HmiUserWidget::slotEditDone(QVariant item, QVariant value)
{
    HmiControlClass *control = d->currentControl;
    // If the screen changed while the pad was open, the edit is dropped: the row would belong to a
    // control that is gone.
    if (!d->owns(control))
        return;
    const int row = item.toInt();
    bool ok = false;
    const int o = intRole(control, row, HmiControlClass::OutputRole, &ok);
    if (!ok)
        return;
    if (!control->property("isTime").toBool()) {
        d->writeOutput(o, value);
        // Shows the new value at once instead of waiting for the next updateScreen().
        control->setPropertyData(row, value, HmiControlClass::SetRole);
        return;
    }
    // A time comes back as its text: its seconds are what the device keeps.
    const int seconds = value.type() == QVariant::String ? timeTextToSeconds(value.toString()) : value.toInt();
    d->writeOutput(o, seconds);
    // Stored as a float, the same type updateScreen() puts there.
    control->setPropertyData(row, float(seconds), HmiControlClass::SetRole);
}

void HmiUserWidget::slotLanguageDone(QVariant, QVariant value)
{
    if (HmiLanguage *language = HmiLanguage::instance())
        language->setLanguage(value.toInt());
}

void HmiUserWidget::slotPasswordDone(QVariant item, QVariant)
{
    // Reached from the password pad or directly from slotControlReleased() when no code is asked,
    // so the control is checked again here.
    HmiControlClass *control = d->currentControl;
    if (!d->owns(control))
        return;
    const int row = item.toInt();
    const int kind = control->propertyData(row, HmiControlClass::OutputRole).toInt();
    const int target = control->propertyData(row, HmiControlClass::InputRole).toInt();
    // Tested first, because 700 would also pass the `kind >= 1` test below and be taken for a
    // block kind.
    if (kind == UserScreenKind) {
        showScreen(target);
    } else if (kind == 0) {
        if (target == -1) {
            // Nothing happens until a second screen has been shown, as previous is still 0.
            if (d->previous >= 1)
                showScreen(d->previous);
        } else if (target >= 1 && target <= 5) {
            openMenu(target);
        } else if (target == 6) {
            qDebug() << "call password dialog";
            auto *screen = new HmiPasswordScreen(this);
            screen->setTitle(tr("Passwort-Ebene"));
            screen->show();
        } else if (target == 7) {
            auto *screen = new HmiProgramSelectWidget(this);
            screen->setBackButtonVisible(true);
            connect(screen, &QObject::destroyed, this, &HmiUserWidget::childDestroyed);
            screen->show();
        }
    } else if (kind >= 1) {
        openBlockScreen(kind, target);
    }
}

// The device menu at root 0, 2, 3, 4 or 1 for the targets 1 to 5.
void HmiUserWidget::openMenu(int target)
{
    // Indexed with target - 1, so target 5 gives root 1. The caller has to keep the target within
    // 1 to 5; slotPasswordDone() does.
    static const int roots[] = {0, 2, 3, 4, 1};
    auto *tree = new HmiTreeWidget(this);
    tree->show();
    tree->setBackAllowed(true);
    if (HmiMainWindow2 *window = mainWindow())
        connect(tree, &HmiTreeWidget::callUserScreen, window, &HmiMainWindow2::slotCallUserScreen);
    // When the menu goes, the current screen is built anew, which registers its bindings again.
    connect(tree, &QObject::destroyed, this, &HmiUserWidget::childDestroyed);
    tree->showRoot(roots[target - 1]);
}

void HmiUserWidget::openBlockScreen(int kind, int instance)
{
    HmiAutoScreen *screen = d->creator.create(this, kind, instance);
    // No screen for this kind and instance: the user screen simply stays on show.
    if (!screen)
        return;
    screen->setBackButtonVisible(true);
    screen->show();
    connect(screen, &QObject::destroyed, this, &HmiUserWidget::childDestroyed);
}

void HmiUserWidget::slotLevelPasswordDone(int)
{
    // The prompt is still emitting finished() when this runs, so it is deleted later; clearing the
    // pointer right away lets the next refused press open a new one.
    if (d->levelBox)
        d->levelBox->deleteLater();
    d->levelBox = nullptr;
}

void HmiUserWidget::childDestroyed()
{
    // A full rebuild with fresh controls and bindings; with no screen shown yet, current is 0 and
    // showScreen() does nothing.
    showScreen(d->current);
}

void HmiUserWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), d->background);
    if (d->picture > 0) {
        // Drawn at its own size from the top left corner; the colour stays visible wherever the
        // picture does not cover it.
        if (HmiPictureList *pictures = HmiPictureList::instance())
            painter.drawPixmap(0, 0, pictures->pixmap(d->picture));
    }
}

bool hmiUserScreensExist()
{
    const int count = hmiScreenCount();
    for (int screen = 0; screen < count; ++screen) {
        // Only the first element of each screen decides: -1 or the system type there rules the
        // screen out, and later elements are not looked at.
        const int type = hmiScreenElementType(screen, 0);
        if (type != -1 && type != SystemElement)
            return true;
    }
    return false;
}

} // namespace HmiLib2
