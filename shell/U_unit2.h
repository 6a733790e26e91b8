#pragma once
#include "shell/querytool.h"

#include <QDialog>
#include <QPointer>

class AmountEdit;
class DateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "新增万能查询条件": adds one condition to a scheme of the query tool. The
// fields come from the table's dictionary; the comparisons and the value
// editor follow the chosen field's type.
class TF_wncx_mx : public QDialog {
    Q_OBJECT
public:
    explicit TF_wncx_mx(QWidget *parent = nullptr);

    // The tool's part: the table, and the scheme (empty: the user names a new one).
    void setUp(const QString &table, const QString &scheme);

    QLineEdit *edit5;       // 方案名称 (disabled when the scheme is given)
    QComboBox *edit1;       // 数据项名称
    QLabel *Memo1;          // the field's remark, hidden when it is "无"
    QComboBox *edit2;       // 比较关系
    QLineEdit *edit3;       // value of a "char" field
    DateEdit *date1;        // value of a "datetime" field
    AmountEdit *edit4;      // value of a "float" field, "0.00"
    QComboBox *edit6;       // 并或关系: 并且, 或者
    QPushButton *Button1;   // 确    定
    QPushButton *Button2;   // 取    消

    QString fieldType() const { return m_type; }
    // The content of the value editor that is shown.
    QString valueText() const;
    // "确    定": the checks, then the row; true when written (the editor closes).
    bool Button1Click();
    // The scheme the condition was written to; empty until then.
    QString savedScheme() const { return m_saved; }

private:
    void chooseField(const QString &field);
    QString m_table;
    QString m_type;
    QString m_saved;
    QList<QueryTool::Field> m_fields;
};

extern QPointer<TF_wncx_mx> F_wncx_mx;
