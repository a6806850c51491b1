// The six exports of a description plug-in, found by their unmangled names.
// They act on the plug-in's one TextLib, built when the library is loaded.

#include "textlib.h"

namespace {
TextLib textLib;
}

extern "C" {

Q_DECL_EXPORT int type()
{
    return textLib.type();
}

Q_DECL_EXPORT int text(int id, QString *out)
{
    return textLib.text(id, out);
}

Q_DECL_EXPORT void libraryList(QStringList *out)
{
    textLib.libraryList(out);
}

Q_DECL_EXPORT void init(const QString &language)
{
    textLib.retranslate(language);
}

Q_DECL_EXPORT int database(QByteArray *out)
{
    return textLib.database(out);
}

Q_DECL_EXPORT int database2(QByteArray *out)
{
    return textLib.database2(out);
}

} // extern "C"
