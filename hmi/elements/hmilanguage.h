#pragma once
// The language element (type 714): the flag of the current language with a
// text; on the device a press opens the language choice. The preview shows
// the flag of the tool's own language, read from the user's settings at
// each draw.

#include "hmielement.h"

#include <QFont>

class HmiLanguage : public HmiElement
{
public:
    HmiLanguage();

    void buildProperties() override;
    void compile(QStringList &lines) override;
    QImage *draw() override;

    // "Germany" for a language setting beginning with "de" in any case,
    // "UnitedKingdom" for any other or none.
    static QString flagName(const QString &language);

private:
    // Rebuilt from the "font" item at every draw.
    QFont m_font;
};
