// The waybill entry form on a real database: what it offers when it opens, the
// lookups behind its fields, its money handlers, the save's refusals in their
// order, the rows a save writes in one transaction, and what a refused or
// failed save leaves behind (nothing).
#include "support/testenv.h"
#include "support/otherworkstation.h"
#include "support/halfdate.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "system/U_xz_xianl.h"
#include "system/U_xz_ywy.h"
#include "system/systemini.h"
#include "waybill/U_zhidan.h"
#include "waybill/zhidan_modify.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"
#include "waybill/freight.h"
#include "waybill/frequent.h"
#include "platform/os/routines.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>

using Setup = std::function<void(TF_zhidan *)>;
// Setup carries a lambda through QTest data rows. Declaring it as a metatype lets addColumn<Setup>
// and QFETCH store it and read it back.
Q_DECLARE_METATYPE(Setup)

namespace {

// fillValid types this into the consignee field. It mixes single and double quotes, an SQL comment
// marker, a semicolon, the LIKE wildcards, a backslash and a CJK character. The save tests then
// expect it unchanged in 发货单, 货物信息, 库存表 and the frequent-consignee table, so the stored text must
// be exactly what was typed.
const QString kHostile = QStringLiteral("O'Brien\"--; drop table 发货单;%_\\ 中");

// All checks against the shared tables go through this connection. The frequent-party tables are
// read through DM->ADOACC instead.
DbConnection &db() { return DM->ADOAccess; }
// Returns the first value of the query as an int. For a count query that is the number of matching
// rows, for example 0 right after init has emptied the waybill tables.
int count(const QString &sql, const QVariantList &p = {}) { return db().scalar(sql, p).toInt(); }

// Dates are compared as yyyy-MM-dd text, so this must match what the form fills in when it opens
// and what the save stores in the date columns.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Compares one stored value with what the test expects, by the expected type.
void compareValue(const QString &where, const QVariant &actual, const QVariant &expected)
{
    // The message is built once, before the type switch, so every branch reports the column and
    // both values the same way.
    const QString msg = QStringLiteral("%1: got '%2', want '%3'").arg(where, actual.toString(), expected.toString());
    // The expected value's type picks the comparison. Doubles must agree within 1e-9, so sums such
    // as 11.5 or 61.5 compare equal whatever arithmetic produced them. Ints compare as 64-bit
    // integers whatever the column holds. Everything else compares as text, which covers flags
    // stored as "0" or "1" and the dates.
    switch (expected.typeId()) {
    case QMetaType::Double:
        QVERIFY2(qAbs(actual.toDouble() - expected.toDouble()) < 1e-9, qPrintable(msg));
        break;
    case QMetaType::Int:
        QVERIFY2(actual.toLongLong() == expected.toLongLong(), qPrintable(msg));
        break;
    default:
        QVERIFY2(actual.toString() == expected.toString(), qPrintable(msg));
    }
}

using Expect = QList<QPair<QString, QVariant>>;

// Selects only the named columns of the rows carrying this 运单号 and requires exactly one such row.
// A second row written by a save fails here just as a missing one does. Values are then compared
// in the order the Expect list gives them.
void compareRow(const QString &table, const QString &number, const Expect &expect)
{
    QStringList cols;
    for (const auto &e : expect)
        cols << e.first;
    // The table and column names go into the statement text; only the number is bound as a
    // parameter.
    const RowSet rs = db().query(QStringLiteral("select %1 from %2 where 运单号=? ORDER BY ID").arg(cols.join(u','), table),
                                 {number});
    QCOMPARE(rs.rows.size(), 1);
    for (int i = 0; i < expect.size(); ++i)
        compareValue(table + u'.' + expect[i].first, rs.rows[0][i], expect[i].second);
}

// Everything a waybill is written from, in the fields a clerk types into.
void fillValid(TF_zhidan *f)
{
    f->mudz->setText(QStringLiteral("上海"));
    // 西站 was inserted by init with unit code AC and digit code 05, so the saved rows carry
    // Filiale2 AC and the goods code uses 05.
    f->mudwd->setCurrentText(QStringLiteral("西站"));
    f->yunssx->setCurrentText(QStringLiteral("三天"));
    f->Edit5->setText(QStringLiteral("张三"));
    f->Edit7->setText(QStringLiteral("广州五金"));
    f->Edit8->setText(QStringLiteral("广州路1号"));
    f->Edit11->setText(QStringLiteral("020-1111"));
    f->Edit6->setText(QStringLiteral("13900000001"));
    f->Edit13->setText(kHostile);
    f->Edit15->setText(QStringLiteral("上海机电"));
    f->Edit16->setText(QStringLiteral("上海路2号"));
    f->Edit19->setText(QStringLiteral("021-2222"));
    f->Edit14->setText(QStringLiteral("13900000002"));
    // Line 1 keeps the product, line 3 is rounded half to even; line 2 is empty.
    f->pinm[0]->setEditText(QStringLiteral("钢材"));
    f->baoz[0]->setEditText(QStringLiteral("纸箱"));
    f->jians[0]->setValue(10);
    f->zhongl[0]->setValue(2.5);
    f->feil[0]->setValue(3);
    f->Baojje[0]->setValue(10000);
    f->pinm[2]->setEditText(QStringLiteral("木材"));
    f->baoz[2]->setEditText(QStringLiteral("木箱"));
    f->jians[2]->setValue(2);
    f->zhongl[2]->setValue(1.5);
    f->feil[2]->setValue(3);
    // These fees go into the total. Commission yongj (6) and delivery fee paisf (4) are costs: the
    // stored profit is 61.5 − 6 − 4 = 51.5, and the stored 实际收入 is 61.5 − 6 = 55.5.
    f->songhf->setValue(10);
    f->quhf->setValue(5);
    f->baozf->setValue(3);
    f->fujf->setValue(2);
    f->fujsrx->setEditText(QStringLiteral("装卸费"));
    f->yongj->setValue(6);
    // The collected amount of 800 is stored as 代收货款 and as both of its balances, since nothing has
    // been collected or paid out yet.
    f->daisk->setValue(800);
    f->paisf->setValue(4);
    f->yewy->setText(QStringLiteral("王五"));
    f->beiz->setText(QStringLiteral("轻放"));
    f->jiesbz->setText(QStringLiteral("月底结"));
    f->CheckBox1->setChecked(true); // 现付 takes the whole total
}

} // namespace

// Runs each test against a fresh form opened by open() or openShown(), on one database environment
// kept for the whole run. The helpers read counts, log rows and counters straight from the tables,
// so every check looks at what was stored rather than at what the form shows.
class ZhidanTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owning the form here lets open() replace it and cleanup() destroy it between tests.
    // printOffered also resets it early, to see what the print dialog keeps afterwards.
    std::unique_ptr<TF_zhidan> form;

    TF_zhidan *open()
    {
        // The new form is built before the assignment destroys the previous one, so for a moment
        // two forms exist.
        form = std::make_unique<TF_zhidan>();
        // Messages shown while the form opens are dropped, so each test counts only what its own
        // actions show.
        Msg::clearShown();
        return form.get();
    }
    TF_zhidan *openShown()
    {
        TF_zhidan *f = open();
        f->show();
        // Tests that send keys or check focus need the form as the active window. If activation
        // times out, only a warning is logged and the test goes on.
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f))
            qWarning("form not active");
        return f;
    }
    // The form with the open drop-down over it, when HENGTU_GRAB_DIR names a folder.
    static void grab(QWidget *window, QWidget *drop, const QString &name)
    {
        // With the variable unset nothing is drawn or saved, so a normal run writes no images.
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        if (dir.isEmpty())
            return;
        // Both windows have screen geometry. The image spans their union, each is drawn at its
        // offset from the union's top-left corner, and the gray fill shows where neither window
        // lies.
        const QRect all = window->geometry().united(drop->geometry());
        QImage image(all.size(), QImage::Format_RGB32);
        image.fill(Qt::lightGray);
        QPainter p(&image);
        p.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
        const QPoint at = drop->geometry().topLeft() - all.topLeft();
        // The drop-down may have a shaped mask. Clipping to that mask, moved to the drop-down's
        // position, keeps pixels outside its shape from covering the form underneath.
        p.setClipRegion(drop->mask().translated(at));
        p.drawPixmap(at, drop->grab());
        p.end();
        QVERIFY(image.save(QDir(dir).filePath(name)));
    }
    static QString lookup(const char *category, const char *code, const char *name)
    {
        // The entry is stored with 停用 "0", so the form's lists offer it. The name is returned so
        // init can use the call inline.
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)",
                  {QString::fromUtf8(category), QString::fromUtf8(code), QString::fromUtf8(name), "0"});
        return QString::fromUtf8(name);
    }
    // The running number of the 发货单 document. init resets it to 0, a save that goes through raises
    // it by one, and any refused, duplicate or failed save must leave it unchanged.
    QString counter() { return db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {"发货单"}).toString(); }
    int frequency(const char *table, const QString &name)
    {
        // The table name goes into the statement text and the person's name is bound. A party that
        // was never recorded yields no value, which reads as 0.
        return DM->ADOACC.scalar(QStringLiteral("select 频次 from %1 where 姓名=?").arg(QString::fromUtf8(table)), {name})
            .toInt();
    }
    QStringList logRows()
    {
        QStringList out;
        // Each log row becomes "number|remark|action|window", oldest first. Opening and closing
        // the form log no number, so those rows begin with the separator.
        for (const auto &r : db().query("select 单据号码, 备注, 操作, 窗口名称 from 操作日志 ORDER BY ID").rows)
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join(u'|');
        return out;
    }
    int writtenRows()
    {
        // The sum of rows across the four tables a save writes. A refused or failed save must
        // leave it at 0; the conflict test expects 1, the row it inserted itself.
        return count("select count(*) from 发货单") + count("select count(*) from 发货清单")
               + count("select count(*) from 货物信息") + count("select count(*) from 货物流程");
    }
    // The head office as a fresh installation has it: no digit code, so the
    // first waybill is "000001".
    int stockRows(const QString &number) { return count("select count(*) from 库存表 where 运单号=?", {number}); }
    static QStringList shownTexts()
    {
        QStringList out;
        // Texts of all messages shown since the last clearShown, in order, so a whole dialogue can
        // be compared in one step.
        for (const Msg::Shown &m : Msg::shown())
            out << m.text;
        return out;
    }
    // Saves the filled form with 保存 and goes on to the next waybill; the saved number.
    QString saveAndGoOn(TF_zhidan *f)
    {
        // The number is read before the save, because going on to the next waybill puts a new
        // number in the field.
        const QString number = f->waybill->text();
        // The answers are Yes to the save question, No to printing and Yes to going on, so the
        // form stays open, emptied and numbered again.
        Msg::scriptAnswers({true, false, true});
        f->bbSave->trigger();
        // Cleared so the caller's checks see only the messages of their own actions.
        Msg::clearShown();
        return number;
    }
    int localParties()
    {
        // Counts both frequent-party tables. The refused, duplicate and failed saves expect 0
        // here, showing that parties are recorded only by a save that went through.
        return DM->ADOACC.scalar("select count(*) from 常托运人表").toInt()
               + DM->ADOACC.scalar("select count(*) from 常收货人表").toInt();
    }

private slots:
    // One database for the run; each test starts from the same branches,
    // lists and settings and from empty waybill tables.
    void initTestCase()
    {
        // One environment, with one database, serves all tests; init restores its contents before
        // each one.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        QDir(env->folder()).mkpath(QStringLiteral("rep/业务"));
        // The full-print template is copied into the run's folder at the path
        // TF_report::templatePath gives, so the print tests and grabEveryTab can load it.
        QFile::copy(qEnvironmentVariable("HENGTU_SOURCE_DIR") + QStringLiteral("/rep/业务/运单全打.rmf"),
                    TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单全打")));
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        // Settings are rewritten before every test because
        // openingWithoutSettingsLeavesDefaultsEmpty deletes SYSTEM.ini. The insurance rate is
        // written as a percent.
        SystemParams p;
        p.startStation = QStringLiteral("广州");
        p.insuranceRate = QStringLiteral("0.3"); // percent
        p.shippingMode = QStringLiteral("汽运");
        p.deliveryMode = QStringLiteral("送货");
        p.chargingBasis = QStringLiteral("按重量计费");
        QVERIFY(WriteSystemParams(env->folder(), p));
        // Every waybill table on both connections is emptied. Together with the counter reset
        // below, this makes each test's first number "000001" and lets row counts start from 0.
        for (const schema::Table &t : schema::waybillTables())
            db().exec(QStringLiteral("delete from %1").arg(t.name));
        for (const schema::Table &t : schema::waybillLocalTables())
            DM->ADOACC.exec(QStringLiteral("delete from %1").arg(t.name));
        db().exec("delete from 操作日志");
        db().exec("delete from ZL_线路");
        db().exec("update 单据资料 set 当前号码=0");
        // Only unit A survives, then AC and AB are inserted. Listed by code that gives A, AB, AC,
        // the order the opening test expects after "<司机>".
        db().exec("delete from 单位设置 where 单位编码<>?", {"A"});
        // All lookups except role definitions are removed and refilled: two goods, two packings,
        // two shipping modes, three pick-up modes, one time limit, one extra income and one extra
        // cost. goodsCodes and the list counts in the opening test depend on exactly these
        // entries.
        db().exec("delete from 通用资料 where 分类<>?", {"角色定义"});
        db().exec("insert into 单位设置 (单位编码, 单位名称, 数字码) values (?, ?, ?)", {"AC", "西站", "05"});
        db().exec("insert into 单位设置 (单位编码, 单位名称, 数字码) values (?, ?, ?)", {"AB", "东站", "02"});
        lookup("货物名称", "01", "钢材");
        lookup("货物名称", "02", "木材");
        lookup("包装方式", "01", "纸箱");
        lookup("包装方式", "02", "木箱");
        lookup("发货方式", "01", "汽运");
        lookup("发货方式", "02", "铁运");
        lookup("提货方式", "01", "自提");
        lookup("提货方式", "02", "送货");
        lookup("提货方式", "03", "门到门");
        lookup("运输时限", "01", "三天");
        lookup("附加收入", "01", "装卸费");
        lookup("附加成本", "01", "过路费");
        // The default rounding scheme is two decimals. The rounding test changes it per row, and
        // this line puts it back for the next test.
        FrmQdck->XiaoShu = QStringLiteral("2");
        Msg::clearShown();
        // An empty script, so no answers left from an earlier test carry into this one.
        Msg::scriptAnswers({});
    }
    void cleanup()
    {
        // Removes any dialog runner a print test installed, so it cannot affect the next test.
        Modal::setRunner({});
        form.reset();
        // The head office digit code is cleared, because the stock-in tests expect the first
        // number to be exactly "000001".
        db().exec("update 单位设置 set 数字码=NULL where 单位编码=?", {"A"});
        // Only the telephone test fills the customer tables.
        db().exec("delete from 客户联系人");
        db().exec("delete from 客户");
    }

    // --- Opening --------------------------------------------------------------------

    void openingTakesDefaultsListsAndANumber()
    {
        TF_zhidan *f = open();
        QCOMPARE(f->windowTitle(), QStringLiteral("发货开单"));
        QCOMPARE(f->EA->text(), QStringLiteral("0"));
        // The start station, the shipping and pick-up modes and the charging basis all come from
        // the SYSTEM.ini that init wrote.
        QCOMPARE(f->shifz->text(), QStringLiteral("广州"));
        QCOMPARE(f->tuoyfs->currentText(), QStringLiteral("汽运"));
        QCOMPARE(f->tisfs->currentText(), QStringLiteral("送货"));
        QCOMPARE(f->jiffs->currentText(), QStringLiteral("按重量计费"));
        // The 0.3 percent setting becomes a fraction on every line: 0.3 / 100 = 0.003.
        for (AmountEdit *r : f->Baoxfl)
            QCOMPARE(r->value(), 0.003);
        QCOMPARE(f->tydate->text(), today());
        QCOMPARE(f->zdDate->text(), today());
        QCOMPARE(f->zhidr->text(), FrmQdck->User_Name);
        QCOMPARE(f->shouhwd->text(), FrmQdck->Filiale1);
        QStringList branches;
        for (int i = 0; i < f->mudwd->count(); ++i)
            branches << f->mudwd->itemText(i);
        // "<司机>" first, then the branches by code.
        QCOMPARE(branches, (QStringList{"<司机>", "恒途物流", "东站", "西站"}));
        QCOMPARE(f->zzwd->count(), 3);
        QCOMPARE(f->pinm[2]->count(), 2);
        QCOMPARE(f->tisfs->findText(QStringLiteral("门到门")) >= 0, true);
        QVERIFY(!f->waybill->text().isEmpty());
        QCOMPARE(f->feiyzj->value(), 0.0);
        // A new form can be saved, while the buttons for stored waybills start disabled.
        QVERIFY(f->bbSave->isEnabled());
        QVERIFY(!f->bbDanju->isEnabled());
        QVERIFY(!f->ShenHe->isEnabled());
        // Opening logs one row with no number; reject() then logs the exit row after it.
        QCOMPARE(logRows(), (QStringList{"|打开窗口|打开|发货开单"}));
        f->reject();
        QCOMPARE(logRows().last(), QStringLiteral("|退出窗口|退出|发货开单"));
    }

    // The setting is a percent (SYSTEM.ini holds 0.3): a line takes it as the
    // fraction its premium multiplies by; a rate typed on the line is used as typed.
    void insuranceRateSettingIsAPercent()
    {
        TF_zhidan *f = open();
        // keyClicks is used instead of setValue so the same handlers run as when a clerk types:
        // 10000 × 0.003 = 30.
        QTest::keyClicks(f->Baojje[0], QStringLiteral("10000"));
        QCOMPARE(f->baoxf[0]->value(), 30.0);
        QTest::keyClicks(f->Baojje[1], QStringLiteral("10000"));
        f->Baoxfl[1]->selectAll();
        QTest::keyClicks(f->Baoxfl[1], QStringLiteral("0.005"));
        QCOMPARE(f->baoxf[1]->value(), 50.0);
        QCOMPARE(f->Baoxfl[2]->value(), 0.003);
    }

    void openingWithoutSettingsLeavesDefaultsEmpty()
    {
        // Without SYSTEM.ini every default stays empty; init writes the file again for the next
        // test.
        QFile::remove(QDir(env->folder()).filePath("SYSTEM.ini"));
        TF_zhidan *f = open();
        QCOMPARE(f->shifz->text(), QString());
        QCOMPARE(f->tisfs->currentText(), QString());
        QCOMPARE(f->Baoxfl[0]->value(), 0.0);
        // The save then asks for what is missing.
        fillValid(f);
        // Only the save question is answered (Yes); the refusal message follows it.
        Msg::scriptAnswers({true});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Refused);
        QCOMPARE(Msg::lastText(), QStringLiteral("注意：始发地不能为空！"));
    }

    // --- Lookups --------------------------------------------------------------------

    void routeCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("message");
        // Each row types into the destination and leaves it. A route code, or the destination name
        // of a route in use, fills both the destination and the route. A route out of use clears
        // both and shows a message. A place with no route keeps the typed text and the earlier
        // route.
        QTest::newRow("route code") << "SH" << "上海" << "华东线" << "";
        QTest::newRow("destination name") << "上海" << "上海" << "华东线" << "";
        QTest::newRow("route taken out of use") << "北京" << "" << "" << "该线路已经停用，请重新选择！";
        QTest::newRow("unknown place stays") << "苏州" << "苏州" << "旧线" << "";
    }
    void routeCheck()
    {
        QFETCH(QString, typed);
        // SH is in use and BJ has 停用 "1"; both are inserted again for every row.
        db().exec("insert into ZL_线路 (编码, 线路, 到达地, 停用) values (?, ?, ?, ?)", {"SH", "华东线", "上海", "0"});
        db().exec("insert into ZL_线路 (编码, 线路, 到达地, 停用) values (?, ?, ?, ?)", {"BJ", "华北线", "北京", "1"});
        TF_zhidan *f = open();
        // An earlier route is set so the unknown-place row can show that it is kept.
        f->xianl->setText(QStringLiteral("旧线"));
        f->mudz->setText(typed);
        f->mudzExit();
        QTEST(f->mudz->text(), "destination");
        QTEST(f->xianl->text(), "route");
        QFETCH(QString, message);
        QCOMPARE(Msg::lastText(), message);
    }

    void goodsCodes_data()
    {
        QTest::addColumn<bool>("packing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A code typed on the goods line becomes that goods name. A name is kept as it is. Text
        // matching neither, kHostile here, stays untouched. Packing codes resolve only on the
        // packing combo, so a goods name typed there stays as typed.
        QTest::newRow("goods code") << false << "02" << "木材";
        QTest::newRow("goods name") << false << "钢材" << "钢材";
        QTest::newRow("neither stays") << false << kHostile << kHostile;
        QTest::newRow("packing code") << true << "01" << "纸箱";
        QTest::newRow("goods code is no packing") << true << "钢材" << "钢材";
    }
    void goodsCodes()
    {
        QFETCH(bool, packing);
        QFETCH(QString, typed);
        TF_zhidan *f = open();
        // Index 1 is the second goods line.
        QComboBox *c = packing ? f->baoz[1] : f->pinm[1];
        c->setEditText(typed);
        // The flag decides the lookup: true uses 包装方式 codes, false uses 货物名称 codes.
        f->goodsCodeExit(1, packing);
        QTEST(c->currentText(), "shown");
    }

    void phoneLookup_data()
    {
        QTest::addColumn<bool>("consignee");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("fields"); // person, address, mobile, customer code
        // The customer is found by telephone on either side, and its first contact in insertion
        // order fills the person and the mobile. A customer without contacts puts its own name,
        // address and code in, leaving the mobile as it was. An unknown number changes nothing.
        QTest::newRow("shipper: the first contact") << false << "020-1234"
                                                    << QStringList{"李经理", "广州路1号", "13800000001", "C001"};
        QTest::newRow("consignee: the first contact") << true << "020-1234"
                                                      << QStringList{"李经理", "广州路1号", "13800000001", "C001"};
        QTest::newRow("customer without contacts") << false << "020-5678"
                                                   << QStringList{"深圳电子", "深圳路3号", "原手机", "C002"};
        // Contacts without a customer code belong to no customer found.
        QTest::newRow("no customer, no contact") << true << "999"
                                                 << QStringList{"原人", "原地址", "原手机", "原编码"};
    }
    void phoneLookup()
    {
        QFETCH(bool, consignee);
        QFETCH(QString, phone);
        QFETCH(QStringList, fields);
        // C001 has two contacts. The third contact has an empty customer code, so it belongs to
        // neither customer and is never offered.
        db().exec("insert into 客户 (客户编码, 客户名称, 客户地址, 电话) values (?, ?, ?, ?)", {"C001", "广州五金", "广州路1号", "020-1234"});
        db().exec("insert into 客户 (客户编码, 客户名称, 客户地址, 电话) values (?, ?, ?, ?)", {"C002", "深圳电子", "深圳路3号", "020-5678"});
        db().exec("insert into 客户联系人 (客户编码, 联系人, 手机) values (?, ?, ?)", {"C001", "李经理", "13800000001"});
        db().exec("insert into 客户联系人 (客户编码, 联系人, 手机) values (?, ?, ?)", {"C001", "王助理", "13800000002"});
        db().exec("insert into 客户联系人 (客户编码, 联系人, 手机) values (?, ?, ?)", {"", "无主", "13800000009"});
        TF_zhidan *f = open();
        TMHDropDownList *person = consignee ? f->Edit13 : f->Edit5;
        TMHDropDownList *address = consignee ? f->Edit16 : f->Edit8;
        QLineEdit *mobile = consignee ? f->Edit14 : f->Edit6;
        QLineEdit *code = consignee ? f->Edit20 : f->Edit12;
        person->setText("原人");
        address->setText("原地址");
        mobile->setText("原手机");
        code->setText("原编码");
        (consignee ? f->Edit19 : f->Edit11)->setText(phone);
        // The lookup runs as the telephone field is left, and reads the field for the side named
        // by the flag.
        f->phoneExit(consignee);
        QCOMPARE((QStringList{person->text(), address->text(), mobile->text(), code->text()}), fields);
        // The company field is not the lookup's.
        QCOMPARE((consignee ? f->Edit15 : f->Edit7)->text(), QString());
    }

    void frequentPartiesAreOfferedAndPicked()
    {
        // Recording the same party twice raises its count, so it is listed before the party
        // recorded once.
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "一号", "020-1", "139-1"});
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "二号", "020-2", ""});
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "二号", "020-2", ""});
        TF_zhidan *f = open();
        // Most used first; a party without a mobile is shown with its telephone.
        QCOMPARE(f->Edit5->Items().at(0).text, QStringLiteral("张三,020-2"));
        QCOMPARE(f->Edit5->Items().at(1).text, QStringLiteral("张三,139-1"));
        // A pick writes the Key; the change handler follows it.
        f->Edit5->setKey(f->Edit5->Items().at(1).key);
        // Picking the entry that has a mobile fills the name, company, address and mobile from
        // that record.
        QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
        QCOMPARE(f->Edit7->text(), QStringLiteral("五金"));
        QCOMPARE(f->Edit8->text(), QStringLiteral("一号"));
        QCOMPARE(f->Edit6->text(), QStringLiteral("139-1"));
        // Both addresses recorded for 张三 are offered in the address field's list.
        QCOMPARE(f->Edit8->Items().size(), 2);
        const int second = f->Edit8->Items().at(1).key;
        QCOMPARE(f->Edit8->Items().at(1).text, QStringLiteral("二号"));
        f->Edit8->setKey(second);
        // Picking the second address brings its telephone and empties the mobile, since that
        // record has none.
        QCOMPARE(f->Edit11->text(), QStringLiteral("020-2"));
        QCOMPARE(f->Edit6->text(), QString());
    }

    // The shipper edit as a clerk uses it: initials typed, Enter picks the
    // party and fills its fields; Tab keeps a new name as free text.
    void shipperPickedByInitials()
    {
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"李四", "电子", "深圳路", "0755-1", "13800000002"});
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "一号", "020-1", "13900000001"});
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "二号", "020-2", ""});
        TF_zhidan *f = openShown();
        f->Edit5->setFocus();
        // The first letter typed opens the drop-down; later keys go to the drop-down's own edit.
        QTest::keyClick(f->Edit5, Qt::Key_Z);
        TDropFM *d = f->Edit5->dropForm();
        QVERIFY(d);
        QTest::keyClick(d->edit, Qt::Key_S);
        // The initials "zs" match the two 张三 entries and not 李四's. The top row shows the mobile of
        // the entry with a mobile.
        QCOMPARE(d->edit->text(), QStringLiteral("zs"));
        QCOMPARE(d->rowCount(), 2);
        QCOMPARE(d->rowName(0), QStringLiteral("张三"));
        QCOMPARE(d->dxTreeList->model()->index(0, DropListModel::Data2).data().toString(), QStringLiteral("13900000001"));
        QVERIFY(d->codeColumnShown());
        grab(f, d, QStringLiteral("zhidan_shipper_dropdown.png"));
        // Enter takes the top row and closes the drop-down. processEvents lets the close and the
        // field updates finish before the checks.
        QTest::keyClick(d->edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!f->Edit5->dropForm());
        QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
        QCOMPARE(f->Edit7->text(), QStringLiteral("五金"));
        QCOMPARE(f->Edit8->text(), QStringLiteral("一号"));
        QCOMPARE(f->Edit11->text(), QStringLiteral("020-1"));
        QCOMPARE(f->Edit6->text(), QStringLiteral("13900000001"));
        QStringList addresses;
        for (const DropItem &a : f->Edit8->Items().list())
            addresses << a.text;
        QCOMPARE(addresses, (QStringList{"一号", "二号"}));
        // The Enter order goes on from the lookup edit.
        QCOMPARE(f->focusWidget(), f->Edit5);
        // With the drop-down closed, Enter in the lookup edit moves the focus along the form's
        // order.
        QTest::keyClick(f->Edit5, Qt::Key_Return);
        QCOMPARE(f->focusWidget(), f->Edit7);
        // The second address brings its telephone and mobile.
        f->Edit8->setFocus();
        QTest::keyClick(f->Edit8, Qt::Key_F4);
        QVERIFY(f->Edit8->dropForm());
        // F4 opens the list with no row highlighted, so the first Down selects row 0 and the
        // second selects row 1.
        QCOMPARE(f->Edit8->dropForm()->currentRow(), -1);
        QTest::keyClick(f->Edit8->dropForm()->edit, Qt::Key_Down); // the first row
        QTest::keyClick(f->Edit8->dropForm()->edit, Qt::Key_Down);
        QTest::keyClick(f->Edit8->dropForm()->edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(f->Edit8->text(), QStringLiteral("二号"));
        QCOMPARE(f->Edit11->text(), QStringLiteral("020-2"));
        QCOMPARE(f->Edit6->text(), QString());
    }

    void newShipperTypedIsRecordedAtSave()
    {
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "一号", "020-1", "13900000001"});
        TF_zhidan *f = openShown();
        fillValid(f);
        f->Edit5->setText(QString());
        f->Edit5->setFocus();
        QTest::keyClick(f->Edit5, Qt::Key_F4);
        TDropFM *d = f->Edit5->dropForm();
        QVERIFY(d);
        // keyClicks cannot produce Chinese characters, so the name is committed the way an input
        // method commits text.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("王新"));
        QApplication::sendEvent(d->edit, &typed);
        // No recorded party matches the new name, so the list is empty.
        QCOMPARE(d->rowCount(), 0);
        // Tab leaves the typed name as free text with key 0 and moves to the company field.
        QTest::keyClick(d->edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(f->Edit5->text(), QStringLiteral("王新"));
        QCOMPARE(f->Edit5->Key(), 0);
        // The typed company is kept: free text picks no party.
        QCOMPARE(f->Edit7->text(), QStringLiteral("广州五金"));
        QCOMPARE(f->focusWidget(), f->Edit7);
        // Yes to save, No to print, No to going on.
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // The save records the typed shipper with a count of 1.
        QCOMPARE(frequency("常托运人表", "王新"), 1);
        QCOMPARE(frequency("常托运人表", "张三"), 1); // not this waybill's shipper
    }

    void addClearsTheLookups()
    {
        waybill::recordFrequentParty(waybill::PartySide::Shipper, {"张三", "五金", "一号", "020-1", "13900000001"});
        waybill::recordFrequentParty(waybill::PartySide::Consignee, {"李四", "电子", "深圳路", "0755-1", "138"});
        TF_zhidan *f = open();
        // Picking both parties also fills their address lists, so the 添加 below has lists to empty.
        f->Edit5->setKey(f->Edit5->Items().at(0).key);
        f->Edit13->setKey(f->Edit13->Items().at(0).key);
        QCOMPARE(f->Edit16->text(), QStringLiteral("深圳路"));
        QCOMPARE(f->Edit8->Items().size(), 1);
        // 添加 starts a new waybill on the same form.
        f->TianJiaClick();
        for (TMHDropDownList *e : {f->Edit5, f->Edit8, f->Edit13, f->Edit16}) {
            QCOMPARE(e->text(), QString());
            QCOMPARE(e->Key(), 0);
        }
        QVERIFY(f->Edit8->Items().isEmpty());
        QVERIFY(f->Edit16->Items().isEmpty());
        // The party lists are offered again, and no party is filled back in.
        QCOMPARE(f->Edit5->Items().size(), 1);
        QCOMPARE(f->Edit13->Items().size(), 1);
        QCOMPARE(f->Edit7->text(), QString());
        QCOMPARE(f->Edit15->text(), QString());
    }

    // The pick lists write into the form by its global and its fields' names.
    void pickListsWriteIntoTheForm()
    {
        TF_zhidan *f = open();
        // The salesman pick list finds the open form by the name "F_zhidan". The lambda returns
        // the same value for any column it is asked for.
        QVERIFY(TF_xz_ywy::targets().write("F_zhidan", [](const QString &) { return QVariant("赵六"); }));
        QCOMPARE(f->yewy->text(), QStringLiteral("赵六"));
        const QHash<QString, QVariant> route{{"线路", "华东线"}, {"到达地", "上海"}};
        // The route pick list reads its columns by name: 线路 fills the route field and 到达地 fills
        // the destination.
        QVERIFY(TF_xz_xianl::targets().write("F_zhidan.mudz", [&](const QString &c) { return route.value(c); }));
        QCOMPARE(f->xianl->text(), QStringLiteral("华东线"));
        QCOMPARE(f->mudz->text(), QStringLiteral("上海"));
        QVERIFY(f->mudzButton->isEnabled());
    }

    void goodsCodeButton()
    {
        TF_zhidan *f = open();
        // A waybill already stored for the same date, receiving branch and destination branch,
        // which the goods code below must take into account.
        db().exec("insert into 发货单 (运单号, 托运日期, 收货网点, 目的网点) values (?, ?, ?, ?)",
                  {"OLD1", "2024-03-09", FrmQdck->Filiale1, "西站"});
        f->tydate->setText("2024-03-09");
        f->mudwd->setCurrentText("西站");
        f->jians[0]->setValue(4);
        f->jians[1]->setValue(6);
        f->Baojje[1]->setValue(100);
        f->tisfs->setCurrentText("门到门");
        f->huidCBox->setChecked(true);
        // The code contains 05, the digit code init gave 西站, then the date 20240309, then batch 2
        // with OLD1 already stored, and finally 10 pieces, which is 4 + 6.
        f->SeSkinButton10Click();
        QCOMPARE(f->huoh->text(), QStringLiteral("&*#0520240309-2-10"));
        QCOMPARE(f->pici->text(), QStringLiteral("2"));
    }

    // --- Money handlers -----------------------------------------------------------------

    void totalFollowsTheRoundingScheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("freight");
        QTest::addColumn<double>("total");
        QTest::newRow("two decimals") << "2" << 10.25 << 10.25;
        QTest::newRow("one decimal") << "1" << 10.25 << 10.3;
        QTest::newRow("half to even, down") << "5" << 102.5 << 102.0;
        QTest::newRow("half to even, up") << "5" << 103.5 << 104.0;
        QTest::newRow("fraction dropped") << "0" << 103.9 << 103.0;
        QTest::newRow("no scheme keeps the total") << "" << 55.0 << 0.0;
    }
    void totalFollowsTheRoundingScheme()
    {
        QFETCH(QString, scheme);
        QFETCH(double, freight);
        // The scheme is set before the form opens, so it applies from the first change.
        FrmQdck->XiaoShu = scheme;
        TF_zhidan *f = open();
        f->yunf[0]->setValue(freight);
        QTEST(f->feiyzj->value(), "total");
    }

    void lineFreightAndBillingMode()
    {
        TF_zhidan *f = open();
        // Charged by weight: 3 × 2.5 = 7.5, rounded half to even to 8.
        f->zhongl[1]->setValue(3);
        f->feil[1]->setValue(2.5);
        QCOMPARE(f->yunf[1]->value(), 8.0); // 7.5 to the even 8
        // A volume is entered but the charge is still by weight, so the new rate gives 3 × 3 = 9.
        f->tij[1]->setValue(2.5);
        f->feil[1]->setValue(3);
        QCOMPARE(f->yunf[1]->value(), 9.0);
        // Switching to by-volume recomputes 2.5 × 3 = 7.5 without rounding; the next change on
        // that line rounds it to 8.
        f->jiffs->setCurrentText(waybill::kByVolume);
        QCOMPARE(f->yunf[1]->value(), 7.5); // unrounded until line 2 changes
        f->jians[1]->setValue(1);
        QCOMPARE(f->yunf[1]->value(), 8.0);
        f->Baojje[0]->setValue(2500);
        QCOMPARE(f->baoxf[0]->value(), 8.0);
        QCOMPARE(f->xiaoj[0]->value(), 8.0);
        QCOMPARE(f->feiyzj->value(), 16.0);
        QCOMPARE(f->zongjs->text(), QStringLiteral("1"));
    }

    void paymentTicks()
    {
        TF_zhidan *f = open();
        f->yunf[0]->setValue(500);
        // Ticking 现付 alone fills it with the whole total.
        f->CheckBox1->setChecked(true);
        QCOMPARE(f->xianf->value(), 500.0);
        f->xianf->setValue(200);
        // Ticking 提付 gives it the remainder, 500 − 200 = 300. The payment text lists the ticked
        // modes.
        f->CheckBox2->setChecked(true);
        QCOMPARE(f->tif->value(), 300.0);
        QCOMPARE(f->fukfs->text(), QStringLiteral("现付,提付"));
        // Unticking 现付 zeroes and disables it but leaves 提付 at 300.
        f->CheckBox1->setChecked(false);
        QCOMPARE(f->xianf->value(), 0.0);
        QVERIFY(!f->xianf->isEnabled());
        QCOMPARE(f->tif->value(), 300.0);
        f->CheckBox1->setChecked(true);
        f->CheckBox3->setChecked(true);
        f->CheckBox4->setChecked(true);
        // 月结 was ticked after 提付 yet is listed before it, so the list follows a fixed order rather
        // than the order of ticking.
        QCOMPARE(f->fukfs->text(), QStringLiteral("现付,月结,提付,回结"));
    }

    void digitBoxesAndWords()
    {
        TF_zhidan *f = open();
        // The eight boxes hold the amount's digits with two decimals, from hundred-thousands down
        // to cents: 100005.00 gives 1,0,0,0,0,5,0,0 as capitals.
        f->yunf[0]->setValue(100005);
        const std::array<QString, 8> boxes{"壹", "零", "零", "零", "零", "伍", "零", "零"};
        QCOMPARE(f->digitBox, boxes);
        QCOMPARE(f->chibig->text(), AmountToChineseCapitals(100005));
        QVERIFY(Msg::shown().isEmpty());
        // One million is beyond the eight boxes. It shows a single notice and empties the boxes,
        // while the amount in words still follows it.
        f->yunf[0]->setValue(1000000);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Notice);
        QCOMPARE(Msg::lastText(), QStringLiteral("金额不能高于10万！"));
        // Out of range the boxes are empty, not the previous amount's.
        QCOMPARE(f->digitBox, (std::array<QString, 8>{}));
        QCOMPARE(f->chibig->text(), AmountToChineseCapitals(1000000));
        // The collected amount gets its own words, kept in Bigdaisk.
        f->daisk->setValue(12.3);
        QCOMPARE(f->Bigdaisk, AmountToChineseCapitals(12.3));
    }

    void profitAndFaceAmount()
    {
        TF_zhidan *f = open();
        f->yunf[0]->setValue(100);
        // Eight costs of 2 each: 100 − 8 × 2 = 84 profit.
        for (AmountEdit *c : {f->zhongzf, f->yongj, f->bendce, f->sijyf, f->bendpk, f->fujcb, f->fapse, f->paisf})
            c->setValue(2);
        QCOMPARE(f->maol->value(), 84.0);
        // The button shows the face amount and switches its own caption. The face amount starts at
        // the 100 total, and pressing again hides it.
        f->SpeedButton1Click();
        QVERIFY(f->danmzje->isVisibleTo(f));
        QCOMPARE(f->SpeedButton1->text(), QStringLiteral("单面总金额"));
        QCOMPARE(f->danmzje->value(), 100.0);
        f->SpeedButton1Click();
        QVERIFY(!f->danmzje->isVisibleTo(f));
        QCOMPARE(f->SpeedButton1->text(), QStringLiteral("运单总金额"));
    }

    void transferTick_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("ticked");
        // Only a real branch can deliver a transfer. The driver or no branch at all makes the tick
        // undo itself.
        QTest::newRow("a branch delivers") << "西站" << true;
        QTest::newRow("the driver delivers") << "<司机>" << false;
        QTest::newRow("no delivering branch") << "" << false;
    }
    void transferTick()
    {
        QFETCH(QString, branch);
        QFETCH(bool, ticked);
        TF_zhidan *f = open();
        // The destination has spaces around it; the transfer remark shows it trimmed.
        f->mudz->setText(" 上海 ");
        f->mudwd->setCurrentIndex(f->mudwd->findText(branch));
        // The tick fails with a message unless a real branch delivers, and then the transfer
        // branch stays disabled.
        f->zzcheck->setChecked(true);
        QCOMPARE(f->zzcheck->isChecked(), ticked);
        QCOMPARE(f->zzwd->isEnabled(), ticked);
        QCOMPARE(f->zzbz->text(), ticked ? QStringLiteral("中转：上海") : QString());
        QCOMPARE(Msg::lastText(), ticked ? QString() : QStringLiteral("注意：中转货物要求先选择提送网点且提送网点不能为<司机>。"));
        if (!ticked)
            return;
        // Unticking empties both the transfer branch and the remark.
        f->zzwd->setCurrentText("东站");
        f->zzcheck->setChecked(false);
        QVERIFY(!f->zzwd->isEnabled());
        QCOMPARE(f->zzwd->currentText(), QString());
        QCOMPARE(f->zzbz->text(), QString());
    }

    // A stored waybill is shown as stored: nothing recomputed while it goes in.
    void loadingKeepsStoredAmounts()
    {
        TF_zhidan *f = open();
        f->mudwd->setCurrentText("<司机>");
        // Between beginLoad and endLoad the handlers do not recompute. The freight keeps 7.5
        // instead of rounding to 8, the profit stays 1, and the transfer stays ticked even though
        // the driver delivers, which a typed tick would refuse.
        f->beginLoad();
        f->jians[1]->setValue(3);
        f->zhongl[1]->setValue(2.5);
        f->feil[1]->setValue(3);
        f->yunf[1]->setValue(7.5);
        f->feiyzj->setValue(7.5);
        f->maol->setValue(1);
        f->CheckBox2->setChecked(true);
        f->tif->setValue(7.5);
        f->zzcheck->setChecked(true);
        f->daisk->setValue(100);
        f->endLoad();
        QCOMPARE(f->yunf[1]->value(), 7.5);
        QCOMPARE(f->maol->value(), 1.0);
        QCOMPARE(f->tif->value(), 7.5);
        QVERIFY(f->tif->isEnabled());
        QVERIFY(f->zzcheck->isChecked());
        QVERIFY(f->zzwd->isEnabled());
        QVERIFY(Msg::shown().isEmpty());
        // After endLoad the words, the boxes and the piece count reflect the loaded values: 7.5
        // puts 柒 in the units box at index 5.
        QCOMPARE(f->chibig->text(), AmountToChineseCapitals(7.5));
        QCOMPARE(f->Bigdaisk, AmountToChineseCapitals(100));
        QCOMPARE(f->digitBox[5], QStringLiteral("柒"));
        QCOMPARE(f->zongjs->text(), QStringLiteral("3"));
    }

    void receiptRemarkFollowsTheTick()
    {
        TF_zhidan *f = open();
        // The receipt remark is enabled only while the receipt is ticked, and unticking also
        // empties it.
        QVERIFY(!f->huidbz->isEnabled());
        f->huidCBox->setChecked(true);
        f->huidbz->setText("签字盖章");
        f->huidCBox->setChecked(false);
        QVERIFY(!f->huidbz->isEnabled());
        QCOMPARE(f->huidbz->text(), QString());
    }

    void enterMovesAlong_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("number to date") << "waybill" << "tydate" << false;
        QTest::newRow("shipper lookup to company") << "Edit5" << "Edit7" << false;
        QTest::newRow("copies to goods") << "fpfs" << "pinm1" << false;
        QTest::newRow("goods name to packing") << "pinm1" << "baoz1" << false;
        QTest::newRow("line 1 to line 2") << "xiaoj1" << "pinm2" << false;
        QTest::newRow("line 3 to receipt") << "xiaoj3" << "huidCBox" << false;
        QTest::newRow("no receipt: to salesman") << "huidCBox" << "yewy" << false;
        QTest::newRow("receipt: to its remark") << "huidCBox" << "huidbz" << true;
        QTest::newRow("salesman to the fees tab") << "yewy" << "quhf" << false;
        QTest::newRow("remark back to number") << "beiz" << "waybill" << false;
        QTest::newRow("finance tab wraps") << "lingpry" << "bendce" << false;
    }
    void enterMovesAlong()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, receipt);
        TF_zhidan *f = openShown();
        f->huidCBox->setChecked(receipt);
        QWidget *w = f->findChild<QWidget *>(from);
        QVERIFY(w);
        // The widget's tab is brought to the front first, because a widget on a hidden tab cannot
        // take focus.
        for (int t = 0; t < f->tabs->count(); ++t)
            if (f->tabs->widget(t)->isAncestorOf(w))
                f->tabs->setCurrentIndex(t);
        w->setFocus();
        // In an editable combo the keys arrive through its line edit, so Enter is sent there.
        QWidget *target = qobject_cast<QComboBox *>(w) && static_cast<QComboBox *>(w)->lineEdit()
                              ? static_cast<QComboBox *>(w)->lineEdit()
                              : w;
        QTest::keyClick(target, Qt::Key_Return);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus->objectName().isEmpty() && focus->parentWidget())
            focus = focus->parentWidget(); // the line edit inside a combo
        QCOMPARE(focus->objectName(), to);
    }

    void calculatorMissingIsSaid()
    {
        // PATH points at an empty folder only for the call, so no calculator program is found. It
        // is restored before any check, so a failed comparison cannot leave it changed.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        TF_zhidan *f = open();
        f->bbjsqClick();
        qputenv("PATH", path);
        QCOMPARE(Msg::lastText(), QStringLiteral("本机没有安装计算器！"));
    }

    void areasNotBuiltStayDisabled()
    {
        TF_zhidan *f = open();
        // On a new form these buttons stay disabled, while the salesman pick and the calculator
        // can be used.
        for (QToolButton *b : f->customerButtons)
            QVERIFY(!b->isEnabled());
        QVERIFY(!f->printLabel->isEnabled());
        QVERIFY(f->yewyButton->isEnabled());
        QVERIFY(f->bbjsq->isEnabled());
    }

    // --- Save: refusals --------------------------------------------------------------------

    void refusals_data()
    {
        // Each row breaks a valid form in one way. It gives the refusal expected and the widget
        // that should hold the focus afterwards; an empty name skips the focus check.
        QTest::addColumn<Setup>("breakIt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Four required fields are emptied at once, yet only the number's message appears, which
        // fixes the number as the first check.
        QTest::newRow("number, before anything else") << Setup([](TF_zhidan *f) {
            f->waybill->clear();
            f->mudwd->setCurrentIndex(-1);
            f->shifz->clear();
            f->pinm[0]->setEditText("");
        }) << "注意：托运单号不能为空！" << "waybill";
        QTest::newRow("delivering branch") << Setup([](TF_zhidan *f) { f->mudwd->setCurrentIndex(-1); })
                                           << "注意：提送网点不能为空！" << "mudwd";
        QTest::newRow("departure") << Setup([](TF_zhidan *f) { f->shifz->setText("  "); }) << "注意：始发地不能为空！"
                                   << "shifz";
        QTest::newRow("destination") << Setup([](TF_zhidan *f) { f->mudz->clear(); }) << "注意：目的地不能为空！"
                                     << "mudz";
        QTest::newRow("pick-up mode") << Setup([](TF_zhidan *f) { f->tisfs->setCurrentIndex(-1); })
                                      << "注意：提货方式不能为空！" << "tisfs";
        QTest::newRow("transfer without its branch") << Setup([](TF_zhidan *f) { f->zzcheck->setChecked(true); })
                                                     << "注意：选择中转方式后中转网点不能为空！" << "";
        // 61.49 against the 61.5 total is one cent short.
        QTest::newRow("split short of the total") << Setup([](TF_zhidan *f) { f->xianf->setValue(61.49); })
                                                  << "注意：付费金额与总金额不匹配！" << "";
        // 现付 above the total leaves 提付 at 61.5 − 71.5 = −10.
        QTest::newRow("a payment part below 0") << Setup([](TF_zhidan *f) {
            f->xianf->setValue(f->feiyzj->value() + 10);
            f->CheckBox2->setChecked(true);
        }) << "注意：付费金额不能小于0！" << "";
        // A single space counts as no goods.
        QTest::newRow("no goods in line 1") << Setup([](TF_zhidan *f) { f->pinm[0]->setEditText(" "); })
                                            << "注意：必须输入一种货物！" << "pinm1";
        // With every amount zeroed the total is 0, and unticking 现付 leaves no payment mode at all.
        QTest::newRow("no payment mode") << Setup([](TF_zhidan *f) {
            for (AmountEdit *a : {f->yunf[0], f->yunf[2], f->baoxf[0], f->songhf, f->quhf, f->baozf, f->fujf})
                a->setValue(0);
            f->CheckBox1->setChecked(false);
        }) << "注意：请至少选择一种支付方式！" << "";
    }
    void refusals()
    {
        QFETCH(Setup, breakIt);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TF_zhidan *f = openShown();
        fillValid(f);
        f->waybill->setFocus();
        breakIt(f);
        // Cleared after breakIt, so the two messages counted are the save question and the
        // refusal.
        Msg::clearShown();
        Msg::scriptAnswers({true, false, false});
        // The counter is recorded so the test can show a refusal does not use up a number.
        const QString before = counter();
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Refused);
        QCOMPARE(Msg::shown().size(), 2);
        QCOMPARE(Msg::shown().last().text, message);
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        // After a refusal the error-check button's caption reads 错误检查.
        QCOMPARE(f->bbcuowu->text(), QStringLiteral("错误检查"));
        if (!focus.isEmpty()) {
            QWidget *w = QApplication::focusWidget();
            QVERIFY(w);
            if (w->objectName().isEmpty() && w->parentWidget())
                w = w->parentWidget();
            QCOMPARE(w->objectName(), focus);
        }
        QCOMPARE(writtenRows(), 0);
        QCOMPARE(localParties(), 0);
        QCOMPARE(counter(), before);
        // A refused save leaves the form open with its contents, for correcting.
        QVERIFY(f->isVisible());
    }

    // 托运日期 typed half-way or as a day that does not exist, then 保存
    // from the tool bar (the focus stays in the field) or after the focus
    // left it: refused, nothing written.
    void halfTypedDate_data() { unwholeDateRows(); }
    void halfTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        TF_zhidan *f = openShown();
        fillValid(f);
        // The date is typed incomplete or impossible, and then either left in the field or the
        // focus is moved to the destination, as the row says.
        typeHalfDate(f->tydate, typed, left, f->mudz);
        Msg::clearShown();
        Msg::scriptAnswers({true, false, false});
        const QString before = counter();
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Refused);
        // The save's question first, then the refusal.
        QCOMPARE(Msg::shown().last().text, DateEdit::formatMessage());
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        // The typed text is kept as it was and the focus returns to the date field for correcting.
        QCOMPARE(f->tydate->text(), typed);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->tydate));
        QCOMPARE(writtenRows(), 0);
        QCOMPARE(counter(), before);
    }

    // Every other command that reads 托运日期 refuses it as the save does:
    // the prints, the goods code, 重新取号 and 添加. Nothing is printed,
    // and the number, the code and the rest of the form stay as they were.
    void otherCommandsRefuseTheDate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        // Six commands times two dates, one incomplete and one that does not exist, give twelve
        // rows.
        for (const char *c : {"打印", "货运单全打", "货运单套打", "生成货物编号", "重新取号", "添加"})
            for (const QString &t : {QStringLiteral("2026-1"), QStringLiteral("2027-02-30")})
                QTest::addRow("%s, %s", c, qPrintable(t)) << QString::fromUtf8(c) << t;
    }
    void otherCommandsRefuseTheDate()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        TF_zhidan *f = openShown();
        fillValid(f);
        f->huoh->setText(QStringLiteral("HH-shown"));
        const QString number = f->waybill->text();
        int printed = 0;
        // Every dialog is rejected instead of shown. Those that are the print dialog are counted,
        // and the count must stay 0.
        Modal::setRunner([&](QDialog *d) {
            printed += d == F_report;
            return int(QDialog::Rejected);
        });
        typeHalfDate(f->tydate, typed, HalfDateLeft::InField, nullptr);
        Msg::clearShown();
        // Each command is started the way a clerk would start it, from its action or button; 套打
        // goes through PrintFormTemplate.
        const QHash<QString, std::function<void()>> run{
            {"打印", [f] { f->bbPrint->trigger(); }},
            {"货运单全打", [f] { f->printFull->trigger(); }},
            {"货运单套打", [f] { PrintFormTemplate(f); }},
            {"生成货物编号", [f] { f->SeSkinButton10->click(); }},
            {"重新取号", [f] { f->SeSkinButton3->click(); }},
            {"添加", [f] { f->TianJia->trigger(); }},
        };
        run.value(command)();
        QString why;
        // why receives the helper's explanation, which is shown when the check fails.
        QVERIFY2(halfDateRefused(f->tydate, typed, &why), qPrintable(why));
        QCOMPARE(printed, 0);
        QCOMPARE(f->waybill->text(), number);
        QCOMPARE(f->huoh->text(), QStringLiteral("HH-shown"));
        QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
        QCOMPARE(writtenRows(), 0);
    }

    void splitComparesToTheCent()
    {
        TF_zhidan *f = open();
        fillValid(f);
        // 0.1 + 0.2 is not 0.3 in binary; the check must not care.
        f->CheckBox1->setChecked(false);
        // The other amounts are zeroed so the total is exactly 0.3. Ticking 现付 again below refills
        // it from that total before it is overwritten.
        f->yunf[0]->setValue(0.3);
        for (AmountEdit *a : {f->yunf[2], f->baoxf[0], f->songhf, f->quhf, f->baozf, f->fujf})
            a->setValue(0);
        f->CheckBox1->setChecked(true);
        f->xianf->setValue(0.1);
        f->CheckBox2->setChecked(true);
        f->tif->setValue(0.2);
        // The error check passes and its caption says so, because 0.1 + 0.2 equals 0.3 once
        // compared to the cent.
        QVERIFY(f->bbcuowuClick());
        QCOMPARE(f->bbcuowu->text(), QStringLiteral("没有错误"));
    }

    void declinedSaveRunsNoCheck()
    {
        TF_zhidan *f = open();
        f->waybill->clear();
        // No to the save question stops before any check, even though the cleared number would be
        // refused.
        Msg::scriptAnswers({false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Declined);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, QStringLiteral("注意：是否录入此运单？"));
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示"));
    }

    void storedModesDoNotSave_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("stored, editable") << int(TF_zhidan::Mode::StoredEditable);
        QTest::newRow("stored, read-only") << int(TF_zhidan::Mode::StoredReadOnly);
    }
    void storedModesDoNotSave()
    {
        QFETCH(int, mode);
        TF_zhidan *f = open();
        fillValid(f);
        // Both stored modes disable the save button. Calling the handler anyway returns NotNewMode
        // and asks nothing.
        f->setMode(TF_zhidan::Mode(mode));
        QCOMPARE(f->EA->text(), QStringLiteral("1"));
        QVERIFY(!f->bbSave->isEnabled());
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::NotNewMode);
        QVERIFY(Msg::shown().isEmpty());
        QCOMPARE(writtenRows(), 0);
    }

    // --- Save: the rows ---------------------------------------------------------------------

    void savedWaybillRows()
    {
        TF_zhidan *f = open();
        fillValid(f);
        // The receipt tick and its remark are stored as 要求回单 "1" and as 回单备注.
        f->huidCBox->setChecked(true);
        f->huidbz->setText("签字盖章");
        f->bendpk->setValue(5); // not stored at insert: left out of the stored profit
        // The face amount is shown and set to 70, which is stored as 单面总金额 separately from the
        // 61.5 total.
        f->SpeedButton1Click();
        f->danmzje->setValue(70);
        // Two delivery copies, stored as 送货单份数.
        f->shdfs->setValue(2);
        const QString number = f->waybill->text();
        f->huoh->setText("HH-1");
        QCOMPARE(f->feiyzj->value(), 61.5);
        const QString before = counter();
        Msg::scriptAnswers({true, false, false});
        // No to going on closes the form after the save.
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        QVERIFY(!f->isVisible());

        // The sums come from fillValid. 12 pieces and 4 weight; freight 11.5 = 7.5 + 4; total
        // 61.5. 实际收入 55.5 is the total less the 6 commission, and the profit is the total less
        // commission and the 4 delivery fee. 现付 takes the whole 61.5, so 提付 is 0. The commission
        // and both collection balances start at their full amounts.
        compareRow("发货单", number,
                   {{"货物编号", "HH-1"}, {"单据类型", "发货单"}, {"单据状态", "在始发仓"}, {"网点编号", "A"},
                    {"网点名称", FrmQdck->Filiale1}, {"始发站", "广州"}, {"收货网点", FrmQdck->Filiale1},
                    {"目的站", "上海"}, {"目的网点", "西站"}, {"提送网点", "西站"}, {"托运方式", "汽运"},
                    {"托运日期", today()}, {"文本日期", today()}, {"发货人", "张三"}, {"发货手机", "13900000001"},
                    {"发货地址", "广州路1号"}, {"收货人", kHostile}, {"收货电话", "021-2222"}, {"发货客户编号", ""},
                    {"品名", "钢材,木材"}, {"包装", "纸箱,木箱"}, {"总数量", 12.0}, {"已发数量", 0.0},
                    {"库存数量", 12.0}, {"总重量", 4.0}, {"单价", 3.0}, {"总运费", 11.5}, {"保险金额", 10000.0},
                    {"保险费", 30.0}, {"包装费", 3.0}, {"送货费", 10.0}, {"取货费", 5.0}, {"附加项", "装卸费"},
                    {"附加费", 2.0}, {"运单总金额", 61.5}, {"单面总金额", 70.0}, {"实际收入", 55.5},
                    {"计费方式", "按重量计费"}, {"付款方式", "现付"}, {"提货方式", "送货"}, {"现付标志", 1},
                    {"月结标志", 0}, {"提付标志", 0}, {"现付", 61.5}, {"提付", 0.0}, {"派送费", 4.0},
                    {"本单赔款", 0.0}, {"本单毛利", 61.5 - 6 - 4}, {"结算备注", "月底结"}, {"业务备注", "轻放"},
                    {"一般备注", ""}, {"业务员", "王五"}, {"运输时限", "三天"}, {"送货单份数", 2},
                    {"签收标志", "0"}, {"要求回单", "1"}, {"回单备注", "签字盖章"}, {"中转标识", "0"},
                    {"中转网点", ""}, {"已回单", 0}, {"已审核", 0}, {"佣金", 6.0}, {"佣金余额", 6.0},
                    {"佣金核销标志", "未核销"}, {"提成核销标志", "未核销"}, {"赔款核销标志", "未核销"},
                    {"代收货款", 800.0}, {"货款收款余额", 800.0}, {"货款放款余额", 800.0}, {"货款收款核销", "未核销"},
                    {"货款放款核销", "未核销"}, {"制单人", FrmQdck->User_Name}, {"制单日期", today()},
                    {"是否交帐", "0"}, {"赔款标志", "0"}, {"Filiale1", "A"}, {"Filiale1N", FrmQdck->Filiale1},
                    {"Filiale2", "AC"}, {"Filiale2N", "西站"}});
        // The save time is stored as a timestamp beginning with today's date.
        QVERIFY(db().scalar("select 制单时间 from 发货单 where 运单号=?", {number}).toString().startsWith(today()));

        // Lines 1 and 3, in the order written.
        const RowSet lines = db().query("select 货号, 品名, 包装, 数量, 重量, 单价, 运费, 保额, 保价费 from 发货清单 "
                                        "where 运单号=? ORDER BY ID", {number});
        QCOMPARE(lines.rows.size(), 2);
        const QList<QVariantList> wanted{{"HH-1", "钢材", "纸箱", 10.0, 2.5, 3.0, 7.5, 10000.0, 30.0},
                                         {"HH-1", "木材", "木箱", 2.0, 1.5, 3.0, 4.0, 0.0, 0.0}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < wanted[r].size(); ++c)
                compareValue(QStringLiteral("发货清单 %1/%2").arg(r).arg(c), lines.rows[r][c], wanted[r][c]);

        // The cargo record takes the receiving branch A and the destination branch AC with their
        // names, and the same sums as the waybill.
        compareRow("货物信息", number,
                   {{"货物编号", "HH-1"}, {"状态", "在始发仓"}, {"始发网点编号", "A"}, {"始发网点", FrmQdck->Filiale1},
                    {"始发站", "广州"}, {"目的站", "上海"}, {"目的网点编号", "AC"}, {"目的网点", "西站"},
                    {"托运方式", "汽运"}, {"提货方式", "送货"}, {"发货人", "张三"}, {"收货人", kHostile},
                    {"受理日期", today()}, {"品名", "钢材,木材"}, {"包装", "纸箱,木箱"}, {"件数", 12.0},
                    {"重量", 4.0}, {"体积", 0.0}, {"送货网点", "西站"}});
        // One event row records arrival at the receiving branch.
        compareRow("货物流程", number,
                   {{"货物编号", "HH-1"}, {"状态", "在始发仓"}, {"日期", today()},
                    {"流程", QStringLiteral("到达") + FrmQdck->Filiale1}, {"操作员", FrmQdck->User_Name}});
        // One number was used up, the log holds the new-waybill row, each party was recorded once,
        // and the form's exit comes last.
        QCOMPARE(counter().toInt(), before.toInt() + 1);
        QVERIFY(logRows().contains(number + QStringLiteral("|新增运单|新增|发货开单")));
        QCOMPARE(frequency("常托运人表", "张三"), 1);
        QCOMPARE(frequency("常收货人表", kHostile), 1);
        QCOMPARE(logRows().last(), QStringLiteral("|退出窗口|退出|发货开单"));
    }

    // The log row belongs to the save: when it cannot be written, nothing is.
    void failedLogLeavesNoWaybill()
    {
        TF_zhidan *f = open();
        fillValid(f);
        const QString number = f->waybill->text();
        const QString before = counter();
        // Inserts into 操作日志 are made to fail, so the save's own log row cannot be written.
        InjectFailure(db(), "操作日志", "INSERT");
        Msg::scriptAnswers({true, false, false});
        const TF_zhidan::SaveResult r = f->bbSaveClick();
        // The failure is removed before any check, so a failing comparison cannot leave the table
        // broken for later tests.
        RemoveFailure(db(), "操作日志");
        QCOMPARE(r, TF_zhidan::SaveResult::Failed);
        // The database's own error text reaches the clerk.
        QVERIFY(Msg::lastText().contains("injected failure"));
        QStringList counts;
        for (const char *t : {"发货单", "发货清单", "货物信息", "货物流程"})
            counts << QString::fromUtf8(t) + db().scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(t))).toString();
        QCOMPARE(counts.join(u' '), QStringLiteral("发货单0 发货清单0 货物信息0 货物流程0"));
        QCOMPARE(counter(), before);
        // The same waybill saves once the log can be written.
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        QCOMPARE(db().scalar("select count(*) from 操作日志 where 单据号码=? and 备注=?", {number, "新增运单"}).toInt(), 1);
    }

    // Text no database stores (a pasted NUL) is refused before any statement.
    void unstorableTextIsRefused()
    {
        TF_zhidan *f = open();
        fillValid(f);
        // Five UTF-16 units with a NUL in the middle. Only the end of the message is checked.
        f->Edit7->setText(QString::fromUtf16(u"广州\u0000五金", 5));
        Msg::scriptAnswers({true});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Refused);
        QVERIFY(Msg::lastText().endsWith(QStringLiteral("输入内容含有无效字符！")));
        QCOMPARE(db().scalar("select count(*) from 发货单").toInt(), 0);
    }

    void freightReceipt_data()
    {
        QTest::addColumn<Setup>("pay");
        QTest::addColumn<Expect>("columns");
        // Paying the whole now settles the receivable at once, in the user's name and dated today.
        // Paying 20 now leaves 61.5 − 20 = 41.5 owed as 提付 and a partly settled receivable. Paying
        // by 月结 receives nothing and leaves all 61.5 owed.
        QTest::newRow("paid now, whole") << Setup([](TF_zhidan *) {})
            << Expect{{"已收运费", 61.5}, {"应收余额", 0.0}, {"核销标志", "已核销"}, {"核销备注", "收货开单现付"},
                      {"核销人", "@user"}, {"收款日期", today()}, {"运单核销标志", "1"}, {"现付标志", 1},
                      {"提付标志", 0}};
        QTest::newRow("paid now, part") << Setup([](TF_zhidan *f) {
            f->xianf->setValue(20);
            f->CheckBox2->setChecked(true);
        }) << Expect{{"已收运费", 20.0}, {"应收余额", 41.5}, {"核销标志", "部分核销"}, {"核销备注", "收货开单现付"},
                     {"运单核销标志", "0"}, {"现付标志", 1}, {"提付标志", 1}, {"提付", 41.5}, {"付款方式", "现付,提付"}};
        QTest::newRow("paid later") << Setup([](TF_zhidan *f) {
            f->CheckBox1->setChecked(false);
            f->CheckBox4->setChecked(true);
        }) << Expect{{"已收运费", 0.0}, {"应收余额", 61.5}, {"核销标志", "未核销"}, {"核销备注", ""},
                     {"核销人", ""}, {"收款日期", ""}, {"运单核销标志", "0"}, {"现付标志", 0}, {"月结标志", 1},
                     {"月结", 61.5}, {"付款方式", "月结"}};
    }
    void freightReceipt()
    {
        QFETCH(Setup, pay);
        QFETCH(Expect, columns);
        // The token "@user" is swapped for FrmQdck->User_Name before comparing, because the data
        // row holds only text.
        for (auto &c : columns)
            if (c.second == QVariant(QStringLiteral("@user")))
                c.second = FrmQdck->User_Name;
        TF_zhidan *f = open();
        fillValid(f);
        pay(f);
        const QString number = f->waybill->text();
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        compareRow("发货单", number, columns);
    }

    void transferIsStored()
    {
        TF_zhidan *f = open();
        fillValid(f);
        // The transfer branch 东站 is stored with its unit code AB, and the remark carries the
        // destination.
        f->zzcheck->setChecked(true);
        f->zzwd->setCurrentText("东站");
        const QString number = f->waybill->text();
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        compareRow("发货单", number,
                   {{"中转标识", "1"}, {"中转网点", "东站"}, {"中转编号", "AB"}, {"中转备注", "中转：上海"}});
    }

    void nextWaybillStartsAfresh()
    {
        TF_zhidan *f = open();
        fillValid(f);
        // A customer code is typed so the test can show that going on empties it.
        f->Edit12->setText("C001");
        f->SpeedButton1Click();
        f->danmzje->setValue(70);
        f->tydate->setText("2024-05-06");
        const QString first = f->waybill->text();
        // Yes to going on keeps the form open for the next waybill.
        Msg::scriptAnswers({true, false, true});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // Emptied and numbered again; the day's defaults stay.
        QVERIFY(!f->waybill->text().isEmpty());
        QVERIFY(f->waybill->text() != first);
        QCOMPARE(f->EA->text(), QStringLiteral("0"));
        QVERIFY(f->bbSave->isEnabled());
        for (const QString &text : {f->Edit5->text(), f->mudz->text(), f->pinm[0]->currentText(),
                                    f->mudwd->currentText(), f->Edit12->text()})
            QCOMPARE(text, QString());
        QCOMPARE(f->feiyzj->value(), 0.0);
        QCOMPARE(f->danmzje->value(), 0.0);
        QVERIFY(!f->CheckBox1->isChecked());
        // The typed shipping date and the defaults from the settings survive going on.
        QCOMPARE(f->tydate->text(), QStringLiteral("2024-05-06"));
        QCOMPARE(f->shifz->text(), QStringLiteral("广州"));
        QCOMPARE(f->tisfs->currentText(), QStringLiteral("送货"));
        QCOMPARE(f->Baoxfl[2]->value(), 0.003);
        // The shipper just saved is now offered in the list, shown with its mobile.
        QCOMPARE(f->Edit5->Items().at(0).text, QStringLiteral("张三,13900000001"));

        // The driver delivers the second one: no branch code is carried over.
        fillValid(f);
        // With the driver delivering, no branch code is stored for the destination.
        f->mudwd->setCurrentText("<司机>");
        const QString second = f->waybill->text();
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // The face amount was emptied by going on and not entered again; the stored 单面总金额 is 61.5,
        // equal to the total. The shipping date is the one kept from the first waybill.
        compareRow("发货单", second,
                   {{"Filiale2", ""}, {"Filiale2N", "<司机>"}, {"目的网点", "<司机>"}, {"发货客户编号", ""},
                    {"单面总金额", 61.5}, {"托运日期", "2024-05-06"}});
        compareRow("货物信息", second, {{"目的网点编号", ""}});
        // 张三 has now been saved twice.
        QCOMPARE(frequency("常托运人表", "张三"), 2);
    }

    // A waybill without a shipper's (or consignee's) name adds no empty choice to that list.
    void namelessPartyIsNotRemembered_data()
    {
        QTest::addColumn<bool>("consigneeNameless");
        QTest::newRow("no shipper name") << false;
        QTest::newRow("no consignee name") << true;
    }
    void namelessPartyIsNotRemembered()
    {
        QFETCH(bool, consigneeNameless);
        TF_zhidan *f = open();
        fillValid(f);
        (consigneeNameless ? f->Edit13 : f->Edit5)->setText(QStringLiteral("  "));
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // Only the side that has a name is recorded, with a count of 1.
        QCOMPARE(DM->ADOACC.scalar("select count(*) from 常托运人表").toInt(), consigneeNameless ? 1 : 0);
        QCOMPARE(DM->ADOACC.scalar("select count(*) from 常收货人表").toInt(), consigneeNameless ? 0 : 1);
        QCOMPARE(frequency(consigneeNameless ? "常托运人表" : "常收货人表", consigneeNameless ? "张三" : kHostile), 1);
    }

    void printOffered()
    {
        // The check reads the printed PDF back as text, which needs pdftotext.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        TF_zhidan *f = open();
        fillValid(f);
        const QString number = f->waybill->text();
        const QString pdf = QDir(env->folder()).filePath("waybill.pdf");
        int shown = 0;
        // The print dialog is not shown. Its report is printed to a PDF and its preview button is
        // clicked, which writes the preview log row, and then it is rejected.
        Modal::setRunner([&](QDialog *d) -> int {
            if (d == F_report) {
                ++shown;
                F_report->report().printToPdf(pdf);
                F_report->previewButton()->click();
            }
            return QDialog::Rejected;
        });
        // Yes to save, Yes to print, No to going on.
        Msg::scriptAnswers({true, true, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        QCOMPARE(shown, 1);
        QVERIFY(logRows().contains(number + QStringLiteral("|报表名称:托运单全打|预览|发货开单")));
        // pdftotext writes the laid-out text to standard output. The waybill must show its number,
        // goods, the consignee company, 61.5 in words and as 61.50, and 陆, the tens digit of 61.5.
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished();
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &s : {number, QStringLiteral("钢材"), QStringLiteral("上海机电"), AmountToChineseCapitals(61.5),
                                 QStringLiteral("61.50"), QStringLiteral("陆")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + text));
        // The print dialog does not keep a model that goes with the form.
        form.reset();
        // Once the form is destroyed, the print dialog holds no data source 1.
        QVERIFY(!F_report->report().dataSource(1));
    }

    // --- Save: conflicts and failures leave nothing ------------------------------------

    void conflicts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // The number is already taken before the save, either by a waybill or by a leftover cargo
        // record. Each case gives its own duplicate message.
        QTest::newRow("number already a waybill") << "发货单" << "运单号重复！";
        QTest::newRow("cargo record left over") << "货物信息" << "货物信息表运单号重复！";
    }
    void conflicts()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        TF_zhidan *f = open();
        fillValid(f);
        const QString number = f->waybill->text();
        // A row that holds only the number is enough to make it taken.
        db().exec(QStringLiteral("insert into %1 (运单号) values (?)").arg(table), {number});
        const QString before = counter();
        // Every answer is Yes, yet no question may follow the duplicate refusal.
        Msg::scriptAnswers({true, true, true});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Duplicate);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));
        QCOMPARE(writtenRows(), 1); // only the row that was there
        QCOMPARE(counter(), before);
        QCOMPARE(localParties(), 0);
        QVERIFY(!logRows().join(u'\n').contains(QStringLiteral("新增运单")));
        // The form keeps its contents for another number.
        QCOMPARE(f->waybill->text(), number);
        QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
    }

    void failureMidSaveLeavesNothing()
    {
        TF_zhidan *f = open();
        fillValid(f);
        const QString before = counter();
        // The event table gone: the save fails after the waybill, its lines and its cargo record.
        db().exec("ALTER TABLE 货物流程 RENAME TO 货物流程_gone");
        // All Yes, so the save reaches its writes.
        Msg::scriptAnswers({true, true, true});
        const TF_zhidan::SaveResult r = f->bbSaveClick();
        // The table is renamed back before any check, so a failed comparison cannot leave it
        // missing for later tests.
        db().exec("ALTER TABLE 货物流程_gone RENAME TO 货物流程");
        QCOMPARE(r, TF_zhidan::SaveResult::Failed);
        // The failure is shown as an error.
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        QCOMPARE(writtenRows(), 0);
        QCOMPARE(counter(), before);
        QCOMPARE(localParties(), 0);
        QVERIFY(!logRows().join(u'\n').contains(QStringLiteral("新增运单")));
        // Once the table is back the same form saves.
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // One event row now exists, showing the table takes writes again.
        QCOMPARE(count("select count(*) from 货物流程"), 1);
    }

    // --- 入库 from the new form ----------------------------------------------------------

    // An unsaved waybill is stocked in only through its save: No writes
    // nothing; Yes runs the save's questions and checks and writes the stock
    // row with the waybill, or neither when the save is refused.
    void stockInOfAnUnsavedWaybill_data()
    {
        QTest::addColumn<Setup>("prepare");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("waybills");
        QTest::addColumn<bool>("stocked");
        const QString ask = QStringLiteral("运单尚未保存，是否保存并入库？");
        const QString save = QStringLiteral("注意：是否录入此运单？");
        const Setup none = [](TF_zhidan *) {};
        // No stops at the first question. Yes then No stops at the save question. A refusing check
        // and a number saved elsewhere meanwhile stop with their messages. A plain Yes goes on to
        // stocking, the print question and the go-on question.
        QTest::newRow("No") << none << QList<bool>{false} << QStringList{ask} << 0 << false;
        QTest::newRow("Yes, then No to the save") << none << QList<bool>{true, false} << QStringList{ask, save} << 0
                                                   << false;
        QTest::newRow("Yes, a check refuses")
            << Setup([](TF_zhidan *f) { f->mudwd->setCurrentIndex(-1); }) << QList<bool>{true, true}
            << QStringList{ask, save, "注意：提送网点不能为空！"} << 0 << false;
        // Another workstation saved the number meanwhile: its waybill is not stocked in.
        QTest::newRow("Yes, the number taken")
            << Setup([](TF_zhidan *f) { db().exec("insert into 发货单 (运单号) values (?)", {f->waybill->text()}); })
            << QList<bool>{true, true} << QStringList{ask, save, "运单号重复！"} << 1 << false;
        QTest::newRow("Yes") << none << QList<bool>{true, true, false, false, false}
                             << QStringList{ask, save, "入库成功！", "录入成功，是否打印发货单？", "是否继续录入下一单？"}
                             << 1 << true;
    }
    void stockInOfAnUnsavedWaybill()
    {
        QFETCH(Setup, prepare);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(int, waybills);
        QFETCH(bool, stocked);
        TF_zhidan *f = openShown();
        fillValid(f);
        prepare(f);
        const QString number = f->waybill->text();
        // "000001" because init reset the counter and cleanup cleared the head office digit code.
        QCOMPARE(number, QStringLiteral("000001"));
        const QString before = counter();
        QVERIFY(f->CaiWu->isEnabled());
        Msg::clearShown();
        Msg::scriptAnswers(answers);
        // The 入库 action on a form whose waybill is not yet saved.
        f->CaiWu->trigger();
        QCOMPARE(shownTexts(), asked);
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示"));
        // The first question shows no icon.
        QCOMPARE(Msg::shown().first().icon, Msg::Icon::None);
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {number}), waybills);
        QCOMPARE(count("select count(*) from 库存表"), int(stocked));
        // The counter rises only when the waybill is stocked.
        QCOMPARE(counter().toInt(), before.toInt() + int(stocked));
        // A stocked waybill closes the form after No to going on; the other paths leave it open.
        QCOMPARE(f->isVisible(), !stocked);
        if (!stocked) {
            // Apart from the row inserted by the number-taken case, nothing was written.
            QCOMPARE(writtenRows(), waybills);
            QVERIFY(!logRows().join(u'\n').contains(QStringLiteral("新增运单")));
            return;
        }
        // The stock-in success message has the information icon.
        QCOMPARE(Msg::shown().at(2).icon, Msg::Icon::Information);
        // The stock row copies the waybill's type, status, branches, consignee, goods, quantities,
        // total and collected amount.
        compareRow("库存表", number,
                   {{"单据类型", "发货单"}, {"单据状态", "在始发仓"}, {"网点编号", "A"}, {"Filiale1", "A"},
                    {"Filiale2", "AC"}, {"目的网点", "西站"}, {"收货人", kHostile}, {"品名", "钢材,木材"},
                    {"总数量", 12.0}, {"库存数量", 12.0}, {"已发数量", 0.0}, {"运单总金额", 61.5}, {"代收货款", 800.0}});
        compareRow("发货单", number, {{"单据状态", "在始发仓"}, {"库存数量", 12.0}});
        QCOMPARE(count("select count(*) from 货物流程 where 运单号=?", {number}), 1);
        QVERIFY(logRows().contains(number + QStringLiteral("|新增运单|新增|发货开单")));
    }

    // The stock row cannot be written: the waybill is not saved either and the
    // clerk reads the database's message; once it can, both go in together.
    void failedStockRowLeavesNoWaybill()
    {
        TF_zhidan *f = openShown();
        fillValid(f);
        const QString number = f->waybill->text();
        QCOMPARE(number, QStringLiteral("000001"));
        const QString before = counter();
        // Inserts into 库存表 are made to fail.
        InjectFailure(db(), "库存表", "INSERT");
        Msg::scriptAnswers({true, true, true, true, true});
        f->CaiWu->trigger();
        RemoveFailure(db(), "库存表");
        // Three messages: the stock-in question, the save question and the error.
        QCOMPARE(Msg::shown().size(), 3);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        QVERIFY2(Msg::lastText().contains("injected failure"), qPrintable(Msg::lastText()));
        QCOMPARE(writtenRows(), 0);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        QCOMPARE(counter(), before);
        QCOMPARE(localParties(), 0);
        QVERIFY(!logRows().join(u'\n').contains(QStringLiteral("新增运单")));
        QVERIFY(f->isVisible());
        QCOMPARE(f->waybill->text(), number);

        Msg::clearShown();
        // Once stock rows can be written, the same form stocks in and saves together.
        Msg::scriptAnswers({true, true, false, false, false});
        f->CaiWu->trigger();
        QCOMPARE(shownTexts().value(2), QStringLiteral("入库成功！"));
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {number}), 1);
        QCOMPARE(stockRows(number), 1);
    }

    // A waybill this form saved is stocked in from what was stored (the form
    // has moved on to the next one), and only once.
    void stockInOfAWaybillSavedHere()
    {
        TF_zhidan *f = openShown();
        fillValid(f);
        // The first waybill is saved as "000001" and the form moves on to "000002".
        const QString first = saveAndGoOn(f);
        QCOMPARE(first, QStringLiteral("000001"));
        QCOMPARE(f->waybill->text(), QStringLiteral("000002"));
        QCOMPARE(stockRows(first), 0);
        // Typing the saved number back is enough for 入库 to find it.
        f->waybill->setText(first);
        Msg::scriptAnswers({false});
        f->CaiWu->trigger();
        QCOMPARE(shownTexts(), QStringList{"入库成功！"});
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示"));
        QCOMPARE(Msg::shown().first().icon, Msg::Icon::Information);
        // The stock row is built from the stored waybill, not from the form, which has moved on.
        compareRow("库存表", first,
                   {{"单据类型", "发货单"}, {"单据状态", "在始发仓"}, {"收货人", kHostile}, {"库存数量", 12.0},
                    {"运单总金额", 61.5}});
        QCOMPARE(count("select count(*) from 发货单"), 1);

        Msg::clearShown();
        // The second attempt is refused because the stock row already exists.
        f->CaiWu->trigger();
        QCOMPARE(shownTexts(), QStringList{"库存表运单号重复！"});
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示信息"));
        QCOMPARE(stockRows(first), 1);
    }

    // Another workstation stocks the same waybill in and holds its
    // transaction open: this one waits for it and is refused.
    void stockInHeldByAnotherWorkstation()
    {
        TF_zhidan *f = openShown();
        fillValid(f);
        const QString first = saveAndGoOn(f);
        f->waybill->setText(first);
        QString otherRefusal = QStringLiteral("not run");
        {
            // The other connection stocks the waybill in and holds its transaction open while this
            // one tries. The inner block ends the other workstation before the checks, and
            // finish() must report that it completed.
            OtherWorkstation other(*env, [&](DbConnection &c) { otherRefusal = StockInStored(c, first); });
            Msg::scriptAnswers({false});
            f->CaiWu->trigger();
            QVERIFY(other.finish());
        }
        // An empty refusal means the other workstation's stock-in went through.
        QCOMPARE(otherRefusal, QString());
        QCOMPARE(shownTexts(), QStringList{"库存表运单号重复！"});
        QCOMPARE(stockRows(first), 1);
    }

    // --- Looking at it ---------------------------------------------------------------------

    void grabEveryTab()
    {
        // Images only: without a folder the test is skipped.
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("HENGTU_GRAB_DIR names no folder");
        TF_zhidan *f = openShown();
        fillValid(f);
        f->huidCBox->setChecked(true);
        f->huidbz->setText("签字盖章");
        // Unticking and ticking 现付 again refills it, before part of it is moved to 提付.
        f->CheckBox1->setChecked(false);
        f->CheckBox1->setChecked(true);
        f->xianf->setValue(40);
        f->CheckBox2->setChecked(true);
        f->bendce->setValue(3);
        f->fapdm->setText("044001");
        f->faprq->setText(today());
        f->zzcheck->setChecked(true);
        f->zzwd->setCurrentText("东站");
        f->chengyf->setText("李师傅");
        // The goods code is generated so it shows on the tabs and in the print.
        f->SeSkinButton10Click();
        for (int t = 0; t < f->tabs->count(); ++t) {
            f->tabs->setCurrentIndex(t);
            QVERIFY(f->grab().save(QDir(dir).filePath(QStringLiteral("zhidan_%1.png").arg(t + 1))));
        }
        // The printed waybill, as the print dialog would lay it out.
        Rpt::Report r;
        QVERIFY(r.load(TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单全打"))));
        // The report gets the form's print model as source 1, plus the two variables the template
        // reads.
        r.setDataSource(1, f->printModel());
        r.setVariable(QStringLiteral("单位名称"), QStringLiteral("恒途物流有限公司"));
        r.setVariable(QStringLiteral("DaYin"), QStringLiteral("客服电话 400-000-0000"));
        const QSizeF mm = r.pageSizeMm();
        // The page is rendered at 6 pixels per millimetre of the template's page size.
        QImage page(QSize(int(mm.width() * 6), int(mm.height() * 6)), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        r.render(&painter, 0, QRectF(QPointF(0, 0), QSizeF(page.size())));
        painter.end();
        QVERIFY(page.save(QDir(dir).filePath(QStringLiteral("zhidan_print.png"))));
    }
};

HENGTU_DB_TEST_MAIN(ZhidanTest)
#include "dbt_zhidan.moc"
