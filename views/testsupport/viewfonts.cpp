#include "viewfonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QString>

namespace {

// Adds a face of DejaVu Sans from the system's font folder, once per file.
bool loadDejaVuSansFace(const QString &file)
{
    static QHash<QString, int> ids;
    auto id = ids.find(file);
    if (id == ids.end())
        id = ids.insert(file, QFontDatabase::addApplicationFont(
                                  QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file));
    return *id >= 0 && QFontDatabase::applicationFontFamilies(*id).contains(QStringLiteral("DejaVu Sans"));
}

} // namespace

bool loadDejaVuSans()
{
    return loadDejaVuSansFace(QStringLiteral("DejaVuSans.ttf"));
}

bool loadDejaVuSansOblique()
{
    return loadDejaVuSansFace(QStringLiteral("DejaVuSans-Oblique.ttf"));
}
