/*
 * Reads the whole file once in the constructor into an ordered section list, an ordered key list
 * per section and a value map keyed by section, a newline and key. Lookups and updates match
 * section and key names ignoring case but keep the spelling seen first, so the map key always uses
 * stored spellings. save rewrites the whole file in UTF-8 with CRLF line ends; nothing is written
 * until it is called.
 */
#include "platform/os/inifile.h"
#include "platform/os/gbk.h"

#include <QFile>
#include <QSaveFile>

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = decodeUtf8OrGbk(f.readAll());
    // A U+FEFF still at the start would otherwise become part of the first section or key name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    // Splitting on '\n' and trimming also drops the '\r' of CRLF lines.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            // A repeated header, even in other case, reuses the first section, so its keys merge
            // into it.
            if (!m_sections.contains(section, Qt::CaseInsensitive))
                m_sections << section;
            continue;
        }
        int eq = line.indexOf(u'=');
        // No '=' or an empty key name drops the line.
        if (eq <= 0)
            continue;
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        setValue(section, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

bool IniFile::exists() const { return QFile::exists(m_path); }

// Gives the stored spelling of the first entry equal to name ignoring case, or a null string when
// none is.
static QString findCase(const QStringList &list, const QString &name)
{
    for (const QString &s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    QString s = findCase(m_sections, section);
    if (s.isNull())
        return def;
    QString k = findCase(m_keys.value(s), key);
    if (k.isNull())
        return def;
    return m_values.value(s + u'\n' + k);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString s = findCase(m_sections, section);
    if (s.isNull()) {
        s = section;
        m_sections << s;
    }
    QString k = findCase(m_keys.value(s), key);
    if (k.isNull()) {
        k = key;
        m_keys[s] << k;
    }
    m_values[s + u'\n' + k] = value;
}

bool IniFile::save() const
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed save leaves
    // the old file.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString out;
    // Comment lines read in are not kept; each section ends with a blank line.
    for (const QString &s : m_sections) {
        out += u'[' + s + QStringLiteral("]\r\n");
        for (const QString &k : m_keys.value(s))
            out += k + u'=' + m_values.value(s + u'\n' + k) + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    f.write(out.toUtf8());
    return f.commit();
}
