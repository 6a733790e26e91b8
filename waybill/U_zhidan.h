#pragma once
#include "platform/ui/dropdownlist.h"
#include "platform/ui/entrydialog.h"

#include <QHash>
#include <QPointer>
#include <array>

struct PickedCustomer;
class AmountEdit;
class DateEdit;
class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// "发货开单": the waybill entry form. New waybills are written and saved here
// one after another; a stored waybill is shown in it for modification or
// viewing. The checks, totals and the save are methods a caller (or a test)
// runs without showing the window.
class TF_zhidan : public EntryDialog {
    Q_OBJECT
public:
    enum class Mode { New, StoredEditable, StoredReadOnly };
    enum class SaveResult { NotNewMode, Declined, Refused, Duplicate, Failed, Saved };
    // "入库" on an unsaved waybill: the save writes the stock row with the waybill.
    enum class WithStock { No, Yes };

    explicit TF_zhidan(QWidget *parent = nullptr);
    ~TF_zhidan() override;

    // Set by the creator before the form is shown.
    void setMode(Mode m);
    Mode mode() const { return m_mode; }
    // While loading a stored waybill into the fields, the change handlers do
    // not recompute freight, totals or profit from what is half-written.
    // Ticks only enable their fields meanwhile; endLoad() then shows the
    // amount in words, the digit boxes and the label totals of what was loaded.
    void beginLoad() { m_loading = true; }
    void endLoad();

    // --- Fields (named as the rest of the system refers to them) ---------------
    QLineEdit *EA;              // mode: "0" new, "1" stored
    QLineEdit *waybill;         // 货单号
    QToolButton *SeSkinButton3; // proposes a number
    DateEdit *tydate;           // 托运日期
    QLineEdit *shifz;           // 始发站
    QLineEdit *xianl;           // 经: route class, read-only
    QLineEdit *mudz;            // 至
    QAction *mudzButton;        // route pick list
    QComboBox *tuoyfs;          // 托运方式
    QLineEdit *huoh;            // 货物编号
    QToolButton *SeSkinButton10;// builds the goods code

    TMHDropDownList *Edit5;     // 发货人 (frequent shippers)
    QLineEdit *Edit7;           // 发货单位
    TMHDropDownList *Edit8;     // 发货地址
    QLineEdit *Edit11;          // 发货电话
    QLineEdit *Edit6;           // 发货手机
    QCheckBox *fahsj;           // 短信
    TMHDropDownList *Edit13;    // 收货人 (frequent consignees)
    QLineEdit *Edit15;          // 收货单位
    TMHDropDownList *Edit16;    // 收货地址
    QLineEdit *Edit19;          // 收货电话
    QLineEdit *Edit14;          // 收货手机
    QCheckBox *shouhsj;
    QLineEdit *Edit12;          // hidden: shipper's 客户编码
    QLineEdit *Edit20;          // hidden: consignee's 客户编码
    QList<QToolButton *> customerButtons; // open the customer picker

    QComboBox *tisfs;           // 提货方式
    QComboBox *mudwd;           // 提送网点
    QComboBox *yunssx;          // 运输时限
    QComboBox *jiffs;           // 计费方式
    QSpinBox *shdfs;            // 附送货单
    QSpinBox *fpfs;             // 附发票

    // Goods lines 1..3 at index 0..2.
    std::array<QComboBox *, 3> pinm;
    std::array<QComboBox *, 3> baoz;
    std::array<AmountEdit *, 3> jians, zhongl, tij, feil, yunf, Baojje, Baoxfl, baoxf, xiaoj;

    QCheckBox *huidCBox;        // 要求回单
    QLineEdit *huidbz;          // 回单说明
    QLineEdit *yewy;            // 业务员
    QAction *yewyButton;
    QLineEdit *banyy;           // 搬运, hidden
    QLineEdit *zhidr;           // 制单人
    QPushButton *SpeedButton1;  // 运单总金额 / 单面总金额
    AmountEdit *feiyzj;         // waybill total
    AmountEdit *danmzje;        // face amount, hidden until shown

    // Beyond the visible area.
    QLineEdit *fukfs;           // payment text
    QLabel *chibig;             // the total in capital numerals
    QLineEdit *zdDate;          // 制单日期
    QLineEdit *shouhwd;         // receiving branch name
    QLineEdit *Edit1, *Edit2;   // 单位编码 of the delivering and the transfer branch
    QLineEdit *pici, *zongjs, *zongzl, *zongpm;
    std::array<QString, 8> digitBox; // b1..b8
    QString Bigyunf, Bigdaisk;
    QPushButton *bbcuowu;       // "错误检查": its caption is the checks' result

    QTabWidget *tabs;
    // 结算信息
    AmountEdit *quhf, *songhf, *baozf, *zhongzf, *yongj, *fujf, *daisk;
    QLineEdit *jiesbz, *beiz;
    QComboBox *fujsrx;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4; // 现付 提付 回结 月结
    AmountEdit *xianf, *tif, *huidf, *yuef;
    // 财务信息
    AmountEdit *bendce, *sijyf, *bendpk, *fujcb, *paisf, *maol, *yjsyf, *fapse;
    QComboBox *fujcbx;
    QLineEdit *shoukrq, *fapdm, *faphm, *lingpry;
    DateEdit *faprq;
    // 跟踪信息
    QLineEdit *chengyf, *chep, *facrq, *zzbz, *zzdh, *qiansr, *qiansbz, *zhengjh;
    DateEdit *qianssj;          // 签收时间
    AmountEdit *tihf;
    QCheckBox *zzcheck;
    QComboBox *zzwd;

    // Tool bar.
    QAction *TianJia, *bbSave, *bbDanju, *ShenHe, *CaiWu, *bbPrint, *bbjsq, *bbExit;
    QAction *printFull, *printForm, *printLabel;
    QAction *auditConfirm, *auditCancel; // 确认审核(单笔), 取消审核(单笔) under 审核

    // --- Commands ----------------------------------------------------------------
    SaveResult bbSaveClick(WithStock stock = WithStock::No);
    // The checks; true when all passed ("没有错误").
    bool bbcuowuClick();
    // Goods totals of the three lines into the summary the save writes.
    void AClick();
    // The insert in one transaction; false when refused or failed (shown).
    SaveResult SClick(WithStock stock = WithStock::No);
    // True when this form saved a waybill of that number.
    bool savedHere(const QString &number) const { return m_saved.contains(number); }
    bool TianJiaClick();         // 添加; false where the date is refused
    void SpeedButton3Click();    // 下一单
    void proposeNumber();        // on open, 添加 and the number button
    void SeSkinButton10Click();  // goods code
    void SpeedButton1Click();    // toggles the face amount
    void bbjsqClick();           // calculator
    void printFullClick();       // 货运单全打
    void printLabelClick();      // 货物标签打印: the label window on this waybill's fields

    // --- Lookups run when the focus leaves a field -----------------------------
    void mudzExit();
    void goodsCodeExit(int line, bool packing);
    void phoneExit(bool consignee);
    // The customer picker for a side, and what its pick writes there.
    void pickCustomer(const QString &tag, bool consignee);
    void customerPicked(const PickedCustomer &c, bool consignee);
    // The change handlers of the party and address edits: a pick sets the
    // text, and the edit's Key names the local row.
    void partyPicked(bool consignee);
    void addressPicked(bool consignee);
    void reloadFrequentParties();

    // --- Change handlers ---------------------------------------------------------
    void lineInputChanged(int line);
    void billingModeChanged();
    void premiumInputChanged(int line);
    void subtotalsChanged();
    void totalChanged();
    void profitInputsChanged();
    void paymentTicked(int box, bool on);
    void transferTicked(bool on);
    void receiptTicked(bool on);

    // The goods summary the save writes (hidden fields pinm, baoz, jians...).
    struct Summary {
        QString names, packings;
        double quantity = 0, weight = 0, volume = 0, rate = 0, freight = 0, insured = 0, premium = 0,
               subtotal = 0;
    } sums;

    // The waybill's values as one row for the print template.
    QAbstractItemModel *printModel();

protected:
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildHeader(QWidget *box);
    void buildParties(QWidget *box);
    void buildOptions(QWidget *box);
    void buildGoods(QWidget *box);
    void buildTabs();
    void buildHidden();
    void buildTools();
    void connectHandlers();
    void setupEnterOrder();
    void loadLists();
    void readDefaults();
    bool checkFailed(const QString &text, QWidget *focus);
    double total() const;
    QString trimmedText(const QWidget *w) const;

    Mode m_mode = Mode::New;
    bool m_loading = false;
    bool m_closed = false;
    bool m_picking = false;
    QStringList m_saved;
    QHash<QObject *, QWidget *> m_next;
    QAbstractItemModel *m_printModel = nullptr;
};

extern QPointer<TF_zhidan> F_zhidan;
