#pragma once
#include "shell/workwindow.h"
#include "system/U_sz_srxl.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class DataGrid;
class DataSet;
class ListFrame;

// "线路资料": the routes, grouped by their class.
class TF_sz_xlsz : public WorkWindow, public RouteCaller, public ListWindowParts {
    Q_OBJECT
public:
    TF_sz_xlsz();

    // Every route, all groups expanded.
    void loadAll();
    DataSet *rows() override { return CDS_SQL; }
    void reload() override;
    void showChanged() override;

    void bbTianJiaClick();
    void bbSaveClick();
    void bbshanchuClick();
    void bbshuaxinClick();
    void Buttonz5Click();
};

extern QPointer<TF_sz_xlsz> F_sz_xlsz;

// The menu's command: opens the window or reloads the open one.
TF_sz_xlsz *OpenRouteList();

// The grid of both route windows: grouped by 线路 (hidden), the pick list
// also showing 里程.
void SetUpRouteGrid(DataGrid *grid, bool withDistance);
// Deletes the current route after the question; true when deleted and logged.
bool DeleteRoute(DataSet *routes, QWidget *window);
// Every route into the frame's list, without the empty-result notice.
void ListAllRoutes(ListFrame *frame);
// The routes the find panel asks for; false when none (the notice was shown).
bool FindRoutes(ListFrame *frame);
// After a change of the current row: a changed class moves the row to another
// group; all groups expanded.
void RegroupRoutes(DataGrid *grid);
