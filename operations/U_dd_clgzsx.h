#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <QVariant>
#include <functional>

class QComboBox;
class MemoEdit;

// "车辆跟踪--属性": adds a position entry of a trip, or changes one.
class TF_dd_clgzsx : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_dd_clgzsx(QWidget *parent = nullptr);
    ~TF_dd_clgzsx() override;

    QLineEdit *date;        // 定位时间: when the dialog opened
    QLineEdit *edit1;       // 记录人员
    QComboBox *edit2;       // 到达城市
    MemoEdit *edit3;        // 预计信息
    QComboBox *edit5;       // 联系司机
    MemoEdit *edit4;        // 备注信息
    QLineEdit *edit6;       // hidden: the order number of a new entry

    QAction *bbAdd, *bbSave, *bbxiugai, *bbExit;

    // The entry being changed (its ID) and the list to refresh after a save;
    // a list closed meanwhile is left alone.
    QVariant entryId;
    QPointer<QObject> caller;
    std::function<void()> afterSave;

    // Fills the fields from a stored entry for 修改 (entryId is the caller's to set).
    void fillFrom(const QVariantHash &row);

    void bbAddClick();      // 新增: clears city, expectation and remark
    bool bbSaveClick();     // 保存: a new entry; true when written
    bool bbxiugaiClick();   // 修改: the entry by its ID; true when written

private:
    void notifyCaller();
};

extern QPointer<TF_dd_clgzsx> F_dd_clgzsx;
