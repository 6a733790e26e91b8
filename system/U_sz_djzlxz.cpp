/*
 * Edits the number rule of one document kind. fillFromCaller copies the caller's current row into
 * the fields, and ruleChanged enables prefix, width and counter according to the rule chosen.
 * bbSaveClick checks the two limits, then writes the row back through the caller's data set and
 * logs it, in one transaction. If that fails, the caller's data set is reopened before the error
 * goes on.
 */
#include "system/U_sz_djzlxz.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <climits>

QPointer<TF_sz_djzlxz> F_sz_djzlxz;

namespace {
// 自动加一 is the only rule that uses the prefix. It and kBranchCounting both keep width and counter
// editable.
const QString kCounting = QStringLiteral("自动加一");
// Understood by the waybill only; stored in its row, never offered here.
const QString kBranchCounting = QStringLiteral("网点数字码加一");

// Builds the width and counter boxes: no arrow buttons, right-aligned, digits grouped, and all
// text selected on focus.
QSpinBox *numberField(const QString &name)
{
    auto *s = new QSpinBox;
    s->setObjectName(name);
    // The limits are checked on save with their own messages, so the field
    // must take larger values rather than clamp them.
    s->setRange(0, INT_MAX);
    // A Chinese locale with separators shown displays 100000000 as 100,000,000.
    s->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    s->setGroupSeparatorShown(true);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    selectAllOnFocus(s);
    return s;
}
}

TF_sz_djzlxz::TF_sz_djzlxz(QWidget *parent) : EntryDialog(QStringLiteral("单据资料--属性"), parent)
{
    setObjectName(QStringLiteral("F_sz_djzlxz"));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("编    码"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("单据名称"), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("单据前缀"), 1, 0);
    Edit4 = numberField(QStringLiteral("Edit4"));
    place(Edit4, QStringLiteral("号码长度"), 1, 1);
    Edit5 = addChoice(QStringLiteral("Edit5"), QStringLiteral("号码规则"), 2, 0);
    Edit5->addItems({kCounting, QStringLiteral("日期产生"), QStringLiteral("手工输入")});
    Edit6 = numberField(QStringLiteral("Edit6"));
    place(Edit6, QStringLiteral("当前号码"), 2, 1);
    Edit7 = addLine(QStringLiteral("Edit7"), QStringLiteral("备    注"), 3, 0, 2);
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        w->setMinimumWidth(150);
    // The call that follows sets the first enabled state. After addItems the first entry, 自动加一, is
    // current, so all three fields start enabled.
    connect(Edit5, &QComboBox::currentTextChanged, this, [this] { ruleChanged(); });
    ruleChanged();
    setEnterOrder({Edit3, Edit4, Edit5, Edit6, Edit7});
    setFixedSize(sizeHint());
}

void TF_sz_djzlxz::ruleChanged()
{
    const QString rule = Edit5->currentText().trimmed();
    // For example, 日期产生 or 手工输入 disables prefix, width and counter, while 网点数字码加一 disables only
    // the prefix.
    Edit3->setEnabled(rule == kCounting);
    // The waybill's branch rule counts too: its width and counter stay editable.
    const bool counts = rule == kCounting || rule == kBranchCounting;
    Edit4->setEnabled(counts);
    Edit6->setEnabled(counts);
}

void TF_sz_djzlxz::fillFromCaller()
{
    // Without a data set or a current row, the fields keep their empty start values.
    if (!callerData || callerData->recNo() < 0)
        return;
    Edit1->setText(callerData->trimmed(QStringLiteral("ID")));
    Edit2->setText(callerData->trimmed(QStringLiteral("单据名称")));
    Edit3->setText(callerData->trimmed(QStringLiteral("单据前缀")));
    Edit4->setValue(callerData->value(QStringLiteral("号码长度")).toInt());
    setFieldText(Edit5, callerData->trimmed(QStringLiteral("号码规则")));
    Edit6->setValue(callerData->value(QStringLiteral("当前号码")).toInt());
    // The value is read back from the box after setValue, so it matches what the box holds even
    // when the stored value lay outside 0..INT_MAX.
    m_counterShown = Edit6->value();
    Edit7->setText(callerData->trimmed(QStringLiteral("备注")));
    ruleChanged();
}

bool TF_sz_djzlxz::bbSaveClick()
{
    // The limits come before anything else. A width of 11 or a counter of 100000001 is refused,
    // and the field is focused.
    if (Edit4->value() > kMaxWidth)
        return refuse(QStringLiteral("注意：号码长度不能大于10！"), Edit4, TitleInfo());
    if (Edit6->value() > kMaxCounter)
        return refuse(QStringLiteral("注意：当前号码不能太大！"), Edit6, TitleInfo());
    if (!callerData || callerData->recNo() < 0) {
        reject();
        return false;
    }
    try {
        // The transaction uses the caller data set's own connection, so the post and the log entry
        // commit together.
        Transaction tx(*callerData->connection());
        callerData->edit();
        callerData->setValue(QStringLiteral("单据前缀"), Edit3->text().trimmed());
        callerData->setValue(QStringLiteral("号码长度"), Edit4->value());
        callerData->setValue(QStringLiteral("号码规则"), Edit5->currentText().trimmed());
        // For example, the box showed 120 and documents moved the counter to 125 meanwhile. If the
        // user left 120 alone, 当前号码 is not set, so 125 is kept.
        if (Edit6->value() != m_counterShown)
            callerData->setValue(QStringLiteral("当前号码"), Edit6->value());
        callerData->setValue(QStringLiteral("备注"), Edit7->text().trimmed());
        callerData->post();
        logAction(Edit1->text().trimmed(), QStringLiteral("修改单据资料"), QStringLiteral("修改"));
        tx.commit();
    } catch (...) {
        // The list shows what the database kept.
        callerData->reopen();
        // The error still goes on to the caller; accept is not reached, so the dialog stays open.
        throw;
    }
    // The message comes only after commit succeeded.
    Msg::information(QStringLiteral("保存成功！"), TitleInfo(), this);
    accept();
    return true;
}
