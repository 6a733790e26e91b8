#pragma once
#include "platform/report/engine.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <QVariantMap>

class DataSet;
class QCheckBox;
class QComboBox;
class QPrinter;
class QRadioButton;
class QSpinBox;

// "货物标签": one sticker per piece of a waybill (or a chosen number) from
// rep/业务/货物标签.rmf. The fields become the rows of the workstation's
// 正单标签, which the window's own report prints; closing empties the table.
class TF_yw_hwbq : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_yw_hwbq(QWidget *parent = nullptr);
    ~TF_yw_hwbq() override;

    // The openers' hand-over: the values keyed by control name, shown modally.
    static void open(const QVariantMap &values);
    // Fills the controls the values name; other keys are passed over.
    void setValues(const QVariantMap &values);

    QLineEdit *danhao;   // 运单号
    QComboBox *mudz;     // 目的站
    QSpinBox *jians;     // 件数
    QLineEdit *zhongl;   // 重量, a whole number
    QLineEdit *pinming;  // 品名
    QLineEdit *shouhr;   // 收货人
    QLineEdit *fahr;     // 发货人
    QLineEdit *huohao;   // hidden
    QLineEdit *shifz;    // hidden
    QLineEdit *shouhdh;  // hidden
    QLineEdit *fahdh;    // hidden
    QRadioButton *Button1; // 同货物件数
    QRadioButton *Button2; // 指定件数
    QSpinBox *jians2;
    QCheckBox *printDestination; // 打印目的站: shown, read by nothing
    QCheckBox *printGoodsNumber; // 打印货号: shown, read by nothing
    QPushButton *bbPreview;   // 预览(&Y)
    QPushButton *bbPrint;     // 打印(&D)
    QPushButton *bbDesign;    // 自定义打印(&Z)

    Rpt::Report &report() { return m_report; }
    DataSet *labelRows() const { return m_rows; }
    QPrinter *printer() const { return m_printer; }
    QString templateFile() const;

    // The number of labels the choice asks for.
    int labelCount() const;
    // Fill of the label table, and the report bound to it.
    void fillLabels();
    // The three buttons; true when the action ran (and was logged).
    bool previewClick();
    bool printClick();
    bool designClick();

protected:
    void done(int r) override;

private:
    bool prepare(bool checkCount);
    void logPrint(const QString &verb);
    void emptyTable();

    Rpt::Report m_report;
    DataSet *m_rows;
    QPrinter *m_printer;
};

extern QPointer<TF_yw_hwbq> F_yw_hwbq;
