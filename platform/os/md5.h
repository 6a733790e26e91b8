#pragma once
#include <QString>

// MD5 (RFC 1321) of the text's GBK bytes as 32 lower-case hex digits; the
// stored password digests were made from those bytes.
QString MD5Hex(const QString &text);
