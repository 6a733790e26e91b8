#pragma once
#include <QByteArray>
#include <QString>

// The old system stored and hashed text in the Chinese Windows code page (GBK);
// anything that must match its bytes (db.ini values, password digests, old ini
// files) goes through these.

// Text as GBK bytes; characters GBK cannot hold become '?'.
QByteArray toGbk(const QString &text);
// GBK bytes as text; invalid sequences become U+FFFD.
QString fromGbk(const QByteArray &bytes);
// Valid UTF-8 (a leading BOM skipped) is read as UTF-8, anything else as GBK.
QString decodeUtf8OrGbk(const QByteArray &bytes);
