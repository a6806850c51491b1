#pragma once
// The display's text singletons for the tests, settings in a private folder,
// and HMI files with a text table written by the HMI file peer.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace TextsTest {

// Made once per program: the settings folder, then the shared text
// library, the label table with its built-in texts and the language.
void setUpDisplay();
QString settingsFile();
void removeSettings();

// Writes and loads (HmiFile::load) an HMI file whose text table has one
// language per list, the texts by index; an empty text is not entered.
// Pictures: "%1.png" members, number -> PNG file. 0 on success.
int loadTexts(const QList<QStringList> &languages, const QMap<int, QString> &pictures = {});
// `languages` lists of `texts` empty texts each.
QList<QStringList> emptyTexts(int languages, int texts);
// The project file the last loadTexts wrote.
QString lastProject();
// A file without a text table.
int loadWithoutTexts();

// The text peer: its output, trimmed; exit code through the pointer.
QString peer(const QStringList &arguments, int *exitCode = nullptr);

} // namespace TextsTest
