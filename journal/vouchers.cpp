#include "journal/vouchers.h"
#include "journal/journal.h"
#include "platform/db/connection.h"
#include "platform/ui/uiservices.h"

QStringList VoucherColumns()
{
    return {QStringLiteral("凭证编号"), QStringLiteral("制单日期"), QStringLiteral("文本日期"), QStringLiteral("摘要"),
            QStringLiteral("科目名称"), QStringLiteral("收支类型"), QStringLiteral("结算方式"), QStringLiteral("附单张数"),
            QStringLiteral("收入金额"), QStringLiteral("支出金额"), QStringLiteral("经手人"), QStringLiteral("制单人"),
            QStringLiteral("备注"), QStringLiteral("添加时间"), QStringLiteral("单位编码"), QStringLiteral("单位名称"),
            QStringLiteral("修改时间"), QStringLiteral("修改人员")};
}

bool VoucherNumberTaken(const QString &number)
{
    return JournalDb()
               .scalar(QStringLiteral("select (select count(*) from 收支表 where 凭证编号=?)"
                                      " + (select count(*) from 收支作废 where 凭证编号=?)"),
                       {number, number})
               .toLongLong()
        > 0;
}

namespace {

// Moves one row by ID between the two tables: copy, then delete. A number
// is unique in each table, so a row whose number the other table holds
// stays where it is.
VoucherMove moveRow(DbConnection &db, const QString &from, const QString &to, qint64 id, QString *number, qint64 *newId)
{
    // Taken first: a change another workstation is saving lands before the
    // copy is read, and of two moves of one row the second finds it gone.
    if (db.takeRows(from, QStringLiteral("ID=?"), {id}) != 1)
        return VoucherMove::Gone;
    const QVariant n = db.scalar(QStringLiteral("select 凭证编号 from %1 where ID=?").arg(from), {id});
    if (!n.isValid())
        return VoucherMove::Gone;
    if (db.scalar(QStringLiteral("select count(*) from %1 where 凭证编号=?").arg(to), {n}).toLongLong() > 0)
        return VoucherMove::NumberTaken;
    const QString cols = VoucherColumns().join(u',');
    db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where ID=?").arg(to, cols, from), {id});
    if (db.exec(QStringLiteral("delete from %1 where ID=?").arg(from), {id}) != 1)
        throw DbError::refusal(RowGoneMessage());
    if (number)
        *number = n.toString().trimmed();
    if (newId)
        *newId = db.scalar(QStringLiteral("select ID from %1 where 凭证编号=?").arg(to), {n}).toLongLong();
    return VoucherMove::Moved;
}

// The move and its log row in one transaction. Where another workstation
// writes the number into the other table at the same instant, the move runs
// once more and then finds it there.
VoucherMove move(const QString &from, const QString &to, qint64 id, const QString &remark, const QString &caption,
                 QString *number, qint64 *newId)
{
    DbConnection &db = JournalDb();
    return saveUnderKey(db, [&] {
        Transaction tx(db);
        QString n;
        const VoucherMove m = moveRow(db, from, to, id, &n, newId);
        if (m != VoucherMove::Moved)
            return m;
        UiServices::log(n, remark, QStringLiteral("作废"), caption);
        tx.commit();
        if (number)
            *number = n;
        return m;
    });
}

} // namespace

VoucherMove VoidVoucher(qint64 id, const QString &caption, QString *number)
{
    return move(QStringLiteral("收支表"), QStringLiteral("收支作废"), id, QStringLiteral("作废记帐凭证"), caption, number,
                nullptr);
}

VoucherMove RestoreVoucher(qint64 id, const QString &caption, QString *number, qint64 *newId)
{
    return move(QStringLiteral("收支作废"), QStringLiteral("收支表"), id, QStringLiteral("取消作废凭证"), caption, number,
                newId);
}
