/*
 * Edits the newest account set and the head office's branch row in one modal dialog.
 * OpenAccountSet builds the dialog, calls fill to load the 帐套信息 row with the highest ID, and shows
 * it. The save button runs bbSaveClick, which checks the input and the date. It then updates that
 * account-set row, the MAC switch only when the box was changed, and the 单位设置 row matched by the
 * unit code, and logs the change, all in one transaction. The full name, short name and unit code
 * are disabled, so they are only copied into the branch row or used to find it.
 */
#include "system/U_xt_ztxx.h"
#include "platform/ui/memoedit.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// OpenAccountSet points this at its stack dialog; because it is a QPointer it returns to null once
// that dialog is destroyed.
QPointer<TF_xt_ztxx> F_xt_ztxx;

namespace {
// Every reader and writer takes the newest account-set row, as the login does.
const QString kNewestAccount = QStringLiteral("(select max(ID) from 帐套信息)");
// Stored empty, not NULL: a null QString binds as NULL.
const QString kEmptyText = QStringLiteral("");
}

TF_xt_ztxx::TF_xt_ztxx(QWidget *parent) : EntryDialog(QStringLiteral("帐套信息"), parent)
{
    setObjectName(QStringLiteral("F_xt_ztxx"));
    // Rows 0 and 1 hold a heading and a note across all four grid columns; the fields are placed
    // from row 2 down.
    auto *title = new QLabel(QStringLiteral("帐套初始设置—总公司信息"), this);
    QFont f = title->font();
    // The heading is three points larger than the label's default font, and bold.
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    title->setFont(f);
    form->addWidget(title, 0, 0, 1, 4);
    auto *note = new QLabel(
        QStringLiteral("以下信息将用于报表打印，建议据实填写，如以后需要修改，可以在软件中进行。"), this);
    note->setWordWrap(true);
    form->addWidget(note, 1, 0, 1, 4);

    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("公司全名"), 2, 0, 2);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("公司简称"), 3, 0);
    Edit4 = addChoice(QStringLiteral("Edit4"), QStringLiteral("单位编码"), 3, 1);
    // The unit-code choices are the 26 letters A to Z; fill may append one more for a stored code
    // outside that range.
    for (char c = 'A'; c <= 'Z'; ++c)
        Edit4->addItem(QString(QLatin1Char(c)));
    Edit14 = addLine(QStringLiteral("Edit14"), QStringLiteral("所在地区"), 4, 0);
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("成立时间"), 4, 1);
    // The founding date may be left blank, but the save still refuses any text the editor does not
    // accept.
    date1->setAllowEmpty(true);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("公司地址"), 5, 0, 2);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("打印电话"), 6, 0);
    Edit7 = addLine(QStringLiteral("Edit7"), QStringLiteral("传真号码"), 6, 1);
    Edit8 = addLine(QStringLiteral("Edit8"), QStringLiteral("邮政编码"), 7, 0);
    Edit9 = addLine(QStringLiteral("Edit9"), QStringLiteral("公司负责人"), 7, 1);
    Edit10 = addLine(QStringLiteral("Edit10"), QStringLiteral("电话号码"), 8, 0);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("联 系 人"), 8, 1);
    Edit12 = addLine(QStringLiteral("Edit12"), QStringLiteral("对 帐 人"), 9, 0);
    edit13 = new MemoEdit(this);
    edit13->setObjectName(QStringLiteral("edit13"));
    edit13->setFixedHeight(60);
    place(edit13, QStringLiteral("备   注"), 10, 0, 2);
    RButton1 = addCheck(QStringLiteral("RButton1"), QStringLiteral("是否启用MAC验证"), 11, 0);
    // These three are display-only: fill sets them, and the save copies the names into the branch
    // row and uses the code to find that row.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit3, Edit4})
        w->setEnabled(false);
    for (QLineEdit *e : {Edit14, Edit6, Edit8, Edit10})
        e->setMinimumWidth(180);
    // The dialog closes only when the save reports success; a refused save leaves it open with the
    // input intact.
    bbSave = addButton(QStringLiteral("bbSave"), QStringLiteral("修 改(&S)"), [this] {
        if (bbSaveClick())
            accept();
    });
    bbExit = addButton(QStringLiteral("bbExit"), QStringLiteral("退 出(&Q)"), [this] { reject(); });
    // Enter walks the editable fields in this order and ends on the save button; the three
    // disabled fields are left out.
    setEnterOrder({Edit14, date1, Edit2, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, edit13}, bbSave, false);
    // The dialog is fixed at its laid-out size.
    setFixedSize(sizeHint());
}

void TF_xt_ztxx::fill()
{
    // With no account-set row, every field keeps its empty constructed state and m_macRead stays
    // false.
    const RowSet rs = SystemDb().query(QStringLiteral("select * from 帐套信息 where ID=") + kNewestAccount);
    if (rs.rows.isEmpty())
        return;
    // Each column is looked up by name in the first row and read as text; every value except the
    // date is trimmed before display.
    const auto text = [&](const QString &column) { return rs.rows.first().value(rs.column(column)).toString(); };
    Edit1->setText(text(QStringLiteral("公司全称")).trimmed());
    Edit3->setText(text(QStringLiteral("公司简称")).trimmed());
    Edit14->setText(text(QStringLiteral("所在地区")).trimmed());
    Edit2->setText(text(QStringLiteral("公司地址")).trimmed());
    // The stored code is written back as it stands, even one outside A..Z.
    const QString code = text(QStringLiteral("单位编码")).trimmed();
    // Example: a stored code "AB" is not found among A..Z, so it is appended after Z and then
    // selected, and the save writes "AB" back unchanged.
    if (Edit4->findText(code) < 0)
        Edit4->addItem(code);
    Edit4->setCurrentIndex(Edit4->findText(code));
    date1->setText(text(QStringLiteral("成立时间")));
    Edit6->setText(text(QStringLiteral("打印电话")).trimmed());
    Edit7->setText(text(QStringLiteral("传真号码")).trimmed());
    Edit8->setText(text(QStringLiteral("邮政编码")).trimmed());
    Edit9->setText(text(QStringLiteral("公司负责人")).trimmed());
    Edit10->setText(text(QStringLiteral("电话号码")).trimmed());
    Edit11->setText(text(QStringLiteral("联系人")).trimmed());
    Edit12->setText(text(QStringLiteral("对帐人")).trimmed());
    edit13->setPlainText(text(QStringLiteral("备注")).trimmed());
    // Only an exact "Y" after trimming counts as on; "N", an empty value or anything else reads as
    // off.
    m_macRead = text(QStringLiteral("MAC")).trimmed() == QLatin1String("Y");
    RButton1->setChecked(m_macRead);
}

bool TF_xt_ztxx::bbSaveClick()
{
    // A false result from checkInputText returns before any write, so the dialog stays open.
    if (!checkInputText())
        return false;
    // A date the editor cannot accept is refused with the shared format message, and refuse's
    // result is returned as the save's result.
    if (!date1->isAcceptable())
        return refuse(DateEdit::formatMessage(), date1, TitleInfo());
    const QString code = Edit4->currentText().trimmed();
    const QString full = Edit1->text().trimmed(), shortName = Edit3->text().trimmed();
    const QString region = Edit14->text().trimmed(), address = Edit2->text().trimmed();
    const QString founded = date1->text();
    const QString phone = Edit6->text().trimmed(), fax = Edit7->text().trimmed(), post = Edit8->text().trimmed();
    const QString manager = Edit9->text().trimmed(), tel = Edit10->text().trimmed();
    const QString contact = Edit11->text().trimmed(), reconciler = Edit12->text().trimmed();
    const QString remark = edit13->toPlainText().trimmed();
    DbConnection &db = SystemDb();
    // This is set inside the transaction block and read after it, so the success message comes
    // only after commit has run.
    bool headOffice = false;
    {
        // The account-set update, the optional MAC update, the branch-row update and the log entry
        // all share this transaction, which commit completes at the end of the block.
        Transaction tx(db);
        // The log limits stay as the log settings left them.
        db.exec(QStringLiteral("update 帐套信息 set 所在地区=?, 公司地址=?, 单位编码=?, 成立时间=?, 打印名称=?, 打印电话=?, "
                               "传真号码=?, 邮政编码=?, 公司负责人=?, 电话号码=?, 联系人=?, 对帐人=?, 备注=? "
                               "where ID=") + kNewestAccount,
                {region, address, code, founded, full, phone, fax, post, manager, tel, contact, reconciler, remark});
        // The whitelist window may have switched it since this dialog opened.
        if (RButton1->isChecked() != m_macRead)
            db.exec(QStringLiteral("update 帐套信息 set MAC=? where ID=") + kNewestAccount,
                    {RButton1->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")});
        // The head office keeps its digit code: its waybill numbers are made from it.
        // Its branch name stays the short name, as the set-up tool wrote it: users,
        // employees and every lookup by name carry that one.
        headOffice = db.exec(QStringLiteral("update 单位设置 set 所属省份=?, 单位级别=?, 单位名称=?, 上级单位=?, 打印名称=?, "
                                            "打印电话=?, 单位地址=?, 联系人=?, 公司负责人=?, 对帐人=?, 联系电话=?, 邮编=?, "
                                            "传真=?, 公司名称=?, 提货方式=?, 备注=?, 系统使用=?, 外网标识=?, 成立时间=?, "
                                            "修改时间=? where 单位编码=?"),
                             {region, QStringLiteral("总公司"), shortName, kEmptyText, full, phone, address, contact,
                              manager, reconciler, tel, post, fax, full, kEmptyText, remark, 1,
                              QStringLiteral("否"), founded, kEmptyText, code})
                     > 0;
        // The log entry is written even when no branch row matched the code.
        logAction(QString(), QStringLiteral("修改帐套信息"), QStringLiteral("修改"));
        tx.commit();
    }
    // The message appears only when the 单位设置 update changed at least one row; if no branch row has
    // the code, the save still returns true and the dialog closes without it.
    if (headOffice)
        Msg::information(QStringLiteral("帐套信息修改成功！"), TitleInfo(), this);
    return true;
}

// The dialog lives on this function's stack, so F_xt_ztxx points at it only until showModal
// returns. fill must run before showModal so that the fields and m_macRead hold the stored values
// before any editing starts.
void OpenAccountSet()
{
    TF_xt_ztxx dlg;
    F_xt_ztxx = &dlg;
    dlg.fill();
    dlg.showModal();
}
