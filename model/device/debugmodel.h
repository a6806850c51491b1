#pragma once

class GraphModelBlock;

// The debug values of the project. It follows the page that the diagram
// shows, so that a debug cycle only asks the device for what is visible.
class DebugModel
{
public:
    void updatePage(GraphModelBlock *page);
    GraphModelBlock *page() const { return m_page; }

private:
    GraphModelBlock *m_page = nullptr;
};
