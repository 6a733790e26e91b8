#pragma once
#include "platform/ui/entrydialog.h"

#include <QList>
#include <QPointer>

class AmountEdit;
class DataSet;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// A commission calculator showing a scheme by its name. After a saved change
// of that scheme through the editor it reloads the scheme.
class SchemeCalculator {
public:
    virtual ~SchemeCalculator() = default;
    virtual void editaChange() = 0;
};

// "业务提成——属性": adds a commission scheme, or changes one for the scheme
// list or a calculator. editb is the mode, edita the caller's tag.
class TF_sz_srtc : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_sz_srtc(QWidget *parent = nullptr);

    static const QString kListAdd;        // "F_sz_ywtc"
    static const QString kListChange;     // "F_sz_ywtcxg"
    static const QString kCalculator;     // "F_cw_jstcxg"

    // The five methods in the order of the radio buttons, with the formula
    // the calculators apply: rate × base (÷ 100 for a percentage); no base
    // column is the rate itself per waybill.
    struct Method {
        QString name, type, unit, message;
        QString base;
        bool percent = false;
    };
    static const QList<Method> &methods();

    QString editb;              // "新增" or "修改"
    QString edita;              // the caller's tag
    QLineEdit *Edit1;           // 编码
    QLineEdit *Edit2;           // 方案名称
    QLineEdit *Edit3;           // 备注
    QCheckBox *Check1;          // 停用, not shown
    QList<QRadioButton *> RButtons;  // RButton1..RButton5
    QList<AmountEdit *> rates;       // Edit4, Edit7, Edit5, Edit8, Edit6, in the methods' order
    QButtonGroup *methodGroup;
    QAction *bbTianJia;
    QAction *bbSave;
    QAction *bbExit;

    // A change: fields from a scheme row, the code fixed, only the stored
    // method's rate open.
    void fillFrom(const QString &code, const QString &name, const QString &remark, const QString &stop,
                  const QString &method, double rate);
    void fillFrom(const DataSet &schemes);
    void RButtonClick(int method);
    void bbTianJiaClick();
    // True when a scheme was stored (the dialog then closes).
    bool bbSaveClick();

    // The calculator a change made from it reports to; null once it closed.
    void setCalculator(QObject *object, SchemeCalculator *calculator);
    SchemeCalculator *calculator() const;

private:
    int checkedMethod() const;
    bool checkEntry();
    bool addScheme();
    bool changeListRow();
    bool changeByCode();
    QVariantList methodValues() const;

    QPointer<QObject> m_calculatorObject;
    SchemeCalculator *m_calculator = nullptr;
};

extern QPointer<TF_sz_srtc> F_sz_srtc;

// "修改方案" of a calculator: after "修改权限", the editor on the first scheme
// of that name. A saved change runs the calculator's editaChange while it is
// still open. False when nothing opened.
bool EditCalculatorScheme(QObject *object, SchemeCalculator *calculator, const QString &schemeName);
template <class Calculator>
bool EditCalculatorScheme(Calculator *c, const QString &schemeName)
{
    return EditCalculatorScheme(c, static_cast<SchemeCalculator *>(c), schemeName);
}
