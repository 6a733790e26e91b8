#pragma once
#include "shell/querytool.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;
class QTableWidget;

// "万能查询": the general query tool. It keeps named schemes of simple
// conditions per table and runs the chosen one in the list that opened it,
// through that list's QueryToolCaller interface.
class TF_wncx : public QDialog {
    Q_OBJECT
public:
    explicit TF_wncx(QWidget *parent = nullptr);

    // Opens the tool modally over the list known under the global name
    // ("F_yw_zdlist", "F_yw_wtdlist", "F_yw_fhgz"); false when no such list
    // is open. This is the command "TF_wncx".
    static bool open(const QString &callerGlobal);

    QString Edita;          // the caller's table
    QString editb;          // the caller's global name
    QComboBox *edit1;       // the scheme picker
    QPushButton *Button3;   // 新    增
    QPushButton *Button2;   // 删    除
    QPushButton *Button5;   // 查    询
    QPushButton *Button4;   // 退    出
    QTableWidget *MainGrid; // the scheme's conditions

    // Reloads the picker with the table's schemes (keeping the chosen one
    // while it exists) and the grid; leaves "查    询" as it is.
    void BClick();
    QString scheme() const;
    // Chooses a scheme as the picker does: grid reloaded, "查    询" on
    // exactly when it has conditions.
    void chooseScheme(const QString &name);

    bool Button3Click();    // 新    增: the condition editor
    bool Button2Click();    // 删    除: asks, then the scheme goes
    bool Button5Click();    // 查    询: builds and runs in the caller, closes

    // A grid edit of row's column (0 field, 1 comparison, 2 value, 3
    // connector) as its editor commits it; false (with the message) when
    // refused, the row then unchanged.
    bool editCondition(int row, int column, const QString &text);
    // The delete key on a row: asks first; true when deleted.
    bool deleteConditionRow(int row);
    // The choices the grid's editor offers in a row's column.
    QStringList choicesFor(int row, int column) const;
    QString fieldTypeOf(int row) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void loadGrid();
    QList<QueryTool::Condition> m_conditions;
    QList<QueryTool::Field> m_fields;
};

extern QPointer<TF_wncx> F_wncx;
