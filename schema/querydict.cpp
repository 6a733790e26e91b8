/*
 * Builds the rows of 万能查询表1 from two fixed grid lists, one for 发货单 and one for 委托单, and writes the
 * rows still missing. A field's type comes from its column's declared type in sharedTables(), or
 * else from a name ending in 日期. Its remark is the grid caption, or 无 when there is none.
 * insertQueryDictionary runs the write under saveUnderKey and skips fields already present, so
 * running it again adds nothing twice.
 */
#include "schema/schema.h"

namespace schema {

namespace {

// The columns each list's grid shows, in grid order, with the grid's caption
// where it differs from the column name. A test holds them to the grids.
struct GridField {
    // The column name as UTF-8 text.
    const char *field;
    // Null where the grid shows the column name itself.
    const char *caption;
};

const GridField kWaybillGrid[] = {
    {"运单号", nullptr}, {"收货网点", nullptr}, {"单据状态", nullptr}, {"托运日期", nullptr}, {"已审核", nullptr},
    {"始发站", nullptr}, {"线路", nullptr}, {"目的站", nullptr}, {"货物编号", nullptr}, {"品名", nullptr},
    {"总数量", nullptr}, {"总重量", nullptr}, {"总体积", nullptr}, {"保险费", nullptr}, {"发货单位", nullptr},
    {"收货单位", nullptr}, {"总运费", nullptr}, {"收货地址", nullptr}, {"收货人", nullptr}, {"收货电话", nullptr},
    {"收货手机", nullptr}, {"发货地址", nullptr}, {"发货电话", nullptr}, {"发货手机", nullptr}, {"发货人", nullptr},
    {"提货方式", nullptr}, {"提送网点", nullptr}, {"中转标识", nullptr}, {"中转备注", nullptr}, {"送货费", nullptr},
    {"取货费", nullptr}, {"附加项", nullptr}, {"附加费", nullptr}, {"现付标志", nullptr}, {"现付", nullptr},
    {"月结标志", nullptr}, {"月结", nullptr}, {"回结标志", nullptr}, {"回结", nullptr}, {"提付标志", nullptr},
    {"提付", nullptr}, {"中转费", nullptr}, {"代收货款", nullptr}, {"付款方式", nullptr}, {"要求回单", nullptr},
    {"已作废", nullptr}, {"制单人", nullptr}, {"业务员", nullptr}, {"运输时限", nullptr}, {"要求到达日期", nullptr},
    {"本单差额", nullptr}, {"司机运费", nullptr}, {"本单赔款", nullptr}, {"已收运费", nullptr}, {"本单毛利", nullptr},
    {"收款日期", nullptr}, {"货款方式", nullptr}, {"承运人名称", nullptr}, {"承运人电话", nullptr},
    {"承运人车牌号", nullptr}, {"委托单号", nullptr}, {"中转单号", nullptr}, {"发车日期", nullptr}, {"已回单", nullptr},
    {"核销标志", nullptr}, {"回单签收人", "签收人"}, {"签收标志", "已签收"}, {"签收日期", nullptr},
    {"签收备注", nullptr}, {"回单日期", nullptr}, {"审核人", nullptr}, {"审核日期", nullptr},
};

const GridField kOrderGrid[] = {
    {"委托单号", nullptr}, {"发车类型", nullptr}, {"单据状态", nullptr}, {"委托日期", nullptr}, {"目的地", nullptr},
    {"承运人名称", nullptr}, {"车牌号码", nullptr}, {"承运人电话", nullptr}, {"到达日期", nullptr},
    {"总票数", nullptr}, {"总数量", nullptr}, {"总体积", nullptr}, {"总重量", nullptr}, {"总货款", nullptr},
    {"运费总额", nullptr}, {"预付运费", nullptr}, {"客户处提", nullptr}, {"分点运费", nullptr}, {"回付金额", nullptr},
    {"回扣总额", nullptr}, {"扣款金额", nullptr}, {"总派送费", nullptr}, {"总提付款", nullptr}, {"报销金额", nullptr},
    {"已付运费", nullptr}, {"应付余额", nullptr}, {"核销标志", nullptr}, {"制单人", nullptr},
};

// Returns a pointer into the given list, so the list must outlive every use of the result.
const Table *findTable(const QList<Table> &tables, const QString &name)
{
    for (const Table &t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

template <size_t N>
void addRows(QList<QueryField> &out, const QString &table, const GridField (&grid)[N])
{
    // Kept in a local so that t and col point into a list that lives for the whole loop.
    const QList<Table> tables = sharedTables();
    const Table *t = findTable(tables, table);
    for (const GridField &g : grid) {
        const QString field = QString::fromUtf8(g.field);
        const Column *col = nullptr;
        if (t)
            for (const Column &c : t->columns)
                if (c.name == field)
                    col = &c;
        // Int and Money columns give float, a non-numeric name ending in 日期 gives datetime, and
        // anything else gives char. Examples: a Money column gives float, a text column named 托运日期
        // gives datetime, and a text column named 运单号 gives char.
        QString type = QStringLiteral("char");
        if (col && (col->type == Type::Int || col->type == Type::Money))
            type = QStringLiteral("float");
        else if (field.endsWith(QStringLiteral("日期")))
            type = QStringLiteral("datetime");
        const QString caption = g.caption ? QString::fromUtf8(g.caption) : QString();
        // A caption equal to the field name counts as none, so {签收标志, 已签收} stores 已签收 while {运单号,
        // nullptr} stores 无.
        out.append({table, field, type, caption.isEmpty() || caption == field ? QStringLiteral("无") : caption});
    }
}

} // namespace

QList<QueryField> queryDictionary()
{
    QList<QueryField> out;
    addRows(out, QStringLiteral("发货单"), kWaybillGrid);
    addRows(out, QStringLiteral("委托单"), kOrderGrid);
    return out;
}

int insertQueryDictionary(DbConnection &c)
{
    // A set-up run elsewhere at the same instant meets the key; run again,
    // the check skips the rows it wrote.
    return saveUnderKey(c, [&] {
        int added = 0;
        Transaction tx(c);
        // Each field is checked by table and field name before its insert, so a run that stopped
        // partway is completed rather than duplicated.
        for (const QueryField &f : queryDictionary()) {
            // Rows already there (an older set-up, or a second run) stay as they are.
            if (c.scalar(QStringLiteral("select count(*) from 万能查询表1 where 表名=? and 字段名=?"), {f.table, f.field})
                    .toInt() > 0)
                continue;
            c.exec(QStringLiteral("insert into 万能查询表1 (表名, 字段名, 类型, 备注) values (?, ?, ?, ?)"),
                   {f.table, f.field, f.type, f.remark});
            ++added;
        }
        tx.commit();
        // Counts only the rows inserted by this run; it is 0 when the dictionary was already
        // complete.
        return added;
    });
}

} // namespace schema
