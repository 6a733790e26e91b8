#pragma once
#include <QString>

class DbConnection;
class QWidget;
class TF_zhidan;
struct RowSet;

// Opening the waybill entry form: new, or a stored waybill for modification
// or for viewing. Every opening wires the form's stored-waybill commands
// (modify, audit, form print).

// "新增": the form in its new-waybill mode, shown modally and freed.
void OpenNewWaybill(QWidget *parent);

// A stored waybill in the form, editable or read-only, shown modally and
// freed. A number that no waybill has is said so and nothing opens.
bool OpenStoredWaybill(const QString &number, bool editable, QWidget *parent);

// The service form's handlers: the number is F_report->Edita.
bool DClick();   // editable
bool CYClick();  // read-only

// Creates the form for a stored waybill and fills it (not shown); nullptr and
// the message when no waybill has the number. The caller owns the form.
TF_zhidan *CreateStoredWaybillForm(const QString &number, bool editable, QWidget *parent);

// Writes the waybill row and its goods lines into the form's fields.
void FillWaybillForm(TF_zhidan *f, const RowSet &waybill, const RowSet &goods);
