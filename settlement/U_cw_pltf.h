#pragma once
#include "settlement/ledger.h"
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/picklist.h"

#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class FieldChooser;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;

// What sets the two trip batch windows apart; everything else is one class.
struct TripBatchKind {
    ledger::TripMoney money;
    const char *caption;       // window caption
    const char *header;        // title label
    const char *global;        // the window's global, its pick-list tag
    const char *detailMoney;   // the detail's money column
    const char *wholeList;     // 列出整车…单据
    const char *outsourcedList; // 列出外包…单据
    const char *settleItem;    // the drop-down item of 核销
    const char *kindWord;      // 提付款 / 代收款, in the question
    const char *module;        // the single-waybill window named in the question
    const char *logRemark;
    const char *printItem;
    const char *report;
    const char *exportRemark;

    static const TripBatchKind &onDelivery();
    static const TripBatchKind &cod();
};

// "批量收提付款" and "批量收代收款": the trips (委托单) with money of the
// window's kind, the current trip's loading lines below, and the batch that
// receives that money for every waybill of the trip at once through the
// ledger service. Works on the server rows; no local copy.
class TripBatchWindow : public WorkWindow, public ListWindowParts, public PickReceiver {
    Q_OBJECT
public:
    enum class Query { Quick, Whole, Outsourced, AllUnsettled, Find };

    explicit TripBatchWindow(const TripBatchKind &kind);
    ~TripBatchWindow() override;

    const TripBatchKind &kind() const { return m_kind; }
    QString flagColumn() const;    // K
    QString totalColumn() const;   // M

    QLineEdit *TABLE;        // hidden: "委托单"
    BranchScope *Edit4;      // 单位, 含下级 Check1
    QComboBox *edit3;        // the trip flag; the empty entry takes every flag
    FieldChooser *editb;     // a field of the trip ...
    QLineEdit *editc;        // ... and its value
    QLineEdit *edit2;        // hidden plate, written by the vehicle pick list

    QGroupBox *detailBox;    // 明细单
    DataSet *CDS_SQL1;       // the current trip's loading lines
    DataGrid *MainGrid2;

    QAction *settleAction;   // the drop-down item of 核销

    // Runs a listing; false when it found nothing.
    bool query(Query q);
    const BlockQuery &lastQuery() const { return m_last; }
    // The detail of the current trip (none on an empty list).
    void loadDetail();

    void bbDanjuClick();       // 查看 and the double click
    void detailDblClick();     // the waybill of the current line
    // 核销: true when the batch was committed.
    bool settleClick();
    void printList();
    void toggleColumnFilters();
    // The hidden plate's button: the vehicle pick list with this window's tag.
    void edit2ButtonClick();

    void picked(const QString &) override {}

private:
    const TripBatchKind &m_kind;
    BlockQuery m_last;
};

class TF_cw_pltf : public TripBatchWindow {
    Q_OBJECT
public:
    TF_cw_pltf() : TripBatchWindow(TripBatchKind::onDelivery()) {}
};

class TF_cw_plds : public TripBatchWindow {
    Q_OBJECT
public:
    TF_cw_plds() : TripBatchWindow(TripBatchKind::cod()) {}
};

extern QPointer<TF_cw_pltf> F_cw_pltf;
extern QPointer<TF_cw_plds> F_cw_plds;
