#pragma once
// What every test of a device screen needs: the display's singletons around
// the python3 responder that plays the runtime, a 320 x 240 display to put
// the screen on, and the block's side of the exchange: values put into the
// HMI area where the screen registered them, answers to the screen's direct
// reads and the writes it sent, decoded by key.

#include "displaysingletons.h"
#include "hmiresponder.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>
#include <QWidget>

#include <memory>

// The block values the fixture answers with, and its log of the screen's
// value writes, as the screen tests' data columns take them.
using Values = QMap<QString, double>;
using Writes = QList<QPair<QString, QVariant>>;
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(Writes)

namespace HmiLib2 {
class HmiAutoScreen;
class HmiAutoScreenCreator;
class HmiEnumPad;
} // namespace HmiLib2

class DeviceScreenFixture
{
public:
    DeviceScreenFixture();
    ~DeviceScreenFixture();

    // Starts the responder and the singletons; the configuration reads the
    // HMI.conf written before (built-in colours without one). Language 1
    // (English) needs a text table of two languages, which it then makes.
    bool start(int language = 0);
    HmiResponder &responder() { return m_responder; }
    DisplaySingletons &display() { return m_display; }
    QString programDirectory() const { return m_display.programDirectory(); }
    void writeConf(const QString &text) { m_display.writeConf(text); }

    // The display area: parent of the screens made here.
    QWidget *displayWidget() { return m_window.get(); }
    // The creator's screen for the block (type, instance) on the display,
    // shown; null when the type has none.
    HmiLib2::HmiAutoScreen *create(int blockType, int instance);
    HmiLib2::HmiAutoScreen *screen() const { return m_screen; }

    // Each key's value into its registers of the HMI area (where the last
    // registrations [6108] put it: 1 register a 16-bit value, 2 a float),
    // then the data client's cyclic read. False, with a warning, for a key
    // that the screen has not registered.
    bool setValues(const QMap<QString, double> &values);
    // The display's cycle, n times: the cyclic read, then the screen's
    // slotScreenCycle().
    void cycle(int n = 1);

    // The screen's direct read [6113] of `key` of the instance answers
    // `value` (float for f, text for t, else 16-bit), before any answer set
    // earlier; an invalid value answers exception 4 (the read fails).
    bool answerRead(const QString &key, const QVariant &value, int count = 1000);
    // The writes [6112] the screen sent since the last clear, in order, as
    // (key, value): two-register values as "<kind><number>f" and a float,
    // others as "<kind><number>s" and an int.
    QList<QPair<QString, QVariant>> valueWrites();
    // The words of each registration [6108] since the last clear of the
    // entries [6106], in order.
    QList<QVector<int>> registrations();
    // The registrations a screen of the instance makes for these keys, in
    // this order, from the area's first register (f keys 2 registers).
    static QList<QVector<int>> registrationsOf(const QStringList &keys, int instance);
    // The text of the screen's label of that object name, "<none NAME>"
    // without one.
    static QString labelText(QWidget *screen, const char *name);
    // A choice pad's entries as "text=value", the current one marked by a
    // leading "*" when asked; the current row stays.
    static QStringList padEntries(HmiLib2::HmiEnumPad *pad, bool markCurrent = false);
    // The choice pad opened last over the screen, null without one.
    static HmiLib2::HmiEnumPad *lastPad(QWidget *screen);
    // Forgets the responder's logs (the registrations are kept).
    bool clearLog();

    // The program generator's side, for the program screens: the program
    // list [6405] as the device answers it (its first text counted from 0),
    // a program text [6406] (program, index) and registers of 40000..59999
    // (the register model; rules of the responder do the rest).
    bool answerProgramList(int count, int firstText);
    bool answerProgramText(int program, int index, const QByteArray &text, int first = 0);
    bool setProgramRegisters(int address, const QVector<int> &words);

private:
    // The registrations in the log applied to those before the last clear.
    QList<QVector<int>> applyLog();

    QList<QVector<int>> m_registrations;

    HmiResponder m_responder;
    // Goes first: the singletons before the responder they speak to.
    DisplaySingletons m_display;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<HmiLib2::HmiAutoScreenCreator> m_creator;
    QPointer<HmiLib2::HmiAutoScreen> m_screen;
    // A language set here sets the default locale too: given back on leaving.
    QLocale m_locale;
    int m_instance = 0;
};
