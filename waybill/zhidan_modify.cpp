#include "waybill/zhidan_modify.h"
#include "waybill/waybillui.h"
#include "waybill/U_yw_zdlist.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/uiservices.h"
#include "waybill/freight.h"
#include "waybill/returnstock.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

using waybill::kAsk;
using waybill::kInfo;
const QString kOpen = QStringLiteral("未核销");

// Names and values of one statement, in the order they are added.
struct Values {
    QStringList names;
    QVariantList values;
    Values &operator()(const char *name, const QVariant &v)
    {
        names << QString::fromUtf8(name);
        values << v;
        return *this;
    }
    Values without(const QStringList &dropped) const
    {
        Values out;
        for (int i = 0; i < names.size(); ++i)
            if (!dropped.contains(names[i])) {
                out.names << names[i];
                out.values << values[i];
            }
        return out;
    }
    QString sets() const
    {
        QStringList out;
        for (const QString &n : names)
            out << n + QStringLiteral("=?");
        return out.join(u',');
    }
};

QString text(const QWidget *w)
{
    const QString t = fieldText(w).trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// The ledgers a modify rewrites, with the guard's wording.
struct Ledger {
    const char *column;
    const char *name;
};
const Ledger kLedgers[] = {
    {"赔款核销标志", "赔款"}, {"佣金核销标志", "佣金"}, {"提成核销标志", "提成"},
    {"货款收款核销", "代收款"}, {"货款放款核销", "代收款"},
};

QString settledText(const QString &number, const char *what)
{
    return QStringLiteral("注意：< %1 > 单据 <%2> 已经结算过，不能修改，若需修改，请取消核销！")
        .arg(number, QString::fromUtf8(what));
}

QString refusalOf(const RowSet &rs, const QString &number)
{
    if (rs.rows.isEmpty())
        return QStringLiteral("运单 %1 不存在！").arg(number);
    const auto value = [&](const char *name) { return rs.rows.first().value(rs.column(QString::fromUtf8(name))); };
    for (const Ledger &l : kLedgers)
        if (value(l.column).toString().trimmed() != kOpen)
            return settledText(number, l.name);
    // The freight receipt is rewritten from the 现付 tick: allowed while what
    // was received is just the counter payment the waybill itself recorded,
    // or nothing (a counter payment reversed in the settlement windows).
    const double received = value("已收运费").toDouble();
    if (!waybill::sameCents(received, value("现付").toDouble()) && !waybill::sameCents(received, 0))
        return settledText(number, "运费");
    const QString state = value("单据状态").toString().trimmed();
    if (state != QStringLiteral("在始发仓"))
        return QStringLiteral("注意：< %1 > 单据状态为<%2>，货物已经出库，不能修改！").arg(number, state);
    return QString();
}

// A change of the rebate while any of it is paid; empty otherwise (also
// when the waybill is gone: its own refusal says so).
const QString kRebatePaid = QStringLiteral("该运单佣金已经付款，不能修改佣金！");

bool rebateChanged(const RowSet &rs, double typed)
{
    return !rs.rows.isEmpty()
           && !waybill::sameCents(rs.rows.first().value(rs.column(QStringLiteral("佣金"))).toDouble(), typed);
}

QString rebateRefusal(const RowSet &rs, double typed)
{
    if (!rebateChanged(rs, typed))
        return QString();
    const auto &r = rs.rows.first();
    const QString flag = r.value(rs.column(QStringLiteral("佣金核销标志"))).toString().trimmed();
    const double paid = r.value(rs.column(QStringLiteral("已付佣金"))).toDouble();
    if ((!flag.isEmpty() && flag != kOpen) || !waybill::sameCents(paid, 0))
        return kRebatePaid;
    return QString();
}

// The freight receipt on the row is the 现付 tick's own, which a modify
// rewrites from the tick: nothing received, or just the counter payment
// (marked by the save, or unmarked as a modify leaves a tick it added). A
// receipt made in the settlement windows carries their user and date.
bool counterReceipt(const RowSet &rs)
{
    const auto &r = rs.rows.first();
    const auto text = [&](const char *name) { return r.value(rs.column(QString::fromUtf8(name))).toString().trimmed(); };
    if (waybill::sameCents(r.value(rs.column(QStringLiteral("已收运费"))).toDouble(), 0))
        return true;
    const QString remark = text("核销备注");
    return remark == waybill::kCounterReceiptRemark
           || (remark.isEmpty() && text("核销人").isEmpty() && text("收款日期").isEmpty());
}

// The same on the row being written.
QString counterReceiptSql()
{
    return QStringLiteral("(ABS(COALESCE(已收运费,0))<0.005 OR TRIM(COALESCE(核销备注,''))=? "
                          "OR (TRIM(COALESCE(核销备注,''))='' AND TRIM(COALESCE(核销人,''))='' "
                          "AND TRIM(COALESCE(收款日期,''))=''))");
}

// A freight receipt made in the settlement windows stays as stored, and so
// the freight and 现付 it was made against; empty when the modify may go on.
QString freightRefusal(const RowSet &rs, const QString &number, double total, double paidNow)
{
    if (rs.rows.isEmpty() || counterReceipt(rs))
        return QString();
    const auto &r = rs.rows.first();
    if (waybill::sameCents(r.value(rs.column(QStringLiteral("运单总金额"))).toDouble(), total)
        && waybill::sameCents(r.value(rs.column(QStringLiteral("现付"))).toDouble(), paidNow))
        return QString();
    return settledText(number, "运费");
}

RowSet guardRow(DbConnection &db, const QString &number)
{
    QStringList cols{QStringLiteral("单据状态"), QStringLiteral("已收运费"), QStringLiteral("现付"),
                     QStringLiteral("佣金"), QStringLiteral("已付佣金"), QStringLiteral("本单赔款"),
                     QStringLiteral("运单总金额"), QStringLiteral("核销备注"), QStringLiteral("核销人"),
                     QStringLiteral("收款日期")};
    for (const Ledger &l : kLedgers)
        cols << QString::fromUtf8(l.column);
    return db.query(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(cols.join(u',')), {number});
}

// The origin stock row's columns from the stored waybill: the same values,
// with the quantities of a row nothing has been loaded from.
const char *const kStockCopy[][2] = {
    {"运单号", nullptr}, {"货物编号", nullptr}, {"单据类型", "'发货单'"}, {"单据状态", "'在始发仓'"},
    {"网点编号", nullptr}, {"网点名称", nullptr}, {"始发站", nullptr}, {"收货网点", nullptr}, {"线路", nullptr},
    {"目的站", nullptr}, {"目的网点", nullptr}, {"提送网点", nullptr}, {"托运方式", nullptr}, {"托运日期", nullptr},
    {"文本日期", nullptr}, {"发货人", nullptr}, {"发货手机", nullptr}, {"发货单位", nullptr}, {"发货地址", nullptr},
    {"发货电话", nullptr}, {"发货客户编号", nullptr}, {"收货人", nullptr}, {"收货手机", nullptr},
    {"收货单位", nullptr}, {"收货地址", nullptr}, {"收货电话", nullptr}, {"收货客户编号", nullptr},
    {"品名", nullptr}, {"包装", nullptr}, {"库存数量", "总数量"}, {"总数量", nullptr}, {"已发数量", "0"},
    {"总重量", nullptr}, {"总体积", nullptr}, {"单价", nullptr}, {"总运费", nullptr}, {"保险金额", nullptr},
    {"保险费", nullptr}, {"包装费", nullptr}, {"送货费", nullptr}, {"取货费", nullptr}, {"附加项", nullptr},
    {"附加费", nullptr}, {"运单总金额", nullptr}, {"佣金", nullptr}, {"实际收入", nullptr}, {"计费方式", nullptr},
    {"付款方式", nullptr}, {"提货方式", nullptr}, {"现付", nullptr}, {"提付", nullptr}, {"回结", nullptr},
    {"月结", nullptr}, {"中转费", nullptr}, {"派送费", nullptr}, {"本单毛利", nullptr}, {"要求回单", nullptr},
    {"回单份数", "''"}, {"回单备注", nullptr}, {"中转标识", nullptr}, {"中转网点", nullptr}, {"中转编号", nullptr},
    {"中转备注", nullptr}, {"运输时限", nullptr}, {"要求到达日期", "''"}, {"代收货款", nullptr},
    {"结算备注", nullptr}, {"业务备注", nullptr}, {"一般备注", "''"}, {"制单人", nullptr}, {"制单日期", nullptr},
    {"制单时间", nullptr}, {"Filiale1", nullptr}, {"Filiale1N", nullptr}, {"Filiale2", nullptr},
    {"Filiale2N", nullptr},
};

// The stock columns as read from the waybill row; 制单时间 becomes now.
Values stockValues(DbConnection &db, const QString &number, bool *found)
{
    QStringList exprs;
    for (const auto &c : kStockCopy)
        exprs << (c[1] ? QString::fromUtf8(c[1]) : QString::fromUtf8(c[0]));
    const RowSet rs = db.query(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(exprs.join(u',')), {number});
    Values v;
    *found = !rs.rows.isEmpty();
    if (!*found)
        return v;
    const QString now = ServerClock::timestamp();
    int i = 0;
    for (const auto &c : kStockCopy) {
        const QString name = QString::fromUtf8(c[0]);
        v(c[0], name == QStringLiteral("制单时间") ? QVariant(now) : rs.rows.first().at(i));
        ++i;
    }
    return v;
}

// Where a waybill's goods are, read in one statement: goods that another
// workstation moves between stock, staging and lines meanwhile are seen on
// one side or the other, never on neither.
struct GoodsPlaces {
    QString state;
    double pieces = 0;    // the waybill's 总数量
    int stockRows = 0;    // at any branch, of any kind
    int originRows = 0;   // "发货单" rows
    double originInStock = 0;
    double originSent = 0;
    int staged = 0;
    int lines = 0;
    // Some of its pieces are staged, on a trip or delivered. A waybill never
    // stocked in has nothing out.
    bool out() const
    {
        if (staged > 0 || lines > 0 || stockRows != originRows || originRows > 1)
            return true;
        return originRows == 1 && (!waybill::sameCents(originInStock, pieces) || !waybill::sameCents(originSent, 0));
    }
};

GoodsPlaces goodsPlaces(DbConnection &db, const QString &number)
{
    const QString origin = QStringLiteral("发货单");
    const RowSet rs = db.query(
        QStringLiteral("select 单据状态, 总数量, "
                       "(select count(*) from 库存表 where 运单号=?), "
                       "(select count(*) from 库存表 where 运单号=? and 单据类型=?), "
                       "(select SUM(库存数量) from 库存表 where 运单号=? and 单据类型=?), "
                       "(select SUM(已发数量) from 库存表 where 运单号=? and 单据类型=?), "
                       "(select count(*) from 临时_库存表 where 运单号=?), "
                       "(select count(*) from 配载清单 where 运单号=?) "
                       "from 发货单 where 运单号=?"),
        {number, number, origin, number, origin, number, origin, number, number, number});
    GoodsPlaces p;
    if (rs.rows.isEmpty())
        return p;
    const auto &r = rs.rows.first();
    p.state = r[0].toString().trimmed();
    p.pieces = r[1].toDouble();
    p.stockRows = r[2].toInt();
    p.originRows = r[3].toInt();
    p.originInStock = r[4].toDouble();
    p.originSent = r[5].toDouble();
    p.staged = r[6].toInt();
    p.lines = r[7].toInt();
    return p;
}

QVariant valueOf(const Values &v, const QString &name)
{
    const int i = v.names.indexOf(name);
    return i < 0 ? QVariant() : v.values.at(i);
}

// The pieces and the money that travel with them, as typed, against the
// stored waybill; to the cent.
bool piecesOrMoneyChanged(DbConnection &db, const QString &number, const Values &typed)
{
    const QStringList columns = QStringList{QStringLiteral("总数量")} + orders::moneyColumns();
    const RowSet rs =
        db.query(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(columns.join(u',')), {number});
    if (rs.rows.isEmpty())
        return true;
    for (int i = 0; i < columns.size(); ++i)
        if (!waybill::sameCents(valueOf(typed, columns[i]).toDouble(), rs.rows.first().at(i).toDouble()))
            return true;
    return false;
}

// The stock row's columns without its pieces and money, which stay with
// the goods where they lie.
Values withoutGoods(const Values &v)
{
    const QStringList kept = QStringList{QStringLiteral("库存数量"), QStringLiteral("已发数量")} + orders::moneyColumns();
    Values out;
    for (int i = 0; i < v.names.size(); ++i)
        if (!kept.contains(v.names[i])) {
            out.names << v.names[i];
            out.values << v.values[i];
        }
    return out;
}

void logForm(TF_zhidan *f, const QString &number, const QString &remark, const QString &verb)
{
    F_report->log(number, remark, verb, f->windowTitle());
}

void reloadList(const QString &number)
{
    if (F_yw_zdlist)
        F_yw_zdlist->reloadWaybill(number);
}

} // namespace

QString ModifyRefusal(DbConnection &db, const QString &number)
{
    return refusalOf(guardRow(db, number.trimmed()), number.trimmed());
}

bool SetAudit(DbConnection &db, const QString &number, bool audited)
{
    if (audited)
        return db.exec(QStringLiteral("update 发货单 set 已审核=1, 审核人=?, 审核日期=? where 运单号=?"),
                       {FrmQdck->User_Name, ServerClock::today(), number})
               == 1;
    return db.exec(QStringLiteral("update 发货单 set 已审核=0, 审核人=?, 审核日期=? where 运单号=?"),
                   {QStringLiteral(""), QStringLiteral(""), number})
           == 1;
}

bool AuditLogged(DbConnection &db, const QString &number, bool audited, const QString &caption)
{
    Transaction tx(db);
    // A waybill voided meanwhile is not audited, nor logged.
    if (!SetAudit(db, number, audited))
        return false;
    F_report->log(number, audited ? QStringLiteral("审核运单") : QStringLiteral("取消审核运单"), QStringLiteral("审核"),
                  caption);
    tx.commit();
    return true;
}

void WireStoredWaybillCommands(TF_zhidan *f)
{
    // Which of them are enabled is the form's mode (setMode), not the wiring's.
    QObject::connect(f->bbDanju, &QAction::triggered, f, [f] { ModifyWaybill(f); });
    QObject::connect(f->auditConfirm, &QAction::triggered, f, [f] { AuditFromForm(f, true); });
    QObject::connect(f->auditCancel, &QAction::triggered, f, [f] { AuditFromForm(f, false); });
    f->printForm->setEnabled(true);
    QObject::connect(f->printForm, &QAction::triggered, f, [f] { PrintFormTemplate(f); });
}

bool ModifyWaybill(TF_zhidan *f)
{
    if (f->mode() != TF_zhidan::Mode::StoredEditable)
        return false;
    if (!Msg::question(QStringLiteral("注意：是否修改此运单？"), kAsk, f, Msg::Icon::None))
        return false;
    if (!f->bbcuowuClick())
        return false;
    f->AClick();

    DbConnection &db = DM->ADOAccess;
    const QString number = text(f->waybill);
    const QString code = text(f->huoh);
    const QString now = ServerClock::timestamp();
    const QString date = text(f->tydate);
    const QString delivering = text(f->mudwd);
    const double total = f->feiyzj->value();
    const waybill::FreightReceipt receipt = waybill::freightReceipt(f->CheckBox1->isChecked(), f->xianf->value(), total);
    const bool receiptBack = f->huidCBox->isChecked();
    const bool transfer = f->zzcheck->isChecked();
    const double cod = f->daisk->value();
    const QString none = QStringLiteral("");

    Values w;
    w("运单号", number)("货物编号", code)("单据类型", QStringLiteral("发货单"))("始发站", text(f->shifz))
        ("收货网点", text(f->shouhwd))("线路", text(f->xianl))("目的站", text(f->mudz))("目的网点", delivering)
        ("提送网点", delivering)("托运方式", text(f->tuoyfs))("托运日期", date)("文本日期", date)
        ("发货人", text(f->Edit5))("发货手机", text(f->Edit6))("发货单位", text(f->Edit7))("发货地址", text(f->Edit8))
        ("发货电话", text(f->Edit11))("发货客户编号", text(f->Edit12))
        ("收货人", text(f->Edit13))("收货手机", text(f->Edit14))("收货单位", text(f->Edit15))
        ("收货地址", text(f->Edit16))("收货电话", text(f->Edit19))("收货客户编号", text(f->Edit20))
        ("品名", f->sums.names)("包装", f->sums.packings)("总数量", f->sums.quantity)("已发数量", 0.0)
        ("库存数量", f->sums.quantity)("总重量", f->sums.weight)("总体积", f->sums.volume)("单价", f->sums.rate)
        ("总运费", f->sums.freight)("保险金额", f->sums.insured)("保险费", f->sums.premium)
        ("包装费", f->baozf->value())("送货费", f->songhf->value())("取货费", f->quhf->value())
        ("佣金", f->yongj->value())("附加项", text(f->fujsrx))("附加费", f->fujf->value())("运单总金额", total)
        ("实际收入", waybill::revenue(total, f->yongj->value()))("计费方式", text(f->jiffs))
        ("付款方式", text(f->fukfs))("提货方式", text(f->tisfs))
        ("现付标志", waybill::paymentFlag(f->xianf->value()))("月结标志", waybill::paymentFlag(f->yuef->value()))
        ("回结标志", waybill::paymentFlag(f->huidf->value()))("提付标志", waybill::paymentFlag(f->tif->value()))
        ("现付", f->xianf->value())("提付", f->tif->value())("回结", f->huidf->value())("月结", f->yuef->value())
        ("中转费", f->zhongzf->value())
        ("已收运费", receipt.received)("应收余额", receipt.balance)("核销标志", receipt.flag);
    // Nothing received at the counter, nothing marked as received there.
    if (!receipt.paidAtCounter)
        w("核销备注", none)("核销人", none)("收款日期", none);
    w("运单核销标志", receipt.settled)
        ("派送费", f->paisf->value())("司机运费", f->sijyf->value())("本单差额", f->bendce->value())
        ("附加成本项", text(f->fujcbx))("附加成本", f->fujcb->value())
        ("本单毛利", f->maol->value())("结算备注", text(f->jiesbz))("业务备注", text(f->beiz))("一般备注", none)
        ("业务员", text(f->yewy))("搬运员", text(f->banyy))("运输时限", text(f->yunssx))("要求到达日期", none)
        ("送货单份数", f->shdfs->value())("发票份数", f->fpfs->value())
        ("回单签收人", text(f->qiansr))("签收日期", text(f->qianssj))("签收人证件号", text(f->zhengjh))
        ("签收备注", text(f->qiansbz))
        ("要求回单", receiptBack ? QStringLiteral("1") : QStringLiteral("0"))
        ("回单备注", receiptBack ? text(f->huidbz) : none)
        ("中转标识", transfer ? QStringLiteral("1") : QStringLiteral("0"))
        ("中转网点", transfer ? text(f->zzwd) : none)("中转编号", transfer ? text(f->Edit2) : none)
        ("中转备注", transfer ? text(f->zzbz) : none)
        ("已回单", 0)("已审核", 0)
        ("代收货款", cod)("已收货款", 0.0)("货款收款余额", cod)("货款收款核销", kOpen)("货款收款日期", none)
        ("货款收款备注", none)("已放货款", 0.0)("货款放款余额", cod)("货款放款核销", kOpen)("货款放款日期", none)
        ("货款放款备注", none)
        ("发票代码", text(f->fapdm))("发票号码", text(f->faphm))("发票税额", f->fapse->value())
        ("开票日期", text(f->faprq))("领票人", text(f->lingpry))
        ("制单人", text(f->zhidr))("制单日期", text(f->zdDate))("制单时间", now)
        ("Filiale2", text(f->Edit1))("Filiale2N", delivering);

    // The origin branch stays the creating one, as in the waybill and its
    // stock row: a clerk of a parent branch may modify it.
    Values cargo;
    cargo("运单号", number)("货物编号", code)("始发站", text(f->shifz))("线路", text(f->xianl))
        ("目的站", text(f->mudz))("目的网点编号", text(f->Edit1))("目的网点", delivering)("托运方式", text(f->tuoyfs))("提货方式", text(f->tisfs))("发货人", text(f->Edit5))
        ("收货人", text(f->Edit13))("受理日期", text(f->zdDate))("受理时间", now)("品名", f->sums.names)
        ("包装", f->sums.packings)("件数", f->sums.quantity)("重量", f->sums.weight)("体积", f->sums.volume)
        ("送货网点", delivering);

    // Messages wait until the transaction is over, so no lock is held while the clerk reads.
    QString refusal;
    double claim = 0;
    try {
        Transaction tx(db);
        // The waybill row first, then its stock rows: a loading that moves
        // them has finished and is seen below, or waits for this modify.
        db.takeRows(QStringLiteral("发货单"), QStringLiteral("运单号=?"), {number});
        db.takeRows(QStringLiteral("库存表"), QStringLiteral("运单号=?"), {number});
        const RowSet guard = guardRow(db, number);
        refusal = rebateRefusal(guard, f->yongj->value());
        if (refusal.isEmpty())
            refusal = refusalOf(guard, number);
        if (refusal.isEmpty())
            refusal = freightRefusal(guard, number, total, f->xianf->value());
        const bool out = refusal.isEmpty() && goodsPlaces(db, number).out();
        if (out && piecesOrMoneyChanged(db, number, w))
            refusal = QStringLiteral("该运单已经配载，不能修改件数和金额！");
        if (refusal.isEmpty()) {
            // The claim is the claim window's: kept as stored, and shown so.
            claim = guard.rows.first().value(guard.column(QStringLiteral("本单赔款"))).toDouble();
            // The rebate's balance follows a new amount while none of it is
            // paid; an unchanged one is left as the ledger holds it.
            const bool rebate = rebateChanged(guard, f->yongj->value());
            QStringList kept;
            if (!rebate)
                kept << QStringLiteral("佣金");
            // A receipt from the settlement windows is kept as it stands; so
            // is the tick's own while the clerk left the counter payment and
            // the total alone (a reversal of it in the windows stays).
            const bool counter = counterReceipt(guard);
            const auto stored = [&](const char *name) {
                return guard.rows.first().value(guard.column(QString::fromUtf8(name))).toDouble();
            };
            const bool receiptTyped = !waybill::sameCents(stored("现付"), f->xianf->value())
                                      || !waybill::sameCents(stored("运单总金额"), total);
            if (!counter || !receiptTyped)
                kept << QStringLiteral("已收运费") << QStringLiteral("应收余额") << QStringLiteral("核销标志")
                     << QStringLiteral("运单核销标志") << QStringLiteral("核销备注") << QStringLiteral("核销人")
                     << QStringLiteral("收款日期");
            const Values write = (rebate ? Values(w)("佣金余额", f->yongj->value()) : w).without(kept);
            db.exec(QStringLiteral("delete from 发货清单 where 运单号=?"), {number});
            // Written only while still as checked: not loaded or settled meanwhile.
            QVariantList params = write.values;
            params << number << QStringLiteral("在始发仓");
            QString where = QStringLiteral("运单号=? and TRIM(单据状态)=? "
                                           "and (ABS(已收运费-现付)<0.005 or ABS(COALESCE(已收运费,0))<0.005)");
            for (const Ledger &l : kLedgers) {
                where += QStringLiteral(" and TRIM(%1)=?").arg(QString::fromUtf8(l.column));
                params << kOpen;
            }
            if (rebate)
                where += QStringLiteral(" and ABS(COALESCE(已付佣金,0))<0.005");
            if (counter) {
                where += QStringLiteral(" and ") + counterReceiptSql();
                params << waybill::kCounterReceiptRemark;
            }
            if (db.exec(QStringLiteral("update 发货单 set %1 where %2").arg(write.sets(), where), params) != 1)
                throw DbError::refusal(QStringLiteral("运单 %1 已被其他用户更改，请重新打开后再修改").arg(number));
            for (int i = 0; i < 3; ++i) {
                if (text(f->pinm[i]).isEmpty())
                    continue;
                db.exec(QStringLiteral("insert into 发货清单 (运单号, 货号, 品名, 包装, 数量, 体积, 重量, 单价, 运费, 保额, "
                                       "保价费) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {number, code, text(f->pinm[i]), text(f->baoz[i]), f->jians[i]->value(), f->tij[i]->value(),
                         f->zhongl[i]->value(), f->feil[i]->value(), f->yunf[i]->value(), f->Baojje[i]->value(),
                         f->baoxf[i]->value()});
            }
            // The origin stock row follows the waybill as now stored; with
            // goods out, all but its pieces and money.
            bool found = false;
            const Values stock = out ? withoutGoods(stockValues(db, number, &found)) : stockValues(db, number, &found);
            QVariantList sp = stock.values;
            sp << number << QStringLiteral("发货单");
            db.exec(QStringLiteral("update 库存表 set %1 where 运单号=? and 单据类型=?").arg(stock.sets()), sp);
            QVariantList cp = cargo.values;
            cp << number;
            db.exec(QStringLiteral("update 货物信息 set %1 where 运单号=?").arg(cargo.sets()), cp);
            logForm(f, number, QStringLiteral("修改运单"), QStringLiteral("修改"));
            tx.commit();
        }
    } catch (const DbError &e) {
        Msg::failure(e, f);
        return false;
    }
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfo, f);
        return false;
    }
    {
        // The form's profit stays what was saved.
        const QSignalBlocker quiet(f->bendpk);
        f->bendpk->setValue(claim);
    }
    Msg::information(QStringLiteral("修改成功"), kInfo, f);
    f->accept();
    reloadList(number);
    return true;
}

QString StockInStored(DbConnection &db, const QString &number)
{
    if (db.takeRows(QStringLiteral("发货单"), QStringLiteral("运单号=?"), {number}) == 0)
        return QStringLiteral("运单 %1 不存在，请先保存！").arg(number);
    const GoodsPlaces at = goodsPlaces(db, number);
    if (at.stockRows > 0)
        return QStringLiteral("库存表运单号重复！");
    // Staged, loaded or handed over: its goods exist once already.
    if (at.staged > 0 || at.lines > 0 || at.state != QStringLiteral("在始发仓"))
        return QStringLiteral("该运单已经配载或签收，不能入库！");
    // From the stored waybill, so the stock matches what was saved.
    bool found = false;
    const Values v = stockValues(db, number, &found);
    db.exec(QStringLiteral("insert into 库存表 (%1) values (%2)")
                .arg(v.names.join(u','), QStringList(v.names.size(), QStringLiteral("?")).join(u',')),
            v.values);
    return QString();
}

void SayStockedIn(TF_zhidan *f)
{
    // Yes and No both only close the box.
    Msg::question(QStringLiteral("入库成功！"), kAsk, f, Msg::Icon::Information);
}

bool StockIn(TF_zhidan *f)
{
    if (f->mode() == TF_zhidan::Mode::StoredReadOnly)
        return false;
    const QString number = text(f->waybill);
    if (f->mode() == TF_zhidan::Mode::New && !f->savedHere(number)) {
        if (!Msg::question(QStringLiteral("运单尚未保存，是否保存并入库？"), kAsk, f, Msg::Icon::None))
            return false;
        return f->bbSaveClick(TF_zhidan::WithStock::Yes) == TF_zhidan::SaveResult::Saved;
    }
    DbConnection &db = DM->ADOAccess;
    QString refusal;
    try {
        Transaction tx(db);
        refusal = StockInStored(db, number);
        if (refusal.isEmpty())
            tx.commit();
    } catch (const DbError &e) {
        Msg::failure(e, f);
        return false;
    }
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfo, f);
        return false;
    }
    SayStockedIn(f);
    reloadList(number);
    return true;
}

bool AuditFromForm(TF_zhidan *f, bool audited)
{
    if (f->mode() != TF_zhidan::Mode::StoredEditable)
        return false;
    if (!CheckRight(QStringLiteral("审核权限")))
        return false;
    if (!Msg::question(audited ? QStringLiteral("注意：是否确认(单笔)审核此运单？")
                               : QStringLiteral("注意：是否确定取消(单笔)审核此运单？"),
                       kAsk, f, Msg::Icon::None))
        return false;
    const QString number = text(f->waybill);
    if (!AuditLogged(DM->ADOAccess, number, audited, f->windowTitle())) {
        Msg::information(UiServices::rowGoneText(), kInfo, f);
        return false;
    }
    Msg::information(audited ? QStringLiteral("运单(单笔)审核成功") : QStringLiteral("运单(单笔)取消审核成功"), kInfo, f);
    f->accept();
    reloadList(number);
    return true;
}

void PrintFormTemplate(TF_zhidan *f)
{
    if (!CheckRight(QStringLiteral("打印权限")) || !checkTypedFields(f, kInfo))
        return;
    F_report->Edita = text(f->waybill);
    F_report->editb = QStringLiteral("报表名称:托运单套打");
    F_report->editd = f->windowTitle();
    Rpt::Report &r = F_report->report();
    r.setDataSource(1, f->printModel());
    r.setDataSource(2, nullptr);
    r.setDataSource(3, nullptr);
    r.setVariable(QStringLiteral("DaYin"), FrmQdck->DaYin);
    r.setVariable(QStringLiteral("单位名称"), FrmQdck->gongsmc);
    if (F_report->loadTemplate(TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单套打"))))
        Modal::exec(F_report);
    r.setDataSource(1, nullptr);
}
