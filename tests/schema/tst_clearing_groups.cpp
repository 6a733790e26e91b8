#include "support/testmain.h"
#include "schema/schema.h"

#include <QHash>
#include <QSet>
#include <QTest>

// Every shared table must say which data-clearing group empties it, or that it
// is kept: a table added without a decision fails here.
class TstClearingGroups : public QObject
{
    Q_OBJECT

private slots:
    void everyTableNamesAGroup_data();
    void everyTableNamesAGroup();
    void namedTablesInTheirGroup_data();
    void namedTablesInTheirGroup();
    void countersBelongToTheirDocuments();
    void tableNamesAreUnique();
};

void TstClearingGroups::everyTableNamesAGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("keeps");
    for (const schema::Table &t : schema::sharedTables())
        QTest::newRow(qPrintable(t.name)) << t.clearing << t.clearingKeeps;
}

void TstClearingGroups::everyTableNamesAGroup()
{
    QFETCH(QString, group);
    QFETCH(QString, keeps);
    QVERIFY2(!group.isEmpty(), "the table names no clearing group: give it one, or .kept()");
    QVERIFY2(schema::clearingGroups().contains(group) || group == schema::keptGroup(),
             qPrintable(QStringLiteral("unknown clearing group \"%1\"").arg(group)));
    // A condition of rows left in place only means something on a cleared table.
    QVERIFY(keeps.isEmpty() || group != schema::keptGroup());
}

// The tables whose group is settled by name: the dialog's own lists, the
// accounts of orders that go with them, and what is never emptied. A table
// not (yet) in the schema is skipped; it gets checked when its area adds it.
void TstClearingGroups::namedTablesInTheirGroup_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("group");
    const QList<QPair<QString, QStringList>> groups{
        {"业务数据",
         {"万能查询2", "临时_库存表", "发货单", "发货单作废表", "发货清单", "委托单", "库存表", "收支作废", "收支表",
          "方案表", "单车报销", "货物信息", "货物流程", "车辆跟踪表", "配载清单", "委托单网点帐", "网点往来帐"}},
        {"车辆数据", {"车辆档案", "车辆加油"}},
        {"员工数据", {"人事变更", "员工档案", "员工表现"}},
        {"行政数据", {"会议记录", "公司制度", "合同", "客户咨询", "投诉处理表", "投诉档案", "理赔处理表", "理赔表"}},
        {"客户数据", {"同行", "同行联系人", "客户", "客户入帐", "客户联系人", "报价明细", "报价表"}},
        {"单据数据", {"发票入库", "发票库存", "发票支出", "支票入库", "支票库存", "支票接收", "支票支出"}},
        {"资料数据", {"ZL_线路", "报表页脚", "业务提成资料", "财务科目"}},
        {"系统数据", {"MAC", "MAC库", "操作日志", "登陆日志", "站内邮件"}},
        {"kept", {"Tab_User", "角色权限", "通用资料", "单位设置", "帐套信息", "系统设置", "单据资料", "万能查询表1"}},
    };
    for (const auto &g : groups)
        for (const QString &name : g.second)
            QTest::newRow(qPrintable(name)) << name << g.first;
}

void TstClearingGroups::namedTablesInTheirGroup()
{
    QFETCH(QString, table);
    QFETCH(QString, group);
    for (const schema::Table &t : schema::sharedTables())
        if (t.name == table) {
            QCOMPARE(t.clearing, group);
            return;
        }
    QSKIP("not in the schema yet");
}

// A counter goes back to 0 only with the table of its documents; resetting a
// number whose documents survive would propose numbers that still exist.
void TstClearingGroups::countersBelongToTheirDocuments()
{
    const QHash<QString, QString> owner{{"发货单", "发货单"},     {"委托单", "委托单"},     {"记帐凭证", "收支表"},
                                        {"报价表号", "报价表"}, {"投诉序号", "投诉档案"}};
    QSet<QString> seen;
    for (const schema::Table &t : schema::sharedTables()) {
        if (owner.values().contains(t.name))
            QCOMPARE(t.counter, owner.key(t.name));
        if (t.counter.isEmpty())
            continue;
        QVERIFY2(owner.contains(t.counter), qPrintable(t.name + QStringLiteral(": unknown counter ") + t.counter));
        QCOMPARE(owner.value(t.counter), t.name);
        QVERIFY(!seen.contains(t.counter));
        seen << t.counter;
    }
    QVERIFY(seen.contains(QStringLiteral("发货单")));
    QVERIFY(seen.contains(QStringLiteral("委托单")));
}

void TstClearingGroups::tableNamesAreUnique()
{
    QSet<QString> names;
    for (const schema::Table &t : schema::sharedTables()) {
        QVERIFY2(!names.contains(t.name.toLower()), qPrintable(t.name));
        names << t.name.toLower();
    }
}

HENGTU_APPLESS_TEST_MAIN(TstClearingGroups)
#include "tst_clearing_groups.moc"
