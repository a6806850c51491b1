#pragma once

#include <QHash>
#include <QUuid>

class DeviceRegisterLink;
class GraphModelBlock;

// The debug values of the project. It follows the page that the diagram
// shows, so that a debug cycle only asks the device for what is visible.
// Values and force states are kept per block uuid: a rebuilt or restored
// page finds its values again.
class DebugModel
{
public:
    void updatePage(GraphModelBlock *page);
    GraphModelBlock *page() const { return m_page; }

    // The link that forcings are handed to; null: kept here only.
    void setDeviceLink(DeviceRegisterLink *link) { m_link = link; }

    float value(const GraphModelBlock *block) const;
    int forceState(const GraphModelBlock *block) const;
    // A new force state goes to the device link too.
    void setForceState(const GraphModelBlock *block, int state);
    // A value of a forced block is a forcing and goes to the device link;
    // other values are only stored.
    void setValue(const GraphModelBlock *block, float value);
    void clearValues();

private:
    GraphModelBlock *m_page = nullptr;
    DeviceRegisterLink *m_link = nullptr;
    QHash<QUuid, float> m_values;
    QHash<QUuid, int> m_forceStates;
};
