/*
 * Edits the workstation defaults kept in SYSTEM.ini under the program folder, together with the
 * shared report footer and money rounding scheme held in the 报表页脚 and 系统设置 tables. fill reads all
 * three sources into the fields. 保存 checks the right and the insurance rate, then replaces both
 * tables' rows inside one transaction and writes the ini file, committing only when that write
 * succeeds. The dialog closes after a save only when the save returned true.
 */
#include "system/U_sz_xtsz.h"
#include "platform/ui/memoedit.h"
#include "system/systemini.h"
#include "shell/DM.h"
#include "shell/rights.h"
#include "platform/ui/editors.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TF_sz_xtsz::TF_sz_xtsz(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *top = new QVBoxLayout(this);
    auto *bar = new QToolBar;
    QAction *save = bar->addAction(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("bbSave"));
    QAction *quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("bbExit"));
    top->addWidget(bar);
    pages = new QTabWidget;
    top->addWidget(pages);

    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    Edit3 = new QLineEdit;
    Edit4 = new QLineEdit;
    Edit5 = new QLineEdit;
    Edit6 = new QLineEdit;
    Edit7 = new QLineEdit;
    form->addRow(QStringLiteral("始发站"), Edit3);
    form->addRow(QStringLiteral("托运方式"), Edit4);
    form->addRow(QStringLiteral("送货方式"), Edit5);
    auto *rateRow = new QWidget;
    auto *rateLayout = new QHBoxLayout(rateRow);
    rateLayout->setContentsMargins(0, 0, 0, 0);
    rateLayout->addWidget(Edit6);
    rateLayout->addWidget(new QLabel(QStringLiteral("（百分比）")));
    form->addRow(QStringLiteral("保险费率"), rateRow);
    form->addRow(QStringLiteral("计费方式"), Edit7);
    auto *group = new QGroupBox(QStringLiteral("小数点保存方案"));
    auto *g = new QHBoxLayout(group);
    RB1 = new QRadioButton(QStringLiteral("两位小数"));
    RB2 = new QRadioButton(QStringLiteral("一位小数"));
    RB3 = new QRadioButton(QStringLiteral("四舍五入"));
    RB4 = new QRadioButton(QStringLiteral("取整数"));
    for (QRadioButton *rb : {RB1, RB2, RB3, RB4})
        g->addWidget(rb);
    // 四舍五入 is the default until fill reads the stored scheme.
    RB3->setChecked(true);
    form->addRow(group);
    auto *note = new QLabel(QStringLiteral("注意：系统设置操作成功后请重新登陆软件"));
    note->setStyleSheet(QStringLiteral("color:#b00000;"));
    form->addRow(note);
    pages->addTab(general, QStringLiteral("系统常用信息设置"));

    auto *footer = new QWidget;
    auto *fl = new QVBoxLayout(footer);
    fl->addWidget(new QLabel(QStringLiteral("注意：请按需打印的报表页脚的格式输入，有提行的必须提行")));
    Memo1 = new MemoEdit;
    fl->addWidget(Memo1);
    pages->addTab(footer, QStringLiteral("打印报表页角设置"));

    // Enter moves through the first four fields in form order and ends at Edit7.
    new EnterNavigator({Edit3, Edit4, Edit5, Edit6}, Edit7, this);
    selectAllOnFocus(Edit6);
    installDialogKeys(this);
    connect(save, &QAction::triggered, this, [this] {
        // A failed save leaves the dialog open with the entries intact, so they can be corrected
        // and saved again.
        if (bbSaveClick())
            accept();
    });
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    setFixedSize(460, 340);
}

void TF_sz_xtsz::fill()
{
    const SystemParams p = ReadSystemParams(DM->programFolder());
    Edit3->setText(p.startStation);
    Edit6->setText(p.insuranceRate);
    Edit4->setText(p.shippingMode);
    Edit5->setText(p.deliveryMode);
    Edit7->setText(p.chargingBasis);
    // The footer and the rounding scheme are each read from the row the dataset is on after
    // opening, which is the lowest ID.
    DM->CDS_SQL.open(QStringLiteral("select * from 报表页脚 order by ID"));
    Memo1->setPlainText(DM->CDS_SQL.text(QStringLiteral("报表页脚")));
    DM->CDS_SQL.open(QStringLiteral("select * from 系统设置 order by ID"));
    const QVariant v = DM->CDS_SQL.value(QStringLiteral("小数点"));
    // A NULL 小数点 becomes -1 so that it matches none of the explicit schemes. Mapping: 2 checks
    // 两位小数, 1 checks 一位小数, 0 checks 取整数, and anything else falls through to 四舍五入, for example NULL
    // or the 5 that bbSaveClick stores for that choice.
    const int scheme = v.isNull() ? -1 : v.toInt();
    RB1->setChecked(scheme == 2);
    RB2->setChecked(scheme == 1);
    RB4->setChecked(scheme == 0 && !v.isNull());
    RB3->setChecked(!RB1->isChecked() && !RB2->isChecked() && !RB4->isChecked());
}

bool TF_sz_xtsz::bbSaveClick()
{
    // Nothing is checked or written without the 修改权限 right.
    if (!CheckRight(QStringLiteral("修改权限")))
        return false;
    // Every waybill line takes the rate as its default: text that is no
    // number would make every premium 0 without a word. Empty stays 0.
    const std::optional<double> rate = AmountEdit::number(Edit6->text());
    // A negative rate is refused as well. The first page is brought forward so that the focused
    // field is visible.
    if (!rate || *rate < 0) {
        Msg::information(QStringLiteral("保险费率必须是数字！"), QStringLiteral("物流管理系统"), this);
        pages->setCurrentIndex(0);
        Edit6->setFocus();
        return false;
    }
    SystemParams p;
    p.startStation = Edit3->text().trimmed();
    p.insuranceRate = Edit6->text().trimmed();
    p.shippingMode = Edit4->text().trimmed();
    p.deliveryMode = Edit5->text().trimmed();
    p.chargingBasis = Edit7->text().trimmed();
    // The inverse of the mapping in fill: 两位小数 gives 2, 一位小数 gives 1, 取整数 gives 0, and otherwise 5
    // is stored for 四舍五入.
    const int scheme = RB1->isChecked() ? 2 : RB2->isChecked() ? 1 : RB4->isChecked() ? 0 : 5;
    DbConnection &db = DM->ADOAccess;
    bool written = false;
    {
        // Both shared rows are replaced together or not at all.
        Transaction tx(db);
        // Taken first: two saves at once would each delete only the rows they
        // saw and both insert, leaving two rows.
        db.takeRows(QStringLiteral("报表页脚"), QStringLiteral("1=1"));
        db.takeRows(QStringLiteral("系统设置"), QStringLiteral("1=1"));
        db.exec(QStringLiteral("delete from 报表页脚"));
        db.exec(QStringLiteral("insert into 报表页脚 (报表页脚) values (?)"), {Memo1->toPlainText()});
        db.exec(QStringLiteral("delete from 系统设置"));
        db.exec(QStringLiteral("insert into 系统设置 (小数点) values (?)"), {scheme});
        // The ini file is written inside the transaction. A failed write leaves the scope without
        // a commit, so both tables keep their earlier rows.
        written = WriteSystemParams(DM->programFolder(), p);
        if (written)
            tx.commit();
    }
    // Shown once the rows are rolled back: no lock is held while it is read.
    if (!written) {
        Msg::error(QStringLiteral("无法写入 SYSTEM.ini"), this);
        return false;
    }
    Msg::information(QStringLiteral("系统设置成功！"), QStringLiteral("物流管理系统"), this);
    return true;
}
