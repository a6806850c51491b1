/*
 * Shows the device menu as a list and lets the user walk it, edit parameters and open screens. A
 * menu page is a header entry of the menu table with its rows behind it; a block page is built
 * from what the runtime reports. A timer rebuilds the page on show every 500 ms, so new values and
 * languages appear by themselves. A clicked row's item decides what follows: a number is a menu
 * index, a list is a parameter to edit, whose pad returns to slotEditDone for the write. A stack
 * holds the menu pages to go back to.
 */
#include "hmitreewidget.h"

#include "hmiautoscreen.h"
#include "hmiautoscreencreator.h"
#include "hmienumpad.h"
#include "hmiformattext.h"
#include "hmiheaderwidget.h"
#include "hmilanguage.h"
#include "hmilanguagepad.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmirequests.h"
#include "hmivalueformat.h"
#include "textlibrary2.h"

#include <QDate>
#include <QDebug>
#include <QTime>
#include <QTimer>
#include <QVector>

#include <cmath>
#include <limits>

namespace HmiLib2 {

namespace {

// Value types in the value description's type byte.
enum ValueType { FloatValue = 8, ShortValue = 16, LongValue = 24, EnumValue = 32, TextValue = 56 };
// These share a byte with ValueType: 0x0a is a float that may be switched off.
enum ValueFlag { ReadOnlyFlag = 1, OffAllowedFlag = 2, HiddenFlag = 4 };
constexpr int KindParameter = 1;
constexpr int SelectLanguage = 2;
constexpr int UserScreenKind = 700;
constexpr float SwitchedOff = -32000.0f;
// One enum exchange carries at most this many entries.
constexpr int EnumEntriesMax = 60;

// Keeps the type bits in place to compare with ValueType, unlike HmiValueInfo::type(), which
// shifts them: 0x19 gives 24 here and 3 there.
int valueType(const HmiValueInfo &info) { return info.typeFlags & 0xf8; }

int currentLanguage()
{
    const HmiLanguage *language = HmiLanguage::instance();
    return language ? language->currentLanguage() : 0;
}

QString fileText(int index)
{
    return hmiText(currentLanguage(), index, HmiLanguage::defaultLanguage());
}

QString libraryText(int library, int id)
{
    const TextLibrary2 *texts = TextLibrary2::instance();
    return texts ? texts->text(library, id, currentLanguage()) : QString();
}

bool isLanguageCommand(const MenuEntry *entry)
{
    return entry && entry->type == HmiTreeWidget::Command && entry->link == SelectLanguage;
}

// A float limit of a whole-number value, kept inside int: one beyond it
// (or no number at all) bounds nothing on its side.
int wholeLimit(float value, bool maximum)
{
    // Comparisons with NaN are false, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return maximum ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    // The bound is 2^31 because 2147483647 has no exact float. The lower bound below is itself a
    // valid int, hence the strict comparison there.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(value);
}

// Gives a limit in the type of the edited value, whichever type the runtime sent. A float range of
// 0.5 to 99.9 becomes 0 to 99 for a whole number.
QVariant limit(const HmiValueRange &range, const HmiValueRange::Limit &value, bool asFloat, bool maximum)
{
    const bool floats = (range.type & 0xff) == 1;
    if (asFloat)
        return floats ? value.f : float(value.l);
    return floats ? wholeLimit(value.f, maximum) : value.l;
}

} // namespace

// What Back needs to restore a menu page: title is a text index and page the index of the page's
// header entry.
struct NavigationRecord
{
    int title = 0;
    int page = 0;
    QVariant selected = 0;
    int topRow = 0;
};

class HmiTreeWidget::Private
{
public:
    NavigationRecord current;
    // Non-zero while a block page is on show; cycle uses it to choose between showBlockPage and
    // showMenu.
    int blockInstance = 0;
    // Keeps the back button visible on the bottom page, where the stack is empty.
    bool backAllowed = false;
    QVector<NavigationRecord> stack;
    short blockInfo[7] = {};
    // One description per row of the page on show, and the text of a text
    // value; a failed request leaves a row's entry as it was.
    QVector<HmiValueInfo> infos;
    QVector<QString> texts;
    HmiValueRange limits;
    HmiValueFormat format;
    HmiAutoScreenCreator *creator = nullptr;
    // What the list shows, for the display's tests.
    QStringList rowTexts;
    QList<int> rowEnabled;

    // Grows both lists together and never shrinks them, so a row index valid for one is valid for
    // the other.
    void ensureRows(int rows)
    {
        if (infos.size() < rows) {
            infos.resize(rows);
            texts.resize(rows);
        }
    }
};

HmiTreeWidget::HmiTreeWidget(QWidget *parent)
    : HmiBaseWidget(parent)
    , d(new Private)
{
    d->creator = new HmiAutoScreenCreator(this);
    setTitle(QStringLiteral("HmiTreeWidget"));
    setInfoVisible(false);
    setBackButtonVisible(false);
    setCloseOnBack(false);

    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("HmiTreeTimer"));
    connect(timer, &QTimer::timeout, this, &HmiTreeWidget::cycle);
    timer->start(500);
    // The first refresh comes after 50 ms and from the event loop, so whoever builds the widget
    // can choose a page before it.
    QTimer::singleShot(50, this, &HmiTreeWidget::cycle);

    hmiWriteActiveScreen(0);

    connect(listBox(), &HmiListBox::itemClicked, this, &HmiTreeWidget::slotItemClicked);
    connect(this, &HmiBaseWidget::backButtonClicked, this, &HmiTreeWidget::slotBackButtonClicked);
    if (HmiMainWindow2 *window = mainWindow()) {
        connect(window, &HmiMainWindow2::keyCycle, listBox(), &HmiListBox::slotKeyCycle);
        connect(window, &HmiMainWindow2::keyCycle, headerWidget(), &HmiHeaderWidget::slotKeyCycle);
    }
}

HmiTreeWidget::~HmiTreeWidget()
{
    delete d;
}

QWidget *HmiTreeWidget::createBaseScreen(HmiMainWindow2 *window, int screen)
{
    Q_UNUSED(screen)
    auto *tree = new HmiTreeWidget(window);
    tree->showRoot(4);
    tree->setBackAllowed(false);
    return tree;
}

int HmiTreeWidget::currentPageIndex() const { return d->current.page; }
int HmiTreeWidget::currentBlockInstance() const { return d->blockInstance; }
int HmiTreeWidget::stackDepth() const { return d->stack.size(); }
QStringList HmiTreeWidget::rowTexts() const { return d->rowTexts; }
QList<int> HmiTreeWidget::rowEnabled() const { return d->rowEnabled; }

// List box and mirror lists change together, here and in addRow, so rowTexts and rowEnabled match
// the rows on show.
void HmiTreeWidget::clearRows()
{
    listBox()->clear();
    d->rowTexts.clear();
    d->rowEnabled.clear();
}

void HmiTreeWidget::addRow(const QString &text, const QVariant &item, int enabled)
{
    listBox()->addItem(text, item, enabled);
    d->rowTexts.append(text);
    d->rowEnabled.append(enabled);
}

bool HmiTreeWidget::rootIndex(int root, int &page, int &title) const
{
    const MenuEntry *first = hmiMenuEntry(0);
    if (!first) {
        qDebug().noquote() << "HmiTreeWidget::rootIndex NULL entry";
        return false;
    }
    // Root 0 is the table's first page itself; roots 1 to 4 are entries whose link names the page.
    if (root == 0) {
        page = 0;
        title = first->text;
        return true;
    }
    const MenuEntry *entry = root >= 1 && root <= 4 ? hmiMenuEntry(root) : nullptr;
    if (!entry)
        return false;
    page = entry->link;
    title = entry->text;
    return true;
}

bool HmiTreeWidget::showRoot(int root)
{
    int page = 0;
    int title = 0;
    if (!rootIndex(root, page, title))
        return false;
    showMenu(page, title);
    return true;
}

void HmiTreeWidget::setBackAllowed(bool allowed)
{
    d->backAllowed = allowed;
    setBackButtonVisible(allowed);
}

void HmiTreeWidget::openParameterPage(int instance)
{
    if (findParameterPage(instance)) {
        setBackAllowed(true);
        show();
    } else {
        // No page was found for this instance: the widget removes itself, so the caller must not
        // keep its pointer.
        close();
        deleteLater();
    }
}

static QString valueText(const HmiBaseWidget *widget, const HmiValueInfo &info, const QString &text)
{
    switch (valueType(info)) {
    case FloatValue:
        return info.value.f == SwitchedOff ? QStringLiteral("--") : widget->numberText(info.value.f);
    case ShortValue:
        if (info.attribute == 2)
            return packedDateText(quint16(info.value.w[0]));
        if (info.value.w[0] == qint16(SwitchedOff))
            return QStringLiteral("--");
        return QString::number(info.value.w[0]);
    case LongValue:
        return QString::number(info.value.l);
    case EnumValue:
        if (info.value.w[1] == -1)
            return QStringLiteral("??? %1 ???").arg(info.value.w[0]);
        return libraryText(info.common, info.value.w[1]);
    case TextValue:
        return text;
    default:
        return QString();
    }
}

// The row of a parameter: hidden ones show their name alone, read-only ones
// their value too; neither can be chosen.
void HmiTreeWidget::addParameterRow(const QString &name, const QVariantList &item, int row)
{
    const HmiValueInfo &info = d->infos.at(row);
    if (info.typeFlags & HiddenFlag)
        addRow(name, item, 0);
    else
        addRow(name + QStringLiteral("\n\t") + valueText(this, info, d->texts.at(row)), item,
               (info.typeFlags & ReadOnlyFlag) ? 0 : 1);
}

void HmiTreeWidget::showMenu(int page, int title)
{
    d->current.page = page;
    clearRows();
    const MenuEntry *header = hmiMenuEntry(page);
    if (!header)
        return;
    setTitle(fileText(title));
    // The header's link is its row count: page 10 with link 3 shows entries 11 to 13. A negative
    // one gives an empty page.
    const int rows = qMax(0, int(header->link));
    for (int i = 1; i <= rows; ++i) {
        // A page that runs past the table ends with it.
        const MenuEntry *entry = hmiMenuEntry(page + i);
        if (!entry)
            break;
        const QString name = fileText(entry->text);
        if (entry->type != Parameter) {
            addRow(name, page + i, 1);
            continue;
        }
        const int row = i - 1;
        d->ensureRows(i);
        HmiValueInfo info;
        // For a parameter entry, key is the block instance and link the value number. Each such
        // row costs a request of its own, and a text value a second one.
        if (hmiReadValueInfos(entry->key, KindParameter, entry->link, 1, &info))
            d->infos[row] = info;
        if (valueType(d->infos[row]) == TextValue) {
            char text[64] = {};
            if (hmiReadValueText(entry->key, KindParameter, entry->link, text))
                d->texts[row] = QString::fromUtf8(text);
        }
        addParameterRow(name, QVariantList{entry->key, entry->link, row, name}, row);
    }
    // On a language page the current language's number is taken as the row to select.
    listBox()->setCurrentRow(isLanguageCommand(hmiMenuEntry(page + 1)) ? currentLanguage() : 0);
    // Selection and scroll start anew; slotBackButtonClicked puts its record back after this call.
    d->current = NavigationRecord{title, page, 0, 0};
}

bool HmiTreeWidget::showBlockPage(int instance)
{
    short words[7] = {};
    QVector<HmiValueInfo> infos;
    // words[3] is the number of values; a negative one is refused before it can size the list.
    // These reads go to locals, so when they fail the page on show and blockInstance stay as they
    // were.
    bool ok = hmiReadBlockInfo(instance, words) && words[3] >= 0;
    if (ok) {
        infos.resize(words[3]);
        ok = hmiReadValueInfos(instance, KindParameter, 0, infos.size(), infos.data());
    }
    if (!ok) {
        qDebug().noquote() << "### HmiTreeWidget error requesting valueInfo";
        return false;
    }
    std::copy(words, words + 7, d->blockInfo);
    d->blockInstance = instance;
    d->ensureRows(infos.size());
    clearRows();
    for (int i = 0; i < infos.size(); ++i) {
        d->infos[i] = infos.at(i);
        // Names come from the library in words[2]; enum texts come from the one in the entry's
        // common word.
        const QString name = libraryText(words[2], infos.at(i).textId);
        if (valueType(infos.at(i)) == TextValue) {
            char text[64] = {};
            if (hmiReadValueText(instance, KindParameter, i, text))
                d->texts[i] = QString::fromUtf8(text);
        }
        addParameterRow(name, QVariantList{instance, i, i, name}, i);
    }
    listBox()->setCurrentRow(0);
    // Title and stack are left to the callers, as cycle repeats this call for the same page.
    return true;
}

bool HmiTreeWidget::findParameterPage(int instance)
{
    const MenuEntry *root = hmiMenuEntry(2);
    if (!root)
        return false;
    // Walks the table itself and not the tree of links, from the page of root 2 until an index has
    // no entry.
    for (int i = root->link;; ++i) {
        const MenuEntry *entry = hmiMenuEntry(i);
        if (!entry)
            return false;
        if (entry->type == Count && entry->link > 0) {
            const MenuEntry *next = hmiMenuEntry(i + 1);
            if (next && next->type == Parameter) {
                // Jumps over a page that starts with a parameter: at 20 with link 5 this gives 25,
                // and the loop goes on at 26.
                i += entry->link;
                continue;
            }
        }
        // Nodes with key 0 are passed over, even for instance 0.
        if (entry->type == Node && entry->key != 0 && entry->key == instance) {
            showMenu(entry->link, entry->text);
            return true;
        }
        if (entry->type == Block && entry->key == instance && showBlockPage(instance)) {
            setTitle(fileText(entry->text));
            return true;
        }
    }
}

void HmiTreeWidget::slotItemClicked(QVariant item)
{
    // A parameter is edited before blockInstance is cleared, since the block page it may sit on
    // stays on show.
    if (item.type() == QVariant::List) {
        editValue(item);
        return;
    }
    d->blockInstance = 0;
    const MenuEntry *entry = hmiMenuEntry(item.toInt());
    if (!entry) {
        qDebug() << "other entry types" << item;
        return;
    }
    switch (entry->type) {
    case Parameter:
        return;
    case Command:
        if (entry->link != SelectLanguage)
            break;
        {
            // The key packs two letters, high byte first: 0x6465 is "de" and selects 0, 0x656e is
            // "en" and selects 1. Other codes change nothing, yet the page is still left.
            const QString code = QString(QChar(entry->key >> 8)) + QChar(entry->key & 0xff);
            HmiLanguage *language = HmiLanguage::instance();
            const int wanted = code == QLatin1String("de") ? 0 : code == QLatin1String("en") ? 1 : -1;
            if (language && wanted >= 0 && wanted != language->currentLanguage())
                language->setLanguage(wanted);
            slotBackButtonClicked();
        }
        return;
    case Block:
        if (showBlockPage(entry->key)) {
            // current still describes the menu page, because showBlockPage leaves it alone; pushed
            // now, it brings Back to this row.
            d->current.selected = item;
            d->stack.append(d->current);
            setBackButtonVisible(true);
            setTitle(fileText(entry->text));
        }
        return;
    case Node: {
        const TextLibrary2 *texts = TextLibrary2::instance();
        // When the page behind the node is the language choice and the library brings a list of
        // its own, a pad opens in place of the page and the stack is not touched.
        if (isLanguageCommand(hmiMenuEntry(entry->link + 1)) && texts && !texts->languageMenu().isEmpty()) {
            auto *pad = new HmiLanguagePad(this);
            connect(pad, &HmiEnumPad::accepted, this,
                    qOverload<QVariant, QVariant>(&HmiTreeWidget::slotLanguageDone));
            pad->show();
            return;
        }
        d->current.selected = item;
        // Must be read before showMenu clears the list.
        d->current.topRow = listBox()->firstVisibleRow();
        d->stack.append(d->current);
        showMenu(entry->link, entry->text);
        setBackButtonVisible(true);
        listBox()->setFirstVisibleRow(0);
        return;
    }
    case Screen:
        if (entry->link == UserScreenKind) {
            emit callUserScreen(int(entry->key));
        } else if (HmiAutoScreen *screen = d->creator->create(this, entry->link, entry->key)) {
            screen->setBackButtonVisible(true);
            screen->setInfoVisible(false);
            screen->show();
        }
        return;
    default:
        break;
    }
    qDebug() << "other entry types" << item;
}

void HmiTreeWidget::editValue(const QVariant &item)
{
    const QVariantList list = item.toList();
    if (list.size() < 4)
        return;
    const int instance = list.at(0).toInt();
    const int number = list.at(1).toInt();
    const int row = list.at(2).toInt();
    const QString name = list.at(3).toString();
    if (row < 0 || row >= d->infos.size())
        return;
    const HmiValueInfo info = d->infos.at(row);

    if (valueType(info) == EnumValue) {
        auto *pad = new HmiEnumPad(this);
        pad->setTitle(name);
        HmiEnumEntry entries[EnumEntriesMax];
        // For an enum the attribute is the number of entries, cut to the array: 75 becomes 60.
        const int count = qMin(int(info.attribute), EnumEntriesMax);
        if (hmiReadEnumEntries(instance, KindParameter, number, count, entries)) {
            for (int i = 0; i < count; ++i)
                pad->addItem(libraryText(info.common, entries[i].textId), int(entries[i].value));
        }
        pad->setValue(item, int(info.value.w[0]));
        connect(pad, &HmiEnumPad::accepted, this, &HmiTreeWidget::slotEditDone);
        pad->show();
        return;
    }

    // Cleared so that a failed read leaves zero limits and not those of the value edited before.
    d->limits = HmiValueRange();
    hmiReadValueRange(instance, KindParameter, number, d->limits);
    auto *pad = new HmiNumPad(this);
    pad->setTitle(name);
    switch (valueType(info)) {
    case FloatValue:
        pad->setLimits(limit(d->limits, d->limits.minimum, true, false), limit(d->limits, d->limits.maximum, true, true),
                       info.typeFlags & OffAllowedFlag);
        pad->setValue(item, info.value.f, HmiNumPad::Number);
        break;
    case ShortValue:
    case LongValue:
        pad->setLimits(limit(d->limits, d->limits.minimum, false, false), limit(d->limits, d->limits.maximum, false, true),
                       false);
        pad->setValue(item, valueType(info) == ShortValue ? int(info.value.w[0]) : int(info.value.l),
                      HmiNumPad::Number);
        break;
    case TextValue: {
        char buffer[64] = {};
        hmiReadValueText(instance, KindParameter, number, buffer);
        const QString text = QString::fromUtf8(buffer);
        // The attribute tells the kind of text: 1 address, 2 date, 3 time. Another value has no
        // editor here, and the pad made above is discarded unseen.
        if (info.attribute == 2) {
            pad->setValue(item, d->format.textToDate(text), HmiNumPad::Number);
        } else if (info.attribute == 3) {
            pad->setValue(item, d->format.textToTime(text), HmiNumPad::Number);
        } else if (info.attribute == 1) {
            pad->setValue(item, text, HmiNumPad::Address);
        } else {
            pad->deleteLater();
            return;
        }
        break;
    }
    default:
        break;
    }
    connect(pad, &HmiNumPad::accepted, this, &HmiTreeWidget::slotEditDone);
    pad->show();
}

void HmiTreeWidget::slotEditDone(QVariant item, QVariant value)
{
    const QVariantList list = item.toList();
    if (list.size() < 3)
        return;
    const int instance = list.at(0).toInt();
    const int number = list.at(1).toInt();
    const int row = list.at(2).toInt();
    if (row < 0 || row >= d->infos.size())
        return;
    // The row's description is looked up again, as the pad returns just the item and the value.
    // Results of the writes are not checked; the cycle at the end reads back what the runtime
    // holds.
    switch (valueType(d->infos.at(row))) {
    case FloatValue:
        hmiWriteParameterFloat(instance, number, value.toFloat());
        break;
    case ShortValue:
    case EnumValue:
        hmiWriteParameterShort(instance, number, value.toInt());
        break;
    case LongValue:
        hmiWriteParameterLong(instance, number, value.toInt());
        break;
    case TextValue: {
        QString text = value.toString();
        if (value.type() == QVariant::Date)
            text = d->format.dateText(value.toDate());
        else if (value.type() == QVariant::Time)
            text = d->format.timeText(value.toTime()).left(5);
        hmiWriteParameterText(instance, number, text.toUtf8().constData());
        break;
    }
    default:
        break;
    }
    cycle();
}

void HmiTreeWidget::slotLanguageDone(QVariant item, QVariant value)
{
    Q_UNUSED(item)
    slotLanguageDone(value.toInt());
}

void HmiTreeWidget::slotLanguageDone(int value)
{
    if (HmiLanguage *language = HmiLanguage::instance())
        language->setLanguage(value);
    // Rebuilds the page at once in the new language instead of at the next timer tick.
    cycle();
}

void HmiTreeWidget::slotBackButtonClicked()
{
    if (d->stack.isEmpty()) {
        close();
        deleteLater();
        return;
    }
    const NavigationRecord record = d->stack.takeLast();
    // showMenu resets current and rebuilds the rows, so selection, scroll position and the record
    // itself must follow it.
    showMenu(record.page, record.title);
    listBox()->setCurrentValue(record.selected);
    listBox()->setFirstVisibleRow(record.topRow);
    d->current = record;
    // Without this the next cycle would bring the block page back.
    d->blockInstance = 0;
    setBackButtonVisible(!d->stack.isEmpty() || d->backAllowed);
}

void HmiTreeWidget::cycle()
{
    // The rebuild empties the list and selects a row of its own, so the user's row is kept here
    // and set again after it.
    const int row = listBox()->currentRow();
    if (d->blockInstance)
        showBlockPage(d->blockInstance);
    else
        showMenu(d->current.page, d->current.title);
    listBox()->setCurrentRow(row);
}

} // namespace HmiLib2
