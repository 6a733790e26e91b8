#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// A Windows-style ini file. Old files may be GBK, new ones UTF-8; we always
// write UTF-8. Sections and keys keep their order.
class IniFile {
public:
    explicit IniFile(const QString &path);
    bool exists() const;
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool save() const;
private:
    QString m_path;
    QStringList m_sections;
    QMap<QString, QStringList> m_keys;          // section -> keys in order
    QMap<QString, QString> m_values;            // section + '\n' + key -> value
};
