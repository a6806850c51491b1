/*
 * Gives a test the display's global objects inside a temporary program folder. The constructor
 * redirects the program directory there, start() creates the objects and connects the client to
 * the responder's socket, and the destructor undoes both. The responder must already be running
 * when start() is called, since the connection is made at once.
 */
#include "displaysingletons.h"

#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmiresponder.h"
#include "hmirecords.h"
#include "qoxfile_p.h"
#include "textlibrary2.h"

#include <QDir>
#include <QFile>

using namespace HmiLib2;

DisplaySingletons::DisplaySingletons()
{
    QoxFilePrivate::setProgramDirectoryForTests(m_program.path());
    QDir(m_program.path()).mkpath(QStringLiteral("plugins"));
}

DisplaySingletons::~DisplaySingletons()
{
    // Reset by hand in the reverse order of start(): the members' own destructors would run only
    // after this body, when the program directory has already been put back.
    m_texts.reset();
    m_language.reset();
    m_data.reset();
    m_client.reset();
    m_config.reset();
    m_labels.reset();
    hmiMenuReset();
    hmiTextReset();
    QoxFilePrivate::setProgramDirectoryForTests(QString());
}

bool DisplaySingletons::start(HmiResponder &responder)
{
    m_labels.reset(new HmiLabelText);
    m_config.reset(new HmiConfig);
    m_client.reset(new HmiClient);
    m_data.reset(new HmiDataClient);
    m_language.reset(new HmiLanguage);
    m_texts.reset(new TextLibrary2);
    m_client->connectToServer(responder.path());
    return m_client->isConnected();
}

void DisplaySingletons::writeConf(const QString &text)
{
    QFile file(QDir(m_program.path()).filePath(QStringLiteral("HMI.conf")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}
