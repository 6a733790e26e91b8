/*
 * Shared helpers for the vehicle screens: the database accessor, the category list, combo boxes
 * filled from a query, a filter that turns its widgets into a parameterised select, deletion of
 * the current vehicle with a log entry, branch choices, and the open and save dialogs.
 * VehicleFilter::build must run before where() or statement(), because both read the widgets it
 * creates. The plate and driver choices query their lists only when first dropped down.
 * FillBranchChoice stores each branch code as item data, and BranchCodeOf and SetChoice look at
 * that data before the visible text.
 */
#include "fleet_staff/fleet.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/report/engine.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>

DbConnection &FleetDb() { return DM->ADOAccess; }

QStringList VehicleCategories()
{
    return {QStringLiteral("自有车辆"), QStringLiteral("社会车辆"), QStringLiteral("挂靠车辆"), QStringLiteral("其他车辆")};
}

namespace {

QStringList columnItems(const QString &sql)
{
    // The leading empty item keeps "no condition" selectable. Each value of the first column
    // follows, trimmed, in the statement's order; duplicates are kept.
    QStringList items{QString()};
    for (const auto &r : FleetDb().query(sql).rows)
        items << r.value(0).toString().trimmed();
    return items;
}

// A choice of every plate or employee: read when it first drops down, so a
// register of thousands of vehicles does not slow the window's opening.
class LazyChoice : public ComboEdit {
public:
    LazyChoice(const QString &name, const QString &sql) : m_sql(sql)
    {
        setObjectName(name);
        addItem(QString());
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(10);
    }
    void showPopup() override
    {
        // The list is read once per widget: the flag is set here, and later popups show the items
        // loaded the first time.
        if (!m_loaded) {
            m_loaded = true;
            const QString current = currentText();
            // The blocker stops clear() and the refill from emitting index or text changes, so
            // listeners never see the choice pass through an empty selection.
            QSignalBlocker block(this);
            clear();
            addItems(columnItems(m_sql));
            int i = findText(current);
            // A text set before the first popup but missing from the column is appended and kept
            // selected. For example, a plate "A1" that has no row stays shown as the last item.
            if (i < 0) {
                addItem(current);
                i = count() - 1;
            }
            setCurrentIndex(i);
        }
        ComboEdit::showPopup();
    }

private:
    QString m_sql;
    bool m_loaded = false;
};

} // namespace

QComboBox *LazyColumnChoice(const QString &name, const QString &sql) { return new LazyChoice(name, sql); }

void VehicleFilter::build(ListFrame *frame)
{
    // edit6 holds the branch code together with its 含下级 box Check1; where() turns it into the 单位编码
    // condition.
    edit6 = frame->addBranchScope(QStringLiteral("edit6"), QStringLiteral("Check1"), QStringLiteral("单位"), true);
    Edit1 = new LazyChoice(QStringLiteral("Edit1"), QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号"));
    frame->addFilterWidget(Edit1, QStringLiteral("车牌号"));
    Edit2 = new LazyChoice(QStringLiteral("Edit2"), QStringLiteral("select 姓名 from 员工档案 order by 姓名"));
    frame->addFilterWidget(Edit2, QStringLiteral("司机"));
    Edit3 = frame->addChoice(QStringLiteral("Edit3"), QStringLiteral("类别"), QStringList{QString()} + VehicleCategories());
    QList<FieldChoice> fields;
    // Each caption doubles as its column name, so edit4->column() names the column that edit5's
    // text is matched against.
    for (const char *c : {"编号", "合同号", "车辆名称", "车主姓名", "司机电话", "车型", "司机驾驶证", "行驶证号", "营运证号"})
        fields.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    edit4 = frame->addFieldChooser(QStringLiteral("edit4"), fields, QStringLiteral("编号"));
    edit5 = frame->addText(QStringLiteral("edit5"), QString());
    frame->filterBreak();
    new EnterNavigator({Edit1, Edit2, Edit3, edit4->combo, edit5, edit6->code}, Edit1, frame);
}

SqlWhere VehicleFilter::where() const
{
    SqlWhere w;
    // Every text is trimmed, so a field holding only blanks counts as empty and adds no condition.
    w.add(edit6->clause(QStringLiteral("单位编码")))
        .contains(QStringLiteral("车牌号"), Edit1->currentText().trimmed())
        .contains(QStringLiteral("司机"), Edit2->currentText().trimmed())
        .contains(QStringLiteral("类别"), Edit3->currentText().trimmed())
        .contains(edit4->column(), edit5->text().trimmed());
    return w;
}

SqlClause VehicleFilter::statement() const
{
    const SqlWhere w = where();
    // The conditions' text follows the table name directly, and their values travel separately as
    // bound parameters.
    return {QStringLiteral("select * from 车辆档案") + w.text() + QStringLiteral(" ORDER BY 车牌号"), w.params()};
}

bool DeleteCurrentVehicle(ListFrame *frame, QWidget *owner)
{
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), owner))
        return false;
    DataSet *ds = frame->CDS_SQL;
    // With no current row, or a row without an ID, nothing is deleted and no message is shown,
    // even after Yes.
    if (ds->recNo() < 0 || ds->trimmed(QStringLiteral("ID")).isEmpty())
        return false;
    // The plate is read before remove(), for the log entry.
    const QString plate = ds->trimmed(QStringLiteral("车牌号"));
    DbConnection &db = FleetDb();
    bool went = false;
    try {
        Transaction tx(db);
        // A count other than 1 means no row was deleted. In that case nothing is logged, the
        // transaction is not committed, and the user is told the row is gone.
        went = ds->remove() == 1;
        if (went) {
            UiServices::log(plate, QStringLiteral("删除车辆资料"), QStringLiteral("删除"), frame->caption());
            tx.commit();
        }
    } catch (...) {
        // The row left the snapshot before the rollback brought it back.
        ds->reopen();
        throw;
    }
    if (!went)
        Msg::information(UiServices::rowGoneText(), TitleSystem(), owner);
    return went;
}

void FillBranchChoice(QComboBox *box)
{
    box->clear();
    // Without FrmQdck the prefix is empty, so the pattern is just "%" and every branch is listed.
    // likeEscape makes the user's code match literally under ESCAPE '\'. For example, own "01"
    // lists "01", "0101" and "0102".
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    const RowSet rs = FleetDb().query(QStringLiteral("select 单位编码, 单位名称 from 单位设置 where 单位编码 LIKE ? "
                                                     "ESCAPE '\\' ORDER BY 单位编码"),
                                      {likeEscape(own) + u'%'});
    for (const auto &row : rs.rows) {
        const QString c = row.value(0).toString().trimmed();
        // Rows with a blank code are skipped. The code is stored as item data so that BranchCodeOf
        // does not depend on the display text.
        if (!c.isEmpty())
            box->addItem(c + QStringLiteral("     ") + row.value(1).toString().trimmed(), c);
    }
}

QString BranchCodeOf(const QComboBox *box)
{
    const QVariant data = box->currentData();
    if (data.isValid())
        return data.toString().trimmed();
    // Typed text, or an item added by SetChoice, has no data. Then the first five characters are
    // used: "01001     总部" gives "01001".
    return box->currentText().left(5).trimmed();
}

void SetChoice(QComboBox *box, const QString &text)
{
    // Data is searched first, so a stored code selects its branch item. Text is searched second,
    // and an unmatched value is appended.
    int i = box->findData(text);
    if (i < 0)
        i = box->findText(text);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}


QString ChooseOpenFile(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dlg(parent, title);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // An empty filter leaves the dialog's default. Otherwise the string is split at ";;" into one
    // entry per filter.
    if (!filter.isEmpty())
        dlg.setNameFilters(filter.split(QStringLiteral(";;")));
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return {};
    // value(0) yields an empty string when no file is selected.
    return dlg.selectedFiles().value(0);
}

QString ChooseSaveFile(QWidget *parent, const QString &title, const QString &proposed, const QString &filter)
{
    QFileDialog dlg(parent, title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(filter);
    // The proposed name is pre-filled, and the user may change it.
    dlg.selectFile(proposed);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return {};
    return dlg.selectedFiles().value(0);
}
