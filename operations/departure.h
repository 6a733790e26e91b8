#pragma once
#include <QString>
#include <functional>

class DbConnection;

// A trip leaves: the order goes "在途中", its lines "完全发货", the waybills
// loaded from origin stock and their cargo records follow, one event per
// line, and a driver trip gets its branch current-account row. Goods still
// staged for it go back to stock first. One transaction; the order's state
// decides, so a trip departs once.
namespace departure {

struct Input {
    QString order;         // 委托单号
    QString departDate;    // 发车日期
    QString expectedDate;  // 预计到达
    QString startMileage;  // 起始里程, a whole number as text
    QString remark;        // 业务备注
    QString userName;
};

enum class Outcome {
    Done,
    AlreadyDeparted, // the order is no longer "未发车"
    Busy             // another workstation is loading it
};

// logRow runs inside the transaction, before the commit.
Outcome depart(DbConnection &db, const Input &in, const std::function<void()> &logRow = {});

QString alreadyDepartedText(); // "该委托单已经发车，不能再次发车！"

} // namespace departure
