/*
 * Edits commission schemes in the 业务提成资料 table through one modal dialog, where editb picks add or
 * change and edita names the opener. Each of the five methods() entries owns the radio button and
 * rate field at the same index, and the button group uses that index as its id, so checkedMethod()
 * indexes methods() and rates directly. bbSaveClick validates through checkEntry, then either adds
 * a row, changes the scheme list's current row, or updates the row with the dialog's code for a
 * calculator. Each store runs its duplicate checks and its write in one transaction passed to
 * saveUnderKey, and a refusal raised there is shown afterwards by showRefusal.
 */
#include "system/U_sz_srtc.h"
#include "system/U_sz_ywtc.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Points at the open editor, if any; being a QPointer, it reads null once that dialog is
// destroyed.
QPointer<TF_sz_srtc> F_sz_srtc;

// Caller tags that bbSaveClick and addScheme compare edita against; bbTianJiaClick turns
// kListChange into kListAdd when the fields are cleared for a new scheme.
const QString TF_sz_srtc::kListAdd = QStringLiteral("F_sz_ywtc");
const QString TF_sz_srtc::kListChange = QStringLiteral("F_sz_ywtcxg");
const QString TF_sz_srtc::kCalculator = QStringLiteral("F_cw_jstcxg");

namespace {
const QString kSchemeEditorCaption = QStringLiteral("业务提成——属性");
const QString kRecordGone = QStringLiteral("本记录不存在或已被删除，本次操作无效！");
}

// Built once on the first call and shared afterwards. The index order fixes the radio order, the
// rate field names in the constructor and the order in which checkEntry reports missing rates. The
// entries with percent true are the three 按百分比计算 methods, and 按票计算 has an empty base.
const QList<TF_sz_srtc::Method> &TF_sz_srtc::methods()
{
    static const QList<Method> m{
        {QStringLiteral("按件数计算"), QStringLiteral("按元计算"), QStringLiteral("元 /件"),
         QStringLiteral("请输入按件数提成的金额！"), QStringLiteral("总数量"), false},
        {QStringLiteral("按票计算"), QStringLiteral("按元计算"), QStringLiteral("元 /票"),
         QStringLiteral("请输入按票数提成的金额！"), QString(), false},
        {QStringLiteral("按实际收入"), QStringLiteral("按百分比计算"), QStringLiteral("百分比"),
         QStringLiteral("请输入按实际收入提成的金额！"), QStringLiteral("实际收入"), true},
        {QStringLiteral("按总金额"), QStringLiteral("按百分比计算"), QStringLiteral("百分比"),
         QStringLiteral("请输入按总金额提成的百分比！"), QStringLiteral("运单总金额"), true},
        {QStringLiteral("按毛利计算"), QStringLiteral("按百分比计算"), QStringLiteral("百分比"),
         QStringLiteral("请输入按毛利提成的百分比！"), QStringLiteral("本单毛利"), true},
    };
    return m;
}

TF_sz_srtc::TF_sz_srtc(QWidget *parent) : EntryDialog(kSchemeEditorCaption, parent)
{
    setObjectName(QStringLiteral("F_sz_srtc"));
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    auto *scheme = new QGroupBox(QStringLiteral("方案"), this);
    auto *sg = new QGridLayout(scheme);
    auto line = [&](const char *name, const QString &label, int row) {
        auto *e = new QLineEdit(scheme);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(220);
        sg->addWidget(new QLabel(label, scheme), row, 0);
        sg->addWidget(e, row, 1);
        return e;
    };
    Edit1 = line("Edit1", QStringLiteral("编    码"), 0);
    Edit2 = line("Edit2", QStringLiteral("方案名称"), 1);
    Edit3 = line("Edit3", QStringLiteral("备    注"), 2);
    Check1 = new QCheckBox(QStringLiteral("停用"), scheme);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->hide();
    form->addWidget(scheme, 0, 0, 1, 4);

    auto *detail = new QGroupBox(QStringLiteral("方案明细"), this);
    auto *dg = new QGridLayout(detail);
    methodGroup = new QButtonGroup(this);
    const char *rateNames[] = {"Edit4", "Edit7", "Edit5", "Edit8", "Edit6"};
    for (int i = 0; i < methods().size(); ++i) {
        auto *rb = new QRadioButton(methods()[i].name, detail);
        rb->setObjectName(QStringLiteral("RButton%1").arg(i + 1));
        auto *rate = new AmountEdit(2, detail);
        rate->setObjectName(QString::fromLatin1(rateNames[i]));
        rate->setValue(0);
        dg->addWidget(rb, i, 0);
        dg->addWidget(rate, i, 1);
        dg->addWidget(new QLabel(methods()[i].unit, detail), i, 2);
        // The button id is the method index, so checkedId() gives the index that methodValues uses
        // for both the Method and its rate, or -1 when nothing is checked.
        methodGroup->addButton(rb, i);
        RButtons << rb;
        rates << rate;
        // i is captured by value, so each button reports its own method index.
        connect(rb, &QRadioButton::clicked, this, [this, i] { RButtonClick(i); });
    }
    auto *note = new QLabel(QStringLiteral("注：实际收入 = 运单总金额 -- 佣金"), detail);
    // The note goes on the row after the last method (row 5 for five methods) and spans all three
    // columns.
    dg->addWidget(note, methods().size(), 0, 1, 3);
    form->addWidget(detail, 1, 0, 1, 4);
    setEnterOrder({Edit1, Edit2, Edit3});
    setFixedSize(sizeHint());
}

void TF_sz_srtc::setCalculator(QObject *object, SchemeCalculator *calculator)
{
    m_calculatorObject = object;
    m_calculator = calculator;
}

// The calculator's QObject is watched through a QPointer, but the interface pointer is plain. Once
// that object is destroyed, this returns null instead of the stale interface pointer.
SchemeCalculator *TF_sz_srtc::calculator() const { return m_calculatorObject ? m_calculator : nullptr; }

// Keeps exactly one rate open: the chosen method's field keeps its value, and every other field is
// disabled and reset to 0. For example, clicking 按总金额 (index 3) leaves rates[3] open and zeroes
// rates[0..2] and rates[4], so checkEntry and methodValues only see the chosen rate.
void TF_sz_srtc::RButtonClick(int method)
{
    for (int i = 0; i < rates.size(); ++i) {
        rates[i]->setEnabled(i == method);
        if (i != method)
            rates[i]->setValue(0);
    }
    RButtons[method]->setChecked(true);
}

void TF_sz_srtc::fillFrom(const QString &code, const QString &name, const QString &remark, const QString &stop,
                          const QString &method, double rate)
{
    Edit1->setText(code.trimmed());
    // In a change the code cannot be edited, because changeByCode finds the row to update by this
    // code.
    Edit1->setEnabled(false);
    Edit2->setText(name.trimmed());
    Edit3->setText(remark.trimmed());
    // Only the text "1" counts as stopped; any other stored value, empty included, clears the
    // flag.
    Check1->setChecked(stop.trimmed() == QLatin1String("1"));
    // If the stored method name matches no entry, every button stays unchecked and every rate
    // stays disabled at 0. checkEntry's no-method check then refuses the save until a method is
    // clicked.
    for (int i = 0; i < methods().size(); ++i) {
        const bool stored = methods()[i].name == method.trimmed();
        RButtons[i]->setChecked(stored);
        rates[i]->setEnabled(stored);
        rates[i]->setValue(stored ? rate : 0);
    }
}

// Reads the list row by the table's own column names, 提成比列 spelling included, and hands them to
// the field-by-field overload.
void TF_sz_srtc::fillFrom(const DataSet &s)
{
    fillFrom(s.text(QStringLiteral("编码")), s.text(QStringLiteral("方案名称")), s.text(QStringLiteral("备注")),
             s.text(QStringLiteral("停用")), s.text(QStringLiteral("提成名称")), s.number(QStringLiteral("提成比列")));
}

void TF_sz_srtc::bbTianJiaClick()
{
    // Cleared fields are a new scheme: saving them must never overwrite the
    // scheme the editor was opened on.
    editb = QStringLiteral("新增");
    // Only the list's change tag is switched. A calculator's tag stays kCalculator, but editb 新增
    // alone already routes the save to addScheme, which reloads the list only for kListAdd.
    if (edita == kListChange)
        edita = kListAdd;
    Edit1->setEnabled(true);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Check1->setChecked(false);
    // An exclusive button group will not let its checked button be unchecked. Exclusivity is
    // therefore lifted while all five buttons are cleared, then restored.
    methodGroup->setExclusive(false);
    for (QRadioButton *rb : std::as_const(RButtons))
        rb->setChecked(false);
    methodGroup->setExclusive(true);
    // All five rates are left open at 0, so checkEntry refuses until a radio click closes the
    // other four. For example, typing only a 按票 rate without clicking leaves rates[0] open at 0,
    // and the save is refused with the 件数 message.
    for (AmountEdit *r : std::as_const(rates)) {
        r->setValue(0);
        r->setEnabled(true);
    }
    Edit1->setFocus();
}

// The checked button's id, which equals its method index, or -1 when none is checked.
int TF_sz_srtc::checkedMethod() const { return methodGroup->checkedId(); }

// Stops at the first problem and focuses its field through refuse. The order is: the shared input
// text check, empty code, empty name, an open rate at 0, then no method. Only that last check
// guarantees methodValues a checked method.
bool TF_sz_srtc::checkEntry()
{
    if (!checkInputText(TitleInfo()))
        return false;
    if (Edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("编号不能为空"), Edit1, TitleInfo());
    if (Edit2->text().trimmed().isEmpty())
        return refuse(QStringLiteral("方案名称不能为空"), Edit2, TitleInfo());
    // In the order of the fields' messages: 件数, 票, 实际收入, 总金额, 毛利.
    for (int i = 0; i < rates.size(); ++i)
        if (rates[i]->isEnabled() && rates[i]->value() == 0)
            return refuse(methods()[i].message, rates[i], TitleInfo());
    // Every rate typed but no method chosen would store a scheme without one.
    if (checkedMethod() < 0)
        return refuse(QStringLiteral("请选择提成方式！"), RButtons.first(), TitleInfo());
    return true;
}

// Precondition: a method is checked, which checkEntry ensures. The result is 提成名称, 类型 and 提成比列 in
// that order; the insert, the list write and the update each append it after their leading values.
QVariantList TF_sz_srtc::methodValues() const
{
    const Method &m = methods()[checkedMethod()];
    return {m.name, m.type, rates[checkedMethod()]->value()};
}

// Validation runs before the mode is looked at. An add is stored whatever edita says, while a
// change needs edita to be kListChange or kCalculator.
bool TF_sz_srtc::bbSaveClick()
{
    if (!checkEntry())
        return false;
    if (editb == QStringLiteral("新增"))
        return addScheme();
    if (editb == QStringLiteral("修改") && edita == kListChange)
        return changeListRow();
    if (editb == QStringLiteral("修改") && edita == kCalculator)
        return changeByCode();
    reject(); // a caller nobody knows stores nothing
    return false;
}

bool TF_sz_srtc::addScheme()
{
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    DbConnection &db = SystemDb();
    // A code or name another workstation saved at the same instant meets its
    // key; the checks run again find it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // The code is checked before the name, so when both repeat only the code is reported.
        if (db.scalar(QStringLiteral("select count(*) from 业务提成资料 where 编码=?"), {code}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), Edit1, TitleInfo());
        if (db.scalar(QStringLiteral("select count(*) from 业务提成资料 where 方案名称=?"), {name}).toInt() > 0)
            return refuseLater(QStringLiteral("该方案名称重复！"), Edit2, TitleInfo());
        // The four field values plus the three from methodValues fill the seven listed columns in
        // order; 停用 is stored as the text "1" or "0".
        db.exec(QStringLiteral("insert into 业务提成资料 (编码, 方案名称, 备注, 停用, 提成名称, 类型, 提成比列) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{code, name, Edit3->text().trimmed(),
                             Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}
                    + methodValues());
        logAction(code, QStringLiteral("新增业务提成方案"), QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    // The scheme list is reloaded only if it opened this add and is still open; other openers just
    // see the dialog close.
    if (edita == kListAdd && F_sz_ywtc)
        F_sz_ywtc->reload();
    accept();
    return true;
}

bool TF_sz_srtc::changeListRow()
{
    DataSet *schemes = F_sz_ywtc ? F_sz_ywtc->CDS_SQL : nullptr;
    // With no open scheme list, no current row, or a null ID, there is nothing to change, so the
    // dialog closes without storing.
    if (!schemes || schemes->recNo() < 0 || schemes->value(QStringLiteral("ID")).isNull()) {
        reject();
        return false;
    }
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    // The row is found by the list's ID rather than by the code. The duplicate-name check below
    // excludes that ID, so keeping the scheme's own name passes.
    const QVariant id = schemes->value(QStringLiteral("ID"));
    DbConnection &db = SystemDb();
    // A name another workstation saved at the same instant meets its key;
    // the check run again finds it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // Taken, so a delete at another workstation cannot slip in before the write.
        if (db.takeRows(QStringLiteral("业务提成资料"), QStringLiteral("ID=?"), {id}) == 0)
            return refuseLater(kRecordGone, nullptr, TitleInfo());
        if (db.scalar(QStringLiteral("select count(*) from 业务提成资料 where 方案名称=? and ID<>?"), {name, id}).toInt()
            > 0)
            return refuseLater(QStringLiteral("该方案名称重复！"), Edit2, TitleInfo());
        const QVariantList v = QVariantList{code, name, Edit3->text().trimmed(),
                                            Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}
                               + methodValues();
        // The column names follow v's order: the four field values at v[0..3], then method name,
        // type and rate at v[4..6].
        const QStringList fields{QStringLiteral("编码"), QStringLiteral("方案名称"), QStringLiteral("备注"),
                                 QStringLiteral("停用"), QStringLiteral("提成名称"), QStringLiteral("类型"),
                                 QStringLiteral("提成比列")};
        // The list's current row itself is edited and then handed to postChange with the code and
        // the log text.
        schemes->edit();
        for (int i = 0; i < fields.size(); ++i)
            schemes->setValue(fields[i], v[i]);
        postChange(schemes, code, QStringLiteral("修改业务提成方案"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    accept();
    return true;
}

bool TF_sz_srtc::changeByCode()
{
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    DbConnection &db = SystemDb();
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // Keyed by 编码 alone: the duplicate-name check skips rows with this code, and the update
        // touches every row that carries it.
        if (db.scalar(QStringLiteral("select count(*) from 业务提成资料 where 方案名称=? and 编码<>?"), {name, code})
                .toInt()
            > 0)
            return refuseLater(QStringLiteral("该方案名称重复！"), Edit2, TitleInfo());
        const int n = db.exec(QStringLiteral("update 业务提成资料 set 方案名称=?, 备注=?, 停用=?, 提成名称=?, 类型=?, "
                                             "提成比列=? where 编码=?"),
                              QVariantList{name, Edit3->text().trimmed(),
                                           Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}
                                  + methodValues() + QVariantList{code});
        // If no row has this code, the scheme was deleted after the editor opened, so nothing is
        // committed.
        if (n == 0)
            return refuseLater(kRecordGone, nullptr, TitleInfo());
        logAction(code, QStringLiteral("修改业务提成方案"), QStringLiteral("修改"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    // A calculator closed meanwhile is left alone.
    if (SchemeCalculator *c = calculator())
        c->editaChange();
    accept();
    return true;
}

bool EditCalculatorScheme(QObject *object, SchemeCalculator *calculator, const QString &schemeName)
{
    // Returns false without opening anything when 修改权限 is refused.
    if (!UiServices::checkRight(QStringLiteral("修改权限")))
        return false;
    // The calculators apply the first scheme of a name.
    const RowSet rs = SystemDb().query(
        QStringLiteral("select 编码, 方案名称, 备注, 停用, 提成名称, 提成比列 from 业务提成资料 where 方案名称=? ORDER BY ID"),
        {schemeName.trimmed()});
    // With no scheme of this name, the message is parented to the calculator's widget (null if the
    // object is not a widget) and nothing opens.
    if (rs.rows.isEmpty()) {
        Msg::information(kRecordGone, TitleInfo(), qobject_cast<QWidget *>(object));
        return false;
    }
    const auto &row = rs.rows.first();
    // Owned by the calculator's main window, not by the calculator: closing
    // the calculator meanwhile must not take the editor with it.
    QWidget *w = qobject_cast<QWidget *>(object);
    // A calculator widget that is its own window gives an editor with no parent.
    TF_sz_srtc dlg(w && w->window() != w ? w->window() : nullptr);
    // The editor lives on the stack until showModal returns, and the global QPointer clears itself
    // when dlg is destroyed.
    F_sz_srtc = &dlg;
    dlg.editb = QStringLiteral("修改");
    dlg.edita = TF_sz_srtc::kCalculator;
    dlg.setCalculator(object, calculator);
    // The six values arrive in the select's order: 编码, 方案名称, 备注, 停用, 提成名称, 提成比列.
    dlg.fillFrom(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toString(),
                 row.value(4).toString(), row.value(5).toDouble());
    dlg.showModal();
    // True means the editor was shown, not that anything was saved.
    return true;
}
