/*
 * Shared pieces of the customer and partner windows: the two PartyKind descriptions, the proposed
 * short name, digits-only fields, the branch drop-down, the contacts grid with its pop-up
 * commands, and deletion of a customer or partner. ContactsPart reads one party's contacts into
 * its data set, and follow() keeps the three menu commands in step with the open state, the
 * current row and setCommandsOn. The contact dialog calls contactSaved back to reread the
 * contacts. DeleteParty does the guarded delete in one transaction, and DeleteCurrentParty then
 * rereads the list and picks the neighbouring row.
 */
#include "customers/party.h"
#include "customers/U_dw_lxr.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/rights.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/gbk.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

const PartyKind &PartyKind::customers()
{
    // Built once on first call, so the reference that ContactsPart keeps in m_kind stays valid;
    // the values follow the member order customer, table, contactTable, codeColumn, nameColumn,
    // shortColumn, word.
    static const PartyKind k{true,
                             QStringLiteral("客户"),
                             QStringLiteral("客户联系人"),
                             QStringLiteral("客户编码"),
                             QStringLiteral("客户名称"),
                             QStringLiteral("客户简称"),
                             QStringLiteral("客户")};
    return k;
}

const PartyKind &PartyKind::partners()
{
    static const PartyKind k{false,
                             QStringLiteral("同行"),
                             QStringLiteral("同行联系人"),
                             QStringLiteral("同行编码"),
                             QStringLiteral("同行名称"),
                             QStringLiteral("同行简称"),
                             QStringLiteral("同行")};
    return k;
}

DbConnection &PartyDb() { return DM->ADOAccess; }

QString ShortNameOf(const QString &name)
{
    QString out;
    int bytes = 0;
    // ASCII counts one byte and anything else two; break rather than skip, so "ABCDEFG恒H" gives
    // "ABCDEFG" (7 + 2 > 8) and the H is never reached.
    for (const QChar c : name) {
        // A character GBK lacks still takes its two bytes' room.
        const int n = c.unicode() < 0x80 ? 1 : 2;
        if (bytes + n > 8)
            break;
        bytes += n;
        out += c;
    }
    // Trimming happens after the cut, so leading spaces still use up part of the eight bytes.
    return out.trimmed();
}

namespace {
class DigitsOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only key presses are judged; every other event goes on to the field.
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys without text (arrows, Shift, function keys) pass, and the < 0x80 test turns away
        // digits from other scripts that isDigit alone would accept.
        if (k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return
            || k->key() == Qt::Key_Enter || (k->text().size() == 1 && k->text()[0].isDigit()
                                              && k->text()[0].unicode() < 0x80))
            return false;
        // Ctrl shortcuts such as paste pass here; the validator then keeps the result to digits.
        if (k->modifiers() & Qt::ControlModifier)
            return false;
        Msg::information(QStringLiteral("此处只能输入数字!请重新输入."), QStringLiteral("提示"),
                         qobject_cast<QWidget *>(o));
        // Returning true swallows the key, so the field never sees it.
        return true;
    }
};
} // namespace

void MakeDigitsOnly(QLineEdit *field)
{
    // The filter and the validator are children of the field and go with it.
    field->installEventFilter(new DigitsOnly(field));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

void FillBranchChoice(QComboBox *box, const std::function<void(const QString &)> &afterChoice)
{
    box->clear();
    box->setEditable(true);
    // Without FrmQdck the prefix is empty and the pattern is just "%", so every branch is listed.
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    // likeEscape makes a % or _ in the user's code match literally, so only real prefixes count.
    const RowSet rs = PartyDb().query(
        QStringLiteral("select 单位编码, 单位名称 from 单位设置 where 单位编码 LIKE ? ESCAPE '\\' ORDER BY 单位编码"),
        {likeEscape(own) + u'%'});
    for (const auto &r : rs.rows)
        box->addItem(r.value(0).toString().trimmed() + QStringLiteral("     ") + r.value(1).toString().trimmed(),
                     r.value(0).toString().trimmed());
    // No item is chosen; the field shows the user's own code instead of the first branch.
    box->setCurrentIndex(-1);
    box->setEditText(own);
    // activated fires only on a user choice, so filling the box never runs afterChoice.
    QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [box, afterChoice](int i) {
        const QString code = box->itemData(i).toString();
        // Replaces the shown "code     name" with the bare code.
        box->setEditText(code);
        if (afterChoice)
            afterChoice(code);
    });
}

QString BranchName(const QString &code)
{
    return PartyDb()
        .scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=? ORDER BY ID"), {code.trimmed()})
        .toString()
        .trimmed();
}

QAction *OffToolBar(QAction *command)
{
    // Only the action's places in widgets go; the action object and its connections stay.
    for (QObject *o : command->associatedObjects())
        if (auto *w = qobject_cast<QWidget *>(o))
            w->removeAction(command);
    return command;
}


// --- ContactsPart --------------------------------------------------------------------------

ContactsPart::ContactsPart(const PartyKind &kind, QWidget *window, const QString &tag, std::function<QString()> code,
                           std::function<QString()> company)
    : QObject(window), m_kind(kind), m_window(window), m_tag(tag), m_code(std::move(code)),
      m_company(std::move(company))
{
    // Owned by this part through the QObject parent.
    rows = new DataSet(&PartyDb(), this);
    rows->setTable(kind.contactTable);
    grid = new DataGrid(window);
    grid->setObjectName(QStringLiteral("MainGrid1"));
    grid->setDataSet(rows);
    QList<GridColumn> cols;
    for (const char *c : {"联系人", "性别", "电话", "手机", "传真", "部门", "职务", "地址", "重要提示", "邮编", "生日", "邮件"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    grid->setColumns(cols);
    grid->setAlternateColour(QColor(219, 236, 247));
    // Within this file only contactSaved turns the grid on.
    grid->setEnabled(false);
    QMenu *menu = grid->popupMenu();
    // The new commands and their separator are inserted before the menu's first existing entry, so
    // they head the menu in the order N3, N4, N5.
    QAction *first = menu->actions().value(0);
    auto add = [&](const char *name, const char *caption, void (ContactsPart::*run)()) {
        auto *a = new QAction(QString::fromUtf8(caption), menu);
        a->setObjectName(QString::fromUtf8(name));
        menu->insertAction(first, a);
        connect(a, &QAction::triggered, this, run);
        // Starts disabled; follow() decides from then on.
        a->setEnabled(false);
        return a;
    };
    N3 = add("N3", "添加联系人", &ContactsPart::addClick);
    N4 = add("N4", "修改联系人", &ContactsPart::changeClick);
    N5 = add("N5", "删除联系人", &ContactsPart::removeClick);
    menu->insertSeparator(first);
    connect(grid, &DataGrid::rowDoubleClicked, this, &ContactsPart::viewClick);
    // Both a row change and a reread re-judge the commands.
    connect(rows, &DataSet::currentChanged, this, [this] { follow(); });
    connect(rows, &DataSet::reset, this, [this] { follow(); });
}

void ContactsPart::load(const QString &code)
{
    // Kept so contactSaved can reread this party when the code callback gives nothing.
    m_loaded = code.trimmed();
    rows->open(QStringLiteral("select * from %1 where %2=? ORDER BY ID").arg(m_kind.contactTable, m_kind.codeColumn),
               {m_loaded});
    follow();
}

void ContactsPart::close()
{
    rows->close();
    m_loaded.clear();
    follow();
}

void ContactsPart::setCommandsOn(bool on)
{
    m_on = on;
    follow();
}

void ContactsPart::follow()
{
    // recNo() below 0 means no current contact, which N4 and N5 need.
    const bool current = rows->isOpen() && rows->recNo() >= 0;
    N3->setEnabled(m_on);
    N4->setEnabled(m_on && current);
    N5->setEnabled(m_on && current);
}

void ContactsPart::addClick()
{
    // m_on is tested first, so no rights check runs while the commands are off.
    if (!m_on || !CheckRight(QStringLiteral("新增权限")))
        return;
    const QString code = m_code().trimmed();
    // A contact needs a party code to belong to.
    if (code.isEmpty())
        return;
    ContactDialog::openAdd(m_kind, m_tag, code, m_company().trimmed(), this, m_window);
}

void ContactsPart::changeClick()
{
    if (!m_on || rows->recNo() < 0 || !CheckRight(QStringLiteral("修改权限")))
        return;
    ContactDialog::openChange(m_kind, m_tag + QStringLiteral("_xg"), *rows, this, m_window);
}

void ContactsPart::removeClick()
{
    if (!m_on || rows->recNo() < 0 || !CheckRight(QStringLiteral("删除权限")))
        return;
    // The party code is taken from the contact row itself and passed to the logged removal.
    const QString code = rows->trimmed(m_kind.codeColumn);
    if (code.isEmpty())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), m_window))
        return;
    UiServices::removeLogged(*rows, code, QStringLiteral("删除") + m_kind.contactCaption(), QStringLiteral("删除"),
                             m_window->windowTitle());
    // The current row may have gone with the removal, so the commands are re-judged.
    follow();
}

void ContactsPart::viewClick()
{
    // An unset viewAllowed lets every double click show the contact.
    if (rows->recNo() < 0 || (viewAllowed && !viewAllowed()))
        return;
    ContactDialog::openView(m_kind, *rows, m_window);
}

void ContactsPart::contactSaved(qint64 contactId)
{
    // Remembered before the reread so the position can be restored.
    const int at = rows->recNo();
    rows->open(QStringLiteral("select * from %1 where %2=? ORDER BY ID").arg(m_kind.contactTable, m_kind.codeColumn),
               {m_code().trimmed().isEmpty() ? m_loaded : m_code().trimmed()});
    // When the saved contact is not found the old position is clamped: row 4 with 3 rows left
    // moves to row 2.
    if (!rows->locate(QStringLiteral("ID"), contactId) && at >= 0)
        rows->moveTo(qMin(at, rows->recordCount() - 1));
    grid->setEnabled(true);
    follow();
}

// --- Delete ------------------------------------------------------------------------------

bool DeleteParty(const PartyKind &kind, const QString &code, const QString &caption, QWidget *window)
{
    if (code.trimmed().isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), window))
        return false;
    DbConnection &db = PartyDb();
    QString refusal;
    {
        Transaction tx(db);
        // The balance the server holds when the row goes, not one read before:
        // a top-up committed meanwhile keeps the row.
        const int went = db.exec(QStringLiteral("delete from %1 where %2=? and ABS(COALESCE(帐户余额,0))<0.005")
                                     .arg(kind.table, kind.codeColumn),
                                 {code.trimmed()});
        // No row deleted means either a balance or a vanished row; the count tells which, and this
        // branch never commits.
        if (went != 1) {
            const bool stays = db.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(kind.table, kind.codeColumn),
                                         {code.trimmed()})
                                   .toInt()
                               > 0;
            refusal = stays ? QStringLiteral("该%1帐户余额不为0，不能删除！").arg(kind.word) : UiServices::rowGoneText();
        } else {
            // Contacts go only after the party row went, inside the same transaction.
            db.exec(QStringLiteral("delete from %1 where %2=?").arg(kind.contactTable, kind.codeColumn), {code.trimmed()});
            UiServices::log(code.trimmed(), QStringLiteral("删除") + kind.word, QStringLiteral("删除"), caption);
            tx.commit();
        }
    }
    // The message waits until the transaction block has closed.
    if (!refusal.isEmpty()) {
        Msg::information(refusal, TitleSystem(), window);
        return false;
    }
    return true;
}

void DeleteCurrentParty(const PartyKind &kind, ListFrame *frame, DataSet *rows, QWidget *window)
{
    if (rows->recNo() < 0)
        return;
    if (!DeleteParty(kind, rows->trimmed(kind.codeColumn), window->windowTitle(), window))
        return;
    // Deleting the last of 5 rows (index 4) leaves 4 rows and moves to index 3.
    const int at = rows->recNo();
    rows->reopen();
    if (rows->recordCount() > 0)
        rows->moveTo(qMin(at, rows->recordCount() - 1));
    else
        frame->setRowCommandsEnabled(false);
}
