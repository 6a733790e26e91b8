#pragma once
#include <QString>

// The workstation's defaults for new documents: SYSTEM.ini, section "系统参数".
struct SystemParams {
    QString startStation;   // 始发站
    QString insuranceRate;  // 保险费率, percent
    QString shippingMode;   // 托运方式
    QString deliveryMode;   // 送货方式
    QString chargingBasis;  // 计费方式
};

// Missing file or key: empty text. Old GBK files are read as well.
SystemParams ReadSystemParams(const QString &programFolder);
bool WriteSystemParams(const QString &programFolder, const SystemParams &p);
