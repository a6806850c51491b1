#pragma once

class OnlineModel;
class PlotContainerWidget;
class QAction;
class TableContainerWidget;

// The online screen's tables and plots show the online model's trend; the
// value table's edits go to the model; the zoom-back action zooms the
// analog plot out. Every connection is unique, so a model set again adds
// none. Made here, with the views' classes, so that no connection to them
// shows outside the application library.
class OnlineTrendWiring
{
public:
    static void connectViews(OnlineModel *online, TableContainerWidget *tables, PlotContainerWidget *plots,
                             QAction *zoomBack);
};
