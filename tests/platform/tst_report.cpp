// The report engine through its real output: templates are laid out, printed
// to PDF and read back with pdftotext.
#include "support/testmain.h"
#include "platform/os/routines.h"
#include "platform/report/engine.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads HENGTU_SOURCE_DIR and falls back to the current directory when it is unset or empty;
// initTestCase checks that the templates can be reached from it.
QString sourceDir()
{
    const QString env = qEnvironmentVariable("HENGTU_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(".") : env;
}

// Joins the name to the system template folder without checking that the file exists.
QString repFile(const QString &name)
{
    return sourceDir() + QStringLiteral("/rep/系统/") + name;
}

// Returns the tool's standard output as UTF-8, or an empty string if it could not start or did not
// finish within 30 seconds; standard error is not read.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of one page (1-based) or of all pages (0).
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    // -f and -l with the same number limit the output to that one page; page 0 leaves them out, so
    // every page is printed.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // An output file of "-" makes pdftotext write to standard output, which run captures.
    args << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

// pdftotext drops or adds blanks between Chinese and Latin text at will.
QString squeeze(QString s)
{
    // Removing every run of whitespace lets a test compare text whatever blanks pdftotext
    // inserted; both sides of a comparison must be squeezed.
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    return s;
}

// The words pdftotext finds, with their boxes in millimetres.
struct PdfWord {
    QString text;
    QRectF box;
};
// Runs pdftotext -bbox, which lists each word with its box in points, and converts every box to
// millimetres in reading order.
QList<PdfWord> pdfWords(const QString &pdf)
{
    QList<PdfWord> out;
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, and capture 5 is the word's text.
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto it = re.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        // A point is 1/72 inch and an inch is 25.4 mm, so 72 pt becomes 25.4 mm.
        const double k = 25.4 / 72;
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                         QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))});
    }
    return out;
}

// Returns -1 when pdfinfo gave no output or no Pages line, so a QCOMPARE against an expected count
// fails instead of passing by accident.
int pdfPages(const QString &pdf)
{
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns an empty QSizeF when pdfinfo printed no Page size line in points.
QSizeF pdfPageSizePt(const QString &pdf)
{
    const QRegularExpression re(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = re.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The parent owns the returned model, and the columns become header labels. Cells are filled in
// column order; a row shorter than the columns leaves the rest as invalid QVariants through
// value(c).
QStandardItemModel *makeModel(const QStringList &columns, const QList<QVariantList> &rows, QObject *parent)
{
    auto *m = new QStandardItemModel(int(rows.size()), int(columns.size()), parent);
    m->setHorizontalHeaderLabels(columns);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            m->setData(m->index(r, c), rows[r].value(c), Qt::EditRole);
    return m;
}

// Only position, size and text are set; every other property keeps the default of Rpt::Item.
Rpt::Item textItem(double x, double y, double w, double h, const QString &t)
{
    Rpt::Item it;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.text = t;
    return it;
}

// source defaults to data source 1, which the tests fill with setDataSource(1, ...).
Rpt::Band band(Rpt::BandType type, double height, const QList<Rpt::Item> &items, int source = 1)
{
    Rpt::Band b;
    b.type = type;
    b.height = height;
    b.items = items;
    b.source = source;
    return b;
}

// Only the bands are set; the page setup stays at its default.
Rpt::Template basicTemplate(const QList<Rpt::Band> &bands)
{
    Rpt::Template t;
    t.bands = bands;
    return t;
}

// A model that hands out its rows in chunks, as database-backed grids do.
class LazyModel : public QAbstractTableModel
{
public:
    // total is the number of rows the model can eventually show; none are visible until fetchMore
    // runs.
    explicit LazyModel(int total, QObject *parent = nullptr) : QAbstractTableModel(parent), total(total) {}
    // Reports only the loaded rows, so a reader that never calls canFetchMore and fetchMore sees
    // fewer rows than total.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : loaded; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // The cell value is the row number counted from 1, so the 35 rows sum to 35·36/2 = 630.
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(i.row() + 1) : QVariant();
    }
    QVariant headerData(int, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("件数")) : QVariant();
    }
    bool canFetchMore(const QModelIndex &p) const override { return !p.isValid() && loaded < total; }
    void fetchMore(const QModelIndex &) override
    {
        // Loads at most ten rows per call: with total 35 the calls add 10, 10, 10 and 5, after
        // which canFetchMore returns false.
        const int n = std::min(10, total - loaded);
        // beginInsertRows takes the first and last new row, so the first call announces rows 0 to
        // 9.
        beginInsertRows({}, loaded, loaded + n - 1);
        loaded += n;
        endInsertRows();
    }

private:
    int total;
    int loaded = 0;
};

} // namespace

// Each test builds an Rpt::Report from a template file or from an in-code template, attaches
// models as numbered data sources, prints to PDF in the temporary directory and reads the result
// back with pdftotext and pdfinfo.
class TstReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listPrintsOnTwoPagesWithSumsAndPageNumbers();
    void waybillFormPlacesFieldsOnItsPaper();
    void expressions_data();
    void expressions();
    void subDetailRowsFollowTheirMaster();
    void pageBreaksAndRepeatedHeaders_data();
    void pageBreaksAndRepeatedHeaders();
    void printerHonoursRangeAndCopies_data();
    void printerHonoursRangeAndCopies();
    void landscapePaper();
    void lazyModelsArePrintedWhole();
    void failedLoadLeavesNothingToPrint_data();
    void failedLoadLeavesNothingToPrint();
    void saveAndLoadKeepTheTemplate();
    void preparedReportPrintsAsRecorded();
    void countsPrintWholeUnderAnAmountFormat();
    void analysisCountsPrintWhole_data();
    void analysisCountsPrintWhole();
    void shrinkKeepsTextInItsBox_data();
    void shrinkKeepsTextInItsBox();

private:
    // Holds every PDF and template the tests write; QTemporaryDir removes it with the test object.
    QTemporaryDir tmp;
    // Path of name.pdf inside tmp; reusing a name overwrites the earlier file.
    QString pdf(const QString &name) const { return tmp.filePath(name + QStringLiteral(".pdf")); }
};

void TstReport::initTestCase()
{
    QVERIFY(tmp.isValid());
    // Every later test that loads a .rmf relies on this path, and a failure in initTestCase stops
    // the run before them with this message.
    QVERIFY2(QFile::exists(repFile(QStringLiteral("示例清单.rmf"))), "HENGTU_SOURCE_DIR must name the source tree");
}

void TstReport::listPrintsOnTwoPagesWithSumsAndPageNumbers()
{
    QList<QVariantList> rows;
    double total = 0, beijing = 0;
    int parcels = 0;
    // Rows 1 to 20 go to 北京 and 21 to 45 to 上海. Amounts run from 100.25 to 111.25 in steps of
    // 0.25, and parcels are i % 7 + 1.
    for (int i = 1; i <= 45; ++i) {
        const QString station = i <= 20 ? QStringLiteral("北京") : QStringLiteral("上海");
        const double amount = 100 + i * 0.25;
        rows.append({QStringLiteral("HT%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("张三%1").arg(i),
                     station, i % 7 + 1, amount});
        // total comes to 4500 + 0.25·1035 = 4758.75; the 北京 rows give 2052.5 and 83 parcels.
        total += amount;
        parcels += i % 7 + 1;
        if (i <= 20)
            beijing += amount;
    }
    auto *model = makeModel({QStringLiteral("发货单号"), QStringLiteral("发货人"), QStringLiteral("到站"),
                             QStringLiteral("件数"), QStringLiteral("金额")},
                            rows, this);
    Rpt::Report r;
    QString error;
    QVERIFY2(r.load(repFile(QStringLiteral("示例清单.rmf")), &error), qPrintable(error));
    r.setDataSource(1, model);
    r.setVariable(QStringLiteral("DaYin"), QStringLiteral("恒途物流 服务热线 400-800-0000"));
    r.setVariable(QStringLiteral("单位名称"), QStringLiteral("恒途总部"));
    // pageCount lays the report out before printing; this template needs two pages for 45 rows.
    QCOMPARE(r.pageCount(), 2);
    const QString file = pdf(QStringLiteral("list"));
    QVERIFY2(r.printToPdf(file, &error), qPrintable(error));
    QCOMPARE(pdfPages(file), 2);

    // Both pages are squeezed, and has() squeezes the expected text as well, so blanks never
    // decide a check.
    const QString p1 = squeeze(pdfText(file, 1)), p2 = squeeze(pdfText(file, 2));
    auto has = [](const QString &page, const QString &what) { return page.contains(squeeze(what)); };
    QVERIFY2(has(p1, QStringLiteral("发货清单")), qPrintable(p1));
    // The title appears only on the first page, while the column header and the lines checked
    // below repeat on both pages.
    QVERIFY(!has(p2, QStringLiteral("发货清单")));
    for (const QString &p : {p1, p2}) {
        QVERIFY(has(p, QStringLiteral("序号发货单号发货人到站件数金额"))); // column header on each page
        QVERIFY(has(p, QStringLiteral("恒途物流 服务热线 400-800-0000")));
        QVERIFY(has(p, QStringLiteral("单位：恒途总部")));
        QVERIFY(has(p, QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    QVERIFY2(has(p1, QStringLiteral("第 1 页 共 2 页")), qPrintable(p1));
    QVERIFY(has(p2, QStringLiteral("第 2 页 共 2 页")));
    // Row 1 is 北京 with 1 % 7 + 1 = 2 parcels and an amount of 100.25, printed with two decimals.
    QVERIFY(has(p1, QStringLiteral("1 HT0001 张三1 北京 2 100.25"))); // detail format 0.00
    QVERIFY(has(p1, QStringLiteral("到站：北京")));
    // Row 45 has 45 % 7 + 1 = 4 parcels and an amount of 100 + 45·0.25 = 111.25.
    QVERIFY(has(p2, QStringLiteral("45 HT0045 张三45 上海 4 111.25")));
    QVERIFY(has(p1, QStringLiteral("北京小计：20 票 83 ") + QString::number(beijing, 'f', 2)));

    // The 上海 group header prints once in the whole report, not again at the page break.
    QCOMPARE((p1 + p2).count(QStringLiteral("到站：上海")), 1);
    // Sums of quarters are exact in binary, so this equality needs no tolerance.
    QCOMPARE(total, 4758.75);
    // parcels comes to 177 here, and the amount uses the grouped format with two decimals.
    QVERIFY2(has(p2, QStringLiteral("合计：45 票 %1 4,758.75").arg(parcels)), qPrintable(p2)); // #,##0.00
    QVERIFY(has(p2, QStringLiteral("金额大写：") + AmountToChineseCapitals(total)));
    QVERIFY(!has(p1, QStringLiteral("合计：")));
    // The summary follows the last row, not the page's top.
    QVERIFY(p2.indexOf(QStringLiteral("HT0045")) < p2.indexOf(QStringLiteral("合计：")));
}

void TstReport::waybillFormPlacesFieldsOnItsPaper()
{
    auto *model = makeModel(
        {QStringLiteral("发货单号"), QStringLiteral("日期"), QStringLiteral("始发站"), QStringLiteral("到站"),
            QStringLiteral("发货人"), QStringLiteral("发货人电话"), QStringLiteral("收货人"),
            QStringLiteral("收货人电话"), QStringLiteral("货物名称"), QStringLiteral("件数"), QStringLiteral("重量"),
            QStringLiteral("运费"), QStringLiteral("保险费"), QStringLiteral("送货费"), QStringLiteral("备注")},
        {{QStringLiteral("HT20240001"), QDate(2024, 3, 5), QStringLiteral("广州"), QStringLiteral("武汉"),
            QStringLiteral("李四"), QStringLiteral("13800000000"), QStringLiteral("王五"),
            QStringLiteral("13900000000"), QStringLiteral("五金配件"), 12, 350.5, 1200.0, 30.5, 50.0,
            QStringLiteral("易碎轻放")}},
        this);
    Rpt::Report r;
    QString error;
    QVERIFY2(r.load(repFile(QStringLiteral("示例托运单.rmf")), &error), qPrintable(error));
    r.setDataSource(1, model);
    r.setVariable(QStringLiteral("单位名称"), QStringLiteral("恒途物流"));
    r.setVariable(QStringLiteral("DaYin"), QStringLiteral("请核对货物后签收"));
    QCOMPARE(r.pageCount(), 1);
    const QString file = pdf(QStringLiteral("waybill"));
    QVERIFY2(r.printToPdf(file, &error), qPrintable(error));

    // Paper of 241 by 140 mm is about 683.1 by 396.9 pt; the checks allow half a point.
    const QSizeF size = pdfPageSizePt(file);
    QVERIFY(qAbs(size.width() - 241 * 72 / 25.4) < 0.5);
    QVERIFY(qAbs(size.height() - 140 * 72 / 25.4) < 0.5);

    const QString t = pdfText(file);
    for (const QString &s : {QStringLiteral("恒途物流货物托运单"), QStringLiteral("No.HT20240001"),
                             QStringLiteral("日期：2024-03-05"), QStringLiteral("始发站：广州"),
                             QStringLiteral("到站：武汉"), QStringLiteral("发货人：李四"),
                             QStringLiteral("收货人：王五"), QStringLiteral("件数：12"),
                             QStringLiteral("重量：350.5 公斤"), QStringLiteral("运费：1200.00"),
                             QStringLiteral("保险费：30.50"), QStringLiteral("备注：易碎轻放"),
                             QStringLiteral("￥1280.50"), QStringLiteral("请核对货物后签收")})
        QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + t));
    // The expected capitals come from AmountToChineseCapitals for the total of 1200 + 30.5 + 50 =
    // 1280.5, which the ￥1280.50 line also shows.
    QVERIFY(t.contains(QStringLiteral("合计（大写）：") + AmountToChineseCapitals(1280.5)));

    // Absolute positions: the number starts at x = 180 mm (+0.5 mm text inset).
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // Captures xMin and yMin of the word No.HT20240001 in points.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>No.HT20240001<"));
    const auto m = word.match(bbox);
    QVERIFY2(m.hasMatch(), qPrintable(bbox.left(2000)));
    // 180.5 mm is about 511.7 pt; the 1.5 pt tolerance is about half a millimetre.
    QVERIFY2(qAbs(m.captured(1).toDouble() - 180.5 * 72 / 25.4) < 1.5, qPrintable(m.captured(1)));
    const double yTop = m.captured(2).toDouble();
    // The top must lie between 10 and 16 mm, about 28.3 and 45.4 pt.
    QVERIFY2(yTop > 10 * 72 / 25.4 && yTop < 16 * 72 / 25.4, qPrintable(m.captured(2)));
}

void TstReport::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // In a title band a plain name takes source 1's first row, here 张三.
    QTest::newRow("field") << "[发货人]" << "张三";
    QTest::newRow("field of source 1") << "[1.发货人]" << "张三";
    QTest::newRow("field of source 2") << "[2.品名]" << "钢材";
    // A name missing from source 1 is looked up in source 2.
    QTest::newRow("field only in source 2") << "[品名]" << "钢材";
    QTest::newRow("case-insensitive column") << "[code]" << "AB-1";
    // Sums over all rows of source 1: 150.5 + 200 + 10.25 = 360.75.
    QTest::newRow("sum") << "[SUM(金额)]" << "360.75";
    QTest::newRow("sum of source 2") << "[SUM(2.数量)]" << "7";
    // Multiplies per row, then sums: 3·5 + 4·5 = 35.
    QTest::newRow("sum of a product") << "[SUM(2.数量*2.单价)]" << "35";
    QTest::newRow("count") << "[COUNT]" << "3";
    QTest::newRow("count of source 2") << "[COUNT(2)]" << "2";
    // Average is 360.75 / 3 = 120.25, formatted by the pattern after the bar.
    QTest::newRow("avg formatted") << "[AVG(金额)|0.00]" << "120.25";
    QTest::newRow("max min") << "[MAX(金额)]/[MIN(金额)]" << "200/10.25";
    // Uses the first row: (150.5 + 10)·2 = 321, shown as 321.0 by the format.
    QTest::newRow("arithmetic on the row") << "[(金额+10)*2|0.0]" << "321.0";
    QTest::newRow("precedence") << "[1+2*3]" << "7";
    // In binary doubles 0.1 + 0.2 is slightly above 0.3, but the printed text must be 0.3.
    QTest::newRow("float leftovers hidden") << "[0.1+0.2]" << "0.3";
    QTest::newRow("grouped digits") << "[1234567.5|#,##0.00]" << "1,234,567.50";
    QTest::newRow("negative grouped") << "[-1234.5|#,##0.00]" << "-1,234.50";
    QTest::newRow("capitals of a sum") << "[CAPITALS(SUM(金额))]" << AmountToChineseCapitals(360.75);
    // 大写 works as CAPITALS; with the first row's 金额 it gives the capitals of 150.5.
    QTest::newRow("capitals alias") << "[大写(金额)]" << AmountToChineseCapitals(150.5);
    QTest::newRow("variable") << "[DaYin]" << "谢谢惠顾";
    QTest::newRow("variable any case") << "[dayin]" << "谢谢惠顾";
    QTest::newRow("page of pages") << "[PAGE]/[PAGES]" << "1/1";
    QTest::newRow("date") << "[DATE]" << today;
    QTest::newRow("date column") << "[日期]" << "2024-03-05";
    QTest::newRow("date column formatted") << "[日期|yyyy年MM月dd日]" << "2024年03月05日";
    QTest::newRow("column name with a dash") << "[代收-手续费]" << "2.5";
    QTest::newRow("unknown name prints nothing") << "A[不存在]B" << "AB";
    // An unclosed bracket is not an expression, so its text prints unchanged.
    QTest::newRow("malformed shown as typed") << "[SUM(金额]" << "[SUM(金额]";
    QTest::newRow("text around several") << "共[COUNT]票，计[SUM(金额)|0.00]元" << "共3票，计360.75元";
    // 150.5 / 0 must print as empty text, so only the markers remain.
    QTest::newRow("division by zero is empty") << "<[金额/0]>" << "<>";
}

void TstReport::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    auto *m1 = makeModel({QStringLiteral("发货人"), QStringLiteral("金额"), QStringLiteral("CODE"),
                          QStringLiteral("日期"), QStringLiteral("代收-手续费")},
                         {{QStringLiteral("张三"), 150.5, QStringLiteral("AB-1"), QDate(2024, 3, 5), 2.5},
                          {QStringLiteral("李四"), 200.0, QStringLiteral("AB-2"), QDate(2024, 3, 6), 1.0},
                          {QStringLiteral("王五"), 10.25, QStringLiteral("AB-3"), QDate(2024, 3, 7), 0.0}},
                         this);
    auto *m2 = makeModel({QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价")},
                         {{QStringLiteral("钢材"), 3, 5.0}, {QStringLiteral("木材"), 4, 5.0}}, this);
    Rpt::Report r;
    r.setTemplate(basicTemplate({band(
        Rpt::BandType::Title, 10, {textItem(0, 0, 190, 8, QStringLiteral("<<") + text + QStringLiteral(">>"))})}));
    r.setDataSource(1, m1);
    r.setDataSource(2, m2);
    r.setVariable(QStringLiteral("DaYin"), QStringLiteral("谢谢惠顾"));
    const QString file = pdf(QStringLiteral("expr"));
    QVERIFY(r.printToPdf(file));
    const QString out = pdfText(file);
    const QRegularExpression re(QStringLiteral("<<(.*)>>"));
    const auto m = re.match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    QCOMPARE(m.captured(1), expected);
}

void TstReport::subDetailRowsFollowTheirMaster()
{
    // An order list: orders in source 1, their lines in source 2 linked by number.
    auto *orders = makeModel({QStringLiteral("委托单号"), QStringLiteral("司机")},
                             {{QStringLiteral("W001"), QStringLiteral("赵师傅")},
                              {QStringLiteral("W002"), QStringLiteral("钱师傅")},
                              {QStringLiteral("W003"), QStringLiteral("孙师傅")}},
                             this);
    auto *lines = makeModel({QStringLiteral("委托单号"), QStringLiteral("运单号"), QStringLiteral("运费")},
                            {{QStringLiteral("W002"), QStringLiteral("Y-21"), 7.0},
                             {QStringLiteral("W001"), QStringLiteral("Y-11"), 10.0},
                             {QStringLiteral("W001"), QStringLiteral("Y-12"), 20.0},
                             {QStringLiteral("W002"), QStringLiteral("Y-22"), 8.0}},
                            this);
    // Sub-detail rows come from source 2; only rows whose 委托单号 equals the current master row's
    // 委托单号 print under that master.
    Rpt::Band sub
        = band(Rpt::BandType::SubDetail, 6, {textItem(10, 0, 100, 6, QStringLiteral("行[LINE] [运单号] [运费]"))}, 2);
    sub.master = 1;
    sub.masterField = QStringLiteral("委托单号");
    sub.linkField = QStringLiteral("委托单号");
    // The ColumnHeader and ListFooter bands with source 2 print around each master's sub-detail
    // rows, and the Summary sums all of source 2.
    Rpt::Template t = basicTemplate({
        band(Rpt::BandType::Detail, 6, {textItem(0, 0, 100, 6, QStringLiteral("单[委托单号] [司机]"))}),
        band(Rpt::BandType::ColumnHeader, 6, {textItem(10, 0, 100, 6, QStringLiteral("运单号 运费"))}, 2),
        sub,
        band(Rpt::BandType::ListFooter, 6, {textItem(10, 0, 100, 6, QStringLiteral("小计[SUM(运费)] 共[COUNT]票"))}, 2),
        band(Rpt::BandType::Summary, 6, {textItem(0, 0, 100, 6, QStringLiteral("总计[SUM(2.运费)]"))}),
    });
    Rpt::Report r;
    r.setTemplate(t);
    r.setDataSource(1, orders);
    r.setDataSource(2, lines);
    const QString file = pdf(QStringLiteral("sub"));
    QVERIFY(r.printToPdf(file));
    QStringList got;
    // Blank lines are dropped and runs of blanks collapsed, so the comparison runs over text lines
    // in order.
    for (const QString &l : pdfText(file).split(u'\n'))
        if (!l.trimmed().isEmpty())
            got << l.simplified();
    // W002's lines follow their master even though Y-21 precedes W001's lines in source 2, and
    // LINE restarts at 1 for each master. W003 has no lines, so it gets no header or footer. The
    // totals are 10 + 20 = 30, 7 + 8 = 15 and 45 in all.
    const QStringList want {QStringLiteral("单W001 赵师傅"), QStringLiteral("运单号 运费"),
        QStringLiteral("行1 Y-11 10"), QStringLiteral("行2 Y-12 20"), QStringLiteral("小计30 共2票"),
        QStringLiteral("单W002 钱师傅"), QStringLiteral("运单号 运费"), QStringLiteral("行1 Y-21 7"),
        QStringLiteral("行2 Y-22 8"), QStringLiteral("小计15 共2票"), QStringLiteral("单W003 孙师傅"),
        QStringLiteral("总计45")};
    QCOMPARE(got, want);
}

void TstReport::pageBreaksAndRepeatedHeaders_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("breakAfter");
    QTest::addColumn<int>("pages");
    // 120 mm paper less 5 + 5 margins and a 10 mm footer leaves 100 mm; page
    // and column headers take 20 of them: eight 10 mm rows fit a page.
    QTest::newRow("fits one page") << 8 << false << 1;
    // Nine rows put eight on page 1 and one on page 2.
    QTest::newRow("one row over") << 9 << false << 2;
    // Twenty rows split 8 + 8 + 4.
    QTest::newRow("three pages") << 20 << false << 3;
    // A break after each of three rows gives three pages.
    QTest::newRow("a page per row") << 3 << true << 3;
    // Without rows, the headers and footer still make one page.
    QTest::newRow("no rows") << 0 << false << 1;
}

void TstReport::pageBreaksAndRepeatedHeaders()
{
    QFETCH(int, rows);
    QFETCH(bool, breakAfter);
    QFETCH(int, pages);
    QList<QVariantList> data;
    for (int i = 1; i <= rows; ++i)
        data.append({QStringLiteral("行%1").arg(i)});
    auto *model = makeModel({QStringLiteral("名称")}, data, this);
    Rpt::Template t = basicTemplate({
        band(Rpt::BandType::PageHeader, 10, {textItem(0, 0, 80, 8, QStringLiteral("页眉[PAGE]"))}),
        band(Rpt::BandType::ColumnHeader, 10, {textItem(0, 0, 80, 8, QStringLiteral("栏头名称"))}),
        band(Rpt::BandType::Detail, 10, {textItem(0, 0, 80, 8, QStringLiteral("[名称]"))}),
        band(
            Rpt::BandType::PageFooter, 10, {textItem(0, 0, 80, 8, QStringLiteral("页脚[PAGE]/[PAGES] 本页[COUNT]行"))}),
    });
    // Custom paper of 100 by 120 mm with 5 mm top and bottom margins, as the page arithmetic above
    // assumes.
    t.page.paper = QStringLiteral("Custom");
    t.page.width = 100;
    t.page.height = 120;
    t.page.top = t.page.bottom = 5;
    // bands[2] is the Detail band, in the order the bands are listed above.
    t.bands[2].breakAfter = breakAfter;
    Rpt::Report r;
    r.setTemplate(t);
    r.setDataSource(1, model);
    QCOMPARE(r.pageCount(), pages);
    const QString file = pdf(QStringLiteral("breaks"));
    QVERIFY(r.printToPdf(file));
    QCOMPARE(pdfPages(file), pages);
    int seen = 0;
    for (int p = 1; p <= pages; ++p) {
        const QString s = pdfText(file, p);
        QVERIFY2(s.contains(QStringLiteral("页眉%1").arg(p)), qPrintable(s));
        QVERIFY(s.contains(QStringLiteral("栏头名称")));
        // Counts detail lines by their 行N text; the footer's 本页…行 has no digits after 行, so it is
        // not counted.
        const int onPage = int(s.count(QRegularExpression(QStringLiteral("行\\d+"))));
        // [COUNT] in a page footer counts only that page's rows, which must equal the lines found
        // on the page.
        QVERIFY(s.contains(QStringLiteral("页脚%1/%2 本页%3行").arg(p).arg(pages).arg(onPage)));
        seen += onPage;
    }
    // Every row is printed exactly once across all pages.
    QCOMPARE(seen, rows);
}

void TstReport::printerHonoursRangeAndCopies_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("order");
    // from 0 sets no range, so the whole report prints.
    QTest::newRow("all") << 0 << 0 << 1 << false << QList<int>{1, 2, 3};
    QTest::newRow("range") << 2 << 3 << 1 << false << QList<int>{2, 3};
    // A range past the last page stops at page 3.
    QTest::newRow("range past the end") << 3 << 9 << 1 << false << QList<int>{3};
    // Collated copies repeat the whole range; uncollated copies repeat each page in place.
    QTest::newRow("copies collated") << 1 << 2 << 2 << true << QList<int>{1, 2, 1, 2};
    QTest::newRow("copies uncollated") << 1 << 2 << 2 << false << QList<int>{1, 1, 2, 2};
}

void TstReport::printerHonoursRangeAndCopies()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, order);
    auto *model = makeModel(
        {QStringLiteral("名称")}, {{QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}}, this);
    // breakAfter puts each row on a page of its own, so page n shows the n-th name.
    Rpt::Band detail = band(Rpt::BandType::Detail, 10, {textItem(0, 0, 80, 8, QStringLiteral("第[PAGE]页[名称]"))});
    detail.breakAfter = true;
    Rpt::Report r;
    r.setTemplate(basicTemplate({detail}));
    r.setDataSource(1, model);
    QPrinter printer(QPrinter::HighResolution);
    // setupPrinter runs first; the output, range and copy settings made after it must still govern
    // what print produces.
    r.setupPrinter(&printer);
    const QString file = pdf(QStringLiteral("printer"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    QVERIFY(r.print(&printer));
    QCOMPARE(pdfPages(file), int(order.size()));
    // Index 0 is empty, so names[n] is the name printed on page n.
    const QStringList names{QString(), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    for (int i = 0; i < order.size(); ++i)
        QVERIFY(pdfText(file, i + 1).contains(QStringLiteral("第%1页%2").arg(order[i]).arg(names[order[i]])));
}

void TstReport::landscapePaper()
{
    Rpt::Template t = basicTemplate({band(Rpt::BandType::Title, 10, {textItem(0, 0, 80, 8, QStringLiteral("横向"))})});
    t.page.landscape = true;
    Rpt::Report r;
    r.setTemplate(t);
    // Landscape swaps the sides, giving 297 by 210 mm.
    QCOMPARE(r.pageSizeMm(), QSizeF(297, 210));
    const QString file = pdf(QStringLiteral("landscape"));
    QVERIFY(r.printToPdf(file));
    const QSizeF s = pdfPageSizePt(file);
    // 297 mm and 210 mm are 841.89 pt and 595.28 pt.
    QVERIFY2(qAbs(s.width() - 841.89) < 1 && qAbs(s.height() - 595.28) < 1, qPrintable(QString::number(s.width())));
    QVERIFY(pdfText(file).contains(QStringLiteral("横向")));
}

void TstReport::lazyModelsArePrintedWhole()
{
    // The model shows no rows until fetchMore runs, so the report has to fetch all 35 rows itself.
    LazyModel model(35);
    Rpt::Report r;
    r.setTemplate(basicTemplate(
        {band(Rpt::BandType::Summary, 10, {textItem(0, 0, 80, 8, QStringLiteral("共[COUNT]行 合计[SUM(件数)]"))})}));
    r.setDataSource(1, &model);
    const QString file = pdf(QStringLiteral("lazy"));
    QVERIFY(r.printToPdf(file));
    // 35 rows whose values sum to 1 + … + 35 = 630.
    QVERIFY(pdfText(file).contains(QStringLiteral("共35行 合计630")));
}

void TstReport::failedLoadLeavesNothingToPrint_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "不存在";
    QTest::newRow("not json") << QByteArray("{ bands: ") << "有误";
    QTest::newRow("unknown band") << QByteArray(R"({"bands":[{"type":"header2","height":5}]})") << "header2";
    QTest::newRow("group without column")
        << QByteArray(R"({"bands":[{"type":"groupHeader","height":5}]})") << "分组字段";
    QTest::newRow("bad source") << QByteArray(R"({"bands":[{"type":"detail","source":4}]})") << "数据源";
}

void TstReport::failedLoadLeavesNothingToPrint()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Rpt::Report r;
    // A good template is loaded first, so the checks below show that a failed load clears it
    // instead of keeping it.
    QVERIFY(r.load(repFile(QStringLiteral("示例清单.rmf"))));
    QCOMPARE(r.pageCount(), 1);
    // The data tag in the file name gives each row its own file.
    const QString bad = tmp.filePath(QStringLiteral("坏模板%1.rmf").arg(QTest::currentDataTag()));
    // Empty content writes no file, which gives the missing-file case.
    if (!content.isEmpty()) {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString error;
    QVERIFY(!r.load(bad, &error));
    // The error must name both the file and the cause.
    QVERIFY2(error.contains(bad) && error.contains(message), qPrintable(error));
    QVERIFY(r.isEmpty());
    // fileName still reports the file that failed to load.
    QCOMPARE(r.fileName(), bad);
    QCOMPARE(r.pageCount(), 0);
    QVERIFY(!r.printToPdf(pdf(QStringLiteral("nothing"))));
}

void TstReport::saveAndLoadKeepTheTemplate()
{
    Rpt::Report a;
    QVERIFY(a.load(repFile(QStringLiteral("示例清单.rmf"))));
    Rpt::Template t = a.tmpl();
    // Every property away from its default survives the round trip.
    Rpt::Item line;
    line.type = Rpt::ItemType::Line;
    line.w = 50;
    line.lineWidth = 0.5;
    Rpt::Item styled = textItem(1.5, 2.25, 40, 9, QStringLiteral("多行\n文本"));
    styled.font = {QStringLiteral("Serif"), 12, true, true, true};
    styled.align = Qt::AlignRight | Qt::AlignBottom;
    styled.frame = Rpt::FrameTop | Rpt::FrameLeft;
    styled.wrap = true;
    styled.shrink = true;
    styled.format = QStringLiteral("0.000");
    Rpt::Band sub = band(Rpt::BandType::SubDetail, 5, {styled, line}, 3);
    sub.master = 2;
    sub.masterField = QStringLiteral("单号");
    sub.linkField = QStringLiteral("主单号");
    sub.breakBefore = true;
    t.bands.append(sub);
    t.page.landscape = true;
    t.page.paper = QStringLiteral("Custom");
    t.page.width = 100.5;
    t.page.height = 200;
    a.setTemplate(t);
    const QString file = tmp.filePath(QStringLiteral("另存.rmf"));
    QVERIFY(a.save(file));
    Rpt::Report b;
    QString error;
    QVERIFY2(b.load(file, &error), qPrintable(error));
    // Compares the whole template, so any property that save or load loses fails here.
    QCOMPARE(b.tmpl(), t);

    // Saving into a directory that does not exist fails, and the error names the path.
    QVERIFY(!a.save(tmp.filePath(QStringLiteral("无此目录/x.rmf")), &error));
    QVERIFY(error.contains(QStringLiteral("无此目录")));
}

void TstReport::preparedReportPrintsAsRecorded()
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 45; ++i)
        rows.append({QStringLiteral("HT%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("张三%1").arg(i),
                     i <= 20 ? QStringLiteral("北京") : QStringLiteral("上海"), i % 7 + 1, 100 + i * 0.25});
    auto *model = makeModel({QStringLiteral("发货单号"), QStringLiteral("发货人"), QStringLiteral("到站"),
                             QStringLiteral("件数"), QStringLiteral("金额")},
                            rows, this);
    Rpt::Report a;
    QVERIFY(a.load(repFile(QStringLiteral("示例清单.rmf"))));
    a.setDataSource(1, model);
    a.setVariable(QStringLiteral("DaYin"), QStringLiteral("恒途物流 服务热线 400-800-0000"));
    // The page setup is changed after loading, so the prepared file must record landscape pages.
    Rpt::PageSetup page = a.tmpl().page;
    page.landscape = true;
    a.setPageSetup(page);
    const QString file = tmp.filePath(QStringLiteral("清单.rpp"));
    QString error;
    // savePrepared writes the laid-out pages, which b later reads without template or data
    // sources.
    QVERIFY2(a.savePrepared(file, &error), qPrintable(error));
    const QString direct = pdf(QStringLiteral("prepared-direct"));
    QVERIFY(a.printToPdf(direct));

    // Without template or data: the recorded pages, their paper and their texts.
    Rpt::Report b;
    QVERIFY2(b.loadPrepared(file, &error), qPrintable(error));
    QVERIFY(b.isPrepared() && !b.isEmpty());
    QCOMPARE(b.pageCount(), a.pageCount());
    QCOMPARE(b.pageSizeMm(), a.pageSizeMm());
    QVERIFY(b.pageSizeMm().width() > b.pageSizeMm().height());
    for (int p = 0; p < a.pageCount(); ++p) {
        // Compares each page's texts in order, by text and by rect.
        const QList<Rpt::PageText> ta = a.pageTexts(p), tb = b.pageTexts(p);
        QCOMPARE(tb.size(), ta.size());
        for (int i = 0; i < ta.size(); ++i) {
            QCOMPARE(tb[i].text, ta[i].text);
            QCOMPARE(tb[i].rect, ta[i].rect);
        }
    }
    const QString replayed = pdf(QStringLiteral("prepared-replayed"));
    QVERIFY(b.printToPdf(replayed));
    QCOMPARE(pdfPages(replayed), pdfPages(direct));
    // The replayed report must print the same text as the live one, page by page.
    for (int p = 1; p <= pdfPages(direct); ++p)
        QCOMPARE(squeeze(pdfText(replayed, p)), squeeze(pdfText(direct, p)));
    // Laid out once and for all: other paper changes nothing.
    b.setPageSetup(Rpt::PageSetup());
    QCOMPARE(b.pageCount(), a.pageCount());

    // Anything else is refused by name and leaves the report as it was.
    QFile junk(tmp.filePath(QStringLiteral("junk.rpp")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("HTPR but not really");
    junk.close();
    // A file that is not a prepared report is refused with an error naming it, and b keeps the
    // pages it already had.
    QVERIFY(!b.loadPrepared(junk.fileName(), &error));
    QVERIFY(error.contains(QStringLiteral("junk.rpp")));
    QCOMPARE(b.pageCount(), a.pageCount());
    QVERIFY(!b.loadPrepared(tmp.filePath(QStringLiteral("无此文件.rpp")), &error));
}

// A list whose items carry an amount format: the row's line, the footer's
// count and the page number still print as whole numbers; a format written
// in the bracket itself still holds.
void TstReport::countsPrintWholeUnderAnAmountFormat()
{
    auto *m = makeModel({QStringLiteral("发货人"), QStringLiteral("金额")},
                        {{QStringLiteral("张三"), 150.5}, {QStringLiteral("李四"), 200.0}, {QStringLiteral("王五"), 10.25}},
                        this);
    // Returns a copy of the item with the amount format 0.00.
    auto amounts = [](Rpt::Item it) {
        it.format = QStringLiteral("0.00");
        return it;
    };
    Rpt::Report r;
    r.setTemplate(basicTemplate({
        band(Rpt::BandType::Detail, 6, {amounts(textItem(0, 0, 150, 6, QStringLiteral("[LINE] [发货人] [金额]")))}),
        band(Rpt::BandType::ListFooter, 6,
             {amounts(textItem(0, 0, 150, 6, QStringLiteral("合计：[COUNT] 票 [COUNT(金额)] [SUM(金额)] 第[PAGE]/[PAGES]页")))}),
        band(Rpt::BandType::Summary, 6, {amounts(textItem(0, 0, 150, 6, QStringLiteral("[COUNT|0.0] [COUNT*2]")))}),
    }));
    r.setDataSource(1, m);
    const QString file = pdf(QStringLiteral("counts"));
    QVERIFY(r.printToPdf(file));
    QStringList got;
    for (const QString &l : pdfText(file).split(u'\n'))
        if (!l.trimmed().isEmpty())
            got << l.simplified();
    // Line numbers, counts and page numbers stay whole under the item's format. [COUNT|0.0] uses
    // the bracket's own format, while [COUNT*2] is a computed value and takes the item's 0.00.
    QCOMPARE(got, (QStringList{QStringLiteral("1 张三 150.50"), QStringLiteral("2 李四 200.00"),
                               QStringLiteral("3 王五 10.25"), QStringLiteral("合计：3 票 3 360.75 第1/1页"),
                               QStringLiteral("3.0 6.00")}));
}

// The analyses' lists count waybills and trips in columns of their own;
// a count of 3 prints as 3 in the row and in the footer.
void TstReport::analysisCountsPrintWhole_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("收入汇总") << "分_收入汇总分析表" << QStringList{"票数"};
    QTest::newRow("同行汇总") << "分_同行汇总分析表" << QStringList{"托运次数", "总票数"};
    QTest::newRow("分点汇总") << "分_分点汇总表" << QStringList{"车次数", "总票数"};
    QTest::newRow("司机汇总") << "分_司机汇总分析表" << QStringList{"跑车次数", "总票数"};
    QTest::newRow("单车毛利") << "分_单车毛利分析" << QStringList{"总票数"};
}

void TstReport::analysisCountsPrintWhole()
{
    QFETCH(QString, report);
    QFETCH(QStringList, columns);
    // Sums come from the database as decimals.
    auto *m = makeModel(columns, {QVariantList(columns.size(), 3.0)}, this);
    Rpt::Report r;
    QString error;
    QVERIFY2(r.load(sourceDir() + QStringLiteral("/rep/分析/") + report + QStringLiteral(".rmf"), &error),
             qPrintable(error));
    r.setDataSource(1, m);
    const QString file = pdf(report);
    QVERIFY(r.printToPdf(file));
    QStringList numbers;
    // Collects every word that begins with 3, so a 3.0 or 3.00 would appear in the list and fail
    // the comparison.
    for (const PdfWord &w : pdfWords(file))
        if (w.text.startsWith(u'3'))
            numbers << w.text;
    // Each column once in the row and once in the footer.
    QCOMPARE(numbers, QStringList(columns.size() * 2, QStringLiteral("3")));
}

// A field that shrinks stays inside its box, on one line or on the lines
// the box holds when it wraps; one that fits keeps its size.
void TstReport::shrinkKeepsTextInItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("a mobile number in a narrow box") << "手机：13800000000" << 20.0 << 5.0 << false << true;
    QTest::newRow("an address on one line")
        << "地址：广东省深圳市福田区华强北街道华强北路1001号赛格广场35楼3501室" << 80.0 << 5.0 << false << true;
    QTest::newRow("a remark wrapped on two lines")
        << "备注：易碎物品轻拿轻放，到货后请先电话联系收货人，周末不送货，节假日顺延一天送达。" << 60.0 << 9.0 << true << true;
    QTest::newRow("a name that fits") << "发货人：张三" << 50.0 << 5.0 << false << false;
}

void TstReport::shrinkKeepsTextInItsBox()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, wrap);
    QFETCH(bool, shrinks);
    const QRectF box(20, 30, width, height); // on the paper: margins 10 plus the item's place
    // The bool indexes the array: printed[false] is without shrink and printed[true] is with it.
    QList<PdfWord> printed[2];
    for (bool shrink : {false, true}) {
        Rpt::Item it = textItem(box.x() - 10, box.y() - 10, width, height, text);
        it.font.size = 9;
        it.wrap = wrap;
        it.shrink = shrink;
        Rpt::Report r;
        r.setTemplate(basicTemplate({band(Rpt::BandType::Title, 40, {it})}));
        const QString file = pdf(QStringLiteral("shrink%1").arg(shrink));
        QVERIFY(r.printToPdf(file));
        printed[shrink] = pdfWords(file);
        QString all;
        for (const PdfWord &w : printed[shrink])
            all += w.text;
        // The concatenated words must equal the text without blanks, so shrinking never drops or
        // cuts characters.
        QCOMPARE(all, QString(text).remove(u' '));
    }
    auto inside = [&](const QList<PdfWord> &words) {
        // Allows 0.3 mm around the box for the word boxes pdftotext reports.
        for (const PdfWord &w : words)
            if (!box.adjusted(-0.3, -0.3, 0.3, 0.3).contains(w.box))
                return false;
        return true;
    };
    // With shrink, every word must lie inside the box.
    QVERIFY(inside(printed[1]));
    // Without shrink, words leave the box exactly when the row says shrinking is needed.
    QCOMPARE(inside(printed[0]), !shrinks);
    // A text that fits is printed as without the flag.
    if (!shrinks) {
        // When the text fits, shrink must print it the same way, box for box.
        QCOMPARE(printed[1].size(), printed[0].size());
        for (int i = 0; i < printed[0].size(); ++i)
            QCOMPARE(printed[1][i].box, printed[0][i].box);
    }
}

HENGTU_TEST_MAIN(TstReport)
#include "tst_report.moc"
