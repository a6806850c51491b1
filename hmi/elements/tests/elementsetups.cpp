#include "elementsetups.h"

#include "elementhost.h"

#include <QColor>
#include <QFont>

namespace ElementSetUps {

void text(ElementHost &host)
{
    host.set("x", 12);
    host.set("y", 30);
    host.set("width", 100);
    host.set("height", 40);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true));
    host.set("alignment", 3);
    host.set("text1", QStringLiteral("Zeile 1\\nZeile 2"));
    host.set("textColor1", QColor(0, 0, 160));
    host.set("backColor1", QColor(255, 255, 224));
    host.set("frameColor1", QColor(200, 0, 0, 128));
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Var1;2"));
}

} // namespace ElementSetUps
