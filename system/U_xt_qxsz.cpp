/*
 * Builds the rights dialog from the fixed table RightsTabs and stores a role's ticked rights. Each
 * tab becomes a page of check boxes named by their codes, plus one select-all box, and m_boxes
 * maps every code to its box. load ticks each box whose caption matches a stored 权限名称 of the role.
 * button1Click replaces all of the role's rows with the ticked captions in one transaction,
 * provided a box on the last tab is ticked. Rights are stored by caption, not by code, so a stored
 * name that no caption matches is skipped by load.
 */
#include "system/U_xt_qxsz.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TF_xt_qxsz> F_xt_qxsz;

namespace {
// Codes count from 1 in list order; for example, prefix "YW" with three rights gives YW_1, YW_2
// and YW_3.
QList<QPair<QString, QString>> numbered(const QString &prefix, const QStringList &rights)
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < rights.size(); ++i)
        out.append({QStringLiteral("%1_%2").arg(prefix).arg(i + 1), rights[i]});
    return out;
}
}

const QList<RightsTab> &RightsTabs()
{
    // The table is built once, on the first call, and shared by the dialog and every lookup.
    static const QList<RightsTab> tabs = [] {
        QList<RightsTab> t;
        t.append({"业务中心", "C_CGYW", numbered("YW", {"收货开单", "配载发货", "发货跟踪"})});
        auto js = numbered("JS", {"收支明细", "客户收款", "司机付款", "同行付款", "代收货款", "分点对帐", "回扣管理",
                                  "赔付处理", "业务提成", "批量提付款", "批量代收款", "对帐单", "发到明细", "回扣明细",
                                  "保险明细", "赔付明细"});
        // The collection-point commission calculation asks for a right of its
        // own; it sits beside the commissions so it can be granted.
        js.insert(9, {QStringLiteral("JS_17"), QStringLiteral("代收点提成计算")});
        t.append({"结算中心", "C_JGYW", js});
        t.append({"分析决策", "C_CGCW",
                  numbered("FX", {"网点营业报表", "收支汇总分析", "线路综合分析", "网点收入分析", "发货汇总分析",
                                  "同行汇总分析", "司机汇总分析", "分点汇总分析", "运单毛利分析", "单车毛利分析",
                                  "业绩汇总分析", "车辆运营分析", "客户流失分析", "应收帐款分析", "应付帐款分析"})});
        t.append({"行政车辆", "C_XZCL",
                  numbered("XZ", {"车辆档案", "加油管理", "员工档案", "员工汇总", "变更查询", "员工表现", "公司制度",
                                  "会议记录", "合同管理"})});
        t.append({"对外关系", "C_DWGX",
                  numbered("DW", {"客户设置", "客户报价", "同行设置", "同行底价", "客户咨询", "客户投诉"})});
        t.append({"单据管理", "C_DJGL", numbered("DJ", {"收入支票管理", "购买支票管理", "发票管理"})});
        t.append({"基本设置", "C_JBSZ",
                  numbered("JB", {"线路资料", "同行资料", "发货资料", "行政资料", "财务资料", "车辆资料", "其他资料",
                                  "系统资料", "系统设置"})});
        t.append({"系统管理", "C_XTGL",
                  numbered("XI", {"帐套设置", "网点设置", "操作人员", "日志管理", "信息处理", "MAC管理", "清除数据"})});
        // button1Click requires a ticked box on the last tab, so this tab must stay last.
        t.append({"操作权限", "C_CZQX",
                  numbered("QX", {"新增权限", "修改权限", "删除权限", "撤消作废", "审核权限", "核销权限", "打印权限",
                                  "导出权限"})});
        return t;
    }();
    return tabs;
}

TF_xt_qxsz::TF_xt_qxsz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xt_qxsz"));
    setWindowTitle(QStringLiteral("权限设置"));
    installDialogKeys(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("分配角色权限"), this);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette tp = title->palette();
    tp.setColor(QPalette::Window, QColor(219, 236, 247));
    title->setPalette(tp);
    title->setMinimumHeight(44);
    layout->addWidget(title);

    // Two tab widgets are stacked; the first five tabs go on the upper one and the rest on the
    // lower one.
    QTabWidget *pages[2];
    for (int p = 0; p < 2; ++p) {
        auto *frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *fl = new QVBoxLayout(frame);
        fl->setContentsMargins(4, 4, 4, 4);
        pages[p] = new QTabWidget(frame);
        fl->addWidget(pages[p]);
        layout->addWidget(frame);
    }
    const QList<RightsTab> &tabs = RightsTabs();
    for (int t = 0; t < tabs.size(); ++t) {
        const RightsTab &tab = tabs[t];
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        grid->setHorizontalSpacing(18);
        // Boxes fill six rows per column; in 结算中心, 17 boxes need (17+5)/6 = 3 columns, and box 9
        // lands in row 3, column 1.
        const int perColumn = 6;
        QList<QCheckBox *> own;
        for (int i = 0; i < tab.boxes.size(); ++i) {
            auto *b = new QCheckBox(tab.boxes[i].second, page);
            b->setObjectName(tab.boxes[i].first);
            grid->addWidget(b, i % perColumn, i / perColumn);
            // m_boxes covers the codes and, below, the select-all box; tickedRights reads only
            // tab.boxes, so select-all is never stored.
            m_boxes.insert(tab.boxes[i].first, b);
            own << b;
        }
        const int columns = (tab.boxes.size() + perColumn - 1) / perColumn;
        grid->setRowStretch(perColumn, 1);
        // Stretching row 6 and column max(columns, 4) pushes the boxes to the top left; with 3
        // columns, the stretch is column 4 and select-all sits in column 5.
        grid->setColumnStretch(qMax(columns, 4), 1);
        auto *all = new QCheckBox(QStringLiteral("全选/全消"), page);
        all->setObjectName(tab.allBox);
        grid->addWidget(all, perColumn + 1, qMax(columns, 4) + 1, Qt::AlignRight);
        m_boxes.insert(tab.allBox, all);
        // clicked fires only on the operator's click, so ticks set by load do not trigger it, and
        // select-all does not follow later single ticks.
        connect(all, &QCheckBox::clicked, this, [own](bool on) {
            for (QCheckBox *b : own)
                b->setChecked(on);
        });
        pages[t < 5 ? 0 : 1]->addTab(page, QStringLiteral("  %1  ").arg(tab.caption));
    }

    auto *bottom = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("必须设置操作权限,权限设置成功后重新登陆软件才生效。"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000"));
    bottom->addWidget(note, 1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("button1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    // With autoDefault off, neither button becomes the default that Enter presses when it has
    // focus.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    // button1Click closes the dialog itself, and only on success.
    connect(ok, &QPushButton::clicked, this, [this] { button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The width is at least 640.
    setFixedSize(sizeHint().expandedTo(QSize(640, 0)));
}

QCheckBox *TF_xt_qxsz::box(const QString &name) const { return m_boxes.value(name); }

QCheckBox *TF_xt_qxsz::boxOf(const QString &right) const
{
    // This is a linear search by caption that returns the first matching box, or null when no tab
    // has that caption.
    for (const RightsTab &tab : RightsTabs())
        for (const auto &b : tab.boxes)
            if (b.second == right)
                return box(b.first);
    return nullptr;
}

void TF_xt_qxsz::load(const QString &role)
{
    // The trimmed role is kept in editb for button1Click.
    editb = role.trimmed();
    RowSet rs = SystemDb().query(QStringLiteral("select 权限名称 from 角色权限 where 角色名称=?"), {editb});
    for (const auto &row : rs.rows)
        if (QCheckBox *b = boxOf(row.value(0).toString().trimmed()))
            b->setChecked(true);
}

QStringList TF_xt_qxsz::tickedRights() const
{
    QStringList out;
    for (const RightsTab &tab : RightsTabs())
        for (const auto &b : tab.boxes)
            if (box(b.first)->isChecked())
                out << b.second;
    return out;
}

bool TF_xt_qxsz::button1Click()
{
    bool action = false;
    // This is true when any QX box, from 新增权限 to 导出权限, is ticked.
    for (const auto &b : RightsTabs().last().boxes)
        action = action || box(b.first)->isChecked();
    if (!action) {
        Msg::information(QStringLiteral("必须设置操作权限！"), TitleInfo(), this);
        return false;
    }
    const QString role = editb.trimmed();
    DbConnection &db = SystemDb();
    {
        Transaction tx(db);
        // Deleting before inserting makes the ticked set replace the old rows, not add to them.
        db.exec(QStringLiteral("delete from 角色权限 where 角色名称=?"), {role});
        for (const QString &right : tickedRights())
            db.exec(QStringLiteral("insert into 角色权限 (角色名称, 权限名称) values (?, ?)"), {role, right});
        UiServices::log(QString(), QStringLiteral("新增角色权限"), QStringLiteral("新增"), windowTitle());
        tx.commit();
    }
    Msg::information(QStringLiteral("角色权限添加成功！"), TitleSystem(), this);
    // The dialog closes only after the commit and the success message.
    accept();
    return true;
}

int TF_xt_qxsz::showModal() { return Modal::exec(this); }
