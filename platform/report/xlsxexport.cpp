/*
 * Writes a table view's model to a one-sheet .xlsx workbook through libxlsxwriter. sheetFromView
 * records the view's visible columns in visual order and, unless all rows are wanted, the rows the
 * view shows. writeXlsx turns that GridSheet into a bold caption row, typed cells, fitted column
 * widths and a frozen first row. ExportGridToExcel is the command path: rights hook, save dialog
 * (hook or chooseXlsxFile), sheetFromView, writeXlsx, then Msg::error on failure or the log hook
 * on success.
 */
#include "platform/report/xlsxexport.h"
#include "platform/report/modelcells.h"

#include "platform/ui/msg.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

#include <xlsxwriter.h>

#include <cmath>

namespace Rpt {

namespace {

// The data rows plus the caption row must not exceed this, so at most 1048575 data rows pass; more
// is refused before any file is created.
constexpr int kMaxRows = 1048576; // Excel's sheet limit, caption row included
// Longer text is cut to this many characters when written, though its column width is measured on
// the whole text and capped at 60.
constexpr int kMaxText = 32767;   // Excel's cell text limit

// Display width in Excel's character units; Chinese characters take two.
int textWidth(const QString &s)
{
    // Characters from U+2E80 up count as two, all below as one: "合计A" measures 5, and writeXlsx
    // pads that to a column width of 7.
    int w = 0;
    for (QChar c : s)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

QString sheetNameOf(const QString &name)
{
    QString s = name;
    // Excel refuses these characters and names over 31 characters in a sheet name; a name left
    // empty after stripping and trimming becomes "Sheet1".
    s.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    s = s.trimmed().left(31);
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

} // namespace

GridSheet sheetFromView(const QTableView *view, bool allRows)
{
    GridSheet s;
    s.model = view->model();
    if (!s.model)
        return s;
    const QHeaderView *h = view->horizontalHeader();
    // Walking visual positions and mapping each to its logical column keeps the order the user
    // dragged the columns into; hidden sections are skipped.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (c < 0 || h->isSectionHidden(c))
            continue;
        s.columns << c;
        s.captions << s.model->headerData(c, Qt::Horizontal).toString();
    }
    s.allRows = allRows;
    // With allRows the row list stays empty and writeXlsx fetches and takes every row itself;
    // otherwise only rows the model reports now and the view does not hide are listed.
    if (!allRows)
        for (int r = 0; r < s.model->rowCount(); ++r)
            if (!view->isRowHidden(r))
                s.rows << r;
    return s;
}

bool writeXlsx(const QString &file, const GridSheet &sheet, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    QAbstractItemModel *m = sheet.model;
    if (!m) {
        err = QStringLiteral("没有可导出的数据");
        return false;
    }
    QList<int> cols = sheet.columns;
    if (cols.isEmpty())
        for (int c = 0; c < m->columnCount(); ++c)
            cols << c;
    QList<int> rows = sheet.rows;
    if (sheet.allRows) {
        // Fetching runs before rowCount so a model that loads lazily is counted to its end.
        fetchAllRows(m);
        rows.clear();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << r;
    }
    if (rows.size() + 1 > kMaxRows) {
        err = QStringLiteral("行数超过 Excel 工作表的上限（%1 行）").arg(kMaxRows - 1);
        return false;
    }

    // Nothing reaches the disk until workbook_close assembles the file.
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb) {
        err = QStringLiteral("无法创建文件：%1").arg(file);
        return false;
    }
    const QByteArray name = sheetNameOf(sheet.sheetName).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);

    QList<int> widths(cols.size(), 0);
    for (int i = 0; i < cols.size(); ++i) {
        // Captions pair with columns by position; past the end of the caption list the model's
        // header text is used.
        const QString cap
            = i < sheet.captions.size() ? sheet.captions[i] : m->headerData(cols[i], Qt::Horizontal).toString();
        worksheet_write_string(ws, 0, lxw_col_t(i), cap.toUtf8().constData(), bold);
        widths[i] = textWidth(cap);
    }
    for (int k = 0; k < rows.size(); ++k) {
        const lxw_row_t row = lxw_row_t(k + 1);
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = cellValue(m, m->index(rows[k], cols[i]));
            if (!v.isValid() || v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(i);
            QString shown;
            if (isNumericValue(v)) {
                const double d = v.toDouble();
                // NaN and infinities have no Excel number form, so such a cell stays blank.
                if (!std::isfinite(d))
                    continue;
                worksheet_write_number(ws, row, col, d, nullptr);
                shown = v.toString();
            } else if (v.typeId() == QMetaType::Bool) {
                worksheet_write_boolean(ws, row, col, v.toBool(), nullptr);
                // The width is measured on "FALSE", the longer of the two words, whatever the
                // value.
                shown = QStringLiteral("FALSE");
            } else {
                if (v.typeId() == QMetaType::QDate)
                    shown = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else if (v.typeId() == QMetaType::QDateTime)
                    shown = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else
                    shown = v.toString();
                if (shown.isEmpty())
                    continue;
                worksheet_write_string(ws, row, col, shown.left(kMaxText).toUtf8().constData(), nullptr);
            }
            widths[i] = std::max(widths[i], textWidth(shown));
        }
    }
    // Each column is its widest shown text plus two, kept between 6 and 60: caption "数量" (4) over
    // values up to "12345.5" (7) gives 9.
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::clamp(widths[i] + 2, 6, 60), nullptr);
    worksheet_freeze_panes(ws, 1, 0);

    // workbook_close writes the file and frees the workbook whatever the outcome, so wb is not
    // used after it; a failing code becomes the message.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        err = QStringLiteral("无法写入文件：%1（%2）").arg(file, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

QString chooseXlsxFile(QWidget *parent, const QString &proposed)
{
    QFileDialog dlg(parent, QStringLiteral("另存为"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.setNameFilter(QStringLiteral("Microsoft Excel 工作簿 (*.xlsx)"));
    dlg.selectFile(proposed);
    // Anything but Accepted yields an empty name, which ExportGridToExcel takes as no export.
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return QString();
    return dlg.selectedFiles().value(0);
}

bool ExportGridToExcel(QWidget *window, QTableView *grid, bool saveAll, const ExportHooks &hooks)
{
    // A refused right ends the command before any dialog opens; with no hook the export goes
    // ahead.
    if (hooks.checkRight && !hooks.checkRight(QStringLiteral("导出权限")))
        return false;
    QWidget *top = window ? window : grid->window();
    QString caption = top->windowTitle();
    // Characters no file name may hold.
    caption.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString proposed = caption + QStringLiteral(".xlsx");
    const QString file = hooks.chooseFile ? hooks.chooseFile(top, proposed) : chooseXlsxFile(top, proposed);
    if (file.isEmpty())
        return false;
    GridSheet sheet = sheetFromView(grid, saveAll);
    // The sheet gets the title unchanged, since sheetNameOf applies its own character rules.
    sheet.sheetName = top->windowTitle();
    QString error;
    if (!writeXlsx(file, sheet, &error)) {
        Msg::error(error, top);
        return false;
    }
    if (hooks.log)
        hooks.log(file);
    return true;
}

} // namespace Rpt
