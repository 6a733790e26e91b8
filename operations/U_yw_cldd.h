#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DateEdit;
class QComboBox;
class MemoEdit;
class QSpinBox;

// "货物到达目的地": a trip reaches its destination. Opened by the order
// list's "到达" with the order's number; the fields come from the stored order.
class TF_yw_cldd : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_yw_cldd(QWidget *parent = nullptr);
    ~TF_yw_cldd() override;

    static void open(const QString &orderNumber);
    bool fill(const QString &orderNumber);

    QLineEdit *Edit1;   // 委托单号
    QLineEdit *Edit2;   // 发车类型
    QLineEdit *Edit3;   // 目的地
    QLineEdit *Edit4;   // 承运人名称
    QLineEdit *Edit5;   // 车牌号码
    QLineEdit *Edit6;   // 承运人电话
    QLineEdit *edit12;  // 总数量
    QLineEdit *edit13;  // 总重量
    QLineEdit *edit14;  // 总体积
    QLineEdit *edit18;  // 起始里程
    QSpinBox *edit19;   // 终点里程
    QLineEdit *edit20;  // 运行里程
    QLineEdit *edit11;  // 业务备注
    QLineEdit *zdry;    // 制单人员
    DateEdit *fcrq;     // 发车日期
    DateEdit *yjdd;     // 预计到达
    DateEdit *ddrq;     // 到达日期
    QLineEdit *ysts;    // 运输天数
    QLineEdit *ywts;    // 延误天数
    MemoEdit *fwpj;       // 服务评价
    QComboBox *fwpf;    // 服务评分

    bool bbOKClick();

private:
    void days();
    void mileage();
};

extern QPointer<TF_yw_cldd> F_yw_cldd;
