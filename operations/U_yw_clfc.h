#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DateEdit;
class QSpinBox;

// "车辆发车登记": a loaded trip leaves. Opened by the order list's "发车"
// with the order's number; the fields come from the stored order.
class TF_yw_clfc : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_yw_clfc(QWidget *parent = nullptr);
    ~TF_yw_clfc() override;

    // Creates, fills and shows the dialog for the order; freed afterwards.
    static void open(const QString &orderNumber);
    // The stored order's fields; false when it is not there.
    bool fill(const QString &orderNumber);

    QLineEdit *Edit1;   // 委托单号
    QLineEdit *Edit2;   // 发车类型
    QLineEdit *Edit3;   // 目的地
    QLineEdit *Edit4;   // 承运人名称
    QLineEdit *Edit5;   // 车牌号码
    QLineEdit *Edit6;   // 承运人电话
    QLineEdit *edit7;   // 途经地
    QLineEdit *edit12;  // 总数量
    QLineEdit *edit13;  // 总重量
    QLineEdit *edit14;  // 总体积
    QLineEdit *edit11;  // 业务备注
    QLineEdit *zdry;    // 制单人员
    DateEdit *fcrq;     // 发车日期
    DateEdit *yjdd;     // 预计到达
    QSpinBox *qslc;     // 起始里程

    // 确定: true when the trip departed (the dialog then closes).
    bool bbOKClick();
};

extern QPointer<TF_yw_clfc> F_yw_clfc;
