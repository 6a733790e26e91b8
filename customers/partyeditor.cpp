/*
 * Edits one customer or partner record, with `m_kind` choosing the table, code column, labels and
 * a few customer-only behaviours. `load` fills the fields from the row whose code matches and
 * snapshots them in `m_read`. `prepareChange` or `prepareView` then sets the mode. In new mode (EA
 * not "1"), `bbSaveClick` inserts the row under `saveUnderKey` and keeps the dialog open for
 * contacts. In change mode it updates only the columns that differ from the snapshot, closes the
 * dialog and tells the host through `PartyHost::partySaved`. Subclasses supply `m_fields`,
 * `checkFields`, `extraValues`, `fillExtra` and `bbAddClick`.
 */
#include "customers/partyeditor.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/md5.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// `kind` is kept as the reference `m_kind`, so the `PartyKind` passed in must outlive the dialog.
PartyEditor::PartyEditor(const PartyKind &kind, const QString &caption, QWidget *parent)
    : EntryDialog(caption, parent), m_kind(kind)
{
    bbAdd = addTool(QStringLiteral("bbAdd"), QStringLiteral("添加"), [this] { bbAddClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    // Exit rejects, which passes through `done()`, so closing by this button is logged for
    // customers like any other close.
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    // Only `page3` gets a layout in this constructor; `page1` and `page2` are left as empty
    // widgets here.
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    bodyLayout()->addWidget(pages, 1);
    page1 = new QWidget;
    page2 = new QWidget;
    page3 = new QWidget;
    pages->addTab(page1, kind.word + QStringLiteral("基本信息"));
    pages->addTab(page2, kind.word + QStringLiteral("信用信息"));
    pages->addTab(page3, kind.word + QStringLiteral("联系人"));

    auto line = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };
    Edit1 = line("Edit1");
    // The code field's object name depends on the kind: "edit3" for a customer, "edit2" for a
    // partner.
    codeField = line(kind.customer ? "edit3" : "edit2");
    shortField = line("jianc");
    branchField = new ComboEdit;
    branchField->setObjectName(QStringLiteral("czdw"));
    // `branchName` is never placed in a layout; parenting it to the dialog makes the dialog own
    // it, and it stays hidden.
    branchName = line("danwmc");
    branchName->setParent(this);
    branchName->hide();
    recorder = line("jilr");
    recorder->setReadOnly(true);
    dateField = new DateEdit;
    dateField->setObjectName(QStringLiteral("hezrq"));
    dateField->setAllowEmpty(true);
    portalBox = new QCheckBox(QStringLiteral("系统使用许可"));
    portalBox->setObjectName(QStringLiteral("xitxk"));
    portalBox->setToolTip(QStringLiteral("设置该选项后客户可以登陆客户自助系统"));
    passwordField = line("mima");
    passwordField->setEchoMode(QLineEdit::Password);
    // Starts disabled to match the unticked box; the toggled connection below keeps the two in
    // step afterwards.
    passwordField->setEnabled(false);
    connect(portalBox, &QCheckBox::toggled, passwordField, &QWidget::setEnabled);

    // The short name follows the name while the name is typed.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) { shortField->setText(ShortNameOf(t)); });

    // The two lambdas read the code and name fields each time they are called, so the contacts
    // part sees a code typed after construction.
    contacts = new ContactsPart(kind, this, kind.customer ? QStringLiteral("F_dw_newkh") : QStringLiteral("F_dw_newth"),
                                [this] { return codeField->text(); }, [this] { return Edit1->text(); });
    CDS_SQL = contacts->rows;
    // Contacts can be viewed only in change mode, when EA is "1".
    contacts->viewAllowed = [this] { return EA == QStringLiteral("1"); };
    auto *l3 = new QVBoxLayout(page3);
    l3->addWidget(contacts->grid);

    // With no `FrmQdck`, the recorder and branch fields start empty.
    recorder->setText(FrmQdck ? FrmQdck->User_Name : QString());
    FillBranchChoice(branchField, [this](const QString &code) {
        // The partner keeps the name of the user's own branch.
        if (m_kind.customer) {
            const QString name = BranchName(code);
            if (!name.isEmpty())
                branchName->setText(name);
        }
    });
    branchName->setText(FrmQdck ? FrmQdck->Filiale1 : QString());
    // A customer's save stamps its time; a branch is its code and its name.
    if (m_kind.customer)
        m_read.setStamps({QStringLiteral("记录时间")});
    m_read.setGroups({{QStringLiteral("操作单位"), QStringLiteral("单位名称")},
                      {QStringLiteral("启用信用度"), QStringLiteral("信用额度")}});
    resize(760, 460);
    // Opening is logged with an empty record number.
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

// Maps a running index to a grid cell; for example, perRow 3 and index 4 give row 1, label column
// 2 and field column 3.
void PartyEditor::put(QGridLayout *g, int index, int perRow, const QString &label, QWidget *field)
{
    const int row = index / perRow, col = (index % perRow) * 2;
    auto *l = new QLabel(label);
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col);
    g->addWidget(field, row, col + 1);
}

QString PartyEditor::passwordColumn() const { return m_kind.word + QStringLiteral("密码"); }

// `m_closed` makes the exit log happen at most once, even if `done` runs again; only customers log
// it.
void PartyEditor::done(int r)
{
    if (m_kind.customer && !m_closed)
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    m_closed = true;
    EntryDialog::done(r);
}

// Every bound field except the code is blanked, so a code already typed survives. Branch, portal
// and password go back to their opening state, the mode returns to new, and the snapshot and
// contacts are dropped.
void PartyEditor::resetCommon()
{
    for (const FieldBinding &b : std::as_const(m_fields))
        if (b.widget != codeField)
            setFieldText(b.widget, QString());
    dateField->clear();
    branchField->setEditText(FrmQdck ? FrmQdck->Filiale1ID : QString());
    branchName->setText(FrmQdck ? FrmQdck->Filiale1 : QString());
    portalBox->setChecked(false);
    passwordField->clear();
    passwordField->setEnabled(false);
    bbSave->setEnabled(true);
    EA = QStringLiteral("0");
    m_read.clear();
    contacts->close();
}

// The code is trimmed before the lookup. When no row is found (recNo < 0), it returns false and
// leaves the fields untouched.
bool PartyEditor::load(const QString &code)
{
    DataSet row(&PartyDb());
    row.open(QStringLiteral("select * from %1 where %2=?").arg(m_kind.table, m_kind.codeColumn), {code.trimmed()});
    if (row.recNo() < 0)
        return false;
    fillFields(m_fields, row);
    dateField->setText(row.text(QStringLiteral("合作日期")));
    recorder->setText(row.trimmed(m_kind.customer ? QStringLiteral("记录人") : QStringLiteral("操作人")));
    branchName->setText(row.trimmed(QStringLiteral("单位名称")));
    // Only a stored 1 ticks the box; ticking it also enables the password field through the
    // toggled connection.
    portalBox->setChecked(row.value(QStringLiteral("系统许可")).toInt() == 1);
    // The stored column holds an MD5 hex of the password, so the field is left blank; any text
    // found in it at save time is a new password.
    passwordField->clear();
    fillExtra(row);
    // The snapshot is taken after `fillExtra`, so loaded values, including extra columns, are not
    // later seen as user changes.
    m_read.keep(changeValues());
    contacts->load(code);
    return true;
}

// The code field is disabled because the update locates the row by that code. `host` is held in a
// `QPointer`, so a host deleted meanwhile is simply not told.
void PartyEditor::prepareChange(const QString &tag, QObject *host)
{
    EA = QStringLiteral("1");
    edita = tag;
    m_host = host;
    codeField->setEnabled(false);
    contacts->setCommandsOn(true);
    contacts->grid->setEnabled(true);
}

// Save and add are both disabled, so with EA "0" the insert path can still not be reached from
// view mode.
void PartyEditor::prepareView()
{
    EA = QStringLiteral("0");
    bbSave->setEnabled(false);
    bbAdd->setEnabled(false);
    contacts->setCommandsOn(false);
    contacts->grid->setEnabled(false);
}

// Matches the code exactly as given; `bbSaveClick` passes it already trimmed.
bool PartyEditor::codeExists(const QString &code) const
{
    return PartyDb()
               .scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(m_kind.table, m_kind.codeColumn), {code})
               .toInt()
           > 0;
}

bool PartyEditor::bbSaveClick()
{
    if (!checkInputText() || !checkFields())
        return false;
    // An empty date passes, since the date field was set to allow empty.
    if (!dateField->isAcceptable())
        return refuse(DateEdit::formatMessage(), dateField, TitleSystem());
    const QString code = codeField->text().trimmed();
    if (EA != QStringLiteral("1")) {
        const QString taken = m_kind.customer ? QStringLiteral("本客户编码已经存在，请重新录入客户编码！")
                                              : QStringLiteral("本同行编码已经存在，请重新输入同行编码！");
        // Stored by another workstation after the check, the code is found
        // by the check when the save runs again.
        if (!saveUnderKey(PartyDb(), [&] { return !codeExists(code) && insertRow(code); }))
            return refuse(taken, codeField, TitleSystem());
        // After the first save the dialog stays open: contacts load for the new code and become
        // editable, save is turned off and add is turned on.
        Msg::information(m_kind.word + QStringLiteral("档案保存成功！"), TitleSystem(), this);
        contacts->load(code);
        contacts->setCommandsOn(true);
        contacts->grid->setEnabled(true);
        bbSave->setEnabled(false);
        bbAdd->setEnabled(true);
        return true;
    }
    // Change mode: the row must still exist before anything is asked or written.
    const QString gone = QStringLiteral("本%1编码不经存在，本次操作无效！").arg(m_kind.word);
    if (!codeExists(code))
        return refuse(gone, nullptr, TitleSystem());
    // Declining the password question cancels the whole save, with nothing written.
    if (!passwordField->text().isEmpty()
        && !Msg::question(QStringLiteral("%1密码已经更改，是否保存本次更改密码！").arg(m_kind.word), QStringLiteral("提示"),
                          this))
        return false;
    // False here means the UPDATE did not hit exactly one row, for example because the record was
    // deleted after the check above.
    if (!updateRow(code))
        return refuse(gone, nullptr, TitleSystem());
    Msg::information(m_kind.word + QStringLiteral("档案修改成功！"), TitleSystem(), this);
    // The dialog is accepted first; the host is told only if it still exists and is a `PartyHost`.
    accept();
    if (auto *host = dynamic_cast<PartyHost *>(m_host.data()))
        host->partySaved(code);
    return true;
}

// Columns come in a fixed order: the bound fields, then date, branch name, portal flag and
// password hash, then the add-time extras. The placeholder list is built from the same count, so 3
// fields plus 4 fixed columns plus 2 extras give 9 "?". The log row is written in the same
// transaction, before the commit.
bool PartyEditor::insertRow(const QString &code)
{
    QStringList names;
    QVariantList bound;
    for (const FieldBinding &b : std::as_const(m_fields)) {
        names << b.column;
        bound << Stored(fieldText(b.widget).trimmed());
    }
    names << QStringLiteral("合作日期") << QStringLiteral("单位名称") << QStringLiteral("系统许可") << passwordColumn();
    const bool portal = portalBox->isChecked();
    bound << Stored(dateField->text()) << Stored(branchName->text().trimmed()) << (portal ? 1 : 0)
          << Stored(portal ? MD5Hex(passwordField->text()) : QString());
    for (const auto &v : extraValues(true)) {
        names << v.first;
        bound << v.second;
    }
    DbConnection &db = PartyDb();
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_kind.table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            bound);
    logAction(code, QStringLiteral("新增%1档案").arg(m_kind.word), QStringLiteral("新增"));
    tx.commit();
    return true;
}

// Leaves out the code column, branch name and password. The password is handled only by
// `updateRow`, and the branch name is never rewritten on a change.
QList<QPair<QString, QVariant>> PartyEditor::changeValues() const
{
    QList<QPair<QString, QVariant>> v;
    for (const FieldBinding &b : std::as_const(m_fields))
        if (b.column != m_kind.codeColumn)
            v.append({b.column, Stored(fieldText(b.widget).trimmed())});
    v.append({QStringLiteral("合作日期"), Stored(dateField->text())});
    v.append({QStringLiteral("系统许可"), portalBox->isChecked() ? 1 : 0});
    return v + extraValues(false);
}

// Worked example: a customer loaded with the portal on and then unticked gives a changed list with
// 系统许可 = 0, so `portalChanged` is true and the password column is set to an empty string. Ticked
// with new text, the hash of that text is added instead.
bool PartyEditor::updateRow(const QString &code)
{
    // Only what this user changed: another workstation's change of a column
    // left alone here (a phone, the credit limit) stays.
    QList<QPair<QString, QVariant>> v = m_read.changed(changeValues());
    bool portalChanged = false;
    for (const auto &p : std::as_const(v))
        portalChanged = portalChanged || p.first == QStringLiteral("系统许可");
    if (portalBox->isChecked()) {
        if (!passwordField->text().trimmed().isEmpty())
            v.append({passwordColumn(), MD5Hex(passwordField->text())});
    } else if (m_kind.customer && portalChanged) {
        // An unticked box ends a customer's portal login; a partner keeps his password.
        v.append({passwordColumn(), QStringLiteral("")});
    }
    // Nothing changed: nothing written, nothing logged.
    if (v.isEmpty())
        return true;
    // The SET pairs and bound values share one order, and the code is appended last for the WHERE
    // placeholder.
    QStringList sets;
    QVariantList bound;
    for (const auto &p : std::as_const(v)) {
        sets << p.first + QStringLiteral("=?");
        bound << p.second;
    }
    bound << code;
    DbConnection &db = PartyDb();
    Transaction tx(db);
    // Any affected-row count other than 1 returns before the log row and the commit.
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(m_kind.table, sets.join(u','), m_kind.codeColumn),
                bound)
        != 1)
        return false;
    logAction(code, QStringLiteral("修改%1档案").arg(m_kind.word), QStringLiteral("修改"));
    tx.commit();
    return true;
}

// A record that is gone is reported on the caller's window, and the dialog is never shown.
bool PartyEditor::runChange(const QString &code, const QString &tag, QObject *host, QWidget *parent)
{
    if (!load(code)) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), TitleSystem(), parent);
        return false;
    }
    prepareChange(tag, host);
    return showModal() == QDialog::Accepted;
}

// A view of a missing record returns silently.
void PartyEditor::runView(const QString &code)
{
    if (!load(code))
        return;
    prepareView();
    showModal();
}
