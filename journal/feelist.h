#pragma once
#include "shell/workwindow.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/sqlfilter.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QAction;
class QComboBox;
class QLineEdit;

// What one fee list is: its caption, filters, views, columns, fee condition,
// template and export remark. The six fee lists are configurations of one frame.
struct FeeListConfig {
    enum Views { NoViews, Statement, SentArrived, Business };
    QString caption;
    QString global;          // object name, "F_cw_dzd"
    QString branchEdit;      // name of the filter area's branch edit
    bool findField = false;  // editb/editc in the filter area
    bool showDanju = true;   // "查看" on the tool bar
    Views views = NoViews;
    QString feeColumn;       // a fee list lists only rows with this column above zero
    QList<GridColumn> columns;
    QString reportFolder;
    QString reportName;
    QString exportRemark;
};

// The fee-list frame: the waybills of a date range and branch scope with
// their fees, read from 发货单 in blocks with totals from the database; opens
// a waybill read-only, prints and exports. It changes no data.
class TF_cw_feelist : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_cw_feelist(const FeeListConfig &config);

    enum class View { Query, Cash, Monthly, Receipt, OnDelivery, Collect, Today, Month, Year, Sent, Arrived, Find };

    const FeeListConfig &config() const { return m_config; }

    BranchScope *scope = nullptr;       // the filter area's branch edit (sending side in 发到明细)
    BranchScope *Edit2 = nullptr;       // 发到明细: the receiving side
    QComboBox *edit3 = nullptr;         // 发到明细: the mode
    FieldChooser *editb = nullptr;      // find field
    QLineEdit *editc = nullptr;         // find value
    QString edita;                      // the period of the month and year views

    // Runs a view; false when it did not run (a No) or found nothing.
    bool view(View v);
    bool bbchaxClick();
    void edit3Change();
    void bbDanjuClick();                // 查看 and the double click
    void bbPrintClick();

    // The statement of the last view, for timing and tests.
    const BlockQuery &lastQuery() const { return m_last; }
    static QList<FieldChoice> findColumns();

private:
    SqlClause sideClause(BranchScope *s, const QString &column, bool dropWhenBlank) const;
    FeeListConfig m_config;
    BlockQuery m_last;
};

// The six fee lists.
class TF_cw_dzd : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_cw_dzd();
};
class TF_cw_fdmx : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_cw_fdmx();
};
class TF_cw_hkmx : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_cw_hkmx();
};
class TF_cw_bxmx : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_cw_bxmx();
};
class TF_cw_pfmx : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_cw_pfmx();
};
class TF_fx_yybb : public TF_cw_feelist {
    Q_OBJECT
public:
    TF_fx_yybb();
};

extern QPointer<TF_cw_dzd> F_cw_dzd;
extern QPointer<TF_cw_fdmx> F_cw_fdmx;
extern QPointer<TF_cw_hkmx> F_cw_hkmx;
extern QPointer<TF_cw_bxmx> F_cw_bxmx;
extern QPointer<TF_cw_pfmx> F_cw_pfmx;
extern QPointer<TF_fx_yybb> F_fx_yybb;
