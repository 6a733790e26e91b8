#pragma once
#include <QDialog>
#include <QString>

// The hidden service window: the operation log's texts and LClick, the print
// dialog "通用打印", and the document openers.
class TF_report : public QDialog {
    Q_OBJECT
public:
    explicit TF_report(QWidget *parent = nullptr);

    QString Edita; // document number
    QString editb; // remark
    QString editc; // verb
    QString editd; // window caption

    // Writes one operation-log row from the four texts and the login context.
    void LClick();
    // The same with all four texts given; what every caller should use.
    void log(const QString &number, const QString &remark, const QString &verb, const QString &caption);
};

extern TF_report *F_report;

// Shorthand for the log row of one action.
void LogAction(const QString &number, const QString &remark, const QString &verb, const QString &caption);
