#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// "收入支票管理": the received cheques of a branch scope, from their entry
// ("已入库") until they are booked ("已入帐"). New, change, delete and booking
// go through the two dialogs; booked rows are drawn light cyan.
class TF_dj_srzp : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_dj_srzp();

    QComboBox *edit1;      // 支票类型
    QComboBox *edit5;      // 支票状态
    FieldChooser *Edit2;   // find field
    QLineEdit *Edit3;      // find value
    BranchScope *edit4;    // 操作单位, 含下级 Check1

    bool bbchaxClick();
    void waybillClick();   // 新增
    void bbxiugaiClick();
    bool bbDelClick();
    void bbAddClick();     // 入帐
    void MainGridDblClick();
    void bbPrintClick();

    // Re-runs the last statement; with an ID that cheque becomes current.
    void requery(qint64 id = -1);
    bool currentBooked() const;

    static QColor bookedColour() { return QColor(193, 254, 255); }
};

extern QPointer<TF_dj_srzp> F_dj_srzp;
