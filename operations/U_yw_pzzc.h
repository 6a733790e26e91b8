#pragma once
#include "operations/loading.h"
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class BranchScope;
class DateEdit;
class FieldChooser;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "配载装车": loads waybills from a branch's stock onto the consignment order
// open in the order window. Above, the stock list (CDS_SQL); below, the trip's
// staging list (ADO_SQL). The window holds the order's lock while it is open.
class TF_yw_pzzc : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_yw_pzzc(QWidget *parent = nullptr);
    ~TF_yw_pzzc() override;

    // The order window's "配载": the window for the order, shown modally;
    // refused while another workstation loads it.
    static void open(const QString &orderNumber);

    // Takes the order's lock and fills both lists; false (the message shown)
    // when another workstation holds the lock, or when the order has departed
    // or gone since the order window read it.
    bool start(const loading::Trip &trip);
    const loading::Trip &trip() const { return m_trip; }
    bool holdsLock() const { return m_locked; }
    // Before each command: the lock is still this window's (taken again after
    // a reconnect); false, with the window closed, when it is lost.
    bool lockHeld();

    // --- Filters -------------------------------------------------------------
    BranchScope *Edit3;       // branch, "含下级"
    QComboBox *mudd;          // 目的地
    QCheckBox *tyrq;          // 托运日期 tick
    DateEdit *date1;
    DateEdit *date2;
    QComboBox *djlx;          // stock kind
    FieldChooser *cxzd;       // search field
    QLineEdit *cxnr;          // search text

    DataSet *ADO_SQL;         // the trip's staging list
    DataGrid *MainGrid2;      // its grid

    loading::StockFilter filter() const;

    void AClick();
    void bbchaxClick();       // 查询
    void bbjiaruClick();      // 加入
    void bbquanjiaClick();    // 全加
    void bbyichuClick();      // 移出
    void bbquanyiClick();     // 全移
    void bbfenzhuangClick();  // 分装
    bool bbpeizaiClick();     // 添加到《配载稿》: true when committed
    void bbExitClick();       // 退出

    // After a split: both lists re-read.
    void afterSplit();
    // A command refused by the order as the server has it: false for any
    // other outcome. The refusal is shown; an order departed or gone closes
    // the window, its staged rows going back to stock.
    bool orderRefused(loading::Outcome o);

protected:
    void done(int result) override;

private:
    void openStaging();
    void rereadStock();
    void tickDates(bool on);
    void openWaybill(DataSet *ds);
    void release();
    void closeDown();   // 全移 of closing, then the lock let go

    loading::Trip m_trip;
    bool m_locked = false;
    quint64 m_lockSession = 0;
    bool m_closing = false;
};

extern QPointer<TF_yw_pzzc> F_yw_pzzc;
