/*
 * Checks MD5Hex, which turns a QString into a lower-case hex MD5 digest, in three ways: against
 * fixed digests, against QCryptographicHash over the text's Latin-1 bytes, and, for Chinese text,
 * against the digest of its GBK bytes. Each test slot has a _data slot that adds the rows, and
 * QFETCH reads one row per run. A row fails if MD5Hex encodes the text differently from the
 * reference or gets the padding wrong at a block boundary.
 */
#include "support/testmain.h"
#include "platform/os/md5.h"

#include <QCryptographicHash>
#include <QTest>

class TstMd5 : public QObject
{
    Q_OBJECT

private slots:
    void rfcSuite_data();
    void rfcSuite();
    void matchesIndependentDigest_data();
    void matchesIndependentDigest();
    void chineseHashedAsGbk_data();
    void chineseHashedAsGbk();
};

void TstMd5::rfcSuite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    // A null QString is hashed as zero bytes, so this row checks the digest of empty input.
    QTest::newRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QStringLiteral("message digest")
                                    << QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
                              << QStringLiteral("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumeric")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        << QStringLiteral("d174ab98d277d9f5a5611c2c9f419d9f");
    // "1234567890" repeated eight times is 80 characters, so the input spans more than one 64-byte
    // block.
    QTest::newRow("eighty digits") << QStringLiteral("1234567890").repeated(8)
                                   << QStringLiteral("57edf4a22be3c955ac49da2e2107b67a");
}

void TstMd5::rfcSuite()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(MD5Hex(text), digest);
}

// Lengths around the padding boundary (55 still fits the length in the same
// block, 56 does not) and blanks that must not be trimmed.
void TstMd5::matchesIndependentDigest_data()
{
    QTest::addColumn<QString>("text");

    const QString pattern = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    for (int len : {55, 56, 57, 63, 64, 65, 119, 120, 128}) {
        // The 36-character pattern repeated four times gives 144 characters, so left(len) can cut
        // every length in the list, up to 128.
        const QString text = pattern.repeated(4).left(len);
        QTest::addRow("%d bytes", len) << text;
    }
    QTest::newRow("trailing blank") << QStringLiteral("secret ");
    QTest::newRow("leading blank") << QStringLiteral(" secret");
    QTest::newRow("only blanks") << QStringLiteral("   ");
}

void TstMd5::matchesIndependentDigest()
{
    QFETCH(QString, text);
    // The reference hashes the Latin-1 bytes. Every row here is ASCII, where Latin-1, UTF-8 and
    // GBK give the same bytes.
    const QByteArray expected = QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex();
    QCOMPARE(MD5Hex(text), QString::fromLatin1(expected));
}

void TstMd5::chineseHashedAsGbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbkBytes");

    // Each row pairs a string with its expected encoded bytes, so the expected digest comes from
    // fixed bytes rather than from a second encoder.
    QTest::newRow("Chinese and digits") << QStringLiteral("密码123") << QByteArray("\xC3\xDC\xC2\xEB" "123");
    QTest::newRow("Chinese only") << QStringLiteral("管理员") << QByteArray("\xB9\xDC\xC0\xED\xD4\xB1");
}

void TstMd5::chineseHashedAsGbk()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, gbkBytes);
    const auto md5 = [](const QByteArray &bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    };
    QCOMPARE(MD5Hex(text), md5(gbkBytes));
    // The UTF-8 bytes of these strings differ from their GBK bytes, so an MD5Hex that hashed UTF-8
    // would fail here even though it passes the ASCII rows.
    QVERIFY(MD5Hex(text) != md5(text.toUtf8()));
}

HENGTU_GUILESS_TEST_MAIN(TstMd5)
#include "tst_md5.moc"
