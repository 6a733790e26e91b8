#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;
class DataGrid;
class DataSet;
class DateEdit;
class QComboBox;
class QLineEdit;

// "单车费用报销": the expense lines a driver claims for one trip. Every save
// and delete writes the trip's total into 委托单.报销金额.
class TF_dd_dcfybx : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_dd_dcfybx(QWidget *parent = nullptr);
    ~TF_dd_dcfybx() override;

    // Creates the window for the trip, loads its lines, shows it modally and frees it.
    static void open(const QString &orderNumber);
    // The trip's lines, and its plate and driver from the stored order (empty
    // when no order has the number).
    void load(const QString &orderNumber);

    QLineEdit *Edit1;   // 委托单号
    QLineEdit *Edit2;   // 车牌号码
    QLineEdit *Edit3;   // 司机
    DateEdit *date1;    // 报帐日期
    QComboBox *Edit5;   // 科目
    AmountEdit *Edit6;  // 金额
    QComboBox *edit4;   // 报帐人姓名
    QLineEdit *Edit7;   // 备注
    double sum = 0;     // the trip's total after the last change

    DataSet *CDS_SQL;
    DataGrid *MainGrid;

    QAction *bbAdd, *bbSave, *bbDel, *bbshuaxin, *bbSaveAs, *bbFilter, *bbExit;

    void bbAddClick();        // 添加: clears the entry fields
    bool bbSaveClick();       // 保存: a new line; true when written (refused when the trip's order is gone)
    bool bbDelClick();        // 删除: the current line; true when removed
    void bbshuaxinClick();    // 刷新
    bool bbSaveAsClick();     // 输出; true when a file was written
    void rowClicked();        // the current line into the entry fields

private:
    void reloadLines();
    // The trip's order row, taken before its lines are changed and summed;
    // false when no order has the number.
    bool takeOrder(const QString &order);
    double writeTotal(const QString &order);
};

extern QPointer<TF_dd_dcfybx> F_dd_dcfybx;
