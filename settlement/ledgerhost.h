#pragma once
#include "settlement/ledger.h"

#include <QObject>
#include <QPointer>

// What the receive and pay dialogs need from the window that opened them. The
// dialogs never write a window's dataset: they settle through the ledger
// service and then tell the window here. They hold the window by QPointer, so
// a window closed meanwhile is left alone.
class LedgerHost {
public:
    virtual ~LedgerHost() = default;

    // The window itself, for the QPointer.
    virtual QObject *ledgerHostObject() = 0;

    // Paged windows: the flag their local copy of the document reads, as
    // ledger::flagWord reads it; empty when they hold no copy. The salesman
    // and collection-point commissions refuse on "已核销" before writing.
    virtual QString localLedgerFlag(ledger::Ledger l, const QString &number)
    {
        Q_UNUSED(l) Q_UNUSED(number) return {};
    }

    // Inside the settlement's transaction, after the server row is written:
    // paged windows rewrite their local row from the committed row here.
    // Throwing rolls the server write back.
    virtual void rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed)
    {
        Q_UNUSED(l) Q_UNUSED(number) Q_UNUSED(committed)
    }

    // After the commit: windows that show server rows re-read this row and
    // their footers; paged windows refresh their view. A reversal that
    // another workstation forestalled passes the row as it now stands.
    virtual void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) = 0;

    // After "本记录不存在或已被删除，本次操作无效！": the document is no longer on
    // the server. Paged windows drop their copy of it from their list.
    virtual void ledgerGone(ledger::Ledger l, const QString &number)
    {
        Q_UNUSED(l) Q_UNUSED(number)
    }
};

// A host held safely: null once its window is gone.
class LedgerHostRef {
public:
    LedgerHostRef() = default;
    explicit LedgerHostRef(LedgerHost *h) : m_host(h), m_object(h ? h->ledgerHostObject() : nullptr) {}
    LedgerHost *get() const { return m_object ? m_host : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    LedgerHost *operator->() const { return get(); }

private:
    LedgerHost *m_host = nullptr;
    QPointer<QObject> m_object;
};
