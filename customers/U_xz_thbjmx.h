#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class AmountEdit;
class BranchScope;
class DataSet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// "同行报价明细": the lines of one price list, opened by its "明细". Its
// query spans every list of the kind; a clicked line's list becomes the
// target of the next add. A line added or changed takes the customer and
// list name of its own list's header.
class TF_xz_thbjmx : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_thbjmx(QWidget *parent = nullptr);
    ~TF_xz_thbjmx() override;

    QString edita;          // target list number
    QString EA = QStringLiteral("0"); // "0" partner, "1" customer
    QString kehbm, kehmc, baojmc;     // what "明细" passed

    QLabel *Label4;
    QComboBox *Edita1;      // filter 始发站
    QComboBox *Edita2;      // filter 地区
    QComboBox *Edita3;      // filter 省份
    BranchScope *Edita4;    // 单位, 含下级 Check1
    QCheckBox *Check2;      // filter 一级城市

    QGroupBox *Panel1;      // "录入报价明细"
    QComboBox *Edit1;       // 运输方式
    QLineEdit *Edit2;       // 始发站
    QComboBox *Edit3;       // 省份
    QLineEdit *edit8;       // 地名, with the route button
    QCheckBox *Check3;      // 一级城市
    QComboBox *Edit9;       // 单位名称 (branch)
    AmountEdit *Edit10;     // 里程
    AmountEdit *Edit11, *Edit12, *Edit13, *Edit14; // 元/Kg, 元/T, 元/立方, 元/件
    AmountEdit *Edit15;     // 到货时限
    QLineEdit *Edit16;      // 价格说明
    QString branchName;     // the entry branch's name

    // What "明细" hands over for the list's current row.
    void setUpFor(const DataSet &list);

    void MainGridClick();
    void bbAddClick();      // 新增
    bool bbSaveClick();     // 保存: a new line
    bool bbxiugaiClick();   // 修改 of the current line
    bool bbshanchuClick();
    bool bbchaxClick();
    void bbPrintClick();
    bool bbSaveAsClick();
    void routeButtonClick();

private:
    void showLines();
    void branchChosen();
    struct Header {
        bool found = false;
        QString code, name, listName;
    };
    Header headerOf(const QString &number) const;
    bool m_reading = false;   // lines being read: row changes are no clicks
};

extern QPointer<TF_xz_thbjmx> F_xz_thbjmx;
