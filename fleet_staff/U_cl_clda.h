#pragma once
#include "platform/db/dataset.h"
#include "platform/ui/changedfields.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <functional>

class AmountEdit;
class DataSet;
class MemoEdit;
class QTabWidget;

// "车辆档案": the vehicle editor. Opened for an add or for a change of the
// caller's current row, which it writes by ID; from the register list it can
// move through the list while it is open.
class TF_cl_clda : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_cl_clda(QWidget *parent = nullptr);

    QTabWidget *pages;
    QWidget *page1, *page2, *page3;
    // 车辆信息
    QLineEdit *bianh;       // 编号, read-only
    QLineEdit *edit3;       // 车牌号码
    QComboBox *Edit5;       // 类别
    QLineEdit *Edit7;       // 车辆名称
    QComboBox *Edit9;       // 车型
    QLineEdit *chesdw;      // 车属单位
    AmountEdit *Edit2;      // 吨位
    AmountEdit *Edit4;      // 耗油标准
    AmountEdit *Edit6;      // 折旧费
    // 司机车主信息
    QLineEdit *edit14, *edit15, *edit16, *edit17, *edit18; // 司机姓名 .. 驾驶证号
    QLineEdit *edit11, *edit12, *edit13, *diz;             // 车主
    // 其他信息
    QLineEdit *Edit20, *edit21, *edit22, *edit23, *edit26, *Edit24;
    DateEdit *Date3;        // 启用日期
    DateEdit *Date2;        // 年审日期
    DateEdit *date1;        // 报废日期
    AmountEdit *Edit25;     // 车辆保证金
    MemoEdit *Edit27;       // 备注
    // Hidden
    QString edita;          // "新增" or "修改"
    QString editc;          // caller tag
    QLineEdit *Edit10;      // branch code of a new vehicle
    QLineEdit *danwmc;      // its name

    QAction *bbSave, *bbFrist, *bbBefor, *bbNext, *bbLast, *bbExit;

    void SeSkinButton1Click();   // proposes the number
    bool bbSaveClick();
    void LClick();               // fields from the caller's current row
    void bbFristClick();
    void bbBeforClick();
    void bbNextClick();
    void bbLastClick();

    // The caller's data set whose current row a change writes.
    void setSource(DataSet *ds) { m_source = ds; }
    DataSet *source() const { return m_source; }

    // The openings of the two callers; true when the editor saved.
    static bool openAdd(const QString &tag, QWidget *parent, const std::function<void()> &afterAdd = {});
    static bool openChange(const QString &tag, DataSet *source, QWidget *parent);

protected:
    // The older editor asks its own rights and wants a driver at add too.
    virtual bool allowed();
    virtual bool driverRequiredAtAdd() const { return false; }
    // Columns beyond the editor's own: name and value.
    virtual QList<QPair<QString, QVariant>> extraValues() const { return {}; }
    virtual void fillExtra(const DataSet &) {}
    bool refuseOn(const QString &text, QWidget *field, bool focus);
    // The 31 columns an add writes, with their values.
    QList<QPair<QString, QVariant>> values(bool withBranch) const;

    std::function<void()> m_afterAdd;

private:
    bool navigable() const;
    void setEnds(bool firstOn, bool lastOn);
    QPointer<DataSet> m_source;
    // The change's columns as LClick showed them.
    ChangedFields m_read;
};

extern QPointer<TF_cl_clda> F_cl_clda;
