#pragma once
#include <QDate>
#include <QString>
#include <functional>

class DbConnection;

// A trip reaches its destination: the order goes "到终点" with its days and
// mileage, the vehicle's accumulated mileage, the lines and waybills their
// destination states, one event per line and a "到货单" stock row at the
// receiving branch. One transaction; a trip arrives once. The order is taken
// first, then its waybills in ascending number; a waybill moves on only
// while it is on its road ("完全发货", "正在配载", "在目的仓", "在中转仓")
// and not signed off.
namespace arrival {

// Whole days from a to b (negative when b is earlier); 0 when either is no date.
int daysBetween(const QDate &a, const QDate &b);
// 运行里程: end - start.
int runMileage(int start, int end);

struct Input {
    QString order;          // 委托单号
    QString arriveDate;     // 到达日期
    int transportDays = 0;  // 运输天数
    int delayDays = 0;      // 延误天数
    QString endMileage;     // 终点里程
    QString runMileage;     // 运行里程
    QString rating;         // 服务评价
    QString score;          // 服务评分, "" or "1".."5"
    QString remark;         // 业务备注
    QString userName;
};

// Busy: another workstation holds the order (loading, departure or delete).
enum class Outcome { Done, NotOnTheWay, Busy };

Outcome arrive(DbConnection &db, const Input &in, const std::function<void()> &logRow = {});

QString notOnTheWayText(); // "该委托单不在途中，不能进行到车操作！"

} // namespace arrival
