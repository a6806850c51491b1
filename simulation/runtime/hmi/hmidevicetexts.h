#pragma once

#include <QString>
#include <QStringList>

namespace HmiLib2 {

// The device texts that the display's texts can show through "%{VERSION}"
// and "%{INTERFACE1}" … "%{INTERFACE3}". Empty until the info screen has read
// the device information; process-wide, GUI thread only.
QString deviceVersionText();
void setDeviceVersionText(const QString &text);

// At most three texts, one per network interface; more are dropped.
QStringList deviceInterfaceTexts();
void setDeviceInterfaceTexts(const QStringList &texts);

} // namespace HmiLib2
