#include "debugmodel.h"

void DebugModel::updatePage(GraphModelBlock *page)
{
    m_page = page;
}
