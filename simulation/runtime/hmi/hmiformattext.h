#pragma once

#include <QString>

namespace HmiLib2 {

// The text of a control or of the information page: its macros expanded and
// the value printed into its number conversions. Installed as every control's
// text callback.
QString hmiFormatText(const QString &text, float value);

// The text callback the user screens give their controls
// (HmiControlClass::textCallback): hmiFormatText under the name the
// controls' host uses.
QString controlTextFormat(const QString &text, float value);

// A text of the HMI file's text table, in the language, else the fallback
// language, else language 0; "<NULL>" outside the table.
QString hmiText(int language, int index, int fallbackLanguage);

// A date packed into 16 bits (year − 2000 in bits 15–9, month 8–5, day 4–0)
// as "dd.MM.yyyy".
QString packedDateText(int packedDate);

} // namespace HmiLib2
