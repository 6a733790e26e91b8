#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

#include "fleet_staff/fuel.h"

class AmountEdit;
class DataSet;
class DbConnection;

// "加油卡使用": records a refuel, or changes the ledger window's current
// refuel. Card refuels check and write the card's balance inside one
// transaction that holds the card's lock.
class TF_cl_jyksy : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_cl_jyksy(QWidget *parent = nullptr);

    DateEdit *date1;      // 加油日期
    QComboBox *Edit1;     // 加油卡号
    QComboBox *Edit2;     // 车牌号码
    AmountEdit *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9; // 油量 .. 油耗
    QComboBox *Edit12;    // 付款方式
    QLineEdit *edit10;    // 操作员
    QLineEdit *Edit11;    // 备注
    QAction *bbSave, *bbxiugai, *bbExit;

    bool bbSaveClick();     // new refuel
    bool bbxiugaiClick();   // change of the source's current row

    // The change mode: card and payment locked, fields from the row.
    void fillFrom(DataSet *source);

    static bool openNew(QWidget *parent);
    static bool openChange(DataSet *source, QWidget *parent);

private:
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit6Change();
    void Edit8Change();
    void updateConsumption();
    // Checks 1 to 5 of a save; fills the payment as step 3 does.
    bool commonChecks();
    // The change inside its transaction: a refusal, or empty when written.
    QString changeInside(DbConnection &db, DataSet *ds, const Fuel::Refuel &r);
    QPointer<DataSet> m_source;
    // 上次里程 as the plate's pick read it: the save reads it again unless
    // the user typed another.
    double m_pickedReading = 0;
};

extern QPointer<TF_cl_jyksy> F_cl_jyksy;
