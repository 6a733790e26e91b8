/*
 * Builds and runs the window for one 委托单: a header, a 基本资料 page of carrier, business, freight,
 * settlement and panel groups, and a 装车清单 page whose grid lists the order's loading lines. A new
 * order is inserted by bbSaveClick. A stored one is opened through openStored, which calls
 * setOpening, loadOrder, openLines and fillLineFilters in that order, and is written back by
 * bbxiugaiClick, which locks the row and writes only the columns changed since m_read last kept
 * the window's values. Line removals go through returnWithTotals, which returns goods and rewrites
 * the order's line totals in one transaction; lineTotals and showWrittenTotals then carry those
 * totals into the window through m_writtenTotals. balanceRule and profitRule recompute 回付金额 and
 * 本车毛利 as figures change, while m_loading, m_inBalance and m_inProfit stop them from running when
 * stored values are shown or from re-entering each other.
 */
#include "waybill/U_yw_wtd.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "waybill/waybillui.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/orderprint.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "waybill/orderlock.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "system/U_xz_xianl.h"
#include "system/U_xz_ywy.h"
#include "system/docnumber.h"
#include "system/systemini.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QScopedValueRollback>
#include <QSpacerItem>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Points at the most recently constructed window. Being a QPointer, it becomes null once that
// window is destroyed, so callers must test it before use.
QPointer<TF_yw_wtd> F_yw_wtd;

namespace {

using waybill::kInfo;
// The document kind handed to NextDocumentNumber and AdvanceDocumentCounter, so the proposal, the
// collision retry and the counter advance all work on the same sequence.
const QString kOrderKind = QStringLiteral("委托单");
// Written into the three settlement flags of every new order; freightAgreesWithFlag reads the same
// text as nothing paid yet.
const QString kUnsettled = QStringLiteral("未核销");
// The columns of the hidden line filters Edita1..Edita4.
const char *const kLineFilterColumns[4] = {"目的站", "发货人", "收货人", "提送网点"};

using waybill::db;

// Field text with surrounding whitespace removed; every key this window sends to the database,
// such as the order number, goes through it.
QString trimmedText(const QLineEdit *e) { return e->text().trimmed(); }

// Creates a named line edit. The object name matters because printVariables exports fields under
// their object names.
QLineEdit *textField(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(readOnly);
    return e;
}

// Creates a named money field with the given number of decimals (0 for the day counts) that starts
// by showing zero in its own format.
AmountEdit *amountField(QWidget *parent, const char *name, bool readOnly = false, int decimals = 2)
{
    auto *e = new AmountEdit(decimals, parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(readOnly);
    e->setText(e->format(0));
    // The typed value stays; only its display is tidied.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        // Blocking the field's signals while its text is rewritten keeps the rules connected to
        // valueChanged from running a second time for the same value.
        const QSignalBlocker block(e);
        e->setText(e->format(e->value()));
    });
    return e;
}

DateEdit *dateField(QWidget *parent, const char *name)
{
    auto *d = new DateEdit(parent);
    d->setObjectName(QString::fromUtf8(name));
    return d;
}

// Places a caption and its field in one logical column that takes two grid columns: the label at
// col*2, the field at col*2+1 spanning span*2-1 columns. For example, col 1 with span 1 puts the
// label in grid column 2 and the field in column 3, and col 0 with span 3 lets the field cover
// columns 1 to 5. The label becomes the field's buddy and is returned so callers can rename or
// hide it.
QLabel *addPair(QGridLayout *g, int row, int col, const QString &label, QWidget *field, int span = 1)
{
    auto *l = new QLabel(label);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(field);
    g->addWidget(l, row, col * 2);
    g->addWidget(field, row, col * 2 + 1, 1, span * 2 - 1);
    return l;
}

// A field of a money group: where it goes, its name, caption and whether it is typed.
struct AmountSlot {
    // Address of the member pointer that placeAmounts fills with the newly created field.
    AmountEdit **field;
    const char *name;
    const char *caption;
    bool readOnly;
};

// The group's money fields two to a row, in reading order.
void placeAmounts(QGroupBox *group, QGridLayout *g, std::initializer_list<AmountSlot> fields)
{
    // Slot i goes to row i/2 and logical column i%2. In 结算信息 the fifth slot, bj (i=4), lands on
    // row 2, column 0, which leaves row 2, column 1 free for edit27.
    int i = 0;
    for (const AmountSlot &s : fields) {
        *s.field = amountField(group, s.name, s.readOnly);
        addPair(g, i / 2, i % 2, QString::fromUtf8(s.caption), *s.field);
        ++i;
    }
}

// Adds a trailing icon action to a line edit that runs the given callable. Tying the connection to
// ctx drops it when ctx is destroyed, and the action is returned so callers can enable or disable
// it later.
QAction *addButtonTo(QLineEdit *e, const QString &name, QObject *ctx, std::function<void()> run)
{
    QAction *a = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, ctx, [run = std::move(run)] { run(); });
    return a;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

} // namespace

// --- TF_yw_wtd ------------------------------------------------------------------------

TF_yw_wtd::TF_yw_wtd(QWidget *parent) : EntryDialog(QStringLiteral("配载发货"), parent)
{
    // The object name and the pick-caller registration use the same name the route and salesman
    // pick calls below pass as their caller.
    setObjectName(QStringLiteral("F_yw_wtd"));
    // The global pointer now refers to this window; a later window replaces it.
    F_yw_wtd = this;
    PickCallers::set(QStringLiteral("F_yw_wtd"), this);
    resize(1100, 720);

    // Tool bar.
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbxiugai = addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    bbxiugai->setEnabled(false);
    // The print action itself does nothing; its menu carries the two print commands.
    bbPrint = addTool(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    auto *printMenu = new QMenu(this);
    actAgreement = printMenu->addAction(QStringLiteral("打印委托协议书"), this, [this] { printAgreement(); });
    actLoadingList = printMenu->addAction(QStringLiteral("打印装车清单"), this, [this] { printLoadingList(); });
    actLoadingList->setVisible(false);
    bbPrint->setMenu(printMenu);
    // Each tool button showing bbPrint opens the menu on a plain click instead of firing the empty
    // action.
    for (QObject *o : bbPrint->associatedObjects())
        if (auto *tb = qobject_cast<QToolButton *>(o))
            tb->setPopupMode(QToolButton::InstantPopup);
    // The three panel toggles pass 0, 1 and 2 to panelClick, which shows page which+1 of panels.
    bbBlankout = addTool(QStringLiteral("bbBlankout"), QStringLiteral("财务"), [this] { panelClick(0); });
    bbCopy = addTool(QStringLiteral("bbCopy"), QStringLiteral("评价"), [this] { panelClick(1); });
    bbRefresh = addTool(QStringLiteral("bbRefresh"), QStringLiteral("里程"), [this] { panelClick(2); });
    // Checkable, so panelClick can read whether the clicked toggle is now down.
    for (QAction *a : {bbBlankout, bbCopy, bbRefresh})
        a->setCheckable(true);
    // The tracking and trip-expense windows belong to the dispatch area.
    bbFind = addTool(QStringLiteral("bbFind"), QStringLiteral("跟踪"), [this] {
        Commands::runTarget(QStringLiteral("TF_dd_clgz"), trimmedText(Edit1));
    });
    bbFind->setShortcut(Qt::Key_F3);
    // Offered only when the tracking target is registered; that target receives the current order
    // number.
    bbFind->setEnabled(Commands::hasTarget(QStringLiteral("TF_dd_clgz")));
    bbDetaled = addTool(QStringLiteral("bbDetaled"), QStringLiteral("费用"), [this] {
        // Lines of an unsaved order would never reach its 报销金额.
        if (bbSave->isEnabled()) {
            Msg::information(QStringLiteral("注意：请先保存当前委托单！"), kInfo, this);
            return;
        }
        Commands::runTarget(QStringLiteral("TF_dd_dcfybx"), trimmedText(Edit1));
    });
    bbDetaled->setEnabled(Commands::hasTarget(QStringLiteral("TF_dd_dcfybx")));
    bbFilter = addTool(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] {
        // Toggles the grid's column filter row and keeps the button's checked state matching it.
        MainGrid->setColumnFilterEnabled(!MainGrid->columnFilterEnabled());
        bbFilter->setChecked(MainGrid->columnFilterEnabled());
    });
    bbFilter->setCheckable(true);
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { close(); });

    // Header.
    Edit1 = textField(this, "Edit1");
    date1 = dateField(this, "date1");
    edit2 = textField(this, "edit2");
    edit3 = textField(this, "edit3");
    // The route pick is told this window is the caller.
    addButtonTo(edit3, QStringLiteral("edit3_button"), this,
                [this] { TF_xz_xianl::pick(QStringLiteral("F_yw_wtd"), this); });
    facwd = new ComboEdit(this);
    facwd->setObjectName(QStringLiteral("facwd"));
    facbm = textField(this, "facbm");
    // facbm and mudbm are hidden. They hold the unit codes that lookupBranchCode finds for the
    // names chosen in facwd and mudwd, and both are written on save.
    facbm->hide();
    mudwd = new ComboEdit(this);
    mudwd->setObjectName(QStringLiteral("mudwd"));
    mudbm = textField(this, "mudbm");
    mudbm->hide();
    auto *types = new QWidget(this);
    auto *tl = new QHBoxLayout(types);
    tl->setContentsMargins(0, 0, 0, 0);
    RButton1 = new QRadioButton(QStringLiteral("司机发车"), types);
    RButton1->setObjectName(QStringLiteral("RButton1"));
    RButton2 = new QRadioButton(QStringLiteral("同行外包"), types);
    RButton2->setObjectName(QStringLiteral("RButton2"));
    RButton3 = new QRadioButton(QStringLiteral("短途送货"), types);
    RButton3->setObjectName(QStringLiteral("RButton3"));
    for (QRadioButton *r : {RButton1, RButton2, RButton3}) {
        tl->addWidget(r);
        // toggled fires for the radio that goes off and for the one that comes on; acting only on
        // true runs applyTripLayout once per switch.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyTripLayout();
        });
    }
    tl->addStretch();
    // Header cells in row and column order; types spans two logical columns.
    place(Edit1, QStringLiteral("委托单号"), 0, 0);
    place(date1, QStringLiteral("委托日期"), 0, 1);
    place(edit2, QStringLiteral("始发地"), 0, 2);
    place(edit3, QStringLiteral("目的地"), 0, 3);
    place(facwd, QStringLiteral("发车网点"), 1, 0);
    place(mudwd, QStringLiteral("目的网点"), 1, 1);
    place(types, QStringLiteral("发车类型"), 1, 2, 2);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    bodyLayout()->addWidget(pages, 1);

    // Page 基本资料.
    auto *basic = new QWidget;
    auto *bl = new QGridLayout(basic);

    auto *carrier = new QGroupBox(QStringLiteral("承运人信息"), basic);
    auto *cg = new QGridLayout(carrier);
    edit4 = textField(carrier, "edit4");
    // Kept so applyTripLayout can enable it only when the pick list for the current trip type
    // exists.
    m_edit4Button = addButtonTo(edit4, QStringLiteral("edit4_button"), this, [this] {
        // The vehicle and partner pick lists belong to other areas.
        const QString target = tripType() == QStringLiteral("同行外包") ? QStringLiteral("TF_xz_thxz")
                                                                      : QStringLiteral("TF_xz_chel");
        // The same trip-type test chooses both the target and the caller name handed to it.
        Commands::runTarget(target, tripType() == QStringLiteral("同行外包") ? QStringLiteral("F_yw_wtd")
                                                                            : QStringLiteral("F_yw_wtdcl"));
    });
    edit5 = textField(carrier, "edit5");
    thdh = textField(carrier, "thdh");
    edit6 = textField(carrier, "edit6");
    QAction *plate = addButtonTo(edit6, QStringLiteral("edit6_button"), this,
                                 [] { Commands::runTarget(QStringLiteral("TF_xz_chel"), QStringLiteral("F_yw_wtdclxz")); });
    // The plate pick is offered only when the vehicle pick target is registered.
    plate->setEnabled(Commands::hasTarget(QStringLiteral("TF_xz_chel")));
    edit7 = textField(carrier, "edit7");
    edit9 = textField(carrier, "edit9");
    fukfs = textField(carrier, "fukfs");
    edit8 = textField(carrier, "edit8");
    edit10 = textField(carrier, "edit10");
    edit11 = textField(carrier, "edit11");
    baoxzh = textField(carrier, "baoxzh");
    suosdw = textField(carrier, "suosdw");
    // m_label4, m_label5 and m_label9 are kept so applyTripLayout can rename them for 同行外包.
    m_label4 = addPair(cg, 0, 0, QStringLiteral("承运方名"), edit4);
    addPair(cg, 0, 1, QStringLiteral("联系电话"), edit7);
    m_label5 = addPair(cg, 1, 0, QStringLiteral("联系地址"), edit5);
    // thdh sits in edit5's field cell (row 1, grid column 1) and fukfs below in edit9's (row 2,
    // grid column 3); applyTripLayout shows exactly one widget of each pair.
    cg->addWidget(thdh, 1, 1);
    addPair(cg, 1, 1, QStringLiteral("联系人员"), edit8);
    QLabel *l6 = addPair(cg, 2, 0, QStringLiteral("车牌号码"), edit6);
    m_label9 = addPair(cg, 2, 1, QStringLiteral("手机号码"), edit9);
    cg->addWidget(fukfs, 2, 3);
    QLabel *l10 = addPair(cg, 3, 0, QStringLiteral("驾驶证号"), edit10);
    QLabel *l11 = addPair(cg, 3, 1, QStringLiteral("身份证号"), edit11);
    QLabel *lb = addPair(cg, 4, 0, QStringLiteral("保险证号"), baoxzh);
    QLabel *ls = addPair(cg, 4, 1, QStringLiteral("车属单位"), suosdw);
    // Everything that describes a vehicle and its driver, hidden as one group when the trip type
    // is 同行外包.
    m_driverOnly = {edit6, l6, edit10, l10, edit11, l11, baoxzh, lb, suosdw, ls};

    auto *business = new QGroupBox(QStringLiteral("业务信息"), basic);
    auto *bg = new QGridLayout(business);
    date2 = dateField(business, "date2");
    date3 = dateField(business, "date3");
    date4 = dateField(business, "date4");
    // Departure and arrival are not known when the order is written.
    for (DateEdit *d : {date2, date3, date4})
        d->setAllowEmpty(true);
    // Day counts: read-only, with no decimals; only loadOrder fills them, from a stored order.
    edit14 = amountField(business, "edit14", true, 0);
    edit13 = amountField(business, "edit13", true, 0);
    edit12 = textField(business, "edit12");
    addButtonTo(edit12, QStringLiteral("edit12_button"), this,
                [this] { TF_xz_ywy::pick(QStringLiteral("F_yw_wtd"), this); });
    edit15 = textField(business, "edit15");
    // edit16 is read-only and receives the user's name below. Edit50 and edit18 to edit20 hold the
    // lines' quantity totals, set by CClick, showWrittenTotals or loadOrder.
    edit16 = textField(business, "edit16", true);
    edit17 = textField(business, "edit17");
    Edit50 = textField(business, "Edit50", true);
    edit18 = textField(business, "edit18", true);
    edit19 = textField(business, "edit19", true);
    edit20 = textField(business, "edit20", true);
    addPair(bg, 0, 0, QStringLiteral("发车日期"), date2);
    addPair(bg, 0, 1, QStringLiteral("预计到达"), date3);
    addPair(bg, 0, 2, QStringLiteral("到达日期"), date4);
    addPair(bg, 1, 0, QStringLiteral("运输天数"), edit14);
    addPair(bg, 1, 1, QStringLiteral("延误天数"), edit13);
    addPair(bg, 1, 2, QStringLiteral("随车人员"), edit12);
    addPair(bg, 2, 0, QStringLiteral("途经地点"), edit15, 2);
    addPair(bg, 2, 2, QStringLiteral("制单人员"), edit16);
    addPair(bg, 3, 0, QStringLiteral("业务备注"), edit17, 3);
    addPair(bg, 4, 0, QStringLiteral("总票数"), Edit50);
    addPair(bg, 4, 1, QStringLiteral("总数量"), edit18);
    addPair(bg, 4, 2, QStringLiteral("总重量"), edit19);
    addPair(bg, 5, 0, QStringLiteral("总体积"), edit20);

    auto *freight = new QGroupBox(QStringLiteral("运费信息"), basic);
    auto *fg = new QGridLayout(freight);
    // 回付金额 (edit26) is read-only; balanceRule writes it from the five typed figures above it.
    placeAmounts(freight, fg,
                 {{&edit21, "edit21", "运费总额", false}, {&edit22, "edit22", "预付运费", false},
                  {&edit23, "edit23", "客户处提", false}, {&edit24, "edit24", "分点运费", false},
                  {&edit25, "edit25", "扣款金额", false}, {&edit26, "edit26", "回付金额", true}});

    auto *settle = new QGroupBox(QStringLiteral("结算信息"), basic);
    auto *sg = new QGridLayout(settle);
    // All except bj are read-only line totals, written by showMoneyTotals, showWrittenTotals or
    // loadOrder.
    placeAmounts(settle, sg,
                 {{&edit28, "edit28", "总中转费", true}, {&edit29, "edit29", "总提付款", true},
                  {&edit30, "edit30", "货款总额", true}, {&zpsf, "zpsf", "总派送费", true},
                  {&bj, "bj", "保价值", false}});
    edit27 = textField(settle, "edit27");
    addPair(sg, 2, 1, QStringLiteral("财务备注"), edit27);

    // The four panels in one place.
    panels = new QStackedWidget(basic);
    panels->setObjectName(QStringLiteral("panels"));
    auto *hint = new QLabel(QStringLiteral("<点击工具条上的“财务”按钮，显示“本单及成本毛利”>\n"
                                           "<点击工具条上的“评价”按钮，显示“服务评价及得分”>\n"
                                           "<点击工具条上的“里程”按钮，显示“本单及运输里程”>\n"
                                           "<点击工具条上的“费用”按钮，显示“本单及费用报销”>"));
    hint->setAlignment(Qt::AlignCenter);
    panels->addWidget(hint);
    auto *cost = new QGroupBox(QStringLiteral("单车成本及毛利"));
    auto *og = new QGridLayout(cost);
    // 回扣总额, 本车毛利 and 赔款总额 are read-only here; balanceRule and profitRule keep 本车毛利 current.
    placeAmounts(cost, og,
                 {{&edit33, "edit33", "本车收入", false}, {&edit31, "edit31", "回扣总额", true},
                  {&edit34, "edit34", "其他收入", false}, {&edit35, "edit35", "其他成本", false},
                  {&edit36, "edit36", "本车毛利", true}, {&edit32, "edit32", "赔款总额", true}});
    panels->addWidget(cost);
    auto *rating = new QGroupBox(QStringLiteral("服务评分"));
    auto *rl = new QHBoxLayout(rating);
    PF = new QLabel(rating);
    PF->setObjectName(QStringLiteral("PF"));
    QFont big = PF->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    PF->setFont(big);
    pjMemo = new MemoEdit(rating);
    pjMemo->setObjectName(QStringLiteral("pjMemo"));
    pjMemo->setReadOnly(true);
    pjMemo->setMaximumHeight(90);
    rl->addWidget(PF);
    rl->addWidget(pjMemo, 1);
    panels->addWidget(rating);
    auto *mileage = new QGroupBox(QStringLiteral("里程信息"));
    auto *mg = new QGridLayout(mileage);
    Edit37 = textField(mileage, "Edit37");
    Edit38 = textField(mileage, "Edit38");
    Edit39 = textField(mileage, "Edit39", true);
    Edit40 = textField(mileage, "Edit40", true);
    // The typed starting and ending mileage are selected on entry, so a new figure replaces the
    // old one.
    selectAllOnFocus(Edit37);
    selectAllOnFocus(Edit38);
    addPair(mg, 0, 0, QStringLiteral("初始里程"), Edit37);
    addPair(mg, 0, 1, QStringLiteral("终点里程"), Edit38);
    addPair(mg, 1, 0, QStringLiteral("运行里程"), Edit39);
    addPair(mg, 1, 1, QStringLiteral("累计里程"), Edit40);
    panels->addWidget(mileage);

    // Values without a place of their own, and the agreement's capitals.
    auto *hidden = new QWidget(basic);
    hidden->setObjectName(QStringLiteral("hiddenPanel"));
    auto *hl = new QHBoxLayout(hidden);
    xianj = amountField(hidden, "xianj", true);
    tif = amountField(hidden, "tif", true);
    yuej = amountField(hidden, "yuej", true);
    huij = amountField(hidden, "huij", true);
    bxf = amountField(hidden, "bxf", true);
    chibig = new QLabel(hidden);
    chibig->setObjectName(QStringLiteral("chibig"));
    // Eight boxes, filled by EClick and joined into one caption by FClick.
    for (int i = 0; i < 8; ++i) {
        b[i] = new QLabel(hidden);
        b[i]->setObjectName(QStringLiteral("b%1").arg(i + 1));
        hl->addWidget(b[i]);
    }
    A = new QPushButton(QStringLiteral("A"), hidden);
    A->setObjectName(QStringLiteral("A"));
    connect(A, &QPushButton::clicked, this, [this] { AClick(); });
    for (QWidget *w : QList<QWidget *>{xianj, tif, yuej, huij, bxf, chibig, A})
        hl->addWidget(w);
    hidden->hide();

    bl->addWidget(carrier, 0, 0);
    bl->addWidget(business, 0, 1);
    bl->addWidget(freight, 1, 0);
    bl->addWidget(settle, 1, 1);
    bl->addWidget(panels, 2, 0, 1, 2);
    // A Maximum vertical policy keeps the panel at its size hint; the spacer row below takes the
    // spare height.
    panels->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    bl->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    pages->addTab(basic, QStringLiteral("基本资料"));

    // Page 装车清单.
    auto *loading = new QWidget;
    auto *ll = new QVBoxLayout(loading);
    auto *bar = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("配载"), loading);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("剔除"), loading);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = new QPushButton(QStringLiteral("清空"), loading);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // The loading window is another area's; until it exists 配载 stays off.
    SpeedButton1->setEnabled(Commands::hasTarget(QStringLiteral("TF_yw_pzzc")));
    // Removing and clearing start off; openLines enables them only when the order has lines.
    SpeedButton2->setEnabled(false);
    SpeedButton3->setEnabled(false);
    for (QPushButton *p : {SpeedButton1, SpeedButton2, SpeedButton3})
        bar->addWidget(p);
    // Four editable filter combos, one per kLineFilterColumns entry, start hidden; any text change
    // reopens CDS_SQLC through EditaChange.
    for (int i = 0; i < 4; ++i) {
        Edita[i] = new ComboEdit(loading);
        Edita[i]->setObjectName(QStringLiteral("Edita%1").arg(i + 1));
        Edita[i]->setEditable(true);
        Edita[i]->hide();
        connect(Edita[i], &QComboBox::currentTextChanged, this, [this] { EditaChange(); });
        bar->addWidget(Edita[i]);
    }
    bar->addStretch();
    ll->addLayout(bar);
    // ADOStoredProc1 feeds MainGrid through the procedure that openLines sets. CDS_SQLC is a
    // separate data set that only EditaChange opens.
    ADOStoredProc1 = new StoredProc(&db(), this);
    ADOStoredProc1->setObjectName(QStringLiteral("ADOStoredProc1"));
    ADOStoredProc1->setTable(QStringLiteral("配载清单"));
    CDS_SQLC = new DataSet(&db(), this);
    CDS_SQLC->setObjectName(QStringLiteral("CDS_SQLC"));
    MainGrid = new DataGrid(loading);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setDataSet(ADOStoredProc1);
    MainGrid->setColumns({
        GridColumn::text(QStringLiteral("运单号")).count(QStringLiteral("票数: 0")),
        GridColumn::text(QStringLiteral("货物编号")).hide(),
        GridColumn::text(QStringLiteral("单据类型")),
        GridColumn::text(QStringLiteral("托运日期")),
        GridColumn::text(QStringLiteral("发货人"), QStringLiteral("发货方名称")),
        GridColumn::text(QStringLiteral("收货人"), QStringLiteral("收货方名称")),
        GridColumn::text(QStringLiteral("提货方式"), QStringLiteral("提/送")),
        GridColumn::text(QStringLiteral("提送网点")),
        GridColumn::text(QStringLiteral("始发站")),
        GridColumn::text(QStringLiteral("目的站")),
        GridColumn::text(QStringLiteral("托运方式")),
        GridColumn::text(QStringLiteral("品名")),
        GridColumn::number(QStringLiteral("总数量")).sum(),
        GridColumn::number(QStringLiteral("已发数量"), QStringLiteral("装车数量")).sum(),
        GridColumn::number(QStringLiteral("库存数量")).sum(),
        GridColumn::number(QStringLiteral("总重量")).sum(),
        GridColumn::number(QStringLiteral("总体积")).sum(),
        GridColumn::number(QStringLiteral("运单总金额")).sum(),
        GridColumn::text(QStringLiteral("付款方式")),
        GridColumn::number(QStringLiteral("中转费")).sum(),
        GridColumn::number(QStringLiteral("代收货款")).sum(),
        GridColumn::text(QStringLiteral("运输时限")),
        GridColumn::text(QStringLiteral("业务备注")),
        GridColumn::text(QStringLiteral("网点编号")).hide(),
        GridColumn::text(QStringLiteral("网点名称")),
    });
    // Lines shipped in several trips get the colour the legend below explains, so their money is
    // not read as this order's.
    MainGrid->setRowColour([this](int row) { return orders::splitLineColour(ADOStoredProc1, row); });
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] {
        // A double-click on an empty grid does nothing; otherwise the report target gets the
        // current line's 运单号.
        if (!ADOStoredProc1->isEmpty())
            Commands::runTarget(QStringLiteral("F_report.CYClick"), ADOStoredProc1->trimmed(QStringLiteral("运单号")));
    });
    ll->addWidget(MainGrid, 1);
    auto *legend = new QHBoxLayout;
    auto *swatch = new QLabel(loading);
    // The swatch is a fixed-size label filled with the same colour key the legend text describes.
    swatch->setFixedSize(28, 14);
    swatch->setAutoFillBackground(true);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, QColor(0xE9, 0xCB, 0x56));
    swatch->setPalette(pal);
    legend->addWidget(swatch);
    legend->addWidget(new QLabel(QStringLiteral("表示此货运单是分次走货，在本委托单中不再汇总统计该单的财务信息。"
                                                "该货运单的财务信息被统计在第一次走货的委托单中。"),
                                 loading));
    legend->addStretch();
    ll->addLayout(legend);
    pages->addTab(loading, QStringLiteral("装车清单"));

    // Rules.
    connect(facwd, &QComboBox::currentTextChanged, this, [this] { lookupBranchCode(facwd, facbm); });
    connect(mudwd, &QComboBox::currentTextChanged, this, [this] { lookupBranchCode(mudwd, mudbm); });
    connect(edit3, &QLineEdit::editingFinished, this, [this] { edit3Exit(); });
    connect(edit4, &QLineEdit::editingFinished, this, [this] { edit4Exit(); });
    // A change to any of the five freight figures reruns balanceRule, which also refreshes the
    // capital boxes.
    for (AmountEdit *e : {edit21, edit22, edit23, edit24, edit25})
        connect(e, &AmountEdit::valueChanged, this, [this] { balanceRule(); });
    // edit36 is in this list too, so profitRule guards with m_inProfit against being rerun by its
    // own write.
    for (AmountEdit *e : {edit31, edit33, edit35, edit34, edit36, edit32})
        connect(e, &AmountEdit::valueChanged, this, [this] { profitRule(); });

    // Opening: the user's branch and name, the start station, today, the
    // proposed number, the branch lists.
    const QString own = FrmQdck->Filiale1ID.trimmed();
    {
        // Filling a list chooses nothing: the code rules above wait for a clerk's choice.
        const QSignalBlocker fillingFacwd(facwd), fillingMudwd(mudwd);
        for (const auto &r : db().query(QStringLiteral("SELECT 单位名称 FROM 单位设置 WHERE 单位编码 LIKE ? ESCAPE '\\' "
                                                       "ORDER BY 单位编码"),
                                        {likeEscape(own) + u'%'})
                                 .rows)
            facwd->addItem(r.value(0).toString().trimmed());
        // Any unit may be a destination, in code order.
        for (const auto &r : db().query(QStringLiteral("SELECT 单位名称 FROM 单位设置 ORDER BY 单位编码")).rows)
            mudwd->addItem(r.value(0).toString().trimmed());
        // No destination is chosen until the clerk picks one, so mudbm starts empty.
        mudwd->setCurrentIndex(-1);
    }
    // This runs after the blockers have ended, so facwd's handler may fill facbm. The explicit
    // lookup also covers a text that did not change, where no signal fires.
    setFieldText(facwd, FrmQdck->Filiale1.trimmed());
    lookupBranchCode(facwd, facbm);
    edit16->setText(FrmQdck->User_Name);
    // The start station comes from the system parameters kept in the program folder.
    edit2->setText(ReadSystemParams(DM->programFolder()).startStation);
    date1->setDate(ServerClock::now().date());
    // The number is only proposed. The counter moves on only when a save succeeds, so a window
    // closed unsaved uses up no number.
    Edit1->setText(ApplyProposal(NextDocumentNumber(kOrderKind, date1->text()), QString()));
    // The trip type starts as 司机发车. The explicit applyTripLayout call sets the layout and the
    // enter order even if no toggled signal fired.
    RButton1->setChecked(true);
    applyTripLayout();
    // Capital boxes and caption start from the zero freight.
    EClick();
    FClick();
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_yw_wtd::~TF_yw_wtd() = default;

// Caption of the checked trip radio, which is saved as 发车类型; empty when none is checked, as after
// setTripType with an unknown value.
QString TF_yw_wtd::tripType() const
{
    for (QRadioButton *r : {RButton1, RButton2, RButton3})
        if (r->isChecked())
            return r->text();
    return QString();
}

void TF_yw_wtd::setTripType(const QString &caption)
{
    QRadioButton *chosen = nullptr;
    // The trimmed stored text is matched against the captions. A match is checked, and its toggled
    // handler applies the layout.
    for (QRadioButton *r : {RButton1, RButton2, RButton3})
        if (r->text() == caption.trimmed())
            chosen = r;
    if (chosen) {
        chosen->setChecked(true);
        return;
    }
    // Another value selects none of them.
    for (QRadioButton *r : {RButton1, RButton2, RButton3}) {
        // An auto-exclusive radio cannot be unchecked while it is the checked one in its group, so
        // exclusivity is switched off around the uncheck.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // No radio turned on, so no toggled(true) ran. With none checked, partner is false and the
    // driver layout applies.
    applyTripLayout();
}

void TF_yw_wtd::applyTripLayout()
{
    // Only 同行外包 switches the layout; 司机发车, 短途送货 and no selection all use the driver layout.
    const bool partner = RButton2->isChecked();
    for (QWidget *w : m_driverOnly)
        w->setVisible(!partner);
    edit5->setVisible(!partner);
    thdh->setVisible(partner);
    edit9->setVisible(!partner);
    fukfs->setVisible(partner);
    m_label4->setText(partner ? QStringLiteral("同行名称") : QStringLiteral("承运方名"));
    m_label5->setText(partner ? QStringLiteral("同行单号") : QStringLiteral("联系地址"));
    m_label9->setText(partner ? QStringLiteral("付款方式") : QStringLiteral("手机号码"));
    // The vehicle and partner pick lists come with their own areas; until then the carrier is typed.
    m_edit4Button->setEnabled(Commands::hasTarget(partner ? QStringLiteral("TF_xz_thxz") : QStringLiteral("TF_xz_chel")));
    // Enter order: the header first, then the carrier fields the current layout shows, then the
    // common money, date and remark fields.
    QList<QWidget *> order{Edit1, date1, edit2, edit3, facwd, mudwd, edit4};
    if (partner)
        order << thdh << edit7 << edit8 << fukfs;
    else
        order << edit5 << edit6 << edit7 << edit8 << edit9 << suosdw << baoxzh << edit10 << edit11;
    order << edit21 << edit22 << edit23 << edit24 << edit25 << date2 << date3 << date4 << edit12 << edit15 << edit17
          << edit27 << bj;
    setEnterOrder(order, edit4);
}

void TF_yw_wtd::lookupBranchCode(QComboBox *name, QLineEdit *code)
{
    // Takes the first unit by ID with exactly that name. When none matches, the code field keeps
    // its previous text.
    const RowSet rs = db().query(QStringLiteral("SELECT 单位编码 FROM 单位设置 WHERE 单位名称=? ORDER BY ID") +
                                     db().dialect().limit(1),
                                 {name->currentText()});
    if (!rs.rows.isEmpty())
        code->setText(rs.rows[0][0].toString().trimmed());
}

void TF_yw_wtd::edit3Exit()
{
    const QString t = trimmedText(edit3);
    if (t.isEmpty())
        return;
    // A typed route code is tried first, then a 到达地 name. Either match replaces the text with the
    // route's 到达地, so a code such as 12 becomes its place name; text matching neither stays as
    // typed.
    RowSet rs = db().query(QStringLiteral("SELECT 到达地 FROM ZL_线路 WHERE 编码=? ORDER BY ID") + db().dialect().limit(1),
                           {t});
    if (rs.rows.isEmpty())
        rs = db().query(QStringLiteral("SELECT 到达地 FROM ZL_线路 WHERE 到达地=? ORDER BY ID") + db().dialect().limit(1),
                        {t});
    if (!rs.rows.isEmpty())
        edit3->setText(rs.rows[0][0].toString().trimmed());
}

void TF_yw_wtd::edit4Exit()
{
    const QString code = trimmedText(edit4);
    // Runs only for 同行外包 with something typed; other trip types treat edit4 as a free name.
    if (tripType() != QStringLiteral("同行外包") || code.isEmpty())
        return;
    // Only a typed code changes the carrier: a name the partner pick list
    // wrote keeps the contact picked with it.
    const RowSet partner = db().query(QStringLiteral("SELECT 同行简称, 办公电话, 付款方式 FROM 同行 WHERE 同行编码=? "
                                                     "ORDER BY ID") + db().dialect().limit(1),
                                      {code});
    if (partner.rows.isEmpty())
        return;
    // The contact is the partner's first by ID; when there is none, edit8 is cleared rather than
    // left showing an earlier partner's.
    const RowSet contact = db().query(QStringLiteral("SELECT 联系人 FROM 同行联系人 WHERE 同行编码=? ORDER BY ID") +
                                          db().dialect().limit(1),
                                      {code});
    edit8->setText(contact.rows.isEmpty() ? QString() : contact.rows[0][0].toString().trimmed());
    // setText does not emit editingFinished, so replacing the code with the name does not run this
    // method again.
    edit4->setText(partner.rows[0][0].toString().trimmed());
    edit7->setText(partner.rows[0][1].toString().trimmed());
    fukfs->setText(partner.rows[0][2].toString().trimmed());
}

void TF_yw_wtd::picked(const QString &) {}

// --- Checks, save and change rule -------------------------------------------------

bool TF_yw_wtd::checkFields()
{
    // Window-wide input checks run first, then the required fields for the trip type, then the
    // four dates.
    if (!checkInputText(kInfo))
        return false;
    struct Check {
        QWidget *field;
        const char *message;
    };
    QList<Check> checks;
    // A partner trip needs a name and a departure unit; other trip types also need a plate, a
    // destination and a carrier name. The first empty field in list order is the one refused.
    if (tripType() == QStringLiteral("同行外包"))
        checks = {{edit4, "注意：中转同行不能为空！"}, {facwd, "注意：发车网点不能为空！"}};
    else
        checks = {{edit6, "注意：车牌号码不能为空！"},
                  {facwd, "注意：发车网点不能为空！"},
                  {edit3, "注意：目的地不能为空！"},
                  {edit4, "注意：承运方名称不能为空！"}};
    for (const Check &c : checks)
        if (fieldText(c.field).trimmed().isEmpty())
            return refuse(QString::fromUtf8(c.message), c.field, kInfo);
    // Each date must pass its own acceptability test, and all four share one message.
    for (DateEdit *d : {date1, date2, date3, date4})
        if (!d->isAcceptable())
            return refuse(DateEdit::formatMessage(), d, kInfo);
    return true;
}

// One list of column and value pairs serves the insert, the change comparison and the print
// variables. paid fills 已付运费, and 应付余额 is freight minus paid: freight 1200 with 0 paid gives 应付余额
// 1200. 本车支出 and 应付款 both repeat the freight.
QList<TF_yw_wtd::Value> TF_yw_wtd::orderValues(double paid) const
{
    const QString now = ServerClock::timestamp();
    const double freight = edit21->value();
    // Text columns take the field's trimmed text; numeric columns take the field's value.
    auto t = [](const QWidget *w) { return QVariant(fieldText(w).trimmed()); };
    return {
        {"委托单号", t(Edit1)}, {"委托日期", t(date1)}, {"文本日期", t(date1)}, {"单据编号", QString("")},
        {"单据类型", QStringLiteral("发货单")}, {"单据状态", QStringLiteral("未发车")}, {"发车类型", tripType()},
        {"网点编号", FrmQdck->Filiale1ID.trimmed()}, {"网点名称", FrmQdck->Filiale1.trimmed()},
        {"发车网点", t(facwd)}, {"发车网点编码", t(facbm)}, {"目的网点", t(mudwd)}, {"目的网点编码", t(mudbm)},
        {"同行单号", t(thdh)}, {"同行结算", t(fukfs)}, {"始发地", t(edit2)}, {"途经地", t(edit15)},
        {"目的地", t(edit3)}, {"承运人名称", t(edit4)}, {"承运人地址", t(edit5)}, {"承运人电话", t(edit7)},
        {"承运人手机", t(edit9)}, {"承运人联系人", t(edit8)}, {"车牌号码", t(edit6)}, {"驾驶证号", t(edit10)},
        {"身份证号", t(edit11)}, {"保险证号", t(baoxzh)}, {"车属单位", t(suosdw)}, {"发车日期", t(date2)},
        {"预计到达日期", t(date3)}, {"到达日期", t(date4)}, {"运输天数", edit14->value()},
        {"延误天数", edit13->value()}, {"随车人员", t(edit12)}, {"总票数", t(Edit50)}, {"总数量", t(edit18)},
        {"总重量", t(edit19)}, {"总体积", t(edit20)}, {"业务备注", t(edit17)}, {"运费总额", freight},
        {"客户处提", edit23->value()}, {"分点运费", edit24->value()}, {"预付运费", edit22->value()},
        {"回付金额", edit26->value()}, {"扣款金额", edit25->value()}, {"总派送费", zpsf->value()},
        {"总中转费", edit28->value()}, {"总提付款", edit29->value()}, {"总货款", edit30->value()},
        {"本车收入", edit33->value()}, {"回扣总额", edit31->value()}, {"赔款总额", edit32->value()},
        {"其他收入", edit34->value()}, {"其他成本", edit35->value()}, {"本车支出", freight},
        {"本车毛利", edit36->value()}, {"应付款", freight}, {"已付运费", paid}, {"应付余额", freight - paid},
        {"制单人", t(edit16)}, {"制单时间", now}, {"起始里程", t(Edit37)}, {"终点里程", t(Edit38)},
        {"运行里程", t(Edit39)}, {"累计里程", t(Edit40)}, {"单位编码", FrmQdck->Filiale1ID.trimmed()},
        {"单位名称", FrmQdck->Filiale1.trimmed()}, {"提付收款标志", kUnsettled}, {"代收收款标志", kUnsettled},
        {"核销标志", kUnsettled}, {"发车标志", QStringLiteral("0")}, {"到车标志", QStringLiteral("0")},
        {"现结总计", xianj->value()}, {"月结总计", yuej->value()}, {"回结总计", huij->value()},
        {"到付总计", tif->value()}, {"保价总计", bj->value()}, {"保费总计", bxf->value()},
    };
}

ChangedFields::Values TF_yw_wtd::comparedValues() const
{
    // State, flags and payments belong to later steps; the lines' totals, the
    // payment's balance, 回付金额 and 本车毛利 are worked out at the write.
    static const QSet<QString> notCompared{"单据类型", "单据状态", "已付运费", "提付收款标志", "代收收款标志",
                                           "核销标志", "发车标志",  "到车标志", "应付余额",     "回付金额",
                                           "本车毛利", "本车支出",  "应付款"};
    // Line-total columns are left out, except 本车收入, which is compared because it can be typed
    // while the order has no lines.
    static const QStringList fromLines = orders::lineTotalColumnNames();
    ChangedFields::Values out;
    // paid is 0 here, since 已付运费 and 应付余额 are excluded from the comparison anyway.
    for (const Value &v : orderValues(0)) {
        const QString column = QString::fromUtf8(v.column);
        if (!notCompared.contains(column) && (column == QStringLiteral("本车收入") || !fromLines.contains(column)))
            out << qMakePair(column, v.value);
    }
    return out;
}

bool TF_yw_wtd::numberExists(const QString &number) const
{
    // True when any stored 委托单 has exactly this number; callers pass it trimmed.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM 委托单 WHERE 委托单号=?"), {number}).toInt() > 0;
}

TF_yw_wtd::SaveResult TF_yw_wtd::bbSaveClick()
{
    if (!checkFields())
        return SaveResult::Refused;
    // The number is read after the field checks, and an empty one is refused before anything is
    // locked.
    const QString proposed = trimmedText(Edit1);
    if (proposed.isEmpty()) {
        refuse(QStringLiteral("注意：委托单号不能为空！"), Edit1, kInfo);
        return SaveResult::Refused;
    }
    QString number;
    bool taken = false;
    // A number another workstation saves at the same instant meets the key:
    // the save runs again from the proposed number, and its loop finds it.
    saveUnderKey(db(), [&] {
        // Both are reset at the start of each run, so a rerun after a key clash starts again from
        // the proposed number.
        number = proposed;
        taken = false;
        Transaction tx(db());
        // Another workstation may have taken the number. Its save moved the
        // counter on, so the next draw is free; a counter it left (a number
        // typed or brought in) is moved here. A draw that repeats itself
        // (rules that do not count) leaves the number taken.
        while (numberExists(number)) {
            const QString date = date1->text().trimmed();
            NumberProposal p = NextDocumentNumber(kOrderKind, date);
            // A draw that is not a proposal, or that repeats the taken number, means the counter
            // lags behind; it is advanced once and drawn again. For example, if 105 exists and the
            // draw also says 105, the counter moves and the next draw, say 106, is tested by the
            // loop.
            if (p.outcome != NumberProposal::Propose || p.number.trimmed() == number) {
                AdvanceDocumentCounter(kOrderKind);
                p = NextDocumentNumber(kOrderKind, date);
            }
            // Still no fresh number after one advance: the save gives up and reports the number as
            // taken rather than looping.
            if (p.outcome != NumberProposal::Propose || p.number.trimmed() == number) {
                taken = true;
                break;
            }
            number = p.number.trimmed();
            // The window shows the number actually being saved.
            Edit1->setText(number);
        }
        if (!taken) {
            QStringList names;
            QVariantList values;
            for (const Value &v : orderValues(0)) {
                names << QString::fromUtf8(v.column);
                values << v.value;
            }
            // One ? placeholder per column, in the same order as the values, so n columns give n
            // placeholders.
            db().exec(QStringLiteral("INSERT INTO 委托单 (%1) VALUES (%2)")
                          .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                      values);
            // An empty plate names no vehicle.
            const QString plate = trimmedText(edit6);
            if (!plate.isEmpty()) {
                // Only the first vehicle by ID with this plate is marked; when no vehicle matches,
                // nothing is touched.
                const RowSet v = db().query(QStringLiteral("SELECT ID FROM 车辆档案 WHERE 车牌号=? ORDER BY ID") +
                                                db().dialect().limit(1),
                                            {plate});
                if (!v.rows.isEmpty())
                    db().exec(QStringLiteral("UPDATE 车辆档案 SET 车辆状态=?, 当前委托单=?, 出车日期=? WHERE ID=?"),
                              {QStringLiteral("准备发车"), number, date2->text(), v.rows[0][0]});
            }
            logAction(number, QStringLiteral("新增委托单"), QStringLiteral("新增"));
            // Advanced only after a successful insert, so the next proposal moves past this
            // number.
            AdvanceDocumentCounter(kOrderKind);
            tx.commit();
        }
    });
    if (taken) {
        // Shown after the rollback, so no lock is held while the user reads it.
        refuse(QStringLiteral("注意：委托单号 < %1 > 已经存在，请重新输入！").arg(number), Edit1, kInfo);
        return SaveResult::NumberTaken;
    }
    // Once saved, the number is fixed and bbSave is off, which lets 费用 and 配载 proceed. The values
    // just written become the baseline for 修改's change detection.
    Edit1->setEnabled(false);
    bbSave->setEnabled(false);
    m_read.keep(comparedValues());
    return SaveResult::Saved;
}

// The order's columns that its loading lines make, read inside the caller's
// transaction. 本车收入 may be typed while the order has no lines; with lines
// it is theirs, and 本车毛利 follows it, worked out from the other figures
// the write stands on.
QHash<QString, QVariant> TF_yw_wtd::lineTotals(const QString &number, const ProfitBase &base, bool incomeAlways)
{
    // The order's columns as computed from its current lines.
    QHash<QString, QVariant> out = orders::lineTotalColumns(db(), number);
    const QString count = out.value(QStringLiteral("总票数")).toString().trimmed();
    const double income = out.value(QStringLiteral("本车收入")).toDouble();
    // With no lines and no forcing, 本车收入 is dropped so a typed income stays. Otherwise the profit
    // is recomputed when no base income was given or the lines' income differs in cents: 500.00
    // against 500.004 both round to 50000, so no profit is written.
    if ((count.isEmpty() || count == QStringLiteral("0")) && !incomeAlways)
        out.remove(QStringLiteral("本车收入"));
    else if (!base.income || std::llround(income * 100) != std::llround(*base.income * 100)) {
        // When balanceAndProfit yields no result, orders::profit gives the profit from the income,
        // other income, freight total and other cost alone.
        const auto r = orders::balanceAndProfit(base.freight, income, base.otherIncome, base.otherCost, FrmQdck->XiaoShu);
        out.insert(QStringLiteral("本车毛利"), r ? r->profit
                                                 : orders::profit(income, base.otherIncome, base.freight.total,
                                                                  base.otherCost));
    }
    // Kept for showWrittenTotals, which shows these values and then clears them.
    m_writtenTotals = out;
    return out;
}

// The figures 修改 writes: the window's.
TF_yw_wtd::ProfitBase TF_yw_wtd::windowProfitBase() const
{
    return {{edit21->value(), edit22->value(), edit23->value(), edit24->value(), edit25->value()},
            edit33->value(),
            edit34->value(),
            edit35->value()};
}

// The figures the order row holds, read in the caller's transaction with the
// order taken: another workstation's change since this window read the order
// counts, the window's unsaved fields do not. 本车毛利 is written whatever the
// stored 本车收入: the loading commit writes that without it.
TF_yw_wtd::ProfitBase TF_yw_wtd::storedProfitBase(const QString &number) const
{
    const RowSet rs = db().query(QStringLiteral("SELECT 运费总额, 预付运费, 客户处提, 分点运费, 扣款金额, 其他收入, "
                                                "其他成本 FROM 委托单 WHERE 委托单号=?"),
                                 {number});
    if (rs.rows.isEmpty())
        throw DbError::refusal(orders::orderGoneText());
    const auto &r = rs.rows[0];
    auto n = [&r](int i) { return r.value(i).toDouble(); };
    // Indices follow the SELECT list. The income is left empty, so lineTotals always writes 本车毛利
    // for this base.
    return {{n(0), n(1), n(2), n(3), n(4)}, std::nullopt, n(5), n(6)};
}

// The order's line totals into its row, in the caller's transaction with
// the order taken; the window then shows them.
void TF_yw_wtd::writeLineTotals()
{
    const QString number = trimmedText(Edit1);
    // incomeAlways is true: after the lines change, their income replaces the stored one even when
    // no lines remain.
    if (!orders::writeColumns(db(), number, lineTotals(number, storedProfitBase(number), true)))
        throw DbError::refusal(orders::orderGoneText());
    showWrittenTotals();
}

// After another window changed the lines (the loading commit): the totals
// saved and shown, nothing else of this window written.
void TF_yw_wtd::saveLineTotals()
{
    Transaction tx(db());
    // No row taken means the order is gone. Returning leaves the transaction uncommitted, so
    // nothing is written.
    if (db().takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {trimmedText(Edit1)}) == 0)
        return;
    writeLineTotals();
    tx.commit();
}

// The window shows the totals the change wrote, without its rules rewriting them.
void TF_yw_wtd::showWrittenTotals()
{
    // m_loading is set for this scope, so balanceRule and profitRule do not react to these values;
    // the rollback restores the previous value on exit.
    const QScopedValueRollback<bool> quiet(m_loading, true);
    const std::pair<QLineEdit *, const char *> texts[] = {
        {Edit50, "总票数"}, {edit18, "总数量"}, {edit19, "总重量"}, {edit20, "总体积"}};
    // Only columns present in m_writtenTotals are shown; the fields of other columns keep their
    // text.
    for (const auto &[field, column] : texts)
        if (m_writtenTotals.contains(QString::fromUtf8(column)))
            field->setText(m_writtenTotals.value(QString::fromUtf8(column)).toString());
    const std::pair<AmountEdit *, const char *> amounts[] = {
        {xianj, "现结总计"}, {yuej, "月结总计"},   {huij, "回结总计"},   {tif, "到付总计"},   {edit29, "总提付款"},
        {edit30, "总货款"},  {edit31, "回扣总额"}, {edit32, "赔款总额"}, {zpsf, "总派送费"}, {edit28, "总中转费"},
        {bxf, "保费总计"},   {edit33, "本车收入"}, {edit36, "本车毛利"}};
    for (const auto &[field, column] : amounts)
        if (m_writtenTotals.contains(QString::fromUtf8(column)))
            field->setValue(m_writtenTotals.value(QString::fromUtf8(column)).toDouble());
    // The shown columns count as read, not typed, so the next 修改 does not write them as the user's
    // changes.
    settleShown(m_writtenTotals.keys());
    // Cleared so a later call cannot show these totals again.
    m_writtenTotals.clear();
}

// Totals the window put in after it read the order are not its user's typing:
// a 修改 after another workstation emptied the trip must not store them.
void TF_yw_wtd::settleShown(const QStringList &columns)
{
    // Only the compared values of the given columns are settled; other typed changes stay pending.
    ChangedFields::Values shown;
    for (const auto &v : comparedValues())
        if (columns.contains(v.first))
            shown << v;
    m_read.settle(shown);
}

namespace {
// The driver-freight flag still true of a freight with this much paid.
bool freightAgreesWithFlag(const QString &flag, double freight, double paid)
{
    // Works in rounded cents. For 未核销 nothing may be paid, and for 已核销 the freight must equal the
    // payment. Any other flag needs something paid and something still owing: freight 1000 with
    // 400 paid agrees, with 1000 paid it does not.
    const qint64 balance = std::llround(freight * 100) - std::llround(paid * 100);
    const qint64 cents = std::llround(paid * 100);
    if (flag == QStringLiteral("未核销"))
        return cents == 0;
    if (flag == QStringLiteral("已核销"))
        return balance == 0;
    return cents != 0 && balance > 0;
}
} // namespace

TF_yw_wtd::ChangeResult TF_yw_wtd::bbxiugaiClick()
{
    if (!checkFields())
        return ChangeResult::Refused;
    const QString number = trimmedText(Edit1);
    ChangeResult result = ChangeResult::Written;
    {
        // Stale and Refused leave this block without a commit, so the transaction is undone before
        // their messages appear.
        Transaction tx(db());
        // Taken before it is read: a payment or a departure committing
        // meanwhile is read here, never written over.
        if (db().takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {number}) == 0)
            return ChangeResult::NoOrder;
        const RowSet row =
            db().query(QStringLiteral("SELECT ID, 已付运费, 单据状态, 核销标志, 运费总额 FROM 委托单 WHERE 委托单号=?"),
                       {number});
        if (row.rows.isEmpty())
            return ChangeResult::NoOrder;
        // Only columns whose value differs from what m_read kept at the last load, save or write
        // count as typed.
        const ChangedFields::Values typed = m_read.changed(comparedValues());
        bool freightTyped = false;
        for (const auto &v : typed)
            freightTyped = freightTyped || v.first == QStringLiteral("运费总额");
        // A departure or arrival since this window read the order wrote
        // dates, mileage and remark that its fields do not hold.
        if (row.rows[0][2].toString().trimmed() != m_state) {
            result = ChangeResult::Stale;
        } else if (freightTyped &&
                   std::llround(row.rows[0][4].toDouble() * 100) != std::llround(edit21->value() * 100) &&
                   !freightAgreesWithFlag(row.rows[0][3].toString().trimmed(), edit21->value(),
                                          row.rows[0][1].toDouble())) {
            // Paid meanwhile: a new freight may not leave the payment's flag wrong.
            result = ChangeResult::Refused;
        } else {
            // Only the fields this user changed are written: another
            // workstation's change to any other column stands.
            QHash<QString, QVariant> write;
            for (const auto &v : typed)
                write.insert(v.first, v.second);
            auto changed = [&write](const char *column) { return write.contains(QString::fromUtf8(column)); };
            // The profit's figures as the row holds them, with those typed here.
            ProfitBase base = storedProfitBase(number);
            const std::pair<const char *, double *> figures[] = {
                {"运费总额", &base.freight.total},     {"预付运费", &base.freight.prepaid},
                {"客户处提", &base.freight.collected}, {"分点运费", &base.freight.branchPaid},
                {"扣款金额", &base.freight.deduction}, {"其他收入", &base.otherIncome},
                {"其他成本", &base.otherCost}};
            // A typed income alone is also reason to recompute 回付金额.
            bool figuresChanged = changed("本车收入");
            for (const auto &[column, value] : figures)
                if (changed(column)) {
                    *value = write.value(QString::fromUtf8(column)).toDouble();
                    figuresChanged = true;
                }
            // A new freight resets the balance against what is paid: 1500 typed with 600 paid
            // writes 应付余额 900, and 本车支出 and 应付款 become 1500.
            if (changed("运费总额")) {
                write.insert(QStringLiteral("应付余额"), base.freight.total - row.rows[0][1].toDouble());
                write.insert(QStringLiteral("本车支出"), base.freight.total);
                write.insert(QStringLiteral("应付款"), base.freight.total);
            }
            // The totals of the lines as they are now: another workstation's
            // loading since this window read them is never undone here.
            const QHash<QString, QVariant> fromLines = lineTotals(number, base);
            for (auto it = fromLines.cbegin(); it != fromLines.cend(); ++it)
                write.insert(it.key(), it.value());
            if (figuresChanged) {
                // 回付金额 and, without lines, 本车毛利 follow the figures.
                const double income = fromLines.contains(QStringLiteral("本车收入"))
                                          ? fromLines.value(QStringLiteral("本车收入")).toDouble()
                                      : changed("本车收入")
                                          ? write.value(QStringLiteral("本车收入")).toDouble()
                                          : db().scalar(QStringLiteral("SELECT 本车收入 FROM 委托单 WHERE ID=?"),
                                                        {row.rows[0][0]})
                                                .toDouble();
                // Without a result, neither 回付金额 nor 本车毛利 is added here.
                if (const auto r = orders::balanceAndProfit(base.freight, income, base.otherIncome, base.otherCost,
                                                            FrmQdck->XiaoShu)) {
                    write.insert(QStringLiteral("回付金额"), r->balance);
                    // A profit that lineTotals already set from the lines stands.
                    if (!fromLines.contains(QStringLiteral("本车毛利")))
                        write.insert(QStringLiteral("本车毛利"), r->profit);
                }
            }
            QStringList sets;
            QVariantList values;
            // Names and values are appended in the same pass, so each placeholder matches its
            // value whatever order the hash yields.
            for (auto it = write.cbegin(); it != write.cend(); ++it) {
                sets << it.key() + QStringLiteral("=?");
                values << it.value();
            }
            // The row ID goes last, matching the WHERE placeholder.
            values << row.rows[0][0];
            db().exec(QStringLiteral("UPDATE 委托单 SET %1 WHERE ID=?").arg(sets.join(u',')), values);
            // The window then shows the income and profit the row holds, also
            // where another workstation's change of the lines set them.
            const RowSet stored =
                db().query(QStringLiteral("SELECT 本车收入, 本车毛利 FROM 委托单 WHERE ID=?"), {row.rows[0][0]});
            // These override what lineTotals left in m_writtenTotals, so showWrittenTotals shows
            // the pair the row now holds.
            m_writtenTotals.insert(QStringLiteral("本车收入"), stored.rows.value(0).value(0).toDouble());
            m_writtenTotals.insert(QStringLiteral("本车毛利"), stored.rows.value(0).value(1).toDouble());
            logAction(number, QStringLiteral("修改委托单"), QStringLiteral("修改"));
            tx.commit();
        }
    }
    if (result == ChangeResult::Refused) {
        Msg::information(QStringLiteral("注意：< %1 > 单据 <运费> 已经结算过，不能修改，若需修改，请取消核销！").arg(number),
                         kInfo, this);
        return result;
    }
    if (result == ChangeResult::Stale) {
        // Shown after the rollback, so the order is not held while the user reads it.
        Msg::information(QStringLiteral("该委托单已经发车，不能修改！"), kInfo, this);
        return result;
    }
    // After the commit, the totals, the lines and the new baseline are refreshed, 修改 is turned off
    // and an open order list reloads.
    showWrittenTotals();
    // The lines as stored: another workstation may have emptied or loaded the trip.
    openLines();
    m_read.keep(comparedValues());
    bbxiugai->setEnabled(false);
    // Only when the list window exists.
    if (F_yw_wtdlist)
        F_yw_wtdlist->CDS_SQL->reopen();
    return ChangeResult::Written;
}

// --- Loading lines ------------------------------------------------------------------

void TF_yw_wtd::openLines()
{
    ADOStoredProc1->setProcName(QStringLiteral("P_select_配载清单"));
    ADOStoredProc1->setParam(QStringLiteral("@委托单号"), trimmedText(Edit1));
    // A read-only opening keeps 剔除 and 清空 disabled whatever the lines; otherwise they follow
    // whether any line exists.
    ADOStoredProc1->openProc();
    if (m_opening != Opening::ReadOnly) {
        const bool any = !ADOStoredProc1->isEmpty();
        SpeedButton2->setEnabled(any);
        SpeedButton3->setEnabled(any);
    }
}

void TF_yw_wtd::fillLineFilters()
{
    for (int i = 0; i < 4; ++i) {
        // Signals are blocked while the combo is refilled, so clearing and adding items do not
        // reopen CDS_SQLC for every item.
        const QSignalBlocker block(Edita[i]);
        Edita[i]->clear();
        // A leading empty item stands for no filter and is the one selected at the end.
        Edita[i]->addItem(QString());
        const QString c = QString::fromUtf8(kLineFilterColumns[i]);
        // The column name comes only from kLineFilterColumns, so the formatted SQL can only name
        // one of those four columns. Values are distinct and sorted, and blank ones are skipped.
        const RowSet rs = db().query(QStringLiteral("SELECT %1 FROM 配载清单 WHERE 委托单号=? GROUP BY %1 ORDER BY %1").arg(c),
                                     {trimmedText(Edit1)});
        for (const auto &r : rs.rows) {
            const QString v = r.value(0).toString().trimmed();
            if (!v.isEmpty())
                Edita[i]->addItem(v);
        }
        Edita[i]->setCurrentIndex(0);
    }
}

void TF_yw_wtd::EditaChange()
{
    // This order's lines, narrowed by each filter's text on its own column, in ID order.
    SqlWhere where;
    where.equals(QStringLiteral("委托单号"), trimmedText(Edit1));
    for (int i = 0; i < 4; ++i)
        where.contains(QString::fromUtf8(kLineFilterColumns[i]), Edita[i]->currentText().trimmed());
    CDS_SQLC->open(QStringLiteral("SELECT * FROM 配载清单") + where.text() + QStringLiteral(" ORDER BY ID"),
                   where.params());
}

void TF_yw_wtd::SpeedButton1Click()
{
    // The loading window works on a stored order, so an unsaved one is refused.
    if (bbSave->isEnabled()) {
        Msg::information(QStringLiteral("注意：请先保存当前委托单！"), kInfo, this);
        return;
    }
    Commands::runTarget(QStringLiteral("TF_yw_pzzc"), trimmedText(Edit1));
}

bool TF_yw_wtd::SpeedButton2Click()
{
    if (ADOStoredProc1->isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("您确认要剔除所选货物吗？"), QStringLiteral("提示"), this,
                       Msg::Icon::Information))
        return false;
    // The line the grid points at; what goes back is what the server row holds.
    const QVariant lineId = ADOStoredProc1->value(QStringLiteral("ID"));
    if (!returnWithTotals([&] { return orders::ReturnLineToStock(db(), lineId, orders::ReturnKind::Remove); }))
        return false;
    // The grid and filters are reread after success; refusals and failures refresh them inside
    // returnWithTotals.
    openLines();
    fillLineFilters();
    return true;
}

bool TF_yw_wtd::SpeedButton3Click()
{
    if (ADOStoredProc1->isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("您确认要清空当前的装车清单吗？"), QStringLiteral("提示"), this,
                       Msg::Icon::Information))
        return false;
    if (!returnWithTotals([&] {
            // Clearing has no already-gone case, so it always reports success; failures arrive as
            // DbError.
            orders::ClearOrderLines(db(), trimmedText(Edit1));
            return true;
        }))
        return false;
    openLines();
    fillLineFilters();
    SpeedButton2->setEnabled(false);
    SpeedButton3->setEnabled(false);
    Msg::information(QStringLiteral("数据清除成功！"), kInfo, this);
    return true;
}

// The goods go back and the order's totals, computed from the lines that
// remain, are written in one transaction: a failure leaves both as they were.
bool TF_yw_wtd::returnWithTotals(const std::function<bool()> &giveBack)
{
    // The order's own checks first, so nothing is refused half-way.
    if (!checkFields())
        return false;
    QString refusal;
    try {
        Transaction tx(db());
        // The order as the server has it, under the lock the departure and
        // the loading also take: goods never leave a trip that has gone, nor
        // one another workstation is merging into.
        const orders::OrderGate gate = orders::takeOpenOrder(db(), trimmedText(Edit1));
        // Any gate other than Open fills refusal with that gate's own text, and nothing is given
        // back.
        if (gate != orders::OrderGate::Open) {
            refusal = orders::orderGateText(gate);
        } else if (!giveBack()) {
            refusal = orders::orderGoneText(); // returned meanwhile by another workstation
        } else {
            // Only the totals the lines make: the window's other fields may be
            // older than another workstation's change of the order.
            writeLineTotals();
            tx.commit();
        }
    } catch (const DbError &e) {
        // Show what the database kept.
        showMoneyTotals();
        CClick();
        openLines();
        fillLineFilters();
        bbxiugai->setEnabled(true);
        Msg::failure(e, this);
        return false;
    }
    if (!refusal.isEmpty()) {
        // Shown after the rollback, so no lock is held while the user reads it;
        // the lines as the database has them.
        openLines();
        fillLineFilters();
        Msg::information(refusal, kInfo, this);
        return false;
    }
    return true;
}

// --- Totals, balance, profit, capitals --------------------------------------------

void TF_yw_wtd::CClick()
{
    // Quantity totals of the order's lines go straight into the four read-only total fields.
    const orders::QuantityTotals t = orders::quantityTotals(db(), trimmedText(Edit1));
    Edit50->setText(t.count);
    edit18->setText(t.quantity);
    edit19->setText(t.weight);
    edit20->setText(t.volume);
}

void TF_yw_wtd::BClick()
{
    // Shows the lines' money totals, then runs 修改, which itself writes the line totals from the
    // lines under the lock.
    showMoneyTotals();
    bbxiugaiClick();
}

void TF_yw_wtd::showMoneyTotals()
{
    const orders::MoneyTotals t = orders::moneyTotals(db(), trimmedText(Edit1));
    xianj->setValue(t.cash);
    yuej->setValue(t.monthly);
    tif->setValue(t.collect);
    huij->setValue(t.onReceipt);
    edit33->setValue(t.income);
    edit29->setValue(t.collectAll);
    edit30->setValue(t.cod);
    edit31->setValue(t.commission);
    edit32->setValue(t.claims);
    zpsf->setValue(t.delivery);
    edit28->setValue(t.transfer);
    bxf->setValue(t.premium);
    // The line columns count as read, so 修改 does not treat these values as typed.
    settleShown(orders::lineTotalColumnNames());
}

void TF_yw_wtd::AClick()
{
    // Re-enables the number field and rebuilds the branch account for the order; when that yields
    // places, they replace 途经地.
    Edit1->setEnabled(true);
    const auto places =
        orders::rebuildBranchAccount(db(), trimmedText(Edit1), FrmQdck->Filiale1ID.trimmed(), FrmQdck->Filiale1.trimmed());
    if (places)
        edit15->setText(*places);
}

void TF_yw_wtd::EClick()
{
    // Eight capital boxes from the freight total, one per label.
    const auto boxes = orders::capitalBoxes(edit21->value());
    for (int i = 0; i < 8; ++i)
        b[i]->setText(boxes[i]);
}

void TF_yw_wtd::FClick()
{
    std::array<QString, 8> boxes;
    for (int i = 0; i < 8; ++i)
        boxes[i] = b[i]->text();
    const QString caption = orders::capitalCaption(boxes);
    // A freight below -0.005 is negative in cents and gets the 负 prefix; -0.004 rounds to zero and
    // shows none.
    chibig->setText(edit21->value() < -0.005 ? QStringLiteral("负") + caption : caption);
}

// Capital form of a single digit, from the shared order helpers.
QString TF_yw_wtd::GClick(int digit) const { return orders::capitalDigit(digit); }

void TF_yw_wtd::balanceRule()
{
    // Stored or written totals are being shown, so nothing is recomputed.
    if (m_loading)
        return;
    EClick();
    FClick();
    const auto r = orders::balanceAndProfit({edit21->value(), edit22->value(), edit23->value(), edit24->value(),
                                             edit25->value()},
                                            edit33->value(), edit34->value(), edit35->value(), FrmQdck->XiaoShu);
    // Without a result, 回付金额 and 本车毛利 keep their values.
    if (!r)
        return;
    edit26->setValue(r->balance);
    // The rounded profit stays: the profit rule does not follow this write.
    m_inBalance = true;
    edit36->setValue(r->profit);
    m_inBalance = false;
}

void TF_yw_wtd::profitRule()
{
    // Skipped while values load, while balanceRule writes its rounded profit, and while this
    // rule's own write to edit36 echoes back.
    if (m_loading || m_inBalance || m_inProfit)
        return;
    m_inProfit = true;
    edit36->setValue(orders::profit(edit33->value(), edit34->value(), edit21->value(), edit35->value()));
    m_inProfit = false;
}

// --- Panels and prints -----------------------------------------------------------

void TF_yw_wtd::panelClick(int which)
{
    const std::array<QAction *, 3> buttons{bbBlankout, bbCopy, bbRefresh};
    static const char *const remarks[3] = {"查看委托单财务", "查看委托单评价", "查看委托单里程"};
    // State after the click: pressing 评价 (1) down shows page 2, and pressing it again shows the
    // hint page 0. The other toggles are unchecked, so at most one is down.
    const bool down = buttons[which]->isChecked();
    for (int i = 0; i < 3; ++i)
        if (i != which)
            buttons[i]->setChecked(false);
    panels->setCurrentIndex(down ? which + 1 : 0);
    // Every click is logged, whether the panel opened or closed.
    logAction(trimmedText(Edit1), QString::fromUtf8(remarks[which]), QStringLiteral("查看"));
}

QHash<QString, QVariant> TF_yw_wtd::printVariables() const
{
    QHash<QString, QVariant> vars;
    // Every named line edit, combo or label in the window, hidden ones included, is exported under
    // its object name with its text.
    for (const QWidget *w : findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
                                           qobject_cast<const QLabel *>(w)))
            vars.insert(w->objectName(), fieldText(w));
    // Then come the order's column values under their column names; a name already present is
    // overwritten.
    for (const Value &v : orderValues(0))
        vars.insert(QString::fromUtf8(v.column), v.value);
    vars.insert(QStringLiteral("运费总额大写"), chibig->text());
    vars.insert(QStringLiteral("财务备注"), edit27->text());
    vars.insert(QStringLiteral("公司名称"), FrmQdck->gongsmc);
    return vars;
}

void TF_yw_wtd::printAgreement()
{
    // Both the print right and the window's typed-field checks must pass; if either fails, nothing
    // is printed.
    if (!CheckRight(QStringLiteral("打印权限")) || !checkTypedFields(this, kInfo))
        return;
    orders::PrintOrderTemplate(QStringLiteral("业务"), QStringLiteral("委托单协议书"), QStringLiteral("报表名称:委托协议书"),
                               trimmedText(Edit1), windowTitle(), {}, printVariables(), false);
}

void TF_yw_wtd::printLoadingList()
{
    if (!CheckRight(QStringLiteral("打印权限")) || !checkTypedFields(this, kInfo))
        return;
    // Parented to the window and released with deleteLater on both paths.
    auto *lines = new DataSet(&db(), this);
    lines->open(QStringLiteral("SELECT * FROM 配载清单 WHERE 委托单号=? ORDER BY ID"), {trimmedText(Edit1)});
    if (lines->isEmpty()) {
        Msg::information(QStringLiteral("委托单 < %1 > 还没有配载清单信息，请先配载！").arg(trimmedText(Edit1)), kInfo, this);
        lines->deleteLater();
        return;
    }
    // The lines' model is the report's data; no order number is passed for this template.
    orders::PrintOrderTemplate(QStringLiteral("业务"), QStringLiteral("出港_配载拼货清单1"),
                               QStringLiteral("报表名称:出港_配载拼货清单"), QString(), windowTitle(), {lines->model()},
                               printVariables(), false);
    lines->deleteLater();
}

// --- Closing ---------------------------------------------------------------------------

void TF_yw_wtd::done(int result)
{
    // Only while 修改 is pending. Answering yes writes the change, and only a refused change keeps
    // the window open; stale, missing and written results close it, as does answering no.
    if (bbxiugai->isEnabled()
        && Msg::question(QStringLiteral("您还没有保存配载结果，请单击 [是] 保存，单击 [否] 退出！"), QStringLiteral("提示"),
                         this, Msg::Icon::Information)
        && bbxiugaiClick() == ChangeResult::Refused)
        return; // a refused change keeps the window open
    logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    EntryDialog::done(result);
}

// --- Opening a stored order -------------------------------------------------------

void TF_yw_wtd::setOpening(Opening o, const QString &state)
{
    m_opening = o;
    // m_state is what bbxiugaiClick compares with the stored 单据状态 to detect a trip that has moved
    // on.
    m_state = state.trimmed();
    bbSave->setEnabled(false);
    if (o == Opening::Editable) {
        bbxiugai->setEnabled(true);
        Edit1->setEnabled(false);
        // The loading buttons show only on an order still 未发车; once it has departed they are
        // hidden.
        const bool open = state.trimmed() == QStringLiteral("未发车");
        for (QPushButton *p : {SpeedButton1, SpeedButton2, SpeedButton3})
            p->setVisible(open);
    } else {
        // Read-only: 修改 is off and the three loading buttons are disabled, and openLines then
        // leaves them as they are.
        bbxiugai->setEnabled(false);
        for (QPushButton *p : {SpeedButton1, SpeedButton2, SpeedButton3})
            p->setEnabled(false);
    }
}

void TF_yw_wtd::loadOrder(const DataSet &row)
{
    // The stored values stand as stored: the rules do not recompute them.
    m_loading = true;
    auto text = [&row](const char *c) { return row.trimmed(QString::fromUtf8(c)); };
    auto num = [&row](const char *c) { return row.number(QString::fromUtf8(c)); };
    // Each combo is set before its code field, so any code its change handler looks up is
    // overwritten by the stored code.
    setFieldText(mudwd, text("目的网点"));
    mudbm->setText(text("目的网点编码"));
    setFieldText(facwd, text("发车网点"));
    facbm->setText(text("发车网点编码"));
    thdh->setText(text("同行单号"));
    fukfs->setText(text("同行结算"));
    Edit1->setText(text("委托单号"));
    date1->setText(text("委托日期"));
    // Switching the trip type here rearranges the carrier fields before they are filled.
    setTripType(text("发车类型"));
    const QList<QPair<QLineEdit *, const char *>> texts{
        {edit2, "始发地"}, {edit15, "途经地"}, {edit3, "目的地"}, {edit4, "承运人名称"}, {edit5, "承运人地址"},
        {edit7, "承运人电话"}, {edit9, "承运人手机"}, {edit8, "承运人联系人"}, {edit6, "车牌号码"},
        {edit10, "驾驶证号"}, {edit11, "身份证号"}, {baoxzh, "保险证号"}, {suosdw, "车属单位"},
        {date2, "发车日期"}, {date3, "预计到达日期"}, {date4, "到达日期"}};
    for (const auto &t : texts)
        t.first->setText(text(t.second));
    edit14->setValue(num("运输天数"));
    edit13->setValue(num("延误天数"));
    edit12->setText(text("随车人员"));
    PF->setText(text("服务评分"));
    pjMemo->setPlainText(text("服务评价"));
    for (const auto &t : QList<QPair<QLineEdit *, const char *>>{
             {Edit50, "总票数"}, {edit18, "总数量"}, {edit19, "总重量"}, {edit20, "总体积"}})
        t.first->setText(row.text(QString::fromUtf8(t.second)));
    edit17->setText(text("业务备注"));
    const QList<QPair<AmountEdit *, const char *>> amounts{
        {edit21, "运费总额"}, {edit23, "客户处提"}, {edit24, "分点运费"}, {edit22, "预付运费"},
        {edit26, "回付金额"}, {edit25, "扣款金额"}, {edit28, "总中转费"}, {zpsf, "总派送费"},
        {edit29, "总提付款"}, {edit30, "总货款"}, {edit33, "本车收入"}, {edit31, "回扣总额"},
        {edit32, "赔款总额"}, {edit34, "其他收入"}, {edit35, "其他成本"}, {edit36, "本车毛利"},
        {xianj, "现结总计"}, {yuej, "月结总计"}, {huij, "回结总计"}, {tif, "到付总计"}, {bj, "保价总计"},
        {bxf, "保费总计"}};
    for (const auto &a : amounts)
        a.first->setValue(num(a.second));
    edit16->setText(text("制单人"));
    date1->setText(text("文本日期"));
    Edit37->setText(text("起始里程"));
    Edit38->setText(text("终点里程"));
    Edit39->setText(text("运行里程"));
    Edit40->setText(text("累计里程"));
    m_loading = false;
    // The agreement prints the stored freight in capitals.
    EClick();
    FClick();
    // The loaded values become the baseline; only later typing counts as changed for 修改.
    m_read.keep(comparedValues());
}

namespace {
void openStored(const QString &orderNumber, bool editable)
{
    const QString number = orderNumber.trimmed();
    // Reads the order row through DM->ADOAccess by its trimmed number.
    DataSet row(&DM->ADOAccess);
    row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
    // A modal window on the stack, destroyed when showModal returns.
    TF_yw_wtd dlg;
    // setOpening fixes m_opening and m_state before loadOrder fills the fields, and openLines
    // needs the number that loadOrder wrote.
    dlg.setOpening(editable ? TF_yw_wtd::Opening::Editable : TF_yw_wtd::Opening::ReadOnly,
                   row.trimmed(QStringLiteral("单据状态")));
    dlg.loadOrder(row);
    dlg.openLines();
    // Filters are filled only when the order has lines.
    if (!dlg.ADOStoredProc1->isEmpty())
        dlg.fillLineFilters();
    dlg.showModal();
}
}

// Opens a stored order for change.
void TF_yw_wtd::WClick(const QString &orderNumber) { openStored(orderNumber, true); }

// Opens a stored order read-only.
void TF_yw_wtd::CWClick(const QString &orderNumber) { openStored(orderNumber, false); }
