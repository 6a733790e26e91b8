#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <QVariant>

class DataSet;
class DateEdit;
class QLineEdit;
class TF_xz_thbj;

// "输入报价": the header of a price list, new or changed. A new list and its
// number's counter go in one transaction; a change writes the list's row by
// its ID. Neither is logged.
class TF_xz_srbj : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xz_srbj(TF_xz_thbj *list, QWidget *parent = nullptr);
    ~TF_xz_srbj() override;

    QLineEdit *Edit1;       // 报价表号
    DateEdit *Date1;        // 建表日期
    QLineEdit *Edit2;       // 报价表说明
    QLineEdit *Edit3;       // 报价表名称
    QLineEdit *edit4;       // 同行名称 / 客户名称, filled by the pick lists
    QLineEdit *Edit5;       // 建表人 (read-only)
    QLineEdit *Edit6;       // 建表单位 (read-only)
    QLineEdit *danwbm;      // hidden: the picked code
    QString edita = QStringLiteral("新增");  // mode: 新增 / 修改
    QString EA = QStringLiteral("0");        // kind: "0" partner, "1" customer

    // "添加" of a list of this kind.
    void setUpAdd(const QString &kind);
    // "修改" of the list's current row, of the row's own kind.
    void setUpChange(const DataSet &row);
    void nameButtonClick();
    bool bbSaveClick();

private:
    void setKind(const QString &kind);
    bool addList(const QString &number);
    bool changeList(const QString &number);
    QPointer<TF_xz_thbj> m_list;
    QVariant m_rowId;
};

extern QPointer<TF_xz_srbj> F_xz_srbj;
