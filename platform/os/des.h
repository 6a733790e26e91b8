#pragma once
#include <QByteArray>
#include <QString>

// Single DES (FIPS 46-3) on one 8-byte block under an 8-byte key; the key's
// parity bits are ignored. A block or key of another size gives an empty result.
QByteArray DesEncryptBlock(const QByteArray &block, const QByteArray &key);
QByteArray DesDecryptBlock(const QByteArray &block, const QByteArray &key);

// The 8-byte key for a key text: the text's GBK byte at 1-based position i is
// added (mod 256) to key byte i mod 8, starting from zero bytes.
QByteArray FoldDesKey(const QString &keyText);

// A db.ini value: hex of the ECB ciphertext of the zero-padded GBK text.
// Decryption gives the empty text for anything it cannot read.
QString DecryptIniValue(const QString &value, const QString &keyText);
QString EncryptIniValue(const QString &plain, const QString &keyText);
