/*
 * Wraps one QSettings INI file for the display. HmiSettings owns the settings object through its
 * private pointer and replaces it when the file name changes. Plain calls act inside whatever
 * group is open, while the calls that take a group leave all open groups first and end at the top
 * level. Changes rest in QSettings until a sync, its own delayed write or the deletion of the
 * object.
 */
#include "hmisettings.h"

#include "apath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace HmiLib2 {

namespace {

QString programFileName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The Windows build's program carries ".exe"; without it the file has
    // one name on every platform.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// The caller owns the returned object. A format error is just logged; the object is returned all
// the same.
QSettings *openFile(const QString &fileName)
{
    auto *settings = new QSettings(fileName, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    APath::create(QFileInfo(settings->fileName()).absolutePath());
    if (settings->status() == QSettings::FormatError)
        qDebug().noquote() << "### HmiSettings:" << settings->fileName() << "is damaged, read as far as it goes";
    return settings;
}

} // namespace

struct HmiSettings::Private
{
    QSettings *settings = nullptr;
};

HmiSettings::HmiSettings()
    : HmiSettings(QString())
{
}

HmiSettings::HmiSettings(const QString &fileName)
    : d(new Private)
{
    d->settings = openFile(fileName.isEmpty() ? defaultFileName() : fileName);
}

HmiSettings::~HmiSettings()
{
    delete d->settings;
    delete d;
}

QString HmiSettings::defaultFileName()
{
    // The same place the tool's own settings use.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(),
                                                         QCoreApplication::applicationName()),
                             programFileName());
    // The object served to work out the path alone. Its organisation name holds a slash, which
    // makes two nested folders.
    return settings.fileName();
}

void HmiSettings::setFileName(const QString &fileName)
{
    // The old file gets its pending changes on deletion, and groups opened on it are gone: the new
    // object starts at the top level.
    delete d->settings;
    d->settings = openFile(fileName);
}

QString HmiSettings::fileName() const { return d->settings ? d->settings->fileName() : QString(); }
QSettings *HmiSettings::settings() const { return d->settings; }
QStringList HmiSettings::allKeys() const { return d->settings ? d->settings->allKeys() : QStringList(); }

void HmiSettings::sync()
{
    if (!d->settings)
        return;
    d->settings->sync();
    if (d->settings->status() == QSettings::AccessError)
        qDebug().noquote() << "### HmiSettings:" << d->settings->fileName() << "cannot be written";
}

void HmiSettings::beginGroup(const QString &group)
{
    if (d->settings)
        d->settings->beginGroup(group);
}

void HmiSettings::endGroup()
{
    if (d->settings)
        d->settings->endGroup();
}

void HmiSettings::endAllGroups()
{
    if (!d->settings)
        return;
    while (!d->settings->group().isEmpty())
        d->settings->endGroup();
}

void HmiSettings::setValue(const QString &key, const QVariant &value)
{
    if (d->settings)
        d->settings->setValue(key, value);
}

QVariant HmiSettings::value(const QString &key, const QVariant &defaultValue) const
{
    // Without a settings object the default is not used either; the answer is an invalid variant.
    return d->settings ? d->settings->value(key, defaultValue) : QVariant();
}

void HmiSettings::setValue(const QString &group, const QString &key, const QVariant &value)
{
    if (!d->settings)
        return;
    // Makes the group absolute: with "A" open, group "B" and key "k" write "B/k" and not "A/B/k".
    // The caller's groups are not opened again.
    endAllGroups();
    d->settings->beginGroup(group);
    d->settings->setValue(key, value);
    d->settings->endGroup();
}

QVariant HmiSettings::value(const QString &group, const QString &key, const QVariant &defaultValue) const
{
    if (!d->settings)
        return QVariant();
    // A read closes the caller's groups too; the cast is needed since endAllGroups is not const.
    const_cast<HmiSettings *>(this)->endAllGroups();
    d->settings->beginGroup(group);
    const QVariant result = d->settings->value(key, defaultValue);
    d->settings->endGroup();
    return result;
}

bool HmiSettings::isFunctionalityEnabled(const QString &key, bool defaultValue) const
{
    // A default of true passes through as the text "true". A stored "on" or "2" counts as
    // disabled.
    const QString text = value(QStringLiteral("Functionality"), key, QVariant(defaultValue)).toString().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

} // namespace HmiLib2
