#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

// The lookup list window "基本设置": one work window for every lookup
// category, pointed at one category at a time by the menu.
class TF_sz_jbsz : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_sz_jbsz();

    QString edita; // the category shown

    // Points the window at a category and lists its rows; false (and
    // unchanged) for a name that is not a lookup category.
    bool setCategory(const QString &category);

    void bbTianJiaClick();
    void bbSaveClick();
    void bbDelClick();
    void Buttonz5Click();

private:
    void listCategory();
};

extern QPointer<TF_sz_jbsz> F_sz_jbsz;

// The window caption of a category ("基本资料--付款方式").
QString LookupCaption(const QString &category);
// The menu's command: opens or repoints the window.
bool OpenLookupList(const QString &category);
