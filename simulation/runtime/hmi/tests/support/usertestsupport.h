#pragma once
// The display as the tests of user screens need it: the responder playing
// the runtime, the client and data client linked to it, the texts and
// languages, a control library and the HMI file of the test's screens.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVector>

class HmiResponder;

namespace UserTest {

struct Element
{
    int type;
    QList<int> values;
};

struct Screen
{
    QList<int> header;
    QList<Element> elements;
};

// Once per program: settings folder, singletons, responder, and the control
// library lib<library>.so of the build's plug-ins registered as the
// display's window registers it.
void setUpDisplay(const QString &library);
HmiResponder &responder();

// The records of an HMI file with these screens and the test's texts.
QJsonArray screenRecords(const QList<Screen> &screens, int startScreen = 0);
// Writes and loads a project with these records and picture 1; false on a
// failure of the writer or the loader.
bool loadProject(const QJsonArray &records);

// The base level, flag and current level as the runtime reports them.
bool setLevels(int base, int current, bool flag = false);
// The values written to register `address` since the last clear.
QList<int> shortWrites(int address);
// The data of the writes to register 401 whose first word is `opcode`.
QList<QByteArray> commandWrites(int opcode);

// The device's instance number (from 1, in the order the engineering adds
// them [6103]) of the first instance of block `type`; 0 when there is none.
int instanceOfType(const QByteArray &engineering, int type);

} // namespace UserTest
