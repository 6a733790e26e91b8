#include "schema/schema.h"

namespace schema {

// The label rows of one print: the label window empties the table and writes
// its labels numbered 1..n in ID.
QList<Table> operationsLocalTables()
{
    return {
        table(QStringLiteral("正单标签"),
              {"huohao", "mudz", "pinming", "danhao", "jians", "zhongl", "shouhr", "shifz", "fahr", "shouhdh", "fahdh"}),
    };
}

} // namespace schema
