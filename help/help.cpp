#include "help.h"


bool Help::installTranslator(const QString &language)
{
    // No texts of its own yet, so there is no catalogue to install.
    Q_UNUSED(language)
    return true;
}
