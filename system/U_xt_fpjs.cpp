/*
 * Shows the older role-rights form: two groups of check boxes, one for modules and one for
 * function rights, each with select-all and select-none buttons. Opening and closing the dialog
 * are both logged. The form keeps nothing: 确定 only checks the current user's right and closes.
 * OpenOlderRightsForm gates the dialog on a different right flag and runs it modally on the stack.
 */
#include "system/U_xt_fpjs.h"
#include "shell/U_Qdck.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_xt_fpjs> F_xt_fpjs;

namespace {
const QString kCaption = QStringLiteral("分配角色权限");

void refuseRight()
{
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), QStringLiteral("提示信息"));
}

// Places boxes four to a row by index: eight boxes fill rows 0 and 1, while seven leave the last
// cell of row 1 empty. 全选 and 全不选 sit in row 2, columns 2 and 3.
QGroupBox *group(QWidget *parent, const QString &title, const QStringList &names, const QStringList &captions)
{
    auto *g = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(g);
    QList<QCheckBox *> boxes;
    for (int i = 0; i < names.size(); ++i) {
        auto *b = new QCheckBox(captions[i], g);
        b->setObjectName(names[i]);
        grid->addWidget(b, i / 4, i % 4);
        boxes << b;
    }
    auto *all = new QPushButton(QStringLiteral("全选"), g);
    auto *none = new QPushButton(QStringLiteral("全不选"), g);
    grid->addWidget(all, 2, 2);
    grid->addWidget(none, 2, 3);
    // The lambdas capture the box list by value and use the group as their context, so the
    // connections end with the group.
    QObject::connect(all, &QPushButton::clicked, g, [boxes] { for (auto *b : boxes) b->setChecked(true); });
    QObject::connect(none, &QPushButton::clicked, g, [boxes] { for (auto *b : boxes) b->setChecked(false); });
    return g;
}
}

TF_xt_fpjs::TF_xt_fpjs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xt_fpjs"));
    setWindowTitle(kCaption);
    installDialogKeys(this);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(kCaption, this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(group(this, QStringLiteral("模块名称"),
                            {"MK001", "MK002", "MK003", "MK004", "MK005", "MK006", "MK007", "MK008"},
                            {"业务中心", "结算中心", "分析决策", "行政管理", "车辆管理", "对外关系", "基本设置", "系统管理"}));
    layout->addWidget(group(this, QStringLiteral("功能项名称"),
                            {"QX001", "QX002", "QX003", "QX004", "QX005", "QX006", "QX007"},
                            {"新增权限", "结算权限", "审核权限", "作废删除", "打印权限", "导出权限", "修改权限"}));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("button1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
    // Logged with an empty key; the caption names the window.
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), kCaption);
}

TF_xt_fpjs::~TF_xt_fpjs()
{
    // Logged in the destructor, so every way of closing the dialog is recorded.
    UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), kCaption);
}

QCheckBox *TF_xt_fpjs::box(const QString &name) const { return findChild<QCheckBox *>(name); }

bool TF_xt_fpjs::button1Click()
{
    // 确定 needs QX_XZQX to be 1 and is refused when there is no FrmQdck.
    if (!FrmQdck || FrmQdck->QX_XZQX != QLatin1String("1")) {
        refuseRight();
        return false;
    }
    // The older model stores nothing: rights are granted in "权限设置".
    accept();
    return true;
}

bool OpenOlderRightsForm(QWidget *parent)
{
    // Opening needs QX_XGQX to be 1; false tells the caller that nothing was shown.
    if (!FrmQdck || FrmQdck->QX_XGQX != QLatin1String("1")) {
        refuseRight();
        return false;
    }
    TF_xt_fpjs dlg(parent);
    F_xt_fpjs = &dlg;
    Modal::exec(&dlg);
    return true;
}
