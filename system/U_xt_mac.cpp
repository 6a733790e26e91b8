/*
 * Maintains the MAC table of admitted workstations and the 帐套信息 switch that turns the login's MAC
 * check on. Queries fill CDS_SQL. Each change of the current row copies it into the entry fields
 * through fillFromRow; takeHistory fills the same fields from a history pick. 新增 and 修改 set
 * m_mode, and bbsaveClick inserts or updates from entryValues after a duplicate-address check,
 * then repeats the last query. The check box writes Y or N to the newest account-set row after
 * confirmation, and otherwise shows the stored state again.
 */
#include "system/U_xt_mac.h"
#include "system/U_xt_xzmac.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_xt_mac> F_xt_mac;

namespace {
const QString kMacCaption = QStringLiteral("网卡物理地址维护表");
// reloadList uses this until a search has been run.
const QString kMacAll = QStringLiteral("select * from MAC ORDER BY ID");

QString stored(const DataSet &ds, const QString &field)
{
    // NULL becomes an empty string; other values pass unchanged and are not trimmed, unlike the
    // edit fields.
    return ds.value(field).isNull() ? QString() : ds.text(field);
}
}

bool TF_xt_mac::storedSwitch()
{
    // Sorting by ID DESC makes the first row the newest, the same row that MACClick updates
    // through max(ID). Only a trimmed, exact "Y" counts as on, and an empty table counts as off.
    const RowSet rs = SystemDb().query(QStringLiteral("select MAC from 帐套信息 ORDER BY ID DESC"));
    return !rs.rows.isEmpty() && rs.rows.first().value(0).toString().trimmed() == QLatin1String("Y");
}

TF_xt_mac::TF_xt_mac() : WorkWindow(kMacCaption)
{
    setObjectName(QStringLiteral("F_xt_mac"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("MAC"));

    frame->addCommand(QStringLiteral("dxBarLargeButton1"), QStringLiteral("新增"), [this] { dxBarLargeButton1Click(); });
    frame->addCommand(QStringLiteral("bbsave"), QStringLiteral("保存"), [this] { bbsaveClick(); });
    frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    frame->addCommand(QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); },
                      QStringLiteral("删除权限"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("MAC网卡地址资料.xlsx"),
                     QStringLiteral("导出MAC网卡地址资料"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin")});
    frame->setRowCommandsEnabled(false);
    // 保存 stays off until 新增 or 修改 sets a mode.
    frame->setCommandEnabled(QStringLiteral("bbsave"), false);

    frame->titleLabel->setText(QStringLiteral("MAC管理"));
    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("岗位名称"));
    Edit2 = frame->addText(QStringLiteral("Edit2"), QStringLiteral("使用人员"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QStringLiteral("MAC地址"));
    new EnterNavigator({Edit1, Edit2}, Edit3, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("单位编码")),
                          GridColumn::text(QStringLiteral("岗位名称")),
                          GridColumn::text(QStringLiteral("使用人员")),
                          GridColumn::text(QStringLiteral("MAC地址")).widthOf(140),
                          GridColumn::text(QStringLiteral("机器名称")).widthOf(120),
                          GridColumn::text(QStringLiteral("IP地址")).widthOf(110),
                          GridColumn::text(QStringLiteral("资产编号")),
                          GridColumn::text(QStringLiteral("区域")),
                          GridColumn::text(QStringLiteral("单位名称")).widthOf(140),
                          GridColumn::text(QStringLiteral("备注")).widthOf(160),
                          GridColumn::number(QStringLiteral("登陆次数")),
                          GridColumn::text(QStringLiteral("上次登陆时间")).widthOf(140)});
    MainGrid->setAlternateColour(QColor(219, 236, 247));
    // Every change of the current row refills the entry fields.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this](int) { fillFromRow(); });

    auto *entry = new QWidget(frame);
    auto *grid = new QGridLayout(entry);
    // A label goes in grid column col*2 and its edit in col*2+1, so logical column 2 uses grid
    // columns 4 and 5.
    auto line = [&](const QString &name, const QString &label, int row, int col) {
        auto *e = new QLineEdit(entry);
        e->setObjectName(name);
        grid->addWidget(new QLabel(label, entry), row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
        return e;
    };
    Edit5 = line(QStringLiteral("Edit5"), QStringLiteral("单位："), 0, 0);
    Edit6 = line(QStringLiteral("Edit6"), QStringLiteral("单位名称："), 0, 1);
    Edit5->setEnabled(false);
    Edit6->setEnabled(false);
    Edit7 = line(QStringLiteral("Edit7"), QStringLiteral("MAC地址："), 0, 2);
    // Letters shown and stored in upper case: the login compares them so.
    Edit7->setInputMask(QStringLiteral(">NN-NN-NN-NN-NN-NN;_"));
    Edit8 = line(QStringLiteral("Edit8"), QStringLiteral("使用人员："), 1, 0);
    Edit9 = new ComboEdit(entry);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setEditable(true);
    // The post list is 通用资料's 职位名称 rows in ID order; the box is editable, so other names can be
    // typed.
    for (const auto &row : SystemDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                            {QStringLiteral("职位名称")}).rows)
        Edit9->addItem(row.value(0).toString().trimmed());
    // No item is selected at first, so the post starts blank.
    Edit9->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("岗位名称："), entry), 1, 2);
    grid->addWidget(Edit9, 1, 3);
    Edit10 = line(QStringLiteral("Edit10"), QStringLiteral("区域："), 1, 2);
    Edit11 = line(QStringLiteral("Edit11"), QStringLiteral("资产编号："), 2, 0);
    Edit12 = line(QStringLiteral("Edit12"), QStringLiteral("备   注："), 2, 1);
    SeSkinButton3 = new QPushButton(QStringLiteral("MAC地址库"), entry);
    SeSkinButton3->setObjectName(QStringLiteral("SeSkinButton3"));
    grid->addWidget(SeSkinButton3, 2, 4);
    MAC = new QCheckBox(QStringLiteral("本系统启用登陆MAC验证"), entry);
    MAC->setObjectName(QStringLiteral("MAC"));
    grid->addWidget(MAC, 2, 5);
    frame->contentLayout->addWidget(entry);
    new EnterNavigator({Edit7, Edit8, Edit9, Edit10, Edit11, Edit12}, nullptr, this);
    // Starting at "0" makes a save made before any row is picked store 登陆次数 0.
    Edit16 = QStringLiteral("0");

    connect(SeSkinButton3, &QPushButton::clicked, this, [this] { SeSkinButton3Click(); });
    // Only the operator's clicks ask; setting the stored state does not.
    MAC->setChecked(storedSwitch());
    connect(MAC, &QCheckBox::clicked, this, [this](bool on) { MACClick(on); });
}

bool TF_xt_mac::bbchaxClick()
{
    SqlWhere where;
    where.contains(QStringLiteral("MAC地址"), Edit3->text().trimmed())
        .contains(QStringLiteral("岗位名称"), Edit1->text().trimmed())
        .contains(QStringLiteral("使用人员"), Edit2->text().trimmed());
    // The filter and its parameters are kept so that a save reloads the operator's last search,
    // not the whole table.
    m_lastSql = QStringLiteral("select * from MAC") + where.text() + QStringLiteral(" ORDER BY ID");
    m_lastParams = where.params();
    return frame->runQuery(m_lastSql, m_lastParams);
}

void TF_xt_mac::reloadList()
{
    if (m_lastSql.isEmpty())
        frame->runQuery(kMacAll, {}, false);
    else
        frame->runQuery(m_lastSql, m_lastParams, false);
}

void TF_xt_mac::fillFromRow()
{
    // With no current row, or a row whose ID is NULL, the fields keep what they held.
    if (CDS_SQL->recNo() < 0 || CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    Edit5->setText(CDS_SQL->trimmed(QStringLiteral("单位编码")));
    Edit6->setText(CDS_SQL->trimmed(QStringLiteral("单位名称")));
    Edit7->setText(CDS_SQL->trimmed(QStringLiteral("MAC地址")));
    Edit8->setText(CDS_SQL->trimmed(QStringLiteral("使用人员")));
    Edit9->setEditText(CDS_SQL->trimmed(QStringLiteral("岗位名称")));
    Edit10->setText(CDS_SQL->trimmed(QStringLiteral("区域")));
    Edit11->setText(CDS_SQL->trimmed(QStringLiteral("资产编号")));
    Edit12->setText(CDS_SQL->trimmed(QStringLiteral("备注")));
    // The count is trimmed here, while the three stamps below go through stored and are kept as
    // they are.
    Edit16 = CDS_SQL->trimmed(QStringLiteral("登陆次数"));
    Edit13 = stored(*CDS_SQL, QStringLiteral("机器名称"));
    Edit14 = stored(*CDS_SQL, QStringLiteral("IP地址"));
    Edit15 = stored(*CDS_SQL, QStringLiteral("上次登陆时间"));
}

void TF_xt_mac::clearEntry()
{
    for (QLineEdit *e : {Edit5, Edit6, Edit7, Edit8, Edit10, Edit11, Edit12})
        e->clear();
    Edit9->setEditText(QString());
    // A new workstation has not logged in through this row yet.
    Edit13.clear();
    Edit14.clear();
    Edit15.clear();
    Edit16 = QStringLiteral("0");
}

void TF_xt_mac::takeHistory(const HistoryRow &row)
{
    Edit5->setText(row.branch.trimmed());
    Edit6->setText(row.branchName.trimmed());
    Edit7->setText(row.address.trimmed());
    Edit8->setText(row.person.trimmed());
    Edit9->setEditText(row.post.trimmed());
    Edit10->setText(row.area.trimmed());
    // Only the count is trimmed; the stamps are taken as given, as in fillFromRow.
    Edit16 = row.count.trimmed();
    Edit13 = row.computer;
    Edit14 = row.ip;
    Edit15 = row.lastLogin;
}

void TF_xt_mac::dxBarLargeButton1Click()
{
    clearEntry();
    frame->setCommandEnabled(QStringLiteral("bbsave"), true);
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), false);
    frame->setCommandEnabled(QStringLiteral("bbDel"), false);
    m_mode = Mode::New;
    Edit7->setFocus();
}

void TF_xt_mac::bbxiugaiClick()
{
    m_mode = Mode::Change;
    frame->setCommandEnabled(QStringLiteral("bbsave"), true);
    frame->setCommandEnabled(QStringLiteral("bbDel"), false);
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), false);
    // The grid is locked so that the current row, whose ID bbsaveClick reads at save time, cannot
    // change while it is being edited.
    MainGrid->setEnabled(false);
}

// This is the masked text with its dashes, upper-cased.
QString TF_xt_mac::address() const { return Edit7->text().trimmed().toUpper(); }

bool TF_xt_mac::checkAddress()
{
    QString typed = Edit7->text();
    typed.remove(u'-');
    // An untouched mask yields only separators; once the dashes are removed, it is empty and
    // refused as a missing address.
    if (typed.trimmed().isEmpty()) {
        Msg::information(QStringLiteral("MAC地址不能为空！"), TitleSystem(), this);
        Edit7->setFocus();
        return false;
    }
    // The mask requires all twelve characters, so a partial entry such as "00-1A-2B" fails here.
    if (!Edit7->hasAcceptableInput()) {
        Msg::information(QStringLiteral("MAC地址格式不正确！"), TitleSystem(), this);
        Edit7->setFocus();
        return false;
    }
    return true;
}

QVariantList TF_xt_mac::entryValues() const
{
    // The order matches the column list of both the insert and the update; a non-numeric Edit16
    // stores 0.
    return {Edit5->text().trimmed(), Edit9->currentText().trimmed(), Edit8->text().trimmed(), address(),
            Edit11->text().trimmed(), Edit10->text().trimmed(), Edit6->text().trimmed(), Edit12->text().trimmed(),
            Edit13, Edit14, Edit15, Edit16.toInt()};
}

bool TF_xt_mac::bbsaveClick()
{
    DbConnection &db = SystemDb();
    // Refusals are shown once the transaction is over: no lock is held while
    // the clerk reads them.
    enum Outcome { Saved, Taken, Gone };
    const auto refuseTaken = [this] {
        Msg::information(QStringLiteral("本MAC地址已经存在，请输入新的MAC地址！"), TitleSystem(), this);
        Edit7->setFocus();
        return false;
    };
    if (m_mode == Mode::New) {
        // The add right is checked only for a new row; for a change, the right is checked after
        // the row is found to exist.
        if (!UiServices::checkRight(QStringLiteral("新增权限")))
            return false;
        if (!checkAddress())
            return false;
        // An address another workstation saves at the same instant is found
        // by the check when the save runs again.
        const Outcome outcome = saveUnderKey(db, [&] {
            Transaction tx(db);
            // An existing address returns Taken before any write, so nothing is committed.
            if (db.scalar(QStringLiteral("select count(*) from MAC where MAC地址=?"), {address()}).toInt() > 0)
                return Taken;
            db.exec(QStringLiteral("insert into MAC (单位编码, 岗位名称, 使用人员, MAC地址, 资产编号, 区域, 单位名称, "
                                   "备注, 机器名称, IP地址, 上次登陆时间, 登陆次数) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    entryValues());
            UiServices::log(QString(), QStringLiteral("新增MAC网卡地址资料"), QStringLiteral("新增"), kMacCaption);
            tx.commit();
            return Saved;
        });
        // Only Taken or Saved can come back from the insert.
        if (outcome == Taken)
            return refuseTaken();
        Msg::information(QStringLiteral("操作成功！"), TitleSystem(), this);
        reloadList();
        frame->setCommandEnabled(QStringLiteral("bbsave"), false);
        frame->setCommandEnabled(QStringLiteral("bbxiugai"), true);
        frame->setCommandEnabled(QStringLiteral("bbDel"), true);
        return true;
    }
    // With no mode chosen, 保存 does nothing.
    if (m_mode != Mode::Change)
        return false;
    if (!checkAddress())
        return false;
    // The ID is read from the current row, which has been locked since 修改.
    const QVariant id = CDS_SQL->recNo() >= 0 ? CDS_SQL->value(QStringLiteral("ID")) : QVariant();
    const auto refuseGone = [this] {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), TitleSystem(), this);
        frame->setCommandEnabled(QStringLiteral("bbsave"), false);
        frame->setCommandEnabled(QStringLiteral("bbDel"), true);
        MainGrid->setEnabled(true);
        return false;
    };
    // The row is missing before any transaction starts: 保存 turns off, 删除 and the grid come back,
    // and m_mode stays Change.
    if (id.isNull() || db.scalar(QStringLiteral("select count(*) from MAC where ID=?"), {id}).toInt() == 0)
        return refuseGone();
    if (!UiServices::checkRight(QStringLiteral("修改权限")))
        return false;
    // Also an address another workstation gives a row at the same instant.
    const Outcome outcome = saveUnderKey(db, [&] {
        Transaction tx(db);
        // One address, one row: the login stamps every row of its address.
        if (db.scalar(QStringLiteral("select count(*) from MAC where MAC地址=? and ID<>?"), {address(), id}).toInt()
            > 0)
            return Taken;
        QVariantList values = entryValues();
        values << id;
        // Deleted at another workstation since the check: nothing written, nothing logged.
        if (db.exec(QStringLiteral("update MAC set 单位编码=?, 岗位名称=?, 使用人员=?, MAC地址=?, 资产编号=?, 区域=?, "
                                   "单位名称=?, 备注=?, 机器名称=?, IP地址=?, 上次登陆时间=?, 登陆次数=? where ID=?"),
                    values)
            != 1)
            return Gone;
        UiServices::log(QString(), QStringLiteral("修改MAC网卡地址资料"), QStringLiteral("修改"), kMacCaption);
        tx.commit();
        return Saved;
    });
    if (outcome == Taken)
        return refuseTaken();
    if (outcome == Gone)
        return refuseGone();
    Msg::information(QStringLiteral("操作成功！"), TitleSystem(), this);
    // The reload repeats the last search, so the changed row shows in the same filtered list.
    reloadList();
    frame->setCommandEnabled(QStringLiteral("bbsave"), false);
    frame->setCommandEnabled(QStringLiteral("bbDel"), true);
    MainGrid->setEnabled(true);
    return true;
}

void TF_xt_mac::bbDelClick()
{
    // Without a current row that has an ID, nothing is asked or removed.
    if (CDS_SQL->recNo() < 0 || CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    UiServices::removeLogged(*CDS_SQL, QString(), QStringLiteral("删除MAC网卡地址资料"), QStringLiteral("删除"),
                             kMacCaption);
}

void TF_xt_mac::SeSkinButton3Click()
{
    TF_xt_xzmac dlg(this);
    F_xt_xzmac = &dlg;
    // Edita is set before Modal::exec so that the dialog has it when it runs.
    dlg.Edita = TF_xt_xzmac::kWhitelistTag;
    Modal::exec(&dlg);
}

void TF_xt_mac::MACClick(bool on)
{
    // on is the box's new state after the click.
    const QString text = on ? QStringLiteral("确认要开启MAC登陆验证功能？开启本功能后未通过MAC验证的机器将无法登陆本系统！")
                            : QStringLiteral("确认要关闭MAC登陆验证功能？");
    if (!Msg::question(text, TitleSystem(), this, Msg::Icon::Information)) {
        // Declining reloads the box from the database instead of inverting it, so the box shows
        // what is stored.
        MAC->setChecked(storedSwitch());
        return;
    }
    const int n = SystemDb().exec(
        QStringLiteral("update 帐套信息 set MAC=? where ID=(select max(ID) from 帐套信息)"),
        {on ? QStringLiteral("Y") : QStringLiteral("N")});
    // n is 0 when 帐套信息 has no row; the box is then reset to the stored state, which is off.
    if (n <= 0) {
        Msg::information(QStringLiteral("系统操作出错，请与开发商联系！"), TitleSystem(), this);
        MAC->setChecked(storedSwitch());
        return;
    }
    Msg::information(QStringLiteral("操作成功！"), TitleSystem(), this);
}
