#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class DbConnection;

// The fuel-card ledger 车辆加油: recharges and refuels, each card's balance
// being 余额 of its newest row. Every write runs inside the caller's
// transaction, after lockCard(), so the balance read and the row written
// belong together even with two workstations on one card.
namespace Fuel {

inline QString recharge() { return QStringLiteral("冲值"); }
inline QString refuel() { return QStringLiteral("加油"); }
inline QString byCard() { return QStringLiteral("加油卡"); }
inline QString byCash() { return QStringLiteral("现金"); }

// Amounts compared at the cent.
qint64 cents(double amount);
// A balance as it is stored: whole cents, so a card corrected to 0 holds 0.
double wholeCents(qint64 cents);

// Holds the card's lock until the current transaction ends.
void lockCard(DbConnection &db, const QString &card);
// 余额 of the card's newest row; none when the card has no row.
std::optional<double> balance(DbConnection &db, const QString &card);
// 当前里程 of the plate's newest row, 0 when none.
double previousReading(DbConnection &db, const QString &plate);

// A refuel as the dialog holds it.
struct Refuel {
    QString card, date, plate, payment, remark, operatorName;
    double litres = 0, price = 0, amount = 0, lastReading = 0, currentReading = 0, distance = 0, consumption = 0;
};

// Takes the vehicle's row and the lock the arrival takes on the plate, so
// two refuels of one vehicle follow each other and each reads the other's
// 当前里程. Inside a transaction, before lockCard().
void takeVehicle(DbConnection &db, const QString &plate);
// A refuel's 上次里程 becomes last, read after takeVehicle(): 运行里程 and 油耗
// follow it where they were derived from the one shown. False when 当前里程
// is below it.
bool rebaseReading(Refuel &r, double last);
// A new refuel, inside the caller's transaction: the vehicle taken, 上次里程
// read there unless the user typed his own (lastTyped), the card's lock and
// balance for a card refuel, the row. Empty when written, else the refusal.
QString recordRefuel(DbConnection &db, Refuel &r, bool lastTyped, const QString &today);

// A new recharge, inside the caller's transaction: the card's lock, its
// balance read there, the row. A negative amount corrects an earlier
// recharge but never takes the card below 0, so money never paid in cannot
// be spent. Empty when written (the new balance in *after), else the refusal.
QString recordRecharge(DbConnection &db, const QString &card, const QString &date, double amount,
                       const QString &remark, const QString &operatorName, const QString &today,
                       double *after = nullptr);

// The checks of a card refuel against the server rows: empty when the card
// can pay, else the refusal. For a new refuel.
QString checkCardPays(DbConnection &db, const Refuel &r, double *balanceBefore);
void insertRefuel(DbConnection &db, const Refuel &r, const QVariant &balanceAfter, const QString &today);

// Whether the card refuel with this ID is both the newest card refuel of the
// table and the newest row of its card. Cash refuels always pass.
bool changeable(DbConnection &db, qint64 id);

// The stored row of a ledger ID: payment, 余额 and 金额; false when gone.
struct Stored {
    QString card, payment, kind;
    QVariant balance;
    double amount = 0;
};
bool stored(DbConnection &db, qint64 id, Stored *out);

} // namespace Fuel
