#pragma once
#include "system/common.h"
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QString>
#include <QStringList>

class BranchScope;
class DataSet;
class DbConnection;
class FieldChooser;
class ListFrame;
class QComboBox;
class QLineEdit;
class QWidget;

// The shared database of the data module.
DbConnection &FleetDb();

// A choice of "" and every value of the statement's first column, read when
// it first drops down.
QComboBox *LazyColumnChoice(const QString &name, const QString &sql);

// The branches the user may see (his own code and those below it), each as
// the code, five blanks and the name, with the code as item data.
void FillBranchChoice(QComboBox *box);
// The code of a branch choice: the item's data, or its text cut to five.
QString BranchCodeOf(const QComboBox *box);
// Selects the item with this text (or code), adding it when the list lacks
// it, so a stored value is shown as stored.
void SetChoice(QComboBox *box, const QString &text);

// The open and save dialogs, through the modal runner tests can drive. Empty
// when cancelled. A filter is in Qt's form ("Excel(*.xls);;Word(*.doc)").
QString ChooseOpenFile(QWidget *parent, const QString &title, const QString &filter = QString());
QString ChooseSaveFile(QWidget *parent, const QString &title, const QString &proposed, const QString &filter);

// The four vehicle categories, in their order.
QStringList VehicleCategories();

// The filter area the vehicle register and the vehicle pick list share: 单位
// (every branch) with 含下级, plate, driver, category and one search field.
// Empty fields add no condition; the search captions stand for fixed columns.
class VehicleFilter {
public:
    void build(ListFrame *frame);
    SqlWhere where() const;
    // "select * from 车辆档案" with the conditions, ordered by plate.
    SqlClause statement() const;

    BranchScope *edit6 = nullptr; // 单位, 含下级 Check1
    QComboBox *Edit1 = nullptr;   // 车牌号
    QComboBox *Edit2 = nullptr;   // 司机
    QComboBox *Edit3 = nullptr;   // 类别
    FieldChooser *edit4 = nullptr;
    QLineEdit *edit5 = nullptr;
};

// "删除" of a vehicle list: after Yes to the question, the current vehicle is
// deleted and logged under the caption in one transaction. False when nothing
// was deleted.
bool DeleteCurrentVehicle(ListFrame *frame, QWidget *owner);
