/*
 * Edits one vehicle record (车辆档案) in add mode (edita "新增") or change mode. The constructor builds
 * three tabbed pages and two hidden branch fields, sets up Enter rings, loads the model list and
 * proposes the next number. `values` assembles the column list. `LClick` copies the source
 * dataset's current row into the fields and snapshots them in `m_read`. `bbSaveClick` validates,
 * then either inserts under `saveUnderKey` or writes only the changed columns through the source
 * dataset after taking the row. `openAdd` and `openChange` run a stack dialog modally and point
 * `F_cl_clda` at it while it is shown.
 */
#include "fleet_staff/U_cl_clda.h"
#include "fleet_staff/fleet.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/db/runningnumber.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// A `QPointer`, so it becomes null once the stack dialog in `openAdd` or `openChange` is
// destroyed.
QPointer<TF_cl_clda> F_cl_clda;

namespace {

// Passed to `NextRunningNumber` as its start value.
const QString kFirstNumber = QStringLiteral("100001");
const QString kDuplicate = QStringLiteral("该编号重复,请重新输入！");

QLineEdit *line(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

AmountEdit *amount(const char *name, int decimals)
{
    auto *e = new AmountEdit(decimals);
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

DateEdit *date(const char *name)
{
    auto *e = new DateEdit;
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

// Label and field pairs, two pairs to a row.
void put(QGridLayout *g, int index, const QString &label, QWidget *field)
{
    // Two pairs per row; for example, index 3 gives row 1, label column 2 and field column 3.
    const int row = index / 2, col = (index % 2) * 2;
    auto *l = new QLabel(label);
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col);
    g->addWidget(field, row, col + 1);
}

// Exact match on 编号 across all vehicle records.
bool numberTaken(const QString &number)
{
    return FleetDb().scalar(QStringLiteral("select count(*) from 车辆档案 where 编号=?"), {number}).toInt() > 0;
}

} // namespace

TF_cl_clda::TF_cl_clda(QWidget *parent) : EntryDialog(QStringLiteral("车辆档案"), parent)
{
    setObjectName(QStringLiteral("F_cl_clda"));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbFrist = addTool(QStringLiteral("bbFrist"), QStringLiteral("首条"), [this] { bbFristClick(); });
    bbBefor = addTool(QStringLiteral("bbBefor"), QStringLiteral("上条"), [this] { bbBeforClick(); });
    bbNext = addTool(QStringLiteral("bbNext"), QStringLiteral("下条"), [this] { bbNextClick(); });
    bbLast = addTool(QStringLiteral("bbLast"), QStringLiteral("末条"), [this] { bbLastClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    bodyLayout()->addWidget(pages, 1);

    page1 = new QWidget;
    auto *g1 = new QGridLayout(page1);
    bianh = line("bianh");
    bianh->setReadOnly(true);
    // The number is never typed: it comes from `SeSkinButton1Click` on opening, or from the source
    // row in `LClick`.
    bianh->setEnabled(false);
    edit3 = line("edit3");
    Edit5 = new ComboEdit;
    Edit5->setObjectName(QStringLiteral("Edit5"));
    // The empty first entry leaves the category unselected, and save refuses an empty category.
    Edit5->addItems(QStringList{QString()} + VehicleCategories());
    Edit7 = line("Edit7");
    Edit9 = new ComboEdit;
    Edit9->setObjectName(QStringLiteral("Edit9"));
    // Editable, so a model not in the list can be typed.
    Edit9->setEditable(true);
    chesdw = line("chesdw");
    Edit2 = amount("Edit2", 1);
    Edit4 = amount("Edit4", 2);
    Edit6 = amount("Edit6", 2);
    // Nine pairs at two per row fill five grid rows, the last one with a single pair.
    int i = 0;
    put(g1, i++, QStringLiteral("编号"), bianh);
    put(g1, i++, QStringLiteral("车牌号码"), edit3);
    put(g1, i++, QStringLiteral("类别"), Edit5);
    put(g1, i++, QStringLiteral("车辆名称"), Edit7);
    put(g1, i++, QStringLiteral("车型"), Edit9);
    put(g1, i++, QStringLiteral("车属单位"), chesdw);
    put(g1, i++, QStringLiteral("吨位"), Edit2);
    put(g1, i++, QStringLiteral("耗油标准"), Edit4);
    put(g1, i++, QStringLiteral("折旧费"), Edit6);
    // The stretch row below the last pair keeps the fields at the top of the page.
    g1->setRowStretch(g1->rowCount(), 1);
    pages->addTab(page1, QStringLiteral("车辆信息"));

    page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    edit14 = line("edit14");
    edit15 = line("edit15");
    edit16 = line("edit16");
    edit17 = line("edit17");
    edit18 = line("edit18");
    edit11 = line("edit11");
    edit12 = line("edit12");
    edit13 = line("edit13");
    diz = line("diz");
    i = 0;
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"司机姓名", edit14}, {"司机电话", edit15}, {"司机身份证", edit16}, {"司机地址", edit17},
             {"驾驶证号", edit18}, {"车主姓名", edit11}, {"车主电话", edit12}, {"车主身份证", edit13}, {"车主地址", diz}})
        put(g2, i++, QString::fromUtf8(label), field);
    g2->setRowStretch(g2->rowCount(), 1);
    pages->addTab(page2, QStringLiteral("司机车主信息"));

    page3 = new QWidget;
    auto *g3 = new QGridLayout(page3);
    Edit20 = line("Edit20");
    edit21 = line("edit21");
    edit22 = line("edit22");
    edit23 = line("edit23");
    edit26 = line("edit26");
    Edit24 = line("Edit24");
    Date3 = date("Date3");
    Date2 = date("Date2");
    date1 = date("date1");
    Edit25 = amount("Edit25", 2);
    Edit27 = new MemoEdit;
    Edit27->setObjectName(QStringLiteral("Edit27"));
    Edit27->setMaximumHeight(80);
    i = 0;
    for (auto [label, field] : QList<QPair<const char *, QWidget *>>{
             {"合同号", Edit20}, {"启用日期", Date3}, {"发动机号", edit21}, {"年审日期", Date2}, {"车架号", edit22},
             {"报废日期", date1}, {"保险证号", edit23}, {"车辆保证金", Edit25}, {"营运证号码", Edit24},
             {"行驶证号码", edit26}})
        put(g3, i++, QString::fromUtf8(label), field);
    // The memo gets its own row below the pairs, spanning grid columns 1 to 3, and its label is
    // top-aligned to match the taller field.
    auto *l27 = new QLabel(QStringLiteral("备注"));
    l27->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l27->setBuddy(Edit27);
    const int r = g3->rowCount();
    g3->addWidget(l27, r, 0);
    g3->addWidget(Edit27, r, 1, 1, 3);
    g3->setRowStretch(r + 1, 1);
    pages->addTab(page3, QStringLiteral("其他信息"));

    // Branch code and name are never shown. Parenting them to the dialog gives them an owner, and
    // they are written only on add, through `values(true)`.
    Edit10 = line("Edit10");
    danwmc = line("danwmc");
    Edit10->setParent(this);
    danwmc->setParent(this);
    Edit10->hide();
    danwmc->hide();

    // Enter rings, one per page.
    new EnterNavigator({edit3, Edit4, Edit5, Edit6, Edit7, chesdw, Edit9, Edit2}, edit3, this);
    new EnterNavigator({edit14, edit15, edit16, edit17, edit18, edit11, edit12, edit13, diz}, edit14, this);
    new EnterNavigator({Edit20, Date3, edit21, Date2, edit22, date1, edit23, Edit25, Edit24, edit26, Edit27}, Edit20,
                       this);

    // Opening: branch, today, models, number.
    Edit10->setText(FrmQdck ? FrmQdck->Filiale1ID : QString());
    danwmc->setText(FrmQdck ? FrmQdck->Filiale1 : QString());
    // A new vehicle's start date defaults to today.
    Date3->setDate(DateEdit::today());
    for (const auto &row : FleetDb()
                               .query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                      {QStringLiteral("车辆类型")})
                               .rows)
        Edit9->addItem(row.value(0).toString().trimmed());
    // The models are added as items, but the text is cleared so none is preselected.
    Edit9->setEditText(QString());
    // A change later overwrites this proposed number with the record's own through `LClick`.
    SeSkinButton1Click();
    resize(620, 380);
}

void TF_cl_clda::SeSkinButton1Click()
{
    bianh->setText(NextRunningNumber(FleetDb(), QStringLiteral("车辆档案"), QStringLiteral("编号"), kFirstNumber));
}

// `withBranch` is true only for an add, so a change never rewrites the branch columns. Dates go in
// as the edit text, and the subclass extras come last.
QList<QPair<QString, QVariant>> TF_cl_clda::values(bool withBranch) const
{
    auto t = [](const QWidget *w) { return QVariant(fieldText(w).trimmed()); };
    QList<QPair<QString, QVariant>> v{
        {QStringLiteral("编号"), t(bianh)},
        {QStringLiteral("吨位"), Edit2->value()},
        {QStringLiteral("车牌号"), t(edit3)},
        {QStringLiteral("耗油标准"), Edit4->value()},
        {QStringLiteral("类别"), t(Edit5)},
        {QStringLiteral("折旧费"), Edit6->value()},
        {QStringLiteral("车辆名称"), t(Edit7)},
        {QStringLiteral("车属单位"), t(chesdw)},
        {QStringLiteral("车型"), t(Edit9)},
    };
    if (withBranch) {
        v.append({QStringLiteral("单位编码"), t(Edit10)});
        v.append({QStringLiteral("单位名称"), t(danwmc)});
    }
    v += QList<QPair<QString, QVariant>>{
        {QStringLiteral("车主姓名"), t(edit11)},   {QStringLiteral("车主电话"), t(edit12)},
        {QStringLiteral("车主身份证"), t(edit13)}, {QStringLiteral("车主地址"), t(diz)},
        {QStringLiteral("司机"), t(edit14)},       {QStringLiteral("司机电话"), t(edit15)},
        {QStringLiteral("司机身份证"), t(edit16)}, {QStringLiteral("司机地址"), t(edit17)},
        {QStringLiteral("司机驾驶证"), t(edit18)}, {QStringLiteral("合同号"), t(Edit20)},
        {QStringLiteral("发动机号"), t(edit21)},   {QStringLiteral("车架号"), t(edit22)},
        {QStringLiteral("保险证号"), t(edit23)},   {QStringLiteral("车辆保证金"), Edit25->value()},
        {QStringLiteral("行驶证号"), t(edit26)},   {QStringLiteral("营运证号"), t(Edit24)},
        {QStringLiteral("备注"), t(Edit27)},
        // Dates as the date edits hold them.
        {QStringLiteral("启用日期"), Date3->text()}, {QStringLiteral("报废日期"), date1->text()},
        {QStringLiteral("年审"), Date2->text()},
    };
    return v + extraValues();
}

// When `focus` is set, the tab holding the field is shown first so the refusal can focus it.
// Otherwise no field is passed, and the current tab stays.
bool TF_cl_clda::refuseOn(const QString &text, QWidget *field, bool focus)
{
    if (focus) {
        for (QWidget *p : {page1, page2, page3})
            if (p->isAncestorOf(field))
                pages->setCurrentWidget(p);
    }
    return refuse(text, focus ? field : nullptr, TitleInfo());
}

// Returns true here; `bbSaveClick` stops whenever it is false.
bool TF_cl_clda::allowed() { return true; }

bool TF_cl_clda::bbSaveClick()
{
    if (!allowed())
        return false;
    // Any `edita` other than "新增" takes the change path.
    const bool add = edita == QStringLiteral("新增");
    const QString plate = fieldText(edit3).trimmed();
    if (plate.isEmpty())
        return refuseOn(QStringLiteral("车牌号码不能为空"), edit3, add);
    // The driver's name is required on every change, but on add only when `driverRequiredAtAdd()`
    // is true.
    if ((!add || driverRequiredAtAdd()) && fieldText(edit14).trimmed().isEmpty())
        return refuseOn(QStringLiteral("司机姓名不能为空"), edit14, add);
    if (fieldText(Edit5).trimmed().isEmpty())
        return refuseOn(QStringLiteral("车辆类别不能为空"), Edit5, add);
    if (!checkTypedFields(this, TitleInfo()))
        return false;
    DbConnection &db = FleetDb();
    if (add) {
        const QString number = bianh->text().trimmed();
        const auto v = values(true);
        QStringList names;
        QVariantList bound;
        for (const auto &p : v) {
            names << p.first;
            bound << p.second;
        }
        // Saved by another workstation after the check, the number is found
        // by the check when the save runs again.
        const bool saved = saveUnderKey(db, [&] {
            // The check and the insert run inside the retried closure, so a number stored
            // meanwhile makes this return false and shows the duplicate refusal.
            if (numberTaken(number))
                return false;
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO 车辆档案 (%1) VALUES (%2)")
                        .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                    bound);
            logAction(plate, QStringLiteral("新增车辆档案"), QStringLiteral("新增"));
            tx.commit();
            return true;
        });
        if (!saved)
            return refuseOn(kDuplicate, nullptr, false);
        Msg::information(QStringLiteral("新增成功"), TitleInfo(), this);
        accept();
        // `m_afterAdd` runs after the dialog is accepted, only on a successful add.
        if (m_afterAdd)
            m_afterAdd();
        return true;
    }
    // A change writes the caller's current row, never a new one.
    DataSet *ds = m_source;
    // The caller's dataset must still have a current row; otherwise nothing is saved.
    if (!ds || ds->recNo() < 0)
        return false;
    const QVariant id = ds->value(QStringLiteral("ID"));
    {
        Transaction tx(db);
        // Taken, so a delete at another workstation cannot slip in before the write.
        if (db.takeRows(QStringLiteral("车辆档案"), QStringLiteral("ID=?"), {id}) == 0) {
            tx.commit();
            return refuseOn(QStringLiteral("该车辆档案已被删除，本次修改无效！"), nullptr, false);
        }
        // Only what this user changed: another workstation's change of a
        // column left alone here (a driver's phone, the mileage) stays.
        const auto changed = m_read.changed(values(false));
        // With no changed column, nothing is written or logged, yet the save is still reported as
        // successful.
        if (!changed.isEmpty()) {
            // Writing through the caller's dataset makes its row show the new values. On any
            // exception, `cancel` drops the pending edit, and the uncommitted transaction is
            // rethrown past the commit.
            ds->edit();
            try {
                for (const auto &p : changed)
                    ds->setValue(p.first, p.second);
                ds->post();
                logAction(plate, QStringLiteral("修改车辆档案"), QStringLiteral("修改"));
                tx.commit();
            } catch (...) {
                ds->cancel();
                throw;
            }
        }
    }
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    accept();
    return true;
}

// Every field is overwritten from the source's current row, so moving between records discards
// anything typed. The snapshot is taken last, after `fillExtra`.
void TF_cl_clda::LClick()
{
    DataSet *ds = m_source;
    if (!ds || ds->recNo() < 0)
        return;
    auto t = [ds](const char *c) { return ds->trimmed(QString::fromUtf8(c)); };
    bianh->setText(t("编号"));
    Edit2->setValue(ds->number(QStringLiteral("吨位")));
    edit3->setText(t("车牌号"));
    Edit4->setValue(ds->number(QStringLiteral("耗油标准")));
    setFieldText(Edit5, t("类别"));
    Edit6->setValue(ds->number(QStringLiteral("折旧费")));
    Edit7->setText(t("车辆名称"));
    chesdw->setText(t("车属单位"));
    Edit9->setEditText(t("车型"));
    Edit10->setText(t("单位编码"));
    edit11->setText(t("车主姓名"));
    edit12->setText(t("车主电话"));
    edit13->setText(t("车主身份证"));
    diz->setText(t("车主地址"));
    edit14->setText(t("司机"));
    edit15->setText(t("司机电话"));
    edit16->setText(t("司机身份证"));
    edit17->setText(t("司机地址"));
    edit18->setText(t("司机驾驶证"));
    Edit20->setText(t("合同号"));
    edit21->setText(t("发动机号"));
    edit22->setText(t("车架号"));
    edit23->setText(t("保险证号"));
    Edit25->setValue(ds->number(QStringLiteral("车辆保证金")));
    edit26->setText(t("行驶证号"));
    Edit24->setText(t("营运证号"));
    Edit27->setPlainText(t("备注"));
    Date3->setText(ds->text(QStringLiteral("启用日期")));
    date1->setText(ds->text(QStringLiteral("报废日期")));
    Date2->setText(ds->text(QStringLiteral("年审")));
    fillExtra(*ds);
    m_read.keep(values(false));
}

// Record navigation works only when the dialog was opened with the tag "F_dd_clglxg" and has a
// source dataset.
bool TF_cl_clda::navigable() const { return editc == QStringLiteral("F_dd_clglxg") && m_source; }

// `firstOn` drives the first and prior buttons together, and `lastOn` drives next and last.
void TF_cl_clda::setEnds(bool firstOn, bool lastOn)
{
    bbFrist->setEnabled(firstOn);
    bbBefor->setEnabled(firstOn);
    bbNext->setEnabled(lastOn);
    bbLast->setEnabled(lastOn);
}

void TF_cl_clda::bbFristClick()
{
    if (!navigable())
        return;
    m_source->first();
    LClick();
    setEnds(false, true);
}

void TF_cl_clda::bbLastClick()
{
    if (!navigable())
        return;
    m_source->last();
    LClick();
    setEnds(true, false);
}

void TF_cl_clda::bbNextClick()
{
    if (!navigable())
        return;
    bbFrist->setEnabled(true);
    bbBefor->setEnabled(true);
    // On the last row, nothing moves: with 5 rows, recNo 4 is at least 5 - 1, so the message shows
    // and next and last are disabled.
    if (m_source->recNo() >= m_source->recordCount() - 1) {
        Msg::information(QStringLiteral("已到最后一条记录！"), TitleInfo(), this);
        bbNext->setEnabled(false);
        bbLast->setEnabled(false);
        return;
    }
    m_source->next();
    LClick();
}

void TF_cl_clda::bbBeforClick()
{
    if (!navigable())
        return;
    bbNext->setEnabled(true);
    bbLast->setEnabled(true);
    // At row 0, the message shows and first and prior are disabled without moving.
    if (m_source->recNo() <= 0) {
        Msg::information(QStringLiteral("已到第一条记录！"), TitleInfo(), this);
        bbFrist->setEnabled(false);
        bbBefor->setEnabled(false);
        return;
    }
    m_source->prior();
    LClick();
}

bool TF_cl_clda::openAdd(const QString &tag, QWidget *parent, const std::function<void()> &afterAdd)
{
    TF_cl_clda dlg(parent);
    // `F_cl_clda` points at this stack dialog only until `openAdd` returns.
    F_cl_clda = &dlg;
    dlg.edita = QStringLiteral("新增");
    dlg.editc = tag;
    dlg.m_afterAdd = afterAdd;
    return dlg.showModal() == QDialog::Accepted;
}

bool TF_cl_clda::openChange(const QString &tag, DataSet *source, QWidget *parent)
{
    // "修改" with no current vehicle does nothing.
    if (!source || source->recNo() < 0)
        return false;
    TF_cl_clda dlg(parent);
    F_cl_clda = &dlg;
    dlg.edita = QStringLiteral("修改");
    dlg.editc = tag;
    dlg.setWindowTitle(QStringLiteral("修改车辆档案"));
    // The source must be set before `LClick`, which reads its current row to fill the fields and
    // take the snapshot.
    dlg.setSource(source);
    dlg.LClick();
    return dlg.showModal() == QDialog::Accepted;
}
