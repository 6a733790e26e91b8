/*
 * Implements the partner pick list. A filtered query fills the main grid, and a second data set
 * holds the contacts of whichever partner row is current. A pick writes columns of the current
 * partner, and of its current contact, into the fields of the caller whose tag is held in Edita,
 * using a static table of targets. Deletion removes a partner only if its balance is zero at
 * delete time, and removes its contacts in the same transaction. Adding and changing are handed to
 * the editor's command target, and both commands are locked when that target is absent.
 */
#include "fleet_staff/U_xz_thxz.h"
#include "fleet_staff/fleet.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Shared handle to the pick list; QPointer turns null once the dialog is destroyed, so callers can
// test it before reuse.
QPointer<TF_xz_thxz> F_xz_thxz;

namespace {
// Base partner query. bbchaxClick appends the where clause and ordering to it. ID is selected so
// deletion can address the exact row, and 同行编码 links a partner to its contacts.
const char *const kSelect = "select ID,同行编码,同行名称,同行简称,合作方式,同行类型,付款方式,办公电话,传真,同行地址,"
                            "提货地址,所在城市,责任人,备注,合作日期,帐户余额,起始日,结束日,系统许可 from 同行";
}

// Built once on first call, as a function-local static, and shared by every pick. Each entry maps
// a caller's tag to a list of writes, each naming a field in that caller and the column its value
// comes from. bbSelectClick looks the tag up through Edita.
const PickTable &TF_xz_thxz::targets()
{
    // Pairs a field of the caller with the column whose value is written into it.
    auto w = [](const char *field, const char *column) {
        return PickWrite{QString::fromUtf8(field), QString::fromUtf8(column)};
    };
    // For callers that take only the short name, written into one field.
    auto one = [&](const char *tag, const char *field) {
        return PickTarget{QString::fromUtf8(tag), QString::fromUtf8(tag), {w(field, "同行简称")}};
    };
    // For callers that take both the code and the short name, written into two separate fields.
    auto coded = [&](const char *tag, const char *codeField, const char *nameField) {
        return PickTarget{QString::fromUtf8(tag), QString::fromUtf8(tag),
                          {w(codeField, "同行编码"), w(nameField, "同行简称")}};
    };
    // Contact columns come from the contact list's current row ("联系人.*").
    static const PickTable t({
        {QStringLiteral("F_yw_wtd"), QStringLiteral("F_yw_wtd"),
         {w("edit4", "同行简称"), w("edit8", "联系人.联系人"), w("edit7", "联系人.电话")}},
        one("F_cw_thfk", "edit1"),
        one("F_fx_thhz", "edit1"),
        one("F_fx_dcml", "edit1"),
        coded("F_xz_srbj", "danwbm", "edit4"),
        coded("F_xz_thbj", "danwbm", "edit1"),
        coded("F_dj_zpzc", "Edit11", "edit4"),
        coded("F_dj_fpzc", "Edit11", "edit4"),
        coded("F_dj_srrk", "edit13", "edit3"),
        {QStringLiteral("F_dw_rzcz"), QStringLiteral("F_dw_rzcz"),
         {w("kehjc", "同行简称"), w("kehbm", "同行编码"), w("edit2", "同行名称")}},
    });
    return t;
}

// setUpFrame must run first, since every later step uses frame, CDS_SQL or MainGrid.
TF_xz_thxz::TF_xz_thxz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_thxz"));
    setWindowTitle(QStringLiteral("选择同行"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("同行"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("选择同行.xlsx"),
                     QStringLiteral("导出同行资料"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // These commands are switched together by setRowCommandsEnabled. They start disabled because
    // no query has run yet.
    frame->setRowCommands({QStringLiteral("bbshanchu"), QStringLiteral("bbxiugai"), QStringLiteral("bbSelect"),
                           QStringLiteral("bbshuaxin"), QStringLiteral("bbSaveAs")},
                          true);
    frame->setRowCommandsEnabled(false);
    // A double-click on a row picks it, the same as the 选择 command.
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));
    // The partner editor comes with the partner records; until it is there
    // partners are neither added nor changed here.
    const bool editor = Commands::hasTarget(editorTarget());
    frame->setLocked(QStringLiteral("bbAdd"), !editor);
    frame->setLocked(QStringLiteral("bbxiugai"), !editor);

    frame->titleLabel->setText(QStringLiteral("选择同行"));
    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("编码"));
    // The chosen column is the one that Edit3's text is matched against in bbchaxClick.
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"),
                                   {{QStringLiteral("同行名称"), QStringLiteral("同行名称")},
                                    {QStringLiteral("同行类型"), QStringLiteral("同行类型")},
                                    {QStringLiteral("付款方式"), QStringLiteral("付款方式")}},
                                   QStringLiteral("同行名称"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    edit4 = frame->addChoice(QStringLiteral("edit4"), QStringLiteral("合作方式"),
                             {QString(), QStringLiteral("委托方"), QStringLiteral("派送方")});
    // Produces the branch condition on 操作单位 for the query; Check1 names its option for
    // sub-branches.
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"));
    frame->filterBreak();
    // Enter moves focus through the filters in this order, starting at Edit1.
    new EnterNavigator({Edit1, Edit2->combo, Edit3, edit4, edit5->code}, Edit1, this);

    QList<GridColumn> cols;
    for (const char *c : {"同行编码", "同行名称", "同行简称", "合作方式", "同行类型", "付款方式", "办公电话", "传真",
                          "同行地址", "所在城市", "责任人", "备注", "合作日期"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::number(QStringLiteral("帐户余额")).inBand(QStringLiteral("基本信息"));
    MainGrid->setColumns(cols);

    // The contacts data set uses the fleet database connection and is parented to the dialog.
    CDS_SQL3 = new DataSet(&FleetDb(), this);
    CDS_SQL3->setObjectName(QStringLiteral("CDS_SQL3"));
    MainGrid1 = new DataGrid(this);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(CDS_SQL3);
    QList<GridColumn> contactCols;
    for (const char *c : {"联系人", "性别", "电话", "手机", "传真", "部门", "职务", "地址", "重要提示", "邮编", "生日", "邮件"})
        contactCols << GridColumn::text(QString::fromUtf8(c));
    MainGrid1->setColumns(contactCols);
    // Stays disabled until MainGridClick finds contacts for the current partner.
    MainGrid1->setEnabled(false);
    MainGrid1->setMaximumHeight(180);
    frame->contentLayout->addWidget(MainGrid1);
    // The contacts follow the current partner however it changes, so a pick
    // never takes another partner's contact.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { MainGridClick(); });
    // After a reset the row number can equal the cached one while the rows are different. Setting
    // the cache to -2 makes MainGridClick compare unequal and read the contacts again.
    connect(CDS_SQL, &DataSet::reset, this, [this] {
        m_contactsOf = -2;
        MainGridClick();
    });
    resize(1000, 600);
}

// bbSelectClick later reads the tag from Edita to choose the target.
void TF_xz_thxz::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_thxz, &TF_xz_thxz::Edita, tag, parent);
}

// A filter left empty adds no condition. The return value is what runQuery reports, and the caller
// can use it.
bool TF_xz_thxz::bbchaxClick()
{
    SqlWhere where;
    where.contains(QStringLiteral("同行编码"), Edit1->text().trimmed())
        .contains(QStringLiteral("合作方式"), edit4->currentText().trimmed())
        .contains(Edit2->column(), Edit3->text().trimmed())
        .add(edit5->clause(QStringLiteral("操作单位")));
    const bool rows = frame->runQuery(QString::fromUtf8(kSelect) + where.text() + QStringLiteral(" ORDER BY 同行编码"),
                                      where.params());
    // The rows are new, so the cached row number is void; this forces the contacts to be read for
    // the new current row.
    m_contactsOf = -2;
    MainGridClick();
    return rows;
}

// Skips the query only when the same row is current and the contacts are still open. For example,
// with the cache at 3 and row 3 current it returns at once; right after a query the cache is -2,
// so row 0 triggers a fresh read.
void TF_xz_thxz::MainGridClick()
{
    const int row = CDS_SQL->recNo();
    if (row == m_contactsOf && CDS_SQL3->isOpen())
        return;
    m_contactsOf = row;
    // No current partner: the stale contacts are dropped so a pick cannot take them.
    if (row < 0) {
        CDS_SQL3->close();
        MainGrid1->setEnabled(false);
        return;
    }
    // Rows are matched on the trimmed partner code and ordered by ID, so the first contact is the
    // oldest row.
    CDS_SQL3->open(QStringLiteral("select * from 同行联系人 where 同行编码=? ORDER BY ID"),
                   {CDS_SQL->trimmed(QStringLiteral("同行编码"))});
    // The grid is enabled only when the partner has at least one contact.
    MainGrid1->setEnabled(CDS_SQL3->recordCount() > 0);
}

// Requires a current partner. MainGridClick runs first so the contacts surely belong to that
// partner even if no signal has fired. The resolver strips the four-character prefix from contact
// columns, so "联系人.电话" reads 电话 from the contact's current row, or an empty string when there is
// none; every other column comes from the partner row.
void TF_xz_thxz::bbSelectClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    MainGridClick();
    targets().write(Edita.trimmed(), [this](const QString &c) -> QVariant {
        if (c.startsWith(QStringLiteral("联系人.")))
            return CDS_SQL3->recNo() < 0 ? QVariant(QString()) : CDS_SQL3->value(c.mid(4));
        return CDS_SQL->value(c);
    });
    accept();
}

// An empty argument asks the editor for a new partner.
void TF_xz_thxz::bbAddClick() { Commands::runTarget(editorTarget(), QString()); }

void TF_xz_thxz::bbxiugaiClick()
{
    const QString code = CDS_SQL->trimmed(QStringLiteral("同行编码"));
    if (code.isEmpty())
        return;
    // The list is refreshed only when the editor reports success.
    if (Commands::runTarget(editorTarget(), code))
        frame->refresh();
}

void TF_xz_thxz::bbshanchuClick()
{
    const QString code = CDS_SQL->trimmed(QStringLiteral("同行编码"));
    if (code.isEmpty())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this))
        return;
    // The row's ID is read before the transaction so the delete addresses that exact row.
    DbConnection &db = FleetDb();
    const QVariant id = CDS_SQL->value(QStringLiteral("ID"));
    QString refusal;
    {
        Transaction tx(db);
        // The balance the server holds when the row goes, not one read before:
        // a top-up committed meanwhile keeps the row.
        const int went =
            db.exec(QStringLiteral("delete from 同行 where ID=? and ABS(COALESCE(帐户余额,0))<0.005"), {id});
        // A count other than 1 means either the balance was not zero or the row was already gone;
        // the count query tells which. For example, a balance of 0.004 deletes, 0.01 refuses, and
        // a null balance counts as 0.
        if (went != 1) {
            const bool stays = db.scalar(QStringLiteral("select count(*) from 同行 where ID=?"), {id}).toInt() > 0;
            refusal = stays ? QStringLiteral("该同行帐户余额不为0，不能删除！") : UiServices::rowGoneText();
        } else {
            // Contacts go by code inside the same transaction, and only after the partner row
            // itself has gone.
            db.exec(QStringLiteral("delete from 同行联系人 where 同行编码=?"), {code});
            UiServices::log(code, QStringLiteral("删除同行"), QStringLiteral("删除"), windowTitle());
            // Only this branch commits; the refusal branch leaves the block without commit.
            tx.commit();
        }
    }
    // The message comes after the transaction's block has closed, so no transaction is held open
    // while the modal box waits.
    if (!refusal.isEmpty()) {
        Msg::information(refusal, TitleSystem(), this);
        return;
    }
    // Reopening drops the deleted row. When nothing is left, the row commands are disabled again.
    CDS_SQL->reopen();
    if (CDS_SQL->recordCount() == 0)
        frame->setRowCommandsEnabled(false);
}
