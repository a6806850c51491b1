// A description plug-in whose library list, catalog and texts the test hands
// in before the simulation host loads it: the manual's tests need lists the
// real catalogs never have (no category, a category named like the library,
// two lines of one block, a category without end line).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {
QStringList g_list;
QStringList g_texts;
QByteArray g_map;
QByteArray g_database;
} // namespace

extern "C" {

Q_DECL_EXPORT void setContent(const QStringList &list, const QByteArray &map, const QByteArray &database,
                              const QStringList &texts)
{
    g_list = list;
    g_map = map;
    g_database = database;
    g_texts = texts;
}

Q_DECL_EXPORT int type()
{
    return 1;
}

Q_DECL_EXPORT int text(int id, QString *out)
{
    if (id < 0 || id >= g_texts.size())
        return -1;
    *out = g_texts.at(id);
    return 0;
}

Q_DECL_EXPORT void libraryList(QStringList *out)
{
    *out = g_list;
}

Q_DECL_EXPORT void init(const QString &)
{
}

Q_DECL_EXPORT int database(QByteArray *out)
{
    *out = g_database;
    return 0;
}

Q_DECL_EXPORT int database2(QByteArray *out)
{
    *out = g_map;
    return 0;
}

} // extern "C"
