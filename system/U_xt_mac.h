#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "网卡物理地址维护表": the workstations the login admits while the switch
// of the account set is on, and that switch.
class TF_xt_mac : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_mac();

    QLineEdit *Edit1;   // filter 岗位名称
    QLineEdit *Edit2;   // filter 使用人员
    QLineEdit *Edit3;   // filter MAC地址
    QLineEdit *Edit5;   // 单位编码, from a row or the history only
    QLineEdit *Edit6;   // 单位名称
    QLineEdit *Edit7;   // MAC地址, masked
    QLineEdit *Edit8;   // 使用人员
    QComboBox *Edit9;   // 岗位名称
    QLineEdit *Edit10;  // 区域
    QLineEdit *Edit11;  // 资产编号
    QLineEdit *Edit12;  // 备注
    // The login's stamps, kept as stored.
    QString Edit13;     // 机器名称
    QString Edit14;     // IP地址
    QString Edit15;     // 上次登陆时间
    QString Edit16;     // 登陆次数
    QPushButton *SeSkinButton3; // "MAC地址库"
    QCheckBox *MAC;

    enum class Mode { None, New, Change };
    Mode mode() const { return m_mode; }

    bool bbchaxClick();
    void dxBarLargeButton1Click();
    void bbxiugaiClick();
    // True when a row was stored.
    bool bbsaveClick();
    void bbDelClick();
    void SeSkinButton3Click();
    // The operator set the box; asks and writes, or puts the stored state back.
    void MACClick(bool on);

    // A workstation picked from the history.
    struct HistoryRow {
        QString branch, branchName, address, person, post, area, count, computer, ip, lastLogin;
    };
    void takeHistory(const HistoryRow &row);

    // 帐套信息's switch as stored in its newest row.
    static bool storedSwitch();

private:
    void fillFromRow();
    void clearEntry();
    QString address() const;
    QVariantList entryValues() const;
    void reloadList();
    bool checkAddress();

    Mode m_mode = Mode::None;
    QString m_lastSql;
    QVariantList m_lastParams;
};

extern QPointer<TF_xt_mac> F_xt_mac;
