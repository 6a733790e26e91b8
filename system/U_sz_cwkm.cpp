/*
 * Dialog that adds a 财务科目 row or changes the current row of the window that opened it. open() sets
 * the mode (edita) and the caller (editc), fills the fields for a change, and shows the dialog
 * modally. bbSaveClick checks the input and sends the work to addSubject or changeSubject. Each of
 * those runs its duplicate-code check and its write inside one saveUnderKey transaction.
 * Afterwards the caller found through caller() is reloaded or shown the change. bbTianJiaClick
 * turns an open change into a new add, so the subject being edited is left as it was.
 */
#include "system/U_sz_cwkm.h"
#include "system/U_sz_szkm.h"
#include "system/U_xz_cwkm.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Points at the dialog while open() runs it; QPointer sets itself to null when the stack dialog is
// destroyed.
QPointer<TF_sz_cwkm> F_sz_cwkm;

// Each caller name holds both a calling window and a mode. caller() maps the name back to that
// window, and bbTianJiaClick maps a change name to the matching add name.
const QString TF_sz_cwkm::kListAdd = QStringLiteral("F_sz_szkm");
const QString TF_sz_cwkm::kListChange = QStringLiteral("F_sz_szkmxg");
const QString TF_sz_cwkm::kPickAdd = QStringLiteral("F_xz_cwkm");
const QString TF_sz_cwkm::kPickChange = QStringLiteral("F_xz_cwkmxg");

TF_sz_cwkm::TF_sz_cwkm(QWidget *parent) : EntryDialog(QStringLiteral("财务科目"), parent)
{
    setObjectName(QStringLiteral("F_sz_cwkm"));
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("编    码"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("科    目"), 1, 0);
    edit4 = addChoice(QStringLiteral("edit4"), QStringLiteral("类    型"), 2, 0, false);
    edit4->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    // The type starts empty so the user has to choose one; addSubject refuses an empty type.
    edit4->setCurrentIndex(-1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("备    注"), 3, 0);
    Check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("停用"), 4, 0);
    if (QLabel *l = labelOf(Check1))
        l->setText(QStringLiteral("停用标志"));
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, edit4, Edit3})
        w->setMinimumWidth(240);
    setEnterOrder({Edit1, Edit2, edit4, Edit3});
    setFixedSize(sizeHint());
}

// Returns the window whose list must refresh. A name that is not listed gets null, and so does a
// window that has been closed, because data() on a cleared QPointer is null. For example,
// kPickChange leads to F_xz_cwkm.
ListCaller *TF_sz_cwkm::caller() const
{
    if (editc == kListAdd || editc == kListChange)
        return F_sz_szkm.data();
    if (editc == kPickAdd || editc == kPickChange)
        return F_xz_cwkm.data();
    return nullptr;
}

void TF_sz_cwkm::fillFrom(const DataSet &subjects)
{
    Edit1->setText(subjects.trimmed(QStringLiteral("编码")));
    Edit2->setText(subjects.trimmed(QStringLiteral("科目名称")));
    // If the stored type is not one of the two entries, findText gives -1 and the choice is left
    // empty.
    edit4->setCurrentIndex(edit4->findText(subjects.trimmed(QStringLiteral("收支类型"))));
    Edit3->setText(subjects.trimmed(QStringLiteral("备注")));
    // 停用 is stored as the text "1" or "0", and any value other than "1" reads as unchecked.
    Check1->setChecked(subjects.trimmed(QStringLiteral("停用")) == QLatin1String("1"));
}

void TF_sz_cwkm::bbTianJiaClick()
{
    // Cleared fields are a new subject: saving them must not overwrite the
    // subject the editor was opened on.
    if (edita == QStringLiteral("修改")) {
        edita = QStringLiteral("新增");
        // A picker change (kPickChange) becomes a picker add (kPickAdd), so the same picker still
        // reloads afterwards. Every other caller becomes kListAdd.
        editc = editc == kPickChange ? kPickAdd : kListAdd;
    }
    Edit1->clear();
    Edit2->clear();
    edit4->setCurrentIndex(-1);
    Edit3->clear();
    Check1->setChecked(false);
    Edit1->setFocus();
}

QVariantList TF_sz_cwkm::values() const
{
    // This order matches the insert's column list and the fields list in changeSubject; changing
    // one of them means changing all three.
    return {Edit1->text().trimmed(), Edit2->text().trimmed(), edit4->currentText().trimmed(),
            Edit3->text().trimmed(), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

bool TF_sz_cwkm::bbSaveClick()
{
    if (!checkInputText())
        return false;
    if (edita == QStringLiteral("新增"))
        return addSubject();
    if (edita == QStringLiteral("修改"))
        return changeSubject();
    reject(); // a mode nobody knows stores nothing
    return false;
}

bool TF_sz_cwkm::addSubject()
{
    const QString code = Edit1->text().trimmed();
    // Both required fields are checked before the database is touched, so a refusal here opens no
    // transaction.
    if (code.isEmpty())
        return refuse(QStringLiteral("编号不能为空"), Edit1, TitleInfo());
    if (edit4->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("收支类型不能为空"), edit4, TitleInfo());
    DbConnection &db = SystemDb();
    // A code another workstation saved at the same instant meets the key;
    // the check run again finds it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // The count runs inside the transaction together with the insert. If it finds a row,
        // refuseLater's result ends the closure with nothing written.
        if (db.scalar(QStringLiteral("select count(*) from 财务科目 where 编码=?"), {code}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), Edit1, TitleInfo());
        db.exec(QStringLiteral("insert into 财务科目 (编码, 科目名称, 收支类型, 备注, 停用) values (?, ?, ?, ?, ?)"),
                values());
        logAction(code, QStringLiteral("新增财务科目"), QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    // When the closure did not store, the recorded refusal is shown and its result is returned;
    // the dialog stays open.
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    // If the calling window has been closed meanwhile, there is nothing to reload.
    if (ListCaller *c = caller())
        c->reload();
    accept();
    return true;
}

bool TF_sz_cwkm::changeSubject()
{
    ListCaller *c = caller();
    // A change edits the caller's own data set row, so it needs that window and a current row.
    // Without them the dialog closes and stores nothing.
    DataSet *subjects = c ? c->rows() : nullptr;
    if (!subjects || subjects->recNo() < 0) {
        reject();
        return false;
    }
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty())
        return refuse(QStringLiteral("编号不能为空"), Edit1, TitleInfo());
    DbConnection &db = SystemDb();
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // ID<> leaves out the row being changed, so keeping its own code does not count as a
        // duplicate.
        if (db.scalar(QStringLiteral("select count(*) from 财务科目 where 编码=? and ID<>?"),
                      {code, subjects->value(QStringLiteral("ID"))}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), Edit1, TitleInfo());
        const QVariantList v = values();
        const QStringList fields{QStringLiteral("编码"), QStringLiteral("科目名称"), QStringLiteral("收支类型"),
                                 QStringLiteral("备注"), QStringLiteral("停用")};
        // Values go into the caller's row in the order of fields, which matches values().
        // postChange then writes the row and logs it inside the same transaction.
        subjects->edit();
        for (int i = 0; i < fields.size(); ++i)
            subjects->setValue(fields[i], v[i]);
        postChange(subjects, code, QStringLiteral("修改财务科目"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    // c is non-null here because it was checked at the start. The changed row is already in the
    // caller's data set, so it is only shown, not reloaded.
    c->showChanged();
    accept();
    return true;
}

void TF_sz_cwkm::open(QWidget *parent, const QString &caller, const DataSet &subjects, bool addEnabled)
{
    const bool change = caller == kListChange || caller == kPickChange;
    // A change needs a current row to fill from, so without one nothing opens. An add ignores
    // subjects.
    if (change && subjects.recNo() < 0)
        return;
    // The dialog lives on the stack for the length of showModal, and F_sz_cwkm follows it only for
    // that time.
    TF_sz_cwkm dlg(parent);
    F_sz_cwkm = &dlg;
    dlg.edita = change ? QStringLiteral("修改") : QStringLiteral("新增");
    dlg.editc = caller;
    // The caller decides whether 添加 can turn this dialog into a new entry.
    dlg.bbTianJia->setEnabled(addEnabled);
    if (change)
        dlg.fillFrom(subjects);
    dlg.showModal();
}
