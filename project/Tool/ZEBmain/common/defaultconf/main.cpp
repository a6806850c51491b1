// Writes the default tool configuration into the folder given (the build's
// program folder) when no ZEB.conf is there, through the same function the
// tool uses, so the shipped file is exactly the one the tool would write.

#include "zebcommonlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "%s: no folder %s\n", argv[0], argv[1]);
        return 1;
    }
    if (ZebCommonLib::writeDefaultConf(folder))
        std::printf("wrote %s/ZEB.conf\n", qPrintable(folder));
    else if (!QFileInfo(folder + QLatin1String("/ZEB.conf")).isFile()) {
        std::fprintf(stderr, "%s: cannot write %s/ZEB.conf\n", argv[0], qPrintable(folder));
        return 1;
    }
    return 0;
}
