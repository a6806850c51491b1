#pragma once

#include "displaysingletons.h"
#include "hmiresponder.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One menu table row as the tests write it.
struct MenuRow
{
    int index;
    int type;
    int key;
    int link;
    int text;
};

// The display's singletons around a responder that plays the runtime, a
// program folder of its own (HMI.conf, plugins/) and the HMI file's tables
// filled directly.
class MenuFixture
{
public:
    MenuFixture();
    ~MenuFixture();
    // Starts the responder and links the display's client to it.
    bool start();
    HmiResponder &responder() { return m_responder; }
    QString programDirectory() const { return m_display.programDirectory(); }
    void writeConf(const QString &text);

    // Menu table of `count` entries (EndNode where no row is given), texts
    // "T<index>" in German for the indexes 0..count + 20.
    static void setMenu(int count, const QList<MenuRow> &rows);

    // Runtime answers, for every request that matches (count times).
    void blockInfo(int instance, int textLibrary, int parameters, int count = 1000);
    // One description, asked for alone (menu rows) or within a block's run.
    static QByteArray info(int typeFlags, int attribute, int textId, const QByteArray &value);
    static QByteArray floatValue(float value);
    static QByteArray wordsValue(int first, int second);
    static QByteArray longValue(qint32 value);
    void valueInfos(int instance, int start, const QList<QByteArray> &infos, int common = 0, int count = 1000);
    void valueInfoFailure(int instance, int start, int n, int count = 1);
    void valueRange(int instance, int number, bool floats, double minimum, double maximum, int count = 1000);
    void enumEntries(int instance, int number, const QList<QPair<int, int>> &entries, int count = 1000);
    void valueText(int instance, int number, const QByteArray &text, int count = 1000);
    // The 6112 writes the display sent since the last clear, as hex.
    QStringList parameterWrites();
    // Values written to register 251, in order.
    QList<int> activeScreenWrites();
    int requestCount(int opcode);

private:
    bool rule(const QList<int> &request, int readCount, const QByteArray &data, int count);
    HmiResponder m_responder;
    // Goes first: the singletons before the responder they speak to.
    DisplaySingletons m_display;
};
