#pragma once
#include "fleet_staff/U_cl_clda.h"

class DataGrid;
class DataSet;

// The older vehicle editor: the editor's pages, the owner and driver split
// across two pages, and a page of mileage and trips. Its save asks the older
// rights flags of the login, which no login sets, so it refuses everyone.
// No window opens it.
class TF_dd_clda : public TF_cl_clda {
    Q_OBJECT
public:
    explicit TF_dd_clda(QWidget *parent = nullptr);

    QComboBox *Edit10Choice;   // 所属单位
    AmountEdit *edit28;        // 车辆当前里程
    QLineEdit *edit29;         // 累计运行里程, read-only
    DataGrid *tripGrid;        // 车辆运行清单; nothing fills it
    DataSet *tripData;

protected:
    bool allowed() override;
    bool driverRequiredAtAdd() const override { return true; }
    QList<QPair<QString, QVariant>> extraValues() const override;
    void fillExtra(const DataSet &ds) override;
};

extern QPointer<TF_dd_clda> F_dd_clda;
