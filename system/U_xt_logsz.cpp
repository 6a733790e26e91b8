/*
 * Edits the two operation-log limits kept in the newest 帐套信息 row, the one with the largest ID.
 * fill copies the stored numbers into the spin boxes. Button1Click writes them back together with
 * a log row in one transaction, or refuses when no row exists to update. Choosing 清除所有日志记录 stores
 * 0 days.
 */
#include "system/U_xt_logsz.h"
#include "system/common.h"
#include "platform/db/connection.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

QPointer<TF_xt_logsz> F_xt_logsz;

TF_xt_logsz::TF_xt_logsz(QWidget *parent) : EntryDialog(QStringLiteral("程序日志设置"), parent)
{
    setObjectName(QStringLiteral("F_xt_logsz"));
    auto *group = new QGroupBox(QStringLiteral("设置日志文件大小"), this);
    auto *g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("最大日志记录数："), group), 0, 0);
    edit1 = new QSpinBox(group);
    edit1->setObjectName(QStringLiteral("edit1"));
    edit1->setRange(1, 1000);
    g->addWidget(edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("当达到最大的日志记录数时："), group), 1, 0, 1, 3);
    RButton3 = new QRadioButton(QStringLiteral("清除久于"), group);
    RButton3->setObjectName(QStringLiteral("RButton3"));
    // fill never chooses a radio button, so the dialog always opens with 清除久于 checked, even when
    // the stored day count is 0.
    RButton3->setChecked(true);
    edit2 = new QSpinBox(group);
    edit2->setObjectName(QStringLiteral("edit2"));
    edit2->setRange(0, 10);
    g->addWidget(RButton3, 2, 0);
    g->addWidget(edit2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("天的日志记录"), group), 2, 2);
    RButton1 = new QRadioButton(QStringLiteral("清除所有日志记录"), group);
    RButton1->setObjectName(QStringLiteral("RButton1"));
    g->addWidget(RButton1, 3, 0, 1, 3);
    form->addWidget(group, 0, 0, 1, 4);
    addButton(QStringLiteral("Button1"), QStringLiteral("确定"), [this] {
        if (Button1Click())
            accept();
    });
    addButton(QStringLiteral("Button2"), QStringLiteral("取消"), [this] { reject(); });
    setFixedSize(sizeHint());
}

void TF_xt_logsz::fill()
{
    // The same max(ID) row is the one that Button1Click updates.
    const RowSet rs = SystemDb().query(
        QStringLiteral("select 日志最大条数, 日志删除天数 from 帐套信息 where ID=(select max(ID) from 帐套信息)"));
    if (rs.rows.isEmpty())
        return;
    // toInt gives 0 for blank or non-numeric text, and setValue clamps it to the range; a stored
    // blank therefore shows as 1 in edit1.
    edit1->setValue(rs.rows.first().value(0).toString().trimmed().toInt());
    edit2->setValue(rs.rows.first().value(1).toString().trimmed().toInt());
}

bool TF_xt_logsz::Button1Click()
{
    // With RButton1 checked, edit2 is ignored; otherwise, for example, edit2 at 7 stores "7". Both
    // values are stored as text.
    const QString days = RButton1->isChecked() ? QStringLiteral("0") : QString::number(edit2->value());
    DbConnection &db = SystemDb();
    {
        // The scope ends the transaction before the refusal below is shown.
        Transaction tx(db);
        const int n = db.exec(QStringLiteral("update 帐套信息 set 日志最大条数=?, 日志删除天数=? "
                                             "where ID=(select max(ID) from 帐套信息)"),
                              {QString::number(edit1->value()), days});
        // n is 0 only when 帐套信息 has no row, since max(ID) then matches nothing.
        if (n > 0) {
            logAction(QString(), QStringLiteral("修改日志设置"), QStringLiteral("修改"));
            tx.commit();
            return true;
        }
    }
    // Without an account set the login has no limits to read either.
    return refuse(QStringLiteral("帐套信息不存在，无法保存日志设置！"), edit1, TitleInfo());
}
