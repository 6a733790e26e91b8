// Timing of the mailbox on 200,000 mails over 200 users (one inbox of 5,000,
// 500 of them with 100 KB attachments), on the backend that
// HENGTU_TEST_BACKEND names. Not a test: run it by hand.
//   QT_QPA_PLATFORM=offscreen HENGTU_TEST_BACKEND=sqlite ./tests/system/tests_system bench_mail
#include "support/benchfill.h"
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "system/U_xt_xxcl.h"
#include "system/U_xt_xxfs.h"
#include "platform/db/dataset.h"
#include "platform/os/md5.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace {
// Takes the list by value, so sorting leaves the caller's list in its order. For an even count it
// returns the upper middle: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives v[2], which is 3.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}

static int run(int argc, char **argv)
{
    // The lambda returns 1 when a send is refused and 0 after all three timings are printed.
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        const char *backend = env.isPostgres() ? "pg" : "sqlite";
        QElapsedTimer t;
        t.start();
        {
            // The whole fill is one transaction, committed at the end of this block before the
            // mails are counted.
            Transaction tx(db);
            db.exec("insert into 单位设置 (单位编码, 单位名称, 系统使用) values ('B', '网点B', 1)");
            // Users u0 to u99 belong to branch B and u100 to u199 to C, so the send below reaches
            // the 100 users of B.
            for (int i = 0; i < 200; ++i)
                db.exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 岗位, 停用标识) "
                        "values (?, ?, ?, ?, '网点', '调度员', '文员', '0')",
                        {QStringLiteral("u%1").arg(i), QStringLiteral("用户%1").arg(i), MD5Hex("pw"),
                         i < 100 ? QStringLiteral("B") : QStringLiteral("C")});
            // The shared column list; the attachment inserts cut it at its closing parenthesis to
            // add 附件内容.
            const QString cols = QStringLiteral(
                "insert into 站内邮件 (消息标题, 详细内容, 消息级别, 查看状态, 消息状态, 文件夹, 附件名称, 附件标识, 附件大小, "
                "接收人, 接收单位, 接收人ID, 发送人, 发送单位, 发送人ID, 发送日期, 发送时间, 接收时间, 回复内容, 所有者ID) ");
            // A recursive CTE yields i from 1 to %1 on both SQLite and PostgreSQL, so a single
            // INSERT…SELECT writes each batch.
            const QString gen = QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) ");
            // 195,000 mails of the 200 other users, in their four folders.
            db.exec(cols + gen.arg(195000)
                    + "select '题' || i, '正文', '普通', case when i % 3 = 0 then '1' else '0' end, '新邮件', "
                      "case i % 4 when 0 then '收件箱' when 1 then '发件箱' when 2 then '草稿箱' else '垃圾箱' end, "
                      "'', '0', '', '收[网点B]', 'B', 'u' || (i % 200), '发[网点B]', 'B', 'u1', '2026-12-01', "
                      "'2026-12-01 10:00:00', '', '', 'u' || (i % 200) from s");
            // The admin's inbox: 4,500 plain mails here, 500 with attachments below.
            db.exec(cols + gen.arg(4500)
                    + "select '题' || i, '正文', '普通', case when i % 2 = 0 then '1' else '0' end, '新邮件', '收件箱', "
                      "'', '0', '', '收[网点A]', 'A', 'admin', '发[网点B]', 'B', 'u1', '2026-12-01', "
                      "'2026-12-0' || (1 + i % 9) || ' 10:00:00', '', '', 'admin' from s");
            const QByteArray blob(100 * 1024, 'x');
            // 4,500 plain mails plus these 500 give the admin an inbox of 5,000. Each insert binds
            // the same 100 KB blob.
            for (int i = 0; i < 500; ++i)
                db.exec(cols.left(cols.indexOf(u')')) + ", 附件内容) values ('附', '正文', '普通', '0', '新邮件', '收件箱', "
                        "'a.bin', '1', '800', '收[网点A]', 'A', 'admin', '发[网点B]', 'B', 'u1', '2026-12-01', "
                        "'2026-12-01 09:00:00', '', '', 'admin', ?)", {blob});
            tx.commit();
        }
        // Expected count: 195,000 + 4,500 + 500 = 200,000.
        std::printf("%s: seeded %d mails in %.1f s\n", backend, db.scalar("select count(*) from 站内邮件").toInt(),
                    t.elapsed() / 1000.0);
        // Refreshes PostgreSQL's planner statistics after the bulk fill, so the timed queries do
        // not run on stale estimates.
        if (env.isPostgres())
            db.exec("analyze");

        RegisterSystemCommands();
        Commands::runTarget("TF_xt_xxcl", QString());
        TF_xt_xxcl *c = F_xt_xxcl;
        c->resize(1000, 700);
        c->show();
        QList<double> window, raw;
        // Seven rounds, so median() takes the fourth fastest of each series.
        for (int k = 0; k < 7; ++k) {
            t.restart();
            c->rebuild(false);
            // repaint() paints at once, so the window's time includes drawing the grid and not
            // only the queries.
            c->MainGrid->view()->viewport()->repaint();
            QApplication::processEvents();
            window << t.nsecsElapsed() / 1e6;
            t.restart();
            // The three statements that the printout compares against: folder counts with unread
            // sums, the inbox rows newest first, and the unread inbox count.
            const QString u = QStringLiteral("admin");
            db.query("select 文件夹, count(*), sum(case when 查看状态='0' then 1 else 0 end) from 站内邮件 "
                     "where 所有者ID=? GROUP BY 文件夹", {u});
            db.query("select ID, 消息标题, 详细内容, 消息级别, 查看状态, 消息状态, 文件夹, 附件名称, 附件标识, 附件大小, "
                     "接收人, 接收单位, 接收人ID, 发送人, 发送单位, 发送人ID, 发送日期, 发送时间, 接收时间, 回复内容, "
                     "所有者ID from 站内邮件 where 文件夹=? and 所有者ID=? ORDER BY 发送时间 DESC, ID DESC",
                     {QStringLiteral("收件箱"), u});
            db.query("select count(*) from 站内邮件 where 文件夹=? and 所有者ID=? and 查看状态='0'",
                     {QStringLiteral("收件箱"), u});
            raw << t.nsecsElapsed() / 1e6;
        }
        // ratio is the window's median over the raw median; 1.00 would mean the window adds
        // nothing to its queries.
        std::printf("%s rebuild (counts and %d inbox rows to the painted grid): median %.1f ms; same queries raw: "
                    "median %.1f ms; ratio %.2f\n",
                    backend, c->CDS_SQL->recordCount(), median(window), median(raw), median(window) / median(raw));

        QTemporaryDir dir;
        const QString file = dir.filePath("att.bin");
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(100 * 1024, 'y'));
        }
        // Each round builds a fresh send dialog under the mailbox window. Only the press of
        // bbTianJiaClick is timed, not the filling of the fields.
        QList<double> sends;
        for (int k = 0; k < 5; ++k) {
            TF_xt_xxfs w(c);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand. That way
            // the dialog reacts as it would to a user's pick. Per the printout, recipient index 0
            // is <全部人员>.
            const int i = w.edit2->findData(QStringLiteral("B"));
            w.edit2->setCurrentIndex(i);
            emit w.edit2->activated(i);
            w.edit4->setCurrentIndex(0);
            emit w.edit4->activated(0);
            w.edit6->setText(QStringLiteral("通知"));
            w.attachFile(file);
            t.restart();
            const bool ok = w.bbTianJiaClick();
            sends << t.nsecsElapsed() / 1e6;
            // A refused send prints the last message and ends the bench with 1.
            if (!ok) {
                std::printf("send refused: %s\n", qPrintable(Msg::lastText()));
                return 1;
            }
        }
        std::printf("%s send of 100 KB to <全部人员> of a 100-user branch: median %.1f ms, max %.1f ms\n", backend,
                    median(sends), *std::max_element(sends.begin(), sends.end()));
        // The mailbox window came from runTarget, so it is deleted here, before the environment is
        // torn down.
        delete c;
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
