#pragma once

#include <QObject>
#include <QString>

namespace HmiLib2 {

// The fixed texts of the display's own device screens, by key, with a
// built-in German and English text each. The HMI file may translate them
// into further languages in a label section of its text table.
class HmiLabelText : public QObject
{
    Q_OBJECT

public:
    explicit HmiLabelText(QObject *parent = nullptr);
    ~HmiLabelText() override;

    // The display's table: the first one made; null before.
    static HmiLabelText *instance();

    // Key and texts in UTF-8. False for a label that is there already (the
    // first stays).
    bool addText(const char *key, const char *german, const char *english);
    QString getText(const QString &key, int language) const;
    QString getText(const QString &key) const;
    void setLanguage(int language);
    int language() const;
    void readHmiLabels();
    void loadBuiltInTexts();
    void clear();

    // The entries in the order they were added, section markers included.
    int entryCount() const;
    QString entryKey(int entry) const;
    QString entryText(int entry, int language) const;
    // Index of a label in the HMI file's text table, -1 when it has none.
    int hmiIndex(const QString &key) const;

private:
    struct Private;
    Private *d;
};

} // namespace HmiLib2
