#include "screeninterface.h"

#include "zebcommonlib.h"

ScreenInterface::ScreenInterface(QWidget *parent)
    : ScreenAdapter(QStringLiteral("interfaceView"), parent)
{
}

void ScreenInterface::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    _exists = ZebCommonLib::hasFunctionality(QStringLiteral("EnableInterface"),
                                             ZebCommonLib::isQ5())
              || ZebCommonLib::isPnx();
    if (!_exists)
        return;
    startCreate(mainWindow, viewMenu);
}

void ScreenInterface::show()
{
    if (_exists)
        ScreenAdapter::show();
}

void ScreenInterface::hide()
{
    if (_exists)
        ScreenAdapter::hide();
}
