#include "operations/departure.h"
#include "waybill/orderlock.h"
#include "waybill/returnstock.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

namespace departure {

namespace {

QString text(const RowSet &rs, int row, const QString &column)
{
    const int c = rs.column(column);
    return c < 0 ? QString() : rs.rows[row][c].toString().trimmed();
}

double number(const RowSet &rs, int row, const QString &column)
{
    const int c = rs.column(column);
    return c < 0 ? 0.0 : rs.rows[row][c].toDouble();
}

} // namespace

QString alreadyDepartedText() { return QStringLiteral("该委托单已经发车，不能再次发车！"); }

Outcome depart(DbConnection &db, const Input &in, const std::function<void()> &logRow)
{
    const QString order = in.order.trimmed();
    const QString now = ServerClock::timestamp();
    const QString today = now.left(10);
    const QString onTheWay = QStringLiteral("在途中");
    const QString sent = QStringLiteral("完全发货");
    Transaction tx(db);
    // Lines committed after the departure would never travel.
    if (!orders::lockOrderForTransaction(db, order))
        return Outcome::Busy;
    if (db.exec(QStringLiteral("UPDATE 委托单 SET 单据状态=?, 发车日期=?, 预计到达日期=?, 起始里程=?, 业务备注=?, "
                               "发车标志='1' WHERE 委托单号=? AND 单据状态='未发车'"),
                {onTheWay, in.departDate, in.expectedDate, in.startMileage, in.remark, order}) != 1)
        return Outcome::AlreadyDeparted;
    // Goods still staged for the trip (a loading window whose closing failed,
    // or whose workstation went down) would be on no trip and in no stock
    // list once it has left: they go back to stock, as leaving the loading
    // window gives them back.
    orders::ReturnStagedToStock(db, order);

    // The amounts as the server holds them now: a real-time loading after the
    // list was read has changed the totals.
    const RowSet o = db.query(QStringLiteral("SELECT 委托日期, 发车类型, 发车网点编码, 发车网点, 目的网点编码, 目的网点, "
                                             "承运人名称, 承运人电话, 车牌号码, 同行单号, 总提付款, 总货款, 总派送费, "
                                             "分点运费 FROM 委托单 WHERE 委托单号=?"),
                              {order});
    const QString kind = text(o, 0, QStringLiteral("发车类型"));
    if (kind == QStringLiteral("司机发车")) {
        const QVariant count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 配载清单 WHERE 委托单号=?"), {order});
        const double cod = number(o, 0, QStringLiteral("总货款"));
        const double collect = number(o, 0, QStringLiteral("总提付款"));
        const double delivery = number(o, 0, QStringLiteral("总派送费"));
        const double branchFreight = number(o, 0, QStringLiteral("分点运费"));
        const QString open = QStringLiteral("未核销");
        db.exec(QStringLiteral("INSERT INTO 网点往来帐 (委托单号, 委托日期, 始发代码, 始发网点, 提送代码, 提送网点, 总票数, "
                               "应收提付款, 应收货款, 应付派送费, 网点代付运费, 应收款, 已收款, 应收余额, 应付款, 已付款, "
                               "应付余额, 收款核销, 付款核销) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,0,?,?,?)"),
                {order, text(o, 0, QStringLiteral("委托日期")), text(o, 0, QStringLiteral("发车网点编码")),
                 text(o, 0, QStringLiteral("发车网点")), text(o, 0, QStringLiteral("目的网点编码")),
                 text(o, 0, QStringLiteral("目的网点")), count.toDouble(), collect, cod, delivery, branchFreight,
                 cod + collect, cod + collect, branchFreight + delivery, branchFreight + delivery, open, open});
    }

    const RowSet lines = db.query(
        QStringLiteral("SELECT 运单号, 货物编号, 单据类型, 始发站 FROM 配载清单 WHERE 委托单号=? ORDER BY ID"), {order});
    db.exec(QStringLiteral("UPDATE 配载清单 SET 单据状态=? WHERE 委托单号=?"), {sent, order});
    for (int r = 0; r < lines.rows.size(); ++r) {
        const QString waybillNo = text(lines, r, QStringLiteral("运单号"));
        // A "到货单" line came from another branch: its waybill stays as it is.
        if (text(lines, r, QStringLiteral("单据类型")) == QStringLiteral("发货单")) {
            db.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=?, 走货方式=?, 承运人名称=?, 承运人电话=?, 承运人车牌号=?, "
                                   "委托单号=?, 中转单号=?, 发车日期=? WHERE 运单号=?"),
                    {sent, kind, text(o, 0, QStringLiteral("承运人名称")), text(o, 0, QStringLiteral("承运人电话")),
                     text(o, 0, QStringLiteral("车牌号码")), order, text(o, 0, QStringLiteral("同行单号")),
                     in.departDate, waybillNo});
            Procedures::call(db, QStringLiteral("P_update_货物信息"),
                             {{QStringLiteral("状态"), onTheWay}, {QStringLiteral("运单号"), waybillNo}});
        } else {
            // Real-time loading marked it "正在配载" for this onward leg: it
            // leaves with the trip, as an origin waybill does.
            db.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=? WHERE 运单号=? AND TRIM(单据状态)='正在配载' "
                                   "AND COALESCE(签收标志,'0')<>'1'"),
                    {sent, waybillNo});
        }
        Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                         {{QStringLiteral("货物编号"), text(lines, r, QStringLiteral("货物编号"))},
                          {QStringLiteral("状态"), onTheWay},
                          {QStringLiteral("日期"), today},
                          {QStringLiteral("时间"), now},
                          {QStringLiteral("流程"),
                           QStringLiteral("在网点 ") + text(lines, r, QStringLiteral("始发站")) + QStringLiteral(" 出发")},
                          {QStringLiteral("运单号"), waybillNo},
                          {QStringLiteral("操作员"), in.userName}});
    }
    if (logRow)
        logRow();
    tx.commit();
    return Outcome::Done;
}

} // namespace departure
