#pragma once

#include <QString>
#include <QStringList>

namespace HmiLib2 {

// Until the text formatter's shared device texts are in: the same two texts,
// held here for the info screen.
QString infoDeviceVersionText();
void setInfoDeviceVersionText(const QString &text);
QStringList infoDeviceInterfaceTexts();
void setInfoDeviceInterfaceTexts(const QStringList &texts);

} // namespace HmiLib2
