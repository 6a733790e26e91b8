/*
 * Builds the data-clearing dialog from the schema's clearing groups and empties the tables of the
 * groups the operator ticks. The constructor makes one check box per group, and tickedGroups reads
 * the ticked captions back. button1Click asks for confirmation and passes those captions to
 * clearGroups, which matches them against the schema's group names. A box's caption must therefore
 * stay equal to its group name, or that group is never cleared.
 */
#include "system/U_xt_init.h"
#include "system/common.h"
#include "schema/schema.h"
#include "platform/db/connection.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QPointer<TF_xt_init> F_xt_init;

namespace {
const QString kInitCaption = QStringLiteral("数据初始化");
}

TF_xt_init::TF_xt_init(QWidget *parent) : EntryDialog(kInitCaption, parent)
{
    setObjectName(QStringLiteral("F_xt_init"));
    auto *title = new QLabel(kInitCaption, this);
    title->setObjectName(QStringLiteral("Panel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    form->addWidget(title, 0, 0, 1, 4);
    const QStringList groups = schema::clearingGroups();
    for (int i = 0; i < groups.size(); ++i) {
        auto *box = new QCheckBox(groups[i], this);
        box->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        // Two boxes per row, each two columns wide, below the title in row 0; for example the
        // fourth group (i=3) goes to row 2, column 2.
        form->addWidget(box, 1 + i / 2, (i % 2) * 2, 1, 2);
        // boxes keeps the schema's group order, so CB1 is the first group.
        boxes << box;
    }
    button1 = addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] {
        if (button1Click())
            accept();
    });
    button2 = addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    // The width is at least 320 and the height comes from the layout.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

QStringList TF_xt_init::tickedGroups() const
{
    QStringList out;
    // Captions come back in box order, and the list is empty when nothing is ticked.
    for (QCheckBox *b : boxes)
        if (b->isChecked())
            out << b->text();
    return out;
}

void TF_xt_init::clearGroups(const QStringList &groups)
{
    DbConnection &db = SystemDb();
    Transaction tx(db);
    // The loop follows the schema's order, not the ticked list, so tables are emptied in schema
    // order; a name in groups that is not a schema group deletes nothing but still appears in the
    // log text.
    for (const QString &group : schema::clearingGroups()) {
        if (!groups.contains(group))
            continue;
        for (const schema::Table &t : schema::clearedTables(group)) {
            // Table names and conditions are the schema's constants.
            if (t.clearingKeeps.isEmpty())
                db.exec(QStringLiteral("DELETE FROM %1").arg(t.name));
            else
                db.exec(QStringLiteral("DELETE FROM %1 WHERE NOT (%2)").arg(t.name, t.clearingKeeps));
            // A counter restarts only with its documents gone, or it would
            // propose numbers that still exist.
            if (!t.counter.isEmpty())
                db.exec(QStringLiteral("UPDATE 单据资料 SET 当前号码=? WHERE 单据名称=?"), {0, t.counter});
        }
    }
    // Written after the deletes, so that clearing the logs keeps this row.
    UiServices::log(QString(), QStringLiteral("清除数据：") + groups.join(QStringLiteral("、")),
                    QStringLiteral("删除"), kInitCaption);
    tx.commit();
}

bool TF_xt_init::button1Click()
{
    const QStringList groups = tickedGroups();
    // Nothing ticked: the operator is told, and false keeps the dialog open without touching the
    // database.
    if (groups.isEmpty()) {
        Msg::information(QStringLiteral("请选择需要清除的数据项"), TitleInfo(), this);
        return false;
    }
    // Answering no returns false before any delete.
    if (!Msg::question(QStringLiteral("请确认是否要清除所选数据，清除的数据不可恢复，确定删除数据吗？"), TitleSystem(),
                       this, Msg::Icon::Information))
        return false;
    // A failure throws before any success text: the application shows the
    // database's message, nothing is cleared and the dialog stays open.
    clearGroups(groups);
    Msg::information(QStringLiteral("业务数据清除成功！"), TitleInfo(), this);
    return true;
}

void OpenDataClearing()
{
    // F_xt_init points at the stack dialog only while showModal runs; the QPointer turns null when
    // dlg is destroyed on return.
    TF_xt_init dlg;
    F_xt_init = &dlg;
    dlg.showModal();
}
