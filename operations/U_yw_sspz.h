#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

// "实时配车": one waybill in stock straight onto an open trip. Above, the
// waybill's stock rows held by the user's branch (CDS_SQL); below, the
// branch's trips still "未发车" (CDS_SQL1). One 加入 per opening.
class TF_yw_sspz : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_yw_sspz(QWidget *parent = nullptr);
    ~TF_yw_sspz() override;

    // The waybill list's "配载": the window for the waybill, shown modally
    // when there is a trip to load and a stock row to load.
    static void open(const QString &waybillNumber);

    // Fills both lists; false, with the message shown, when either is empty.
    bool start(const QString &waybillNumber);

    DataSet *CDS_SQL1;    // the open orders
    DataGrid *MainGrid1;  // their grid

    // 加入: true when the stock row went onto the order.
    bool bbjiaruClick();
    // BClick: the current order's totals from its lines.
    void BClick();
};

extern QPointer<TF_yw_sspz> F_yw_sspz;
