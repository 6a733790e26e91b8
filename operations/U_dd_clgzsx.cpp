/*
 * Edits one vehicle tracking entry. 保存 inserts a new row for the order held in the hidden edit6.
 * 修改 updates the row whose ID the caller placed in entryId. The constructor stamps the entry time
 * from the server clock, loads the cities from ZL_线路 and the drivers from 车辆档案, and shows the
 * logged-in user as recorder. For a change, the list window calls fillFrom and sets entryId before
 * showing the dialog. Each write runs in one transaction with its log row, and afterSave then lets
 * the list reload, but only while caller still exists.
 */
#include "operations/U_dd_clgzsx.h"
#include "platform/ui/memoedit.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/rights.h"
#include "platform/db/connection.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

// Set by the constructor; it reads null once the dialog is destroyed.
QPointer<TF_dd_clgzsx> F_dd_clgzsx;

namespace {

const QString kPositionInfo = QStringLiteral("提示信息");

// Selects the item, adding it first when the list does not offer it, so a
// stored value is shown and kept as it is.
void chooseKeeping(QComboBox *box, const QString &value)
{
    // Example: a stored city that is no longer in ZL_线路 is appended as the last item and selected,
    // so saving without touching it writes the same text back.
    int i = box->findText(value);
    if (i < 0) {
        box->addItem(value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

} // namespace

TF_dd_clgzsx::TF_dd_clgzsx(QWidget *parent) : EntryDialog(QStringLiteral("车辆跟踪--属性"), parent)
{
    setObjectName(QStringLiteral("F_dd_clgzsx"));
    F_dd_clgzsx = this;
    DbConnection &db = DM->ADOAccess;

    bbAdd = addTool(QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbxiugai = addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    bbxiugai->setEnabled(false);
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("返回"), [this] { reject(); });

    date = addLine(QStringLiteral("date"), QStringLiteral("定位时间"), 0, 0);
    date->setReadOnly(true);
    // The time the dialog opened is the entry's time, however long it stays open.
    date->setText(ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    edit1 = addLine(QStringLiteral("edit1"), QStringLiteral("记录人员"), 0, 1);
    edit1->setReadOnly(true);
    edit1->setText(FrmQdck->User_Name.trimmed());
    edit2 = addChoice(QStringLiteral("edit2"), QStringLiteral("到达城市"), 1, 0);
    // The first city item is the literal "<司机>", ahead of the route destinations.
    edit2->addItem(QStringLiteral("<司机>"));
    for (const auto &r : db.query(QStringLiteral("select 到达地 from ZL_线路 ORDER BY ID")).rows)
        edit2->addItem(r.value(0).toString().trimmed());
    // No city is selected at the start, and 保存 refuses an empty city.
    edit2->setCurrentIndex(-1);
    edit5 = addChoice(QStringLiteral("edit5"), QStringLiteral("联系司机"), 1, 1);
    // The empty first item lets an entry be saved with no driver.
    edit5->addItem(QString());
    for (const auto &r : db.query(QStringLiteral("select 司机 from 车辆档案 ORDER BY ID")).rows)
        edit5->addItem(r.value(0).toString().trimmed());
    edit3 = new MemoEdit;
    edit3->setObjectName(QStringLiteral("edit3"));
    edit3->setTabChangesFocus(true);
    place(edit3, QStringLiteral("预计信息"), 2, 0, 2);
    edit4 = new MemoEdit;
    edit4->setObjectName(QStringLiteral("edit4"));
    edit4->setTabChangesFocus(true);
    place(edit4, QStringLiteral("备注信息"), 3, 0, 2);
    edit6 = new QLineEdit(this);
    edit6->setObjectName(QStringLiteral("edit6"));
    edit6->hide();
    setEnterOrder({edit2, edit5});
    resize(520, 320);
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_dd_clgzsx::~TF_dd_clgzsx()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

void TF_dd_clgzsx::fillFrom(const QVariantHash &row)
{
    auto v = [&row](const char *c) { return row.value(QString::fromUtf8(c)).toString().trimmed(); };
    // The stored time is shown untrimmed; 修改 does not write it back, so it stays as stored.
    date->setText(row.value(QStringLiteral("定位时间")).toString());
    edit1->setText(v("记录人员"));
    chooseKeeping(edit2, v("到达城市"));
    edit3->setPlainText(v("预计信息"));
    chooseKeeping(edit5, v("联系司机"));
    edit4->setPlainText(v("备注信息"));
}

void TF_dd_clgzsx::bbAddClick()
{
    // Date, recorder, driver and order are kept, so several entries for one trip can be added in a
    // row.
    edit2->setCurrentIndex(-1);
    edit3->clear();
    edit4->clear();
}

void TF_dd_clgzsx::notifyCaller()
{
    // caller turns null when the list window is destroyed, and then the callback, which captures
    // that window, is not run.
    if (caller && afterSave)
        afterSave();
}

bool TF_dd_clgzsx::bbSaveClick()
{
    if (!CheckRight(QStringLiteral("新增权限")))
        return false;
    if (edit2->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("到达城市不能为空"), edit2, kPositionInfo);
    if (!checkInputText())
        return false;
    const QString order = edit6->text().trimmed();
    DbConnection &db = DM->ADOAccess;
    {
        Transaction tx(db);
        // Recorder and branch come from the login, not from the read-only fields; the time is the
        // one stamped when the dialog opened.
        db.exec(QStringLiteral("insert into 车辆跟踪表 (定位时间, 记录人员, 到达城市, 预计信息, 联系司机, 备注信息, "
                               "当前委托单, 单位编码, 单位名称) values (?,?,?,?,?,?,?,?,?)"),
                {date->text(), FrmQdck->User_Name.trimmed(), edit2->currentText().trimmed(),
                 edit3->toPlainText().trimmed(), edit5->currentText().trimmed(), edit4->toPlainText().trimmed(),
                 order, FrmQdck->Filiale1ID.trimmed(), FrmQdck->Filiale1.trimmed()});
        logAction(order, QStringLiteral("新增车辆跟踪信息"), QStringLiteral("新增"));
        tx.commit();
    }
    Msg::information(QStringLiteral("新增成功"), kPositionInfo, this);
    // The dialog is accepted before the list is told, so the list reloads after the dialog's
    // result is set.
    accept();
    notifyCaller();
    return true;
}

bool TF_dd_clgzsx::bbxiugaiClick()
{
    if (!CheckRight(QStringLiteral("修改权限")))
        return false;
    if (!checkInputText())
        return false;
    DbConnection &db = DM->ADOAccess;
    int changed = 0;
    {
        // The time, the recorder, the order and the branch keep what the row holds.
        Transaction tx(db);
        changed = db.exec(QStringLiteral("update 车辆跟踪表 set 到达城市=?, 预计信息=?, 联系司机=?, 备注信息=? where ID=?"),
                          {edit2->currentText().trimmed(), edit3->toPlainText().trimmed(),
                           edit5->currentText().trimmed(), edit4->toPlainText().trimmed(), entryId});
        // A count of zero means another workstation deleted the row; nothing is logged, and the
        // empty transaction is still committed.
        if (changed > 0)
            logAction(QString(), QStringLiteral("修改车辆跟踪信息"), QStringLiteral("修改"));
        tx.commit();
    }
    if (changed == 0) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), kPositionInfo, this);
        // The list is refreshed even after a failed change, so the vanished row drops out while
        // this dialog stays open.
        notifyCaller();
        return false;
    }
    Msg::information(QStringLiteral("修改成功"), kPositionInfo, this);
    accept();
    notifyCaller();
    return true;
}
