#include "debugmodel.h"

#include "deviceregisterlink.h"
#include "graphmodelblock.h"

void DebugModel::updatePage(GraphModelBlock *page)
{
    m_page = page;
}

float DebugModel::value(const GraphModelBlock *block) const
{
    return block ? m_values.value(block->uuid, 0.0f) : 0.0f;
}

int DebugModel::forceState(const GraphModelBlock *block) const
{
    return block ? m_forceStates.value(block->uuid, 0) : 0;
}

void DebugModel::setForceState(const GraphModelBlock *block, int state)
{
    if (!block)
        return;
    m_forceStates.insert(block->uuid, state);
    if (m_link)
        m_link->forceState(block->uuid, state);
}

void DebugModel::setValue(const GraphModelBlock *block, float value)
{
    if (!block)
        return;
    m_values.insert(block->uuid, value);
    if (m_link && forceState(block) != 0)
        m_link->forceValue(block->uuid, value);
}

void DebugModel::clearValues()
{
    m_values.clear();
    m_forceStates.clear();
}
