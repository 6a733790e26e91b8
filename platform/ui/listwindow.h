#pragma once

class DataGrid;
class DataSet;
class ListFrame;
class QWidget;

// The parts every list window and list pick dialog names: its frame, and the
// frame's data set and grid under their usual names.
class ListWindowParts {
public:
    ListFrame *frame = nullptr;
    DataSet *CDS_SQL = nullptr;
    DataGrid *MainGrid = nullptr;

protected:
    // A frame filling owner edge to edge. The frame takes owner's caption as
    // its title, so set that first.
    void setUpFrame(QWidget *owner);
};
