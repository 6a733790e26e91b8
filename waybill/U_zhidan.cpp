/*
 * Builds and runs the shipment entry form: the constructor lays out a header, two party groups,
 * options, three goods lines, three tabs and hidden carrier fields, then fills the pick lists,
 * reads defaults, wires handlers, sets the Enter order and proposes a number. Typed amounts flow
 * through a chain of change handlers: line inputs set the line freight, freight and fees set the
 * subtotals and the rounded total in feiyzj, and the total drives the digit boxes, the amounts in
 * capitals and the gross profit. Two shared flags gate those handlers: m_loading turns them off
 * while a waybill is filled in bulk, and endLoad recomputes the displays they skipped; m_picking
 * keeps the form's own writes to the party lookups from counting as a pick. setMode switches the
 * commands and the number edit between a new waybill and an opened stored one.
 */
#include "waybill/U_zhidan.h"
#include "waybill/waybillui.h"
#include "platform/ui/amountedit.h"
#include "waybill/freight.h"
#include "waybill/frequent.h"
#include "waybill/goodscode.h"
#include "waybill/zhidan_modify.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/customerpicker.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "system/U_xz_xianl.h"
#include "system/U_xz_ywy.h"
#include "system/docnumber.h"
#include "system/systemini.h"
#include "platform/os/routines.h"
#include "platform/report/engine.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

// Guarded pointer to the open form. It is set in the constructor and becomes null on its own when
// the dialog is destroyed.
QPointer<TF_zhidan> F_zhidan;

namespace {

// Window caption handed to EntryDialog; the band shown inside the form has its own text.
const QString kCaption = QStringLiteral("发货开单");
using waybill::kInfo;
// First entry of the delivering-branch list. transferTicked refuses a transfer while it is the
// chosen branch.
const QString kDriver = QStringLiteral("<司机>");

// A named line edit; a width of 0 leaves its size to the layout.
QLineEdit *line(const QString &name, int width = 0)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    if (width)
        e->setFixedWidth(width);
    return e;
}

// A named amount edit with the given number of decimals and a fixed width (78 unless stated).
AmountEdit *amount(const QString &name, int decimals, int width = 78)
{
    auto *e = new AmountEdit(decimals);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

// Editable choices are set to NoInsert, so typed text never becomes a new item and the list keeps
// only what loadLists put in.
QComboBox *choice(const QString &name, bool editable, int width = 0)
{
    auto *c = new ComboEdit;
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    if (width)
        c->setFixedWidth(width);
    return c;
}

// The frequent-party and address edits: lookup edits in the simple style,
// filled by the form and read through their Key.
TMHDropDownList *lookup(const QString &name)
{
    // Created without a parent; the layout that receives it takes ownership.
    auto *e = new TMHDropDownList;
    e->setObjectName(name);
    e->Style = ddlsSimple;
    e->AllowNone = false;
    e->ShowAllPage = false;
    e->SupportKeyboardDeleteItem = false;
    // Starts with key 0, the same value TianJiaClick writes back when the form is emptied.
    e->setKey(0);
    return e;
}

// Right-aligned so each caption sits against the field that follows it.
QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A caption that is a button in the original form (the customer picker).
QToolButton *captionButton(const QString &text)
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setAutoRaise(false);
    // The minimum width keeps the party captions lined up in their column, whether the picker is
    // on or off.
    b->setMinimumWidth(64);
    return b;
}

// Clears the shown choice and keeps the item list. An editable box gets empty edit text; a fixed
// box gets index -1, which shows nothing.
void clearChoice(QComboBox *c)
{
    if (c->isEditable())
        c->setEditText(QString());
    else
        c->setCurrentIndex(-1);
}

// A null string becomes an empty one and any other string passes through unchanged, so trimmedText
// never yields a null value.
QString nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

// The order of the steps matters. loadLists needs the combo boxes built. readDefaults runs before
// connectHandlers, so the default insurance rates do not start the premium and total handlers.
// proposeNumber runs after readDefaults because the number may follow tydate.
TF_zhidan::TF_zhidan(QWidget *parent) : EntryDialog(kCaption, parent)
{
    setObjectName(QStringLiteral("F_zhidan"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Registered before any child widget exists, so pickers opened later can reach the form under
    // both names.
    F_zhidan = this;
    PickCallers::set(QStringLiteral("F_zhidan"), this);

    buildTools();
    auto *band = new QLabel(QStringLiteral("收货开单"));
    band->setObjectName(QStringLiteral("band"));
    band->setAlignment(Qt::AlignCenter);
    QFont f = band->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    band->setFont(f);
    // The form grid holds one column; band, header, parties, options, goods and tabs take rows 0
    // to 5 in that order.
    form->addWidget(band, 0, 0);

    auto *header = new QWidget;
    buildHeader(header);
    form->addWidget(header, 1, 0);
    auto *parties = new QWidget;
    buildParties(parties);
    form->addWidget(parties, 2, 0);
    auto *options = new QWidget;
    buildOptions(options);
    form->addWidget(options, 3, 0);
    auto *goods = new QGroupBox(QStringLiteral("货物信息"));
    buildGoods(goods);
    form->addWidget(goods, 4, 0);
    buildTabs();
    form->addWidget(tabs, 5, 0);
    buildHidden();

    loadLists();
    readDefaults();
    connectHandlers();
    setupEnterOrder();
    reloadFrequentParties();
    // Runs after connectHandlers, so the digit boxes, capitals and profit are computed for a zero
    // total from the start.
    feiyzj->setValue(0);
    proposeNumber();
    setMode(Mode::New);
    // Fixed to the size of the finished layout, so every widget has to exist before this line.
    setFixedSize(sizeHint());
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

// Clears data source 1 only when it still points at this form's model; a source that another form
// has put there is left alone.
TF_zhidan::~TF_zhidan()
{
    // The print dialog must not keep reading a model that goes with this form.
    if (F_report && m_printModel && F_report->report().dataSource(1) == m_printModel)
        F_report->report().setDataSource(1, nullptr);
}

// Each tool is created through addTool with its click action, and the print and audit tools also
// get drop-down menus. bbExit closes through reject(), which goes through done() and logs the
// exit.
void TF_zhidan::buildTools()
{
    TianJia = addTool(QStringLiteral("TianJia"), QStringLiteral("添加"), [this] { TianJiaClick(); });
    TianJia->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Modify and audit come with the stored-waybill commands.
    bbDanju = addTool(QStringLiteral("bbDanju"), QStringLiteral("修改"), [] {});
    bbDanju->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // ShenHe gets no handler here; auditConfirm and auditCancel under it are created without a
    // slot in this method.
    ShenHe = addTool(QStringLiteral("ShenHe"), QStringLiteral("审核"), [] {});
    auto *audit = new QMenu(this);
    auditConfirm = audit->addAction(QStringLiteral("确认审核(单笔)"));
    auditConfirm->setObjectName(QStringLiteral("auditConfirm"));
    auditCancel = audit->addAction(QStringLiteral("取消审核(单笔)"));
    auditCancel->setObjectName(QStringLiteral("auditCancel"));
    ShenHe->setMenu(audit);
    // Stock-in goes to StockIn with this form as its argument. setMode disables it only for a
    // read-only opening.
    CaiWu = addTool(QStringLiteral("CaiWu"), QStringLiteral("入库"), [this] { StockIn(this); });
    bbPrint = addTool(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { printFullClick(); });
    bbPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    auto *prints = new QMenu(this);
    printFull = prints->addAction(QStringLiteral("货运单全打"), this, [this] { printFullClick(); });
    printFull->setObjectName(QStringLiteral("printFull"));
    printForm = prints->addAction(QStringLiteral("货运单套打"));
    // The preprinted-form print is created disabled and nothing in this file enables it.
    printForm->setEnabled(false);
    printLabel = prints->addAction(QStringLiteral("货物标签打印"), this, [this] { printLabelClick(); });
    printLabel->setObjectName(QStringLiteral("printLabel"));
    // The label window belongs to shipment operations: off until it is registered.
    printLabel->setEnabled(Commands::hasTarget(QStringLiteral("TF_yw_hwbq")));
    // Checked once, when the form is built; a label window registered later does not turn
    // printLabel on.
    bbPrint->setMenu(prints);
    bbjsq = addTool(QStringLiteral("bbjsq"), QStringLiteral("计算器"), [this] { bbjsqClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    bbExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

// Nothing is sent without 打印权限. Each key is paired with a widget, and the value is that widget's
// trimmed text. zongjs, zongzl and zongpm are hidden totals kept current by the line handlers and
// endLoad, so the label gets the sums of all three goods lines.
void TF_zhidan::printLabelClick()
{
    if (!CheckRight(QStringLiteral("打印权限")))
        return;
    const QList<QPair<const char *, const QWidget *>> fields{
        {"huohao", huoh},   {"pinming", zongpm}, {"danhao", waybill}, {"jians", zongjs},
        {"zhongl", zongzl}, {"mudz", mudz},      {"shouhr", Edit13},  {"shifz", shifz},
        {"fahr", Edit5},    {"shouhdh", Edit19}, {"fahdh", Edit11}};
    QVariantMap values;
    for (const auto &f : fields)
        values.insert(QString::fromUtf8(f.first), trimmedText(f.second));
    Commands::runTarget(QStringLiteral("TF_yw_hwbq"), values);
}

// One grid row of caption and field pairs. The counter c advances by one per cell, so adding a
// pair only needs two more lines, with no column numbers to renumber.
void TF_zhidan::buildHeader(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    waybill = line(QStringLiteral("waybill"), 130);
    SeSkinButton3 = new QToolButton;
    SeSkinButton3->setObjectName(QStringLiteral("SeSkinButton3"));
    SeSkinButton3->setText(QStringLiteral("…"));
    SeSkinButton3->setToolTip(QStringLiteral("重新取号"));
    connect(SeSkinButton3, &QToolButton::clicked, this, [this] {
        // The number may follow the date: one not whole is refused first.
        if (tydate->check(kInfo))
            proposeNumber();
    });
    tydate = new DateEdit;
    tydate->setObjectName(QStringLiteral("tydate"));
    // At least 120 pixels, wider if the date edit's own size hint asks for more.
    tydate->setFixedWidth(qMax(120, tydate->sizeHint().width()));
    shifz = line(QStringLiteral("shifz"), 100);
    xianl = line(QStringLiteral("xianl"), 90);
    // Filled only by mudzExit from the route table, never typed.
    xianl->setReadOnly(true);
    mudz = line(QStringLiteral("mudz"), 110);
    mudzButton = mudz->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    mudzButton->setObjectName(QStringLiteral("mudz_button"));
    // The route picker is opened with the tag F_zhidan.mudz, so its result comes back to this
    // destination field.
    connect(mudzButton, &QAction::triggered, this, [this] { TF_xz_xianl::pick(QStringLiteral("F_zhidan.mudz"), this); });
    tuoyfs = choice(QStringLiteral("tuoyfs"), false, 100);
    huoh = line(QStringLiteral("huoh"), 190);
    SeSkinButton10 = new QToolButton;
    SeSkinButton10->setObjectName(QStringLiteral("SeSkinButton10"));
    SeSkinButton10->setText(QStringLiteral("…"));
    SeSkinButton10->setToolTip(QStringLiteral("生成货物编号"));
    connect(SeSkinButton10, &QToolButton::clicked, this, [this] { SeSkinButton10Click(); });

    auto *number = new QHBoxLayout;
    number->setSpacing(2);
    number->addWidget(waybill);
    number->addWidget(SeSkinButton3);
    auto *code = new QHBoxLayout;
    code->setSpacing(2);
    code->addWidget(huoh);
    code->addWidget(SeSkinButton10);
    int c = 0;
    g->addWidget(caption(QStringLiteral("货单号")), 0, c++);
    g->addLayout(number, 0, c++);
    g->addWidget(caption(QStringLiteral("托运日期")), 0, c++);
    g->addWidget(tydate, 0, c++);
    g->addWidget(caption(QStringLiteral("始发站")), 0, c++);
    g->addWidget(shifz, 0, c++);
    g->addWidget(caption(QStringLiteral("经")), 0, c++);
    g->addWidget(xianl, 0, c++);
    g->addWidget(caption(QStringLiteral("至")), 0, c++);
    g->addWidget(mudz, 0, c++);
    g->addWidget(caption(QStringLiteral("托运方式")), 0, c++);
    g->addWidget(tuoyfs, 0, c++);
    g->addWidget(caption(QStringLiteral("货物编号")), 0, c++);
    g->addLayout(code, 0, c++);
    // The stretch goes in the column after the last field, so extra width gathers on the right and
    // the fields stay packed to the left.
    g->setColumnStretch(c, 1);
}

// The same lambda builds the shipper group (left) and then the consignee group (right), and stores
// its widgets into the matching members at the end. When no customer picker is available, the four
// caption buttons of each side are disabled rather than hidden.
void TF_zhidan::buildParties(QWidget *box)
{
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    const bool picker = CustomerPicker::available();
    auto side = [this, picker, h](bool consignee) {
        auto *group = new QGroupBox(consignee ? QStringLiteral("收货人信息") : QStringLiteral("发货人信息"));
        auto *g = new QGridLayout(group);
        const QString who = consignee ? QStringLiteral("收货") : QStringLiteral("发货");
        TMHDropDownList *person = lookup(consignee ? QStringLiteral("Edit13") : QStringLiteral("Edit5"));
        QLineEdit *company = line(consignee ? QStringLiteral("Edit15") : QStringLiteral("Edit7"));
        TMHDropDownList *address = lookup(consignee ? QStringLiteral("Edit16") : QStringLiteral("Edit8"));
        QLineEdit *phone = line(consignee ? QStringLiteral("Edit19") : QStringLiteral("Edit11"));
        QLineEdit *mobile = line(consignee ? QStringLiteral("Edit14") : QStringLiteral("Edit6"));
        auto *sms = new QCheckBox(QStringLiteral("短 信"));
        sms->setObjectName(consignee ? QStringLiteral("shouhsj") : QStringLiteral("fahsj"));
        // The tags line up with the captions by index: person, company, phone, mobile. Each tag is
        // also the object name of its button.
        const QStringList tags = consignee ? QStringList{"F_zhidan.edit13", "F_zhidan.edit15", "F_zhidan.edit19",
                                                         "F_zhidan.edit14"}
                                           : QStringList{"F_zhidan.edit5", "F_zhidan.edit7", "F_zhidan.edit11",
                                                         "F_zhidan.edit6"};
        const QStringList captions{who + QStringLiteral("人"), who + QStringLiteral("单位"), QStringLiteral("电  话"),
                                   QStringLiteral("手  机")};
        QList<QToolButton *> buttons;
        for (int i = 0; i < 4; ++i) {
            QToolButton *b = captionButton(captions[i]);
            b->setObjectName(tags[i]);
            b->setEnabled(picker);
            const QString tag = tags[i];
            // The tag is copied into the lambda so that each button passes its own tag after the
            // loop has moved on.
            connect(b, &QToolButton::clicked, this, [this, tag, consignee] { pickCustomer(tag, consignee); });
            buttons << b;
            // customerButtons collects all eight buttons across both sides.
            customerButtons << b;
        }
        g->addWidget(buttons[0], 0, 0);
        g->addWidget(person, 0, 1, 1, 3);
        g->addWidget(buttons[1], 1, 0);
        g->addWidget(company, 1, 1, 1, 3);
        g->addWidget(caption(who + QStringLiteral("地址")), 2, 0);
        g->addWidget(address, 2, 1, 1, 3);
        g->addWidget(buttons[2], 3, 0);
        g->addWidget(phone, 3, 1);
        g->addWidget(buttons[3], 3, 2);
        auto *m = new QHBoxLayout;
        m->addWidget(mobile);
        m->addWidget(sms);
        g->addLayout(m, 3, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        h->addWidget(group);
        // Tab (also the one a closing lookup sends) goes along the party's fields.
        QWidget::setTabOrder(person, company);
        QWidget::setTabOrder(company, address);
        QWidget::setTabOrder(address, phone);
        QWidget::setTabOrder(phone, mobile);
        // Member pointers are set only after the group is complete; the handlers wired later in
        // connectHandlers depend on them.
        if (consignee) {
            Edit13 = person, Edit15 = company, Edit16 = address, Edit19 = phone, Edit14 = mobile, shouhsj = sms;
        } else {
            Edit5 = person, Edit7 = company, Edit8 = address, Edit11 = phone, Edit6 = mobile, fahsj = sms;
        }
    };
    side(false);
    side(true);
}

void TF_zhidan::buildOptions(QWidget *box)
{
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    tisfs = choice(QStringLiteral("tisfs"), false, 100);
    mudwd = choice(QStringLiteral("mudwd"), false, 120);
    yunssx = choice(QStringLiteral("yunssx"), false, 100);
    jiffs = choice(QStringLiteral("jiffs"), false, 110);
    // Billing choices come from waybill constants, not from the database. A fixed box fires
    // currentTextChanged on every change of index, which starts billingModeChanged.
    jiffs->addItems({waybill::kByWeight, waybill::kByVolume, waybill::kByQuantity});
    shdfs = new QSpinBox;
    shdfs->setObjectName(QStringLiteral("shdfs"));
    fpfs = new QSpinBox;
    fpfs->setObjectName(QStringLiteral("fpfs"));
    for (QSpinBox *s : {shdfs, fpfs}) {
        // Copies of the delivery note and of the invoice, from 0 to 999.
        s->setRange(0, 999);
        s->setFixedWidth(56);
        selectAllOnFocus(s);
    }
    h->addWidget(caption(QStringLiteral("提货方式")));
    h->addWidget(tisfs);
    h->addWidget(caption(QStringLiteral("提送网点")));
    h->addWidget(mudwd);
    h->addWidget(caption(QStringLiteral("运输时限")));
    h->addWidget(yunssx);
    h->addWidget(caption(QStringLiteral("计费方式")));
    h->addWidget(jiffs);
    h->addWidget(caption(QStringLiteral("附送货单")));
    h->addWidget(shdfs);
    h->addWidget(caption(QStringLiteral("附发票")));
    h->addWidget(fpfs);
    h->addWidget(new QLabel(QStringLiteral("（份）")));
    h->addStretch();
}

// A header row of 11 captions sits over three goods lines. Members are indexed 0 to 2, while their
// object names end in 1 to 3. Decimals per column: pieces 0, weight 3, volume 2, rate 1, freight
// 2, insured 0, premium rate 3, premium 0, subtotal 2.
void TF_zhidan::buildGoods(QWidget *box)
{
    auto *v = new QVBoxLayout(box);
    auto *g = new QGridLayout;
    const QStringList heads{"品名", "包装", "数量", "重量", "体积", "单价", "运 费", "保价金额", "保费费率", "保险费",
                            "小    计"};
    for (int c = 0; c < heads.size(); ++c) {
        auto *l = new QLabel(heads[c]);
        l->setAlignment(Qt::AlignCenter);
        g->addWidget(l, 0, c);
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        pinm[i] = choice(QStringLiteral("pinm") + n, true, 120);
        baoz[i] = choice(QStringLiteral("baoz") + n, true, 100);
        jians[i] = amount(QStringLiteral("jians") + n, 0);
        zhongl[i] = amount(QStringLiteral("zhongl") + n, 3);
        tij[i] = amount(QStringLiteral("tij") + n, 2);
        feil[i] = amount(QStringLiteral("feil") + n, 1);
        yunf[i] = amount(QStringLiteral("yunf") + n, 2, 90);
        Baojje[i] = amount(QStringLiteral("Baojje") + n, 0, 90);
        Baoxfl[i] = amount(QStringLiteral("Baoxfl") + n, 3);
        baoxf[i] = amount(QStringLiteral("baoxf") + n, 0);
        xiaoj[i] = amount(QStringLiteral("xiaoj") + n, 2, 90);
        // Read-only: subtotalsChanged writes it from the line's freight and premium.
        xiaoj[i]->setReadOnly(true);
        QWidget *row[] = {pinm[i], baoz[i], jians[i], zhongl[i], tij[i], feil[i], yunf[i], Baojje[i], Baoxfl[i],
                          baoxf[i], xiaoj[i]};
        // The 11 cells match the 11 header captions, so cell c sits under heads[c].
        for (int c = 0; c < 11; ++c)
            g->addWidget(row[c], i + 1, c);
    }
    v->addLayout(g);

    auto *h = new QHBoxLayout;
    huidCBox = new QCheckBox(QStringLiteral("要求回单"));
    huidCBox->setObjectName(QStringLiteral("huidCBox"));
    huidbz = line(QStringLiteral("huidbz"), 150);
    // Disabled until huidCBox is ticked; receiptTicked switches it.
    huidbz->setEnabled(false);
    yewy = line(QStringLiteral("yewy"), 100);
    yewyButton = yewy->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    yewyButton->setObjectName(QStringLiteral("yewy_button"));
    // The salesman picker reports back to the form as a whole (tag F_zhidan), not to a single
    // field.
    connect(yewyButton, &QAction::triggered, this, [this] { TF_xz_ywy::pick(QStringLiteral("F_zhidan"), this); });
    banyy = line(QStringLiteral("banyy"), 80);
    zhidr = line(QStringLiteral("zhidr"), 90);
    zhidr->setReadOnly(true);
    SpeedButton1 = new QPushButton(QStringLiteral("运单总金额"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    feiyzj = amount(QStringLiteral("feiyzj"), 2, 120);
    // Read-only. Only subtotalsChanged, the constructor and TianJiaClick set it, and every total()
    // read comes from here.
    feiyzj->setReadOnly(true);
    feiyzj->setGrouping(true);
    feiyzj->setPrefix(QStringLiteral("￥"));
    QFont bold = feiyzj->font();
    bold.setBold(true);
    feiyzj->setFont(bold);
    danmzje = amount(QStringLiteral("danmzje"), 2, 100);
    // The face amount stays hidden until SpeedButton1 shows it in place of the total.
    danmzje->hide();
    h->addWidget(huidCBox);
    h->addWidget(caption(QStringLiteral("回单说明")));
    h->addWidget(huidbz);
    h->addWidget(caption(QStringLiteral("业务员")));
    h->addWidget(yewy);
    // The loader's field stays hidden with its caption; it only carries a stored value.
    auto *banyyCaption = caption(QStringLiteral("搬运"));
    banyyCaption->setObjectName(QStringLiteral("banyyCaption"));
    h->addWidget(banyyCaption);
    h->addWidget(banyy);
    banyyCaption->hide();
    banyy->hide();
    h->addWidget(caption(QStringLiteral("制单人")));
    h->addWidget(zhidr);
    h->addStretch();
    h->addWidget(SpeedButton1);
    h->addWidget(feiyzj);
    h->addWidget(danmzje);
    v->addLayout(h);
}

// Three pages: settlement, finance and tracking. Fields are placed in caption and field pairs, so
// a pair with index i lands at row i/n and column (i%n)*2.
void TF_zhidan::buildTabs()
{
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));

    // 结算信息
    auto *settle = new QWidget;
    auto *g = new QGridLayout(settle);
    quhf = amount(QStringLiteral("quhf"), 2, 90);
    songhf = amount(QStringLiteral("songhf"), 2, 90);
    baozf = amount(QStringLiteral("baozf"), 2, 90);
    zhongzf = amount(QStringLiteral("zhongzf"), 2, 90);
    yongj = amount(QStringLiteral("yongj"), 2, 90);
    jiesbz = line(QStringLiteral("jiesbz"));
    fujsrx = choice(QStringLiteral("fujsrx"), true, 110);
    fujf = amount(QStringLiteral("fujf"), 2, 90);
    daisk = amount(QStringLiteral("daisk"), 2, 90);
    beiz = line(QStringLiteral("beiz"));
    const QList<QPair<QString, QWidget *>> fees{{"取货费", quhf},   {"送货费", songhf}, {"包装费", baozf},
                                                {"中转费", zhongzf}, {"佣金", yongj},   {"附加项", fujsrx},
                                                {"附加费", fujf},   {"代收货款", daisk}};
    for (int i = 0; i < fees.size(); ++i) {
        // Four pairs per row: i=5 (附加项) goes to row 1, caption column 2, field column 3.
        g->addWidget(caption(fees[i].first), i / 4, (i % 4) * 2);
        g->addWidget(fees[i].second, i / 4, (i % 4) * 2 + 1);
    }
    g->addWidget(caption(QStringLiteral("结算备注")), 2, 0);
    g->addWidget(jiesbz, 2, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("备注")), 2, 4);
    g->addWidget(beiz, 2, 5, 1, 3);
    auto *pay = new QGroupBox(QStringLiteral("付款方式"));
    auto *p = new QHBoxLayout(pay);
    // Each payment mode gets a tick box and an amount edit that starts disabled; paymentTicked
    // enables the edit when the box is ticked.
    auto tick = [this, p](const QString &name, const QString &text, const QString &amountName) {
        auto *b = new QCheckBox(text);
        b->setObjectName(name);
        AmountEdit *a = amount(amountName, 2, 100);
        a->setEnabled(false);
        p->addWidget(b);
        p->addWidget(a);
        p->addSpacing(12);
        return std::make_pair(b, a);
    };
    // The display order is 现付, 回结, 提付, 月结, while the box numbers follow 现付, 提付, 回结, 月结.
    // paymentTicked indexes boxes by number, not by position.
    std::tie(CheckBox1, xianf) = tick(QStringLiteral("CheckBox1"), QStringLiteral("现付"), QStringLiteral("xianf"));
    std::tie(CheckBox3, huidf) = tick(QStringLiteral("CheckBox3"), QStringLiteral("回结"), QStringLiteral("huidf"));
    std::tie(CheckBox2, tif) = tick(QStringLiteral("CheckBox2"), QStringLiteral("提付"), QStringLiteral("tif"));
    std::tie(CheckBox4, yuef) = tick(QStringLiteral("CheckBox4"), QStringLiteral("月结"), QStringLiteral("yuef"));
    p->addStretch();
    g->addWidget(pay, 3, 0, 1, 8);
    g->setColumnStretch(8, 1);
    tabs->addTab(settle, QStringLiteral("结算信息"));

    // 财务信息
    auto *finance = new QWidget;
    auto *fg = new QGridLayout(finance);
    auto *cost = new QGroupBox(QStringLiteral("本单成本"));
    auto *cg = new QGridLayout(cost);
    bendce = amount(QStringLiteral("bendce"), 2, 90);
    sijyf = amount(QStringLiteral("sijyf"), 2, 90);
    bendpk = amount(QStringLiteral("bendpk"), 2, 90);
    fujcbx = choice(QStringLiteral("fujcbx"), false, 110);
    fujcb = amount(QStringLiteral("fujcb"), 2, 90);
    paisf = amount(QStringLiteral("paisf"), 2, 90);
    const QList<QPair<QString, QWidget *>> costs{{"本单差额", bendce}, {"司机运费", sijyf}, {"本单赔款", bendpk},
                                                 {"附加项", fujcbx},   {"附加成本", fujcb}, {"派送费", paisf}};
    for (int i = 0; i < costs.size(); ++i) {
        // Three pairs per row: i=4 (附加成本) goes to row 1, caption column 2, field column 3.
        cg->addWidget(caption(costs[i].first), i / 3, (i % 3) * 2);
        cg->addWidget(costs[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto *receipt = new QGroupBox(QStringLiteral("运费收款"));
    auto *rg = new QGridLayout(receipt);
    maol = amount(QStringLiteral("maol"), 2, 90);
    yjsyf = amount(QStringLiteral("yjsyf"), 2, 90);
    shoukrq = line(QStringLiteral("shoukrq"), 100);
    // Read-only: the receipt date is shown but not typed here.
    shoukrq->setReadOnly(true);
    rg->addWidget(caption(QStringLiteral("本单毛利")), 0, 0);
    rg->addWidget(maol, 0, 1);
    rg->addWidget(caption(QStringLiteral("已收运费")), 1, 0);
    rg->addWidget(yjsyf, 1, 1);
    rg->addWidget(caption(QStringLiteral("收款日期")), 2, 0);
    rg->addWidget(shoukrq, 2, 1);
    auto *invoice = new QGroupBox(QStringLiteral("发票信息"));
    auto *ig = new QGridLayout(invoice);
    fapdm = line(QStringLiteral("fapdm"), 120);
    faphm = line(QStringLiteral("faphm"), 120);
    fapse = amount(QStringLiteral("fapse"), 2, 90);
    faprq = new DateEdit;
    faprq->setObjectName(QStringLiteral("faprq"));
    // An invoice date may stay empty until an invoice is issued.
    faprq->setAllowEmpty(true);
    faprq->setFixedWidth(120);
    lingpry = line(QStringLiteral("lingpry"), 100);
    const QList<QPair<QString, QWidget *>> inv{{"发票代码", fapdm}, {"发票号码", faphm}, {"发票税额", fapse},
                                               {"开票日期", faprq}, {"领票人员", lingpry}};
    for (int i = 0; i < inv.size(); ++i) {
        ig->addWidget(caption(inv[i].first), 0, i * 2);
        ig->addWidget(inv[i].second, 0, i * 2 + 1);
    }
    fg->addWidget(cost, 0, 0);
    fg->addWidget(receipt, 0, 1);
    fg->addWidget(invoice, 1, 0, 1, 2);
    fg->setColumnStretch(2, 1);
    tabs->addTab(finance, QStringLiteral("财务信息"));

    // 跟踪信息
    auto *track = new QWidget;
    auto *tg = new QGridLayout(track);
    auto *carrier = new QGroupBox(QStringLiteral("承运信息"));
    auto *ca = new QGridLayout(carrier);
    chengyf = line(QStringLiteral("chengyf"), 130);
    chep = line(QStringLiteral("chep"), 100);
    facrq = line(QStringLiteral("facrq"), 100);
    facrq->setReadOnly(true);
    zzcheck = new QCheckBox(QStringLiteral("中转"));
    zzcheck->setObjectName(QStringLiteral("zzcheck"));
    zzwd = choice(QStringLiteral("zzwd"), false, 130);
    zzbz = line(QStringLiteral("zzbz"), 200);
    zzdh = line(QStringLiteral("zzdh"));
    // zzdh is hidden and only carries a value; TianJiaClick empties it with the other transfer
    // fields.
    zzdh->hide();
    // Transfer branch and note stay disabled until zzcheck is ticked and transferTicked accepts
    // the tick.
    zzwd->setEnabled(false);
    zzbz->setEnabled(false);
    ca->addWidget(caption(QStringLiteral("承运方名")), 0, 0);
    ca->addWidget(chengyf, 0, 1);
    ca->addWidget(caption(QStringLiteral("车牌号码")), 0, 2);
    ca->addWidget(chep, 0, 3);
    ca->addWidget(caption(QStringLiteral("发车日期")), 0, 4);
    ca->addWidget(facrq, 0, 5);
    ca->addWidget(zzcheck, 1, 0);
    ca->addWidget(caption(QStringLiteral("中转网点")), 1, 1);
    ca->addWidget(zzwd, 1, 2);
    ca->addWidget(caption(QStringLiteral("中转备注")), 1, 3);
    ca->addWidget(zzbz, 1, 4, 1, 2);
    auto *back = new QGroupBox(QStringLiteral("回单信息"));
    auto *bg = new QGridLayout(back);
    qiansr = line(QStringLiteral("qiansr"), 100);
    // Filled by the sign-off; empty until then.
    qianssj = new DateEdit;
    qianssj->setObjectName(QStringLiteral("qianssj"));
    qianssj->setAllowEmpty(true);
    qiansbz = line(QStringLiteral("qiansbz"), 200);
    zhengjh = line(QStringLiteral("zhengjh"), 170);
    tihf = amount(QStringLiteral("tihf"), 2, 90);
    // Read-only pickup fee, shown on the tracking page only.
    tihf->setReadOnly(true);
    bg->addWidget(caption(QStringLiteral("签收人员")), 0, 0);
    bg->addWidget(qiansr, 0, 1);
    bg->addWidget(caption(QStringLiteral("签收时间")), 0, 2);
    bg->addWidget(qianssj, 0, 3);
    bg->addWidget(caption(QStringLiteral("提货费")), 0, 4);
    bg->addWidget(tihf, 0, 5);
    bg->addWidget(caption(QStringLiteral("证件号码")), 1, 0);
    bg->addWidget(zhengjh, 1, 1);
    bg->addWidget(caption(QStringLiteral("签收备注")), 1, 2);
    bg->addWidget(qiansbz, 1, 3, 1, 3);
    tg->addWidget(carrier, 0, 0);
    tg->addWidget(back, 1, 0);
    tg->setColumnStretch(1, 1);
    tabs->addTab(track, QStringLiteral("跟踪信息"));
}

// Hidden edits carry values that no layout shows. EA holds the mode flag, fukfs the payment text,
// zongjs, zongzl and zongpm the totals for the label, pici the batch, and Edit12 and Edit20 the
// shipper and consignee customer codes.
void TF_zhidan::buildHidden()
{
    auto hidden = [this](const QString &name) {
        QLineEdit *e = line(name);
        // These widgets belong to no layout, so they are parented to the form directly to live as
        // long as it does.
        e->setParent(this);
        e->hide();
        return e;
    };
    EA = hidden(QStringLiteral("EA"));
    EA->setText(QStringLiteral("0"));
    fukfs = hidden(QStringLiteral("fukfs"));
    zdDate = hidden(QStringLiteral("zdDate"));
    shouhwd = hidden(QStringLiteral("shouhwd"));
    Edit1 = hidden(QStringLiteral("Edit1"));
    Edit2 = hidden(QStringLiteral("Edit2"));
    Edit12 = hidden(QStringLiteral("Edit12"));
    Edit20 = hidden(QStringLiteral("Edit20"));
    pici = hidden(QStringLiteral("pici"));
    zongjs = hidden(QStringLiteral("zongjs"));
    zongzl = hidden(QStringLiteral("zongzl"));
    zongpm = hidden(QStringLiteral("zongpm"));
    chibig = new QLabel(this);
    chibig->setObjectName(QStringLiteral("chibig"));
    chibig->hide();
    bbcuowu = new QPushButton(QStringLiteral("错误检查"), this);
    bbcuowu->setObjectName(QStringLiteral("bbcuowu"));
    bbcuowu->hide();
}

void TF_zhidan::loadLists()
{
    DbConnection &db = DM->ADOAccess;
    // <司机> comes first in the delivering-branch list only; the transfer-branch list gets the
    // branch names alone.
    mudwd->addItem(kDriver);
    for (const auto &r : db.query(QStringLiteral("select 单位名称 from 单位设置 ORDER BY 单位编码")).rows) {
        const QString name = r.value(0).toString().trimmed();
        mudwd->addItem(name);
        zzwd->addItem(name);
    }
    // Index -1 leaves both lists with nothing chosen, so a new waybill has no branch until the
    // user picks one.
    mudwd->setCurrentIndex(-1);
    zzwd->setCurrentIndex(-1);
    const QList<QPair<QString, QList<QComboBox *>>> lists{
        {QStringLiteral("货物名称"), {pinm[0], pinm[1], pinm[2]}},
        {QStringLiteral("包装方式"), {baoz[0], baoz[1], baoz[2]}},
        {QStringLiteral("发货方式"), {tuoyfs}},
        {QStringLiteral("提货方式"), {tisfs}},
        {QStringLiteral("运输时限"), {yunssx}},
        {QStringLiteral("附加收入"), {fujsrx}},
        {QStringLiteral("附加成本"), {fujcbx}},
    };
    // Each category is read once and the same names go into every box that uses it, so the three
    // goods lines share one list.
    for (const auto &l : lists) {
        QStringList names;
        // Rows marked 停用 are offered too: the list is the whole category.
        for (const auto &r : db.query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"), {l.first}).rows)
            names << r.value(0).toString().trimmed();
        for (QComboBox *c : l.second) {
            c->addItems(names);
            // Adding items to an empty combo box makes the first item current, so each box is
            // cleared again afterwards to start blank.
            clearChoice(c);
        }
    }
}

// Defaults come from the system settings and the login: start station, insurance rate, shipping
// mode, pickup mode and billing basis. Both dates take the server's date, and the operator and
// branch come from the logged-in user.
void TF_zhidan::readDefaults()
{
    const SystemParams p = ReadSystemParams(DM->programFolder());
    shifz->setText(p.startStation.trimmed());
    // The setting is a percent, as its dialog says; a line's rate is the
    // fraction the premium multiplies by (0.3 → 0.003).
    for (AmountEdit *r : Baoxfl) {
        // An empty setting clears all three rates instead of writing 0, so a premium is not
        // computed from a rate nobody set.
        if (p.insuranceRate.trimmed().isEmpty())
            r->clearValue();
        else
            r->setValue(AmountEdit::parse(p.insuranceRate) / 100.0);
    }
    setFieldText(tuoyfs, p.shippingMode.trimmed());
    setFieldText(tisfs, p.deliveryMode.trimmed());
    setFieldText(jiffs, p.chargingBasis.trimmed());
    // Server date rather than local date; proposeNumber later reads tydate.
    tydate->setText(ServerClock::today());
    zdDate->setText(ServerClock::today());
    zhidr->setText(FrmQdck->User_Name);
    shouhwd->setText(FrmQdck->Filiale1);
}

// Wires the recompute chain. Line inputs start lineInputChanged, which sets the line freight.
// Freight, premiums and four fees start subtotalsChanged, which sets feiyzj. A change in feiyzj
// starts totalChanged, which also reruns the profit. Costs start only profitInputsChanged. Each
// handler returns early while m_loading is set.
void TF_zhidan::connectHandlers()
{
    for (int i = 0; i < 3; ++i) {
        for (AmountEdit *e : {jians[i], zhongl[i], tij[i], feil[i]})
            connect(e, &AmountEdit::valueChanged, this, [this, i] { lineInputChanged(i); });
        // Insured value or rate sets the premium, and that change in turn starts subtotalsChanged.
        for (AmountEdit *e : {Baojje[i], Baoxfl[i]})
            connect(e, &AmountEdit::valueChanged, this, [this, i] { premiumInputChanged(i); });
        for (AmountEdit *e : {yunf[i], baoxf[i]})
            connect(e, &AmountEdit::valueChanged, this, [this] { subtotalsChanged(); });
        // Leaving a goods name or packing field turns a typed code into its stored name.
        connect(pinm[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { goodsCodeExit(i, false); });
        connect(baoz[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { goodsCodeExit(i, true); });
        // Any edit of a goods name rebuilds the label name from all three lines; when
        // labelGoodsName gives no value, zongpm keeps its old text.
        connect(pinm[i], &QComboBox::editTextChanged, this, [this] {
            waybill::GoodsLines l;
            for (int k = 0; k < 3; ++k)
                l[k].name = pinm[k]->currentText();
            if (const auto n = waybill::labelGoodsName(l))
                zongpm->setText(*n);
        });
    }
    // Only these four fees enter the total; transfer fee and commission count as costs in
    // profitInputsChanged.
    for (AmountEdit *e : {quhf, songhf, baozf, fujf})
        connect(e, &AmountEdit::valueChanged, this, [this] { subtotalsChanged(); });
    connect(feiyzj, &AmountEdit::valueChanged, this, [this] { totalChanged(); });
    connect(danmzje, &AmountEdit::valueChanged, this, [this] { totalChanged(); });
    for (AmountEdit *e : {zhongzf, yongj, bendce, sijyf, bendpk, fujcb, fapse, paisf})
        connect(e, &AmountEdit::valueChanged, this, [this] { profitInputsChanged(); });
    // The collected-on-delivery amount is kept in capitals in Bigdaisk each time it changes.
    connect(daisk, &AmountEdit::valueChanged, this, [this](double v) { Bigdaisk = AmountToChineseCapitals(v); });
    connect(jiffs, &QComboBox::currentTextChanged, this, [this] { billingModeChanged(); });
    const QList<QCheckBox *> boxes{CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    // b is the box number 0 to 3, which paymentTicked maps through kBoxMode.
    for (int b = 0; b < 4; ++b)
        connect(boxes[b], &QCheckBox::toggled, this, [this, b](bool on) { paymentTicked(b, on); });
    connect(zzcheck, &QCheckBox::toggled, this, [this](bool on) { transferTicked(on); });
    connect(huidCBox, &QCheckBox::toggled, this, [this](bool on) { receiptTicked(on); });
    connect(mudz, &QLineEdit::editingFinished, this, [this] { mudzExit(); });
    connect(Edit11, &QLineEdit::editingFinished, this, [this] { phoneExit(false); });
    connect(Edit19, &QLineEdit::editingFinished, this, [this] { phoneExit(true); });
    // A pick sets the lookup's text; its change handler reads the Key.
    connect(Edit5, &QLineEdit::textChanged, this, [this] { partyPicked(false); });
    connect(Edit13, &QLineEdit::textChanged, this, [this] { partyPicked(true); });
    connect(Edit8, &QLineEdit::textChanged, this, [this] { addressPicked(false); });
    connect(Edit16, &QLineEdit::textChanged, this, [this] { addressPicked(true); });
}

// m_next maps each field to the field that Enter moves to. The head chain runs through header,
// parties, options and the goods lines row by row, and ends at huidCBox. The settlement chain ends
// at waybill, back at the top. The finance chain ends at bendce again, so it loops. The last item
// of a chain is only a target, never a key.
void TF_zhidan::setupEnterOrder()
{
    QList<QWidget *> head{waybill, tydate, shifz, mudz, tuoyfs, huoh, Edit5, Edit7, Edit8, Edit11, Edit6,
                          Edit13, Edit15, Edit16, Edit19, Edit14, tisfs, mudwd, yunssx, jiffs, shdfs, fpfs};
    for (int i = 0; i < 3; ++i)
        head << pinm[i] << baoz[i] << jians[i] << zhongl[i] << tij[i] << feil[i] << yunf[i] << Baojje[i]
             << Baoxfl[i] << baoxf[i] << xiaoj[i];
    head << huidCBox;
    const QList<QWidget *> settle{huidbz, yewy,  quhf, songhf, baozf, zhongzf, yongj,
                                  jiesbz, fujsrx, fujf, daisk,  beiz,  waybill};
    const QList<QWidget *> finance{bendce, fujcbx, fujcb, bendpk, paisf, maol, fapdm,
                                   faphm,  fapse,  faprq, lingpry, bendce};
    auto chain = [this](const QList<QWidget *> &order) {
        for (int i = 0; i + 1 < order.size(); ++i)
            m_next.insert(order[i], order[i + 1]);
    };
    chain(head);
    chain(settle);
    chain(finance);
    // huidCBox decides by huidbz's state when Enter is pressed.
    m_next.insert(huidCBox, nullptr);
    for (auto it = m_next.begin(); it != m_next.end(); ++it) {
        auto *w = static_cast<QWidget *>(it.key());
        w->installEventFilter(this);
        // An editable combo box takes key presses in its inner line edit, so the filter goes there
        // as well.
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

// Handles only Return and Enter. A press in a combo box's inner edit counts as a press in the
// combo box. For example, Enter in pinm[0]'s edit looks up pinm[0] and moves to baoz[0]. Returning
// true swallows the key, so the dialog's default button is not triggered.
bool TF_zhidan::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QObject *key = o;
            if (auto *le = qobject_cast<QLineEdit *>(o))
                if (auto *c = qobject_cast<QComboBox *>(le->parentWidget()); c && c->lineEdit() == le)
                    key = c;
            if (m_next.contains(key)) {
                // From huidCBox, Enter goes to the receipt note when it is enabled and to the
                // salesman otherwise.
                QWidget *next = key == huidCBox ? (huidbz->isEnabled() ? static_cast<QWidget *>(huidbz) : yewy)
                                                : m_next.value(key);
                // A field on another page brings its page forward.
                for (QWidget *p = next; p; p = p->parentWidget())
                    if (const int t = tabs->indexOf(p); t >= 0) {
                        tabs->setCurrentIndex(t);
                        break;
                    }
                next->setFocus();
                return true;
            }
        }
    }
    // Every other key and event goes to the base dialog unchanged.
    return EntryDialog::eventFilter(o, e);
}

// EA carries the mode as text: "0" for a new waybill and "1" for a stored one. Save is allowed
// only for a new waybill, while 添加 stays on except in a read-only opening.
void TF_zhidan::setMode(Mode m)
{
    m_mode = m;
    EA->setText(m == Mode::New ? QStringLiteral("0") : QStringLiteral("1"));
    bbSave->setEnabled(m == Mode::New);
    TianJia->setEnabled(m != Mode::StoredReadOnly);
    // Modify and the audits act on the stored waybill; a read-only opening and
    // a form turned new by 添加 have none to act on. Stock-in of a new waybill
    // goes through its save.
    const bool stored = m == Mode::StoredEditable;
    for (QAction *a : {bbDanju, ShenHe, auditConfirm, auditCancel})
        a->setEnabled(stored);
    CaiWu->setEnabled(m != Mode::StoredReadOnly);
    // A read-only opening leaves the number edit and its button as they were; the other modes
    // enable them only for a new waybill.
    if (m != Mode::StoredReadOnly) {
        waybill->setEnabled(m == Mode::New);
        SeSkinButton3->setEnabled(m == Mode::New);
    }
    // Once the waybill is stored its claim is recorded in the claim window;
    // the form shows it and a modify keeps it.
    bendpk->setReadOnly(m != Mode::New);
}

// m_closed makes the exit entry logged once, even if done() is reached more than once.
void TF_zhidan::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    }
    EntryDialog::done(r);
}

// Works for any field kind through fieldText, trims the text and never returns null.
QString TF_zhidan::trimmedText(const QWidget *w) const { return nonNull(fieldText(w).trimmed()); }

// The total everything reads is the value of feiyzj, not a sum made again.
double TF_zhidan::total() const { return feiyzj->value(); }

// The next 发货单 number is asked for with the trimmed date text. ApplyProposal then gets that
// proposal and the current number, and its result is written into waybill.
void TF_zhidan::proposeNumber()
{
    waybill->setText(ApplyProposal(NextDocumentNumber(QStringLiteral("发货单"), tydate->text().trimmed()),
                                   waybill->text()));
}

// Returns false and changes nothing when the date is not whole. Otherwise it keeps the date, start
// station, shipping, pickup and billing choices and the insurance rates, and empties the rest. The
// tick boxes are unticked before beginLoad because under m_loading their handlers only switch
// enablement and would leave the split amounts, payment text and transfer fields filled.
bool TF_zhidan::TianJiaClick()
{
    // The date stays for the next waybill and its number may follow it.
    if (!tydate->check(kInfo))
        return false;
    // A stored waybill's form turns into a new one, so that 保存 does what it shows.
    setMode(Mode::New);
    // Unticking empties the split amounts, the payment text and the transfer fields.
    huidCBox->setChecked(false);
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        b->setChecked(false);
    zzcheck->setChecked(false);
    // Emptied as a whole, then the total recomputed once.
    beginLoad();
    for (QLineEdit *e : {waybill, xianl, mudz, huoh, Edit7, Edit6, Edit11, Edit15, Edit19, Edit14, huidbz, yewy,
                         banyy, jiesbz, beiz, shoukrq, fapdm, faphm, lingpry, chengyf, chep, facrq, zzdh, zzbz,
                         qiansr, static_cast<QLineEdit *>(qianssj), qiansbz, zhengjh, static_cast<QLineEdit *>(faprq), Edit12,
                         Edit20})
        e->clear();
    // Emptied with their key, so no party is picked again; the addresses
    // offered belong to the party picked last.
    for (TMHDropDownList *e : {Edit5, Edit8, Edit13, Edit16})
        e->setKey(0);
    Edit8->ClearItems();
    Edit16->ClearItems();
    // tuoyfs, tisfs and jiffs are left out, so the defaults from readDefaults carry over to the
    // next waybill.
    for (QComboBox *c : {mudwd, yunssx, fujsrx, fujcbx, zzwd})
        clearChoice(c);
    for (int i = 0; i < 3; ++i) {
        clearChoice(pinm[i]);
        clearChoice(baoz[i]);
        // Baoxfl is not cleared, so each line keeps its insurance rate.
        for (AmountEdit *e : {jians[i], zhongl[i], tij[i], feil[i], yunf[i], Baojje[i], baoxf[i], xiaoj[i]})
            e->clearValue();
    }
    for (AmountEdit *e : {quhf, songhf, baozf, fujf, zhongzf, daisk, yongj, bendce, sijyf, bendpk, fujcb, maol,
                          yjsyf, fapse, tihf})
        e->clearValue();
    shdfs->setValue(0);
    fpfs->setValue(0);
    paisf->setValue(0);
    // The face amount belongs to the waybill it was typed for.
    danmzje->setValue(0);
    // SpeedButton1Click hides a shown face amount and puts the button caption back.
    if (danmzje->isVisibleTo(this))
        SpeedButton1Click();
    // endLoad refreshes the displays from the old total, since feiyzj is not cleared in the block
    // above. The setValue(0) after it then runs totalChanged with loading off, so digit boxes,
    // capitals and profit end at zero.
    endLoad();
    feiyzj->setValue(0);
    zongpm->clear();
    pici->clear();
    zhidr->setText(FrmQdck->User_Name);
    // Frequent parties are read again so that a party saved with the last waybill shows up in the
    // lists.
    reloadFrequentParties();
    proposeNumber();
    return true;
}

// Resets like 添加, then puts the cursor in the number field. It stops when TianJiaClick refuses the
// date.
void TF_zhidan::SpeedButton3Click()
{
    if (!TianJiaClick())
        return;
    waybill->setEnabled(true);
    waybill->setFocus();
}

// Builds the goods code from the origin branch, delivering branch, date, pickup mode, receipt flag
// and the sums over all three lines. For example, pieces 2, 3 and 0 give a quantity of 5. The code
// goes to huoh and the batch number to pici as text.
void TF_zhidan::SeSkinButton10Click()
{
    // The code carries the consignment date.
    if (!tydate->check(kInfo))
        return;
    waybill::GoodsCodeInput in;
    in.originBranch = FrmQdck->Filiale1;
    in.deliveringBranch = mudwd->currentText();
    in.consignmentDate = tydate->date();
    for (int i = 0; i < 3; ++i) {
        in.quantity += jians[i]->value();
        in.insured += Baojje[i]->value();
    }
    in.pickupMode = tisfs->currentText();
    in.receiptRequired = huidCBox->isChecked();
    const waybill::GoodsCode g = waybill::buildGoodsCode(DM->ADOAccess, in);
    huoh->setText(g.code);
    pici->setText(QString::number(g.batch));
}

// A toggle between the total and the face amount: the button caption names the amount now shown.
void TF_zhidan::SpeedButton1Click()
{
    if (danmzje->isVisibleTo(this)) {
        danmzje->hide();
        SpeedButton1->setText(QStringLiteral("运单总金额"));
        return;
    }
    danmzje->show();
    SpeedButton1->setText(QStringLiteral("单面总金额"));
    // When shown for the first time, or after being reset to zero, the face amount starts as a
    // copy of the total. A non-zero amount typed earlier is kept.
    if (waybill::toCents(danmzje->value()) == 0)
        danmzje->setValue(total());
}

void TF_zhidan::bbjsqClick()
{
    if (!StartCalculator())
        Msg::information(QStringLiteral("本机没有安装计算器！"), kInfo, this);
}

// --- Lookups ---------------------------------------------------------------------

void TF_zhidan::mudzExit()
{
    // The typed text is matched first as a route code, then as a destination name, and the route
    // with the lowest ID is taken. No match leaves both fields as typed. A match writes the route
    // and replaces the typed text with the stored destination; setText does not emit
    // editingFinished, so this handler does not run again.
    const QString text = mudz->text().trimmed();
    if (text.isEmpty())
        return;
    DbConnection &db = DM->ADOAccess;
    const QString select = QStringLiteral("select 线路, 到达地, 停用 from ZL_线路 where %1=? ORDER BY ID");
    RowSet r = db.query(select.arg(QStringLiteral("编码")), {text});
    if (r.rows.isEmpty())
        r = db.query(select.arg(QStringLiteral("到达地")), {text});
    if (r.rows.isEmpty())
        return;
    const auto &row = r.rows.first();
    // A route marked 停用 "1" is refused: both fields are emptied and focus returns for a new
    // choice.
    if (row.value(2).toString().trimmed() == QStringLiteral("1")) {
        Msg::information(QStringLiteral("该线路已经停用，请重新选择！"), kInfo, this);
        xianl->clear();
        mudz->clear();
        mudz->setFocus();
        return;
    }
    xianl->setText(row.value(0).toString().trimmed());
    mudz->setText(row.value(1).toString().trimmed());
}

// The text is matched as a code of the category first and as a name second. When found, the stored
// name replaces it, so a typed code such as a short key becomes the full name. Unknown text stays
// as typed.
void TF_zhidan::goodsCodeExit(int lineIndex, bool packing)
{
    QComboBox *c = packing ? baoz[lineIndex] : pinm[lineIndex];
    const QString text = c->currentText().trimmed();
    if (text.isEmpty())
        return;
    const QString category = packing ? QStringLiteral("包装方式") : QStringLiteral("货物名称");
    DbConnection &db = DM->ADOAccess;
    QVariant name = db.scalar(QStringLiteral("select 名称 from 通用资料 where 分类=? and 编码=? ORDER BY ID"), {category, text});
    if (!name.isValid())
        name = db.scalar(QStringLiteral("select 名称 from 通用资料 where 分类=? and 名称=? ORDER BY ID"), {category, text});
    if (name.isValid())
        c->setEditText(name.toString().trimmed());
}

// The picker is given the pressed button's tag, and its result goes to customerPicked for the side
// the button belongs to.
void TF_zhidan::pickCustomer(const QString &tag, bool consignee)
{
    // Whichever of a side's four buttons was pressed, the pick fills the side.
    CustomerPicker::open(tag, this, [this, consignee](const PickedCustomer &c) { customerPicked(c, consignee); }, this);
}

// Writes all six party fields of one side in one go, including the customer code into the hidden
// Edit12 or Edit20.
void TF_zhidan::customerPicked(const PickedCustomer &c, bool consignee)
{
    // The picker's writes pick no frequent party.
    const QScopedValueRollback<bool> picking(m_picking, true);
    (consignee ? Edit13 : Edit5)->setText(c.contact);
    (consignee ? Edit15 : Edit7)->setText(c.name);
    (consignee ? Edit16 : Edit8)->setText(c.address);
    (consignee ? Edit19 : Edit11)->setText(c.phone);
    (consignee ? Edit14 : Edit6)->setText(c.mobile);
    (consignee ? Edit20 : Edit12)->setText(c.code);
}

// The phone is looked up among customers and the first one by ID is taken. That customer's name,
// address, phone and code are written. If the customer has a contact, the first contact then
// replaces the person with the contact's name and adds the mobile.
void TF_zhidan::phoneExit(bool consignee)
{
    QLineEdit *phone = consignee ? Edit19 : Edit11;
    const QString text = phone->text().trimmed();
    if (text.isEmpty())
        return;
    DbConnection &db = DM->ADOAccess;
    const RowSet c = db.query(
        QStringLiteral("select 客户名称, 客户地址, 电话, 客户编码 from 客户 where 电话=? ORDER BY ID") + db.dialect().limit(1),
        {text});
    // Contacts count only as the found customer's: without one there is no contact to take.
    if (c.rows.isEmpty())
        return;
    const auto &row = c.rows.first();
    const QString code = row.value(3).toString().trimmed();
    // The lookup's own writes pick no frequent party.
    const QScopedValueRollback<bool> picking(m_picking, true);
    TMHDropDownList *person = consignee ? Edit13 : Edit5;
    person->setText(row.value(0).toString().trimmed());
    (consignee ? Edit16 : Edit8)->setText(row.value(1).toString().trimmed());
    // The phone is written back as stored, trimmed. Since setText does not emit editingFinished,
    // the lookup does not run again.
    phone->setText(row.value(2).toString().trimmed());
    (consignee ? Edit20 : Edit12)->setText(code);
    const RowSet k = db.query(QStringLiteral("select 联系人, 手机 from 客户联系人 where 客户编码=? ORDER BY ID")
                                  + db.dialect().limit(1),
                              {code});
    if (k.rows.isEmpty())
        return;
    person->setText(k.rows.first().value(0).toString().trimmed());
    (consignee ? Edit14 : Edit6)->setText(k.rows.first().value(1).toString().trimmed());
}

// Both party lookups are emptied and refilled from the frequent-party list, and each item's id
// becomes its key.
void TF_zhidan::reloadFrequentParties()
{
    for (bool consignee : {false, true}) {
        TMHDropDownList *e = consignee ? Edit13 : Edit5;
        e->ClearItems();
        for (const waybill::FrequentItem &item :
             waybill::frequentPartyItems(consignee ? waybill::PartySide::Consignee : waybill::PartySide::Shipper))
            e->AddOrReplaceItem(item.text, int(item.id));
    }
}

// The key of the chosen list item selects the frequent party; a key without a party changes
// nothing. The whole side is filled from that party, and the address list is rebuilt with this
// party's recorded addresses.
void TF_zhidan::partyPicked(bool consignee)
{
    // Only a pick from the list: the handler's own writes and a stored
    // waybill being loaded change the text too.
    if (m_picking || m_loading)
        return;
    TMHDropDownList *person = consignee ? Edit13 : Edit5;
    const auto side = consignee ? waybill::PartySide::Consignee : waybill::PartySide::Shipper;
    const auto p = waybill::frequentParty(side, person->Key());
    if (!p)
        return;
    const QScopedValueRollback<bool> picking(m_picking, true);
    TMHDropDownList *address = consignee ? Edit16 : Edit8;
    // The addresses of the party picked earlier are dropped before this party's addresses are
    // added.
    address->ClearItems();
    person->setText(p->name);
    (consignee ? Edit15 : Edit7)->setText(p->company);
    address->setText(p->address);
    (consignee ? Edit19 : Edit11)->setText(p->phone);
    (consignee ? Edit14 : Edit6)->setText(p->mobile);
    // Every address recorded for this person and company is offered.
    for (const waybill::FrequentItem &a : waybill::frequentAddresses(side, p->name, p->company))
        address->AddOrReplaceItem(a.text, int(a.id));
}

// The key of an address item also names a frequent party; only its phone and mobile are taken, and
// the person and company stay as they are.
void TF_zhidan::addressPicked(bool consignee)
{
    if (m_picking || m_loading)
        return;
    TMHDropDownList *address = consignee ? Edit16 : Edit8;
    const auto p = waybill::frequentParty(consignee ? waybill::PartySide::Consignee : waybill::PartySide::Shipper,
                                          address->Key());
    if (!p)
        return;
    const QScopedValueRollback<bool> picking(m_picking, true);
    (consignee ? Edit19 : Edit11)->setText(p->phone);
    (consignee ? Edit14 : Edit6)->setText(p->mobile);
}

// --- Change handlers ---------------------------------------------------------------

namespace {
// A snapshot of one goods line's ten inputs, in the form the freight functions take.
waybill::GoodsLine lineValues(const TF_zhidan *f, int i)
{
    waybill::GoodsLine l;
    l.name = f->pinm[i]->currentText();
    l.packing = f->baoz[i]->currentText();
    l.quantity = f->jians[i]->value();
    l.weight = f->zhongl[i]->value();
    l.volume = f->tij[i]->value();
    l.rate = f->feil[i]->value();
    l.freight = f->yunf[i]->value();
    l.insured = f->Baojje[i]->value();
    l.premiumRate = f->Baoxfl[i]->value();
    l.premium = f->baoxf[i]->value();
    return l;
}
} // namespace

// The freight function gets the 1-based line number and the billing mode; when it gives no value,
// the line's freight is kept. Pieces and weight are summed over all three lines into the hidden
// totals with up to 15 significant digits, so 1.5 and 2.25 give "3.75".
void TF_zhidan::lineInputChanged(int i)
{
    if (m_loading)
        return;
    if (const auto f = waybill::lineFreight(i + 1, jiffs->currentText(), lineValues(this, i)))
        yunf[i]->setValue(*f);
    double pieces = 0, weight = 0;
    for (int k = 0; k < 3; ++k) {
        pieces += jians[k]->value();
        weight += zhongl[k]->value();
    }
    zongjs->setText(QString::number(pieces, 'g', 15));
    zongzl->setText(QString::number(weight, 'g', 15));
}

void TF_zhidan::billingModeChanged()
{
    if (m_loading)
        return;
    // A change of mode recomputes every line unrounded, line 1's rule.
    for (int i = 0; i < 3; ++i)
        if (const auto f = waybill::lineFreight(1, jiffs->currentText(), lineValues(this, i)))
            yunf[i]->setValue(*f);
}

// The premium is recomputed from the insured value and the rate, which is a fraction such as
// 0.003. Writing baoxf then starts subtotalsChanged.
void TF_zhidan::premiumInputChanged(int i)
{
    if (m_loading)
        return;
    baoxf[i]->setValue(waybill::premium(Baojje[i]->value(), Baoxfl[i]->value()));
}

// Every line's subtotal is rewritten first. The total is the freight sum of the lines plus the
// four fees, rounded to FrmQdck->XiaoShu decimals. When roundTotal gives no value, feiyzj keeps
// its amount.
void TF_zhidan::subtotalsChanged()
{
    if (m_loading)
        return;
    waybill::GoodsLines lines;
    for (int i = 0; i < 3; ++i) {
        lines[i] = lineValues(this, i);
        xiaoj[i]->setValue(waybill::lineSubtotal(lines[i]));
    }
    const waybill::Fees fees{quhf->value(), songhf->value(), baozf->value(), fujf->value()};
    if (const auto t = waybill::roundTotal(waybill::freightSum(lines, fees), FrmQdck->XiaoShu))
        feiyzj->setValue(*t);
}

void TF_zhidan::totalChanged()
{
    if (m_loading)
        return;
    // Recomputed from the total each time, so the boxes, capitals and profit always follow feiyzj.
    const waybill::DigitBoxes b = waybill::digitBoxes(total());
    // Out of range the boxes are emptied, never left showing an older amount.
    digitBox = b.digits;
    chibig->setText(AmountToChineseCapitals(total()));
    Bigyunf = AmountToChineseCapitals(total());
    profitInputsChanged();
    // The notice comes after the boxes have already been emptied for the out-of-range amount.
    if (b.range == waybill::DigitBoxes::TooLarge)
        Msg::notice(QStringLiteral("金额不能高于10万！"), this);
}

// Gross profit is computed from the total and eight cost fields. The settlement fees quhf, songhf,
// baozf and fujf are already inside the total.
void TF_zhidan::profitInputsChanged()
{
    if (m_loading)
        return;
    waybill::Costs c;
    c.transfer = zhongzf->value();
    c.commission = yongj->value();
    c.difference = bendce->value();
    c.driverFreight = sijyf->value();
    c.extraCost = fujcb->value();
    c.claim = bendpk->value();
    c.invoiceTax = fapse->value();
    c.deliveryCost = paisf->value();
    maol->setValue(waybill::grossProfit(total(), c));
}

namespace {
// CheckBox1..4 are 现付, 提付, 回结, 月结.
const waybill::PayMode kBoxMode[4] = {waybill::XianFu, waybill::TiFu, waybill::HuiJie, waybill::YueJie};
} // namespace

// While loading, only the amount edit's enablement follows the box. Otherwise the split is built
// from all four boxes, where the toggled one already shows its new state, and setTicked decides
// the toggled mode's amount from the total. Only that box's amount edit is written back, and fukfs
// is rebuilt from the whole split.
void TF_zhidan::paymentTicked(int box, bool on)
{
    const QList<QCheckBox *> boxes{CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    const QList<AmountEdit *> amounts{xianf, tif, huidf, yuef};
    if (m_loading) {
        amounts[box]->setEnabled(on);
        return;
    }
    waybill::PaymentSplit s;
    for (int b = 0; b < 4; ++b) {
        s.ticked[kBoxMode[b]] = boxes[b]->isChecked();
        s.amount[kBoxMode[b]] = amounts[b]->value();
    }
    waybill::setTicked(s, kBoxMode[box], on, total());
    if (on)
        amounts[box]->setValue(s.amount[kBoxMode[box]]);
    else
        amounts[box]->clearValue();
    amounts[box]->setEnabled(on);
    fukfs->setText(waybill::paymentText(s));
}

// While loading, the transfer fields are only enabled or disabled. A tick is accepted only with a
// delivering branch that is not <司机>, and the note is then prefilled, for example mudz "广州" gives
// "中转：广州". A refused tick and an untick both fall through to clearing and disabling the transfer
// fields.
void TF_zhidan::transferTicked(bool on)
{
    if (m_loading) {
        zzwd->setEnabled(on);
        zzbz->setEnabled(on);
        return;
    }
    if (on) {
        const QString branch = mudwd->currentText().trimmed();
        if (!branch.isEmpty() && branch != kDriver) {
            zzwd->setEnabled(true);
            zzbz->setEnabled(true);
            zzbz->setText(QStringLiteral("中转：") + mudz->text().trimmed());
            return;
        }
        Msg::information(QStringLiteral("注意：中转货物要求先选择提送网点且提送网点不能为<司机>。"), kInfo, this);
        mudwd->setFocus();
        // The box is unticked with its signals blocked, so this handler does not run again for the
        // untick.
        const QSignalBlocker block(zzcheck);
        zzcheck->setChecked(false);
    }
    zzwd->setCurrentIndex(-1);
    zzbz->clear();
    zzwd->setEnabled(false);
    zzbz->setEnabled(false);
}

// An untick clears the note, except during a load, where a stored note must stay as loaded.
void TF_zhidan::receiptTicked(bool on)
{
    huidbz->setEnabled(on);
    if (!on && !m_loading)
        huidbz->clear();
}

// Clears m_loading and recomputes the displays the handlers skipped during the load: digit boxes,
// both amounts in capitals, piece and weight totals and the label name. Line freight, subtotals,
// total and profit are not recomputed, so the stored amounts stay as loaded.
void TF_zhidan::endLoad()
{
    m_loading = false;
    const waybill::DigitBoxes b = waybill::digitBoxes(total());
    digitBox = b.digits;
    chibig->setText(AmountToChineseCapitals(total()));
    Bigyunf = AmountToChineseCapitals(total());
    Bigdaisk = AmountToChineseCapitals(daisk->value());
    waybill::GoodsLines l;
    double pieces = 0, weight = 0;
    for (int k = 0; k < 3; ++k) {
        l[k].name = pinm[k]->currentText();
        pieces += jians[k]->value();
        weight += zhongl[k]->value();
    }
    zongjs->setText(QString::number(pieces, 'g', 15));
    zongzl->setText(QString::number(weight, 'g', 15));
    if (const auto n = waybill::labelGoodsName(l))
        zongpm->setText(*n);
}
