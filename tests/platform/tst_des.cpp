/*
 * Checks the DES block routines, the key folding and the hex text form used for db.ini values.
 * Block vectors and a self-keyed chain exercise DesEncryptBlock and DesDecryptBlock. FoldDesKey is
 * checked on how it folds the GBK bytes of a key text into eight bytes. DecryptIniValue is fed
 * malformed hex, odd lengths and zero-terminated plaintexts built block by block. EncryptIniValue
 * is checked for output format and round trips, ending with a three-block ECB example through the
 * ini routines.
 */
#include "support/testmain.h"
#include "platform/os/des.h"
#include "platform/os/gbk.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The key text for the value and round-trip rows. Its folded form also builds the expected values
// in decryptValue_data.
const QString kKeyText = QStringLiteral("heng-soft");

// Folds to 0123456789ABCDEF (three characters wrap into each byte), so the
// published ECB example can be checked through the db.ini routines.
const QString kFipsKeyText = QStringLiteral("alw-9DOUalw.9DPVamy.9EPV");

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Block-by-block ECB with the block routine, for building values the writer
// would never produce (odd lengths, garbage after the zero).
QByteArray encryptBlocks(const QByteArray &plain, const QByteArray &key)
{
    // Callers here always pass whole 8-byte blocks, and each block is encrypted on its own.
    QByteArray out;
    for (qsizetype i = 0; i < plain.size(); i += 8)
        out += DesEncryptBlock(plain.mid(i, 8), key);
    return out;
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Builds the expected text for decrypted bytes: cut at the first zero byte, then decode the rest
// as GBK. It is used where decryption yields arbitrary bytes.
QString cutAtZeroGbk(QByteArray bytes)
{
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return fromGbk(bytes);
}

} // namespace

class TstDes : public QObject
{
    Q_OBJECT

private slots:
    void blockVectors_data();
    void blockVectors();
    void rivestChain();
    void foldKey_data();
    void foldKey();
    void decryptValue_data();
    void decryptValue();
    void roundTrip_data();
    void roundTrip();
    void publishedEcbExample();
};

// Each row gives an 8-byte key, plaintext and ciphertext, and the row is checked in both
// directions.
void TstDes::blockVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    QTest::newRow("worked example") << hex("133457799BBCDFF1") << hex("0123456789ABCDEF")
                                    << hex("85E813540F0AB405");
    // Same key with every parity bit flipped: PC-1 must drop them.
    QTest::newRow("parity bits ignored") << hex("123456789ABCDEF0") << hex("0123456789ABCDEF")
                                         << hex("85E813540F0AB405");
    QTest::newRow("cipher all zero") << hex("0E329232EA6D0D73") << hex("8787878787878787")
                                     << hex("0000000000000000");
    QTest::newRow("Now is t") << hex("0123456789ABCDEF") << hex("4E6F772069732074")
                              << hex("3FA40E8A984D4815");
    QTest::newRow("weak key, zero block") << hex("0101010101010101") << hex("0000000000000000")
                                          << hex("8CA64DE9C1B123A7");
    QTest::newRow("all ones") << hex("FEFEFEFEFEFEFEFE") << hex("FFFFFFFFFFFFFFFF")
                              << hex("7359B2163E4EDC58");
    QTest::newRow("variable plaintext bit 1") << hex("0101010101010101") << hex("95F8A5E5DD31D900")
                                              << hex("8000000000000000");
    QTest::newRow("variable key bit 1") << hex("8001010101010101") << hex("0000000000000000")
                                        << hex("95A8D72813DAA94D");
    QTest::newRow("sample 7CA1") << hex("7CA110454A1A6E57") << hex("01A1D6D039776742")
                                 << hex("690F5B0D9A26939B");
}

void TstDes::blockVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // Comparing upper-case hex makes a failure print readable bytes.
    QCOMPARE(DesEncryptBlock(plain, key).toHex().toUpper(), cipher.toHex().toUpper());
    QCOMPARE(DesDecryptBlock(cipher, key).toHex().toUpper(), plain.toHex().toUpper());
}

// Rivest's chain: alternately encrypt and decrypt each value under itself as
// key, so a wrong table entry anywhere shows up in the last value.
void TstDes::rivestChain()
{
    QByteArray x = hex("9474B8E8C73BCA7D");
    // Sixteen steps: even steps encrypt and odd steps decrypt, each using the current value as
    // both data and key.
    for (int i = 0; i < 16; ++i)
        x = (i % 2 == 0) ? DesEncryptBlock(x, x) : DesDecryptBlock(x, x);
    QCOMPARE(x.toHex().toUpper(), QByteArray("1B1A2DDB4C642438"));
}

void TstDes::foldKey_data()
{
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("empty") << QString() << hex("0000000000000000");
    // The rows show the i-th byte (counting from 0) going to index (i+1) mod 8, so "a" lands at
    // index 1.
    QTest::newRow("first char to byte 1") << QStringLiteral("a") << hex("0061000000000000");
    QTest::newRow("eighth char to byte 0") << QStringLiteral("abcdefgh") << hex("6861626364656667");
    // The ninth character 'i' (0x69) lands at index 1 with 'a': 0x61 + 0x69 = 0xCA.
    QTest::newRow("ninth char joins the first") << QStringLiteral("abcdefghi")
                                                << hex("68CA626364656667");
    // Among the seventeen z's, index 1 gets three (3 × 0x7A = 0x16E, kept as 0x6E) and every other
    // index gets two (0xF4).
    QTest::newRow("wraps modulo 256") << QString(17, QLatin1Char('z')) << hex("F46EF4F4F4F4F4F4");
    // The character's two GBK bytes fill indices 1 and 2.
    QTest::newRow("Chinese counts GBK bytes") << QStringLiteral("恒") << hex("00BAE30000000000");
    QTest::newRow("three rounds") << kFipsKeyText << hex("0123456789ABCDEF");
}

void TstDes::foldKey()
{
    QFETCH(QString, keyText);
    QFETCH(QByteArray, key);
    QCOMPARE(FoldDesKey(keyText).toHex().toUpper(), key.toHex().toUpper());
}

void TstDes::decryptValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Expected values are built with the same folded key that decryptValue's DecryptIniValue call
    // derives from kKeyText.
    const QByteArray key = FoldDesKey(kKeyText);
    const QByteArray full = encryptBlocks("abcdefgh", key);
    const QString fullHex = hexText(full).toUpper();

    QTest::newRow("empty value") << QString() << QString();
    // toHex yields lower case, which decryption must accept.
    QTest::newRow("lower-case hex") << hexText(encryptBlocks(QByteArray("sa\0\0\0\0\0\0", 8), key))
                                    << QStringLiteral("sa");
    QTest::newRow("mixed-case hex") << fullHex.left(5).toLower() + fullHex.mid(5)
                                    << QStringLiteral("abcdefgh");

    // A single bad character anywhere, here at index 6, makes the whole value decode to empty. The
    // rows below do the same with a blank, a sign, a trailing non-hex character and a full-width
    // digit.
    QString broken = fullHex;
    broken[6] = QLatin1Char('G');
    QTest::newRow("non-hex pair") << broken << QString();
    QTest::newRow("blank in a pair") << fullHex.left(15) + QLatin1Char(' ') << QString();
    QTest::newRow("sign in a pair") << QStringLiteral("+1") + fullHex.mid(2) << QString();
    QTest::newRow("non-hex final single char") << fullHex + QLatin1Char('g') << QString();
    QTest::newRow("full-width digit") << fullHex.left(15) + QChar(0xFF11) << QString();

    // The lone digit is the byte 0x05 (not 0x50); the short block is zero-filled.
    QTest::newRow("odd digit count")
        << fullHex + QLatin1Char('5')
        << cutAtZeroGbk("abcdefgh" + DesDecryptBlock(QByteArray("\x05\0\0\0\0\0\0\0", 8), key));
    // The four extra bytes form a short block that is zero-filled before decryption. The expected
    // value is built the same way.
    QTest::newRow("short last block zero-filled")
        << fullHex + QStringLiteral("11223344")
        << cutAtZeroGbk("abcdefgh" + DesDecryptBlock(QByteArray("\x11\x22\x33\x44\0\0\0\0", 8), key));

    QTest::newRow("plain shorter than block")
        << hexText(encryptBlocks(QByteArray("ab\0\0\0\0\0\0", 8), key)) << QStringLiteral("ab");
    // Bytes after the first zero are dropped even when they are not zero.
    QTest::newRow("cut at the first zero, not trailing ones")
        << hexText(encryptBlocks(QByteArray("ab\0cdefg", 8), key)) << QStringLiteral("ab");
    QTest::newRow("zero first gives empty")
        << hexText(encryptBlocks(QByteArray("\0abcdefg", 8), key)) << QString();
    QTest::newRow("zero in second block")
        << hexText(encryptBlocks(QByteArray("abcdefghij\0\0\0\0\0\0", 16), key))
        << QStringLiteral("abcdefghij");
    // The plaintext bytes are GBK and decode as such, and the trailing zeros end the text.
    QTest::newRow("GBK plain bytes")
        << hexText(encryptBlocks(QByteArray::fromHex("CAFDBEDDBFE20000"), key))
        << QStringLiteral("数据库");
}

void TstDes::decryptValue()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(DecryptIniValue(value, kKeyText), expected);
}

void TstDes::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("keyText");

    QTest::newRow("empty") << QString() << kKeyText;
    QTest::newRow("one char") << QStringLiteral("a") << kKeyText;
    QTest::newRow("exact block") << QStringLiteral("12345678") << kKeyText;
    QTest::newRow("block and one") << QStringLiteral("123456789") << kKeyText;
    QTest::newRow("host and port") << QStringLiteral("192.168.1.10:5432") << kKeyText;
    QTest::newRow("punctuation") << QStringLiteral("p@ss;word=\"x\" --") << kKeyText;
    QTest::newRow("Chinese text") << QStringLiteral("恒途物流数据库") << kKeyText;
    QTest::newRow("mixed, odd GBK length") << QStringLiteral("管理员a") << kKeyText;
    QTest::newRow("Chinese key") << QStringLiteral("sa") << QStringLiteral("恒途软件");
    QTest::newRow("long key") << QStringLiteral("hengtu") << QStringLiteral("a-much-longer-key-text");
}

void TstDes::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(QString, keyText);

    const QString value = EncryptIniValue(plain, keyText);
    // Output must be upper-case hex in whole 16-digit blocks, one block per started 8 bytes of
    // GBK. "123456789" is 9 bytes, so (9+7)/8 = 2 blocks, or 32 digits, and empty gives empty.
    static const QRegularExpression upperHexBlocks(QStringLiteral("^([0-9A-F]{16})*$"));
    QVERIFY2(upperHexBlocks.match(value).hasMatch(), qPrintable(value));
    QCOMPARE(value.size(), (toGbk(plain).size() + 7) / 8 * 16);

    QCOMPARE(DecryptIniValue(value, keyText), plain);
    QCOMPARE(DecryptIniValue(value.toLower(), keyText), plain);
    // A key one character longer must not give back the plaintext. Empty text is skipped because
    // an empty value decrypts to empty.
    if (!plain.isEmpty())
        QVERIFY(DecryptIniValue(value, keyText + QLatin1Char('x')) != plain);
}

void TstDes::publishedEcbExample()
{
    // The plaintext is 24 bytes, so three blocks. The first block's cipher matches the "Now is t"
    // row, because kFipsKeyText folds to that row's key.
    const QString plain = QStringLiteral("Now is the time for all ");
    const QString cipher = QStringLiteral("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    QCOMPARE(EncryptIniValue(plain, kFipsKeyText), cipher);
    QCOMPARE(DecryptIniValue(cipher.toLower(), kFipsKeyText), plain);
}

HENGTU_GUILESS_TEST_MAIN(TstDes)
#include "tst_des.moc"
