#pragma once
#include "platform/ui/changedfields.h"
#include "platform/ui/entrydialog.h"

#include <QHash>
#include <QPointer>

class AmountEdit;
class ImageField;

// What a saved personnel change hands back to the open employee editor.
struct PersonnelChange {
    QString type, branchCode, branchName, employeeType, department, post, date;
};

// "员工档案": the employee editor. New employees are saved with "保存" (the
// editor stays open for the next one after "添加"); an employee loaded by the
// employee list or the pick list is changed with "修改", which closes it.
class TF_xz_ygzl : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xz_ygzl(QWidget *parent = nullptr);

    QString Edita; // caller tag: "F_xz_ygda", "F_xz_ywy" or empty
    QLineEdit *Edit8, *Edit9;                     // 员工号, 姓名
    QComboBox *Edit10, *Edit11, *edit33, *edit34; // 员工类型, 健康状况, 学历, 性别
    DateEdit *date1, *date2, *date3, *date4;      // 出生日期, 入司时间, 毕业时间, 参加工作
    QComboBox *Edit13, *Edit16;                   // 户口类型, 婚姻状况
    QLineEdit *Edit14, *Edit15, *Edit17, *edit31, *Edit18;
    QComboBox *Edit1;                             // 单位编码
    QLineEdit *Edit2;                             // 单位名称
    QComboBox *Edit3, *Edit4;                     // 部门, 职位
    QLineEdit *edit32, *Edit5, *Edit6, *Edit7;    // 转正时间, 员工状态, 离司时间, 变更时间
    QLineEdit *Edit19, *Edit20, *Edit21, *Edit22, *Edit23, *Edit24, *Edit25, *Edit26, *Edit27;
    AmountEdit *Edit28;                           // 预交安全金
    QLineEdit *Edit29, *Edit30, *edit35;          // 修改人, 修改时间, 记录人
    QLineEdit *Edit12;                            // 年龄
    ImageField *Image;
    QLineEdit *pic;
    QPushButton *SeSkinButton1;                   // 人事变更 >>>
    QAction *bbTianJia, *bbSave, *bbxiugai, *bbExit;

    bool bbSaveClick();
    bool bbxiugaiClick();
    void bbTianJiaClick();
    void SeSkinButton1Click();
    bool picButtonClick();
    void date1Exit();
    void Edit1Change();

    // Fills the controls from the employee's row; false when there is none.
    bool load(const QString &number, bool withPhoto);
    // The personnel change dialog's write-back.
    void applyChange(const PersonnelChange &c);

    // The two callers' openings; true when the editor saved.
    static bool openNew(QWidget *parent);
    static bool openExisting(const QString &number, const QString &tag, QWidget *parent);

private:
    QList<QPair<QString, QVariant>> values() const;
    void stampNew();
    // The columns a personnel change writes, as this editor last read or
    // wrote them; "修改" writes them only where its own fields differ.
    void keepStored();
    ChangedFields m_stored;
    bool m_loadedExisting = false;
    QPointer<QWidget> m_caller;   // the window that opened an existing employee
};

extern QPointer<TF_xz_ygzl> F_xz_ygzl;
