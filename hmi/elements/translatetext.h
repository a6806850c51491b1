#pragma once
// The element library's own translation of its German captions, enumeration
// texts and default texts: one table for the whole library, empty while
// German is chosen.

#include <QString>

// `text` (UTF-8) in the chosen language. A text the table lacks stays German
// and is named on the debug output.
QString translateText(const char *text);

// Empties the table; any language but "DE" (in any case; none counts as
// German) fills it with the English texts.
void setTranslationLanguage(const wchar_t *language);
