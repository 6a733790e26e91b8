#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;

// "车辆跟踪": the position entries of one trip, newest first. Modal; opened
// by the order list and the order window with the order's number.
class TF_dd_clgz : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_dd_clgz(QWidget *parent = nullptr);
    ~TF_dd_clgz() override;

    // Creates the window for the trip, loads its entries, shows it modally and frees it.
    static void open(const QString &orderNumber);
    // The trip's entries; the row commands follow whether there are any.
    void load(const QString &orderNumber);

    QLineEdit *edit1;  // hidden: the order number
    QLineEdit *TABLE;  // hidden: "车辆跟踪表"

    bool bbAddClick();       // 新增 (after 新增权限)
    bool bbxiugaiClick();    // 修改 (after 修改权限)
    bool bbshanchuClick();   // 删除 (after 删除权限); true when a row went
    bool bbchaxClick();      // 查询: this trip's entries (and those of longer numbers containing it)
    bool Buttonz5Click();    // 模糊查询: entries of every trip of the scope
    // After the entry dialog saved: the entries again, the row commands on.
    void entrySaved();

private:
    bool runEntries(bool ofThisOrder);
};

extern QPointer<TF_dd_clgz> F_dd_clgz;
