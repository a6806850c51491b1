#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class HmiResponder;

namespace HmiLib2 {
class HmiClient;
class HmiConfig;
class HmiDataClient;
class HmiLabelText;
class HmiLanguage;
class TextLibrary2;
} // namespace HmiLib2

// The display's singletons as a test without the display window makes them:
// a program folder of its own (HMI.conf, plugins/), the label table, the
// configuration, the Modbus and data clients linked to a responder that
// plays the runtime, the language and the block text library. Going, it
// takes them down and forgets the HMI file's menu and text tables.
class DisplaySingletons
{
public:
    DisplaySingletons();
    ~DisplaySingletons();
    DisplaySingletons(const DisplaySingletons &) = delete;
    DisplaySingletons &operator=(const DisplaySingletons &) = delete;

    // Makes the singletons and links the client to the running responder.
    bool start(HmiResponder &responder);
    QString programDirectory() const { return m_program.path(); }
    // HMI.conf in the program folder; the configuration reads it on init().
    void writeConf(const QString &text);
    HmiLib2::HmiConfig *config() const { return m_config.get(); }

private:
    QTemporaryDir m_program;
    std::unique_ptr<HmiLib2::HmiLabelText> m_labels;
    std::unique_ptr<HmiLib2::HmiConfig> m_config;
    std::unique_ptr<HmiLib2::HmiClient> m_client;
    std::unique_ptr<HmiLib2::HmiDataClient> m_data;
    std::unique_ptr<HmiLib2::HmiLanguage> m_language;
    std::unique_ptr<HmiLib2::TextLibrary2> m_texts;
};
