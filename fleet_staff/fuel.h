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

// Inserts a recharge; returns the new balance. Inside a transaction holding
// the card's lock.
double insertRecharge(DbConnection &db, const QString &card, const QString &date, double amount,
                      const QString &remark, const QString &operatorName, const QString &today);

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
