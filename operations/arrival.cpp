#include "operations/arrival.h"
#include "operations/loading.h"
#include "waybill/orderlock.h"
#include "platform/db/doclock.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

namespace arrival {

int daysBetween(const QDate &a, const QDate &b) { return a.isValid() && b.isValid() ? int(a.daysTo(b)) : 0; }

int runMileage(int start, int end) { return end - start; }

QString notOnTheWayText() { return QStringLiteral("该委托单不在途中，不能进行到车操作！"); }

Outcome arrive(DbConnection &db, const Input &in, const std::function<void()> &logRow)
{
    const QString order = in.order.trimmed();
    const QString now = ServerClock::timestamp();
    const QString atDestination = QStringLiteral("在目的仓");
    Transaction tx(db);
    // The lock the departure and the delete take: an order deleted while it
    // arrives would leave the arrival's stock behind.
    if (!orders::lockOrderForTransaction(db, order))
        return Outcome::Busy;
    // One vehicle's arrivals one at a time, so each one's 累计里程 counts the other's trip.
    const QString plate =
        db.scalar(QStringLiteral("SELECT 车牌号码 FROM 委托单 WHERE 委托单号=?"), {order}).toString().trimmed();
    if (!plate.isEmpty())
        DocLock::waitForTransaction(db, DocLock::keyText(QStringLiteral("车牌号码"), plate));
    if (db.exec(QStringLiteral("UPDATE 委托单 SET 单据状态='到终点', 到达日期=?, 运输天数=?, 延误天数=?, 终点里程=?, "
                               "运行里程=?, 服务评价=?, 服务评分=?, 业务备注=?, 到车标志='1' "
                               "WHERE 委托单号=? AND 单据状态='在途中'"),
                {in.arriveDate, in.transportDays, in.delayDays, in.endMileage, in.runMileage, in.rating, in.score,
                 in.remark, order}) != 1)
        return Outcome::NotOnTheWay;

    // 运行里程 is text: summed here, a text that is no number counting 0.
    // An order without a plate counts its own trip only.
    double total = 0;
    if (plate.isEmpty()) {
        total = in.runMileage.toDouble();
    } else {
        for (const auto &r : db.query(QStringLiteral("SELECT 运行里程 FROM 委托单 WHERE 车牌号码=?"), {plate}).rows)
            total += r[0].toString().trimmed().toDouble();
    }
    db.exec(QStringLiteral("UPDATE 委托单 SET 累计里程=? WHERE 委托单号=?"), {QString::number(total, 'g', 15), order});

    // The trip's waybills after its order, in ascending number, as every
    // command takes several of them.
    db.takeRows(QStringLiteral("发货单"),
                QStringLiteral("运单号 IN (SELECT 运单号 FROM 配载清单 WHERE 委托单号=?) ORDER BY 运单号"), {order});
    const RowSet lines =
        db.query(QStringLiteral("SELECT * FROM 配载清单 WHERE 委托单号=? ORDER BY 运单号, ID"), {order});
    db.exec(QStringLiteral("UPDATE 配载清单 SET 单据状态=? WHERE 委托单号=?"), {atDestination, order});
    const auto value = [&](int r, const QString &c) {
        const int i = lines.column(c);
        return i < 0 ? QVariant() : lines.rows[r][i];
    };
    const auto text = [&](int r, const QString &c) { return value(r, c).toString().trimmed(); };
    for (int r = 0; r < lines.rows.size(); ++r) {
        const QString waybillNo = text(r, QStringLiteral("运单号"));
        const bool transfer = text(r, QStringLiteral("中转标识")) == QStringLiteral("1");
        // Only a waybill still on its road moves on: one signed off keeps
        // "已经提货", and its cargo record with it.
        if (db.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=? WHERE 运单号=? AND COALESCE(签收标志,'0')<>'1' "
                                   "AND 单据状态 IN (?,?,?,?)"),
                    {transfer ? QStringLiteral("在中转仓") : atDestination, waybillNo, QStringLiteral("完全发货"),
                     QStringLiteral("正在配载"), atDestination, QStringLiteral("在中转仓")})
            == 1)
            Procedures::call(db, QStringLiteral("P_update_货物信息"),
                             {{QStringLiteral("状态"), atDestination}, {QStringLiteral("运单号"), waybillNo}});
        Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                         {{QStringLiteral("货物编号"), text(r, QStringLiteral("货物编号"))},
                          {QStringLiteral("状态"), atDestination},
                          {QStringLiteral("日期"), in.arriveDate},
                          {QStringLiteral("时间"), now},
                          {QStringLiteral("流程"), QStringLiteral("到达网点 ") + text(r, QStringLiteral("目的站"))},
                          {QStringLiteral("运单号"), waybillNo},
                          {QStringLiteral("操作员"), in.userName}});
        // Goods from another branch for the driver himself are not stocked.
        if (text(r, QStringLiteral("目的网点")) == QStringLiteral("<司机>") &&
            text(r, QStringLiteral("单据类型")) == QStringLiteral("到货单"))
            continue;
        ProcParams p;
        for (const QString &c : loading::copyColumns())
            if (c != QStringLiteral("本单毛利") && c != QStringLiteral("ID"))
                p.insert(c, value(r, c));
        p.insert(QStringLiteral("单据类型"), QStringLiteral("到货单"));
        p.insert(QStringLiteral("单据状态"), atDestination);
        p.insert(QStringLiteral("中转标识"), QStringLiteral("0"));
        p.insert(QStringLiteral("库存数量"), value(r, QStringLiteral("已发数量")));
        p.insert(QStringLiteral("已发数量"), value(r, QStringLiteral("已发数量")));
        // The receiving branch holds the row.
        p.insert(QStringLiteral("Filiale1"), value(r, QStringLiteral("Filiale2")));
        p.insert(QStringLiteral("Filiale1N"), value(r, QStringLiteral("Filiale2N")));
        p.insert(QStringLiteral("Filiale2"), value(r, QStringLiteral("Filiale1")));
        p.insert(QStringLiteral("Filiale2N"), value(r, QStringLiteral("Filiale1N")));
        Procedures::call(db, QStringLiteral("P_INSERT_库存表"), p);
    }
    if (logRow)
        logRow();
    tx.commit();
    return Outcome::Done;
}

} // namespace arrival
