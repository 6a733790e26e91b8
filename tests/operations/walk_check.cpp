#include "walk.h"

namespace walk {

Walk::Sums Walk::sums(const QString &from, const QString &qty, const QString &where, const QString &prefix)
{
    QStringList cols{QStringLiteral("COALESCE(SUM(%1),0)").arg(qty)};
    for (const QString &c : moneyColumns())
        cols << QStringLiteral("COALESCE(SUM(%1%2),0)").arg(prefix, c);
    Sums out;
    for (const auto &r : db().query(QStringLiteral("SELECT %1运单号, %2 FROM %3 WHERE %4 GROUP BY %1运单号")
                                        .arg(prefix, cols.join(u','), from, where))
                             .rows) {
        QVector<double> v;
        for (int i = 1; i < r.size(); ++i)
            v << r[i].toDouble();
        out.insert(r[0].toString(), v);
    }
    return out;
}

QVector<double> Walk::of(const Sums &s, const QString &no)
{
    return s.value(no, QVector<double>(moneyColumns().size() + 1, 0.0));
}

QStringList Walk::breaks()
{
    QStringList out;
    const QStringList money = moneyColumns();
    const QString lineOf = QStringLiteral("配载清单 l JOIN 委托单 o ON o.委托单号=l.委托单号");
    const Sums originAll = sums("库存表", "库存数量", "单据类型='发货单'");
    const Sums destinationAll = sums("库存表", "库存数量", "单据类型='到货单'");
    // Staged by the head office's loading window (its own stock) or by
    // 西安's (what arrived there).
    const Sums stagedAll = sums("临时_库存表", "已发数量", "TRIM(单据类型)='发货单'");
    const Sums stagedOnwardAll = sums("临时_库存表", "已发数量", "TRIM(单据类型)='到货单'");
    // The first leg carries the waybill's own rows (发货单 lines); an
    // onward trip carries rows taken from a destination stock (到货单 lines).
    const QString first = QStringLiteral(" AND TRIM(l.单据类型)='发货单'");
    const Sums loadedAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='未发车'" + first, "l.");
    const Sums travellingAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='在途中'" + first, "l.");
    const Sums arrivedAll = sums(lineOf, "l.已发数量", "TRIM(o.单据状态)='到终点'" + first, "l.");
    const Sums onwardAll = sums(lineOf, "l.已发数量", "TRIM(l.单据类型)='到货单' AND TRIM(o.单据状态)<>'到终点'", "l.");
    const Sums onwardLoadedAll = sums(lineOf, "l.已发数量", "TRIM(l.单据类型)='到货单' AND TRIM(o.单据状态)='未发车'", "l.");
    // Per receiving branch, 西安 and 兰州: what arrived there on any leg,
    // what went on from there (on a trip, arrived or not, or staged), and
    // what it holds.
    struct Holder {
        QString code;
        Sums into, taken, staged, held;
    };
    QList<Holder> holders;
    for (const QString &h : {kDest, kThird})
        holders << Holder{h,
                          sums(lineOf, "l.已发数量", QStringLiteral("TRIM(o.单据状态)='到终点' AND TRIM(l.Filiale2)='%1'").arg(h), "l."),
                          sums(lineOf, "l.已发数量", QStringLiteral("TRIM(l.单据类型)='到货单' AND TRIM(l.Filiale1)='%1'").arg(h), "l."),
                          sums("临时_库存表", "已发数量", QStringLiteral("TRIM(单据类型)='到货单' AND TRIM(Filiale1)='%1'").arg(h)),
                          sums("库存表", "库存数量", QStringLiteral("单据类型='到货单' AND TRIM(Filiale1)='%1'").arg(h))};
    QStringList waybillCols{"总数量"};
    waybillCols << money;
    for (const auto &w : db().query("select 运单号, COALESCE(签收标志,'0'), 单据状态, " + waybillCols.join(u',') +
                                    " from 发货单 order by 运单号")
                             .rows) {
        const QString no = w[0].toString();
        const bool signedOff = w[1].toString().trimmed() == QStringLiteral("1");
        const QString state = w[2].toString().trimmed();
        const QVector<double> origin = of(originAll, no);
        const QVector<double> staged = of(stagedAll, no);
        const QVector<double> loaded = of(loadedAll, no);
        const QVector<double> travelling = of(travellingAll, no);
        const QVector<double> arrived = of(arrivedAll, no);
        const QVector<double> atDestination = of(destinationAll, no);
        const QVector<double> onward = of(onwardAll, no);            // on onward trips not arrived
        const QVector<double> onwardLoaded = of(onwardLoadedAll, no); // of them, not departed
        const QVector<double> stagedOnward = of(stagedOnwardAll, no);
        // Every piece and every amount once: in the origin stock, staged,
        // on a trip's lines (arrived ones included: what arrived and was
        // signed off has left the destination stock). A waybill saved
        // without stock-in has its goods nowhere yet.
        if (origin[0] + staged[0] + loaded[0] + travelling[0] + arrived[0] > 0)
            stocked.insert(no);
        for (int i = 0; i <= money.size() && stocked.contains(no); ++i) {
            // The sign-off writes the fees it was given over the waybill's own.
            if (signedOff && i > 0 && (money[i - 1] == QStringLiteral("送货费") || money[i - 1] == QStringLiteral("中转费")))
                continue;
            const double where = origin[i] + staged[i] + loaded[i] + travelling[i] + arrived[i];
            if (!cents(where, w[3 + i].toDouble()))
                out << QStringLiteral("%1 %2: %3 over stock %4, staged %5, lines %6/%7/%8")
                           .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], money_(where),
                                money_(origin[i]), money_(staged[i]), money_(loaded[i]), money_(travelling[i]),
                                money_(arrived[i]))
                           .append(QStringLiteral(" of %1").arg(money_(w[3 + i].toDouble())));
        }
        // The destination holds what arrived until it is signed off
        // (本单毛利 stays behind at arrival); a sign-off takes all of it,
        // and only once every piece has arrived.
        for (int i = 0; i <= money.size(); ++i) {
            if (i > 0 && money[i - 1] == QStringLiteral("本单毛利"))
                continue;
            // What went on from there is staged or on its trip until that
            // arrives, at 西安 again or at 兰州.
            const double want = signedOff ? 0.0 : arrived[i] - onward[i] - stagedOnward[i];
            if (!cents(atDestination[i], want))
                out << QStringLiteral("%1 %2: destination stock %3, arrived lines %4, onward %5, staged %6%7")
                           .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], money_(atDestination[i]),
                                money_(arrived[i]), money_(onward[i]), money_(stagedOnward[i]),
                                signedOff ? QStringLiteral(" (signed off)") : QString());
            // Each branch holds what arrived there less what went on from
            // there; a sign-off takes what every branch holds.
            for (const Holder &h : holders) {
                const double held = of(h.held, no)[i];
                const double hold = signedOff ? 0.0 : of(h.into, no)[i] - of(h.taken, no)[i] - of(h.staged, no)[i];
                if (!cents(held, hold))
                    out << QStringLiteral("%1 %2: stock at %3 %4, arrived there %5, went on %6, staged %7%8")
                               .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], h.code, money_(held),
                                    money_(of(h.into, no)[i]), money_(of(h.taken, no)[i]), money_(of(h.staged, no)[i]),
                                    signedOff ? QStringLiteral(" (signed off)") : QString());
            }
            // Every piece once over the places of both legs: the origin,
            // staged, the first leg's trips, 西安's stock, staged there, the
            // onward trips, 兰州's stock; signed off, none of them.
            if (!stocked.contains(no))
                continue;
            double places = origin[i] + staged[i] + loaded[i] + travelling[i] + stagedOnward[i] + onward[i];
            for (const Holder &h : holders)
                places += of(h.held, no)[i];
            const double total = signedOff ? 0.0 : w[3 + i].toDouble();
            if (!cents(places, total))
                out << QStringLiteral("%1 %2: %3 over the places of both legs, of %4%5")
                           .arg(no, i == 0 ? QStringLiteral("件数") : money[i - 1], money_(places), money_(total),
                                signedOff ? QStringLiteral(" (signed off)") : QString());
        }
        if (signedOff && (origin[0] + staged[0] + stagedOnward[0] + loaded[0] + travelling[0] + onward[0] > 0.005 || state != QStringLiteral("已经提货") ||
                          !cents(arrived[0], w[3].toDouble())))
            out << QStringLiteral("%1 signed off (%2) with %7 of %8 pieces arrived, in stock %3, staged %4, on trips %5/%6")
                       .arg(no, state)
                       .arg(origin[0])
                       .arg(staged[0])
                       .arg(loaded[0])
                       .arg(travelling[0])
                       .arg(arrived[0])
                       .arg(w[3].toDouble());
        // What was delivered stays delivered: signed off, it left the
        // destination stock, and nothing takes it back.
        if (signedOff) {
            const double now = arrived[0] - atDestination[0];
            if (now + 0.005 < delivered.value(no))
                out << QStringLiteral("%1 delivered pieces %2, %3 before").arg(no).arg(now).arg(delivered.value(no));
            delivered[no] = std::max(now, delivered.value(no));
        }
        // The waybill's state says where its goods are.
        QStringList allowed;
        if (loaded[0] > 0)
            allowed << QStringLiteral("正在配载");
        if (travelling[0] > 0)
            allowed << QStringLiteral("完全发货");
        if (arrived[0] > 0)
            allowed << QStringLiteral("在目的仓") << QStringLiteral("在中转仓");
        if (onwardLoaded[0] > 0)
            allowed << QStringLiteral("正在配载");
        if (onward[0] > onwardLoaded[0])
            allowed << QStringLiteral("完全发货");
        if (allowed.isEmpty())
            allowed << QStringLiteral("在始发仓");
        if (signedOff)
            allowed << QStringLiteral("已经提货");
        if (!allowed.contains(state))
            out << QStringLiteral("%1 state %2 with goods in stock %3, staged %4, lines %5/%6/%7")
                       .arg(no, state)
                       .arg(origin[0])
                       .arg(staged[0])
                       .arg(loaded[0])
                       .arg(travelling[0])
                       .arg(arrived[0]);
    }
    // Nothing of a waybill that is not there, no empty rows.
    for (const char *t : {"库存表", "临时_库存表", "配载清单"}) {
        const QString table = QString::fromUtf8(t);
        for (const QString &no :
             column(QStringLiteral("select distinct 运单号 from %1 x where not exists "
                                   "(select 1 from 发货单 w where w.运单号=x.运单号)")
                        .arg(table)))
            out << QStringLiteral("%1 of a waybill %2 that is gone").arg(table, no);
        const QString qty = table == QStringLiteral("库存表") ? QStringLiteral("库存数量") : QStringLiteral("已发数量");
        if (count(QStringLiteral("select count(*) from %1 where COALESCE(%2,0)<=0").arg(table, qty)) > 0)
            out << table + QStringLiteral(" has a row without pieces");
    }
    for (const QString &o :
         column("select distinct 委托单号 from 配载清单 l where not exists (select 1 from 委托单 o where o.委托单号=l.委托单号)"))
        out << QStringLiteral("lines of order %1 that is gone").arg(o);
    // Arrived goods are held by 西安 or 兰州 only, the branches trips go to.
    for (const auto &r : db().query("select 运单号, Filiale1 from 库存表 where 单据类型='到货单' and "
                                    "COALESCE(TRIM(Filiale1),'') not in (?, ?) order by ID",
                                    {kDest, kThird})
                             .rows)
        out << QStringLiteral("%1 arrived stock held by %2").arg(r[0].toString(), r[1].toString());
    // An onward line names its trip's receiving branch; a first-leg line the waybill's.
    for (const auto &r : db().query("select l.运单号, l.委托单号, l.单据类型, l.Filiale2, o.目的网点编码 from 配载清单 l "
                                    "join 委托单 o on o.委托单号=l.委托单号 where (TRIM(l.单据类型)='到货单' and "
                                    "COALESCE(TRIM(o.目的网点编码),'')<>'' and TRIM(l.Filiale2)<>TRIM(o.目的网点编码)) "
                                    "or (TRIM(l.单据类型)='发货单' and COALESCE(TRIM(l.Filiale2),'')<>?) order by l.ID",
                                    {kDest})
                             .rows)
        out << QStringLiteral("%1 %2 line of order %3 goes to %4, the trip to %5")
                   .arg(r[0].toString(), r[2].toString().trimmed(), r[1].toString(), r[3].toString(), r[4].toString());
    // Staged goods belong to the open loading window only.
    const QString loadingOrder = loadingOpen() ? loadingWindow->trip().order : QString();
    for (const QString &o : column("select distinct 委托单号 from 临时_库存表"))
        if (o != loadingOrder)
            out << QStringLiteral("goods of order %1 left staged").arg(o);

    // A trip's totals are its lines', summed here on their own: the
    // waybills' own money on the 发货单 lines; the pay-on-delivery and COD
    // money also on the 到货单 lines an onward trip carries.
    static const char *const totals[][2] = {
        {"总票数", "COUNT(*)"},
        {"总数量", "SUM(l.已发数量)"},
        {"总重量", "SUM(l.总重量)"},
        {"总体积", "SUM(l.总体积)"},
        {"现结总计", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.现付 ELSE 0 END)"},
        {"月结总计", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.月结 ELSE 0 END)"},
        {"回结总计", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.回结 ELSE 0 END)"},
        {"到付总计", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.提付 ELSE 0 END)"},
        {"总提付款", "SUM(l.提付)"},
        {"总货款", "SUM(l.代收货款)"},
        {"回扣总额", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.佣金 ELSE 0 END)"},
        {"赔款总额", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.本单赔款 ELSE 0 END)"},
        {"总派送费", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.派送费 ELSE 0 END)"},
        {"总中转费", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.中转费 ELSE 0 END)"},
        {"保费总计", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.保险费 ELSE 0 END)"},
        {"本车收入", "SUM(CASE WHEN TRIM(l.单据类型)='发货单' THEN l.运单总金额 ELSE 0 END)"},
    };
    QStringList stored, summed;
    for (const auto &t : totals) {
        stored << QStringLiteral("o.%1").arg(QString::fromUtf8(t[0])); // some are text: read as the client reads them
        summed << QStringLiteral("(SELECT COALESCE(%1,0) FROM 配载清单 l WHERE l.委托单号=o.委托单号)").arg(QString::fromUtf8(t[1]));
    }
    const int n = int(std::size(totals));
    for (const auto &r : db().query(QStringLiteral("SELECT o.委托单号, %1, %2 FROM 委托单 o ORDER BY o.委托单号")
                                        .arg(stored.join(u','), summed.join(u',')))
                             .rows)
        for (int i = 0; i < n; ++i)
            if (!cents(r[1 + i].toDouble(), r[1 + n + i].toDouble()))
                out << QStringLiteral("order %1 %2 %3, its lines %4")
                           .arg(r[0].toString(), QString::fromUtf8(totals[i][0]), money_(r[1 + i].toDouble()),
                                money_(r[1 + n + i].toDouble()));
    // A driver trip's branch account carries what its lines carry, and the
    // trip's own branch freight.
    for (const auto &r :
         db().query("SELECT a.委托单号, o.委托单号, "
                    "a.总票数, COALESCE(a.应收提付款,0), COALESCE(a.应收货款,0), COALESCE(a.应付派送费,0), "
                    "COALESCE(a.网点代付运费,0), COALESCE(a.应收款,0), COALESCE(a.应付款,0), "
                    "(SELECT COUNT(*) FROM 配载清单 l WHERE l.委托单号=a.委托单号), "
                    "(SELECT COALESCE(SUM(l.提付),0) FROM 配载清单 l WHERE l.委托单号=a.委托单号), "
                    "(SELECT COALESCE(SUM(l.代收货款),0) FROM 配载清单 l WHERE l.委托单号=a.委托单号), "
                    "(SELECT COALESCE(SUM(l.派送费),0) FROM 配载清单 l WHERE l.委托单号=a.委托单号 AND TRIM(l.单据类型)='发货单'), "
                    "COALESCE(o.分点运费,0) "
                    "FROM 网点往来帐 a LEFT JOIN 委托单 o ON o.委托单号=a.委托单号 ORDER BY a.委托单号")
             .rows) {
        const QString o = r[0].toString();
        if (r[1].isNull()) {
            out << QStringLiteral("branch account of order %1 that is gone").arg(o);
            continue;
        }
        const double count = r[9].toDouble(), collect = r[10].toDouble(), cod = r[11].toDouble(),
                     delivery = r[12].toDouble(), branch = r[13].toDouble();
        const double want[] = {count, collect, cod, delivery, branch, cod + collect, branch + delivery};
        static const char *names[] = {"总票数", "应收提付款", "应收货款", "应付派送费", "网点代付运费", "应收款", "应付款"};
        for (int i = 0; i < 7; ++i)
            if (!cents(r[2 + i].toDouble(), want[i]))
                out << QStringLiteral("branch account %1 %2 %3, the lines %4")
                           .arg(o, QString::fromUtf8(names[i]), money_(r[2 + i].toDouble()), money_(want[i]));
    }
    // Every ledger: paid + balance = amount, and a flag that agrees.
    for (const ledger::Columns &c : ledger::all()) {
        const QString deduction = c.ledger == ledger::Ledger::CodReceipt ? QStringLiteral("COALESCE(代收减款,0)")
                                                                          : QStringLiteral("0");
        for (const auto &r : db().query(QStringLiteral("select %1, %2, COALESCE(%3,0), COALESCE(%4,0), %5, %6 from %7")
                                            .arg(c.key, c.amount, c.paid, c.balance, ledger::flagSql(c.flag),
                                                 deduction, c.table))
                                 .rows) {
            const double amount = r[1].toDouble(), paid = r[2].toDouble(), balance = r[3].toDouble();
            const QString flag = r[4].toString().trimmed();
            QString why;
            if (!cents(paid + balance + r[5].toDouble(), amount))
                why = QStringLiteral("paid %1 + balance %2 of %3").arg(money_(paid), money_(balance), money_(amount));
            else if (cents(amount, 0) ? !(flag == ledger::unsettled() || flag == ledger::settled())
                                      : flag != (cents(balance, 0)  ? ledger::settled()
                                                 : cents(paid, 0) ? ledger::unsettled()
                                                                  : ledger::partial()))
                why = QStringLiteral("flag %1 with paid %2, balance %3").arg(flag, money_(paid), money_(balance));
            if (!why.isEmpty())
                out << QStringLiteral("%1 of %2: %3").arg(ledgerName(c.ledger), r[0].toString(), why);
        }
    }
    // A customer's balance is the sum of its entries.
    for (const auto &r : db().query("select k.客户编码, k.帐户余额, (select COALESCE(SUM(e.预付金额),0) from 客户入帐 e "
                                    "where e.客户编码=k.客户编码) from 客户 k")
                             .rows)
        if (!cents(r[1].toDouble(), r[2].toDouble()))
            out << QStringLiteral("customer %1 balance %2, its entries %3")
                       .arg(r[0].toString(), money_(r[1].toDouble()), money_(r[2].toDouble()));
    return out;
}

} // namespace walk
