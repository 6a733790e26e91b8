// Contracts and price lines on large tables: 10,000 contracts over 50
// branches, 1,000 of them with a 256 KB attachment, and 100,000 price lines
// over 500 lists. Times the contract "查询" over every contract up to a
// painted grid against the same SELECT of the listed columns run raw, and
// compares the client's memory with the same list before the attachments
// were stored; times the line "查询" by a province against its raw
// statement. Built, never run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_customers bench_prices
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_customers bench_prices
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "customers/U_sc_htgl.h"
#include "customers/U_xz_thbj.h"
#include "customers/U_xz_thbjmx.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <functional>

namespace {

// Same measure as the customer bench, but best is written unconditionally, so the caller must pass
// a pointer.
QString timed(const std::function<void()> &run, int times, qint64 *best)
{
    QList<qint64> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << t.elapsed();
    }
    *best = *std::min_element(ms.begin(), ms.end());
    return QStringLiteral("first %1 ms, best %2 ms").arg(ms.first()).arg(*best);
}

// On SQLite a recursive CTE s yields g = 1..n; on PostgreSQL the prefix is empty and series
// supplies generate_series, so both calls must get the same n.
QString with(bool pg, int n)
{
    return pg ? QString() : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
}
QString series(bool pg, int n)
{
    return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
}

void fillBranches(DbConnection &db)
{
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT)"));
    const auto branches = BenchBranches();
    // bench_branch gets one row per entry of BenchBranches at its index, so g % 50 joins generated
    // rows to a branch; 单位设置 receives every code but A, with its name.
    for (int i = 0; i < branches.size(); ++i) {
        if (branches[i].first != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"),
                    {branches[i].first, branches[i].second});
        db.exec(QStringLiteral("insert into bench_branch (i, code) values (?, ?)"), {i, branches[i].first});
    }
}

void fillContracts(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    // Contract g gets number HT(100000+g), customer Kg and branch g % 50; each is marked 否 with an
    // end date long after today, so the void and end-date filters keep every contract.
    db.exec(with(pg, n) + QStringLiteral(
                "INSERT INTO 合同 (合同编号, 合同名称, 合同类型, 客户编码, 甲方, 甲方委托人, 甲方地址, 甲方电话, 甲方传真, "
                "甲方签字日期, 乙方, 乙方委托人, 乙方签字日期, 合同概述, 操作要求, 报价, 结算方式, 签约地点, 生效日期, 结束日期, "
                "记录单位, 记录人, 记录日期, 操作人, 操作时间, 单位编码, 单位名称, 作废标识) "
                "SELECT 'HT' || (100000 + g), '合同' || g, '运输合同', 'K' || g, '甲方公司' || g, '张' || (g % 300), "
                "'西安路' || g || '号', '029-' || g, '029-8' || g, '2026-01-01', '恒途', '李四', '2026-01-01', "
                "'概述' || g, '无', '无', '月结', '西安', '2026-01-01', '2030-12-31', b.code, '记录' || (g % 40), "
                "'2026-01-01', '操作员', '2026-01-01 08:00', b.code, b.code, '否' FROM %1 JOIN bench_branch b ON b.i = g % 50")
                .arg(series(pg, n)));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// 1,000 contracts (every tenth) get a 256 KB attachment.
void attach(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    // SQLite's randomblob makes 262144 random bytes; on PostgreSQL a 32-hex-digit md5 repeated
    // 16384 times decodes to 16×16384 = 262144 bytes, so both stores hold 256 KB.
    const QString blob = pg ? QStringLiteral("decode(repeat(md5(ID::text), 16384), 'hex')")
                            : QStringLiteral("randomblob(262144)");
    // ID % 10 = 0 picks every tenth contract.
    db.exec(QStringLiteral("UPDATE 合同 SET 附件名='合同.doc', 附件大小=2048, 附件=%1 WHERE ID % 10 = 0").arg(blob));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

void fillPrices(DbConnection &db, int lists, int lines)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_province (i INTEGER PRIMARY KEY, name TEXT)"));
    const QStringList provinces{"北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江", "上海", "江苏", "浙江",
                                "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "广西", "海南", "重庆",
                                "四川", "贵州", "云南", "西藏", "陕西", "甘肃", "青海", "宁夏", "新疆"};
    for (int i = 0; i < provinces.size(); ++i)
        db.exec(QStringLiteral("insert into bench_province (i, name) values (?, ?)"), {i, provinces[i]});
    // 500 lists spread over the branches by g % 50, alternating 底价 on even g and 售价 on odd g.
    db.exec(with(pg, lists) + QStringLiteral(
                "INSERT INTO 报价表 (报价表号, 报价表名称, 客户名称, 客户编码, 报价表说明, 类别, 建表日期, 建表人, 单位名称, 单位编码) "
                "SELECT 'BJ' || (10000 + g), '报价' || g, '同行' || g, 'T' || g, '', CASE WHEN g % 2 = 0 THEN '底价' ELSE '售价' END, "
                "'2026-01-01', '老李', b.code, b.code FROM %1 JOIN bench_branch b ON b.i = g % 50")
                .arg(series(pg, lists)));
    // Line g joins list BJ(10001 + g % lists) and province g % 31, copying the list's 类别, branch
    // and customer, so a line's type and scope always match its list.
    db.exec(with(pg, lines) + QStringLiteral(
                "INSERT INTO 报价明细 (报价表号, 运输方式, 省份, 始发站, 目的站, 城市级别, 里程, 重量单价, 吨位单价, 体积单价, 件数单价, "
                "到货时限, 价格说明, 类别, 单位编码, 单位名称, 客户编码, 客户名称, 报价表名称) "
                "SELECT h.报价表号, '汽运', p.name, '西安', p.name || '地' || (g % 40), CASE WHEN g % 9 = 0 THEN '1' ELSE '0' END, "
                "g % 3000, 1.25, 300, 80, 12, '3', '', h.类别, h.单位编码, h.单位名称, h.客户编码, h.客户名称, h.报价表名称 "
                "FROM %1 JOIN 报价表 h ON h.报价表号 = 'BJ' || (10000 + 1 + g % %2) JOIN bench_province p ON p.i = g % 31")
                .arg(series(pg, lines)).arg(lists));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

static int run(int argc, char **argv)
{
    return BenchMain(argc, argv, [](TestEnv &env, DbConnection &db) {
        Q_UNUSED(env);
        RegisterCustomerCommands();
        FrmQdck->Filiale1ID = QStringLiteral("A");
        QElapsedTimer t;
        t.start();
        fillBranches(db);
        fillContracts(db, 10000);
        BenchSay(QStringLiteral("filled 10,000 contracts in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        // Opens the contract list with 含下级 checked so every branch is read, times 查询 to a painted
        // grid against the raw SELECT of listColumns, reports both, then returns the resident
        // memory measured with the list open.
        auto contracts = [&db](const QString &label) {
            auto *w = new TF_sc_htgl;
            w->resize(1200, 700);
            w->show();
            QCoreApplication::processEvents();
            w->edit7->sub->setChecked(true);
            qint64 window = 0, raw = 0;
            const QString wt = timed([w] {
                w->bbchaxClick();
                WaitPainted(w);
            }, 3, &window);
            const SqlClause scope = w->edit7->clause(QStringLiteral("单位编码"));
            QVariantList params = scope.params;
            // Parameters follow the placeholder order: the scope first, then 否 and today's date as
            // text.
            params << QStringLiteral("否") << DateEdit::today().toString(QStringLiteral("yyyy-MM-dd"));
            const QString rt = timed([&] {
                db.query(QStringLiteral("select %1 from 合同 where ").arg(TF_sc_htgl::listColumns()) + scope.text
                             + QStringLiteral(" and 作废标识 = ? and 结束日期 >= ? ORDER BY ID"),
                         params);
            }, 3, &raw);
            BenchSay(QStringLiteral("合同 查询 %1 (%2 rows) to a painted grid: %3").arg(label)
                         .arg(w->CDS_SQL->recordCount()).arg(wt));
            BenchSay(QStringLiteral("  the same SELECT raw: %1 -> ratio %2").arg(rt)
                         .arg(double(window) / qMax<qint64>(raw, 1), 0, 'f', 2));
            const double rss = BenchStatusMb("VmRSS");
            BenchSay(QStringLiteral("  memory with the list open: %1 MB").arg(rss, 0, 'f', 1));
            // Deleted before returning, so the second measurement does not also hold the first
            // window.
            delete w;
            return rss;
        };
        // Measured once before the attachments are stored and once after; the difference is the
        // memory the list gains from rows that hold attachments.
        const double plain = contracts(QStringLiteral("without attachments"));
        t.restart();
        attach(db);
        BenchSay(QStringLiteral("stored 1,000 attachments of 256 KB in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        const double attached = contracts(QStringLiteral("with 1,000 attachments"));
        BenchSay(QStringLiteral("memory difference with attachments: %1 MB").arg(attached - plain, 0, 'f', 1));

        t.restart();
        fillPrices(db, 500, 100000);
        BenchSay(QStringLiteral("filled 500 price lists, 100,000 lines in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        TF_xz_thbj list(QStringLiteral("0"));
        list.edit2->sub->setChecked(true);
        // A start date far back and 含下级 checked let the query list every price list, whose data
        // set then sets up the line window.
        list.frame->date1->setText(QStringLiteral("2000-01-01"));
        list.bbchaxClick();
        TF_xz_thbjmx m;
        m.setUpFor(*list.CDS_SQL);
        m.resize(1200, 700);
        // Shown before timing, so painting is part of each measured run.
        m.show();
        QCoreApplication::processEvents();
        m.Edita4->sub->setChecked(true);
        for (const char *province : {"广东", "陕西"}) {
            m.Edita3->setEditText(QString::fromUtf8(province));
            qint64 window = 0, raw = 0;
            const QString wt = timed([&m] {
                m.bbchaxClick();
                WaitPainted(&m);
            }, 3, &window);
            // The raw side repeats the contains match on 省份 and the branch scope; parameters
            // follow the placeholder order: the province match, 底价 for 类别, then the scope.
            const SqlClause p = likeContains(QStringLiteral("省份"), QString::fromUtf8(province));
            const SqlClause scope = m.Edita4->clause(QStringLiteral("单位编码"));
            const QString rt = timed([&] {
                db.query(QStringLiteral("select ID,报价表号,运输方式,省份,始发站,目的站,城市级别,里程,重量单价,吨位单价,体积单价,"
                                        "件数单价,到货时限,价格说明,类别,单位编码,单位名称,客户编码,客户名称,报价表名称 from "
                                        "报价明细 where ")
                             + p.text + QStringLiteral(" and 类别 = ? and ") + scope.text
                             + QStringLiteral(" ORDER BY 省份, ID"),
                         p.params + QVariantList{QStringLiteral("底价")} + scope.params);
            }, 3, &raw);
            BenchSay(QStringLiteral("报价明细 查询 by %1 (%2 rows) to a painted grid: %3").arg(QString::fromUtf8(province))
                         .arg(m.CDS_SQL->recordCount()).arg(wt));
            BenchSay(QStringLiteral("  the same SELECT raw: %1 -> ratio %2").arg(rt)
                         .arg(double(window) / qMax<qint64>(raw, 1), 0, 'f', 2));
        }
        // Resident and peak memory after both benches, with every table filled.
        BenchSay(QStringLiteral("memory at the end: %1 MB, peak %2 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0)
                     .arg(BenchStatusMb("VmHWM"), 0, 'f', 0));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
