/*
 * Reads and writes the workstation's five defaults in SYSTEM.ini in the program folder, all under
 * section 系统参数. The key names in ReadSystemParams and WriteSystemParams must match one for one.
 */
#include "system/systemini.h"
#include "platform/os/inifile.h"

#include <QDir>

namespace {
const QString kSection = QStringLiteral("系统参数");
// The folder is joined with the file name through QDir.
QString file(const QString &folder) { return QDir(folder).filePath(QStringLiteral("SYSTEM.ini")); }
}

SystemParams ReadSystemParams(const QString &programFolder)
{
    IniFile ini(file(programFolder));
    SystemParams p;
    p.startStation = ini.value(kSection, QStringLiteral("始发站"));
    p.insuranceRate = ini.value(kSection, QStringLiteral("保险费率"));
    p.shippingMode = ini.value(kSection, QStringLiteral("托运方式"));
    p.deliveryMode = ini.value(kSection, QStringLiteral("送货方式"));
    p.chargingBasis = ini.value(kSection, QStringLiteral("计费方式"));
    return p;
}

bool WriteSystemParams(const QString &programFolder, const SystemParams &p)
{
    IniFile ini(file(programFolder));
    ini.setValue(kSection, QStringLiteral("始发站"), p.startStation);
    ini.setValue(kSection, QStringLiteral("保险费率"), p.insuranceRate);
    ini.setValue(kSection, QStringLiteral("托运方式"), p.shippingMode);
    ini.setValue(kSection, QStringLiteral("送货方式"), p.deliveryMode);
    ini.setValue(kSection, QStringLiteral("计费方式"), p.chargingBasis);
    // The result is save()'s own; the setValue calls report nothing.
    return ini.save();
}
