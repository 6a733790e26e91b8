#pragma once
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QString>
#include <QStringList>

class BranchScope;
class DbConnection;

// A list the general query tool "万能查询" (TF_wncx) runs its schemes in.
// The list makes itself known under its global's name
// (PickCallers::set("F_yw_zdlist", this)) and implements this interface; the
// tool's command "TF_wncx" is run with that name and finds the list through it.
class QueryToolCaller {
public:
    virtual ~QueryToolCaller() = default;
    // The table the list's schemes query: a constant ("发货单", "委托单"),
    // never the text of a field.
    virtual QString queryToolTable() const = 0;
    // The column the list's branch scope applies to ("Filiale1", "单位编码").
    virtual QString queryToolBranchColumn() const = 0;
    // The list's branch choice with its "含下级".
    virtual const BranchScope *queryToolScope() const = 0;
    // Lists the rows of queryToolTable() that match the condition (bound
    // WHERE text, the branch scope already in it) with the list's own select
    // list and order, then runs the list's empty-result check ("没有相关数据！",
    // commands off) and its after-steps. True when rows were listed. Errors
    // throw DbError.
    virtual bool runQueryToolCondition(const SqlClause &condition) = 0;
};

// The schemes and conditions of the query tool, without windows. Conditions
// are stored as the user chose them; every run builds the statement afresh
// from them, checking each against the field dictionary and the schema.
namespace QueryTool {

extern const QString kNewScheme;     // "<新增查询方案>"
extern const QString kTitle;         // "物流管理系统"
extern const QString kAnd;           // "并且"
extern const QString kOr;            // "或者"

// The ten comparisons as the editor offers them, and those of a field type
// ("char": all ten; "datetime" and "float": the first six).
QStringList comparisons();
QStringList comparisonsFor(const QString &type);

struct Field {
    QString name, type, remark;
};
// The dictionary rows of a table, in their order.
QList<Field> dictionary(DbConnection &c, const QString &table);

struct Condition {
    qint64 id = 0;
    QString field, comparison, value, connector;
};
QStringList schemes(DbConnection &c, const QString &table);
QList<Condition> conditions(DbConnection &c, const QString &table, const QString &scheme);

// The editor's and the grid's check of a value for a field type: the message
// it refuses with ("请务必输入比较日期！", "请务必输入比较数字！"), or empty.
QString valueRefusal(const QString &type, const QString &value);

// "查询条件<field>无效，请删除该条件！"
QString invalidMessage(const QString &field);

// The scheme's condition: "(...)" built from the conditions in order, each
// maximal run joined by "或者" bracketed, runs joined with AND, the last
// connector ignored, every value bound with its column's type. False, with
// the field of the first condition that fails the checks in *badField, when
// a condition names a field outside the dictionary or the table, a foreign
// comparison or connector, or a value its type cannot take; nothing is built.
bool buildCondition(DbConnection &c, const QString &table, const QList<Condition> &conditions, SqlClause *out,
                    QString *badField);

// Adds a condition from the editor. A new scheme gets its 方案表 row in the
// same transaction; a new name that the table already has is refused with
// "该查询方案已经存在！". Returns the refusal, or empty when written.
QString addCondition(DbConnection &c, const QString &table, const QString &scheme, bool newScheme,
                     const Condition &condition);
// A grid edit of a stored condition, checked as the editor checks it; the
// comparison falls back to the type's first when the new field's type lacks
// it. Returns the refusal, or empty when written.
QString updateCondition(DbConnection &c, const QString &table, Condition *condition);
void deleteCondition(DbConnection &c, qint64 id);
// Deletes the scheme's conditions and its row, in one transaction.
void deleteScheme(DbConnection &c, const QString &table, const QString &scheme);

} // namespace QueryTool
