/*
 * Runs the complaint-handling dialog. Its left group shows one complaint read-only, and its right
 * group holds one handling note. openNew fills the complaint by the number on the window's CDS_SQL
 * row. openChange instead takes the number from CDS_SQL1, loads that note through fillNote, and
 * swaps 保存 for 修改. fillComplaint remembers the complaint's ID, and write uses it in one
 * transaction: it takes the complaint row, inserts or updates the note in 投诉处理表 under the
 * complaint's current number, and copies the handling state into 投诉档案.投诉状态. After a commit, the
 * window gets the note's ID through notesSaved.
 */
#include "customers/U_kh_tscl.h"
#include "customers/U_kh_khts.h"
#include "customers/party.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Points at the dialog on openNew's or openChange's stack, and becomes null when that dialog is
// destroyed.
QPointer<TF_kh_tscl> F_kh_tscl;

namespace {
// One field of the note dialog's two columns of label and field.
template <class W>
W *noteField(QGridLayout *g, W *w, const QString &name, const QString &label, int row)
{
    PlaceInGroup(g, w, name, label, row, 0);
    return w;
}
} // namespace


TF_kh_tscl::TF_kh_tscl(TF_kh_khts *window, QWidget *parent)
    : RecordDialog(QStringLiteral("投诉处理"), nullptr, parent ? parent : window), m_window(window)
{
    setObjectName(QStringLiteral("F_kh_tscl"));
    auto *left = new QGroupBox(QStringLiteral("投诉内容"), this);
    auto *lg = new QGridLayout(left);
    int r = 0;
    // r is captured by reference and increases on each call, so kh lands on row 0, tsrq on row 10,
    // and the two memos on rows 11 and 12.
    const auto line = [&](const char *name, const char *label) {
        auto *e = noteField(lg, new QLineEdit(left), QString::fromUtf8(name), QString::fromUtf8(label), r++);
        e->setReadOnly(true);
        return e;
    };
    kh = line("kh", "客户");
    tsxh = line("tsxh", "投诉序号");
    gzdh = line("gzdh", "工作单号");
    tsly = line("tsly", "投诉来源");
    sglx = line("sglx", "事故类型");
    tszt = line("tszt", "投诉状态");
    tsdd = line("tsdd", "投诉地点");
    lxr = line("lxr", "联系人");
    saje = line("saje", "涉案金额");
    sldw = line("sldw", "受理单位");
    tsrq = line("tsrq", "投诉日期");
    sgjg = noteField(lg, new MemoEdit(left), QStringLiteral("sgjg"), QStringLiteral("事故经过"), r++);
    tsyq = noteField(lg, new MemoEdit(left), QStringLiteral("tsyq"), QStringLiteral("投诉要求"), r++);
    for (MemoEdit *m : {sgjg, tsyq}) {
        m->setReadOnly(true);
        m->setMaximumHeight(60);
    }
    form->addWidget(left, 0, 0);

    auto *right = new QGroupBox(QStringLiteral("投诉处理"), this);
    auto *rg = new QGridLayout(right);
    // The right group has its own grid, so its rows count again from 0.
    r = 0;
    clyj = noteField(rg, new MemoEdit(right), QStringLiteral("clyj"), QStringLiteral("处理意见"), r++);
    clrq = noteField(rg, new DateEdit(right), QStringLiteral("clrq"), QStringLiteral("处理日期"), r++);
    clrq->setDate(DateEdit::today());
    clr = noteField(rg, new QLineEdit(right), QStringLiteral("clr"), QStringLiteral("处理人"), r++);
    clzt = noteField(rg, new ComboEdit(right), QStringLiteral("clzt"), QStringLiteral("处理状态"), r++);
    clzt->addItems({QStringLiteral("处理中"), QStringLiteral("处理完成")});
    // Left empty so that checkFields refuses a note without a chosen 处理状态.
    clzt->setCurrentIndex(-1);
    czy = noteField(rg, new QLineEdit(right), QStringLiteral("czy"), QStringLiteral("操作员"), r++);
    cldw = noteField(rg, new QLineEdit(right), QStringLiteral("cldw"), QStringLiteral("处理单位"), r++);
    czsj = noteField(rg, new QLineEdit(right), QStringLiteral("czsj"), QStringLiteral("操作时间"), r++);
    for (QLineEdit *e : {czy, cldw, czsj})
        e->setReadOnly(true);
    czy->setText(FrmQdck->User_Name);
    // The field shows Filiale1, which is saved as 处理单位; write separately stores Filiale1ID as
    // 单位名称.
    cldw->setText(FrmQdck->Filiale1);
    czsj->setText(ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    form->addWidget(right, 0, 1);

    bbSave = addButton(QStringLiteral("bbSave"), QStringLiteral("保存(&S)"), [this] { bbSaveClick(); });
    bbModify = addButton(QStringLiteral("bbModify"), QStringLiteral("修改(&M)"), [this] { bbModifyClick(); });
    bbExit = addButton(QStringLiteral("bbExit"), QStringLiteral("退出(&Q)"), [this] { reject(); });
    // 修改 is off for a new note; openChange turns it on and turns 保存 off.
    bbModify->setEnabled(false);
    setEnterOrder({clrq, clr, clzt});
}

void TF_kh_tscl::openNew(TF_kh_khts *window)
{
    TF_kh_tscl dlg(window);
    F_kh_tscl = &dlg;
    // The result of fillComplaint is ignored. If no complaint has this number, m_complaintId stays
    // null, and write later refuses with rowGoneText.
    dlg.fillComplaint(window->CDS_SQL->trimmed(QStringLiteral("投诉序号")));
    dlg.showModal();
}

void TF_kh_tscl::openChange(TF_kh_khts *window)
{
    TF_kh_tscl dlg(window);
    F_kh_tscl = &dlg;
    dlg.bbModify->setEnabled(true);
    dlg.bbSave->setEnabled(false);
    dlg.fillComplaint(window->CDS_SQL1->trimmed(QStringLiteral("投诉序号")));
    // Reads the note from the same CDS_SQL1 row that supplied the complaint number.
    dlg.fillNote();
    dlg.showModal();
}

bool TF_kh_tscl::fillComplaint(const QString &number)
{
    // When several complaints share a number, ORDER BY ID with rows[0] picks the lowest ID.
    const RowSet rs = PartyDb().query(
        QStringLiteral("select 投诉序号, 客户名称, 工作单号, 投诉来源, 投诉类型, 联系人, 投诉地点, 受理单位, 投诉日期, "
                       "涉案金额, 事故经过, 投诉要求, ID from 投诉档案 where 投诉序号=? ORDER BY ID"),
        {number});
    // Cleared before the empty test, so a failed lookup never keeps an ID from an earlier fill.
    m_complaintId = QVariant();
    if (rs.rows.isEmpty())
        return false;
    const auto &v = rs.rows[0];
    // ID is the 13th column selected, index 12.
    m_complaintId = v[12];
    const auto t = [&v](int i) { return v[i].toString().trimmed(); };
    tsxh->setText(t(0));
    kh->setText(t(1));
    gzdh->setText(t(2));
    tsly->setText(t(3));
    sglx->setText(t(4));
    lxr->setText(t(5));
    tsdd->setText(t(6));
    sldw->setText(t(7));
    tsrq->setText(t(8));
    saje->setText(t(9));
    sgjg->setPlainText(t(10));
    tsyq->setPlainText(t(11));
    return true;
}

void TF_kh_tscl::fillNote()
{
    const DataSet *note = m_window->CDS_SQL1;
    // The note's own ID, which the update in write matches on.
    m_rowId = note->value(QStringLiteral("ID"));
    clyj->setPlainText(note->trimmed(QStringLiteral("处理意见")));
    clrq->setText(note->trimmed(QStringLiteral("处理日期")));
    setFieldText(clzt, note->trimmed(QStringLiteral("处理状态")));
    clr->setText(note->trimmed(QStringLiteral("处理人")));
    czy->setText(note->trimmed(QStringLiteral("操作员")));
    cldw->setText(note->trimmed(QStringLiteral("处理单位")));
}

bool TF_kh_tscl::checkFields()
{
    if (clyj->toPlainText().trimmed().isEmpty())
        return refuse(QStringLiteral("处理意见不能为空"), clyj, TitleInfo());
    if (clzt->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("处理状态不能为空"), clzt, TitleInfo());
    if (!clrq->isAcceptable())
        return refuse(DateEdit::formatMessage(), clrq, TitleInfo());
    return checkInputText();
}

bool TF_kh_tscl::write(bool add)
{
    // Read once, so the note and the complaint's 投诉状态 get the same state.
    const QString state = clzt->currentText().trimmed();
    DbConnection &db = PartyDb();
    bool there = false;
    bool done = false;
    // Starts as the loaded note's ID; an insert replaces it with the new row's ID for notesSaved.
    QVariant noteId = m_rowId;
    {
        // The note and the complaint's state together, or neither. The
        // complaint is taken first: a renumber or delete at another
        // workstation is waited out, and the note goes under the number the
        // complaint has now, not the one this dialog shows.
        Transaction tx(db);
        // False when the complaint was never found, or when takeRows finds no row with that ID.
        there = !m_complaintId.isNull()
            && db.takeRows(QStringLiteral("投诉档案"), QStringLiteral("ID=?"), {m_complaintId}) > 0;
        if (there) {
            const QString number =
                db.scalar(QStringLiteral("select 投诉序号 from 投诉档案 where ID=?"), {m_complaintId}).toString().trimmed();
            if (add) {
                noteId = db.insertReturningId(
                    QStringLiteral("insert into 投诉处理表 (投诉序号, 处理意见, 处理日期, 处理状态, 处理人, 操作员, 处理单位, "
                                   "单位名称, 操作时间) values (?,?,?,?,?,?,?,?,?)"),
                    {number, clyj->toPlainText().trimmed(), clrq->text().trimmed(), state,
                     Stored(clr->text().trimmed()), Stored(czy->text().trimmed()), Stored(cldw->text().trimmed()),
                     Stored(FrmQdck->Filiale1ID.trimmed()), Stored(czsj->text().trimmed())});
                done = true;
            } else {
                // done holds only if exactly one note row changed; 0 means the note was deleted
                // elsewhere. 处理单位 and 单位名称 are not updated and keep their inserted values.
                done = db.exec(QStringLiteral("update 投诉处理表 set 处理意见=?, 处理日期=?, 处理状态=?, 处理人=?, "
                                              "操作员=?, 操作时间=? where ID=?"),
                               {clyj->toPlainText().trimmed(), clrq->text().trimmed(), state,
                                Stored(clr->text().trimmed()), Stored(czy->text().trimmed()),
                                Stored(czsj->text().trimmed()), m_rowId})
                    == 1;
            }
        }
        // When done is false, the block ends without commit.
        if (done) {
            db.exec(QStringLiteral("update 投诉档案 set 投诉状态=? where ID=?"), {state, m_complaintId});
            logAction(QString(), add ? QStringLiteral("新增投诉处理") : QStringLiteral("修改投诉处理"),
                      add ? QStringLiteral("新增") : QStringLiteral("修改"));
            tx.commit();
        }
    }
    // Both refusals come only after the transaction's scope has ended.
    if (!there)
        return refuse(UiServices::rowGoneText(), nullptr, TitleInfo());
    if (!done)
        return refuse(QStringLiteral("该记录已被删除，本次修改无效！"), nullptr, TitleInfo());
    Msg::information(add ? QStringLiteral("保存成功") : QStringLiteral("修改成功"), TitleInfo(), this);
    accept();
    // notesSaved receives the new or existing note ID after accept has closed the dialog.
    if (m_window)
        m_window->notesSaved(noteId);
    return true;
}

// Both buttons share the same checks; write(true) inserts a note, while write(false) updates the
// one at m_rowId.
bool TF_kh_tscl::bbSaveClick() { return checkFields() && write(true); }

bool TF_kh_tscl::bbModifyClick() { return checkFields() && write(false); }
