#pragma once
#include "shell/workwindow.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class DataSet;
class QComboBox;
class QLineEdit;
class MemoEdit;

// "员工表现": rewards and penalties of the user's branches.
class TF_xz_ygbx : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xz_ygbx();

    BranchScope *edit3;    // 单位, 含下级 Check1
    QLineEdit *edit1;      // 姓名
    QComboBox *edit2;      // 性质

    bool bbchaxClick();
    bool Buttonz5Click();
    void bbTianJiaClick();
    void bbSaveClick();    // 修改
    void bbDelClick();
    void bbPrintClick();
};

// "员工表现——属性": the editor of one reward or penalty.
class TF_xz_srygbx : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xz_srygbx(QWidget *parent = nullptr);

    QString edita;         // "新增" or "修改"
    QLineEdit *Edit1;      // 姓名
    DateEdit *Edit2;       // 奖惩日期
    QComboBox *edit4;      // 性质
    MemoEdit *edit3, *edit5, *edit6;       // 奖惩原因, 处理结果, 备注
    QAction *bbTianJia, *bbSave, *bbExit;

    bool bbSaveClick();
    void bbTianJiaClick();
    void setList(TF_xz_ygbx *list) { m_list = list; }

private:
    QPointer<TF_xz_ygbx> m_list;
};

extern QPointer<TF_xz_ygbx> F_xz_ygbx;
extern QPointer<TF_xz_srygbx> F_xz_srygbx;
