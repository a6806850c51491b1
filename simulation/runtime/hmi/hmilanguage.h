#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariant>

namespace HmiLib2 {

// The display language: a language row of the HMI file's text table (0
// German, every other one with the English translation of the display's own
// texts). Switches translation, locale and label texts, remembers the choice
// in the display's settings file and answers questions about the HMI file's
// language menu.
class HmiLanguage : public QObject
{
    Q_OBJECT

public:
    // Restores the saved language.
    explicit HmiLanguage(QObject *parent = nullptr);
    ~HmiLanguage() override;

    // The display's one: the first one made; null before.
    static HmiLanguage *instance();

    int currentLanguage() const;
    bool setLanguage(int language);
    void restoreLanguage();
    void applyTranslator(int language);

    static int defaultLanguage();
    static int baseLanguage();
    static int languageOfRow(int row);
    static int rowOfLanguage(int language);

    QString languageName() const;
    QPixmap flagPixmap(int row, const QSize &size, const QColor &border) const;
    QPixmap currentFlagPixmap() const;

signals:
    void updateLocale();
    void setPixmap(QPixmap &pixmap);

private:
    struct Private;
    Private *d;
};

// The current language's flag, for the controls that show it.
QVariant hmiLanguageFlagValue(void *context);

} // namespace HmiLib2
