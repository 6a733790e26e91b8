// Pinyin initials from the built-in table, and how a lookup row matches a
// filter by them: a character matches by the initial of any of its readings.
#include "support/testmain.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/pinyin.h"

#include <QtTest>

// Checks PinyinInitials and PinyinInitial against the built-in table, the bitmask of all readings
// from Pinyin::initialSet, and how DropItem splits a lookup row and matches a filter against it.
class PinyinTest : public QObject {
    Q_OBJECT

private slots:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("initials");
        // One output character per input character, up to n: a Chinese character gives its initial
        // and a Latin letter is upper-cased, so 张三abc with n 4 gives Z, S, A, B.
        QTest::newRow("chinese then latin") << "张三abc" << 4 << "ZSAB";
        QTest::newRow("marks dropped") << "【急】张三" << 3 << "JZS";
        // Only the leading bracketed mark is dropped. The second 【张】 still takes positions, and
        // its brackets give the blanks around Z.
        QTest::newRow("only the first marks") << "【急】【张】" << 4 << "J Z ";
        // A character with no reading keeps its position as a blank instead of being skipped, so
        // the output positions still line up with the text.
        QTest::newRow("no reading gives a blank") << "张★三" << 3 << "Z S";
        QTest::newRow("digits stand for themselves") << "A1张2" << 4 << "A1Z2";
        QTest::newRow("lower case upper-cased") << "abc" << 3 << "ABC";
        QTest::newRow("at most n") << "张三李四" << 2 << "ZS";
        QTest::newRow("shorter text") << "王" << 5 << "W";
        // PinyinInitials takes one reading per character, the first one, while the matching tests
        // below rely on every reading through initialSet.
        QTest::newRow("first Mandarin reading") << "长都重" << 3 << "ZDZ";
        // A character outside the Basic Multilingual Plane is two UTF-16 units, but it counts once
        // against n.
        QTest::newRow("surrogate pair is one character") << QString::fromUcs4(U"\U00020000张") << 2 << "HZ";
        QTest::newRow("compatibility ideograph") << QString(QChar(0xF900)) << 1 << "Q";
        QTest::newRow("none asked") << "张三" << 0 << "";
        QTest::newRow("ideographic zero") << "二〇二六" << 4 << "ELEL";
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, initials);
        QCOMPARE(PinyinInitials(text, n), initials);
    }

    void initialOfOneCharacter()
    {
        QCOMPARE(PinyinInitial(U'长'), QChar(u'Z'));
        QCOMPARE(PinyinInitial(U'都'), QChar(u'D'));
        // A symbol without a reading gives a blank, the same marker that PinyinInitials leaves in
        // a text.
        QCOMPARE(PinyinInitial(U'★'), QChar(u' '));
        QCOMPARE(PinyinInitial(U'a'), QChar(u'A'));
        // Every reading counts for matching: 长 is cháng and zhǎng.
        QCOMPARE(Pinyin::initialSet(U'长'), (1u << ('C' - 'A')) | (1u << ('Z' - 'A')));
        // kHanyuPinyin's archaic reading of 还 is not among them.
        QVERIFY(!(Pinyin::initialSet(U'还') & (1u << ('F' - 'A'))));
    }

    void rowMatches_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("match");
        // Polyphonic characters: the initial a clerk types for a place.
        QTest::newRow("长沙 cs") << "长沙" << "cs" << true;
        // Both readings of 长 match, so cs and zs find the same place.
        QTest::newRow("长沙 zs") << "长沙" << "zs" << true;
        QTest::newRow("重庆 cq") << "重庆" << "cq" << true;
        QTest::newRow("重庆 zq") << "重庆" << "zq" << true;
        QTest::newRow("厦门 xm") << "厦门" << "xm" << true;
        QTest::newRow("厦门 sm") << "厦门" << "sm" << true;
        // The second letter must match the second character's initial by position; 门 gives M, so
        // xx fails.
        QTest::newRow("厦门 xx") << "厦门" << "xx" << false;
        // The table's sample rows, as membership.
        QTest::newRow("吖 a") << "吖" << "a" << true;
        QTest::newRow("长 z") << "长" << "z" << true;
        QTest::newRow("国 g") << "国" << "g" << true;
        QTest::newRow("欧 o") << "欧" << "o" << true;
        QTest::newRow("还 is not f") << "还" << "f" << false;
        // Initials by position, from the start, any letter case.
        QTest::newRow("张三 zs") << "张三,13900000001" << "zs" << true;
        QTest::newRow("张三 ZS") << "张三,13900000001" << "ZS" << true;
        QTest::newRow("张三 z") << "张三,13900000001" << "z" << true;
        // Initials are matched from the start of the name, so a filter for the second character
        // alone does not match.
        QTest::newRow("张三 s is not first") << "张三,13900000001" << "s" << false;
        QTest::newRow("marks are skipped") << "【急】张三,139" << "jz" << true;
        // The name's initials begin with J, the mark's reading, so zs is compared with J and Z and
        // fails.
        QTest::newRow("marked name from its second character") << "【急】张三,139" << "zs" << false;
        QTest::newRow("blank inside the name") << "张 三" << "z s" << true;
        // A filter longer than the name matches only by containment.
        QTest::newRow("longer than the name") << "张三,13900000001" << "zs1" << false;
        QTest::newRow("longer, contained") << "张三zs1,01" << "zs1" << true;
        // Containment in name or code.
        QTest::newRow("chinese contained") << "李张三,1" << "张" << true;
        QTest::newRow("mobile digits") << "张三,13900000001" << "0000" << true;
        QTest::newRow("code zs01") << "某公司,zs01" << "zs" << true;
        QTest::newRow("code ZS0") << "某公司,zs01" << "ZS0" << true;
        // The code 中山 also matches by its initials, Z and S, not only by containment.
        QTest::newRow("code by initials") << "甲,中山" << "zs" << true;
        QTest::newRow("no match") << "张三,13900000001" << "wq" << false;
        // Latin letters stand for themselves, also among Chinese characters.
        QTest::newRow("latin name contained") << "Zhang San,1" << "zh" << true;
        // Latin words give no per-word initials: Zhang San matches only by containment, and zs is
        // not contained in it.
        QTest::newRow("latin name has no word initials") << "Zhang San,1" << "zs" << false;
        QTest::newRow("mixed name") << "A张三,1" << "az" << true;
        // The text after the backtick is other-info, which the match leaves out.
        QTest::newRow("other-info is not searched") << "张三,1`wq" << "wq" << false;
    }
    void rowMatches()
    {
        QFETCH(QString, item);
        QFETCH(QString, filter);
        QFETCH(bool, match);
        // matches takes the case-folded filter and the filter as typed; the rows use both
        // upper-case and lower-case filters.
        const DropItem it = DropItem::make(item, 1);
        QCOMPARE(it.matches(filter.toCaseFolded(), filter), match);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("name only") << "王五" << QStringList{"王五", "", ""};
        QTest::newRow("comma") << "张三,139,2" << QStringList{"张三", "139,2", ""};
        // \x04 separates name from code like a comma or a bar does. Only the first separator
        // splits, so the bar after it stays in the code.
        QTest::newRow("character 4") << QStringLiteral("甲\x04乙|丙") << QStringList{"甲", "乙|丙", ""};
        QTest::newRow("bar") << "甲|乙" << QStringList{"甲", "乙", ""};
        // The backtick is cut first, so a comma after it stays in other-info instead of starting a
        // code.
        QTest::newRow("other-info cut first") << "甲`a,b" << QStringList{"甲", "", "a,b"};
        QTest::newRow("all three") << "张三,1`$FF" << QStringList{"张三", "1", "$FF"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        const DropItemParts p = SplitDropItem(text);
        QCOMPARE((QStringList{p.name, p.code, p.other}), parts);
    }
};

HENGTU_GUILESS_TEST_MAIN(PinyinTest)
#include "tst_pinyin.moc"
