#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The report template: page, bands and items, as stored in a rep/ file.
// Lengths are millimetres; the file format is described in
// docs/report-templates.md.
namespace Rpt {

enum class BandType {
    Title,        // once, at the top of the first page
    PageHeader,   // top of every page
    ColumnHeader, // before a list, repeated on each page the list continues on
    GroupHeader,  // when the value of the group column changes
    Detail,       // once per row of its source
    SubDetail,    // rows of its source that belong to the master's current row
    GroupFooter,  // after the last row of a group
    ListFooter,   // after the last row of a list
    Summary,      // once, after all lists
    PageFooter,   // bottom of every page
    Overlay       // every page, placed from the paper's corner, takes no room
};

enum class ItemType { Text, Line, Box };

enum Frame { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Font {
    QString family;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font &) const = default;
};

struct Item {
    ItemType type = ItemType::Text;
    double x = 0, y = 0, w = 30, h = 6; // a line runs from (x, y) to (x + w, y + h)
    QString text;
    Font font{QString(), 0}; // empty family or size 0: the template's
    int align = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    int frame = 0;               // Frame bits
    double lineWidth = 0.2;      // frame, line and box
    bool wrap = false;
    bool shrink = false;         // a smaller font when the text does not fit its box
    QString format;              // number or date format for the values in text
    bool operator==(const Item &) const = default;
};

struct Band {
    BandType type = BandType::Detail;
    double height = 8;
    int source = 1;          // 1..3: RMDBDataSet1..3
    int master = 1;          // SubDetail: the source whose rows it hangs under
    QString masterField;     // SubDetail: master column ...
    QString linkField;       // ... equal to this column of the band's source
    QString group;           // GroupHeader/GroupFooter: the column grouped by
    bool breakBefore = false;
    bool breakAfter = false;
    QList<Item> items;
    bool operator==(const Band &) const = default;
};

struct PageSetup {
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter or Custom
    double width = 210, height = 297;     // paper, portrait
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const PageSetup &) const = default;
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
};

struct Template {
    QString name;
    PageSetup page;
    Font font{QStringLiteral("WenQuanYi Micro Hei"), 10};
    QList<Band> bands;
    bool operator==(const Template &) const = default;

    bool fromJson(const QByteArray &json, QString *error);
    QByteArray toJson() const;
};

QString bandTypeName(BandType type); // "detail", ...
QString bandTypeCaption(BandType type); // "主项数据", ...
bool bandTypeFromName(const QString &name, BandType *type);
// Portrait size of a named paper; false for an unknown name.
bool paperSize(const QString &paper, double *width, double *height);

} // namespace Rpt
