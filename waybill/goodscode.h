#pragma once
#include <QDate>
#include <QString>

class DbConnection;

// The goods code (货物编号): the two branches' digit codes, the consignment date,
// the day's batch towards the delivering branch and the quantity, with marks in
// front for insured goods, door delivery and a required receipt.
namespace waybill {

struct GoodsCodeInput {
    QString originBranch;     // the login context's Filiale1 (branch name)
    QString deliveringBranch; // mudwd: a branch name or "<司机>"
    QDate consignmentDate;    // tydate
    double quantity = 0;      // sum of the three lines
    double insured = 0;       // sum of the three lines' insured values
    QString pickupMode;       // tisfs
    bool receiptRequired = false;
};

struct GoodsCode {
    QString code; // huoh
    int batch = 0; // pici
};

// The code from its parts; no database.
QString composeGoodsCode(const QString &originDigits, const QString &destinationDigits, const QDate &date,
                         int batch, double quantity, bool insured, const QString &pickupMode, bool receiptRequired);

// Looks up the digit codes in 单位设置 and counts the day's waybills from this
// branch to the delivering branch.
GoodsCode buildGoodsCode(DbConnection &db, const GoodsCodeInput &in);

} // namespace waybill
