#pragma once
#include "platform/ui/sqlfilter.h"

// The analyses' "明细帐" into the paged settlement windows. Each opens its
// window as the menu command does (the open one brought to the front, or a
// new one kept in its global), appends the server rows the selection names
// to that window's own rows (a document it already holds is skipped), leaves
// its page state alone and enables its row commands. The selection is a
// condition on the server table, values bound, its branch clause included;
// the caller has checked its rights. Returns the rows added; a database error
// throws DbError.

// 客户收款 (F_cw_khsk) with rows of 发货单.
int DrillIntoCustomerReceipts(const SqlClause &selection);

// 司机付款 (F_cw_sjfk) with rows of 委托单; no "同行外包" order is added.
int DrillIntoDriverPayments(const SqlClause &selection);
