#pragma once
#include "platform/report/template.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

class QAbstractItemModel;
class QPainter;
class QPrinter;

namespace Rpt {

struct ReportData;

// A text as a page shows it, and where (mm from the paper's top left corner).
struct PageText {
    QString text;
    QRectF rect;
};

// A loaded template bound to up to three data sources (RMDBDataSet1..3) and
// to the caller's variables. Pages are laid out on demand and laid out again
// after anything they depend on changes; call prepare() when a bound model's
// rows changed behind the report's back.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // A missing or malformed file clears the report (nothing is left to print
    // from an earlier template) but keeps the file name, so a designer can
    // create it.
    bool load(const QString &file, QString *error = nullptr);
    bool save(const QString &file, QString *error = nullptr) const;
    void clear();
    bool isEmpty() const; // no template loaded
    QString fileName() const;
    void setFileName(const QString &file);

    const Template &tmpl() const;
    void setTemplate(const Template &t); // also marks the report loaded

    // n is 1..3. Columns are found by horizontal header text (case-insensitive);
    // values are read as EditRole, DisplayRole when that is empty.
    void setDataSource(int n, QAbstractItemModel *model);
    QAbstractItemModel *dataSource(int n) const;

    // Free variables: [DaYin] and whatever else the template names.
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    void clearVariables();
    // Same data sources and variables as other (the designer's preview).
    void copyBindings(const Report &other);

    void prepare(); // lay out again now
    int pageCount();
    QSizeF pageSizeMm() const;

    // Draws page (0-based) scaled into target, in the painter's coordinates.
    void render(QPainter *painter, int page, const QRectF &target);

    bool printToPdf(const QString &file, QString *error = nullptr);
    // Page size and orientation of the template onto the printer; call before
    // showing a print dialog so the user sees and may change them.
    void setupPrinter(QPrinter *printer) const;
    // Honours the printer's page range, copy count and collation.
    bool print(QPrinter *printer);

    // The template's paper, orientation and margins; changing them lays the
    // pages out again (the template file is not touched).
    void setPageSetup(const PageSetup &page);
    // The texts of a page in drawing order, for finding them.
    QList<PageText> pageTexts(int page);

    // The prepared report: the laid-out pages recorded as what they draw
    // (lines, boxes, and texts with their fonts and places) with the paper, in
    // a file of our own. A loaded one shows, finds and prints as recorded,
    // without template or data.
    bool savePrepared(const QString &file, QString *error = nullptr);
    bool loadPrepared(const QString &file, QString *error = nullptr);
    bool isPrepared() const;

private:
    std::unique_ptr<ReportData> d;
};

} // namespace Rpt
