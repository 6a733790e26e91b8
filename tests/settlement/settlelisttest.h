#pragma once
// Helpers of the settlement list windows' tests: the fetched keys of a grid,
// footers against the database's own sums, prints read back from PDF,
// exports read back from the sheet, and a dialog driven through Modal.
#include "journal/journaltest.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"

#include <QFileDialog>

namespace settlelisttest {
using namespace journaltest;

// The key of every row the window's query found, in grid order.
inline QStringList keys(DataSet *ds, const QString &key)
{
    ds->fetchAll();
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, key).toString();
    return out;
}

// Every footer equals the database's sum (or count) over the listed rows.
inline void footersMatch(DataGrid *grid, DataSet *ds, const QString &table, const QString &key)
{
    const QStringList nos = keys(ds, key);
    for (const GridColumn &c : grid->columns()) {
        if (c.summary == GridColumn::Sum) {
            double sum = 0;
            if (!nos.isEmpty()) {
                QVariantList params;
                for (const QString &n : nos)
                    params << n;
                sum = db().scalar("select sum(" + c.field + ") from " + table + " where " + key + " in ("
                                      + QStringList(nos.size(), "?").join(',') + ")",
                                  params)
                          .toDouble();
            }
            QCOMPARE(grid->footerText(c.field), formatSummary(sum, c.summaryFormat));
        } else if (c.summary == GridColumn::Count) {
            QCOMPARE(grid->footerText(c.field), formatSummary(nos.size(), c.summaryFormat));
        }
    }
}

// The grid's row of a document equals the stored row, column by column.
inline void rowMatches(DataSet *ds, const QString &table, const QString &key, const QString &number)
{
    int row = -1;
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->valueAt(r, key).toString() == number)
            row = r;
    QVERIFY2(row >= 0, qPrintable(number));
    const RowSet rs = db().query("select * from " + table + " where " + key + "=?", {number});
    QCOMPARE(rs.rows.size(), 1);
    for (int c = 0; c < rs.columns.size(); ++c)
        QCOMPARE(ds->valueAt(row, rs.columns[c]).toString(), rs.rows[0][c].toString());
}

// Runs a print command; the print dialog writes the PDF, whose text comes back.
inline QString printed(const TestEnv &env, const std::function<void()> &print, const QString &name)
{
    const QString pdf = QDir(env.folder()).filePath(name + ".pdf");
    QFile::remove(pdf);
    // The program folder's templates, from the source tree.
    if (!QDir(env.folder()).exists("rep"))
        QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env.folder()});
    {
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return int(QDialog::Accepted);
        });
        print();
    }
    return pdfText(pdf);
}

inline QList<QStringList> exported(const TestEnv &env, ListFrame *frame, const QString &name)
{
    const QString file = QDir(env.folder()).filePath(name);
    ModalScript s([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        fd->selectFile(file);
        return int(QDialog::Accepted);
    });
    frame->run("bbSaveAs");
    return sheetRows(file);
}

// The dialog of type T opened by run() gets drive(); every other modal
// dialog is rejected. Returns how many dialogs of type T were seen.
template <class T>
int drive(const std::function<void()> &run, const std::function<void(T *)> &driveIt)
{
    int seen = 0;
    ModalScript s([&](QDialog *d) {
        auto *t = qobject_cast<T *>(d);
        if (!t)
            return int(QDialog::Rejected);
        ++seen;
        driveIt(t);
        return t->result();
    });
    run();
    return seen;
}

} // namespace settlelisttest
