// The waybill tables on a real database: keys, defaults, the copies that void
// and stock-in make, the tracking procedures, the goods code and the
// workstation's frequent parties.
#include "support/testenv.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "waybill/frequent.h"
#include "waybill/goodscode.h"

#include <QtTest>

using namespace waybill;

namespace {

// Text holding quotes, an SQL comment marker, a semicolon, LIKE wildcards, a backslash and a
// non-ASCII character; the tests store and look it up as an ordinary value and expect it to come
// back and match literally, never as a pattern or as SQL.
const QString kHostile = QStringLiteral("O'Brien\"--; drop table 发货单;%_\\ 中");

// Walks the schema's waybill tables; an unknown name yields a default Table with no columns, so
// loops over its columns do nothing instead of failing.
schema::Table tableNamed(const QString &name)
{
    for (const schema::Table &t : schema::waybillTables())
        if (t.name == name)
            return t;
    return {};
}

// A distinct value of the column's type for each column, so a copy that
// mixes up two columns shows.
QVariant sampleValue(const schema::Column &c, int index)
{
    // The column's position keeps values apart: for column 3 an Int gets 3, a Money 3.25, and any
    // other type the text "<name>-3'", whose trailing quote also tests quoting.
    switch (c.type) {
    case schema::Type::Int: return qint64(index);
    case schema::Type::Money: return index + 0.25;
    default: return QStringLiteral("%1-%2'").arg(c.name).arg(index);
    }
}

// Missing fields come back empty from value(), so "张三||||" and even "张三" give a party with only a
// name.
Party partyOf(const QString &packed)
{
    const QStringList f = packed.split(u'|');
    return Party{f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)};
}

} // namespace

// Runs the waybill schema, its stored procedures, the goods code builder and the frequent-party
// lists against a real database; init() empties the tables before every test, so no test sees
// another's rows.
class WaybillTablesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The shared database, which holds the waybill tables and the stored procedures.
    DbConnection &db() { return DM->ADOAccess; }
    // The workstation's own database, where the frequent shipper and consignee lists are kept.
    DbConnection &local() { return DM->ADOACC; }
    // Reads the first value of the query as an int; also used to read a single 频次 value, not only
    // count(*).
    int count(DbConnection &c, const QString &sql, const QVariantList &p = {}) { return c.scalar(sql, p).toInt(); }

    // Names only four columns, so every other column takes the table's default; waybillDefaults
    // relies on this.
    void insertWaybill(const QString &number, const QString &date, const QString &from, const QString &to)
    {
        db().exec("insert into 发货单 (运单号, 托运日期, 收货网点, 目的网点) values (?, ?, ?, ?)", {number, date, from, to});
    }

    // Every column of 发货单 with its sample value; returns them by name.
    QHash<QString, QVariant> insertFullWaybill(const QString &number)
    {
        // The position i gives each column a different sample value; 运单号 takes the given number,
        // so two full rows differ only there.
        const schema::Table t = tableNamed("发货单");
        QStringList names;
        QVariantList values;
        QHash<QString, QVariant> byName;
        for (int i = 0; i < t.columns.size(); ++i) {
            const schema::Column &c = t.columns[i];
            const QVariant v = c.name == QStringLiteral("运单号") ? QVariant(number) : sampleValue(c, i);
            names << c.name;
            values << v;
            byName.insert(c.name, v);
        }
        // One "?" per column, bound in column order, so every value goes in as a parameter.
        db().exec(QStringLiteral("insert into 发货单 (%1) values (%2)")
                      .arg(names.join(u','), QStringList(names.size(), "?").join(u',')),
                  values);
        return byName;
    }

    // Each parameter is set under its name with '@' in front, so the hash's unspecified iteration
    // order does not matter.
    void callProc(const QString &name, const QHash<QString, QVariant> &params)
    {
        DM->ADOStoredProc1.setProcName(name);
        for (auto it = params.begin(); it != params.end(); ++it)
            DM->ADOStoredProc1.setParam(u'@' + it.key(), it.value());
        DM->ADOStoredProc1.execProc();
    }

private slots:
    // One database for the whole run; each test starts from empty waybill tables.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Stops the whole run with the environment's own error text if the database could not be
        // set up.
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void cleanupTestCase() { env.reset(); }
    // Clears every waybill table, drops all 单位设置 rows except unit A (goodsCode adds its own), and
    // clears the local frequent-party tables.
    void init()
    {
        for (const schema::Table &t : schema::waybillTables())
            db().exec(QStringLiteral("delete from %1").arg(t.name));
        db().exec("delete from 单位设置 where 单位编码<>?", {"A"});
        for (const schema::Table &t : schema::waybillLocalTables())
            local().exec(QStringLiteral("delete from %1").arg(t.name));
    }

    // Only 发货单 and 货物信息 must reject a second row with the same 运单号; the line, event, stock and
    // void tables must take it, since a waybill can be voided twice.
    void uniqueNumbers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("refused");
        QTest::newRow("waybill") << "发货单" << true;
        QTest::newRow("cargo record") << "货物信息" << true;
        QTest::newRow("goods lines") << "发货清单" << false;
        QTest::newRow("cargo events") << "货物流程" << false;
        QTest::newRow("stock") << "库存表" << false;
        QTest::newRow("void copy, voided twice") << "发货单作废表" << false;
    }
    void uniqueNumbers()
    {
        QFETCH(QString, table);
        QFETCH(bool, refused);
        // The hostile number goes in, then a different one, then the hostile number again; only
        // the third insert may throw, and the count shows whether it was kept (2) or refused (1).
        const QString insert = QStringLiteral("insert into %1 (运单号) values (?)").arg(table);
        db().exec(insert, {kHostile});
        db().exec(insert, {QStringLiteral("YD0002")});
        bool threw = false;
        try {
            db().exec(insert, {kHostile});
        } catch (const DbError &) {
            threw = true;
        }
        QCOMPARE(threw, refused);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from %1 where 运单号=?").arg(table), {kHostile}),
                 refused ? 1 : 2);
    }

    // What a row gets for the columns its writer does not name; the lists
    // filter on these with values of the column's own type.
    void waybillDefaults_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        for (const char *c : {"现付标志", "月结标志", "回结标志", "提付标志", "已回单", "已审核", "送货单份数"})
            QTest::newRow(c) << QString::fromUtf8(c) << QVariant(qint64(0));
        for (const char *c : {"签收标志", "要求回单", "中转标识", "运单核销标志", "是否交帐", "赔款标志", "已提货", "已作废"})
            QTest::newRow(c) << QString::fromUtf8(c) << QVariant(QStringLiteral("0"));
        for (const char *c : {"总运费", "运单总金额", "应收余额", "代收减款", "本单赔款"})
            QTest::newRow(c) << QString::fromUtf8(c) << QVariant(0.0);
    }
    void waybillDefaults()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        insertWaybill("YD0001", "2024-03-09", "东站", "西站");
        // Exactly one row matching the default shows the column was filled in by the database, not
        // left null.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from 发货单 where %1=?").arg(column), {value}), 1);
    }

    void amountsKeepEveryDigit()
    {
        // The sum is not exactly 0.3, so a store that rounded to a few decimals would show as a
        // mismatch.
        const double total = 0.1 + 0.2; // 0.30000000000000004
        db().exec("insert into 发货单 (运单号, 运单总金额, 总运费) values (?, ?, ?)", {"YD0001", total, 7.5});
        const RowSet r = db().query("select 运单总金额, 总运费 from 发货单 where 运单号=?", {"YD0001"});
        QCOMPARE(r.rows[0][0].toDouble(), total);
        QCOMPARE(r.rows[0][1].toDouble(), 7.5);
    }

    // The void copy and the stock row take their columns from the waybill by
    // name; every one must exist in 发货单 with the same type and land unchanged.
    void copiesTakeTheWaybillsColumns_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("void copy") << "发货单作废表";
        QTest::newRow("origin stock") << "库存表";
    }
    void copiesTakeTheWaybillsColumns()
    {
        QFETCH(QString, copy);
        // A second full waybill makes the where clause pick one row; a copy that ignored it would
        // bring two.
        const QHash<QString, QVariant> sent = insertFullWaybill(kHostile);
        insertFullWaybill("YD0002");
        // Same type as the waybill's column: PostgreSQL would quietly turn a number into text.
        QHash<QString, schema::Type> waybillTypes;
        for (const schema::Column &c : tableNamed("发货单").columns)
            waybillTypes.insert(c.name, c.type);
        QStringList names;
        for (const schema::Column &c : tableNamed(copy).columns) {
            // Every column of the copy must exist in 发货单 with the same schema type, otherwise the
            // insert-select below could coerce it without error.
            QVERIFY2(waybillTypes.contains(c.name), qPrintable(c.name));
            QVERIFY2(waybillTypes.value(c.name) == c.type, qPrintable(c.name));
            names << c.name;
        }
        const QString cols = names.join(u',');
        // The same column list is used on both sides, so each value lands in the column of the
        // same name.
        db().exec(QStringLiteral("insert into %1 (%2) select %2 from 发货单 where 运单号=?").arg(copy, cols), {kHostile});
        const RowSet r = db().query(QStringLiteral("select %1 from %2").arg(cols, copy));
        QCOMPARE(r.rows.size(), 1);
        for (int i = 0; i < names.size(); ++i) {
            const QVariant want = sent.value(names[i]);
            const QVariant got = r.rows[0][i];
            // The sent value's type decides the comparison, so a driver returning another numeric
            // variant type still matches on the value.
            if (want.typeId() == QMetaType::Double)
                QCOMPARE(got.toDouble(), want.toDouble());
            else if (want.typeId() == QMetaType::LongLong)
                QCOMPARE(got.toLongLong(), want.toLongLong());
            else
                QCOMPARE(got.toString(), want.toString());
        }
    }

    void eventProcedureAppends_data()
    {
        QTest::addColumn<QStringList>("values"); // 货物编号 状态 日期 时间 流程 运单号 操作员
        QTest::newRow("first event") << QStringList{"#0105-3-10", "在始发仓", "2024-03-09", "2024-03-09 08:30:00",
                                                    "到达东站", "YD0001", "张三"};
        QTest::newRow("hostile texts") << QStringList{kHostile, "正在配载", "2024-03-09", "2024-03-09 08:30:00",
                                                      "正在配载 目的站：" + kHostile, kHostile, kHostile};
    }
    void eventProcedureAppends()
    {
        QFETCH(QStringList, values);
        // Parameter names in the same order as the data columns, which also lists the values in
        // this order.
        static const QStringList names{"货物编号", "状态", "日期", "时间", "流程", "运单号", "操作员"};
        QHash<QString, QVariant> params;
        for (int i = 0; i < names.size(); ++i)
            params.insert(names[i], values[i]);
        // Calling the procedure twice must leave two identical rows: it appends an event rather
        // than replacing one.
        callProc("P_insert_货物流程", params);
        callProc("P_insert_货物流程", params);
        const RowSet r = db().query(QStringLiteral("select %1 from 货物流程 order by ID").arg(names.join(u',')));
        QCOMPARE(r.rows.size(), 2);
        for (const auto &row : r.rows)
            for (int i = 0; i < names.size(); ++i)
                QCOMPARE(row[i].toString(), values[i]);
    }

    void eventProcedureLeavesUnsetColumnsEmpty()
    {
        // Only two parameters are given; the query expects 流程 and 操作员 as empty strings, not null.
        callProc("P_insert_货物流程", {{"运单号", "YD0001"}, {"状态", "在途中"}});
        QCOMPARE(count(db(), "select count(*) from 货物流程 where 运单号=? and 流程=? and 操作员=?", {"YD0001", "", ""}), 1);
    }

    void stateProcedureMovesOneRecord_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("states"); // afterwards: YD0001, the hostile one
        // States are listed for YD0001, then for the hostile number; an unknown number changes
        // nothing, and "YD%" must match by equality, not as a LIKE pattern.
        QTest::newRow("one record") << "YD0001" << QStringList{"正在配载", "在始发仓"};
        QTest::newRow("hostile number") << kHostile << QStringList{"在始发仓", "正在配载"};
        QTest::newRow("unknown number") << "YD9999" << QStringList{"在始发仓", "在始发仓"};
        QTest::newRow("pattern is not a wildcard") << "YD%" << QStringList{"在始发仓", "在始发仓"};
    }
    void stateProcedureMovesOneRecord()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, states);
        for (const QString &n : {QStringLiteral("YD0001"), kHostile})
            db().exec("insert into 货物信息 (运单号, 状态) values (?, ?)", {n, "在始发仓"});
        callProc("P_update_货物信息", {{"状态", "正在配载"}, {"运单号", number}});
        QCOMPARE(db().scalar("select 状态 from 货物信息 where 运单号=?", {"YD0001"}).toString(), states[0]);
        QCOMPARE(db().scalar("select 状态 from 货物信息 where 运单号=?", {kHostile}).toString(), states[1]);
    }

    void goodsCode_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("insured");
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("batch");
        const QDate d(2024, 3, 9);
        // For this row the code is the marks "&*#", origin digits 01, destination 05, the date
        // 20240309, batch 3 and quantity 10; the batch is the count of existing waybills with the
        // same date, origin and destination (YD0001, YD0002) plus one.
        QTest::newRow("all three marks") << "东站" << "西站" << d << 10.0 << 5000.0 << "门到门" << true
                                         << "&*#010520240309-3-10" << 3;
        QTest::newRow("no marks") << "东站" << "西站" << d << 10.0 << 0.0 << "自提" << false
                                  << "010520240309-3-10" << 3;
        QTest::newRow("station to door") << "东站" << "西站" << d << 10.0 << 0.0 << "站到门" << false
                                         << "*010520240309-3-10" << 3;
        QTest::newRow("receipt only") << "东站" << "西站" << d << 10.0 << 0.0 << "送货" << true
                                      << "&010520240309-3-10" << 3;
        // 0.004 is below a cent, so no "#" mark; "站到门" takes "*" like "门到门", "送货" and "自提" do not,
        // and a receipt adds "&".
        QTest::newRow("insured below a cent") << "东站" << "西站" << d << 10.0 << 0.004 << "自提" << false
                                              << "010520240309-3-10" << 3;
        QTest::newRow("fractional quantity") << "东站" << "西站" << d << 2.5 << 0.0 << "自提" << false
                                           << "010520240309-3-2.5" << 3;
        // "<司机>" and a branch without a 单位设置 row add no destination digits; with only YD0005 or
        // YD0006 on that route the batch is 2.
        QTest::newRow("driver delivers") << "东站" << "<司机>" << d << 10.0 << 0.0 << "自提" << false
                                         << "0120240309-2-10" << 2;
        QTest::newRow("branch without a row") << "东站" << "北站" << d << 10.0 << 0.0 << "自提" << false
                                              << "0120240309-2-10" << 2;
        QTest::newRow("another day") << "东站" << "西站" << QDate(2024, 3, 11) << 1.0 << 0.0 << "自提" << false
                                     << "010520240311-1-1" << 1;
        QTest::newRow("blanks trimmed") << " 东站 " << "西站  " << d << 10.0 << 0.0 << " 门到门 " << false
                                        << "*010520240309-3-10" << 3;
        // The quoted name matches no branch and no waybill, so the code has only the destination
        // 05 and batch 1.
        QTest::newRow("hostile branch name") << "东站' or '1'='1" << "西站" << d << 10.0 << 0.0 << "自提" << false
                                             << "0520240309-1-10" << 1;
    }
    void goodsCode()
    {
        QFETCH(QString, origin);
        QFETCH(QString, destination);
        QFETCH(QDate, date);
        QFETCH(double, quantity);
        QFETCH(double, insured);
        QFETCH(QString, pickup);
        QFETCH(bool, receipt);
        QFETCH(QString, code);
        QFETCH(int, batch);
        // 东站's digit code carries blanks that the expected codes drop; 南站 and 北站 have no row.
        db().exec("insert into 单位设置 (单位编码, 单位名称, 数字码) values (?, ?, ?), (?, ?, ?)",
                  {"AB", "东站", " 01 ", "AC", "西站", "05"});
        // Six waybills set the route counts: two on 东站→西站 on the 9th, one on the 10th, one from
        // 南站, one to the driver and one to 北站.
        insertWaybill("YD0001", "2024-03-09", "东站", "西站");
        insertWaybill("YD0002", "2024-03-09", "东站", "西站");
        insertWaybill("YD0003", "2024-03-10", "东站", "西站");
        insertWaybill("YD0004", "2024-03-09", "南站", "西站");
        insertWaybill("YD0005", "2024-03-09", "东站", "<司机>");
        insertWaybill("YD0006", "2024-03-09", "东站", "北站");
        const GoodsCode g = buildGoodsCode(db(), {origin, destination, date, quantity, insured, pickup, receipt});
        QCOMPARE(g.code, code);
        QCOMPARE(g.batch, batch);
    }

    // Each save is "姓名|单位|地址|电话|手机"; each expected row adds "|频次".
    void frequentShippers_data()
    {
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("same party twice")
            << QStringList{"张三|东方公司|北京路1号|010-1|139", "张三|东方公司|北京路1号|010-1|139"}
            << QStringList{"张三|东方公司|北京路1号|010-1|139|2"};
        QTest::newRow("another address is another row")
            << QStringList{"张三|东方公司|北京路1号|010-1|139", "张三|东方公司|上海路2号|010-1|139"}
            << QStringList{"张三|东方公司|北京路1号|010-1|139|1", "张三|东方公司|上海路2号|010-1|139|1"};
        QTest::newRow("later use refreshes phone and mobile")
            << QStringList{"张三|东方公司|北京路1号|010-1|139", "张三|东方公司|北京路1号|010-2|"}
            << QStringList{"张三|东方公司|北京路1号|010-2||2"};
        QTest::newRow("blanks do not make a new party")
            << QStringList{"张三|东方公司|北京路1号||", " 张三 | 东方公司|北京路1号  ||"}
            << QStringList{"张三|东方公司|北京路1号|||2"};
        // A name that is empty or only blanks is not recorded, whatever else is filled in.
        QTest::newRow("a party without a name is not recorded")
            << QStringList{"||||", "  |东方公司|北京路1号|010-1|139", "张三||||"} << QStringList{"张三|||||1"};
        QTest::newRow("hostile texts")
            << QStringList{kHostile + "|" + kHostile + "|%||", kHostile + "|" + kHostile + "|%||", "x|y|z||"}
            << QStringList{kHostile + "|" + kHostile + "|%|||2", "x|y|z|||1"};
    }
    void frequentShippers()
    {
        QFETCH(QStringList, saves);
        QFETCH(QStringList, rows);
        for (const QString &s : saves)
            recordFrequentParty(PartySide::Shipper, partyOf(s));
        const RowSet r = local().query("select 姓名, 单位, 地址, 电话, 手机, 频次, 时间 from 常托运人表 order by ID");
        QCOMPARE(r.rows.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QStringList got;
            // Compares the first six columns as text; the seventh, the time, is only checked for
            // being set.
            for (int c = 0; c < 6; ++c)
                got << r.rows[i][c].toString();
            QCOMPARE(got.join(u'|'), rows[i]);
            QVERIFY(!r.rows[i][6].toString().isEmpty()); // time of the last use
        }
        QCOMPARE(count(local(), "select count(*) from 常收货人表"), 0);
    }

    void bothPartiesGoToTheirOwnLists()
    {
        // First party is the shipper, second the consignee: the same shipper twice gives one row
        // with 频次 2, two consignees give two rows.
        recordFrequentParties(partyOf("张三|东方公司|北京路1号|010-1|139"), partyOf("李四|西方公司|上海路2号|021-1|"));
        recordFrequentParties(partyOf("张三|东方公司|北京路1号|010-1|139"), partyOf("王五|南方公司|广州路3号||"));
        QCOMPARE(count(local(), "select count(*) from 常托运人表"), 1);
        QCOMPARE(count(local(), "select 频次 from 常托运人表"), 2);
        QCOMPARE(count(local(), "select count(*) from 常收货人表"), 2);
        QCOMPARE(count(local(), "select count(*) from 常收货人表 where 姓名=? and 频次=?", {"李四", 1}), 1);
    }

    void frequentListsOfferMostUsedFirst()
    {
        // Consignee uses: 乙 at 三路 three times, 乙 at 二路 twice, 甲 once.
        for (const char *p : {"甲|A公司|一路||131", "乙|B公司|二路|020-2|", "乙|B公司|二路|020-2|", "乙|B公司|三路|020-3|",
                              "乙|B公司|三路|020-3|", "乙|B公司|三路|020-3|"})
            recordFrequentParty(PartySide::Consignee, partyOf(QString::fromUtf8(p)));
        const QList<FrequentItem> items = frequentPartyItems(PartySide::Consignee);
        QStringList texts;
        for (const FrequentItem &i : items)
            texts << i.text;
        // Most used first; each item shows the name and the phone, or the mobile when the phone is
        // empty, as for 甲.
        QCOMPARE(texts, (QStringList{"乙,020-3", "乙,020-2", "甲,131"}));
        QVERIFY(frequentPartyItems(PartySide::Shipper).isEmpty());

        // items[2] is 甲; looking up its id on the shipper side, or id 0, must find nothing.
        const std::optional<Party> picked = frequentParty(PartySide::Consignee, items[2].id);
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QString("甲"));
        QCOMPARE(picked->company, QString("A公司"));
        QCOMPARE(picked->address, QString("一路"));
        QCOMPARE(picked->mobile, QString("131"));
        QVERIFY(!frequentParty(PartySide::Consignee, 0).has_value());
        QVERIFY(!frequentParty(PartySide::Shipper, items[2].id).has_value());

        QStringList addresses;
        // Name and company are trimmed before matching; 二路 comes before 三路 even though 三路 was used
        // more.
        for (const FrequentItem &a : frequentAddresses(PartySide::Consignee, " 乙", "B公司 "))
            addresses << a.text;
        QCOMPARE(addresses, (QStringList{"二路", "三路"}));
        // The quote-laden name is matched as a literal and finds no addresses.
        QVERIFY(frequentAddresses(PartySide::Consignee, "乙' or '1'='1", "B公司").isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(WaybillTablesTest)
#include "dbt_waybill_tables.moc"
