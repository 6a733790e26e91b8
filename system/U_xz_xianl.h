#pragma once
#include "system/U_sz_srxl.h"
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class DataSet;
class PickTable;

// "选择线路": the route pick list of the destination fields. It also adds,
// changes and deletes routes.
//
// A caller registers itself under its global's name while it lives and names
// its fields as its row in targets() does, then opens the list with its tag:
//     PickCallers::set(QStringLiteral("F_zhidan"), this);   // fields xianl, mudz
//     TF_xz_xianl::pick(QStringLiteral("F_zhidan.mudz"), this);
// A caller that must react to the pick also implements PickReceiver.
class TF_xz_xianl : public QDialog, public RouteCaller, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_xianl(QWidget *parent = nullptr);

    QString Edita;        // the caller's tag

    DataSet *rows() override { return CDS_SQL; }
    void reload() override;
    void showChanged() override;

    // "选择": true when the route was taken (the dialog then closes); a
    // stopped route is refused and the dialog stays.
    bool bbSelectClick();
    void bbCopyClick();
    void bbxiugaiClick();
    void bbDelClick();
    void bbshuaxinClick();
    void Buttonz5Click();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent);

private:
    void showRows();
};

extern QPointer<TF_xz_xianl> F_xz_xianl;
