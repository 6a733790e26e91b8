#pragma once
#include "shell/workwindow.h"
#include "system/common.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class DataGrid;
class ListFrame;

// "财务科目": the income and expense subjects, grouped by their type.
class TF_sz_szkm : public WorkWindow, public ListCaller, public ListWindowParts {
    Q_OBJECT
public:
    TF_sz_szkm();

    // Every subject, all groups expanded.
    void loadAll();
    DataSet *rows() override { return CDS_SQL; }
    void reload() override;
    void showChanged() override;

    void bbTianJiaClick();
    void bbSaveClick();
    void bbDelClick();
    void bbshuaxinClick();
    void Buttonz5Click();
};

extern QPointer<TF_sz_szkm> F_sz_szkm;

// The menu's command: opens the window or reloads the open one.
TF_sz_szkm *OpenSubjectList();

// Every subject into the frame's list, without the empty-result notice.
void ListAllSubjects(ListFrame *frame);
// The subjects the find panel asks for; false when none (the notice was shown).
bool FindSubjects(ListFrame *frame);
