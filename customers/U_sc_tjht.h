#pragma once
#include "customers/recordlist.h"

#include <QPointer>

class DataSet;
class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class MemoEdit;
class QPushButton;
class TF_sc_htgl;

// "添加合同" / "编辑合同" / "查看合同": one contract, new, changed or shown.
class TF_sc_tjht : public RecordDialog {
    Q_OBJECT
public:
    enum Mode { New, Change, View };
    TF_sc_tjht(Mode mode, TF_sc_htgl *list, QWidget *parent = nullptr);
    ~TF_sc_tjht() override;

    const Mode mode;
    QLineEdit *Edit1;       // 合同编号
    QLineEdit *Edit2;       // 客户编号 (read-only)
    QLineEdit *Edit3;       // 签约地点
    QComboBox *Edit4;       // 合同类型
    QLineEdit *Edit5;       // 记录单位 (read-only)
    DateEdit *Date1, *Date2; // 生效, 结束
    QLineEdit *Edit6;       // 记录人 (read-only)
    DateEdit *Date3;        // 记录时间
    QLineEdit *Edit25;      // 合同名称
    QPushButton *Button1;   // 甲方
    QLineEdit *Edit7, *Edit8, *Edit9, *Edit10, *Edit11; // party A
    DateEdit *Date4;
    QLineEdit *Edit12, *Edit13, *Edit14, *Edit15, *Edit16; // party B
    DateEdit *Date5;
    MemoEdit *Edit17, *Edit18;       // 合同概述, 操作要求
    QLineEdit *Edit19;      // 附件 (read-only)
    QPushButton *Button2;   // 添加附件 / 编辑附件
    QPushButton *Button3;   // 保存附件
    QLineEdit *Edit20;      // 报价
    QComboBox *Edit21;      // 结算方式
    QCheckBox *Check1;      // 作废
    QLineEdit *Edit22, *Edit23; // 操作人, 操作时间 (read-only)
    QLineEdit *Edit24;      // hidden: the owning branch's code
    QPushButton *bbSave;    // 保存 (&S)
    QPushButton *bbxiugai;  // 修改 (&S)
    QPushButton *bbExit;    // 退出(&Q)

    // The list's current row into the fields (change and view).
    void fillFrom(const DataSet &row);
    void partyAClick();
    bool chooseAttachment();
    bool saveAttachment();
    bool bbSaveClick();
    bool bbxiugaiClick();

    // Records of 128 bytes in a file of this length.
    static qint64 records(qint64 bytes) { return bytes / 128; }

private:
    bool checkRequired();
    RowValues values(bool change, const QByteArray *bytes) const;
    bool readAttachment(QByteArray *bytes);
    QString m_chosen;       // the file picked in this dialog
    qint64 m_size = -1;     // its records; -1 while none is picked
};

extern QPointer<TF_sc_tjht> F_sc_tjht;
