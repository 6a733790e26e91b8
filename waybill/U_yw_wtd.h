#pragma once
#include <functional>
#include "platform/ui/entrydialog.h"
#include "platform/ui/picklist.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/changedfields.h"
#include "waybill/ordertotals.h"

#include <QLineEdit>
#include <QPointer>
#include <array>

class DataGrid;
class DataSet;
class DateEdit;
class QAction;
class QComboBox;
class QLabel;
class MemoEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class StoredProc;

// "配载发货": the consignment order editor. A new order is written and saved
// here, a stored one opened for modification or viewing (WClick, CWClick);
// the loading window fills its lines and calls CClick and BClick. The checks,
// totals, save and change rule are methods a caller or a test runs without
// showing the window.
class TF_yw_wtd : public EntryDialog, public PickReceiver {
    Q_OBJECT
public:
    enum class Opening { New, Editable, ReadOnly };
    enum class SaveResult { Refused, NumberTaken, Saved };
    // Stale: the order has departed or arrived since this window read it, so
    // its dates, mileage and remark fields are older than the server's.
    enum class ChangeResult { Refused, NoOrder, Written, Stale };

    explicit TF_yw_wtd(QWidget *parent = nullptr);
    ~TF_yw_wtd() override;

    // WClick and CWClick: open the stored order for modification or viewing,
    // show the editor modally and free it when it closes.
    static void WClick(const QString &orderNumber);
    static void CWClick(const QString &orderNumber);

    // --- Header ------------------------------------------------------------
    QLineEdit *Edit1;          // 委托单号
    DateEdit *date1;           // 委托日期
    QLineEdit *edit2;          // 始发地
    QLineEdit *edit3;          // 目的地 (route pick list)
    QComboBox *facwd;          // 发车网点
    QLineEdit *facbm;          // hidden: its code
    QComboBox *mudwd;          // 目的网点
    QLineEdit *mudbm;          // hidden: its code
    QRadioButton *RButton1;    // 司机发车
    QRadioButton *RButton2;    // 同行外包
    QRadioButton *RButton3;    // 短途送货

    // --- 承运人信息 ------------------------------------------------------------
    QLineEdit *edit4;          // 承运方名 / 同行名称
    QLineEdit *edit5;          // 联系地址
    QLineEdit *thdh;           // 同行单号
    QLineEdit *edit6;          // 车牌号码
    QLineEdit *edit7;          // 联系电话
    QLineEdit *edit9;          // 手机号码
    QLineEdit *fukfs;          // 付款方式 (同行结算)
    QLineEdit *edit8;          // 联系人员
    QLineEdit *edit10;         // 驾驶证号
    QLineEdit *edit11;         // 身份证号
    QLineEdit *baoxzh;         // 保险证号
    QLineEdit *suosdw;         // 车属单位

    // --- 业务信息 --------------------------------------------------------------
    DateEdit *date2;           // 发车日期
    DateEdit *date3;           // 预计到达
    DateEdit *date4;           // 到达日期
    AmountEdit *edit14;        // 运输天数
    AmountEdit *edit13;        // 延误天数
    QLineEdit *edit12;         // 随车人员 (employee pick list)
    QLineEdit *edit15;         // 途经地点
    QLineEdit *edit16;         // 制单人员
    QLineEdit *edit17;         // 业务备注
    QLineEdit *Edit50;         // 总票数
    QLineEdit *edit18;         // 总数量
    QLineEdit *edit19;         // 总重量
    QLineEdit *edit20;         // 总体积

    // --- 运费信息, 结算信息 --------------------------------------------------------
    AmountEdit *edit21;        // 运费总额
    AmountEdit *edit22;        // 预付运费
    AmountEdit *edit23;        // 客户处提
    AmountEdit *edit24;        // 分点运费
    AmountEdit *edit25;        // 扣款金额
    AmountEdit *edit26;        // 回付金额
    QLineEdit *edit27;         // 财务备注 (not stored)
    AmountEdit *edit28;        // 总中转费
    AmountEdit *edit29;        // 总提付款
    AmountEdit *edit30;        // 货款总额
    AmountEdit *zpsf;          // 总派送费
    AmountEdit *bj;            // 保价值

    // --- Panels: 单车成本及毛利, rating, 里程信息 ------------------------------------
    QStackedWidget *panels;    // hint, cost, rating, mileage
    AmountEdit *edit31;        // 回扣总额
    AmountEdit *edit33;        // 本车收入
    AmountEdit *edit35;        // 其他成本
    AmountEdit *edit34;        // 其他收入
    AmountEdit *edit36;        // 本车毛利
    AmountEdit *edit32;        // 赔款总额
    QLabel *PF;                // 服务评分
    MemoEdit *pjMemo;          // 服务评价, read only
    QLineEdit *Edit37;         // 初始里程
    QLineEdit *Edit38;         // 终点里程
    QLineEdit *Edit39;         // 运行里程
    QLineEdit *Edit40;         // 累计里程

    // --- Hidden carriers of values ---------------------------------------------
    AmountEdit *xianj;         // 现结总计
    AmountEdit *tif;           // 提付总计 (到付总计)
    AmountEdit *yuej;          // 月结总计
    AmountEdit *huij;          // 回结总计
    AmountEdit *bxf;           // 保费总计
    QLabel *chibig;            // 运费总额 in capitals
    std::array<QLabel *, 8> b; // b1..b8
    QPushButton *A;            // hidden: rebuilds the per-branch account

    // --- Page 装车清单 ------------------------------------------------------------
    QTabWidget *pages;
    QPushButton *SpeedButton1; // 配载
    QPushButton *SpeedButton2; // 剔除
    QPushButton *SpeedButton3; // 清空
    std::array<QComboBox *, 4> Edita; // hidden filters: 目的站, 发货人, 收货人, 提送网点
    DataGrid *MainGrid;
    StoredProc *ADOStoredProc1; // the order's lines
    DataSet *CDS_SQLC;          // scratch: the filtered lines

    // --- Tool bar -------------------------------------------------------------
    QAction *bbSave;
    QAction *bbxiugai;
    QAction *bbPrint;           // drop-down
    QAction *actAgreement;      // 打印委托协议书
    QAction *actLoadingList;    // 打印装车清单 (not on the tool bar)
    QAction *bbBlankout;        // 财务
    QAction *bbCopy;            // 评价
    QAction *bbRefresh;         // 里程
    QAction *bbFind;            // 跟踪
    QAction *bbDetaled;         // 费用
    QAction *bbFilter;          // 筛选
    QAction *bbExit;

    Opening opening() const { return m_opening; }
    // The caption of the chosen trip type, empty when none is chosen.
    QString tripType() const;

    // The checks of the trip type; a failure is shown and focused.
    bool checkFields();
    SaveResult bbSaveClick();
    ChangeResult bbxiugaiClick();

    void SpeedButton1Click();   // 配载
    bool SpeedButton2Click();   // 剔除: true when a line was returned
    bool SpeedButton3Click();   // 清空
    // giveBack returns the goods inside the transaction, once the order is
    // taken "未发车"; false when what it returns had gone meanwhile.
    bool returnWithTotals(const std::function<bool()> &giveBack);

    // Totals and money rules, names kept for the loading window.
    void CClick();
    void BClick();
    void showMoneyTotals();   // BClick's fields, without its write
    void saveLineTotals();    // the lines' totals saved and shown, nothing else
    void AClick();
    void EClick();
    void FClick();
    QString GClick(int digit) const;

    void balanceRule();
    void profitRule();

    // The order's lines into ADOStoredProc1; 剔除 and 清空 follow when editable.
    void openLines();
    // Edita1..Edita4 from the distinct values of the lines.
    void fillLineFilters();
    void EditaChange();

    void edit3Exit();
    void edit4Exit();
    void setTripType(const QString &caption);

    // 财务 (0), 评价 (1), 里程 (2) as a group of toggles.
    void panelClick(int which);

    void printAgreement();
    void printLoadingList();

    void picked(const QString &tag) override;

    // The openings: commands by mode and state, the stored values as stored.
    void setOpening(Opening o, const QString &state);
    void loadOrder(const DataSet &row);

protected:
    void done(int result) override;

private:
    struct Value {
        const char *column;
        QVariant value;
    };
    QList<Value> orderValues(double paid) const;
    // The columns 修改 compares with what the window read: every one but
    // those later steps own and those it works out itself.
    ChangedFields::Values comparedValues() const;
    ChangedFields m_read;
    bool numberExists(const QString &number) const;
    void applyTripLayout();
    void lookupBranchCode(QComboBox *name, QLineEdit *code);
    QHash<QString, QVariant> printVariables() const;

    Opening m_opening = Opening::New;
    QString m_state = QStringLiteral("未发车"); // the order's state as this window read it
    bool m_loading = false;
    // What the last change wrote from the lines, for the window to show.
    QHash<QString, QVariant> m_writtenTotals;
    // What 本车毛利 is worked out from besides the lines' 本车收入.
    struct ProfitBase {
        orders::Freight freight;
        // The 本车收入 the lines' replaces: 本车毛利 is written only when it
        // differs. None: written always.
        std::optional<double> income;
        double otherIncome = 0;
        double otherCost = 0;
    };
    ProfitBase windowProfitBase() const;
    ProfitBase storedProfitBase(const QString &number) const;
    // incomeAlways: 本车收入 from the lines also when there are none.
    QHash<QString, QVariant> lineTotals(const QString &number, const ProfitBase &base, bool incomeAlways = false);
    void showWrittenTotals();
    void settleShown(const QStringList &columns);
    void writeLineTotals();
    bool m_inBalance = false;
    bool m_inProfit = false;
    QLabel *m_label4 = nullptr;   // caption of edit4
    QLabel *m_label5 = nullptr;   // edit5 / thdh
    QLabel *m_label9 = nullptr;   // edit9 / fukfs
    QAction *m_edit4Button = nullptr;
    QList<QWidget *> m_driverOnly;
};

extern QPointer<TF_yw_wtd> F_yw_wtd;
