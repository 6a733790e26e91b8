#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// One customer as the customer picker hands it to the window that opened it:
// the customer's columns and the contact current in the picker's contact
// grid (contact values empty when the customer has none). Every value trimmed.
struct PickedCustomer {
    QString code;       // 客户编码
    QString name;       // 客户名称
    QString shortName;  // 客户简称
    QString address;    // 客户地址
    QString phone;      // 电话
    QString fax;        // 传真
    QString contact;    // the current contact's 联系人
    QString mobile;     // its 手机
    QString postcode;   // its 邮编
};

// The customer picker "选择客户" as every other area reaches it. It lives with
// the customer records, which install it; this door sits below the areas
// that call it, so the waybill, journal and analysis windows need no link to
// the customer records.
//
// A caller opens the picker with its tag (the names the customer picker has
// always served: "F_zhidan.edit5", "F_sc_tjht", "F_dj_zpzc", ...), itself as
// the receiver, and a callback that writes the customer into its own fields:
//
//     CustomerPicker::open(QStringLiteral("F_dj_zpzc"), this, [this](const PickedCustomer &c) {
//         edit4->setText(c.name);
//         Edit11->setText(c.code);
//     });
//
// The picker is modal: open() returns when it has closed. The callback runs
// at most once, on "选择" or a double click over a listed customer, and only
// while the receiver still exists (it is held by QPointer). A tag the picker
// does not serve, and "F_dw_khrz", get no callback; the picker still closes.
// The picker writes into no window itself.
namespace CustomerPicker {

using Callback = std::function<void(const PickedCustomer &)>;

// Whether the picker is installed; callers grey the buttons that open it
// while it is not.
bool available();

// Opens the picker; false when none is installed (nothing is shown).
bool open(const QString &tag, QObject *receiver, Callback onPick, QWidget *parent = nullptr);

// Whether the picker hands a pick to this tag.
bool serves(const QString &tag);

// The customer records install their picker (an empty opener withdraws it).
using Opener = std::function<void(const QString &tag, QPointer<QObject> receiver, Callback onPick, QWidget *parent)>;
void install(Opener opener);

} // namespace CustomerPicker
