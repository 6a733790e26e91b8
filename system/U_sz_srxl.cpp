/*
 * Adds and changes rows of ZL_线路 through one modal dialog. Its edita is a mode that names both the
 * action and the opening window: the route list (F_sz_xlsz) or the route pick list (F_xz_xianl).
 * open() builds the dialog, fills it from the caller's current row for a change, and blocks in
 * showModal. bbSaveClick dispatches on the mode: an add checks the code, inserts, then reloads the
 * caller; a change checks the code against other IDs, writes into the caller's current row through
 * postChange, then calls the caller's showChanged. Both run the check and the write in one
 * transaction under saveUnderKey.
 */
#include "system/U_sz_srxl.h"
#include "system/U_sz_xlsz.h"
#include "system/U_xz_xianl.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_sz_srxl> F_sz_srxl;

// caller() maps the plain pair of modes to the route list and the F_xz_xianl pair to the pick
// list. bbTianJiaClick turns each modify mode into the add mode of the same window.
const QString TF_sz_srxl::kAdd = QStringLiteral("新增");
const QString TF_sz_srxl::kModify = QStringLiteral("修改");
const QString TF_sz_srxl::kPickAdd = QStringLiteral("F_xz_xianl.新增");
const QString TF_sz_srxl::kPickModify = QStringLiteral("F_xz_xianl.修改");

TF_sz_srxl::TF_sz_srxl(QWidget *parent) : EntryDialog(QStringLiteral("线路资料--属性"), parent)
{
    setObjectName(QStringLiteral("F_sz_srxl"));
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    edit2 = addLine(QStringLiteral("edit2"), QStringLiteral("编    码"), 0, 0);
    edit1 = addChoice(QStringLiteral("edit1"), QStringLiteral("线路分类"), 1, 0, true);
    edit3 = addLine(QStringLiteral("edit3"), QStringLiteral("到达地"), 2, 0);
    edit4 = addLine(QStringLiteral("edit4"), QStringLiteral("备    注"), 3, 0);
    Check1 = new QCheckBox(QStringLiteral("停用"));
    Check1->setObjectName(QStringLiteral("Check1"));
    place(Check1, QStringLiteral("停用标志"), 4, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{edit2, edit1, edit3, edit4})
        w->setMinimumWidth(240);

    // The category choices are the 通用资料 rows of 分类 线路分类, in ID order and trimmed.
    for (const auto &row : SystemDb()
                               .query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                      {QStringLiteral("线路分类")})
                               .rows)
        edit1->addItem(row.value(0).toString().trimmed());
    // Nothing is preselected, so an add starts with an empty 线路分类.
    edit1->setCurrentIndex(-1);

    setEnterOrder({edit2, edit1, edit3, edit4});
    setFixedSize(sizeHint());
}

RouteCaller *TF_sz_srxl::caller() const
{
    // Returns null for an unknown mode, or when the named window is closed, since the QPointer's
    // data() is then null.
    if (edita == kAdd || edita == kModify)
        return F_sz_xlsz.data();
    if (edita == kPickAdd || edita == kPickModify)
        return F_xz_xianl.data();
    return nullptr;
}

void TF_sz_srxl::fillFrom(const DataSet &routes)
{
    edit2->setText(routes.trimmed(QStringLiteral("编码")));
    // setEditText also shows a stored category that is not among the loaded choices.
    edit1->setEditText(routes.trimmed(QStringLiteral("线路")));
    edit3->setText(routes.trimmed(QStringLiteral("到达地")));
    edit4->setText(routes.trimmed(QStringLiteral("备注")));
    Check1->setChecked(routes.trimmed(QStringLiteral("停用")) == QLatin1String("1"));
}

void TF_sz_srxl::bbTianJiaClick()
{
    // Cleared fields are a new route: saving them must not overwrite the
    // route the dialog was opened on.
    if (edita == kModify)
        edita = kAdd;
    else if (edita == kPickModify)
        edita = kPickAdd;
    edit2->clear();
    edit1->setEditText(QString());
    edit3->clear();
    edit4->clear();
    Check1->setChecked(false);
    edit2->setFocus();
}

bool TF_sz_srxl::bbSaveClick()
{
    if (edita == kAdd || edita == kPickAdd)
        return addRoute();
    if (edita == kModify || edita == kPickModify)
        return changeRoute();
    reject(); // a mode nobody knows stores nothing
    return false;
}

bool TF_sz_srxl::addRoute()
{
    const QString code = edit2->text().trimmed();
    // Only the code is required; category, destination and remark may be empty.
    if (code.isEmpty())
        return refuse(QStringLiteral("编号不能为空"), edit2, TitleInfo());
    DbConnection &db = SystemDb();
    // Check and insert together; a code another workstation saved at the
    // same instant meets the key, and the check run again finds it.
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // Only the code has to be unique; two routes may share every other field.
        if (db.scalar(QStringLiteral("select count(*) from ZL_线路 where 编码=?"), {code}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), edit2, TitleInfo());
        db.exec(QStringLiteral("insert into ZL_线路 (编码, 线路, 到达地, 备注, 停用) values (?, ?, ?, ?, ?)"),
                {code, edit1->currentText().trimmed(), edit3->text().trimmed(), edit4->text().trimmed(),
                 Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
        logAction(code, QStringLiteral("新增线路资料"), QStringLiteral("新增"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("保存成功"), TitleInfo(), this);
    // The caller is looked up again after the save; if it was closed meanwhile, the route is
    // stored without a reload.
    if (RouteCaller *c = caller())
        c->reload();
    accept();
    return true;
}

bool TF_sz_srxl::changeRoute()
{
    RouteCaller *c = caller();
    DataSet *routes = c ? c->rows() : nullptr;
    // A change needs the caller still open and on a row; otherwise the dialog closes without
    // storing.
    if (!routes || routes->recNo() < 0) {
        reject();
        return false;
    }
    const QString code = edit2->text().trimmed();
    // A route without a code cannot be told apart by the lookups that use it.
    if (code.isEmpty())
        return refuse(QStringLiteral("编号不能为空"), edit2, TitleInfo());
    DbConnection &db = SystemDb();
    const bool stored = saveUnderKey(db, [&] {
        Transaction tx(db);
        // The current row's ID is excluded, so keeping the route's own code passes, while taking
        // another route's code is refused.
        if (db.scalar(QStringLiteral("select count(*) from ZL_线路 where 编码=? and ID<>?"),
                      {code, routes->value(QStringLiteral("ID"))}).toInt() > 0)
            return refuseLater(QStringLiteral("该编码重复！"), edit2, TitleInfo());
        // The caller's current row is edited in place and then handed to postChange with the code
        // and the log text.
        routes->edit();
        routes->setValue(QStringLiteral("编码"), code);
        routes->setValue(QStringLiteral("线路"), edit1->currentText().trimmed());
        routes->setValue(QStringLiteral("到达地"), edit3->text().trimmed());
        routes->setValue(QStringLiteral("备注"), edit4->text().trimmed());
        routes->setValue(QStringLiteral("停用"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        postChange(routes, code, QStringLiteral("修改线路资料"));
        tx.commit();
        return true;
    });
    if (!stored)
        return showRefusal();
    Msg::information(QStringLiteral("修改成功"), TitleInfo(), this);
    c->showChanged();
    accept();
    return true;
}

void TF_sz_srxl::open(QWidget *parent, const QString &mode, const DataSet &routes, bool addEnabled)
{
    // A change with no current row returns without opening anything; an add opens even on an empty
    // list.
    const bool change = mode == kModify || mode == kPickModify;
    if (change && routes.recNo() < 0)
        return;
    // The dialog lives on the stack until showModal returns, and the global QPointer clears itself
    // when it is destroyed.
    TF_sz_srxl dlg(parent);
    F_sz_srxl = &dlg;
    dlg.edita = mode;
    // addEnabled only sets the 添加 action; it does not change the mode.
    dlg.bbTianJia->setEnabled(addEnabled);
    if (change)
        dlg.fillFrom(routes);
    dlg.showModal();
}
