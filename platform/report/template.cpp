/*
 * Reads and writes report templates as JSON, and keeps the tables that name band types and
 * standard papers. fromJson parses into a local Template, checking the paper, orientation, band
 * types, data sources, group fields, item types and alignment. It assigns to *this only at the
 * end, so any failure leaves the template unchanged and returns a message that names the band and
 * item by 1-based number. toJson writes the same keys back, leaving out several values that equal
 * fromJson's defaults, such as source 1 or false flags. Item fonts are written and read against
 * inherit rather than against the template font.
 */
#include "platform/report/template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Rpt {

namespace {

// Ties a band type to its JSON name and its caption.
struct BandName {
    BandType type;
    const char *name;
    const char *caption;
};

// Lookups walk this table in order and stop at the first match; a type missing from the table gets
// an empty name and caption.
const BandName kBands[] = {
    {BandType::Title, "title", "标题"},
    {BandType::PageHeader, "pageHeader", "页眉"},
    {BandType::ColumnHeader, "columnHeader", "栏头"},
    {BandType::GroupHeader, "groupHeader", "分组头"},
    {BandType::Detail, "detail", "主项数据"},
    {BandType::SubDetail, "subDetail", "从项数据"},
    {BandType::GroupFooter, "groupFooter", "分组尾"},
    {BandType::ListFooter, "listFooter", "栏尾"},
    {BandType::Summary, "summary", "合计"},
    {BandType::PageFooter, "pageFooter", "页脚"},
    {BandType::Overlay, "overlay", "套打底层"},
};

// Paper sizes in mm, short side first.
struct Paper {
    const char *name;
    double w, h;
};
const Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                         {"B5", 176, 250}, {"Letter", 215.9, 279.4}};

QJsonObject fontToJson(const Font &f, const Font &base)
{
    QJsonObject o;
    // Family and size are written only when set and different from base, while the style flags are
    // written whenever they are true, whatever base has.
    if (!f.family.isEmpty() && f.family != base.family)
        o[QStringLiteral("family")] = f.family;
    if (f.size > 0 && f.size != base.size)
        o[QStringLiteral("size")] = f.size;
    if (f.bold)
        o[QStringLiteral("bold")] = true;
    if (f.italic)
        o[QStringLiteral("italic")] = true;
    if (f.underline)
        o[QStringLiteral("underline")] = true;
    return o;
}

Font fontFromJson(const QJsonObject &o, const Font &fallback)
{
    // Each missing or mistyped key keeps the fallback's value.
    Font f = fallback;
    f.family = o.value(QStringLiteral("family")).toString(fallback.family);
    f.size = o.value(QStringLiteral("size")).toDouble(fallback.size);
    f.bold = o.value(QStringLiteral("bold")).toBool(fallback.bold);
    f.italic = o.value(QStringLiteral("italic")).toBool(fallback.italic);
    f.underline = o.value(QStringLiteral("underline")).toBool(fallback.underline);
    return f;
}

QString frameToText(int frame)
{
    QString s;
    // The letters always come in the order L, T, R, B: left plus bottom gives LB.
    if (frame & FrameLeft)
        s += QLatin1Char('L');
    if (frame & FrameTop)
        s += QLatin1Char('T');
    if (frame & FrameRight)
        s += QLatin1Char('R');
    if (frame & FrameBottom)
        s += QLatin1Char('B');
    return s;
}

int frameFromText(const QString &s)
{
    // Case and order do not matter and other characters are ignored, so "bl" and "LB" both give
    // left plus bottom.
    const QString u = s.toUpper();
    int f = 0;
    if (u.contains(QLatin1Char('L')))
        f |= FrameLeft;
    if (u.contains(QLatin1Char('T')))
        f |= FrameTop;
    if (u.contains(QLatin1Char('R')))
        f |= FrameRight;
    if (u.contains(QLatin1Char('B')))
        f |= FrameBottom;
    return f;
}

// Alignment bits as Qt defines them; spelled out to keep Qt's headers out.
constexpr int kLeft = 0x1, kRight = 0x2, kHCenter = 0x4, kTop = 0x20, kBottom = 0x40,
              kVCenter = 0x80;

QString hAlignText(int a)
{
    // Right wins over centre when both bits are set; no horizontal bit reads as left.
    if (a & kRight)
        return QStringLiteral("right");
    if (a & kHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

QString vAlignText(int a)
{
    // Top wins over bottom; no vertical bit reads as middle, which matches what alignFromText
    // assumes for an empty valign.
    if (a & kTop)
        return QStringLiteral("top");
    if (a & kBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

bool alignFromText(const QString &h, const QString &v, int *align, QString *error)
{
    int a = 0;
    // Empty means left and middle; any other unknown word fails.
    if (h.isEmpty() || h == QLatin1String("left"))
        a |= kLeft;
    else if (h == QLatin1String("center"))
        a |= kHCenter;
    else if (h == QLatin1String("right"))
        a |= kRight;
    else {
        *error = QStringLiteral("未知的对齐方式：%1").arg(h);
        return false;
    }
    if (v.isEmpty() || v == QLatin1String("middle"))
        a |= kVCenter;
    else if (v == QLatin1String("top"))
        a |= kTop;
    else if (v == QLatin1String("bottom"))
        a |= kBottom;
    else {
        *error = QStringLiteral("未知的对齐方式：%1").arg(v);
        return false;
    }
    *align = a;
    // *align is written only when both parts are valid.
    return true;
}

} // namespace

QString bandTypeName(BandType type)
{
    for (const auto &b : kBands)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

QString bandTypeCaption(BandType type)
{
    for (const auto &b : kBands)
        if (b.type == type)
            return QString::fromUtf8(b.caption);
    return {};
}

// Names match case-insensitively; *type is left untouched when none matches.
bool bandTypeFromName(const QString &name, BandType *type)
{
    for (const auto &b : kBands)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            *type = b.type;
            return true;
        }
    return false;
}

// Case-insensitive; width and height are left untouched for an unknown paper.
bool paperSize(const QString &paper, double *width, double *height)
{
    for (const auto &p : kPapers)
        if (paper.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            *width = p.w;
            *height = p.h;
            return true;
        }
    return false;
}

bool Template::fromJson(const QByteArray &json, QString *error)
{
    QString dummy;
    // A null error pointer still lets every branch write its message.
    QString &err = error ? *error : dummy;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        // The message carries the byte offset from QJsonParseError.
        err = QStringLiteral("模板格式错误（第 %1 个字节）：%2").arg(pe.offset).arg(pe.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    Template t;
    t.name = root.value(QStringLiteral("name")).toString();

    const QJsonObject pg = root.value(QStringLiteral("page")).toObject();
    // A missing paper means A4. A known name takes its size from kPapers and ignores width and
    // height; an unknown name becomes Custom, with width and height defaulting to 210 by 297.
    t.page.paper = pg.value(QStringLiteral("paper")).toString(QStringLiteral("A4"));
    if (!paperSize(t.page.paper, &t.page.width, &t.page.height)) {
        t.page.paper = QStringLiteral("Custom");
        t.page.width = pg.value(QStringLiteral("width")).toDouble(210);
        t.page.height = pg.value(QStringLiteral("height")).toDouble(297);
    }
    const QString orient = pg.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape")) {
        err = QStringLiteral("未知的纸张方向：%1").arg(orient);
        return false;
    }
    t.page.landscape = orient == QLatin1String("landscape");
    const QJsonArray m = pg.value(QStringLiteral("margins")).toArray();
    // Margins are read only from an array of exactly four numbers, in the order left, top, right,
    // bottom; otherwise the page keeps its default margins.
    if (m.size() == 4) {
        t.page.left = m[0].toDouble();
        t.page.top = m[1].toDouble();
        t.page.right = m[2].toDouble();
        t.page.bottom = m[3].toDouble();
    }
    // Checked after the Custom branch, since only that branch can bring in a zero or negative
    // size.
    if (t.page.width <= 0 || t.page.height <= 0) {
        err = QStringLiteral("纸张大小无效");
        return false;
    }

    // Missing font keys keep the default Template font.
    t.font = fontFromJson(root.value(QStringLiteral("font")).toObject(), t.font);
    // Items are read against this rather than t.font, so an item's missing font keys keep
    // inherit's values.
    const Font inherit{QString(), 0};

    const QJsonArray bands = root.value(QStringLiteral("bands")).toArray();
    for (int bi = 0; bi < bands.size(); ++bi) {
        const QJsonObject bo = bands[bi].toObject();
        Band b;
        const QString type = bo.value(QStringLiteral("type")).toString();
        if (!bandTypeFromName(type, &b.type)) {
            err = QStringLiteral("第 %1 个区域的类型未知：%2").arg(bi + 1).arg(type);
            return false;
        }
        // A missing height keeps Band's default.
        b.height = bo.value(QStringLiteral("height")).toDouble(b.height);
        // source and master default to 1 and must be 1, 2 or 3 for every band type.
        b.source = bo.value(QStringLiteral("source")).toInt(1);
        b.master = bo.value(QStringLiteral("master")).toInt(1);
        if (b.source < 1 || b.source > 3 || b.master < 1 || b.master > 3) {
            err = QStringLiteral("第 %1 个区域的数据源无效（应为 1 至 3）").arg(bi + 1);
            return false;
        }
        b.masterField = bo.value(QStringLiteral("masterField")).toString();
        b.linkField = bo.value(QStringLiteral("linkField")).toString();
        b.group = bo.value(QStringLiteral("group")).toString();
        b.breakBefore = bo.value(QStringLiteral("breakBefore")).toBool();
        b.breakAfter = bo.value(QStringLiteral("breakAfter")).toBool();
        // Group headers and footers need a group field.
        if ((b.type == BandType::GroupHeader || b.type == BandType::GroupFooter) && b.group.isEmpty()) {
            err = QStringLiteral("第 %1 个区域（分组）没有指定分组字段").arg(bi + 1);
            return false;
        }
        const QJsonArray items = bo.value(QStringLiteral("items")).toArray();
        for (int ii = 0; ii < items.size(); ++ii) {
            const QJsonObject io = items[ii].toObject();
            Item it;
            // An item without a type is text.
            const QString kind = io.value(QStringLiteral("type")).toString(QStringLiteral("text"));
            if (kind == QLatin1String("text"))
                it.type = ItemType::Text;
            else if (kind == QLatin1String("line"))
                it.type = ItemType::Line;
            else if (kind == QLatin1String("box"))
                it.type = ItemType::Box;
            else {
                err = QStringLiteral("第 %1 个区域第 %2 项的类型未知：%3").arg(bi + 1).arg(ii + 1).arg(kind);
                return false;
            }
            it.x = io.value(QStringLiteral("x")).toDouble();
            it.y = io.value(QStringLiteral("y")).toDouble();
            // Lines default to zero size; text items and boxes default to 30 by 6.
            it.w = io.value(QStringLiteral("w")).toDouble(it.type == ItemType::Line ? 0 : 30);
            it.h = io.value(QStringLiteral("h")).toDouble(it.type == ItemType::Line ? 0 : 6);
            it.text = io.value(QStringLiteral("text")).toString();
            it.font = fontFromJson(io.value(QStringLiteral("font")).toObject(), inherit);
            // alignFromText writes its own message into err, and the next step prefixes it with
            // the 1-based band and item numbers.
            if (!alignFromText(io.value(QStringLiteral("align")).toString(),
                               io.value(QStringLiteral("valign")).toString(), &it.align, &err)) {
                err = QStringLiteral("第 %1 个区域第 %2 项：%3").arg(bi + 1).arg(ii + 1).arg(err);
                return false;
            }
            it.frame = frameFromText(io.value(QStringLiteral("frame")).toString());
            // lineWidth defaults to 0.2 when absent.
            it.lineWidth = io.value(QStringLiteral("lineWidth")).toDouble(0.2);
            it.wrap = io.value(QStringLiteral("wrap")).toBool();
            it.shrink = io.value(QStringLiteral("shrink")).toBool();
            it.format = io.value(QStringLiteral("format")).toString();
            b.items.append(it);
        }
        // Nothing is assigned to *this until every band and item has been read.
        t.bands.append(b);
    }
    *this = t;
    return true;
}

QByteArray Template::toJson() const
{
    QJsonObject root;
    // An empty name is left out.
    if (!name.isEmpty())
        root[QStringLiteral("name")] = name;
    QJsonObject pg;
    // Width and height are written even for a named paper, although fromJson takes a named paper's
    // size from kPapers.
    pg[QStringLiteral("paper")] = page.paper;
    pg[QStringLiteral("width")] = page.width;
    pg[QStringLiteral("height")] = page.height;
    pg[QStringLiteral("orientation")] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    // Margins go out as the four-number array that fromJson expects: left, top, right, bottom.
    pg[QStringLiteral("margins")] = QJsonArray{page.left, page.top, page.right, page.bottom};
    root[QStringLiteral("page")] = pg;
    QJsonObject f;
    // The template font always carries family and size; of the style flags, only bold is written.
    f[QStringLiteral("family")] = font.family;
    f[QStringLiteral("size")] = font.size;
    if (font.bold)
        f[QStringLiteral("bold")] = true;
    root[QStringLiteral("font")] = f;

    const Font inherit{QString(), 0};
    QJsonArray bs;
    for (const Band &b : bands) {
        QJsonObject bo;
        bo[QStringLiteral("type")] = bandTypeName(b.type);
        bo[QStringLiteral("height")] = b.height;
        // Source 1 is fromJson's default, so it is left out.
        if (b.source != 1)
            bo[QStringLiteral("source")] = b.source;
        // master and the link fields are written only for sub-detail bands.
        if (b.type == BandType::SubDetail) {
            bo[QStringLiteral("master")] = b.master;
            if (!b.masterField.isEmpty())
                bo[QStringLiteral("masterField")] = b.masterField;
            if (!b.linkField.isEmpty())
                bo[QStringLiteral("linkField")] = b.linkField;
        }
        if (!b.group.isEmpty())
            bo[QStringLiteral("group")] = b.group;
        if (b.breakBefore)
            bo[QStringLiteral("breakBefore")] = true;
        if (b.breakAfter)
            bo[QStringLiteral("breakAfter")] = true;
        QJsonArray is;
        for (const Item &it : b.items) {
            QJsonObject io;
            io[QStringLiteral("type")] = it.type == ItemType::Text ? QStringLiteral("text")
                                         : it.type == ItemType::Line ? QStringLiteral("line")
                                                                     : QStringLiteral("box");
            io[QStringLiteral("x")] = it.x;
            io[QStringLiteral("y")] = it.y;
            io[QStringLiteral("w")] = it.w;
            io[QStringLiteral("h")] = it.h;
            // Text, font, alignment, wrap, shrink, format and frame are written only for text
            // items.
            if (it.type == ItemType::Text) {
                io[QStringLiteral("text")] = it.text;
                // Written against inherit, and an empty result leaves the font key out.
                const QJsonObject fo = fontToJson(it.font, inherit);
                if (!fo.isEmpty())
                    io[QStringLiteral("font")] = fo;
                // Both alignment parts are always written and are read back through alignFromText.
                io[QStringLiteral("align")] = hAlignText(it.align);
                io[QStringLiteral("valign")] = vAlignText(it.align);
                if (it.wrap)
                    io[QStringLiteral("wrap")] = true;
                if (it.shrink)
                    io[QStringLiteral("shrink")] = true;
                if (!it.format.isEmpty())
                    io[QStringLiteral("format")] = it.format;
                if (it.frame)
                    io[QStringLiteral("frame")] = frameToText(it.frame);
            }
            // Lines and boxes always carry a line width, and text items only when framed; for the
            // rest, fromJson falls back to 0.2.
            if (it.type != ItemType::Text || it.frame)
                io[QStringLiteral("lineWidth")] = it.lineWidth;
            is.append(io);
        }
        bo[QStringLiteral("items")] = is;
        bs.append(bo);
    }
    root[QStringLiteral("bands")] = bs;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace Rpt
