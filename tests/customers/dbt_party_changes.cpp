// The customer and partner editors beside another workstation: a change
// saves only the columns its user changed, so what the other one saved
// meanwhile (a phone, the hidden credit or portal settings) stays; a save
// with nothing changed writes and logs nothing.
#include "customertest.h"
#include "customers/U_dw_khsz.h"
#include "customers/U_dw_newkh.h"
#include "customers/U_dw_newth.h"
#include "customers/U_dw_thsz.h"
#include "shell/commands.h"
#include "support/otherworkstation.h"
#include "platform/heldwrite.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace customertest;

namespace {
// What this workstation's user does in the open editor.
using Edit = std::function<void(PartyEditor *)>;

// Finds the line edit by object name, so one helper serves both the customer editor and the
// partner editor. A missing field fails through EXPECT without dereferencing null.
void setLine(PartyEditor *e, const char *name, const QString &text)
{
    auto *f = e->findChild<QLineEdit *>(QString::fromUtf8(name));
    EXPECT(f);
    if (f)
        f->setText(text);
}

// The first row's values as "a|b|c", NULL as empty.
QString rowOf(const QString &sql)
{
    // Values are trimmed, so padded columns compare as plain text. A query with no rows gives an
    // empty string.
    const RowSet rs = db().query(sql);
    QStringList parts;
    if (!rs.rows.isEmpty())
        for (const QVariant &v : rs.rows.first())
            parts << v.toString().trimmed();
    return parts.join(u'|');
}
} // namespace
// Registers the editor callback alias so the data rows of othersColumnsStay can carry it.
Q_DECLARE_METATYPE(Edit)

class PartyChangesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        // C001 already has credit (委托人, 500), a balance of 8 and a fixed record time.
        // nothingChangedWritesNothing later checks that this record time is unchanged.
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 8.0, {"李经理"},
                     {{"合作方式", "委托人"}, {"启用信用度", 1}, {"信用额度", 500.0}, {"记录时间", "2026-01-01 08:00:00"}});
        insertRow("同行", {{"同行编码", "TH01"}, {"同行名称", "顺达物流有限公司"}, {"同行简称", "顺达"}, {"合作方式", "委托方"},
                           {"办公电话", "029-1"}, {"传真", "029-2"}, {"操作单位", "A"}, {"单位名称", "总部"},
                           {"操作人", "老王"}, {"帐户余额", 5.0}});
    }

    // Opens the editor from its list on the record, runs edit there, then
    // saves; the other workstation's write runs between the opening and the
    // save, held open (PostgreSQL) until the save waits for it when held.
    void changeThroughTheList(bool customer, const Edit &edit, const QString &otherSql, bool held,
                              bool *saved = nullptr)
    {
        // Only one of the two lists is created. frame points to the one in use so bbxiugai opens
        // its editor.
        std::unique_ptr<TF_dw_khsz> customers;
        std::unique_ptr<TF_dw_thsz> partners;
        ListFrame *frame = nullptr;
        if (customer) {
            customers = std::make_unique<TF_dw_khsz>();
            customers->edit5->sub->setChecked(true);
            QVERIFY(customers->bbchaxClick());
            QVERIFY(customers->CDS_SQL->locate("客户编码", "C001"));
            frame = customers->frame;
        } else {
            partners = std::make_unique<TF_dw_thsz>();
            partners->edit5->sub->setChecked(true);
            QVERIFY(partners->bbchaxClick());
            QVERIFY(partners->CDS_SQL->locate("同行编码", "TH01"));
            frame = partners->frame;
        }
        const TestEnv &e = *env;
        bool waited = false, committed = false;
        QString error;
        ModalScript script([&](QDialog *d) {
            auto *p = qobject_cast<PartyEditor *>(d);
            EXPECT(p && p->EA == QString("1"));
            if (!p)
                return int(QDialog::Rejected);
            edit(p);
            // The write captures the SQL by value, so it still holds the text when run on the
            // other connection.
            const auto write = [otherSql](DbConnection &c) { c.exec(otherSql); };
            // When held, the other write is open before the save and is finished after it, so on
            // PostgreSQL the save blocks on it. Otherwise the other write is finished, and so
            // committed, before the save runs.
            if (held) {
                HeldWrite other(e, write);
                const bool ok = p->bbSaveClick();
                if (saved)
                    *saved = ok;
                committed = other.finish();
                waited = other.waited();
                error = other.error();
            } else {
                OtherWorkstation other(e, write, 0);
                committed = other.finish();
                const bool ok = p->bbSaveClick();
                if (saved)
                    *saved = ok;
            }
            return p->result();
        });
        frame->run("bbxiugai");
        QCOMPARE(script.seen, 1);
        QVERIFY2(committed, qPrintable(error));
        // Only a held write on PostgreSQL makes the save wait.
        if (held)
            QCOMPARE(waited, env->isPostgres());
    }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterCustomerCommands();
    }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    void othersColumnsStay_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("other");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Each row has the other workstation write one column while this user changes a different
        // one, and expects both changes in the stored row. For example, "phone there, fax here"
        // ends as 020-8888|F-新, with credit 1 and 500, portal 0 and balance 8 untouched.
        const QString customerRow = "select 电话, 传真, 启用信用度, 信用额度, 系统许可, 客户密码, 帐户余额 from 客户 "
                                    "where 客户编码='C001'";
        const QString partnerRow = "select 办公电话, 传真, 同行简称, 帐户余额 from 同行 where 同行编码='TH01'";
        QTest::newRow("customer: phone there, fax here")
            << true << "update 客户 set 电话='020-8888' where 客户编码='C001'"
            << Edit([](PartyEditor *e) { setLine(e, "chuanz", "F-新"); }) << customerRow << "020-8888|F-新|1|500|0||8";
        QTest::newRow("customer: credit limit there, phone here")
            << true << "update 客户 set 信用额度=2000 where 客户编码='C001'"
            << Edit([](PartyEditor *e) { setLine(e, "dianh", "020-5555"); }) << customerRow << "020-5555|F-C001|1|2000|0||8";
        QTest::newRow("customer: phone there, credit limit here")
            << true << "update 客户 set 电话='020-8888' where 客户编码='C001'"
            << Edit([](PartyEditor *e) { static_cast<TF_dw_newkh *>(e)->xyed->setValue(800); }) << customerRow
            << "020-8888|F-C001|1|800|0||8";
        QTest::newRow("customer: portal opened there, phone here")
            << true << "update 客户 set 系统许可=1, 客户密码='新摘要' where 客户编码='C001'"
            << Edit([](PartyEditor *e) { setLine(e, "dianh", "020-5555"); }) << customerRow
            << "020-5555|F-C001|1|500|1|新摘要|8";
        // The balance written by the other workstation's top-up (8 + 100 = 108) stays after this
        // user saves only a phone.
        QTest::newRow("customer: a top-up there, phone here")
            << true << "update 客户 set 帐户余额=帐户余额+100 where 客户编码='C001'"
            << Edit([](PartyEditor *e) { setLine(e, "dianh", "020-5555"); }) << customerRow
            << "020-5555|F-C001|1|500|0||108";
        QTest::newRow("partner: phone there, fax here")
            << false << "update 同行 set 办公电话='029-9' where 同行编码='TH01'"
            << Edit([](PartyEditor *e) { setLine(e, "chuanz", "029-新"); }) << partnerRow << "029-9|029-新|顺达|5";
        QTest::newRow("partner: short name there, phone here")
            << false << "update 同行 set 同行简称='顺达快运' where 同行编码='TH01'"
            << Edit([](PartyEditor *e) { setLine(e, "dianh", "029-7"); }) << partnerRow << "029-7|029-2|顺达快运|5";
    }
    void othersColumnsStay()
    {
        QFETCH(bool, customer);
        QFETCH(QString, other);
        QFETCH(Edit, edit);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        bool saved = false;
        // Uses the held mode, so on PostgreSQL the save really waits for the other workstation's
        // commit before it writes.
        changeThroughTheList(customer, edit, other, true, &saved);
        QVERIFY(saved);
        QVERIFY(lastShown(customer ? "客户档案修改成功！" : "同行档案修改成功！", "物流管理系统"));
        QCOMPARE(rowOf(stored), expected);
        // A change that saves exactly one log row per save, tagged for customer or partner.
        QCOMPARE(logRows(), QStringList{customer ? "C001|修改客户档案|修改|客户档案" : "TH01|修改同行档案|修改|同行档案"});
    }

    // Saved with nothing changed: the editor says what it always says, and
    // writes and logs nothing, so the other workstation's change stays.
    void nothingChangedWritesNothing_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::newRow("customer") << true;
        QTest::newRow("partner") << false;
    }
    void nothingChangedWritesNothing()
    {
        QFETCH(bool, customer);
        // The other workstation commits before the unchanged save. Its phone and credit limit
        // remain, and the record time keeps its seeded value.
        const QString other = customer ? "update 客户 set 电话='020-8888', 信用额度=2000 where 客户编码='C001'"
                                       : "update 同行 set 办公电话='029-9' where 同行编码='TH01'";
        bool saved = false;
        // The edit callback does nothing, so the save sees no changed column. It still reports
        // success, but writes and logs nothing.
        changeThroughTheList(customer, [](PartyEditor *) {}, other, false, &saved);
        QVERIFY(saved);
        QVERIFY(lastShown(customer ? "客户档案修改成功！" : "同行档案修改成功！", "物流管理系统"));
        if (customer)
            QCOMPARE(rowOf("select 电话, 信用额度, 记录时间 from 客户 where 客户编码='C001'"),
                     QString("020-8888|2000|2026-01-01 08:00:00"));
        else
            QCOMPARE(column("select 办公电话 from 同行 where 同行编码='TH01'"), QStringList{"029-9"});
        QCOMPARE(logRows(), QStringList{});
    }
};

HENGTU_DB_TEST_MAIN(PartyChangesTest)
#include "dbt_party_changes.moc"
