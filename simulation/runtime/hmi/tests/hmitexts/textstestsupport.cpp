/*
 * Builds HMI project files from lists of texts and loads them through HmiFile, so that the label
 * tests run against real files. The loaders for files with and without texts gather records and
 * hand them to one shared load function, which writes a fresh project into a temporary folder and
 * reads it back. That folder also holds the settings, so setUpDisplay has to run before anything
 * reads or writes them.
 */
#include "textstestsupport.h"

#include "hmifile.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmisettings.h"
#include "hmitestfiles.h"
#include "textlibrary2.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

namespace TextsTest {

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString g_lastProject;

int load(const QJsonArray &records, const QMap<int, QString> &pictures)
{
    // Counts up so that each call writes its own file and never overwrites an earlier project.
    static int files = 0;
    const QString path = folder().filePath(QStringLiteral("project%1.qdf").arg(++files));
    QJsonObject members;
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it)
        members.insert(QStringLiteral("%1.png").arg(it.key()), it.value());
    QJsonObject layout{{QStringLiteral("out"), path}, {QStringLiteral("records"), records}};
    if (!members.isEmpty())
        layout.insert(QStringLiteral("members"), members);
    // A failed write gives -2; otherwise the caller gets the result of HmiFile::load.
    if (!HmiTest::writeProject(layout))
        return -2;
    // Set before loading, so it names the written file even when the load fails.
    g_lastProject = path;
    HmiLib2::HmiFile file;
    return file.load(path);
}

} // namespace

void setUpDisplay()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QCoreApplication::setOrganizationName(QStringLiteral("ZebTextsTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
    // These objects are not deleted here and live until the program ends.
    new HmiLib2::TextLibrary2;
    auto *labels = new HmiLib2::HmiLabelText;
    labels->loadBuiltInTexts();
    new HmiLib2::HmiLanguage;
}

QString settingsFile()
{
    return HmiLib2::HmiSettings::defaultFileName();
}

void removeSettings()
{
    QFile::remove(settingsFile());
}

int loadTexts(const QList<QStringList> &languages, const QMap<int, QString> &pictures)
{
    int count = 0;
    // The pool size starts at 16 and adds each text's UTF-8 length plus one, empty texts included:
    // "ab" and "" give 16 + 3 + 1 = 20. The record carries it as two 16-bit halves, so 70000
    // becomes 1 and 4464.
    qint64 pool = 16;
    for (const QStringList &texts : languages) {
        count = qMax(count, texts.size());
        for (const QString &text : texts)
            pool += text.toUtf8().size() + 1;
    }
    QJsonArray records{HmiTest::words(6201, {}),
                       HmiTest::words(6204, {int(languages.size()), count, int(pool >> 16), int(pool & 0xffff)})};
    for (int language = 0; language < languages.size(); ++language) {
        const QStringList &texts = languages.at(language);
        for (int index = 0; index < texts.size(); ++index) {
            if (!texts.at(index).isEmpty())
                records.append(HmiTest::text(language, index, texts.at(index)));
        }
    }
    records.append(HmiTest::words(6299, {}));
    return load(records, pictures);
}

QList<QStringList> emptyTexts(int languages, int texts)
{
    QList<QStringList> result;
    for (int i = 0; i < languages; ++i) {
        QStringList list;
        for (int k = 0; k < texts; ++k)
            list << QString();
        result << list;
    }
    return result;
}

QString lastProject()
{
    return g_lastProject;
}

int loadWithoutTexts()
{
    return load(QJsonArray{HmiTest::words(6201, {}), HmiTest::words(6299, {})}, {});
}

QString peer(const QStringList &arguments, int *exitCode)
{
    return ZebTest::peerOutput(ZebTest::systemPython(),
                               QStringList{QStringLiteral(ZEB_TEST_DIR "/texts_peer.py")} + arguments, exitCode)
        .trimmed();
}

} // namespace TextsTest
