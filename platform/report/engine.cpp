/*
 * Turns a report template plus up to three item models and named variables into pages of drawing
 * operations, then previews, prints, exports or saves them. Report owns a ReportData; any change
 * of template, source or page setup marks it dirty, and the next pageCount, render or pageTexts
 * call lays it out again through Layouter, which places bands page by page into PageLayout
 * records. pageOps then turns each placed band's items into DrawOps, working out bracketed
 * expressions with Parser and Evaluator only at that point, so totals and page counts see the
 * finished layout. A prepared report skips layout and replays DrawOps read back from its own
 * binary file.
 */
#include "platform/report/engine.h"
#include "platform/report/modelcells.h"

#include "platform/os/routines.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QDataStream>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QSharedPointer>

#include <cmath>
#include <vector>

namespace Rpt {

// The layout types belong to ReportData, so they cannot be file-local.
namespace layout {

// Drawing unit: 1/100 mm, so fonts can take an integer pixel size without
// visible rounding and every device shows the same line breaks.
constexpr double kUnit = 100.0;

// A bound model plus a snapshot of its row count and header names, taken by refresh() before each
// layout; column lookups and row bounds use only this snapshot, so rows added later stay invisible
// until the next layout.
struct Source {
    QPointer<QAbstractItemModel> model;
    QHash<QString, int> cols; // lower-case header text -> column
    int rows = 0;

    void refresh()
    {
        cols.clear();
        rows = 0;
        if (!model)
            return;
        fetchAllRows(model); // a print needs every row
        rows = model->rowCount();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = model->headerData(c, Qt::Horizontal).toString().trimmed().toLower();
            // When two headers share a name once trimmed and lower-cased, the first column keeps
            // it; empty headers cannot be referenced at all.
            if (!name.isEmpty() && !cols.contains(name))
                cols.insert(name, c);
        }
    }
    // Names are matched in the same trimmed, lower-case form the headers were stored in, so
    // "Amount " and "amount" find the same column; -1 means unknown.
    int column(const QString &name) const { return cols.value(name.trimmed().toLower(), -1); }
    QVariant value(int row, int col) const
    {
        // A missing model, a row outside the snapshot (such as -1, the no-current-row marker) or
        // an unknown column gives an invalid QVariant, which later formats as empty text.
        if (!model || row < 0 || row >= rows || col < 0)
            return {};
        return cellValue(model, model->index(row, col));
    }
};

using Rows = QSharedPointer<const QVector<int>>;

// One band instance on a page: where it sits and which row of each source was current when it was
// placed, so its expressions can be worked out later in pageOps.
struct Placed {
    int band = -1;
    double y = 0; // mm from the paper's top
    // Indexed by source number 1..3; slot 0 is unused. -1 means that source had no current row.
    int row[4] = {-1, -1, -1, -1};
    int line = 0;        // 1-based position in its list
    int scopeSource = 0; // aggregates over source scopeSource use scope
    // Shared list of source rows that aggregates run over; null means the whole source.
    Rows scope;
    bool pageScope = false; // aggregates over the rows of the page
};

// One thing a page draws, in drawing units: what the preview shows, the
// printer prints and a prepared report keeps.
struct DrawOp {
    enum Kind : quint8 { Line, Box, Text };
    Kind kind = Text;
    QRectF rect;       // Box, Text; a Line runs from its top left to its bottom right
    double pen = 0;    // Line, Box
    QFont font;        // Text
    int flags = 0;     // Text: alignment and wrapping
    QString text;
};

// Everything placed on one page plus, per source, the rows whose first detail band landed on it;
// page headers and footers aggregate over those rows.
struct PageLayout {
    QVector<Placed> placed;
    QVector<int> rows[4];
};

} // namespace layout
using namespace layout;

namespace {

// How one source prints as a list, gathered from the template's bands by buildLists: its detail
// bands, whether it runs at top level or under each row of a master source, its header and footer
// bands and its group levels.
struct ListDef {
    int source = 0;
    bool top = false, sub = false;
    // For a sub list, a row is listed under a master row when its linkField value equals the
    // master's masterField value.
    int master = 1;
    QString masterField, linkField;
    QVector<int> details;
    int columnHeader = -1, listFooter = -1;
    QStringList groupCols;
    // Parallel to groupCols; -1 where a level has only a header or only a footer.
    QVector<int> groupHeaders, groupFooters;
    QVector<int> subs; // sources listed under each row
    // Link value to rows of this source, built once on first use by linkedRows.
    QHash<QString, QVector<int>> linkIndex;
    bool indexed = false;
};

// ---- expressions ----------------------------------------------------------

struct Node {
    // Num is a literal; Ref a field, variable or keyword with its source prefix split into src;
    // Call a function with its upper-cased name and arguments in kids; Neg negates kids[0]; Bin
    // applies op to kids[0] and kids[1].
    enum Kind { Num, Ref, Call, Neg, Bin } kind = Num;
    double num = 0;
    QString name;
    int src = 0;
    QChar op;
    std::vector<Node> kids;
};

bool isOpChar(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')' || c == u',';
}

class Parser
{
public:
    // Tokenizes up front: "SUM(2.qty)*1.1" becomes SUM, (, 2.qty, ), *, 1.1. A '.' is not an
    // operator, so decimals and source prefixes stay inside one word, while "a-b" splits into
    // three tokens.
    explicit Parser(const QString &s)
    {
        int i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
            } else if (isOpChar(c)) {
                toks.append(QString(c));
                ++i;
            } else {
                int j = i;
                while (j < s.size() && !s[j].isSpace() && !isOpChar(s[j]))
                    ++j;
                toks.append(s.mid(i, j - i));
                i = j;
            }
        }
    }

    // Succeeds only when every token is consumed; "1 2" parses the 1 and then fails on the
    // leftover token.
    bool parse(Node *out)
    {
        if (!expr(out))
            return false;
        return pos == toks.size();
    }

private:
    QStringList toks;
    int pos = 0;

    // The empty string returned past the end never equals an operator, so the operator loops stop
    // at the end of input.
    QString peek() const { return pos < toks.size() ? toks[pos] : QString(); }
    bool accept(const QString &t)
    {
        if (peek() == t) {
            ++pos;
            return true;
        }
        return false;
    }

    // Left-associative: "a - b - c" builds Bin(-, Bin(-, a, b), c). The tree so far is moved into
    // kids[0] before the right operand is parsed.
    bool expr(Node *out)
    {
        if (!term(out))
            return false;
        while (peek() == u"+" || peek() == u"-") {
            Node n;
            n.kind = Node::Bin;
            n.op = toks[pos++][0];
            n.kids.push_back(std::move(*out));
            n.kids.emplace_back();
            if (!term(&n.kids.back()))
                return false;
            *out = std::move(n);
        }
        return true;
    }
    // Same shape as expr one precedence level down, so "1+2*3" groups as 1+(2*3).
    bool term(Node *out)
    {
        if (!factor(out))
            return false;
        while (peek() == u"*" || peek() == u"/") {
            Node n;
            n.kind = Node::Bin;
            n.op = toks[pos++][0];
            n.kids.push_back(std::move(*out));
            n.kids.emplace_back();
            if (!factor(&n.kids.back()))
                return false;
            *out = std::move(n);
        }
        return true;
    }
    bool factor(Node *out)
    {
        if (pos >= toks.size())
            return false;
        // Unary minus recurses into factor, so "--x" and "-(a+b)" both parse.
        if (accept(QStringLiteral("-"))) {
            out->kind = Node::Neg;
            out->kids.emplace_back();
            return factor(&out->kids.back());
        }
        if (accept(QStringLiteral("("))) {
            if (!expr(out))
                return false;
            return accept(QStringLiteral(")"));
        }
        const QString t = toks[pos];
        // An operator where an operand is needed, such as "*" right after "(" or ")" right after
        // an operator, fails the parse.
        if (isOpChar(t[0]))
            return false;
        ++pos;
        if (accept(QStringLiteral("("))) {
            out->kind = Node::Call;
            out->name = t.toUpper();
            if (accept(QStringLiteral(")")))
                return true;
            do {
                out->kids.emplace_back();
                if (!expr(&out->kids.back()))
                    return false;
            } while (accept(QStringLiteral(",")));
            return accept(QStringLiteral(")"));
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok) {
            out->kind = Node::Num;
            out->num = v;
            return true;
        }
        out->kind = Node::Ref;
        splitRef(t, &out->src, &out->name);
        return true;
    }

public:
    // "2.金额" names column 金额 of source 2.
    static void splitRef(const QString &t, int *src, QString *name)
    {
        // Only one digit 1-3, then '.', then at least one more character makes a prefix; "4.x",
        // "1." and "12.x" are whole names looked up with source 0.
        if (t.size() > 2 && t[1] == u'.' && t[0] >= u'1' && t[0] <= u'3') {
            *src = t[0].unicode() - u'0';
            *name = t.mid(2);
        } else {
            *src = 0;
            *name = t;
        }
    }
};

// Puts a comma before each digit whose distance from the end is a multiple of three: "1234567"
// becomes "1,234,567". Expects digits only, with no sign.
QString groupDigits(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// A format made only of 0, #, comma and dot is a number pattern; only the digit count after the
// dot and whether a comma appears matter. 1234.5 with "#,##0.00" gives "1234.50", then "1,234.50".
// Any other format is ignored for numbers.
QString formatNumber(double v, const QString &fmt)
{
    const bool numberFormat = !fmt.isEmpty()
        && std::all_of(fmt.begin(), fmt.end(), [](QChar c) {
               return c == u'0' || c == u'#' || c == u',' || c == u'.';
           });
    QString s;
    if (numberFormat) {
        const int dot = fmt.indexOf(u'.');
        const int decimals = dot < 0 ? 0 : int(fmt.size() - dot - 1);
        s = QString::number(v, 'f', decimals);
        // Rounding a small negative such as -0.004 to two places yields "-0.00"; the sign is
        // dropped so it shows as "0.00".
        if (s == QLatin1String("-0") || (s.startsWith(u'-') && s.toDouble() == 0))
            s.remove(0, 1);
        if (fmt.contains(u',')) {
            const bool neg = s.startsWith(u'-');
            QString body = neg ? s.mid(1) : s;
            const int d = body.indexOf(u'.');
            const QString whole = d < 0 ? body : body.left(d);
            body = groupDigits(whole) + (d < 0 ? QString() : body.mid(d));
            s = neg ? QStringLiteral("-") + body : body;
        }
        return s;
    }
    // Without a number pattern, whole values print with no decimals; the 1e15 bound keeps the
    // qint64 conversion in range.
    if (std::abs(v) < 1e15 && v == std::floor(v))
        return QString::number(qint64(v));
    // Six places hide the binary leftovers of sums such as 0.1 + 0.2.
    s = QString::number(v, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// A count of rows, a line or a page number: always a whole number, so an
// item's format for its amounts ("0.00") does not give it decimals.
bool isCount(const Node &n)
{
    if (n.kind == Node::Call)
        return n.name == u"COUNT";
    // A source prefix always means a column, even one named COUNT or PAGE.
    if (n.kind != Node::Ref || n.src)
        return false;
    const QString u = n.name.toUpper();
    return u == u"COUNT" || u == u"LINE" || u == u"PAGE" || u == u"PAGES";
}

// Dates and times use the format as a Qt date pattern or fixed defaults; numbers go through
// formatNumber; anything else uses its string form. Invalid or null gives empty text.
QString formatValue(const QVariant &v, const QString &fmt)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(fmt.isEmpty() ? QStringLiteral("yyyy-MM-dd") : fmt);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(fmt.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : fmt);
    case QMetaType::QTime:
        return v.toTime().toString(fmt.isEmpty() ? QStringLiteral("HH:mm:ss") : fmt);
    default:
        break;
    }
    if (isNumericValue(v))
        return formatNumber(v.toDouble(), fmt);
    return v.toString();
}

} // namespace

// ---- report data ------------------------------------------------------------

struct ReportData {
    Template t;
    // True once a template is loaded or set; layout yields no pages while false.
    bool loaded = false;
    QString file;
    // Indexed 1..3 like the public source numbers; src[0] is never bound or refreshed, so field
    // lookups with source 0 always fail and fall through.
    Source src[4];
    QHash<QString, QVariant> vars; // lower-case name
    // Set by every change that affects layout; cleared at the start of layout().
    bool dirty = true;
    QVector<PageLayout> pages;
    // A prepared report loaded from a file: its pages as recorded.
    bool prepared = false;
    QVector<QVector<DrawOp>> recorded;

    // Called by every public reader of pages, so layout runs lazily and at most once per change.
    void ensureLayout()
    {
        if (dirty)
            layout();
    }
    void layout();
    int pageCount() const { return prepared ? int(recorded.size()) : int(pages.size()); }
    // What a page draws, in drawing units: the recorded page, or the laid-out
    // one with its expressions worked out.
    QVector<DrawOp> pageOps(int page) const;
    QString evalText(const QString &text, const QString &fmt, const PageLayout &pg, int pageNo,
                     const Placed &pl) const;
};

namespace {

// Works out the brackets of one placed band. Plain references read the row current when the band
// was placed (pl.row); aggregates point over[s] at each scope row in turn and evaluate their
// argument again for each.
class Evaluator
{
public:
    Evaluator(const ReportData &d, const PageLayout &pg, int pageNo, const Placed &pl, int bandSource)
        : d(d), pg(pg), pageNo(pageNo), pl(pl), bandSource(bandSource)
    {
    }

    // A whole bracket that names a field or variable wins over parsing, so
    // column names holding '-' or '/' still work.
    bool plainName(const QString &s, QVariant *out) const
    {
        int src;
        QString name;
        Parser::splitRef(s.trimmed(), &src, &name);
        return lookup(src, name, out);
    }

    QVariant eval(const Node &n)
    {
        switch (n.kind) {
        case Node::Num:
            return n.num;
        case Node::Neg: {
            const QVariant v = eval(n.kids[0]);
            return v.isValid() ? QVariant(-v.toDouble()) : QVariant();
        }
        case Node::Bin: {
            const double a = eval(n.kids[0]).toDouble();
            const double b = eval(n.kids[1]).toDouble();
            switch (n.op.unicode()) {
            case u'+': return a + b;
            case u'-': return a - b;
            case u'*': return a * b;
            default: return b == 0 ? QVariant() : QVariant(a / b);
            }
        }
        case Node::Ref:
            return ref(n);
        case Node::Call:
            return call(n);
        }
        return {};
    }

private:
    const ReportData &d;
    const PageLayout &pg;
    int pageNo;
    const Placed &pl;
    int bandSource;
    int over[4] = {-1, -1, -1, -1}; // row of a source while aggregating

    int rowOf(int s) const { return over[s] >= 0 ? over[s] : pl.row[s]; }

    bool field(int s, const QString &name, QVariant *out) const
    {
        const int c = d.src[s].column(name);
        if (c < 0)
            return false;
        *out = d.src[s].value(rowOf(s), c);
        return true;
    }

    // Search order for an unprefixed name: the band's source, then variables, then sources 1-3 in
    // turn. In a band of source 2, "[name]" tries source 2's columns, then a variable called name,
    // then source 1, then source 3. A prefixed name checks only its own source.
    bool lookup(int src, const QString &name, QVariant *out) const
    {
        if (src)
            return field(src, name, out);
        if (field(bandSource, name, out))
            return true;
        const auto it = d.vars.constFind(name.trimmed().toLower());
        if (it != d.vars.constEnd()) {
            *out = *it;
            return true;
        }
        for (int s = 1; s <= 3; ++s)
            if (s != bandSource && field(s, name, out))
                return true;
        return false;
    }

    // PAGE is 1-based; PAGES is the total laid-out page count, known because pageOps runs after
    // the whole layout; DATE and TIME are the clock at evaluation, as text.
    QVariant ref(const Node &n) const
    {
        if (!n.src) {
            const QString u = n.name.toUpper();
            if (u == u"PAGE")
                return pageNo + 1;
            if (u == u"PAGES")
                return int(d.pages.size());
            if (u == u"DATE")
                return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            if (u == u"TIME")
                return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
            if (u == u"LINE")
                return pl.line;
            // COUNT counts the rows in the band's scope for its own source, without reading any
            // field.
            if (u == u"COUNT")
                return int(scopeRows(bandSource).size());
        }
        QVariant v;
        lookup(n.src, n.name, &v);
        return v;
    }

    // Source of the first column the expression names; the band's otherwise.
    int sourceOf(const Node &n) const
    {
        if (n.kind == Node::Ref) {
            if (n.src)
                return n.src;
            if (d.src[bandSource].column(n.name) >= 0)
                return bandSource;
            for (int s = 1; s <= 3; ++s)
                if (d.src[s].column(n.name) >= 0)
                    return s;
        }
        // Children are searched left to right, so in "SUM(a*2.b)" the source of a decides which
        // rows are iterated, while 2.b keeps reading the row source 2 had when the band was
        // placed.
        for (const Node &k : n.kids) {
            const int s = sourceOf(k);
            if (s)
                return s;
        }
        return 0;
    }

    // Page headers and footers use the rows listed on their page; a band whose scope belongs to
    // source s uses that scope (its group, list or linked rows); any other source contributes all
    // its rows.
    QVector<int> scopeRows(int s) const
    {
        if (pl.pageScope)
            return pg.rows[s];
        if (pl.scopeSource == s && pl.scope)
            return *pl.scope;
        QVector<int> all(d.src[s].rows);
        for (int i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    }

    QVariant call(const Node &n)
    {
        const QString &f = n.name;
        // Passes the number of its single argument to AmountToChineseCapitals; any other argument
        // count gives an invalid value.
        if (f == u"CAPITALS" || f == u"DAXIE" || f == u"大写") {
            if (n.kids.size() != 1)
                return {};
            return AmountToChineseCapitals(eval(n.kids[0]).toDouble());
        }
        const bool agg = f == u"SUM" || f == u"AVG" || f == u"MIN" || f == u"MAX" || f == u"COUNT";
        // Unknown functions and aggregates with two or more arguments give an invalid value, shown
        // as empty.
        if (!agg || n.kids.size() > 1)
            return {};
        if (f == u"COUNT" && n.kids.empty())
            return int(scopeRows(bandSource).size());
        const Node &arg = n.kids[0];
        // COUNT(1) to COUNT(3) count that source's scope without evaluating anything.
        if (f == u"COUNT" && arg.kind == Node::Num && arg.num >= 1 && arg.num <= 3)
            return int(scopeRows(int(arg.num)).size());
        int s = sourceOf(arg);
        if (!s)
            s = bandSource;
        const QVector<int> rows = scopeRows(s);
        // Saved and restored so an aggregate nested in another's argument over the same source
        // leaves the outer loop's row in place.
        const int saved = over[s];
        double acc = 0;
        int count = 0;
        for (int r : rows) {
            over[s] = r;
            const QVariant v = eval(arg);
            // Invalid, null and empty-string values are skipped, so they neither count nor pull
            // MIN to 0: AVG over 2, empty, 4 is 3.
            if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            const double x = v.toDouble();
            // The first counted value seeds MIN and MAX; seeding with 0 would make MIN of
            // all-positive values 0.
            if (count == 0)
                acc = (f == u"MIN" || f == u"MAX") ? x : 0;
            if (f == u"SUM" || f == u"AVG")
                acc += x;
            else if (f == u"MIN")
                acc = std::min(acc, x);
            else if (f == u"MAX")
                acc = std::max(acc, x);
            ++count;
        }
        over[s] = saved;
        if (f == u"COUNT")
            return count;
        if (f == u"AVG")
            return count ? acc / count : 0.0;
        // With nothing counted, SUM gives 0 and AVG 0.0, but MIN and MAX give empty.
        if ((f == u"MIN" || f == u"MAX") && count == 0)
            return {};
        return acc;
    }
};

} // namespace

// Each [..] is replaced left to right and text between brackets is copied unchanged. Brackets do
// not nest: the first ']' after a '[' closes it, and an unclosed '[' copies the rest as typed.
// "[amount|#,##0.00]" reads amount and formats it with the pattern after the bar instead of the
// item's format.
QString ReportData::evalText(const QString &text, const QString &fmt, const PageLayout &pg, int pageNo,
                               const Placed &pl) const
{
    if (!text.contains(u'['))
        return text;
    const int bandSource = t.bands[pl.band].source;
    Evaluator ev(*this, pg, pageNo, pl, bandSource);
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(u'[', i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const int close = text.indexOf(u']', open + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        QString inner = text.mid(open + 1, close - open - 1);
        QString itemFmt = fmt;
        // lastIndexOf, so the format is whatever follows the last bar in the bracket.
        const int bar = inner.lastIndexOf(u'|');
        if (bar >= 0) {
            itemFmt = inner.mid(bar + 1).trimmed();
            inner = inner.left(bar);
        }
        QVariant v;
        Node root;
        if (ev.plainName(inner, &v)) {
            out += formatValue(v, itemFmt);
        } else if (Parser(inner).parse(&root)) {
            // Only a format in the bracket itself gives a count decimals.
            out += formatValue(ev.eval(root), bar < 0 && isCount(root) ? QString() : itemFmt);
        } else {
            out += text.mid(open, close - open + 1); // shown as typed so the designer spots it
        }
        i = close + 1;
    }
    return out;
}

namespace {

// Lays the template out once: titles on the first page, page headers on every page, each top-level
// list with its groups and linked sub lists, then summary bands, with page footers and overlays
// added as each page closes. y is the cursor in mm from the paper's top; limit is where page
// footers begin.
class Layouter
{
public:
    Layouter(ReportData &d) : d(d), t(d.t) {}

    QVector<PageLayout> run()
    {
        buildLists();
        pageH = t.page.pageHeight();
        double footH = 0;
        for (int b : pageFooters)
            footH += t.bands[b].height;
        // E.g. a 297 mm page with a 10 mm bottom margin and 8 mm of page footers stops content at
        // 279 mm.
        limit = pageH - t.page.bottom - footH;
        // Every source starts on its first row, so bands placed before any list, such as titles
        // and page headers, read row 0; an empty source gets -1.
        for (int s = 1; s <= 3; ++s)
            cur[s] = d.src[s].rows > 0 ? 0 : -1;

        newPage();
        // Sub lists print only from within their master's rows; topOrder holds top-level sources
        // in the order of their first detail band.
        for (int s : topOrder)
            if (!lists[s].sub)
                runList(lists[s], allRows(s), 0);
        // Summaries carry no scope, so their aggregates cover every row of each source.
        for (int b : summaries)
            place(b, 0, Rows(), 0);
        endPage();
        return pages;
    }

private:
    ReportData &d;
    const Template &t;
    ListDef lists[4];
    QVector<int> topOrder, titles, pageHeaders, pageFooters, summaries, overlays;
    QVector<PageLayout> pages;
    double pageH = 0, limit = 0, y = 0;
    int cur[4] = {-1, -1, -1, -1};
    // fresh: the page holds only its headers so far; pendingBreak: a breakAfter band asked that
    // the next band start a new page; first: titles are not yet placed.
    bool fresh = true, pendingBreak = false, first = true;
    // A column header repeated at the top of each new page while its list is still running.
    struct Active {
        int band, source;
        Rows scope;
    };
    QVector<Active> active;

    double h(int band) const { return t.bands[band].height; }

    // Sorts bands by type and source. Only the first column header and list footer of a source
    // count; group bands pair by column name ignoring case, levels numbered in order of first
    // appearance with level 0 outermost.
    void buildLists()
    {
        for (int s = 1; s <= 3; ++s)
            lists[s].source = s;
        for (int i = 0; i < t.bands.size(); ++i) {
            const Band &b = t.bands[i];
            ListDef &L = lists[b.source];
            switch (b.type) {
            case BandType::Title: titles.append(i); break;
            case BandType::PageHeader: pageHeaders.append(i); break;
            case BandType::PageFooter: pageFooters.append(i); break;
            case BandType::Summary: summaries.append(i); break;
            case BandType::Overlay: overlays.append(i); break;
            case BandType::ColumnHeader:
                if (L.columnHeader < 0)
                    L.columnHeader = i;
                break;
            case BandType::ListFooter:
                if (L.listFooter < 0)
                    L.listFooter = i;
                break;
            case BandType::GroupHeader:
            case BandType::GroupFooter: {
                int level = -1;
                for (int g = 0; g < L.groupCols.size(); ++g)
                    if (L.groupCols[g].compare(b.group, Qt::CaseInsensitive) == 0)
                        level = g;
                if (level < 0) {
                    L.groupCols.append(b.group);
                    L.groupHeaders.append(-1);
                    L.groupFooters.append(-1);
                    level = int(L.groupCols.size()) - 1;
                }
                (b.type == BandType::GroupHeader ? L.groupHeaders : L.groupFooters)[level] = i;
                break;
            }
            case BandType::Detail:
                L.details.append(i);
                if (!L.top && !L.sub)
                    topOrder.append(b.source);
                L.top = true;
                break;
            case BandType::SubDetail:
                L.details.append(i);
                if (b.master == b.source) { // no row hangs under itself
                    if (!L.top && !L.sub)
                        topOrder.append(b.source);
                    L.top = true;
                    break;
                }
                // Only the first sub detail band of a source fixes its master and link fields. A
                // source that also has a plain detail band is then both top and sub, and run()
                // skips it at top level.
                if (!L.sub) {
                    L.sub = true;
                    L.master = b.master;
                    L.masterField = b.masterField;
                    L.linkField = b.linkField;
                    lists[b.master].subs.append(b.source);
                }
                break;
            }
        }
    }

    Rows allRows(int s) const
    {
        QVector<int> v(d.src[s].rows);
        for (int i = 0; i < v.size(); ++i)
            v[i] = i;
        return Rows::create(std::move(v));
    }

    // Rows of the sub source whose link field, compared as text, equals the master row's field. An
    // empty name or a column not found lists every sub row under each master row; a master value
    // with no match gives an empty list, which runList prints nothing for.
    Rows linkedRows(ListDef &L, int masterRow)
    {
        const Source &S = d.src[L.source];
        const Source &M = d.src[L.master];
        const int sc = S.column(L.linkField), mc = M.column(L.masterField);
        if (L.linkField.isEmpty() || L.masterField.isEmpty() || sc < 0 || mc < 0)
            return allRows(L.source);
        // The index lives in ListDef, which belongs to this Layouter, so it is rebuilt on each
        // layout.
        if (!L.indexed) {
            for (int r = 0; r < S.rows; ++r)
                L.linkIndex[S.value(r, sc).toString()].append(r);
            L.indexed = true;
        }
        return Rows::create(L.linkIndex.value(M.value(masterRow, mc).toString()));
    }

    // Snapshots the current row of every source, so later expressions read the rows as they were
    // when this band was placed.
    Placed make(int band, int scopeSource, const Rows &scope, int line) const
    {
        Placed p;
        p.band = band;
        for (int s = 1; s <= 3; ++s)
            p.row[s] = cur[s];
        p.scopeSource = scopeSource;
        p.scope = scope;
        p.line = line;
        return p;
    }

    // Titles go only on the first page, and their breakAfter is deferred so the break comes after
    // all titles. Page headers get page scope; then each running list's column header is repeated
    // with its list's rows as scope.
    void newPage()
    {
        pages.append(PageLayout());
        y = t.page.top;
        if (first) {
            for (int b : titles) {
                Placed p = make(b, 0, Rows(), 0);
                p.y = y;
                y += h(b);
                pages.last().placed.append(p);
                if (t.bands[b].breakAfter)
                    pendingBreak = true;
            }
            first = false;
        }
        for (int b : pageHeaders) {
            Placed p = make(b, 0, Rows(), 0);
            p.pageScope = true;
            p.y = y;
            y += h(b);
            pages.last().placed.append(p);
        }
        for (const Active &a : active) {
            Placed p = make(a.band, a.source, a.scope, 0);
            p.y = y;
            y += h(a.band);
            pages.last().placed.append(p);
        }
        // fresh stays true after headers, so ensure() never breaks again on a page holding only
        // headers and repeated column headers.
        fresh = true;
    }

    void endPage()
    {
        // Footers stack downward from limit, so their total height ends exactly at the bottom
        // margin.
        double fy = limit;
        for (int b : pageFooters) {
            Placed p = make(b, 0, Rows(), 0);
            p.pageScope = true;
            p.y = fy;
            fy += h(b);
            pages.last().placed.append(p);
        }
        for (int b : overlays) {
            Placed p = make(b, 0, Rows(), 0);
            p.pageScope = true;
            pages.last().placed.prepend(p); // drawn first, under the bands
        }
    }

    void breakPage()
    {
        endPage();
        newPage();
    }

    // Room for height more millimetres, on a new page if need be. A fresh page
    // takes a band even when it is too tall, so layout always ends.
    void ensure(double height)
    {
        // A pending break is dropped on a fresh page, so a breakAfter band followed by a
        // breakBefore band gives one page break, not two.
        if (pendingBreak && !fresh)
            breakPage();
        pendingBreak = false;
        // The 1e-6 mm tolerance keeps a band that exactly fills up to the limit on the page
        // despite float sums.
        if (y + height > limit + 1e-6 && !fresh)
            breakPage();
    }

    void place(int band, int scopeSource, const Rows &scope, int line)
    {
        const Band &b = t.bands[band];
        if (b.breakBefore && !fresh)
            breakPage();
        ensure(b.height);
        Placed p = make(band, scopeSource, scope, line);
        p.y = y;
        y += b.height;
        pages.last().placed.append(p);
        fresh = false;
        if (b.breakAfter)
            pendingBreak = true;
    }

    // Prints one list over rows: the column header, then for each row its opening group headers,
    // detail bands, sub lists and closing group footers, then the list footer. Lists nested deeper
    // than three levels print nothing.
    void runList(ListDef &L, const Rows &rows, int depth)
    {
        const int s = L.source;
        const Source &S = d.src[s];
        const int n = int(rows->size());
        // A master row without lines prints none of the lines' bands.
        if (L.details.isEmpty() || depth > 3 || (depth > 0 && n == 0))
            return;
        double detailH = 0;
        for (int b : L.details)
            detailH += h(b);
        if (n > 0)
            cur[s] = rows->at(0);
        if (L.columnHeader >= 0) {
            // The header asks for room for one detail row too, so it is not left alone at the
            // bottom of a page.
            ensure(h(L.columnHeader) + (n ? detailH : 0));
            place(L.columnHeader, s, rows, 0);
            active.append({L.columnHeader, s, rows});
        }

        const int G = int(L.groupCols.size());
        QVector<int> gcol(G);
        for (int g = 0; g < G; ++g)
            gcol[g] = S.column(L.groupCols[g]);
        // Group keys are compared as text.
        auto key = [&](int i, int g) { return S.value(rows->at(i), gcol[g]).toString(); };
        // A group at level g starts where any key of levels 0..g changes.
        auto startsAt = [&](int i, int g) {
            if (i == 0)
                return true;
            for (int k = 0; k <= g; ++k)
                if (key(i, k) != key(i - 1, k))
                    return true;
            return false;
        };
        QVector<Rows> groupScope(G);

        for (int i = 0; i < n; ++i) {
            const int r = rows->at(i);
            cur[s] = r;
            for (int g = 0; g < G; ++g) {
                if (!startsAt(i, g))
                    continue;
                // A group's scope runs from i to the next row where this level or an outer one
                // starts: keys A, A, B at level 0 give scopes of rows 0-1 and row 2.
                int j = i + 1;
                while (j < n && !startsAt(j, g))
                    ++j;
                groupScope[g] = Rows::create(rows->mid(i, j - i));
                if (L.groupHeaders[g] >= 0) {
                    // Same keep-with-next rule as the column header: a group header needs room for
                    // one detail row.
                    ensure(h(L.groupHeaders[g]) + detailH);
                    place(L.groupHeaders[g], s, groupScope[g], 0);
                }
            }
            // All detail bands of a row are kept together on one page.
            ensure(detailH);
            for (int k = 0; k < L.details.size(); ++k) {
                place(L.details[k], s, rows, i + 1);
                // Only the first detail band records the row on its page, so page totals count
                // each row once.
                if (k == 0)
                    pages.last().rows[s].append(r);
            }
            // cur[s] stays at r while sub lists run, so their bands can still read this row's
            // fields.
            for (int sub : L.subs)
                runList(lists[sub], linkedRows(lists[sub], r), depth + 1);
            for (int g = G - 1; g >= 0; --g) {
                // Footers close from the innermost level out; level g closes at the list's last
                // row or where the next row starts a new group at g or any outer level.
                const bool ends = i == n - 1 || startsAt(i + 1, g);
                if (ends && L.groupFooters[g] >= 0)
                    place(L.groupFooters[g], s, groupScope[g], 0);
            }
        }
        // The repeated header is dropped before the list footer, so a footer that breaks to a new
        // page is not preceded by it.
        if (L.columnHeader >= 0)
            active.removeLast();
        if (L.listFooter >= 0)
            place(L.listFooter, s, rows, 0);
    }
};

// Converts points to drawing units: 1 pt is 25.4/72 mm, times 100, so 10 pt gives pixel size 353.
// An empty family or non-positive size falls back to the template font; bold is either's, italic
// and underline only the item's. No hinting keeps glyph widths alike on screen and paper.
QFont itemFont(const Item &it, const Font &base)
{
    QFont f(it.font.family.isEmpty() ? base.family : it.font.family);
    const double pt = it.font.size > 0 ? it.font.size : base.size;
    f.setPixelSize(std::max(1, int(std::lround(pt * 25.4 / 72.0 * kUnit))));
    f.setBold(it.font.bold || base.bold);
    f.setItalic(it.font.italic);
    f.setUnderline(it.font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Shrinking stops at this size; smaller print is not read on a form.
constexpr double kShrinkFloorPt = 4.0;

// The largest size, down to the floor, at which the text fits its box (on
// as many lines as the box holds when it wraps). Clipped if even that fails.
QFont fittedFont(QFont f, const QRectF &box, int flags, const QString &text)
{
    // Measures with the box's own flags, so wrapped text is measured on as many lines as it takes.
    auto fits = [&](int px) {
        f.setPixelSize(px);
        const QRectF need = QFontMetricsF(f).boundingRect(box, flags, text);
        return need.width() <= box.width() && need.height() <= box.height();
    };
    const int full = f.pixelSize();
    // 4 pt is 141 units (4 × 25.4 / 72 × 100 = 141.1), and the floor never exceeds the full size.
    const int floor = std::min(full, std::max(1, int(std::lround(kShrinkFloorPt * 25.4 / 72.0 * kUnit))));
    if (fits(full))
        return f;
    // Binary search for the largest fitting size from the floor to full - 1: with full 353 and
    // floor 141 the first try is 246. If none fits, best stays at the floor.
    int lo = floor, hi = full - 1, best = floor;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    f.setPixelSize(best);
    return f;
}

} // namespace

void ReportData::layout()
{
    // Cleared first, so an unloaded report also counts as laid out, with no pages, until something
    // marks it dirty again.
    dirty = false;
    if (prepared)
        return; // recorded pages are never laid out again
    pages.clear();
    if (!loaded)
        return;
    // Sources are re-read on every layout, so the snapshot matches the models as they are now.
    for (int s = 1; s <= 3; ++s)
        src[s].refresh();
    pages = Layouter(*this).run();
}

// Items are offset by the left margin and the band's y, all in mm times kUnit. Overlays use 0 for
// the margin and keep y 0, so they measure from the paper's top-left corner. Lines and boxes
// ignore text; other items draw their chosen frame sides, then their evaluated text.
QVector<DrawOp> ReportData::pageOps(int page) const
{
    if (prepared)
        return recorded.value(page);
    QVector<DrawOp> ops;
    const PageLayout &pg = pages[page];
    for (const Placed &pl : pg.placed) {
        const Band &b = t.bands[pl.band];
        const double ox = b.type == BandType::Overlay ? 0 : t.page.left;
        const double oy = pl.y;
        for (const Item &it : b.items) {
            const QRectF r((ox + it.x) * kUnit, (oy + it.y) * kUnit, it.w * kUnit, it.h * kUnit);
            // Pens are at least 0.05 mm, so a zero line width still draws a hairline of 5 units.
            const double pen = std::max(0.05, it.lineWidth) * kUnit;
            auto line = [&](const QPointF &a, const QPointF &z) {
                ops.append({DrawOp::Line, QRectF(a, z), pen, {}, 0, {}});
            };
            if (it.type == ItemType::Line) {
                // A line runs from the item's top left to its bottom right; a height of 0 makes it
                // horizontal.
                line(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
                continue;
            }
            if (it.type == ItemType::Box) {
                ops.append({DrawOp::Box, r, pen, {}, 0, {}});
                continue;
            }
            if (it.frame & FrameLeft)
                line(r.topLeft(), r.bottomLeft());
            if (it.frame & FrameTop)
                line(r.topLeft(), r.topRight());
            if (it.frame & FrameRight)
                line(r.topRight(), r.bottomRight());
            if (it.frame & FrameBottom)
                line(r.bottomLeft(), r.bottomRight());
            const QString text = evalText(it.text, it.format, pg, page, pl);
            // Frames are already added, so an empty framed cell still draws its borders.
            if (text.isEmpty())
                continue;
            // Half a millimetre keeps text off framed cell borders.
            const double pad = it.w > 2 ? 0.5 * kUnit : 0;
            int flags = it.align;
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            const QRectF box = r.adjusted(pad, 0, -pad, 0);
            QFont font = itemFont(it, t.font);
            if (it.shrink)
                font = fittedFont(font, box, flags, text);
            ops.append({DrawOp::Text, box, 0, font, flags, text});
        }
    }
    return ops;
}

namespace {
// Draws everything in black on a painter already scaled to drawing units. Square caps stretch each
// line half a pen width past its ends, so frame sides meet at corners.
void drawOps(QPainter *p, const QVector<DrawOp> &ops)
{
    for (const DrawOp &op : ops) {
        if (op.kind == DrawOp::Text) {
            p->setFont(op.font);
            p->setPen(Qt::black);
            p->drawText(op.rect, op.flags, op.text);
            continue;
        }
        QPen pen(Qt::black, op.pen);
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        if (op.kind == DrawOp::Line)
            p->drawLine(op.rect.topLeft(), op.rect.bottomRight());
        else
            p->drawRect(op.rect);
    }
}
} // namespace

namespace layout {
// The prepared-report file's form of a drawing.
QDataStream &operator<<(QDataStream &out, const DrawOp &op)
{
    // Text ops also store font, flags and text; other kinds store only kind, rect and pen.
    // operator>> reads them back in the same order.
    out << quint8(op.kind) << op.rect << op.pen;
    if (op.kind == DrawOp::Text)
        out << op.font << qint32(op.flags) << op.text;
    return out;
}

QDataStream &operator>>(QDataStream &in, DrawOp &op)
{
    quint8 kind = 0;
    in >> kind >> op.rect >> op.pen;
    // A kind byte beyond Text marks the stream corrupt, which loadPrepared turns into its error.
    if (kind > DrawOp::Text) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    op.kind = DrawOp::Kind(kind);
    if (op.kind == DrawOp::Text) {
        qint32 flags = 0;
        in >> op.font >> flags >> op.text;
        op.flags = flags;
    }
    return in;
}
} // namespace layout

// ---- Report -------------------------------------------------------------------

Report::Report() : d(std::make_unique<ReportData>()) {}
Report::~Report() = default;

// clear() runs first, so a failed load leaves an empty report that still remembers the file name.
// The template replaces the old one only after fromJson succeeds.
bool Report::load(const QString &file, QString *error)
{
    clear();
    d->file = file;
    QFile f(file);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("报表模板文件不存在：%1").arg(file);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取报表模板文件：%1（%2）").arg(file, f.errorString());
        return false;
    }
    Template t;
    QString why;
    if (!t.fromJson(f.readAll(), &why)) {
        if (error)
            *error = QStringLiteral("报表模板文件有误：%1\n%2").arg(file, why);
        return false;
    }
    d->t = t;
    d->loaded = true;
    d->dirty = true;
    return true;
}

bool Report::save(const QString &file, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the previous template file.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(d->t.toJson()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法保存报表模板文件：%1（%2）").arg(file, f.errorString());
        return false;
    }
    return true;
}

void Report::clear()
{
    // Keeps the file name, bound sources and variables; only the template and any pages go.
    d->t = Template();
    d->loaded = false;
    d->dirty = true;
    d->pages.clear();
    d->prepared = false;
    d->recorded.clear();
}

bool Report::isEmpty() const { return !d->loaded; }
QString Report::fileName() const { return d->file; }
void Report::setFileName(const QString &file) { d->file = file; }
const Template &Report::tmpl() const { return d->t; }

// Leaves file name, sources and variables alone; a prepared report stops being prepared and is
// laid out from this template on next use.
void Report::setTemplate(const Template &t)
{
    d->t = t;
    d->loaded = true;
    d->dirty = true;
    d->prepared = false;
    d->recorded.clear();
}

void Report::setDataSource(int n, QAbstractItemModel *model)
{
    if (n < 1 || n > 3)
        return;
    // Held in a QPointer: if the model is destroyed, the source reads as empty at the next layout.
    d->src[n].model = model;
    d->dirty = true;
}

QAbstractItemModel *Report::dataSource(int n) const
{
    return n >= 1 && n <= 3 ? d->src[n].model.data() : nullptr;
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Stored in the trimmed, lower-case form Evaluator looks up. Variables are read when pages are
    // drawn, not during layout, so this leaves dirty alone.
    d->vars.insert(name.trimmed().toLower(), value);
}

QVariant Report::variable(const QString &name) const { return d->vars.value(name.trimmed().toLower()); }
void Report::clearVariables() { d->vars.clear(); }

// Shares the other report's models and copies its variables, leaving this report's template in
// place.
void Report::copyBindings(const Report &other)
{
    for (int s = 1; s <= 3; ++s)
        d->src[s].model = other.d->src[s].model;
    d->vars = other.d->vars;
    d->dirty = true;
}

// Lays out now even when nothing changed.
void Report::prepare() { d->layout(); }

int Report::pageCount()
{
    d->ensureLayout();
    return d->pageCount();
}

QSizeF Report::pageSizeMm() const { return QSizeF(d->t.page.pageWidth(), d->t.page.pageHeight()); }

// Maps the whole page, in drawing units, onto target, scaling each axis on its own; a page out of
// range draws nothing.
void Report::render(QPainter *painter, int page, const QRectF &target)
{
    d->ensureLayout();
    if (page < 0 || page >= d->pageCount())
        return;
    const QSizeF mm = pageSizeMm();
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(target.width() / (mm.width() * kUnit), target.height() / (mm.height() * kUnit));
    drawOps(painter, d->pageOps(page));
    painter->restore();
}

namespace {
QPageSize pageSizeOf(const PageSetup &pg)
{
    // The size is always given short side first; orientationOf carries the turn.
    return QPageSize(QSizeF(std::min(pg.width, pg.height), std::max(pg.width, pg.height)),
                     QPageSize::Millimeter);
}
QPageLayout::Orientation orientationOf(const PageSetup &pg)
{
    // A custom paper wider than tall is landscape too.
    return (pg.pageWidth() > pg.pageHeight()) ? QPageLayout::Landscape : QPageLayout::Portrait;
}
} // namespace

bool Report::printToPdf(const QString &file, QString *error)
{
    if (pageCount() == 0) {
        if (error)
            *error = QStringLiteral("没有可打印的报表");
        return false;
    }
    // Zero margins, and each page is stretched over the writer's full width and height.
    QPdfWriter w(file);
    w.setPageSize(pageSizeOf(d->t.page));
    w.setPageOrientation(orientationOf(d->t.page));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(d->t.name.isEmpty() ? QFileInfo(d->file).completeBaseName() : d->t.name);
    w.setCreator(QStringLiteral("恒途物流管理软件"));
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(file);
        return false;
    }
    const QRectF target(0, 0, w.width(), w.height());
    for (int i = 0; i < d->pageCount(); ++i) {
        if (i > 0)
            w.newPage();
        render(&p, i, target);
    }
    return p.end();
}

void Report::setupPrinter(QPrinter *printer) const
{
    printer->setFullPage(true);
    printer->setPageSize(pageSizeOf(d->t.page));
    printer->setPageOrientation(orientationOf(d->t.page));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setDocName(d->t.name.isEmpty() ? QFileInfo(d->file).completeBaseName() : d->t.name);
    printer->setPrintRange(QPrinter::AllPages);
    // AllPages with from-to 0, 0 clears any range left from an earlier print.
    printer->setFromTo(0, 0);
}

bool Report::print(QPrinter *printer)
{
    const int n = pageCount();
    if (n == 0)
        return false;
    int from = 1, to = n;
    // A range whose end is 0 runs to the last page; with 5 pages, 2..9 prints 2..5. A start past
    // the end gives false without printing.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = printer->toPage() > 0 ? std::min(n, printer->toPage()) : n;
    }
    if (from > to)
        return false;
    // Drivers that copy by themselves get one pass; otherwise copy here.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    const bool collate = printer->collateCopies();
    printer->setFullPage(true);
    QPainter p;
    if (!p.begin(printer))
        return false;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QSizeF mm = pageSizeMm();
    // One scale for both axes keeps the page's proportions, fitted to the paper's tighter
    // dimension.
    const double scale = std::min(paper.width() / mm.width(), paper.height() / mm.height());
    const QRectF target(0, 0, mm.width() * scale, mm.height() * scale);
    QVector<int> order;
    // Collated copies repeat the whole range (1,2,3,1,2,3); uncollated ones repeat each page
    // (1,1,2,2,3,3).
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int i = from; i <= to; ++i)
                order.append(i - 1);
    } else {
        for (int i = from; i <= to; ++i)
            for (int c = 0; c < copies; ++c)
                order.append(i - 1);
    }
    for (int k = 0; k < order.size(); ++k) {
        // A failed page feed stops printing and returns false.
        if (k > 0 && !printer->newPage())
            return false;
        render(&p, order[k], target);
    }
    return p.end();
}

// A prepared report keeps its recorded pages, so its paper cannot change.
void Report::setPageSetup(const PageSetup &page)
{
    if (d->prepared)
        return; // recorded pages keep the paper they were laid out on
    d->t.page = page;
    d->dirty = true;
}

// Returns each text op with its box divided back into mm from the paper's top-left.
QList<PageText> Report::pageTexts(int page)
{
    d->ensureLayout();
    if (page < 0 || page >= d->pageCount())
        return {};
    QList<PageText> out;
    for (const DrawOp &op : d->pageOps(page))
        if (op.kind == DrawOp::Text)
            out.append({op.text, QRectF(op.rect.x() / kUnit, op.rect.y() / kUnit, op.rect.width() / kUnit,
                                        op.rect.height() / kUnit)});
    return out;
}

bool Report::isPrepared() const { return d->prepared; }

namespace {
const quint32 kPreparedMagic = 0x48545052; // "HTPR"
const quint16 kPreparedVersion = 1;
} // namespace

// Writes magic, version, name (or the file's base name), page setup, page count and each page's
// ops in that order; loadPrepared reads them in the same order. Expressions are evaluated now, so
// the file holds text as it was shown.
bool Report::savePrepared(const QString &file, QString *error)
{
    const int n = pageCount();
    if (n == 0) {
        if (error)
            *error = QStringLiteral("没有可保存的报表");
        return false;
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(file, f.errorString());
        return false;
    }
    QDataStream out(&f);
    // The stream version is pinned so fonts and other Qt types are written the way loadPrepared
    // reads them.
    out.setVersion(QDataStream::Qt_6_0);
    const PageSetup &pg = d->t.page;
    out << kPreparedMagic << kPreparedVersion
        << (d->t.name.isEmpty() ? QFileInfo(d->file).completeBaseName() : d->t.name) << pg.paper << pg.width
        << pg.height << pg.landscape << pg.left << pg.top << pg.right << pg.bottom << qint32(n);
    for (int i = 0; i < n; ++i)
        out << d->pageOps(i);
    // commit replaces the target only when every write succeeded.
    if (out.status() != QDataStream::Ok || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(file, f.errorString());
        return false;
    }
    return true;
}

// The whole file is read and checked before clear() runs, so a bad file leaves the current report
// untouched. The template keeps only name and page setup, no bands; dirty stays false and layout()
// returns early for prepared reports, so the recorded pages stay.
bool Report::loadPrepared(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开报表文件：%1（%2）").arg(file, f.errorString());
        return false;
    }
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    auto bad = [&] {
        if (error)
            *error = QStringLiteral("不是本系统保存的报表文件：%1").arg(file);
        return false;
    };
    if (magic != kPreparedMagic || version != kPreparedVersion)
        return bad();
    Template t;
    qint32 n = 0;
    in >> t.name >> t.page.paper >> t.page.width >> t.page.height >> t.page.landscape >> t.page.left >> t.page.top
        >> t.page.right >> t.page.bottom >> n;
    // The page count must lie in 1..100000 and the paper size must be positive before any page is
    // read.
    if (in.status() != QDataStream::Ok || n <= 0 || n > 100000 || t.page.width <= 0 || t.page.height <= 0)
        return bad();
    QVector<QVector<DrawOp>> pages;
    for (int i = 0; i < n; ++i) {
        QVector<DrawOp> ops;
        in >> ops;
        if (in.status() != QDataStream::Ok)
            return bad();
        pages.append(ops);
    }
    clear();
    d->file = file;
    d->t = t;
    d->loaded = true;
    d->prepared = true;
    d->dirty = false;
    d->recorded = pages;
    return true;
}

} // namespace Rpt
