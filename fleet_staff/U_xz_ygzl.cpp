/*
 * Builds and drives the employee editor over the 员工档案 table. The constructor lays out the form,
 * fills the branch, department and post choices and stamps the defaults for a new entry. "保存"
 * inserts a new row, and "修改" updates the row that is loaded. Each write runs in a transaction
 * together with a log entry. values() gathers the column pairs that both writes share.
 * keepStored() records the personnel-change columns after each load, save or applied change, so
 * that a later "修改" writes those columns only where this editor's fields differ from them. The
 * static openNew and openExisting run the editor as a modal dialog on the stack, and F_xz_ygzl
 * points at it while it is open.
 */
#include "fleet_staff/U_xz_ygzl.h"
#include "fleet_staff/U_xz_rsbg.h"
#include "fleet_staff/U_xz_ygda.h"
#include "fleet_staff/fleet.h"
#include "shell/U_Qdck.h"
#include "system/U_xz_ywy.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/routines.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/imagefield.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

QPointer<TF_xz_ygzl> F_xz_ygzl;

namespace {
// Shown both when the pre-check finds the number and when the insert itself reports the number as
// taken.
const QString kDuplicate = QStringLiteral("本员工号已经存在，请重新输入员工号！");
// Used when openExisting finds no row, and when the update touches no row.
const QString kMissing = QStringLiteral("本员工号不存在，请检查！");

// Fires date1Exit when the birth date field is left.
class ExitWatch : public QObject {
public:
    // The watcher is parented to the widget it watches, so it is destroyed with that widget.
    ExitWatch(QWidget *w, std::function<void()> f) : QObject(w), m_f(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_f();
        // Returning false lets the focus-out event still reach the date field.
        return false;
    }

private:
    std::function<void()> m_f;
};

// The columns a personnel change writes, in the groups that are written
// together (a branch is its code and its name).
const QList<QStringList> &changeColumns()
{
    // Built once on first use. keepStored uses the same list both to pick which values to keep and
    // to set the groups that are written together.
    static const QList<QStringList> groups{
        {QStringLiteral("单位编码"), QStringLiteral("单位名称")}, {QStringLiteral("部门名称")},
        {QStringLiteral("职位名称")},                            {QStringLiteral("员工类型")},
        {QStringLiteral("员工状态")},                            {QStringLiteral("转正时间")},
        {QStringLiteral("离司时间")},                            {QStringLiteral("变更时间")}};
    return groups;
}

bool duplicate(const QString &number)
{
    // Any count above zero counts as a duplicate; only the save path uses this check.
    return FleetDb().scalar(QStringLiteral("select count(*) from 员工档案 where 员工号=?"), {number}).toInt() > 0;
}
} // namespace

TF_xz_ygzl::TF_xz_ygzl(QWidget *parent) : EntryDialog(QStringLiteral("员工档案"), parent)
{
    setObjectName(QStringLiteral("F_xz_ygzl"));
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbxiugai = addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    // 修改 starts disabled because a fresh editor has no stored row; load and a successful save
    // enable it.
    bbxiugai->setEnabled(false);
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    // The helpers build the choice, date and read-only fields. A date field is allowed to be empty
    // and then cleared, so an unset date shows blank and is written as empty text.
    auto choice = [this](const char *name, const char *label, int row, int col, const QStringList &items) {
        QComboBox *c = addChoice(QString::fromUtf8(name), QString::fromUtf8(label), row, col);
        c->addItems(items);
        return c;
    };
    auto date = [this](const char *name, const char *label, int row, int col) {
        DateEdit *d = addDate(QString::fromUtf8(name), QString::fromUtf8(label), row, col);
        d->setAllowEmpty(true);
        d->clear();
        return d;
    };
    auto ro = [this](const char *name, const char *label, int row, int col) {
        QLineEdit *e = addLine(QString::fromUtf8(name), QString::fromUtf8(label), row, col);
        e->setReadOnly(true);
        return e;
    };
    // Branch group.
    Edit1 = addChoice(QStringLiteral("Edit1"), QStringLiteral("单位编码"), 0, 0);
    Edit2 = ro("Edit2", "单位名称", 0, 1);
    Edit3 = choice("Edit3", "部门", 0, 2, {});
    Edit4 = choice("Edit4", "职位", 1, 0, {});
    Edit5 = ro("Edit5", "员工状态", 1, 1);
    edit32 = ro("edit32", "转正时间", 1, 2);
    Edit6 = ro("Edit6", "离司时间", 2, 0);
    Edit7 = ro("Edit7", "变更时间", 2, 1);
    // Stays disabled unless openExisting enables it for the employee list tag; SeSkinButton1Click
    // checks the flag again.
    SeSkinButton1 = new QPushButton(QStringLiteral("人事变更 >>>"));
    SeSkinButton1->setObjectName(QStringLiteral("SeSkinButton1"));
    SeSkinButton1->setEnabled(false);
    connect(SeSkinButton1, &QPushButton::clicked, this, [this] { SeSkinButton1Click(); });
    form->addWidget(SeSkinButton1, 2, 5);
    // Personal group.
    Edit8 = addLine(QStringLiteral("Edit8"), QStringLiteral("员工号"), 3, 0);
    Edit9 = addLine(QStringLiteral("Edit9"), QStringLiteral("姓名"), 3, 1);
    Edit10 = choice("Edit10", "员工类型", 3, 2, {QStringLiteral("普通员工"), QStringLiteral("司机"), QStringLiteral("业务员")});
    Edit11 = choice("Edit11", "健康状况", 4, 0, {QString(), QStringLiteral("健康"), QStringLiteral("良好"), QStringLiteral("较弱")});
    edit33 = choice("edit33", "学历", 4, 1,
                    {QString(), QStringLiteral("--"), QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("中专"),
                     QStringLiteral("大专"), QStringLiteral("大学"), QStringLiteral("硕士"), QStringLiteral("硕士以上")});
    edit34 = choice("edit34", "性别", 4, 2, {QStringLiteral("男"), QStringLiteral("女")});
    date1 = date("date1", "出生日期", 5, 0);
    Edit12 = ro("Edit12", "年龄", 5, 1);
    date2 = date("date2", "入司时间", 5, 2);
    date3 = date("date3", "毕业时间", 6, 0);
    Edit13 = choice("Edit13", "户口类型", 6, 1, {QString(), QStringLiteral("城镇"), QStringLiteral("农村")});
    Edit14 = addLine(QStringLiteral("Edit14"), QStringLiteral("籍贯"), 6, 2);
    Edit15 = addLine(QStringLiteral("Edit15"), QStringLiteral("毕业院校"), 7, 0);
    Edit16 = choice("Edit16", "婚姻状况", 7, 1, {QString(), QStringLiteral("已婚"), QStringLiteral("未婚"), QStringLiteral("离异")});
    Edit17 = addLine(QStringLiteral("Edit17"), QStringLiteral("专业"), 7, 2);
    edit31 = addLine(QStringLiteral("edit31"), QStringLiteral("身份证号"), 8, 0);
    Edit18 = addLine(QStringLiteral("Edit18"), QStringLiteral("工资帐号"), 8, 1);
    Edit19 = addLine(QStringLiteral("Edit19"), QStringLiteral("民族"), 8, 2);
    Edit20 = addLine(QStringLiteral("Edit20"), QStringLiteral("户口所在地"), 9, 0);
    date4 = date("date4", "参加工作", 9, 1);
    Edit21 = addLine(QStringLiteral("Edit21"), QStringLiteral("政治面貌"), 9, 2);
    Edit22 = addLine(QStringLiteral("Edit22"), QStringLiteral("档案所在地"), 10, 0);
    Edit23 = addLine(QStringLiteral("Edit23"), QStringLiteral("住址"), 10, 1, 2);
    Edit24 = addLine(QStringLiteral("Edit24"), QStringLiteral("家庭电话"), 11, 0);
    Edit25 = addLine(QStringLiteral("Edit25"), QStringLiteral("手机"), 11, 1);
    Edit26 = addLine(QStringLiteral("Edit26"), QStringLiteral("电子邮件"), 11, 2);
    Edit28 = new AmountEdit(0);
    Edit28->setObjectName(QStringLiteral("Edit28"));
    place(Edit28, QStringLiteral("预交安全金"), 12, 0);
    Edit27 = addLine(QStringLiteral("Edit27"), QStringLiteral("备注"), 12, 1, 2);
    Edit29 = ro("Edit29", "修改人", 13, 0);
    Edit30 = ro("Edit30", "修改时间", 13, 1);
    edit35 = ro("edit35", "记录人", 13, 2);
    // Photo box.
    Image = new ImageField;
    Image->setObjectName(QStringLiteral("Image"));
    Image->setMinimumSize(160, 200);
    // The photo spans rows 0 to 11 of column 6, and the path field sits under it in row 12.
    form->addWidget(Image, 0, 6, 12, 1);
    pic = new QLineEdit;
    pic->setObjectName(QStringLiteral("pic"));
    pic->setReadOnly(true);
    // The read-only pic field only shows the loaded path; the trailing action is the only way to
    // choose a file.
    QAction *choose = pic->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    choose->setObjectName(QStringLiteral("pic_button"));
    connect(choose, &QAction::triggered, this, [this] { picButtonClick(); });
    form->addWidget(pic, 12, 6);

    // The read-only fields are left out of the enter order, so Enter skips them.
    setEnterOrder({Edit1, Edit3, Edit4, Edit8, Edit9, Edit10, Edit11, edit33, edit34, date1, date2, date3, Edit13,
                   Edit14, Edit15, Edit16, Edit17, edit31, Edit18, Edit19, Edit20, date4, Edit21, Edit22, Edit23,
                   Edit24, Edit25, Edit26, Edit28, Edit27});
    // Recomputes the age whenever the birth date field loses focus.
    new ExitWatch(date1, [this] { date1Exit(); });

    // Opening.
    FillBranchChoice(Edit1);
    // Connected after FillBranchChoice, so filling the list runs no name lookup. Later SetChoice
    // calls on Edit1 in stampNew, load and applyChange can still trigger it.
    connect(Edit1, &QComboBox::currentIndexChanged, this, [this] { Edit1Change(); });
    // The leading empty item lets department and post stay unset. 保存 accepts them empty, but 修改
    // refuses them.
    Edit3->addItem(QString());
    Edit3->addItems(LookupNames(QStringLiteral("部门名称")));
    Edit4->addItem(QString());
    Edit4->addItems(LookupNames(QStringLiteral("职位名称")));
    stampNew();
}

void TF_xz_ygzl::stampNew()
{
    // Without the login window FrmQdck, the branch, operator and recorder stay empty.
    SetChoice(Edit1, FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString());
    Edit2->setText(FrmQdck ? FrmQdck->Filiale1 : QString());
    Edit5->setText(QStringLiteral("正常"));
    const QString user = FrmQdck ? FrmQdck->User_Name : QString();
    Edit29->setText(user);
    edit35->setText(user);
    // The time for a new row comes from the server clock. 保存 writes this displayed value as it
    // stands.
    Edit30->setText(ServerClock::timestamp());
}

void TF_xz_ygzl::Edit1Change()
{
    const QString code = BranchCodeOf(Edit1);
    const RowSet rs = FleetDb().query(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"), {code});
    // When no branch matches the code, the name of the previously chosen branch stays in place.
    if (!rs.rows.isEmpty())
        Edit2->setText(rs.rows.first().value(0).toString().trimmed());
}

void TF_xz_ygzl::date1Exit()
{
    // An empty birth date clears the age; otherwise the age is the whole years from the birth date
    // to today.
    if (date1->text().trimmed().isEmpty())
        Edit12->clear();
    else
        Edit12->setText(WholeYearsBetween(DateEdit::today(), date1->date()));
}

bool TF_xz_ygzl::picButtonClick()
{
    const QString file = ChooseOpenFile(this, QStringLiteral("请选择相应的文件"));
    // A cancelled dialog returns false. The path is shown only after the image has loaded, so pic
    // always names the file in the box.
    if (file.isEmpty())
        return false;
    QString error;
    if (!Image->loadFile(file, &error)) {
        Msg::error(error, this);
        return false;
    }
    pic->setText(file);
    return true;
}

QList<QPair<QString, QVariant>> TF_xz_ygzl::values() const
{
    // Combo and line fields are trimmed, while dates go in as their text. 单位编码 comes from
    // BranchCodeOf rather than from the shown text. 员工号 and the audit columns are left out because
    // each write adds its own.
    auto t = [](const QWidget *w) { return QVariant(fieldText(w).trimmed()); };
    return {
        {QStringLiteral("姓名"), t(Edit9)},         {QStringLiteral("员工类型"), t(Edit10)},
        {QStringLiteral("健康状况"), t(Edit11)},    {QStringLiteral("学历"), t(edit33)},
        {QStringLiteral("性别"), t(edit34)},        {QStringLiteral("出生日期"), date1->text()},
        {QStringLiteral("入司时间"), date2->text()}, {QStringLiteral("毕业时间"), date3->text()},
        {QStringLiteral("户口类型"), t(Edit13)},    {QStringLiteral("籍贯"), t(Edit14)},
        {QStringLiteral("毕业院校"), t(Edit15)},    {QStringLiteral("婚姻状况"), t(Edit16)},
        {QStringLiteral("专业"), t(Edit17)},        {QStringLiteral("身份证号"), t(edit31)},
        {QStringLiteral("工资帐号"), t(Edit18)},    {QStringLiteral("单位编码"), BranchCodeOf(Edit1)},
        {QStringLiteral("单位名称"), t(Edit2)},     {QStringLiteral("部门名称"), t(Edit3)},
        {QStringLiteral("职位名称"), t(Edit4)},     {QStringLiteral("转正时间"), t(edit32)},
        {QStringLiteral("员工状态"), t(Edit5)},     {QStringLiteral("离司时间"), t(Edit6)},
        {QStringLiteral("变更时间"), t(Edit7)},     {QStringLiteral("民族"), t(Edit19)},
        {QStringLiteral("户口所在地"), t(Edit20)},  {QStringLiteral("参加工作"), date4->text()},
        {QStringLiteral("政治面貌"), t(Edit21)},    {QStringLiteral("档案所在地"), t(Edit22)},
        {QStringLiteral("住址"), t(Edit23)},        {QStringLiteral("家庭电话"), t(Edit24)},
        {QStringLiteral("手机"), t(Edit25)},        {QStringLiteral("电子邮件"), t(Edit26)},
        {QStringLiteral("备注"), t(Edit27)},        {QStringLiteral("预交安全金"), Edit28->value()},
    };
}

void TF_xz_ygzl::keepStored()
{
    ChangedFields::Values kept;
    // Keeps only the value pairs whose column belongs to one of the change groups.
    for (const auto &p : values())
        for (const QStringList &group : changeColumns())
            if (group.contains(p.first))
                kept.append(p);
    m_stored.setGroups(changeColumns());
    m_stored.keep(kept);
}

// The checks run in order: empty number, empty name, existing number, then checkInputText. The
// first one that fails returns the result of refuse for that field.
bool TF_xz_ygzl::bbSaveClick()
{
    const QString number = Edit8->text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("员工号不能为空！"), Edit8);
    if (Edit9->text().trimmed().isEmpty())
        return refuse(QStringLiteral("员工姓名不能为空！"), Edit9);
    if (duplicate(number))
        return refuse(kDuplicate, Edit8);
    if (!checkInputText())
        return false;
    auto v = values();
    // 员工号 is put first because values() leaves it out.
    v.prepend({QStringLiteral("员工号"), number});
    if (!date1->text().trimmed().isEmpty())
        v.append({QStringLiteral("出生月份"), date1->date().toString(QStringLiteral("MM-dd"))});
    v.append({QStringLiteral("修改人"), Edit29->text()});
    v.append({QStringLiteral("修改时间"), Edit30->text()});
    v.append({QStringLiteral("记录人"), edit35->text()});
    v.append({QStringLiteral("工作状态"), QStringLiteral("正常")});
    // The photo is written only when one was chosen in this editor.
    if (Image->chosen())
        v.append({QStringLiteral("照片"), Image->jpeg()});
    QStringList names;
    QVariantList bound;
    for (const auto &p : v) {
        names << p.first;
        bound << p.second;
    }
    DbConnection &db = FleetDb();
    try {
        Transaction tx(db);
        // The column list and the placeholders come from the same list, so their counts match.
        // Three names give "(a,b,c) VALUES (?,?,?)", and the values are bound, not spliced into
        // the text.
        db.exec(QStringLiteral("INSERT INTO 员工档案 (%1) VALUES (%2)")
                    .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                bound);
        // The log entry is inside the transaction, so a throw before commit leaves neither the row
        // nor the log.
        logAction(number, QStringLiteral("新增员工档案"), QStringLiteral("新增"));
        tx.commit();
    } catch (const DbError &e) {
        // Another workstation saved the number after the check.
        if (!e.numberTaken())
            throw;
        return refuse(kDuplicate, Edit8);
    }
    // Records the change columns as just written. The editor then switches to modify mode with the
    // number locked. SeSkinButton1 and m_loadedExisting stay as they were.
    keepStored();
    Msg::information(QStringLiteral("员工档案保存成功！"), TitleSystem(), this);
    bbSave->setEnabled(false);
    bbxiugai->setEnabled(true);
    Edit8->setEnabled(false);
    return true;
}

bool TF_xz_ygzl::bbxiugaiClick()
{
    const QString number = Edit8->text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("员工号不能为空！"), Edit8);
    if (Edit9->text().trimmed().isEmpty())
        return refuse(QStringLiteral("员工姓名不能为空！"), Edit9);
    // 修改 also requires the education, department and post fields that 保存 lets stay empty.
    if (fieldText(edit33).trimmed().isEmpty())
        return refuse(QStringLiteral("员工学历不能为空！"), edit33);
    if (fieldText(Edit3).trimmed().isEmpty())
        return refuse(QStringLiteral("必须分配一个部门！"), Edit3);
    if (fieldText(Edit4).trimmed().isEmpty())
        return refuse(QStringLiteral("必须分配一个职位！"), Edit4);
    if (!checkInputText())
        return false;
    auto v = values();
    // A personnel change committed at another workstation since this editor
    // read the row stays: its columns are written only where this editor's
    // own fields changed them.
    if (!m_stored.isEmpty())
        v = m_stored.changed(v);
    if (!date1->text().trimmed().isEmpty())
        v.append({QStringLiteral("出生月份"), date1->date().toString(QStringLiteral("MM-dd"))});
    // The modifier and time come from the current user and the server clock, not from the
    // displayed fields.
    v.append({QStringLiteral("修改人"), FrmQdck ? FrmQdck->User_Name : QString()});
    v.append({QStringLiteral("修改时间"), ServerClock::timestamp()});
    if (Image->chosen())
        v.append({QStringLiteral("照片"), Image->jpeg()});
    QStringList sets;
    QVariantList bound;
    for (const auto &p : v) {
        sets << p.first + QStringLiteral("=?");
        bound << p.second;
    }
    // The number is bound last to match the WHERE placeholder, which follows all the SET ones.
    bound << number;
    DbConnection &db = FleetDb();
    bool found = false;
    {
        Transaction tx(db);
        // found is true only when exactly one row was updated. With zero rows there is no log and
        // no commit, and the transaction ends with its block.
        found = db.exec(QStringLiteral("UPDATE 员工档案 SET %1 WHERE 员工号=?").arg(sets.join(u',')), bound) == 1;
        if (found) {
            logAction(number, QStringLiteral("新增修改档案"), QStringLiteral("修改"));
            tx.commit();
        }
    }
    if (!found)
        return refuse(kMissing, nullptr);
    Msg::information(QStringLiteral("员工档案修改成功！"), TitleSystem(), this);
    accept();
    // The dialog is accepted first, then the caller's list is brought up to date according to the
    // tag set by openExisting.
    if (Edita == QStringLiteral("F_xz_ygda")) {
        // Prefers the window that opened the editor and falls back to the global list window. The
        // list is reopened only if its query is already open.
        QPointer<TF_xz_ygda> list = qobject_cast<TF_xz_ygda *>(m_caller.data());
        if (!list)
            list = F_xz_ygda;
        if (list && list->CDS_SQL->isOpen())
            list->CDS_SQL->reopen();
    }
    else if (Edita == QStringLiteral("F_xz_ywy") && F_xz_ywy)
        F_xz_ywy->frame->refresh();
    return true;
}

void TF_xz_ygzl::bbTianJiaClick()
{
    // Puts the editor back into add mode.
    bbSave->setEnabled(true);
    bbxiugai->setEnabled(false);
    Edit8->setEnabled(true);
    // A new employee has no personnel change until it is saved and loaded.
    SeSkinButton1->setEnabled(false);
    m_loadedExisting = false;
    // Clears the kept change columns, so nothing is compared until the next save or load.
    m_stored.clear();
    for (QLineEdit *e : {edit32, Edit6, Edit7, Edit8, Edit9, Edit12, Edit14, Edit15, Edit17, Edit18, Edit19, Edit20,
                         Edit21, Edit22, Edit23, Edit24, Edit25, Edit26, Edit27, edit31})
        e->clear();
    for (DateEdit *d : {date1, date2, date3, date4})
        d->clear();
    for (QComboBox *c : {Edit3, Edit4, Edit11, edit33, Edit13, Edit16})
        setFieldText(c, QString());
    // These defaults match the first items of the two choices.
    setFieldText(Edit10, QStringLiteral("普通员工"));
    setFieldText(edit34, QStringLiteral("男"));
    Edit28->setValue(0);
    Image->clear();
    pic->clear();
    // Restores the branch, status 正常 and the audit stamps for the new entry.
    stampNew();
}

bool TF_xz_ygzl::load(const QString &number, bool withPhoto)
{
    DataSet ds(&FleetDb());
    ds.open(QStringLiteral("select * from 员工档案 where 员工号=?"), {number});
    if (ds.isEmpty())
        return false;
    // Text columns are trimmed, while dates are taken as stored text.
    auto t = [&ds](const char *c) { return ds.trimmed(QString::fromUtf8(c)); };
    Edit8->setText(t("员工号"));
    Edit9->setText(t("姓名"));
    SetChoice(Edit10, t("员工类型"));
    SetChoice(Edit11, t("健康状况"));
    SetChoice(edit33, t("学历"));
    SetChoice(edit34, t("性别"));
    date1->setText(ds.text(QStringLiteral("出生日期")));
    date2->setText(ds.text(QStringLiteral("入司时间")));
    date3->setText(ds.text(QStringLiteral("毕业时间")));
    date4->setText(ds.text(QStringLiteral("参加工作")));
    SetChoice(Edit13, t("户口类型"));
    Edit14->setText(t("籍贯"));
    Edit15->setText(t("毕业院校"));
    SetChoice(Edit16, t("婚姻状况"));
    Edit17->setText(t("专业"));
    edit31->setText(t("身份证号"));
    Edit18->setText(t("工资帐号"));
    SetChoice(Edit1, t("单位编码"));
    Edit2->setText(t("单位名称"));
    SetChoice(Edit3, t("部门名称"));
    SetChoice(Edit4, t("职位名称"));
    edit32->setText(t("转正时间"));
    Edit5->setText(t("员工状态"));
    Edit6->setText(t("离司时间"));
    Edit7->setText(t("变更时间"));
    Edit19->setText(t("民族"));
    Edit20->setText(t("户口所在地"));
    Edit21->setText(t("政治面貌"));
    Edit22->setText(t("档案所在地"));
    Edit23->setText(t("住址"));
    Edit24->setText(t("家庭电话"));
    Edit25->setText(t("手机"));
    Edit26->setText(t("电子邮件"));
    Edit27->setText(t("备注"));
    Edit28->setValue(ds.number(QStringLiteral("预交安全金")));
    Edit29->setText(t("修改人"));
    Edit30->setText(t("修改时间"));
    edit35->setText(t("记录人"));
    // The age is not computed on load; it appears only after the birth date field is left.
    Edit12->clear();
    Edit8->setEnabled(false);
    bbSave->setEnabled(false);
    bbxiugai->setEnabled(true);
    // Marks a stored employee, which SeSkinButton1Click requires, and records its change columns
    // as read.
    m_loadedExisting = true;
    keepStored();
    if (withPhoto) {
        const QByteArray photo = ds.value(QStringLiteral("照片")).toByteArray();
        QString error;
        // An empty photo column leaves the image box as it was. A photo that fails to show is
        // reported, but the load still succeeds.
        if (!photo.isEmpty() && !Image->showStored(photo, &error))
            Msg::error(error, this);
    }
    return true;
}

void TF_xz_ygzl::SeSkinButton1Click()
{
    // Only an employee that is stored can change.
    if (!m_loadedExisting || !SeSkinButton1->isEnabled())
        return;
    TF_xz_rsbg dlg(this);
    // The global points at the stack dialog while it runs; prefill reads the current fields of
    // this editor.
    F_xz_rsbg = &dlg;
    dlg.prefill(this);
    dlg.showModal();
}

void TF_xz_ygzl::applyChange(const PersonnelChange &c)
{
    // Copies the saved change into the controls. 变更时间 always takes the change date.
    SetChoice(Edit1, c.branchCode);
    Edit2->setText(c.branchName);
    SetChoice(Edit10, c.employeeType);
    SetChoice(Edit3, c.department);
    SetChoice(Edit4, c.post);
    Edit7->setText(c.date);
    // 转正 also sets 转正时间. The leaving types decided by TF_xz_rsbg::isLeaving set the status to 离职
    // and fill 离司时间.
    if (c.type == QStringLiteral("转正"))
        edit32->setText(c.date);
    if (TF_xz_rsbg::isLeaving(c.type)) {
        Edit5->setText(QStringLiteral("离职"));
        Edit6->setText(c.date);
    }
    // The change is stored already.
    keepStored();
}

bool TF_xz_ygzl::openNew(QWidget *parent)
{
    TF_xz_ygzl dlg(parent);
    F_xz_ygzl = &dlg;
    // Only a successful 修改 accepts the dialog. 保存 leaves it open, so openNew returns true only if
    // a saved entry was then modified.
    return dlg.showModal() == QDialog::Accepted;
}

bool TF_xz_ygzl::openExisting(const QString &number, const QString &tag, QWidget *parent)
{
    TF_xz_ygzl dlg(parent);
    F_xz_ygzl = &dlg;
    // The employee list tag alone loads the photo and enables the personnel change button.
    const bool fromList = tag == QStringLiteral("F_xz_ygda");
    if (!dlg.load(number, fromList)) {
        Msg::information(kMissing, TitleSystem(), parent);
        return false;
    }
    // The tag and caller are set only after a successful load; bbxiugaiClick uses them to refresh
    // the right list.
    dlg.Edita = tag;
    dlg.m_caller = parent;
    dlg.SeSkinButton1->setEnabled(fromList);
    return dlg.showModal() == QDialog::Accepted;
}
