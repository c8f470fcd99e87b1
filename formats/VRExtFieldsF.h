#pragma once
// TfrmVRExtFields: the designer's tool window of the extended fields. Its
// list view lvExtending offers every column of the SQL builder's relation
// tables; a row dragged onto a band becomes a data text (or barcode) bound
// to that column. The tool button tbLabel is dragged to add a free label.
//
// A row: caption the table's caption; sub-item 0 the column's caption, 1 its
// field name, 2 the hint of a control showing it, 3 the relation table's
// index, 4 the field's index in that table (what the drop handler reads).
#include "ZNForm.h"

class TListView;
class TToolBar;
class TToolButton;
class TVRSQLBuilder;

class TfrmVRExtFields : public TZNForm {
  KESR_CLASS(TfrmVRExtFields, TZNForm)
public:
  explicit TfrmVRExtFields(TComponent* AOwner);

  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbLabel = nullptr;
  TListView* lvExtending = nullptr;

  // Lists the builder's columns again, texts converted for display.
  void Fill(const TVRSQLBuilder& Builder);
};
