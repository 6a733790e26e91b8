#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DataSet;
class QSpinBox;
class TF_yw_pzzc;

// "货物分装": puts part of a waybill's pieces in stock onto the trip being
// loaded; the rest stays in stock for a later trip. Opened by the loading
// window's "分装" on the current row of its stock list.
class TF_yw_hwfz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_yw_hwfz(TF_yw_pzzc *loading);

    // The stock list's current row into the shown fields.
    void fill(const DataSet &stock);

    QLineEdit *Edit1;   // 货运单号
    QLineEdit *Edit2;   // 托运日期
    QLineEdit *Edit3;   // 目的地
    QLineEdit *Edit4;   // 品名
    QLineEdit *edit5;   // 包装
    QLineEdit *edit6;   // 总数量
    QLineEdit *edit7;   // 总重量
    QLineEdit *edit8;   // 总体积
    QLineEdit *edit9;   // 库存数量
    QLineEdit *edit10;  // 已发数量
    QSpinBox *fzjs;     // 分装件数

    // 确定: true when the part went onto the trip (the dialog then closes).
    bool bbOKClick();

private:
    QPointer<TF_yw_pzzc> m_loading;
    QVariant m_stockId;
};

extern QPointer<TF_yw_hwfz> F_yw_hwfz;
