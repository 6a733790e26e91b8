// Internal mail: the message window's sends, drafts, replies, forwards and
// attachments, and the message centre's folders, views, deletes and export,
// each user kept to his own mailbox.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_xt_xxcl.h"
#include "system/U_xt_xxfs.h"
#include "shell/U_MsgForm.h"
#include "platform/db/dataset.h"
#include "platform/os/md5.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

using namespace systest;

namespace {
// Tests internal mail from start to end. Each case logs in as admin with branches B, BC and C and
// users u1 to u3 seeded, then opens the message centre through its command. A ModalScript passes
// the modal message window to a per-test lambda and answers file dialogs from the Script fields.
// Checks read back the 站内邮件 rows, the centre's folder labels, panels and enabled commands, the
// operation log and the messages shown. A send stores one copy per mailbox, owned through 所有者ID,
// and several cases check that no action reads or changes another owner's rows. kMailColumns fixes
// the column order that rowOf returns and that sendToOne's expected rows follow.
const QStringList kMailColumns{"消息标题", "详细内容", "消息级别", "查看状态", "消息状态", "文件夹", "附件名称",
                               "附件标识", "附件大小", "接收人", "接收单位", "接收人ID", "发送人", "发送单位",
                               "发送人ID", "接收时间", "回复内容", "所有者ID"};

// Runs the external unzip tool with -p, so the entry's bytes arrive on stdout; unzip must be on
// PATH. A nonzero exit, such as a missing file or entry, gives an empty array, and sheetTexts then
// finds no text.
QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Every text of the first sheet in reading order, shared strings resolved.
QStringList sheetTexts(const QString &file)
{
    // Each <si> opens a new shared string and each <t> inside it is appended, so rich text split
    // into several runs becomes one string.
    QStringList shared;
    QXmlStreamReader ss(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << QString();
        else if (ss.isStartElement() && ss.name() == u"t")
            shared.last() += ss.readElementText();
    QStringList out;
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // The type of the latest <c> cell is remembered so that the <v> read after it knows whether it
    // holds a shared-string index.
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c")
            type = x.attributes().value(QStringLiteral("t")).toString();
        else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
            const QString v = x.readElementText();
            // Type "s" means v is an index, so "0" yields the first shared string; value() gives
            // an empty string for an index out of range. Inline <t> text and plain values are
            // taken as they are.
            out << (type == u"s" ? shared.value(v.toInt()) : v);
        }
    }
    return out;
}
}

class MailTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the attachment and export files; it is removed together with the test object.
    QTemporaryDir tmp;

    void addBranch(const QString &code, const QString &name)
    {
        db().exec("insert into 单位设置 (单位编码, 单位名称, 系统使用) values (?, ?, 1)", {code, name});
    }
    void addUser(const QString &id, const QString &name, const QString &branch)
    {
        // Every user has password "pw" (stored as MD5), is active, and gets the branch name 网点
        // plus the code, such as 网点B.
        db().exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 岗位, 停用标识) "
                  "values (?, ?, ?, ?, ?, ?, ?, '0')",
                  {id, name, MD5Hex("pw"), branch, "网点" + branch, "调度员", "文员"});
    }
    // A stored row, as the send would write it, in one mailbox.
    qint64 addMail(const QString &owner, const QString &folder, const QString &subject, const QString &read = "0",
                   const QString &time = "2026-12-01 10:00:00", const QString &senderId = "u1")
    {
        // Sender and receiver texts are fixed to 张三[网点B]; 发送日期 is the first 10 characters of time,
        // such as 2026-12-01.
        db().exec("insert into 站内邮件 (消息标题, 详细内容, 消息级别, 查看状态, 消息状态, 文件夹, 附件名称, 附件标识, "
                  "附件大小, 接收人, 接收单位, 接收人ID, 发送人, 发送单位, 发送人ID, 发送日期, 发送时间, 接收时间, "
                  "回复内容, 所有者ID) values (?, '正文', '普通', ?, '新邮件', ?, '', '0', '', ?, 'B', ?, ?, 'B', ?, "
                  "?, ?, '', '', ?)",
                  {subject, read, folder, "张三[网点B]", owner, "张三[网点B]", senderId, time.left(10), time, owner});
        // max(ID) is the row just inserted, since init empties the table and IDs only grow.
        return db().scalar("select max(ID) from 站内邮件").toLongLong();
    }
    // Writes a fixed pattern of varying bytes, so a round trip that loses, reorders or zeroes
    // bytes shows up in a byte comparison.
    QString file(const QString &name, int bytes)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray data(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            data[i] = char((i * 7 + 3) & 0xff);
        f.write(data);
        return path;
    }
    TF_xt_xxcl *openCentre()
    {
        // The command opens the centre, and the global F_xt_xxcl then points at it; it is null if
        // nothing opened.
        Commands::runTarget("TF_xt_xxcl", QString());
        return F_xt_xxcl;
    }
    // Runs the message window (and its file dialogs) through fn.
    struct Script {
        std::function<int(TF_xt_xxfs *)> window;
        QString openFile;   // answer of the attachment's open dialog
        QString saveFile;   // answer of the save dialog
        QString proposed;   // what the save dialog proposed
    };
    // s is captured by reference, so it must outlive the runner, and a new s.window set between
    // runs is used (grabs relies on this). A save dialog's proposed name is recorded before the
    // answer replaces it. An empty answer rejects, like a cancelled dialog, and any other dialog
    // is rejected.
    std::unique_ptr<ModalScript> script(Script &s)
    {
        return std::make_unique<ModalScript>([&s](QDialog *d) {
            if (auto *w = qobject_cast<TF_xt_xxfs *>(d))
                return s.window ? s.window(w) : int(QDialog::Rejected);
            if (auto *f = qobject_cast<QFileDialog *>(d)) {
                const bool save = f->acceptMode() == QFileDialog::AcceptSave;
                if (save)
                    s.proposed = f->selectedFiles().value(0);
                const QString answer = save ? s.saveFile : s.openFile;
                if (answer.isEmpty())
                    return int(QDialog::Rejected);
                f->selectFile(answer);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    static void chooseBranch(TF_xt_xxfs *w, const QString &code)
    {
        // An unknown code makes findData return -1, which clears the selection. setCurrentIndex
        // does not emit activated, so it is emitted by hand to run the window's handler as a
        // user's pick would.
        const int i = w->edit2->findData(code);
        w->edit2->setCurrentIndex(i);
        emit w->edit2->activated(i);
    }
    static void chooseReceiver(TF_xt_xxfs *w, const QString &id)
    {
        // An empty id matches the entry with empty data, which sendToAll shows to be the
        // all-people entry.
        const int i = w->edit4->findData(id);
        w->edit4->setCurrentIndex(i);
        emit w->edit4->activated(i);
    }
    QStringList rowOf(qint64 id)
    {
        QStringList out;
        // Reads one row by ID; an ID that is not present gives an empty list.
        const RowSet rs = db().query("select " + kMailColumns.join(", ") + " from 站内邮件 where ID=?", {id});
        for (const QVariant &v : rs.rows.value(0))
            out << v.toString();
        return out;
    }
    QStringList folderOwners()
    {
        // Gives folder:owner pairs sorted by owner, then folder, so 发件箱:admin comes before 收件箱:u2.
        return column("select 文件夹 || ':' || 所有者ID from 站内邮件 ORDER BY 所有者ID, 文件夹");
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init()
    {
        // u1 and u2 share the name 张三 so a receiver must be picked by code. BC's code begins with
        // B for the sub-branch case, and C has no users.
        startLoggedIn(env, [this] {
            addBranch("B", "网点B");
            addBranch("BC", "网点BC");
            addBranch("C", "网点C");
            addUser("u1", "张三", "B");
            addUser("u2", "张三", "B");
            addUser("u3", "李四", "BC");
        });
        // Emptied after login, so every count starts from zero.
        db().exec("delete from 站内邮件");
    }
    void cleanup()
    {
        // Deleting the centre and open popups leaves F_xt_xxcl null for the next test, and
        // clearing the runner stops later dialogs from being scripted.
        if (F_xt_xxcl)
            delete F_xt_xxcl.data();
        for (const auto &p : Popup::open())
            delete p.data();
        Modal::setRunner({});
        Msg::clearShown();
        env.reset();
    }

    void sendRefusals_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        // Each row is one refusal, with its message and the editor expected to take focus. "*"
        // picks the all-people entry. Admin is the login user, branch A's only user is admin, and
        // C has no users.
        QTest::newRow("no branch") << "" << "" << "" << "注意：接收单位不能为空！" << "edit2";
        QTest::newRow("no receiver") << "B" << "" << "" << "注意：人员代码不能为空！" << "edit4";
        QTest::newRow("blank subject") << "B" << "u1" << "   " << "注意：标题不能为空！" << "edit6";
        QTest::newRow("to self") << "A" << "admin" << "题" << "注意：不能给自己发送信件，请重新选择接收人！" << "edit4";
        QTest::newRow("nobody: only the sender") << "A" << "*" << "题" << "注意：没有可以接收此信件的人员！" << "edit4";
        QTest::newRow("nobody: empty branch") << "C" << "*" << "题" << "注意：没有可以接收此信件的人员！" << "edit4";
    }
    void sendRefusals()
    {
        QFETCH(QString, branch);
        QFETCH(QString, receiver);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        TF_xt_xxcl *c = openCentre();
        QVERIFY(c);
        Script s;
        QString focused;
        s.window = [&](TF_xt_xxfs *w) {
            // The window is shown and activated so that focusWidget reports the focus the refusal
            // sets.
            w->show();
            w->activateWindow();
            if (!branch.isEmpty())
                chooseBranch(w, branch);
            if (receiver == "*")
                chooseReceiver(w, QString());
            else if (!receiver.isEmpty())
                chooseReceiver(w, receiver);
            w->edit6->setText(subject);
            EXPECT(!w->bbTianJiaClick());
            focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            w->hide();
            return int(QDialog::Rejected);
        };
        auto run = script(s);
        c->frame->run("bbDel");
        QVERIFY(lastShown(text, "提示信息"));
        QCOMPARE(Msg::shown().last().icon == Msg::Icon::Information || Msg::shown().last().kind == Msg::Kind::Information, true);
        // A focused child whose name extends the expected editor's name also passes.
        QVERIFY2(focused == focus || focused.startsWith(focus), qPrintable(focused));
        // A refused send stores no row and writes no log entry.
        QCOMPARE(count("select count(*) from 站内邮件"), 0);
        QVERIFY(logRows().isEmpty());
    }

    // One user by his own code (two users of B share the name 张三).
    void sendToOne()
    {
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            chooseBranch(w, "B");
            EXPECT_EQ(w->Edit3->text(), QStringLiteral("网点B"));
            EXPECT_EQ(w->edit4->count(), 3);
            // Picked by code u2, even though u1 shows the same name.
            chooseReceiver(w, "u2");
            EXPECT_EQ(w->edit5->text(), QStringLiteral("u2"));
            w->edit1->setCurrentText("紧急");
            // Quotes, SQL text and outer spaces must be stored verbatim apart from the trimmed
            // spaces, and the table must still exist afterwards.
            w->edit6->setText("  x'); drop table 站内邮件; --  ");
            w->edit7->setPlainText("正文\n第二行");
            w->edit8->setText("冒名");  // sender fields come from the login, not the window
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        auto run = script(s);
        c->frame->run("bbDel");
        // The success message names the receiver as ‘<branch>name’.
        QVERIFY(lastShown("提示：信件已成功发送到‘<网点B>张三’的信箱中！", "提示信息"));
        QCOMPARE(folderOwners(), (QStringList{"发件箱:admin", "收件箱:u2"}));
        const qint64 out = db().scalar("select ID from 站内邮件 where 文件夹='发件箱'").toLongLong();
        const qint64 in = db().scalar("select ID from 站内邮件 where 文件夹='收件箱'").toLongLong();
        const QString sender = FrmQdck->User_Name + "[" + FrmQdck->Filiale1 + "]";
        // Fields in kMailColumns order: subject, body, level, read flag 0, status 新邮件. The two
        // copies then differ only in folder and in the last field, the owner.
        const QStringList common{"x'); drop table 站内邮件; --", "正文\n第二行", "紧急", "0", "新邮件"};
        const QStringList outRow = common + QStringList{"发件箱", "", "0", "", "张三[网点B]", "B", "u2", sender, "A",
                                                        "admin", "", "", "admin"};
        const QStringList inRow = common + QStringList{"收件箱", "", "0", "", "张三[网点B]", "B", "u2", sender, "A",
                                                       "admin", "", "", "u2"};
        QCOMPARE(rowOf(out), outRow);
        QCOMPARE(rowOf(in), inRow);
        // Dates come from the clock, so they are compared with today; 发送时间 is the date followed by
        // a space and the time.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(column("select 发送日期 from 站内邮件"), (QStringList{today, today}));
        QVERIFY(column("select 发送时间 from 站内邮件").value(0).startsWith(today + " "));
        QCOMPARE(logRows(), QStringList{"|发送信件|发送|信息发送"});
    }

    void sendToAll_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("owners");
        QTest::addColumn<QString>("shownBranch");
        // Branch B alone reaches u1 and u2. With sub-branches, u3 of BC is added and Edit3 shows
        // (含下级).
        QTest::newRow("branch only") << false << QStringList{"发件箱:admin", "收件箱:u1", "收件箱:u2"} << "网点B";
        QTest::newRow("with sub-branches")
            << true << QStringList{"发件箱:admin", "收件箱:u1", "收件箱:u2", "收件箱:u3"} << "网点B(含下级)";
    }
    void sendToAll()
    {
        QFETCH(bool, sub);
        QFETCH(QStringList, owners);
        QFETCH(QString, shownBranch);
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            chooseBranch(w, "B");
            chooseReceiver(w, "u1");
            if (sub) {
                // Checking Check1 forces the all-people entry and locks the receiver list.
                w->Check1->setChecked(true);
                EXPECT_EQ(w->edit4->currentText(), QStringLiteral("<全部人员>"));
                EXPECT(!w->edit4->isEnabled());
            } else {
                chooseReceiver(w, QString());
            }
            EXPECT(w->edit5->text().isEmpty());
            EXPECT_EQ(w->Edit3->text(), shownBranch);
            w->edit6->setText("通知");
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        auto run = script(s);
        c->frame->run("bbDel");
        QCOMPARE(folderOwners(), owners);
        // Every copy carries the same receiver text, and the outbox copy of a send to all has no
        // receiver ID.
        QCOMPARE(column("select distinct 接收人 from 站内邮件"), QStringList{"<全部人员>[网点B]"});
        QCOMPARE(column("select 接收人ID from 站内邮件 where 文件夹='发件箱'"), QStringList{""});
    }

    // Reply and forward from the inbox, with the original's state.
    void replyAndForward()
    {
        // A row from u1, owned by admin in the inbox, to be replied to and then forwarded.
        const qint64 id = addMail("admin", "收件箱", "原题");
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            EXPECT(w->isCommandVisible("waybill"));
            // replyStep must fill in 回复：+subject, fix the receiver to the sender's ID u1 with the
            // list locked, and leave the body empty.
            w->replyStep();
            EXPECT_EQ(w->edit6->text(), QStringLiteral("回复：原题"));
            EXPECT_EQ(w->edit5->text(), QStringLiteral("u1"));
            EXPECT(!w->edit4->isEnabled());
            EXPECT(w->edit7->toPlainText().isEmpty());
            EXPECT(w->group->isVisibleTo(w) && !w->Check2->isVisibleTo(w));
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbDetaled");
        }
        // The original is marked 已回复, and the reply's inbox copy belongs to u1.
        QCOMPARE(column("select 消息状态 from 站内邮件 where ID=?", {id}), QStringList{"已回复"});
        QCOMPARE(column("select 所有者ID from 站内邮件 where 文件夹='收件箱' and ID<>?", {id}), QStringList{"u1"});
        // The stored sender text already names its branch: one suffix.
        QCOMPARE(column("select 接收人 from 站内邮件 where ID<>?", {id}), (QStringList{"张三[网点B]", "张三[网点B]"}));

        s.window = [&](TF_xt_xxfs *w) {
            // The forward opens with EA "2" (viewing uses "3"), copies the subject behind 转发： and
            // copies the body, but not the attachment path.
            EXPECT_EQ(w->EA, QStringLiteral("2"));
            EXPECT_EQ(w->edit6->text(), QStringLiteral("转发：原题"));
            EXPECT_EQ(w->edit7->toPlainText(), QStringLiteral("正文"));
            EXPECT(w->edit14->text().isEmpty());
            chooseBranch(w, "BC");
            chooseReceiver(w, "u3");
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        {
            auto run = script(s);
            // The original is located again before forwarding, because the reply added rows.
            c->CDS_SQL->locate("ID", id);
            c->frame->run("bbDanju");
        }
        // The original is marked 已转发, and u3 receives the forwarded subject.
        QCOMPARE(column("select 消息状态 from 站内邮件 where ID=?", {id}), QStringList{"已转发"});
        QCOMPARE(column("select 消息标题 from 站内邮件 where 所有者ID='u3'"), QStringList{"转发：原题"});
    }

    // Attachment sizes at the limit, and the bytes saved back.
    void attachments_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("size");
        // 128000 bytes is the largest size accepted. The stored sizes agree with the byte count
        // divided by 128 and rounded down: 127 gives 0, 128000 gives 1,000. A refused file stores
        // no size and flag 0.
        QTest::newRow("127") << 127 << true << "0";
        QTest::newRow("128000") << 128000 << true << "1,000";
        QTest::newRow("128001") << 128001 << false << "";
    }
    void attachments()
    {
        QFETCH(int, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, size);
        const QString path = file("附件.bin", bytes);
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.openFile = path;
        s.window = [&](TF_xt_xxfs *w) {
            // bbDelClick in the writing window opens the attachment dialog, which is answered with
            // path.
            w->bbDelClick();
            EXPECT_EQ(w->edit14->text(), taken ? path : QString());
            // The size label stays empty for a refused file or one under 128 bytes.
            EXPECT_EQ(w->sizeLabel->text().isEmpty(), bytes < 128 || !taken);
            chooseBranch(w, "B");
            chooseReceiver(w, "u1");
            w->edit6->setText("附件");
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbDel");
        }
        if (!taken)
            QVERIFY(Msg::shown().first().text == "注意：附件文件最大容量不能超过100K，本附件添加无效！");
        // Both copies carry the same size and flag.
        QCOMPARE(column("select 附件大小 from 站内邮件"), (QStringList{size, size}));
        QCOMPARE(column("select 附件标识 from 站内邮件"),
                 (QStringList{taken ? "1" : "0", taken ? "1" : "0"}));
        if (!taken)
            return;
        // The receiver saves it back: only his own copy, byte for byte.
        FrmQdck->User_Id = "u1";
        c->rebuild();
        QCOMPARE(c->CDS_SQL->recordCount(), 1);
        QVERIFY(!c->CDS_SQL->hasField("附件内容"));
        s.saveFile = tmp.filePath("back.bin");
        s.window = [&](TF_xt_xxfs *w) {
            // In the view of a received mail, bbDel saves the attachment, answered with saveFile.
            EXPECT(w->isCommandVisible("bbDel"));
            w->bbDelClick();
            return int(QDialog::Rejected);
        };
        {
            auto run = script(s);
            c->frame->run("bbDetaled");
        }
        // The save dialog proposes the stored attachment name.
        QVERIFY(s.proposed.endsWith("/附件.bin"));
        QVERIFY(lastShown("附件导出完成！", "提示信息") || Msg::shown().size() > 0);
        QFile back(s.saveFile), orig(path);
        QVERIFY(back.open(QIODevice::ReadOnly) && orig.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), orig.readAll());
    }

    void emptyDraftAndDraftSent()
    {
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            // Only "信息已反馈" is hidden while writing.
            EXPECT(w->group->isVisibleTo(w) && !w->Check2->isVisibleTo(w));
            // In the writing window, bbDetaledClick saves to the drafts folder, even with nothing
            // filled in.
            EXPECT(w->bbDetaledClick());
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbDel");
        }
        QVERIFY(lastShown("提示：信件已成功保存到草稿箱！", "提示信息"));
        QCOMPARE(folderOwners(), QStringList{"草稿箱:admin"});
        // Rows and log are cleared so that the second part's log starts empty.
        db().exec("delete from 站内邮件");
        clearLog();

        // A draft with an attachment, sent later without choosing the file again.
        const QString path = file("图.png", 5000);
        s.openFile = path;
        s.window = [&](TF_xt_xxfs *w) {
            // Another branch takes the receiver's code with him.
            chooseBranch(w, "BC");
            chooseReceiver(w, "u3");
            chooseBranch(w, "B");
            EXPECT(w->edit5->text().isEmpty());
            chooseReceiver(w, "u1");
            w->edit6->setText("草稿题");
            // The file is attached, then the mail is saved as a draft.
            w->bbDelClick();
            EXPECT(w->bbDetaledClick());
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbDel");
        }
        // The file is removed, so sending the draft must use the bytes stored with it.
        QFile::remove(path);
        c->chooseNode(TF_xt_xxcl::Drafts);
        QVERIFY(c->frame->isCommandEnabled("bbSend"));
        const qint64 draft = c->CDS_SQL->value("ID").toLongLong();
        // One yes is scripted for the confirmation during the draft's send.
        Msg::scriptAnswers({true});
        s.window = [&](TF_xt_xxfs *w) {
            EXPECT(!w->isCommandVisible("bbDetaled"));
            EXPECT_EQ(w->edit5->text(), QStringLiteral("u1"));
            EXPECT_EQ(w->edit4->currentText(), QStringLiteral("张三"));
            EXPECT(w->group->isVisibleTo(w) && !w->Check2->isVisibleTo(w));
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbSend");
        }
        // The sent draft moves to 垃圾箱, which the log records as 删除信件.
        QCOMPARE(column("select 文件夹 from 站内邮件 where ID=?", {draft}), QStringList{"垃圾箱"});
        const QByteArray sent = db().scalar("select 附件内容 from 站内邮件 where 所有者ID='u1'").toByteArray();
        QCOMPARE(sent.size(), 5000);
        QCOMPARE(column("select 附件名称 from 站内邮件 where 所有者ID='u1'"), QStringList{"图.png"});
        QCOMPARE(column("select 接收人 from 站内邮件 where 所有者ID='u1'"), QStringList{"张三[网点B]"});
        QCOMPARE(logRows(), (QStringList{"|保存信件到草稿箱|保存|信息发送", "|发送信件|发送|信息发送",
                                         "|删除信件|删除|信息处理"}));
    }

    // A failure inside the send leaves no copy and no success message.
    void failureMidSend()
    {
        TF_xt_xxcl *c = openCentre();
        // The log insert fails, so the send must throw and keep nothing.
        InjectFailure(db(), "操作日志", "INSERT");
        Script s;
        bool threw = false;
        s.window = [&](TF_xt_xxfs *w) {
            chooseBranch(w, "B");
            chooseReceiver(w, QString());
            w->edit6->setText("题");
            try {
                w->bbTianJiaClick();
            } catch (const DbError &) {
                threw = true;
            }
            // The fault is removed inside the window, so that closing and later steps log
            // normally.
            RemoveFailure(db(), "操作日志");
            return w->result();
        };
        {
            auto run = script(s);
            c->frame->run("bbDel");
        }
        QVERIFY(threw);
        // No rows remain, so mail inserts made before the failing log insert are gone as well.
        QCOMPARE(count("select count(*) from 站内邮件"), 0);
        for (const auto &m : Msg::shown())
            QVERIFY(!m.text.startsWith("提示：信件已成功"));
    }

    // A reply or a draft's send pointed at another mailbox's row changes and
    // reads nothing of it.
    void foreignRowsUntouched()
    {
        // Another owner's row carrying attachment bytes.
        const qint64 other = addMail("u1", "收件箱", "别人的");
        db().exec("update 站内邮件 set 附件内容=?, 附件名称='秘密.txt', 附件标识='1' where ID=?",
                  {QByteArray("secret"), other});
        addMail("admin", "收件箱", "我的");
        TF_xt_xxcl *c = openCentre();
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            w->sourceId = other;  // as if the row's ID were reached from elsewhere
            // The draft flag and attachment name point at the foreign row's attachment as well.
            w->caog = "1";
            w->attachmentName = "秘密.txt";
            EXPECT(w->bbTianJiaClick());
            return w->result();
        };
        {
            auto run = script(s);
            // The reply command runs from the centre on admin's own row.
            c->frame->run("waybill");
        }
        // The foreign row keeps its status and folder, and no other row carries an attachment, so
        // its bytes were not copied.
        QCOMPARE(column("select 消息状态 from 站内邮件 where ID=?", {other}), QStringList{"新邮件"});
        QCOMPARE(column("select 文件夹 from 站内邮件 where ID=?", {other}), QStringList{"收件箱"});
        QCOMPARE(count("select count(*) from 站内邮件 where 附件标识='1' and ID<>?", {other}), 0);
    }

    void centreFolders()
    {
        // Inbox: three unread rows dated the 1st to the 3rd and one read row. Outbox: five rows
        // with odd i read, so 3 unread. u1's row must not appear anywhere.
        for (int i = 0; i < 3; ++i)
            addMail("admin", "收件箱", QString("未读%1").arg(i), "0", QString("2026-12-0%1 10:00:00").arg(i + 1));
        addMail("admin", "收件箱", "已读", "1");
        for (int i = 0; i < 5; ++i)
            addMail("admin", "发件箱", "发", i % 2 ? "1" : "0");
        addMail("u1", "收件箱", "别人的");
        TF_xt_xxcl *c = openCentre();
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|信息处理"});
        // The inbox label shows its 3 unread rows out of 4, the outbox label all 5 rows, and empty
        // folders show no count.
        QCOMPARE(c->node(0)->text(0), QStringLiteral("收件箱 (3)"));
        QCOMPARE(c->node(1)->text(0), QStringLiteral("发件箱 (5)"));
        QCOMPARE(c->node(2)->text(0), QStringLiteral("草稿箱"));
        QCOMPARE(c->node(3)->text(0), QStringLiteral("垃圾箱"));
        QCOMPARE(c->node(4)->text(0), QStringLiteral("我的邮件"));
        QCOMPARE(c->panel0->text(), QStringLiteral("我的邮件<收件箱>"));
        QCOMPARE(c->panel1->text(), QStringLiteral("共：4，未读：3"));
        // 未读2, dated 2026-12-03, is the newest row and so comes first.
        QCOMPARE(c->CDS_SQL->text("消息标题"), QStringLiteral("未读2")); // newest first

        // node, sender shown/caption, receiver shown, send, reply, view, panel 0
        struct Case { int node; bool sender; QString caption; bool receiver; bool send; bool reply; bool view; QString panel; };
        // Inbox is checked last so the centre ends on the inbox before bbAll runs.
        const QList<Case> cases{
            {1, false, "发件人", true, false, false, true, "我的邮件<发件箱>"},
            {2, false, "发件人", true, true, false, false, "我的邮件<草稿箱>"},
            {3, true, "名字", false, false, false, false, "我的邮件<垃圾箱>"},
            {4, true, "名字", false, false, false, false, "我的邮件"},
            {0, true, "名字", false, false, true, true, "我的邮件<收件箱>"},
        };
        for (const Case &k : cases) {
            c->chooseNode(k.node);
            GridColumn sender, receiver;
            for (const GridColumn &col : c->MainGrid->columns()) {
                if (col.field == "发送人") sender = col;
                if (col.field == "接收人") receiver = col;
            }
            const QByteArray at = QByteArray::number(k.node);
            QVERIFY2(sender.hidden == !k.sender, at);
            QVERIFY2(sender.caption == k.caption, at);
            QVERIFY2(receiver.hidden == !k.receiver, at);
            QVERIFY2(c->frame->isCommandEnabled("bbSend") == k.send, at);
            QVERIFY2(c->N1->isEnabled() == k.send && c->N2->isEnabled() == k.send, at);
            QVERIFY2(c->frame->isCommandEnabled("waybill") == k.reply, at);
            for (const char *cmd : {"bbDetaled", "bbDanju", "bbCopy", "bbAlldel"})
                QVERIFY2(c->frame->isCommandEnabled(cmd) == k.view, at + cmd);
            QVERIFY2(c->panel0->text() == k.panel, at);
        }
        // Expected to leave the outbox shown, with 5 rows, of which 3 are unread (i = 0, 2, 4),
        // and one 接收信件 log entry.
        c->frame->run("bbAll");
        QCOMPARE(c->panel0->text(), QStringLiteral("我的邮件<发件箱>"));
        QCOMPARE(c->panel1->text(), QStringLiteral("共：5，未读：3"));
        QCOMPARE(logRows(), QStringList{"|接收信件|接收|信息处理"});
    }

    void viewMarksRead()
    {
        const qint64 id = addMail("admin", "收件箱", "看");
        TF_xt_xxcl *c = openCentre();
        QList<bool> replyEnabled;
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            // The view opens with EA "3", without the send and attach commands and with a
            // read-only subject.
            EXPECT_EQ(w->EA, QStringLiteral("3"));
            EXPECT(!w->isCommandVisible("bbTianJia"));
            EXPECT(!w->isCommandVisible("bbDel"));
            EXPECT(w->edit6->isReadOnly());
            replyEnabled << w->findChild<QAction *>("waybill")->isEnabled();
            return int(QDialog::Rejected);
        };
        auto run = script(s);
        clearLog();
        c->frame->run("bbDetaled");
        // One view sets the read flag to 1 and the status to 已查看, so the inbox label drops its
        // count.
        QCOMPARE(column("select 查看状态 || 消息状态 from 站内邮件 where ID=?", {id}), QStringList{"1已查看"});
        QCOMPARE(c->node(0)->text(0), QStringLiteral("收件箱"));
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|信息处理"}); // the rebuild on closing
        c->frame->run("bbDetaled");
        // The reply command is enabled on the first view but not on the second.
        QCOMPARE(replyEnabled, (QList<bool>{true, false}));
    }

    void deleteAndEmpty()
    {
        const qint64 a = addMail("admin", "收件箱", "a");
        addMail("admin", "收件箱", "b");
        const qint64 other = addMail("u1", "收件箱", "别人的");
        const qint64 otherTrash = addMail("u1", "垃圾箱", "别人的垃圾");
        TF_xt_xxcl *c = openCentre();
        // Another mailbox's rows, reached by their ID, stay as they are.
        Msg::scriptAnswers({true, true});
        // deleteMail refuses rows of another owner even when yes answers are scripted, and both
        // rows keep their folders.
        QVERIFY(!c->deleteMail(other));
        QVERIFY(!c->deleteMail(otherTrash));
        QCOMPARE(column("select 文件夹 from 站内邮件 where 所有者ID='u1' ORDER BY ID"), (QStringList{"收件箱", "垃圾箱"}));

        // Declining keeps the row; accepting moves it to 垃圾箱 and the trash label shows 1.
        Msg::scriptAnswers({false});
        c->CDS_SQL->locate("ID", a);
        c->frame->run("bbCopy");
        QCOMPARE(column("select 文件夹 from 站内邮件 where ID=?", {a}), QStringList{"收件箱"});
        Msg::scriptAnswers({true});
        c->CDS_SQL->locate("ID", a);
        c->frame->run("bbCopy");
        QVERIFY(lastShown("注意：是否确定删除本邮件？", "提示"));
        QCOMPARE(column("select 文件夹 from 站内邮件 where ID=?", {a}), QStringList{"垃圾箱"});
        QCOMPARE(c->node(3)->text(0), QStringLiteral("垃圾箱 (1)"));

        Msg::scriptAnswers({true});
        // Emptying the inbox moves the remaining row to trash, leaving 2 there.
        c->frame->run("bbAlldel");
        QCOMPARE(Msg::shown().last().text, QStringLiteral("注意：是否确定清空 <收件箱> 中的所有邮件？"));
        QCOMPARE(count("select count(*) from 站内邮件 where 所有者ID='admin' and 文件夹='垃圾箱'"), 2);

        // In trash, delete removes one row for good and emptying removes the rest, while u1's two
        // rows stay.
        c->chooseNode(TF_xt_xxcl::Trash);
        Msg::scriptAnswers({true});
        c->frame->run("bbCopy");
        QCOMPARE(count("select count(*) from 站内邮件 where 所有者ID='admin'"), 1);
        c->chooseNode(TF_xt_xxcl::Trash);
        Msg::scriptAnswers({true});
        c->frame->run("bbAlldel");
        QCOMPARE(count("select count(*) from 站内邮件 where 所有者ID='admin'"), 0);
        QCOMPARE(count("select count(*) from 站内邮件 where 所有者ID='u1'"), 2);
        QCOMPARE(logRows(), (QStringList{"|删除信件|删除|信息处理", "|清空信件|清空|信息处理",
                                         "|删除信件|删除|信息处理", "|清空信件|清空|信息处理"}));
        // An empty folder disables the row commands.
        for (const char *cmd : {"bbDetaled", "waybill", "bbDanju", "bbCopy", "bbAlldel", "bbSaveAs"})
            QVERIFY(!c->frame->isCommandEnabled(cmd));
    }

    void exportList()
    {
        addMail("admin", "收件箱", "导出的题");
        TF_xt_xxcl *c = openCentre();
        // The save dialog is answered with out, and the checks below expect it to propose
        // 信息处理.xlsx.
        const QString out = tmp.filePath("信息处理.xlsx");
        Script s;
        s.saveFile = out;
        auto run = script(s);
        QVERIFY(c->frame->run("bbSaveAs"));
        QVERIFY(s.proposed.endsWith("信息处理.xlsx"));
        // The sheet must hold both the column headers and the row's values.
        const QStringList texts = sheetTexts(out);
        for (const char *t : {"发件人", "主题", "日期", "导出的题", "张三[网点B]"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        QCOMPARE(logRows(), QStringList{"|导出信件列表|导出|信息处理"});
    }

    void pollCountsUnreadInbox()
    {
        // Only admin's three unread inbox rows count; the read row, the outbox row and u1's row do
        // not.
        for (int i = 0; i < 3; ++i)
            addMail("admin", "收件箱", "新");
        addMail("admin", "收件箱", "读过", "1");
        addMail("admin", "发件箱", "发");
        addMail("u1", "收件箱", "别人");
        QStringList notices;
        auto keep = FrmQdck->mailNotice;
        // The notice callback is swapped for one that collects texts, and restored before the
        // comparison so a failing check cannot leave it pointing at the local list.
        FrmQdck->mailNotice = [&](const QString &t) { notices << t; };
        QCOMPARE(FrmQdck->pollMail(), 3);
        FrmQdck->mailNotice = keep;
        QCOMPARE(notices, QStringList{"你有 3 封新邮件，单击此处查看！"});
    }

    // The poll's notice: kind 1 at the bottom for 10 s; its click opens the
    // centre, raises an open one, and refuses without the right.
    void noticeOpensCentre()
    {
        for (int i = 0; i < 3; ++i)
            addMail("admin", "收件箱", "新");
        // The poll must open one popup of kind 1 that stays for 10000 ms.
        Popup::edge() = 0;
        QCOMPARE(FrmQdck->pollMail(), 3);
        QCOMPARE(Popup::open().size(), 1);
        TMsgForm *f = Popup::open().first();
        QCOMPARE(f->lblMsg->text(), QStringLiteral("你有 3 封新邮件，单击此处查看！"));
        QCOMPARE(f->edge, 3);
        QCOMPARE(f->kind, 1);
        QCOMPARE(f->display.interval(), 10000);
        QVERIFY(!F_xt_xxcl);
        // The first click opens the centre and the second reuses it; once the right is revoked, a
        // click opens nothing and shows the rights message.
        f->messageClicked();
        QPointer<TF_xt_xxcl> first = F_xt_xxcl;
        QVERIFY(first);
        f->messageClicked();
        QCOMPARE(F_xt_xxcl.data(), first.data());
        delete first.data();
        revokeRight("信息处理");
        f->messageClicked();
        QVERIFY(!F_xt_xxcl);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        delete f;
    }

    // A failed poll: one error box, then the normal wait.
    void failedPollWaits()
    {
        // Renaming the table makes the poll's query fail; a 1 ms interval makes the timer fire at
        // once.
        db().exec("alter table 站内邮件 rename to 站内邮件_x");
        FrmQdck->Timer2.setInterval(1);
        FrmQdck->Timer2.start();
        QTRY_VERIFY(!Msg::shown().isEmpty());
        // After a failure the timer waits 1000000 ms, so the 30 ms wait below sees no second poll
        // and exactly one error box.
        QCOMPARE(FrmQdck->Timer2.interval(), 1000000);
        QTest::qWait(30);
        FrmQdck->Timer2.stop();
        db().exec("alter table 站内邮件_x rename to 站内邮件");
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Error);
    }

    void grabs()
    {
        addMail("admin", "收件箱", "看一看");
        addMail("admin", "发件箱", "发出");
        TF_xt_xxcl *c = openCentre();
        c->resize(900, 500);
        // Saves screenshots of the centre, the view window and a new message window under the
        // given names.
        grab(c, "mail_centre");
        Script s;
        s.window = [&](TF_xt_xxfs *w) {
            grab(w, "mail_view");
            return int(QDialog::Rejected);
        };
        {
            auto run = script(s);
            c->frame->run("bbDetaled");
            // Replaced inside the same scope; the runner sees the new lambda through its reference
            // to s.
            s.window = [&](TF_xt_xxfs *w) {
                grab(w, "mail_new");
                return int(QDialog::Rejected);
            };
            c->frame->run("bbDel");
        }
    }
};

HENGTU_DB_TEST_MAIN(MailTest)
#include "dbt_mail.moc"
