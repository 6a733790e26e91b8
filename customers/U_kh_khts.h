#pragma once
#include "customers/recordlist.h"

#include <QList>
#include <QPointer>

class BranchScope;
class FieldChooser;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "客户投诉": the complaints of the user's branches with the handling notes
// of the clicked complaint below them.
class TF_kh_khts : public RecordList {
    Q_OBJECT
public:
    TF_kh_khts();

    QLineEdit *Edit1;            // 单号 (工作单号)
    FieldChooser *Edit2;         // 客户名称 / 客户编码 / 投诉序号 / 记录人 / 处理人
    QLineEdit *Edit3;            // its text
    QComboBox *tszt;             // 投诉状态
    QComboBox *tsly;             // 投诉来源
    QComboBox *sfbx;             // 是否保险
    QCheckBox *Check2;           // 含作废
    QList<QCheckBox *> types;    // 晚点 丢失 破损 错货 服务 费用 其他
    BranchScope *edit4;          // 单位, 含下级 Check1

    DataSet *CDS_SQL1;           // the notes
    DataGrid *MainGrid1;
    QAction *N1, *N2, *N3;       // 新增处理意见, 编辑处理意见, 删除处理意见

    static QStringList complaintTypes();

    bool bbchaxClick() override;
    void bbAddClick() override;
    void bbxiugaiClick() override;
    void bbshanchuClick() override;

    // The notes of the current complaint; closing empties the note grid.
    void loadNotes();
    void closeNotes();
    void N1Click();
    void N2Click();
    void N3Click();
    // A note dialog has saved: the notes are read again.
    void notesSaved(const QVariant &noteId);

private:
    void noteState();
};

extern QPointer<TF_kh_khts> F_kh_khts;
