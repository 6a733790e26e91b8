#pragma once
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
