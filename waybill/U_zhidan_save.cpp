// The waybill save: confirmation, checks, goods totals, the insert in one
// transaction, the log, and the offers to print and to go on.
#include "waybill/U_zhidan.h"
#include "waybill/waybillui.h"
#include "platform/ui/amountedit.h"
#include "waybill/freight.h"
#include "waybill/frequent.h"
#include "waybill/waybill_store.h"
#include "waybill/zhidan_modify.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "system/docnumber.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>

namespace {

using waybill::kAsk;
using waybill::kInfo;
// The checks write this text as the caption of bbcuowu only when every check passed. bbSaveClick
// compares the caption with this same constant, so the two must stay the same string.
const QString kNoErrors = QStringLiteral("没有错误");
// Shown when storeNewWaybill reports a number that already exists for a waybill. SClick then
// returns SaveResult::Duplicate.
const QString kDuplicate = QStringLiteral("运单号重复！");
// Shown when the number is refused as a duplicate in the cargo table that the cargo row goes into.
// This also returns SaveResult::Duplicate.
const QString kCargoDuplicate = QStringLiteral("货物信息表运单号重复！");

using waybill::Row;

// Text flags "1"/"0" for the 要求回单 and 中转标识 columns.
QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Gathers the four payment ticks (现付, 提付, 回结, 月结) and their amounts into one PaymentSplit, indexed
// by mode. The checks, the payment text and the print row all read the payment from this one
// place.
waybill::PaymentSplit splitOf(const TF_zhidan *f)
{
    waybill::PaymentSplit s;
    s.ticked[waybill::XianFu] = f->CheckBox1->isChecked();
    s.ticked[waybill::TiFu] = f->CheckBox2->isChecked();
    s.ticked[waybill::HuiJie] = f->CheckBox3->isChecked();
    s.ticked[waybill::YueJie] = f->CheckBox4->isChecked();
    s.amount[waybill::XianFu] = f->xianf->value();
    s.amount[waybill::TiFu] = f->tif->value();
    s.amount[waybill::HuiJie] = f->huidf->value();
    s.amount[waybill::YueJie] = f->yuef->value();
    return s;
}

// Looks up the 单位编码 of a branch by its name. Where several rows share the name, the lowest code
// wins, because of ORDER BY and the dialect's one-row limit. The result is trimmed.
QString branchCode(const QString &name)
{
    DbConnection &db = DM->ADOAccess;
    return db.scalar(QStringLiteral("select 单位编码 from 单位设置 where 单位名称=? ORDER BY 单位编码") + db.dialect().limit(1),
                     {name})
        .toString()
        .trimmed();
}

} // namespace

// Shows the message, then focuses the offending field if there is one. It returns false so a check
// can end with `return checkFailed(...)`. With a null focus only the message appears, as for the
// payment and transfer checks.
bool TF_zhidan::checkFailed(const QString &text, QWidget *focus)
{
    Msg::information(text, kInfo, this);
    if (focus) {
        // A field on another page brings its page forward.
        for (QWidget *p = focus; p; p = p->parentWidget())
            if (const int t = tabs->indexOf(p); t >= 0)
                tabs->setCurrentIndex(t);
        focus->setFocus();
    }
    return false;
}

// The caption is reset first so that a failing pass never leaves the "没有错误" of an earlier pass.
// The checks run in a fixed order and stop at the first failure, so the clerk sees one message at
// a time.
bool TF_zhidan::bbcuowuClick()
{
    bbcuowu->setText(QStringLiteral("错误检查"));
    // The save and the change both come here before reading an amount.
    if (!checkTypedFields(this, kInfo))
        return false;
    // The payment text is written before any field check. fukfs therefore reflects the current
    // ticks even when a later check fails.
    const waybill::PaymentSplit split = splitOf(this);
    fukfs->setText(waybill::paymentText(split));
    if (trimmedText(waybill).isEmpty())
        return checkFailed(QStringLiteral("注意：托运单号不能为空！"), waybill);
    if (trimmedText(mudwd).isEmpty())
        return checkFailed(QStringLiteral("注意：提送网点不能为空！"), mudwd);
    if (trimmedText(shifz).isEmpty())
        return checkFailed(QStringLiteral("注意：始发地不能为空！"), shifz);
    if (trimmedText(mudz).isEmpty())
        return checkFailed(QStringLiteral("注意：目的地不能为空！"), mudz);
    if (trimmedText(tisfs).isEmpty())
        return checkFailed(QStringLiteral("注意：提货方式不能为空！"), tisfs);
    if (zzcheck->isChecked() && trimmedText(zzwd).isEmpty())
        return checkFailed(QStringLiteral("注意：选择中转方式后中转网点不能为空！"), nullptr);
    // The amount check runs before the negative-part check, so a split that both misses the total
    // and has a negative part is reported as a mismatch.
    if (!waybill::splitMatchesTotal(split, total()))
        return checkFailed(QStringLiteral("注意：付费金额与总金额不匹配！"), nullptr);
    if (waybill::splitHasNegativePart(split, total()))
        return checkFailed(QStringLiteral("注意：付费金额不能小于0！"), nullptr);
    if (trimmedText(pinm[0]).isEmpty())
        return checkFailed(QStringLiteral("注意：必须输入一种货物！"), pinm[0]);
    if (!waybill::anyModeTicked(split))
        return checkFailed(QStringLiteral("注意：请至少选择一种支付方式！"), nullptr);
    // The consignment date goes into three columns and the numbers built from it.
    for (DateEdit *d : {tydate, faprq})
        if (!d->isAcceptable())
            return checkFailed(DateEdit::formatMessage(), d);
    // Looked up each time: a code left from the previous waybill would send
    // this one to that branch.
    Edit1->setText(branchCode(trimmedText(mudwd)));
    // The transfer code is looked up even when 中转 is not ticked. SClick stores it under 中转编号 only
    // when the box is ticked.
    Edit2->setText(branchCode(trimmedText(zzwd)));
    // This is reached only after every check passed. The caption is what bbSaveClick reads.
    bbcuowu->setText(kNoErrors);
    return true;
}

// Reads all three goods lines, filled or not, and lets goodsTotals build the summary. The result
// is copied into sums. SClick writes sums without recomputing it, so AClick must run before
// SClick.
void TF_zhidan::AClick()
{
    waybill::GoodsLines lines;
    for (int i = 0; i < 3; ++i) {
        lines[i].name = pinm[i]->currentText();
        lines[i].packing = baoz[i]->currentText();
        lines[i].quantity = jians[i]->value();
        lines[i].weight = zhongl[i]->value();
        lines[i].volume = tij[i]->value();
        lines[i].rate = feil[i]->value();
        lines[i].freight = yunf[i]->value();
        lines[i].insured = Baojje[i]->value();
        lines[i].premiumRate = Baoxfl[i]->value();
        lines[i].premium = baoxf[i]->value();
    }
    const waybill::GoodsTotals t = waybill::goodsTotals(lines);
    sums.names = t.names;
    sums.packings = t.packings;
    sums.quantity = t.quantity;
    sums.weight = t.weight;
    sums.volume = t.volume;
    sums.rate = t.rate;
    sums.freight = t.freight;
    sums.insured = t.insured;
    sums.premium = t.premium;
    sums.subtotal = t.subtotal;
}

// Runs the steps of a save in order and returns at the first that stops: new mode only ("0" in
// EA), the clerk's confirmation, the input check, the checks and totals, the insert, and the
// stock-in notice. Then come the frequent-party count and the offers to print and to go on.
TF_zhidan::SaveResult TF_zhidan::bbSaveClick(WithStock stock)
{
    if (EA->text().trimmed() != QStringLiteral("0"))
        return SaveResult::NotNewMode;
    if (!Msg::question(QStringLiteral("注意：是否录入此运单？"), kAsk, this, Msg::Icon::None))
        return SaveResult::Declined;
    if (!checkInputText(kInfo))
        return SaveResult::Refused;
    // The return value of the checks is not used here; their result is read back from the caption.
    // AClick runs even when a check failed, but nothing is saved then.
    bbcuowuClick();
    AClick();
    if (bbcuowu->text() != kNoErrors)
        return SaveResult::Refused;
    // Duplicate, Refused and Failed come back unchanged. Their message has already been shown
    // inside SClick.
    const SaveResult r = SClick(stock);
    if (r != SaveResult::Saved)
        return r;
    if (stock == WithStock::Yes)
        SayStockedIn(this);
    // Counted only now: a refused or failed save must not make a party more frequent.
    try {
        waybill::recordFrequentParties(
            {trimmedText(Edit5), trimmedText(Edit7), trimmedText(Edit8), trimmedText(Edit11), trimmedText(Edit6)},
            {trimmedText(Edit13), trimmedText(Edit15), trimmedText(Edit16), trimmedText(Edit19), trimmedText(Edit14)});
    } catch (const DbError &e) {
        // A failed frequent-party count is only shown. The waybill is already committed and the
        // result stays Saved.
        Msg::failure(e, this);
    }
    if (Msg::question(QStringLiteral("录入成功，是否打印发货单？"), kAsk, this, Msg::Icon::None))
        printFullClick();
    // "Yes" clears the form for the next waybill. "No" closes it as accepted.
    if (Msg::question(QStringLiteral("是否继续录入下一单？"), kAsk, this, Msg::Icon::None))
        SpeedButton3Click();
    else
        accept();
    return SaveResult::Saved;
}

// Builds three kinds of rows from the fields and hands them to storeNewWaybill, which inserts them
// in one transaction: the waybill row, one row per named goods line, and the cargo row. It runs no
// checks itself; bbSaveClick runs them first.
TF_zhidan::SaveResult TF_zhidan::SClick(WithStock stock)
{
    DbConnection &db = DM->ADOAccess;
    const QString number = trimmedText(waybill);
    const QString code = trimmedText(huoh);
    const QString now = ServerClock::timestamp();
    // The first ten characters of the server timestamp are passed on as the day of the save.
    const QString today = now.left(10);
    const QString branchId = FrmQdck->Filiale1ID;
    const QString branch = FrmQdck->Filiale1;
    const QString user = FrmQdck->User_Name;
    const QString delivering = trimmedText(mudwd);
    const QString date = trimmedText(tydate);
    const double t = total();
    // Derived from the 现付 tick, its amount and the total. This gives the received amount, the
    // balance, the settle flags and whether the freight was paid at the counter.
    const waybill::FreightReceipt receipt = waybill::freightReceipt(CheckBox1->isChecked(), xianf->value(), t);
    const bool transfer = zzcheck->isChecked();
    const bool receiptBack = huidCBox->isChecked();
    const QString none = QStringLiteral("");
    const QString open = QStringLiteral("未核销");

    // Each call appends a column name and its value to the row, in order, as printModel shows
    // through names and values. The waybill starts with its whole quantity in stock (库存数量 = 总数量,
    // 已发数量 = 0).
    Row w;
    w("运单号", number)("货物编号", code)("单据类型", QStringLiteral("发货单"))("单据状态", QStringLiteral("在始发仓"))
        ("网点编号", branchId)("网点名称", branch)("始发站", trimmedText(shifz))("收货网点", trimmedText(shouhwd))
        ("线路", trimmedText(xianl))("目的站", trimmedText(mudz))("目的网点", delivering)("提送网点", delivering)
        ("托运方式", trimmedText(tuoyfs))("托运日期", date)("文本日期", date)
        ("发货人", trimmedText(Edit5))("发货手机", trimmedText(Edit6))("发货单位", trimmedText(Edit7))
        ("发货地址", trimmedText(Edit8))("发货电话", trimmedText(Edit11))("发货客户编号", trimmedText(Edit12))
        ("收货人", trimmedText(Edit13))("收货手机", trimmedText(Edit14))("收货单位", trimmedText(Edit15))
        ("收货地址", trimmedText(Edit16))("收货电话", trimmedText(Edit19))("收货客户编号", trimmedText(Edit20))
        ("品名", sums.names)("包装", sums.packings)("总数量", sums.quantity)("已发数量", 0.0)
        ("库存数量", sums.quantity)("总重量", sums.weight)("总体积", sums.volume)("单价", sums.rate)
        ("总运费", sums.freight)("保险金额", sums.insured)("保险费", sums.premium)
        ("包装费", baozf->value())("送货费", songhf->value())("取货费", quhf->value())
        ("附加项", trimmedText(fujsrx))("附加费", fujf->value())("运单总金额", t)
        ("单面总金额", waybill::storedFaceAmount(danmzje->value(), t))("实际收入", waybill::revenue(t, yongj->value()))
        ("计费方式", trimmedText(jiffs))("付款方式", trimmedText(fukfs))("提货方式", trimmedText(tisfs))
        ("现付标志", waybill::paymentFlag(xianf->value()))("月结标志", waybill::paymentFlag(yuef->value()))
        ("回结标志", waybill::paymentFlag(huidf->value()))("提付标志", waybill::paymentFlag(tif->value()))
        ("现付", xianf->value())("提付", tif->value())("回结", huidf->value())("月结", yuef->value())
        ("中转费", zhongzf->value())("派送费", paisf->value())("司机运费", sijyf->value())("本单差额", bendce->value())
        // The claim is recorded later by the claim window; so the stored
        // profit does not count what the form subtracted for it.
        ("本单赔款", 0.0)("附加成本项", trimmedText(fujcbx))("附加成本", fujcb->value())
        ("本单毛利", maol->value() + bendpk->value())
        ("结算备注", trimmedText(jiesbz))("业务备注", trimmedText(beiz))("一般备注", none)
        ("业务员", trimmedText(yewy))("搬运员", trimmedText(banyy))("运输时限", trimmedText(yunssx))
        ("要求到达日期", none)("送货单份数", shdfs->value())("发票份数", fpfs->value())
        ("签收标志", QStringLiteral("0"))("要求回单", flagText(receiptBack))("回单份数", none)
        ("回单备注", receiptBack ? trimmedText(huidbz) : none)("回单日期", none)
        ("中转标识", flagText(transfer))("中转网点", transfer ? trimmedText(zzwd) : none)
        ("中转编号", transfer ? trimmedText(Edit2) : none)("中转备注", transfer ? trimmedText(zzbz) : none)
        ("已回单", 0)("已审核", 0)
        ("佣金", yongj->value())("已付佣金", 0.0)("佣金余额", yongj->value())("佣金核销标志", open)("佣金核销备注", none)
        ("提成金额", 0.0)("已付提成", 0.0)("提成余额", 0.0)("提成核销标志", open)("提成核销备注", none)
        ("赔款核销标志", open)("赔款核销备注", none)
        ("已收运费", receipt.received)("应收余额", receipt.balance)("核销标志", receipt.flag);
    // The counter-receipt columns exist in the row only when the freight was paid at the counter.
    // Otherwise they are left out of the insert.
    if (receipt.paidAtCounter)
        w("核销备注", waybill::kCounterReceiptRemark)("核销人", user)("收款日期", date);
    w("运单核销标志", receipt.settled)
        ("代收货款", daisk->value())("已收货款", 0.0)("已付赔款", 0.0)("赔款余额", 0.0)("货款收款余额", daisk->value())
        ("货款收款核销", open)("货款收款日期", none)("货款收款备注", none)("已放货款", 0.0)
        ("货款放款余额", daisk->value())("货款放款核销", open)("货款放款日期", none)("货款放款备注", none)
        ("货款方式", none)("发票代码", trimmedText(fapdm))("发票号码", trimmedText(faphm))("发票税额", fapse->value())
        ("开票日期", trimmedText(faprq))("开票性质", none)("领票人", trimmedText(lingpry))("税票备注", none)
        ("制单人", trimmedText(zhidr))("制单日期", trimmedText(zdDate))("制单时间", now)
        ("是否交帐", QStringLiteral("0"))("赔款标志", QStringLiteral("0"))
        ("Filiale1", branchId)("Filiale1N", branch)("Filiale2", trimmedText(Edit1))("Filiale2N", delivering);

    QList<Row> goods;
    for (int i = 0; i < 3; ++i) {
        if (trimmedText(pinm[i]).isEmpty())
            continue;
        Row g;
        g("运单号", number)("货号", code)("品名", trimmedText(pinm[i]))("包装", trimmedText(baoz[i]))
            ("数量", jians[i]->value())("体积", tij[i]->value())("重量", zhongl[i]->value())("单价", feil[i]->value())
            ("运费", yunf[i]->value())("保额", Baojje[i]->value())("保价费", baoxf[i]->value());
        goods << g;
    }

    // The cargo row repeats the route and the goods summary for the cargo table. A number already
    // there ends the save as kCargoDuplicate.
    Row cargo;
    cargo("运单号", number)("货物编号", code)("状态", QStringLiteral("在始发仓"))("始发网点编号", branchId)
        ("始发网点", branch)("始发站", trimmedText(shifz))("线路", trimmedText(xianl))("目的站", trimmedText(mudz))
        ("目的网点编号", trimmedText(Edit1))("目的网点", delivering)("托运方式", trimmedText(tuoyfs))
        ("提货方式", trimmedText(tisfs))("发货人", trimmedText(Edit5))("收货人", trimmedText(Edit13))
        ("受理日期", trimmedText(zdDate))("受理时间", now)("品名", sums.names)("包装", sums.packings)
        ("件数", sums.quantity)("重量", sums.weight)("体积", sums.volume)("送货网点", delivering);

    // Messages wait until the transaction is over, so no lock is held while the clerk reads.
    QString refusal;
    // Duplicate covers both duplicate outcomes. For a Refused outcome, storeNewWaybill supplies
    // the text through &refusal, and the result becomes Refused.
    SaveResult refusedAs = SaveResult::Duplicate;
    try {
        // The text passed on is "到达" followed by the receiving branch name.
        waybill::NewWaybill nw{number, code, today, now, QStringLiteral("到达") + trimmedText(shouhwd), user, w, goods,
                               cargo};
        waybill::WithWaybill with;
        if (stock == WithStock::Yes)
            with = [&] { return StockInStored(db, number); };
        const waybill::StoreOutcome outcome = waybill::storeNewWaybill(
            db, nw, [&] { F_report->log(number, QStringLiteral("新增运单"), QStringLiteral("新增"), windowTitle()); },
            with, &refusal);
        if (outcome == waybill::StoreOutcome::Duplicate)
            refusal = kDuplicate;
        else if (outcome == waybill::StoreOutcome::CargoDuplicate)
            refusal = kCargoDuplicate;
        else if (outcome == waybill::StoreOutcome::Refused)
            refusedAs = SaveResult::Refused;
    } catch (const DbError &e) {
        // A database error ends with Failed. The number is not added to m_saved.
        Msg::failure(e, this);
        return SaveResult::Failed;
    }
    // The message appears only after storeNewWaybill has returned, so no transaction is open while
    // it is read.
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfo, this);
        return refusedAs;
    }
    // savedHere answers from this list, which holds only numbers whose insert succeeded.
    m_saved << number;
    return SaveResult::Saved;
}

// Returns one row with a column per value, named as the print template expects. The model is
// parented to the form, and each call deletes the model returned by the previous call.
QAbstractItemModel *TF_zhidan::printModel()
{
    Row r;
    r("运单号", trimmedText(waybill))("货物编号", trimmedText(huoh))("托运日期", trimmedText(tydate))
        ("始发站", trimmedText(shifz))("线路", trimmedText(xianl))("目的站", trimmedText(mudz))
        ("目的网点", trimmedText(mudwd))("托运方式", trimmedText(tuoyfs))("提货方式", trimmedText(tisfs))
        ("运输时限", trimmedText(yunssx))("计费方式", trimmedText(jiffs))
        ("发货人", trimmedText(Edit5))("发货单位", trimmedText(Edit7))("发货地址", trimmedText(Edit8))
        ("发货电话", trimmedText(Edit11))("发货手机", trimmedText(Edit6))
        ("收货人", trimmedText(Edit13))("收货单位", trimmedText(Edit15))("收货地址", trimmedText(Edit16))
        ("收货电话", trimmedText(Edit19))("收货手机", trimmedText(Edit14));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const bool filled = !trimmedText(pinm[i]).isEmpty();
        auto num = [filled](double v) { return filled ? QVariant(v) : QVariant(); };
        r((QStringLiteral("品名") + n), trimmedText(pinm[i]))
            ((QStringLiteral("包装") + n), trimmedText(baoz[i]))
            ((QStringLiteral("数量") + n), num(jians[i]->value()))
            ((QStringLiteral("重量") + n), num(zhongl[i]->value()))
            ((QStringLiteral("体积") + n), num(tij[i]->value()))
            ((QStringLiteral("单价") + n), num(feil[i]->value()))
            ((QStringLiteral("运费") + n), num(yunf[i]->value()))
            ((QStringLiteral("保价金额") + n), num(Baojje[i]->value()))
            ((QStringLiteral("保险费") + n), num(baoxf[i]->value()))
            ((QStringLiteral("小计") + n), num(xiaoj[i]->value()));
    }
    // Recomputes sums from the current fields before the totals are read. This also replaces the
    // summary a later save would write.
    AClick();
    r("总数量", sums.quantity)("总重量", sums.weight)("总体积", sums.volume)
        ("包装费", baozf->value())("送货费", songhf->value())("取货费", quhf->value())
        ("附加项", trimmedText(fujsrx))("附加费", fujf->value())
        ("运单总金额", total())("单面总金额", waybill::storedFaceAmount(danmzje->value(), total()))
        ("大写金额", Bigyunf)("付款方式", waybill::paymentText(splitOf(this)))
        ("现付", xianf->value())("提付", tif->value())("回结", huidf->value())("月结", yuef->value())
        ("代收货款", daisk->value())("代收货款大写", Bigdaisk)
        ("要求回单", huidCBox->isChecked() ? QStringLiteral("是") : QStringLiteral("否"))
        ("回单说明", trimmedText(huidbz))("业务员", trimmedText(yewy))("制单人", trimmedText(zhidr))
        ("制单日期", trimmedText(zdDate))("结算备注", trimmedText(jiesbz))("业务备注", trimmedText(beiz))
        ("收货网点", trimmedText(shouhwd))("中转网点", zzcheck->isChecked() ? trimmedText(zzwd) : QString());
    // The eight boxes pair with digitBox in index order, from 拾万 down to 分.
    const char *boxes[8] = {"拾万", "万", "仟", "佰", "拾", "元", "角", "分"};
    for (int b = 0; b < 8; ++b)
        r(boxes[b], digitBox[b]);

    delete m_printModel;
    // Column c takes the c-th name as its header and the c-th value as its edit data.
    auto *m = new QStandardItemModel(1, r.names.size(), this);
    for (int c = 0; c < r.names.size(); ++c) {
        m->setHeaderData(c, Qt::Horizontal, r.names[c]);
        auto *item = new QStandardItem;
        item->setData(r.values[c], Qt::EditRole);
        m->setItem(0, c, item);
    }
    m_printModel = m;
    return m;
}

// Stops, without a message of its own here, when the user lacks 打印权限 or a typed date or amount is
// not complete. Otherwise it points the report at this waybill's row and shows the 运单全打 template
// modally when it loads.
void TF_zhidan::printFullClick()
{
    // What is printed is what the fields show: a date or amount not whole is refused.
    if (!CheckRight(QStringLiteral("打印权限")) || !checkTypedFields(this, kInfo))
        return;
    F_report->Edita = trimmedText(waybill);
    F_report->editb = QStringLiteral("报表名称:托运单全打");
    F_report->editd = windowTitle();
    Rpt::Report &r = F_report->report();
    r.setDataSource(1, printModel());
    // Sources 2 and 3 are emptied, so the template gets only this waybill's row.
    r.setDataSource(2, nullptr);
    r.setDataSource(3, nullptr);
    r.setVariable(QStringLiteral("DaYin"), FrmQdck->DaYin);
    r.setVariable(QStringLiteral("单位名称"), FrmQdck->gongsmc);
    if (F_report->loadTemplate(TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单全打"))))
        Modal::exec(F_report);
    // Source 1 is detached after printing, because the next printModel call deletes the model it
    // pointed to.
    r.setDataSource(1, nullptr);
}
