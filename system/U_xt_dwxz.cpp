/*
 * Shows every 单位设置 row as a tree for choosing a parent branch, and writes the choice back into the
 * calling dialog. buildTree reads all codes, sorts them and nests each one under the latest code
 * that is one character shorter. The select button refuses deep nodes, reloads the chosen row and
 * writes its code and name through the targets table, keyed by the caller's tag held in Edit1.
 * pick is the entry point callers use with their tag.
 */
#include "system/U_xt_dwxz.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TF_xt_dwxz> F_xt_dwxz;

namespace {
// Each node keeps its bare code under this role, while its text also shows the name.
const int kCodeRole = Qt::UserRole;
}

const PickTable &TF_xt_dwxz::targets()
{
    // For each caller tag, lists which of its widgets receive the code and which the name: the
    // branch editor gets the code in Edit21 and the name in Edit4.
    static const PickTable t({
        {QStringLiteral("F_xt_dwsznew"), QStringLiteral("F_xt_dwsznew"),
         {{QStringLiteral("Edit21"), QStringLiteral("单位编码")}, {QStringLiteral("Edit4"), QStringLiteral("单位名称")}}},
        {QStringLiteral("F_xt_xzyhgl"), QStringLiteral("F_xt_xzyhgl"),
         {{QStringLiteral("edit5"), QStringLiteral("单位编码")}, {QStringLiteral("edit6"), QStringLiteral("单位名称")}}},
    });
    return t;
}

TF_xt_dwxz::TF_xt_dwxz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xt_dwxz"));
    setWindowTitle(QStringLiteral("单位选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto *layout = new QVBoxLayout(this);
    treeview1 = new QTreeWidget(this);
    treeview1->setObjectName(QStringLiteral("treeview1"));
    treeview1->setHeaderHidden(true);
    treeview1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeview1->setExpandsOnDoubleClick(true);
    layout->addWidget(treeview1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SeSkinButton3 = new QPushButton(QStringLiteral("选 择 (&X)"), this);
    SeSkinButton3->setObjectName(QStringLiteral("SeSkinButton3"));
    SeSkinButton6 = new QPushButton(QStringLiteral("退 出 (&Q)"), this);
    SeSkinButton6->setObjectName(QStringLiteral("SeSkinButton6"));
    buttons->addWidget(SeSkinButton3);
    buttons->addWidget(SeSkinButton6);
    layout->addLayout(buttons);
    connect(SeSkinButton3, &QPushButton::clicked, this, [this] { SeSkinButton3Click(); });
    connect(SeSkinButton6, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(360, 440);
    buildTree();
}

void TF_xt_dwxz::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xt_dwxz, &TF_xt_dwxz::Edit1, tag, parent);
}

void TF_xt_dwxz::buildTree()
{
    treeview1->clear();
    // Codes and names are trimmed, so the length of a code gives its depth.
    RowSet rs = SystemDb().query(QStringLiteral("select 单位编码, 单位名称 from 单位设置"));
    QList<QPair<QString, QString>> rows;
    for (const auto &r : rs.rows)
        rows.append({r.value(0).toString().trimmed(), r.value(1).toString().trimmed()});
    // Code order as plain text, the same on every backend.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // last[n] is the latest node placed with an n-character code; index 0 is unused.
    QTreeWidgetItem *last[6] = {};
    for (const auto &row : rows) {
        const QString &code = row.first;
        const int len = code.size();
        // Codes shorter than 1 or longer than 5 characters are left out of the tree.
        if (len < 1 || len > 5)
            continue;
        // Sorted order puts a parent before its children. For 1, 11, 12, 121 the node 121 goes
        // under 12, the latest two-character code. A code with no shorter node before it becomes a
        // top-level node.
        QTreeWidgetItem *parent = len > 1 ? last[len - 1] : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeview1);
        item->setText(0, QStringLiteral("(%1) %2").arg(code, row.second));
        item->setData(0, kCodeRole, code);
        QIcon icon;
        icon.addPixmap(closed.pixmap(16), QIcon::Normal);
        // A closed folder shows normally and an open folder while the node is selected.
        icon.addPixmap(open.pixmap(16), QIcon::Selected);
        item->setIcon(0, icon);
        last[len] = item;
    }
    treeview1->expandAll();
    if (treeview1->topLevelItemCount() > 0)
        treeview1->setCurrentItem(treeview1->topLevelItem(0));
}

bool TF_xt_dwxz::selectCode(const QString &code)
{
    for (QTreeWidgetItemIterator it(treeview1); *it; ++it)
        if ((*it)->data(0, kCodeRole).toString() == code) {
            treeview1->setCurrentItem(*it);
            return true;
        }
    return false;
}

bool TF_xt_dwxz::SeSkinButton3Click()
{
    QTreeWidgetItem *item = treeview1->currentItem();
    if (!item)
        return false;
    int level = 1;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    // Depth is 1 for a top-level node plus one per ancestor, so a node under three ancestors is at
    // depth 4 and may still be chosen.
    if (level >= 5) {
        Msg::information(QStringLiteral("该单位为末级单位，不能做为上级单位使用！"), TitleSystem(), this);
        return false;
    }
    // The row is read again, so the code and name written back are the stored ones; a row deleted
    // since the tree was built gives false.
    RowSet rs = SystemDb().query(QStringLiteral("select 单位编码, 单位名称 from 单位设置 where 单位编码=?"),
                                 {item->data(0, kCodeRole).toString()});
    if (rs.rows.isEmpty())
        return false;
    Edit2 = rs.rows[0].value(0).toString().trimmed();
    Edit3 = rs.rows[0].value(1).toString().trimmed();
    // The value callback hands over the code for the 单位编码 column and the name for any other
    // column.
    const bool written = targets().write(Edit1.trimmed(), [this](const QString &c) {
        return c == QStringLiteral("单位编码") ? Edit2 : Edit3;
    });
    // An unknown caller gets nothing and the list stays open.
    if (written)
        accept();
    return written;
}
