#include "platform/db/runningnumber.h"
#include "platform/db/connection.h"

QString IncrementDigits(const QString &digits)
{
    QString s = digits;
    while (s.size() > 1 && s.front() == u'0')
        s.remove(0, 1);
    int i = s.size() - 1;
    for (; i >= 0; --i) {
        if (s[i] == u'9') {
            s[i] = u'0';
            continue;
        }
        s[i] = QChar(s[i].unicode() + 1);
        break;
    }
    if (i < 0)
        s.prepend(u'1');
    return s;
}

QString NextRunningNumber(DbConnection &c, const QString &table, const QString &column, const QString &first)
{
    if (!isSafeIdentifier(table) || !isSafeIdentifier(column))
        throw DbError(QStringLiteral("无效的名称: %1.%2").arg(table, column));
    // Digits only: nothing is left once every digit is removed. Written with
    // replace() so the same text runs on both databases. The largest value is
    // the longest text without leading zeros, then the greatest of those.
    QString stripped = column;
    for (char d = '0'; d <= '9'; ++d)
        stripped = QStringLiteral("replace(%1,'%2','')").arg(stripped).arg(QChar::fromLatin1(d));
    const QString bare = QStringLiteral("ltrim(%1,'0')").arg(column);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> '' AND %3 = '' "
                                      "ORDER BY length(%4) DESC, %4 DESC")
                            .arg(column, table, stripped, bare)
        + c.dialect().limit(1);
    const RowSet rs = c.query(sql);
    if (rs.rows.isEmpty())
        return first;
    return IncrementDigits(rs.rows[0][0].toString());
}
